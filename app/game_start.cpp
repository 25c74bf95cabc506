/*
 * Holds what each step towards the first scene leaves for the next. makeApplication() takes its
 * store and seed from the replay and its stream from the trace, so loadReplay() and openTrace()
 * come before it, while loadScene() and app() need the application it makes. Refusals come back as
 * false, leaving the exit code to the caller.
 */
#include "app/game_start.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/store/prefs_store.h"
#include "engine/world/application.h"

namespace valdora {

// `command` is copied into command_ before it is moved into replay_, because members are
// initialised in the order they are declared.
GameStart::GameStart(std::string command, const std::string& scenesDir, std::ostream& err)
    : command_(command), scenesDir_(scenesDir), err_(err), game_(scenesDir), replay_(std::move(command), err) {}

bool GameStart::checkFiles(const std::string& prefsPath, bool replaying, OutputPaths files) {
    std::string store = prefsPath;
    try {
        if (store.empty()) store = engine::PrefsStore::defaultPath();
    } catch (const std::exception&) {
        // No home to keep records in: the application says so when it opens the store.
    }
    // A replay does not play in this store, so its state is no reason to refuse one; it still
    // joins the clash check below.
    if (!replaying && !store.empty()) {
        if (const std::optional<std::string> refused = engine::PrefsStore::refusal(store)) {
            err_ << command_ << ": --prefs " << store << " " << *refused
                 << "; nothing there was touched. Name a store file, or a path where one may be made.\n";
            return false;
        }
    }
    files.store(prefsPath.empty() ? "the preference store" : "--prefs", store);
    if (const std::optional<std::string> clash = files.clash()) {
        err_ << command_ << ": " << *clash << "; nothing was opened\n";
        return false;
    }
    return true;
}

bool GameStart::finishTrace() {
    // Cleared first, so that the reason told is not left over from an earlier call. If it is still
    // 0 after a failure, the general text is used.
    errno = 0;
    if (trace_.finish()) return true;
    err_ << command_ << ": cannot write the trace to " << trace_.name() << ": "
         << (errno ? std::strerror(errno) : "the write failed") << "\n";
    return false;
}

// app_ is declared last and so destroyed first, while the trace, registry and library it was given
// still exist.
GameStart::~GameStart() = default;

bool GameStart::loadReplay(const std::string& path) { return replay_.load(path, scenesDir_); }

engine::Application& GameStart::makeApplication(const std::string& prefsPath, uint64_t seed, bool openUrls) {
    engine::AppConfig config;
    config.prefsPath = replay_.prefsPath(prefsPath);
    // The recorded seed wins: with 7 in the replay's header and 1 passed in, the game draws from
    // 7.
    config.seed = replay() ? replay()->header.seed : seed;
    config.openUrls = openUrls;
    config.trace = trace_.stream();
    config.log = &err_;
    app_ = std::make_unique<engine::Application>(config, game_.registry(), &game_.library());
    replay_.prepare(*app_);
    return *app_;
}

bool GameStart::loadScene(const std::string& name) {
    try {
        // Only level-data errors become false; other exceptions pass through to the caller.
        app_->loadSceneNow(name);
    } catch (const engine::LevelDataError& e) {
        err_ << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace valdora
