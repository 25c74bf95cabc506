// valdora: the game's one executable. `run` plays a scene headless and writes the trace,
// `check` validates level data, `demo` plays the story headless, `play` opens a window.
#include <CLI/CLI.hpp>

#include <iostream>
#include <new>
#include <string>

#include "app/check_command.h"
#include "app/demo_command.h"
#include "app/exit_codes.h"
#include "app/play_command.h"
#include "app/run_command.h"

namespace {

// VALDORA_SOURCE_DIR is fixed at build time, so this default needs the source tree to be where it
// was then. The folder check on --scenes applies to a value given on the command line, not to this
// one.
std::string defaultScenesDir() { return std::string(VALDORA_SOURCE_DIR) + "/scenes"; }

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Valdora: steer a great liner through the ice"};
    cli.require_subcommand(1);
    std::string scenesDir = defaultScenesDir();
    cli.add_option("--scenes", scenesDir, "Folder of level data")->check(CLI::ExistingDirectory);
    valdora::RunCommand run(cli);
    valdora::CheckCommand check(cli);
    valdora::DemoCommand demo(cli);
    valdora::PlayCommand play(cli);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? valdora::kDone : valdora::kBadCommandLine;
    }

    try {
        if (run.chosen()) return run.run(scenesDir);
        if (check.chosen()) return check.run(scenesDir);
        if (play.chosen()) return play.run(scenesDir);
        if (demo.chosen()) return demo.run(scenesDir);
    } catch (const std::bad_alloc&) {
        // What runs out of memory is data too large for this machine, almost always level
        // data: a clear word and its exit code rather than an abort.
        std::cerr << "valdora: out of memory: the level data (or another input) is too large to load or play on "
                     "this machine\n";
        return valdora::kBadLevelData;
    }
    return valdora::kBadCommandLine;
}
