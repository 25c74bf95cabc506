/*
 * Registers the demo's options and, once they are parsed, hands them to runDemo(). Before that,
 * run() fills in the level folder and the default story, then lists each path by how it is used,
 * so that a clash is reported before a file is opened.
 */
#include "app/demo_command.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/option_checks.h"
#include "app/output_paths.h"
#include "engine/store/prefs_store.h"

namespace valdora {

DemoCommand::DemoCommand(CLI::App& cli) {
    command_ = cli.add_subcommand("demo", "Play the whole story headless and tell what happened");
    command_->add_option("--story", options_.storyPath, "Input script of the story (default: the shipped one)")
        ->check(CLI::ExistingFile)
        ->check(noDeviceOrPipe());
    command_->add_option("--trace", options_.tracePath, "Also write the trace to this file");
    command_->add_option("--seed", options_.seed, "Seed of the game's random draws")->check(wholeNumber(0, UINT64_MAX));
}

bool DemoCommand::chosen() const { return static_cast<bool>(*command_); }

int DemoCommand::run(const std::string& scenesDir) {
    options_.scenesDir = scenesDir;
    if (options_.storyPath.empty()) options_.storyPath = defaultStoryPath();
    // The demo keeps no records, but a trace written over the player's store would still end them.
    OutputPaths files;
    files.read("--story", options_.storyPath);
    try {
        files.store("the preference store", engine::PrefsStore::defaultPath());
    } catch (const std::exception&) {
        // no home, so no store to protect
    }
    files.write("--trace", options_.tracePath);
    // Has to come before runDemo(), which empties the trace file on opening it: a --trace naming
    // the story script would wipe the script.
    if (const std::optional<std::string> clash = files.clash()) {
        std::cerr << "valdora demo: " << *clash << "; nothing was opened\n";
        return kDemoCannotWrite;
    }
    return runDemo(options_);
}

}  // namespace valdora
