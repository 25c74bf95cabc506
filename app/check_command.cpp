/*
 * Validates level data and turns the outcome into an exit code. Parsing fills the members bound in
 * the constructor, so it has to come before chosen() and run(). With no files named, run() builds
 * each scene of the folder; otherwise it checks just the named files. A LevelDataError ends the
 * pass at the first one thrown.
 */
#include "app/check_command.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "app/exit_codes.h"
#include "app/game_setup.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/level/level_warnings.h"

namespace valdora {

CheckCommand::CheckCommand(CLI::App& cli) {
    command_ = cli.add_subcommand("check", "Validate level data (every scene when no file is named)");
    command_->add_option("files", files_, "Level-data files")->check(CLI::ExistingPath);
    command_->add_flag("--warn", warn_,
                       "Also name what is legal but probably a mistake (of the named files, when files are named)");
}

namespace {
// Compares file identity, not spelling, so "./a" and "a" match; a path that cannot be examined
// counts as no match instead of throwing.
bool named(const std::string& file, const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        std::error_code ec;
        if (std::filesystem::equivalent(file, f, ec)) return true;
    }
    return false;
}
}  // namespace

std::string CheckCommand::warnings(engine::LevelLibrary& library) const {
    if (!warn_) return {};
    int count = 0;
    // Goes over the whole folder even when files are named; the filter then drops the others
    // before they are counted.
    for (const engine::LevelWarning& w : engine::LevelWarnings(warningRules()).folder(library)) {
        if (!files_.empty() && !named(w.file(), files_)) continue;
        std::cout << w.text() << "\n";
        ++count;
    }
    return ", " + std::to_string(count) + (count == 1 ? " warning" : " warnings");
}

bool CheckCommand::chosen() const { return static_cast<bool>(*command_); }

int CheckCommand::run(const std::string& scenesDir) const {
    GameSetup game(scenesDir);
    engine::LevelLibrary& library = game.library();
    try {
        if (files_.empty()) {
            for (const std::string& name : library.sceneNames()) library.sceneBlueprint(name);
            // Called ahead of the summary because it prints lines of its own, which would
            // otherwise land mid-sentence.
            const std::string warned = warnings(library);
            std::cout << "valdora check: " << library.sceneNames().size() << " scenes are sound" << warned << "\n";
            return kDone;
        }
        for (const std::string& f : files_) library.check(f);
        const std::string warned = warnings(library);
        std::cout << "valdora check: " << files_.size() << (files_.size() == 1 ? " file is sound" : " files are sound")
                  << warned << "\n";
    } catch (const engine::LevelDataError& e) {
        std::cerr << e.what() << "\n";
        return kBadLevelData;
    }
    return kDone;
}

}  // namespace valdora
