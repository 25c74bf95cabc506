// tools/trace-compare is what a change allowed to move things a little is judged by, so it must
// tell a nudge from a change of course: a line that appears, goes or changes frame is named
// once, without shifting every later line into a change of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_run.h"

namespace {

namespace fs = std::filesystem;

// Writes this trace and an altered copy of it into two folders, runs the comparison tool on them
// as a child process, and checks its exit code and parts of its report. The cases alter these
// lines by index, so their order and number matter: the scene comes first, the two destroy events
// share frame 60, and the stored time is last. Small nudges must exit with 0, and anything that
// changes the course with 1.
const std::vector<std::string> kBefore = {
    R"({"f":0,"t":0,"ev":"scene","name":"ICEBERG"})",
    R"({"f":30,"t":0.5,"ev":"spawn","obj":"Boat","pos":[1,2,3]})",
    R"({"f":60,"t":1,"ev":"destroy","obj":"Funnel"})",
    R"({"f":60,"t":1,"ev":"destroy","obj":"Mast"})",
    R"({"f":90,"t":1.5,"ev":"text","obj":"Timer","text":"01"})",
    R"({"f":120,"t":2,"ev":"pref","key":"Time1","type":"float","value":12.25})",
};

struct Case {
    const char* what;
    std::vector<std::string> after;
    int code;
    std::vector<std::string> said;  // each must be in the output
};

// The process id in the folder's name keeps test processes running at once apart. Anything left
// there is removed first, so the tool sees only the two traces written here.
std::string runCompare(const std::vector<std::string>& after, int& code) {
    const fs::path root = fs::path(testing::TempDir()) / ("trace-compare-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const auto& [folder, lines] : {std::pair{"old", kBefore}, std::pair{"new", after}}) {
        fs::create_directories(root / folder);
        // The stream closes at the end of each pass, so both files are complete before the tool
        // starts.
        std::ofstream out(root / folder / "story.trace");
        for (const std::string& line : lines) out << line << "\n";
    }
    const auto run =
        testing_support::runChild("tools/trace-compare " + (root / "old").string() + " " + (root / "new").string());
    fs::remove_all(root);
    code = run.code;
    return run.output;
}

TEST(TraceCompare, TellsNudgesFromChangesOfCourse) {
    // Works on a copy of kBefore: the line either goes in before index `at` or replaces the one
    // there.
    auto with = [](std::size_t at, const std::string& line, bool insert) {
        std::vector<std::string> lines = kBefore;
        if (insert)
            lines.insert(lines.begin() + at, line);
        else
            lines[at] = line;
        return lines;
    };
    const std::vector<Case> cases = {
        {"the same", kBefore, 0, {"every trace is byte for byte the same"}},
        {"a spawn placed a little apart",
         with(1, R"({"f":30,"t":0.5,"ev":"spawn","obj":"Boat","pos":[1,2,3.01]})", false),
         0,
         {"| spawn | 1 | story | 0.01 |", "frames, final scenes and records kept"}},
        {"a stored time that shows the same second",
         with(5, R"({"f":120,"t":2,"ev":"pref","key":"Time1","type":"float","value":12.4})", false),
         0,
         {"| pref | 1 |", "records kept"}},
        {"a line that appears shifts nothing after it",
         with(2, R"({"f":45,"t":0.75,"ev":"destroy","obj":"Deck"})", true),
         1,
         {"| destroy (new) | 1 |", "new line 3", "1 problems"}},
        {"a line on another frame is one move",
         with(2, R"({"f":75,"t":1.25,"ev":"destroy","obj":"Funnel"})", false),
         1,
         {"| destroy (moved) | 1 | story | 0 | 0.25 s |", "moved from frame 60 to 75", "1 problems"}},
        {"two events of a frame that swap places",
         [] {
             std::vector<std::string> lines = kBefore;
             std::swap(lines[2], lines[3]);
             return lines;
         }(),
         1,
         {"| destroy (reordered) | 1 |", "in another place within frame 60", "1 problems"}},
        {"a stored time that shows another second",
         with(5, R"({"f":120,"t":2,"ev":"pref","key":"Time1","type":"float","value":13})", false),
         1,
         {"record Time1 ends as"}},
        {"another scene at the end",
         with(0, R"({"f":0,"t":0,"ev":"scene","name":"Menu"})", false),
         1,
         {"ends in Menu instead of ICEBERG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int code = -1;
        const std::string output = runCompare(c.after, code);
        EXPECT_EQ(code, c.code) << output;
        // The fragments are looked for anywhere in the output, in no order, and a miss prints the
        // whole report.
        for (const std::string& s : c.said) EXPECT_NE(output.find(s), std::string::npos) << s << "\n" << output;
    }
}

}  // namespace
