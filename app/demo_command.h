#pragma once
#include <string>

#include "app/demo.h"

namespace CLI {
class App;
}

namespace valdora {

// `valdora demo`: plays the whole story headless and tells what happened.
class DemoCommand {
public:
    explicit DemoCommand(CLI::App& cli);
    DemoCommand(const DemoCommand&) = delete;
    DemoCommand& operator=(const DemoCommand&) = delete;

    bool chosen() const;
    int run(const std::string& scenesDir);

private:
    CLI::App* command_ = nullptr;
    DemoOptions options_;
};

}  // namespace valdora
