#include "app/demo_command.h"

#include <CLI/CLI.hpp>

namespace valdora {

DemoCommand::DemoCommand(CLI::App& cli) {
    command_ = cli.add_subcommand("demo", "Play the whole story headless and tell what happened");
    command_->add_option("--story", options_.storyPath, "Input script of the story (default: the shipped one)")
        ->check(CLI::ExistingFile);
    command_->add_option("--trace", options_.tracePath, "Also write the trace to this file");
    command_->add_option("--seed", options_.seed, "Seed of the game's random draws");
}

bool DemoCommand::chosen() const { return static_cast<bool>(*command_); }

int DemoCommand::run(const std::string& scenesDir) {
    options_.scenesDir = scenesDir;
    if (options_.storyPath.empty()) options_.storyPath = defaultStoryPath();
    return runDemo(options_);
}

}  // namespace valdora
