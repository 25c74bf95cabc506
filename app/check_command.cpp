#include "app/check_command.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/exit_codes.h"
#include "app/game_setup.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"

namespace valdora {

CheckCommand::CheckCommand(CLI::App& cli) {
    command_ = cli.add_subcommand("check", "Validate level data (every scene when no file is named)");
    command_->add_option("files", files_, "Level-data files")->check(CLI::ExistingPath);
}

bool CheckCommand::chosen() const { return static_cast<bool>(*command_); }

int CheckCommand::run(const std::string& scenesDir) const {
    GameSetup game(scenesDir);
    engine::LevelLibrary& library = game.library();
    try {
        if (files_.empty()) {
            for (const std::string& name : library.sceneNames()) library.sceneSpec(name);
            std::cout << "valdora check: " << library.sceneNames().size() << " scenes are sound\n";
            return kDone;
        }
        for (const std::string& f : files_) library.check(f);
        std::cout << "valdora check: " << files_.size() << " files are sound\n";
    } catch (const engine::LevelDataError& e) {
        std::cerr << e.what() << "\n";
        return kBadLevelData;
    }
    return kDone;
}

}  // namespace valdora
