#pragma once
#include <string>

#include "app/headless_runner.h"

namespace CLI {
class App;
}

namespace valdora {

class GameStart;

// `valdora run`: plays a scene headless, from an input script or a replay, and writes the trace.
class RunCommand {
public:
    explicit RunCommand(CLI::App& cli);
    RunCommand(const RunCommand&) = delete;
    RunCommand& operator=(const RunCommand&) = delete;

    bool chosen() const;
    int run(const std::string& scenesDir);

private:
    int play(GameStart& start);

    CLI::App* command_ = nullptr;
    RunOptions options_;
    std::string inputPath_, prefsPath_, tracePath_, untilScene_, replayPath_, watch_, settingsPath_;
};

}  // namespace valdora
