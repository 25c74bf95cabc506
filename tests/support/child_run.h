#pragma once
// Runs a shell command as a child process, the way a tester runs the executable, and keeps
// its exit code and everything it printed (standard error included).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct ChildRun {
    int code = -1;  // -1: it could not start, or did not exit by itself
    std::string output;
};

inline ChildRun runChild(const std::string& command) {
    ChildRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testing_support
