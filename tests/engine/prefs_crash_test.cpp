// A game writing records is killed with SIGKILL at random moments. After every kill the store
// must pass SQLite's integrity check, open without being set aside, and hold every record
// committed before the kill. VALDORA_STORE_KILLS sets how many kills (`make soak` asks for
// many more than the tests' default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/prefs_store.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/prefs.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

int killCount() {
    const char* env = std::getenv("VALDORA_STORE_KILLS");
    return env ? std::max(1, std::atoi(env)) : 40;
}

// The writer: a real game frame loop with records set in every frame (committed at the end
// of each frame), counting on from what the last game stored and reporting each count once
// its frame is over.
[[noreturn]] void writeRecordsUntilKilled(const fs::path& store, int report) {
    testing_support::TestWorld w(engine::AppConfig{.prefsPath = store.string()});
    for (int frame = w.app().prefs().getInt("frame") + 1;; ++frame) {
        engine::Prefs& prefs = w.app().prefs();
        prefs.setInt("frame", frame);
        prefs.setFloat("time" + std::to_string(frame % 97), static_cast<float>(frame));
        prefs.setString("Winner1", "player " + std::to_string(frame));
        w.frames(1);
        if (write(report, &frame, sizeof frame) != sizeof frame) _exit(3);
    }
}

std::string integrity(const fs::path& store) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return verdict;
}

TEST(PrefsStoreCrash, EveryRecordCommittedBeforeASigkillSurvivesIt) {
    const fs::path dir = fs::path(testing::TempDir()) / ("valdora-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path store = dir / "prefs.sqlite3";
    std::mt19937 chance(20261223);
    int lastSeen = 0;
    const int kills = killCount();
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            close(channel[0]);
            writeRecordsUntilKilled(store, channel[1]);
        }
        close(channel[1]);
        // Wait for the first frame, so each kill lands while records are being written.
        int frame = 0;
        ASSERT_EQ(read(channel[0], &frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(chance)));
        kill(game, SIGKILL);
        int status = 0;
        waitpid(game, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own: " << status;
        // Every frame reported was committed before the kill.
        for (int got; read(channel[0], &got, sizeof got) == sizeof got;) frame = got;
        close(channel[0]);

        ASSERT_EQ(integrity(store), "ok");
        std::vector<std::string> warnings;
        auto reopened = engine::PrefsStore::open(store.string(), [&](const std::string& m) { warnings.push_back(m); });
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        const int stored = reopened->getInt("frame");
        // The kill may also land after a commit and before its report.
        EXPECT_GE(stored, frame);
        EXPECT_LE(stored, frame + 1);
        EXPECT_GE(stored, lastSeen) << "a record went back in time";
        EXPECT_EQ(reopened->getString("Winner1"), "player " + std::to_string(stored));
        EXPECT_EQ(reopened->getFloat("time" + std::to_string(stored % 97)), static_cast<float>(stored));
        lastSeen = stored;
        reopened.reset();
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "prefs.sqlite3" || name == "prefs.sqlite3-wal" || name == "prefs.sqlite3-shm")
                << "moved aside: " << name;
        }
        if (HasFailure()) break;
    }
    fs::remove_all(dir);
}

}  // namespace
