#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/exit_codes.h"

namespace valdora {

// `valdora demo`: the whole story played headless at full speed (menu, name, the first ice
// level, the strike, the sinking, a won rescue, the rescue score screen), then a short
// account of what happened, read back from the engine trace. The store is a throwaway one,
// so a demo never touches the player's records.
struct DemoOptions {
    std::string scenesDir;  // level data
    std::string storyPath;  // the input script that plays the story
    std::string tracePath;  // also write the whole trace to this file; empty for none
    double fps = 60.0;
    uint64_t seed = 1;
    // Upper bound of the runner's clock; a story stuck somewhere ends here.
    double seconds = 1800.0;
    std::ostream* out = nullptr;  // the summary; standard output when null
    std::ostream* err = nullptr;  // progress and problems; standard error when null
    // The progress bar; by default drawn only when standard error is a terminal.
    std::optional<bool> progress;
};

// What the trace of one demo run shows.
struct DemoReport {
    std::vector<std::string> scenes;  // in the order they started
    std::string finalScene;
    bool reachedScoreScreen = false;
    std::string playerName;            // as stored when the player confirmed it
    std::optional<double> impactTime;  // game seconds into the ice level
    int timelineStepsPlayed = 0;
    int timelineSteps = 0;  // the whole timeline
    bool rescueStarted = false;
    float lifeboatsRescued = 0.0f;  // as the won mission stored it
    std::optional<float> rescueClockLeft;
    std::string scoreText;  // the rescue record screen's text
    uint64_t frames = 0;
    double runnerSeconds = 0.0;
    double gameSeconds = 0.0;
    std::vector<std::string> warnings;  // the engine's, in order, each once
    std::string traceFailure;           // why the trace file could not be written completely
};

// The story script shipped with the game, in the source tree.
std::string defaultStoryPath();

// Plays the story. Throws engine::LevelDataError for unsound level data and
// engine::InputScriptError for a bad story script.
DemoReport playDemo(const DemoOptions& options);

// The account printed after a run, several lines, each ending in a line break.
std::string demoSummary(const DemoReport& report);

// Exit codes of the demo command, in line with the other commands.
inline constexpr int kDemoDone = kDone;
inline constexpr int kDemoCannotWrite = kBadCommandLine;  // the trace file (standard output carries the summary)
inline constexpr int kDemoBadLevelData = kBadLevelData;
inline constexpr int kDemoBadStory = kBadInputScript;
inline constexpr int kDemoStoryIncomplete = 5;
inline constexpr int kDemoTraceFailed = kOutputFailed;  // the trace file could not be written completely

// The command: plays, prints the summary on `out`, and says on `err` where the story
// stopped when it did not reach the rescue score screen.
int runDemo(const DemoOptions& options);

}  // namespace valdora
