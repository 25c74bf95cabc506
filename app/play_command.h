#pragma once
#include <string>
#include <vector>

#include "app/desktop.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace valdora {

// `valdora play`: plays in a window, by the player or driven by an input script or a replay.
class PlayCommand {
public:
    explicit PlayCommand(CLI::App& cli);
    PlayCommand(const PlayCommand&) = delete;
    PlayCommand& operator=(const PlayCommand&) = delete;

    bool chosen() const;
    int run(const std::string& scenesDir);

private:
    CLI::App* command_ = nullptr;
    CLI::Option* drawFromOption_ = nullptr;
    PlayOptions options_;
    std::string inputPath_, untilScene_;
    double fps_ = 60.0;
    double drawFrom_ = 0.0;
    std::vector<std::string> pictures_;
};

}  // namespace valdora
