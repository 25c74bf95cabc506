#pragma once
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace valdora {

// `valdora check`: validates the named level-data files, or every scene of the folder.
class CheckCommand {
public:
    explicit CheckCommand(CLI::App& cli);
    CheckCommand(const CheckCommand&) = delete;
    CheckCommand& operator=(const CheckCommand&) = delete;

    bool chosen() const;
    int run(const std::string& scenesDir) const;

private:
    CLI::App* command_ = nullptr;
    std::vector<std::string> files_;
};

}  // namespace valdora
