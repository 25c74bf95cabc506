/*
 * Checks how the game's settings are put together from a project file and a user file. Inputs are
 * written to a scratch directory and loaded through one helper, which also collects the loader's
 * messages, so a test can compare both the resulting addresses and what was reported. A good user
 * file replaces just the keys it gives, while a faulty one is dropped whole with a single message.
 * Paths that lead to something other than a regular file of modest size are refused in the same
 * way, and the settings in the source tree must load without a message.
 */
#include "menus/AppSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace valdora {
namespace {

namespace fs = std::filesystem;

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs side by side apart, and the test name keeps the tests of one
        // run apart. Clearing the path first removes what an aborted run with the same id may have
        // left.
        dir_ = fs::temp_directory_path() / ("valdora-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The file's path; nothing is written for an absent file.
    std::string file(const char* name, const std::optional<std::string>& text) {
        const fs::path p = dir_ / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        if (text) std::ofstream(p) << *text;
        return p.string();
    }

    // Clears the list first, so messages holds the reports of this load alone. The tests load in a
    // loop and check the count each time, which would otherwise grow from case to case.
    AppSettings load(const std::string& project, const std::string& user) {
        messages.clear();
        return loadAppSettings(project, user, [this](const std::string& m) { messages.push_back(m); });
    }

    fs::path dir_;
    std::vector<std::string> messages;
};

// The // line is part of the data: cases that use this text and expect no message also show that
// the loader accepts comments in JSON.
const char* kProject = R"({
  // shipped with the game
  "storePageUrl": "https://valdora.example/games",
  "privacyPolicyUrl": "https://valdora.example/privacy"
})";

TEST_F(AppSettingsTest, UserFileOverridesOnlyWhatItGivesAndABadFileCountsForNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> project;
        std::optional<std::string> user;
        const char* store;
        const char* privacy;
        // Pieces the one message must contain; empty when none is expected.
        std::vector<std::string> message;
    };
    const Case cases[] = {
        {"no user file",
         kProject,
         std::nullopt,
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {}},
        {"user overrides one key",
         kProject,
         R"({"privacyPolicyUrl": "http://me.example/p"})",
         "https://valdora.example/games",
         "http://me.example/p",
         {}},
        {"user overrides both",
         kProject,
         R"({"storePageUrl": "https://a.example", "privacyPolicyUrl": "https://b.example"})",
         "https://a.example",
         "https://b.example",
         {}},
        {"user syntax error",
         kProject,
         "{\n  \"storePageUrl\": \"https://a.example\",\n}",
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {"user.json:3:"}},
        {"user wrong type, other key good",
         kProject,
         R"({"storePageUrl": 7, "privacyPolicyUrl": "https://b.example"})",
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {"user.json:1:", "/storePageUrl", "string"}},
        {"user unknown key",
         kProject,
         R"({"storePageURL": "https://a.example"})",
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {"user.json", "/storePageURL", "unknown setting"}},
        {"user address not web",
         kProject,
         R"({"storePageUrl": "file:///etc/passwd"})",
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {"user.json", "/storePageUrl", "not a well-formed http or https address"}},
        {"user address with a space",
         kProject,
         R"({"storePageUrl": "https://a.example/x y"})",
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {"user.json:1:", "/storePageUrl"}},
        {"user address with a control character",
         kProject,
         R"({"storePageUrl": "https://a.example/\u0007"})",
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {"user.json:1:", "/storePageUrl"}},
        {"user address without a host",
         kProject,
         R"({"privacyPolicyUrl": "https:///privacy"})",
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {"user.json:1:", "/privacyPolicyUrl"}},
        {"user not an object",
         kProject,
         R"(["https://a.example"])",
         "https://valdora.example/games",
         "https://valdora.example/privacy",
         {"user.json", "JSON object"}},
        {"project missing, user given",
         std::nullopt,
         R"({"storePageUrl": "https://a.example"})",
         "https://a.example",
         "",
         {"project.json", "cannot read settings file"}},
        {"project bad", "{\"storePageUrl\": https://x}", std::nullopt, "", "", {"project.json:1:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = file("project.json", c.project);
        const std::string user = file("user.json", c.user);
        const AppSettings s = load(project, user);
        EXPECT_EQ(s.storePageUrl, c.store);
        EXPECT_EQ(s.privacyPolicyUrl, c.privacy);
        if (c.message.empty()) {
            EXPECT_EQ(messages, std::vector<std::string>{});
        } else {
            ASSERT_EQ(messages.size(), 1u);
            for (const std::string& piece : c.message)
                EXPECT_NE(messages[0].find(piece), std::string::npos) << messages[0];
        }
        // file() writes nothing for an absent file, so one left over from this case would be read
        // in the next case that expects none.
        fs::remove(project);
        fs::remove(user);
    }
}

// A user file that is no regular file, or too large to be settings, is reported without being
// read: a pipe nobody writes to would hang the game's start, a device never ends.
TEST_F(AppSettingsTest, AUserFileThatIsNoSettingsFileIsReportedNotRead) {
    fs::create_directories(dir_ / "folder.json");
    // A pipe without a writer: opening it for reading in the ordinary way would block, so a loader
    // that did this would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.json").c_str(), 0600), 0);
    // The padding alone is kMaxSettingsBytes long, so with the JSON around it the file is over the
    // limit. The text is well formed, which leaves size as the only reason to refuse it.
    std::ofstream(dir_ / "huge.json") << "{\"storePageUrl\": \"https://a.example/"
                                      << std::string(kMaxSettingsBytes, 'x') << "\"}";
    const std::pair<std::string, const char*> cases[] = {
        {(dir_ / "folder.json").string(), "it is a directory"},
        {(dir_ / "pipe.json").string(), "it is a pipe, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
        {(dir_ / "huge.json").string(), "it is larger than 64 KiB"},
    };
    for (const auto& [user, problem] : cases) {
        SCOPED_TRACE(user);
        messages.clear();
        const AppSettings s = load(file("project.json", kProject), user);
        EXPECT_EQ(s.storePageUrl, "https://valdora.example/games");
        ASSERT_EQ(messages.size(), 1u);
        // The message must give the path as it was passed in, then the fixed phrase, then the
        // reason, so the player can tell which file is meant.
        EXPECT_NE(messages[0].find(user + ": cannot read settings file: " + problem), std::string::npos) << messages[0];
    }
}

TEST_F(AppSettingsTest, ShippedSettingsLoadCleanly) {
    // The empty user path stands for no user file and must not cause a message of its own, as the
    // next check shows.
    const AppSettings s = load(std::string(VALDORA_SOURCE_DIR) + "/settings/app.json", "");
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(s.storePageUrl.rfind("https://", 0), 0u);
    EXPECT_EQ(s.privacyPolicyUrl.rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace valdora
