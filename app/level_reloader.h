#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/scene_memory.h"

namespace engine {
class Application;
class LevelLibrary;
}  // namespace engine

namespace valdora {

class FolderWatcher;

// The level designer's loop: when a file the playing scene uses (its own file, a template
// file, assets.json) is saved, the scene is checked afresh and, when sound, loaded again in
// place, showing the same view and, if asked, with the liner where it was. A save that fails
// the checks changes nothing: the last good scene plays on and the problem, worded as
// `valdora check` words it, stands until a later save mends it.
class LevelReloader {
public:
    enum class Outcome { Nothing, Reloaded, Refused };
    // What a window shows of it: the problem of a refused save (empty once mended), and a
    // call when the looks of assets.json must be read again.
    struct Display {
        std::function<void(const std::string&)> showProblem;
        std::function<void()> forgetLooks;
    };

    LevelReloader(engine::Application& app, engine::LevelLibrary& library, FolderWatcher& watcher, bool keepPose,
                  std::ostream* log = nullptr, Display display = {});

    // Between frames: looks for saves, and acts on them at the first look that finds no more.
    Outcome poll();

    // What keeps the last save from loading; empty while the scene is as saved.
    const std::string& problem() const { return problem_; }
    // Whether the last reload read a changed asset catalogue, whose looks must be read again.
    bool assetsChanged() const { return assetsChanged_; }

private:
    bool usedByScene(const std::filesystem::path& file, const std::string& scene) const;

    engine::Application& app_;
    engine::LevelLibrary& library_;
    FolderWatcher& watcher_;
    bool keepPose_;
    std::ostream* log_;
    Display display_;
    std::string problem_;
    bool assetsChanged_ = false;
    std::set<std::filesystem::path> pending_;   // saves not acted on yet
    std::optional<SceneMemory> viewToRestore_;  // after the new scene's first frame
};

}  // namespace valdora
