// The hashes a replay file and a build carry are stored and compared across runs, so their
// values must never drift: a replay recorded before a change has to be accepted after it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/build_identity.h"
#include "app/replay_file.h"

namespace valdora {
namespace {

namespace fs = std::filesystem;

TEST(StoredHashTest, TheReplaySealKeepsItsValue) {
    struct Case {
        const char* text;
        const char* seal;
    };
    const Case cases[] = {
        {"", "{\"check\":\"14650fb0739d0383\",\"end\":0,\"sum\":\"14650fb0739d0383\"}\n"},
        {"a", "{\"check\":\"44bd8ad473cd9906\",\"end\":0,\"sum\":\"14650fb0739d0383\"}\n"},
        {"{\"replay\":\"valdora\"}\n", "{\"check\":\"610be3f838395199\",\"end\":0,\"sum\":\"14650fb0739d0383\"}\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaySealLine(0, replayCheck(kReplayCheckStart, c.text), kReplayCheckStart), c.seal) << c.text;
    // Fed in pieces, the check is the same as fed at once.
    EXPECT_EQ(replayCheck(replayCheck(kReplayCheckStart, "foo"), "bar"), 0x88fad7c0a8ff07f2ull);
}

TEST(StoredHashTest, TheLevelDataFingerprintKeepsItsValue) {
    const fs::path dir = fs::temp_directory_path() / ("valdora-fingerprint-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "b.json") << "[1]";
    std::ofstream(dir / "a.json") << "{}";
    EXPECT_EQ(levelDataFingerprint(dir.string()), "df01a7fae00bddcc");
    // A file's name counts as well as its contents.
    fs::rename(dir / "a.json", dir / "c.json");
    EXPECT_NE(levelDataFingerprint(dir.string()), "df01a7fae00bddcc");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace valdora
