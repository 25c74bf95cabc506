/*
 * Chooses between a recorded game and a fresh one for the steps before the first scene. load
 * decides, and prefsPath and prepare then follow whether a replay is held, so load has to come
 * first.
 */
#include "app/replay_start.h"

#include <ostream>

#include "app/build_identity.h"
#include "app/game_setup.h"
#include "app/replay_frames.h"
#include "engine/store/prefs_store.h"

namespace valdora {

ReplayStart::ReplayStart(std::string command, std::ostream& err) : command_(std::move(command)), err_(err) {}

bool ReplayStart::load(const std::string& path, const std::string& scenesDir) {
    // Dropped before reading, so a refused file does not leave an earlier replay in place.
    replay_.reset();
    if (path.empty()) return true;
    try {
        replay_ = loadReplay(path, buildIdentity(), levelDataFingerprint(scenesDir));
    } catch (const ReplayError& e) {
        refuse(e);
        return false;
    }
    return true;
}

std::string ReplayStart::prefsPath(const std::string& asked) const {
    // A path asked for is ignored during a replay.
    if (replay_) return ":memory:";
    return asked.empty() ? engine::PrefsStore::defaultPath() : asked;
}

void ReplayStart::prepare(engine::Application& app) const {
    if (replay_) {
        ReplayFrames::prepare(app, replay_->header);
    } else {
        prepareGame(app);
    }
}

void ReplayStart::refuse(const ReplayError& error) const { err_ << command_ << ": " << error.what() << "\n"; }

}  // namespace valdora
