// The executable's border: values and paths that are refused, with which exit code and
// message. Run as a child process, as a tester would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/child_run.h"

namespace {

namespace fs = std::filesystem;

using Outcome = testing_support::ChildRun;

// Binary mode keeps every byte, so the comparisons below are exact. A file that cannot be opened
// reads as an empty string, which still fails a comparison with text that was expected.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// `timeout` bounds a run that would never end (a NaN frame count once did).
Outcome runValdora(const std::string& args) {
    // When the limit runs out, timeout ends the program and exits with 124, a code no case
    // expects, so a hang shows up as a failed check. The arguments are pasted unquoted into a
    // shell command: '' in a case arrives as an empty argument, and a path with a space would be
    // split in two.
    return testing_support::runChild("timeout 60 " + std::string(VALDORA_BINARY) + " " + args);
}

// One command line, the exit code it must end with, and a piece of text that must occur somewhere
// in what it printed.
struct Case {
    std::string args;
    int code;
    std::string fragment;
};

TEST(CommandLine, RefusesUnusableValuesAndPathsWithTheirExitCodes) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    const fs::path dir = fs::temp_directory_path() / ("valdora-cli-" + std::to_string(getpid()));
    // A folder despite its .json name, for the directory checks further down. Creating it also
    // creates dir, where the preferences store goes.
    fs::create_directories(dir / "folder.json");
    const std::string prefs = " --prefs " + (dir / "prefs.sqlite3").string();
    const std::string folder = (dir / "folder.json").string();
    // The seed limit is 2^64 - 1, so 18446744073709551616 is the first value that would wrap round
    // to 0 in 64 bits.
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
        // Whole numbers are plain digits within their range, never wrapped, saturated or read as 0.
        {"run --scene Menu --seed -1", 2, "--seed: expected a whole number from 0 to 18446744073709551615, got -1"},
        {"run --scene Menu --seed ''", 2,
         "--seed: expected a whole number from 0 to 18446744073709551615, got nothing"},
        {"run --scene Menu --seed 18446744073709551616", 2, "got 18446744073709551616"},
        {"run --scene Menu --seed 1.5", 2, "got 1.5"},
        {"demo --seed -1", 2, "--seed: expected a whole number"},
        {"play --frames -1", 2, "--frames: expected a whole number from 1 to 100000000, got -1"},
        {"play --frames ''", 2, "--frames: expected a whole number from 1 to 100000000, got nothing"},
        {"play --seed +3", 2, "--seed: expected a whole number from 0 to 18446744073709551615, got +3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = runValdora(std::string(c.args) + prefs);
        // EXPECT rather than ASSERT lets the remaining cases run, and the cleanup at the end still
        // happens.
        EXPECT_EQ(o.code, c.code) << o.output;
        EXPECT_NE(o.output.find(c.fragment), std::string::npos) << o.output;
    }

    // A folder where a file belongs is reported by what reads it.
    Outcome o = runValdora("run --scene Menu --seconds 0.1 --input " + folder + prefs);
    // The code depends on the reader: 4 for an input script that cannot be read, 3 for level data
    // given to check, while the cases above end with 2.
    EXPECT_EQ(o.code, 4) << o.output;
    EXPECT_NE(o.output.find("it is a directory"), std::string::npos) << o.output;
    o = runValdora("check " + folder);
    EXPECT_EQ(o.code, 3) << o.output;
    EXPECT_NE(o.output.find("it is a directory"), std::string::npos) << o.output;

    // Values within range must still be accepted: 0.5 seconds at 30 frames a second is 15 frames.
    o = runValdora("run --scene Menu --seconds 0.5 --fps 30" + prefs);
    EXPECT_EQ(o.code, 0) << o.output;
    EXPECT_NE(o.output.find("played 15 frames"), std::string::npos) << o.output;
    fs::remove_all(dir);
}

// Nothing named on the command line is destroyed: a store path that holds something else is
// refused and left as it was, an output that is the same file as the store, an input or
// another output is refused before anything is opened, and an input that is a device or pipe
// is refused instead of read without end.
TEST(CommandLine, RefusesPathsWhoseUseWouldDestroyDataOrHang) {
    const fs::path dir = fs::temp_directory_path() / ("valdora-paths-" + std::to_string(getpid()));
    fs::create_directories(dir / "folder");
    const std::string d = dir.string();
    // Opening a pipe that has no writer normally blocks the reader, so a case that failed to
    // refuse it would run into the timeout.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before any child process looks at it.
    std::ofstream(dir / "notes.txt") << "keep me\n";
    const std::string script = d + "/script.input";
    std::ofstream(script) << "0.1 tap tag:FORWARD\n";
    const std::string store = d + "/prefs.sqlite3";
    // A real run creates the store, so the cases start from a file the program itself wrote.
    // Without it the same-file cases would have nothing to protect, hence the ASSERT.
    ASSERT_EQ(runValdora("run --scene Menu --seconds 0.1 --prefs " + store).code, 0);
    // Must be read before the cases run, as it is what the store is compared with afterwards.
    const std::string kept = slurp(store);
    // A second name for the same file, which comparing path text alone would not notice.
    fs::create_hard_link(store, dir / "store-link");
    std::ofstream(dir / "game.replay") << "a replay\n";
    // 16 << 20 is 16777216 bytes, so this is 16777217, the smallest size over the limit.
    std::ofstream(dir / "huge.input") << std::string((std::size_t{16} << 20) + 1, '#');

    const std::string prefs = " --prefs " + store;
    // Files are matched by identity, not spelling: /./script.input and the hard link must both be
    // recognised. The -wal name is where SQLite keeps its write-ahead log, so a trace there is
    // refused too.
    const Case cases[] = {
        {"run --scene Menu --seconds 0.1 --prefs " + d + "/folder", 2,
         "--prefs " + d + "/folder is a folder, not a preferences store file; nothing there was touched"},
        {"run --scene Menu --seconds 0.1 --prefs " + d + "/pipe", 2, "is a pipe, not a preferences store file"},
        {"run --scene Menu --seconds 0.1 --prefs " + d + "/notes.txt", 2,
         "is not an SQLite database (it does not begin with SQLite's header)"},
        {"run --scene Menu --seconds 0.1 --trace " + store + prefs, 2,
         "--trace " + store + " is the same file as --prefs " + store + ", which writing it would destroy"},
        {"run --scene Menu --seconds 0.1 --trace " + d + "/store-link" + prefs, 2,
         "--trace " + d + "/store-link is the same file as --prefs"},
        {"run --scene Menu --seconds 0.1 --trace " + store + "-wal" + prefs, 2, "the journal of --prefs"},
        {"run --scene Menu --seconds 0.1 --input " + script + " --trace " + d + "/./script.input" + prefs, 2,
         "is the same file as --input " + script},
        {"run --replay " + d + "/game.replay --trace " + d + "/game.replay", 2,
         "--trace " + d + "/game.replay is the same file as --replay"},
        {"demo --story " + script + " --trace " + script, 2, "--trace " + script + " is the same file as --story"},
        {"run --scene Menu --input " + d + "/pipe" + prefs, 2, "--input: " + d + "/pipe is a pipe, not a regular file"},
        {"run --scene Menu --input /dev/zero" + prefs, 2, "--input: /dev/zero is a device, not a regular file"},
        {"run --replay /dev/urandom", 2, "--replay: /dev/urandom is a device, not a regular file"},
        {"demo --story " + d + "/pipe", 2, "--story: " + d + "/pipe is a pipe, not a regular file"},
        {"run --scene Menu --input " + d + "/huge.input" + prefs, 4,
         "cannot read input script: it is larger than 16 MiB, the most this reads"},
        // A write that fails is a failure, named, with the exit code of an output not written.
        {"run --scene Menu --seconds 0.5 --trace /dev/full" + prefs, 6,
         "valdora run: cannot write the trace to /dev/full: No space left on device"},
        {"demo --story " + script + " --trace /dev/full", 6,
         "valdora demo: cannot write the trace to /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Nothing is appended here: each case carries its own --prefs or goes without.
        const Outcome o = runValdora(c.args);
        EXPECT_EQ(o.code, c.code) << o.output;
        EXPECT_NE(o.output.find(c.fragment), std::string::npos) << o.output;
    }
    // The redirect inside the parentheses sends only the program's standard output to /dev/full,
    // where writes fail for lack of space. The message checked below must therefore arrive by
    // standard error.
    const Outcome full =
        testing_support::runChild("(timeout 60 " + std::string(VALDORA_BINARY) +
                                  " run --scene Menu --seconds 0.5 --trace -" + prefs + " >/dev/full)");
    EXPECT_EQ(full.code, 6) << full.output;
    EXPECT_NE(full.output.find("valdora run: cannot write the trace to standard output"), std::string::npos)
        << full.output;

    // These checks come after all the runs, so they cover the accepted ones that failed to write
    // their trace as well as the refused ones.
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_EQ(slurp(dir / "notes.txt"), "keep me\n");
    EXPECT_EQ(slurp(store), kept);
    EXPECT_EQ(slurp(dir / "game.replay"), "a replay\n");
    EXPECT_EQ(slurp(script), "0.1 tap tag:FORWARD\n");
    // No file may have been set aside under a .damaged name either: what is refused stays where it
    // was.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".damaged"), std::string::npos) << entry.path();
    fs::remove_all(dir);
}

}  // namespace
