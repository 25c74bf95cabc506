#include "frontend_fixtures.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace frontend_testing {

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(dirs.substr(start, end - start)) / program, ec)) return true;
        start = end + 1;
    }
    return false;
}

class PrivateXvfb {
public:
    PrivateXvfb() {
        if (!onPath("Xvfb")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x720x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The server's own chatter stays out of the test output.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~PrivateXvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // A server that has not gone within a few seconds of being asked (seen on a busy
        // machine) is stopped outright, so the test run cannot hang at its exit.
        for (int tries = 0; tries < 50; ++tries) {
            if (waitpid(pid_, nullptr, WNOHANG) != 0) return;
            usleep(100'000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

}  // namespace

nlohmann::json shippedAssets() {
    std::ifstream in(VALDORA_SOURCE_DIR "/scenes/assets.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, true, true);
}

void ensureDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) static PrivateXvfb server;
    // The software renderer starts a drawing thread a core by default, in each of the dozen test
    // programs that run side by side; a few each draw these small pictures as fast.
    setenv("LP_NUM_THREADS", "4", 0);
    // The window system stays open until the process ends. Closing it would unload the GL
    // driver, and a sanitizer run could then no longer name the driver's own lasting
    // allocations to tell them from the game's.
    static const bool windows = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    (void)windows;
}

}  // namespace frontend_testing
