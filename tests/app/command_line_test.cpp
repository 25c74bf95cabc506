// The executable's border: values and paths that are refused, with which exit code and
// message. Run as a child process, as a tester would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/child_run.h"

namespace {

namespace fs = std::filesystem;

using Outcome = testing_support::ChildRun;

// `timeout` bounds a run that would never end (a NaN frame count once did).
Outcome runValdora(const std::string& args) {
    return testing_support::runChild("timeout 60 " + std::string(VALDORA_BINARY) + " " + args);
}

struct Case {
    const char* args;
    int code;
    const char* fragment;
};

TEST(CommandLine, RefusesUnusableValuesAndPathsWithTheirExitCodes) {
    const fs::path dir = fs::temp_directory_path() / ("valdora-cli-" + std::to_string(getpid()));
    fs::create_directories(dir / "folder.json");
    const std::string prefs = " --prefs " + (dir / "prefs.sqlite3").string();
    const std::string folder = (dir / "folder.json").string();
    const Case cases[] = {
        {"run --scene Menu --seconds nan", 2, "--seconds: expected a number above 0"},
        {"run --scene Menu --seconds inf", 2, "got inf"},
        {"run --scene Menu --seconds 1e300", 2, "got 1e300"},
        {"run --scene Menu --seconds -1", 2, "got -1"},
        {"run --scene Menu --seconds 0", 2, "got 0"},
        {"run --scene Menu --fps nan", 2, "--fps: expected a number from 1 to 1000"},
        {"run --scene Menu --fps 0.5", 2, "got 0.5"},
        {"run --scene Menu --fps 1e9", 2, "got 1e9"},
        {"run --scene Menu --seconds 12abc", 2, "got 12abc"},
        {"run --scene Menu --input /nonexistent/script", 2, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = runValdora(std::string(c.args) + prefs);
        EXPECT_EQ(o.code, c.code) << o.output;
        EXPECT_NE(o.output.find(c.fragment), std::string::npos) << o.output;
    }

    // A folder where a file belongs is reported by what reads it.
    Outcome o = runValdora("run --scene Menu --seconds 0.1 --input " + folder + prefs);
    EXPECT_EQ(o.code, 4) << o.output;
    EXPECT_NE(o.output.find("it is a directory"), std::string::npos) << o.output;
    o = runValdora("check " + folder);
    EXPECT_EQ(o.code, 3) << o.output;
    EXPECT_NE(o.output.find("it is a directory"), std::string::npos) << o.output;

    o = runValdora("run --scene Menu --seconds 0.5 --fps 30" + prefs);
    EXPECT_EQ(o.code, 0) << o.output;
    EXPECT_NE(o.output.find("played 15 frames"), std::string::npos) << o.output;
    fs::remove_all(dir);
}

}  // namespace
