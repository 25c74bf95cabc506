// Web addresses leave the game for the desktop's opener: only well-formed http and https
// addresses go, and the opener processes are reaped while the game runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/base/web_address.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::isWebAddress;

TEST(WebAddress, OnlyWellFormedHttpAndHttpsAddressesPass) {
    for (const char* good : {"https://valdora.example", "http://a.example/p?q=1#top", "https://a-b.example:8443/x/%20y",
                             "https://10.0.0.1/", "https://example.com?x"}) {
        EXPECT_TRUE(isWebAddress(good)) << good;
    }
    for (const char* bad : {"",
                            "https://",
                            "http://",
                            "https:///privacy",
                            "https://a.example/x y",
                            "https://a.example/\x07",
                            "https://a.example/\n",
                            "https://a\xC3\xA9.example",
                            "https://a.example/\xC3\xA9",
                            "file:///etc/passwd",
                            "HTTPS://a.example",
                            "javascript:alert(1)",
                            "https://user@a.example",
                            "https://a..example",
                            "https://-a.example",
                            "https://a.example:",
                            "https://a.example:80x",
                            "https://a.example/\"q\"",
                            "https://a.example/<b>",
                            " https://a.example",
                            "https://a.example/x\\y",
                            "ftp://a.example"}) {
        EXPECT_FALSE(isWebAddress(bad)) << bad;
    }
}

// True while a child of this process has ended but not been reaped (left as a zombie).
bool unreapedChild() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

TEST(WebAddress, OpenersAreReapedWhileTheGameRuns) {
    // A stand-in opener that ends at once, found on PATH before any real one.
    const fs::path bin = fs::temp_directory_path() / ("valdora-opener-" + std::to_string(getpid()));
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    {
        testing_support::TestWorld w(engine::AppConfig{.openUrls = true});
        w.app().openUrl("https://a.example/x y");  // refused, nothing started
        EXPECT_NE(w.log().find("refusing to open"), std::string::npos);
        for (int i = 0; i < 5; ++i) w.app().openUrl("https://valdora.example/games");
        EXPECT_EQ(w.traceLines("\"ev\":\"url\"").size(), 5u);
        // Each opener ends at once; a few frames later none may be left unreaped.
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            w.frames(1);
            siginfo_t info{};
            if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) break;  // no children left
        }
        EXPECT_FALSE(unreapedChild());
    }
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(bin);
}

}  // namespace
