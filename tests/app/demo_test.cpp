// The demo story end to end on the shipped level data, and how the demo reports a story that
// does not get there.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/demo.h"
#include "menus/vocabulary.h"

namespace valdora {
namespace {

namespace fs = std::filesystem;

// Runs on the shipped scenes and the default story with progress output off. The options keep
// pointers to both streams, so the streams must outlive them.
DemoOptions quietOptions(std::ostream& out, std::ostream& err) {
    DemoOptions o;
    o.scenesDir = VALDORA_SOURCE_DIR "/scenes";
    o.storyPath = defaultStoryPath();
    o.out = &out;
    o.err = &err;
    o.progress = false;
    return o;
}

// A story script of its own in a temporary file.
class StoryFile {
public:
    // The name varies only by process id, so two of these alive at once would share one file; the
    // tests keep one at a time.
    explicit StoryFile(const std::string& text)
        : path_(fs::temp_directory_path() / ("valdora_story_" + std::to_string(::getpid()) + ".input")) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the demo opens the path.
        std::ofstream(path_) << text;
    }
    ~StoryFile() { fs::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

// Plays the story twice: playDemo for the fields of the report, then runDemo for the exit code and
// the printed account.
TEST(DemoTest, TheStoryReachesTheRescueScoreScreen) {
    std::ostringstream out, err;
    const DemoOptions options = quietOptions(out, err);
    const DemoReport r = playDemo(options);

    EXPECT_TRUE(r.reachedScoreScreen) << demoSummary(r);
    const std::vector<std::string> path{scenes::Menu, scenes::Iceberg, scenes::ScoreScreen2};
    // Compares the whole list in order, so an extra, missing or repeated scene fails too.
    EXPECT_EQ(r.scenes, path);
    EXPECT_EQ(r.playerName, "Ann");
    // Stops the test when there was no impact, since the next line dereferences the optional.
    ASSERT_TRUE(r.impactTime);
    EXPECT_GT(*r.impactTime, 0.0);
    EXPECT_EQ(r.timelineSteps, 158);
    // Equal to the total above: the timeline ran to its last step.
    EXPECT_EQ(r.timelineStepsPlayed, 158);
    EXPECT_TRUE(r.rescueStarted);
    EXPECT_EQ(r.lifeboatsRescued, 7.0f);
    ASSERT_TRUE(r.rescueClockLeft);
    // A first rescue ever is its own record, credited to the name entered on the menu.
    EXPECT_EQ(r.scoreText.rfind("Most Passengers Saved: Ann  :", 0), 0u) << r.scoreText;

    // The command prints the same account and succeeds.
    EXPECT_EQ(runDemo(options), kDemoDone) << err.str();
    EXPECT_NE(out.str().find("lifeboats rescued:  7\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("158 of 158 steps played"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("    Most Passengers Saved: Ann  :"), std::string::npos) << out.str();
}

TEST(DemoTest, AStoryThatStopsShortIsReportedAsIncomplete) {
    // The name is entered, but nobody ever picks a level.
    StoryFile story("0.5 edit PlayerName Ann\n1 tap screen:10,10\n");
    std::ostringstream out, err;
    DemoOptions options = quietOptions(out, err);
    options.storyPath = story.path();
    EXPECT_EQ(runDemo(options), kDemoStoryIncomplete);
    // The reason goes to the error stream, while the account of the run is still printed in full
    // to the other one.
    EXPECT_NE(err.str().find("did not reach \"ScoreScreen2\"; it ended in \"Menu\""), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("player name:        Ann\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("iceberg struck:     never\n"), std::string::npos) << out.str();
    // The total is known even though the story never left the menu and no step was played.
    EXPECT_NE(out.str().find("0 of 158 steps played"), std::string::npos) << out.str();
}

TEST(DemoTest, WhatKeepsTheDemoFromStartingIsNamed) {
    // Shared by every case below, so err gathers the messages of all the runs and each check looks
    // for its own text. out has to stay empty through all four runs, which the last line checks.
    std::ostringstream out, err;
    {
        StoryFile story("0.5 shout PlayerName\n");
        DemoOptions options = quietOptions(out, err);
        options.storyPath = story.path();
        EXPECT_EQ(runDemo(options), kDemoBadStory);
        // The faulty command is on the story's first line, hence the 1 after the path.
        EXPECT_NE(err.str().find(story.path() + ":1:"), std::string::npos) << err.str();
    }
    {
        DemoOptions options = quietOptions(out, err);
        options.scenesDir = VALDORA_SOURCE_DIR "/tests/fixtures/levels";  // no menu there
        EXPECT_EQ(runDemo(options), kDemoBadLevelData);
        EXPECT_NE(err.str().find("no scene named \"Menu\""), std::string::npos) << err.str();
    }
    // Two trace paths that must be refused: a lone dash and a file in a folder that does not
    // exist. Both are checked by exit code, the second also by its message after the loop.
    for (const char* trace : {"-", "/nonexistent-folder/trace.jsonl"}) {
        SCOPED_TRACE(trace);
        DemoOptions options = quietOptions(out, err);
        options.tracePath = trace;
        EXPECT_EQ(runDemo(options), kDemoCannotWrite);
    }
    EXPECT_NE(err.str().find("cannot write the trace to /nonexistent-folder/trace.jsonl"), std::string::npos)
        << err.str();
    EXPECT_TRUE(out.str().empty()) << out.str();
}

// The demo reads the level data under the same rules as `run` and `check`: a story through a
// scene they refuse must not pass for a whole one.
TEST(DemoTest, ASceneTheLevelRulesRefuseEndsTheStory) {
    const fs::path dir = fs::temp_directory_path() / ("valdora_demo_scenes_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(VALDORA_SOURCE_DIR "/scenes", dir, fs::copy_options::recursive);
    const fs::path level = dir / (std::string(scenes::Iceberg) + ".json");
    std::ostringstream read;
    read << std::ifstream(level).rdbuf();
    std::string text = read.str();
    const std::string boats = "\"LifeBoats\": [\"LifeBoatsA\", \"LifeBoatsB\"]";
    ASSERT_NE(text.find(boats), std::string::npos);
    text.replace(text.find(boats), boats.size(), "\"LifeBoats\": []");
    std::ofstream(level, std::ios::trunc) << text;

    std::ostringstream out, err;
    DemoOptions options = quietOptions(out, err);
    options.scenesDir = dir.string();
    EXPECT_EQ(runDemo(options), kDemoStoryIncomplete);
    EXPECT_NE(err.str().find("EnableDissable.LifeBoats must not be empty"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("it ended in \"Menu\""), std::string::npos) << err.str();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace valdora
