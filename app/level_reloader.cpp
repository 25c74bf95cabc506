/*
 * Reloads the playing scene after its level files are saved. poll(), called between frames,
 * gathers the saved files the scene uses in pending_ and acts on them at the first call that finds
 * no further change. It then rereads the level through the library, and either keeps the old scene
 * and records the problem, or loads the new one. A SceneMemory carries the old state across: the
 * pose goes back right after the load, the view at the next poll().
 */
#include "app/level_reloader.h"

#include <ostream>
#include <system_error>

#include "app/folder_watcher.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/scene.h"

namespace valdora {

namespace fs = std::filesystem;

namespace {
constexpr const char* kAssetsFile = "assets.json";
constexpr const char* kTemplatesDir = "templates";

bool sameFolder(const fs::path& a, const fs::path& b) {
    // With an error code, a folder that cannot be looked up counts as different instead of
    // throwing.
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}
}  // namespace

LevelReloader::LevelReloader(engine::Application& app, engine::LevelLibrary& library, FolderWatcher& watcher,
                             bool keepPose, std::ostream* log, Display display)
    : app_(app), library_(library), watcher_(watcher), keepPose_(keepPose), log_(log), display_(std::move(display)) {}

bool LevelReloader::usedByScene(const fs::path& file, const std::string& scene) const {
    if (file.extension() != ".json") return false;
    const fs::path folder = file.parent_path();
    if (folder.filename() == kTemplatesDir && sameFolder(folder.parent_path(), library_.dir())) return true;
    if (!sameFolder(folder, library_.dir())) return false;
    return file.filename() == kAssetsFile || file.stem() == scene;
}

LevelReloader::Outcome LevelReloader::poll() {
    engine::Scene* scene = app_.scene();
    if (viewToRestore_ && scene) {
        viewToRestore_->restoreView(*scene);
        viewToRestore_.reset();
    }
    // An editor's save can take several steps (the old file moved aside, the new one
    // written); the scene is read once a look finds nothing more going on.
    const std::vector<fs::path> saved = watcher_.changes();
    if (!scene) return Outcome::Nothing;
    if (!saved.empty()) {
        for (const fs::path& file : saved)
            if (usedByScene(file, scene->name())) pending_.insert(file);
        return Outcome::Nothing;
    }
    if (pending_.empty()) return Outcome::Nothing;
    const std::string name = scene->name();
    bool assets = false;
    for (const fs::path& file : pending_) assets = assets || file.filename() == kAssetsFile;
    // Cleared before the reading, so a refused scene is not read again until another save arrives.
    pending_.clear();

    try {
        library_.reread(name);
    } catch (const engine::LevelDataError& e) {
        // The same problem met again is logged only once, though the display is told each time.
        const bool news = problem_ != e.what();
        problem_ = e.what();
        if (log_ && news) *log_ << problem_ << "\n";
        if (display_.showProblem) display_.showProblem(problem_);
        return Outcome::Refused;
    }
    // Taken while the old scene still exists; after the load the scene is fetched from app_ again,
    // not through `scene`.
    SceneMemory memory = SceneMemory::of(*scene, keepPose_);
    // The layout was just read and checked, so the load itself cannot fail on it.
    app_.loadSceneNow(name);
    memory.restorePose(*app_.scene());
    viewToRestore_ = std::move(memory);
    if (log_ && !problem_.empty()) *log_ << "valdora play: " << name << " is sound again\n";
    problem_.clear();
    assetsChanged_ = assets;
    if (display_.showProblem) display_.showProblem(problem_);
    if (assets && display_.forgetLooks) display_.forgetLooks();
    if (log_) *log_ << "valdora play: reloaded " << name << "\n";
    return Outcome::Reloaded;
}

}  // namespace valdora
