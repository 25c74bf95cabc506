// The player's settings file: what is saved is what is read back, a damaged file is never
// lost (its bytes kept beside it, a message, the defaults), and the key map refuses a key
// used twice wherever it comes from.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "frontend/controls/settings_file.h"

namespace frontend {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("valdora-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(SettingsFileTest, WhatIsSavedIsReadBack) {
    PlayerSettings s;
    s.masterVolume = 0.5f;
    s.effectsVolume = 0.25f;
    s.musicVolume = 0.0f;
    s.muted = true;
    s.interfaceScale = 1.75f;
    s.renderScale = 0.5f;
    s.smoothing = 0;
    s.showFrameRate = true;
    s.captions = false;
    ASSERT_EQ(s.keys.rebind(Control::Horn, "j"), std::nullopt);
    s.pad.clear(Control::Rocket2);
    ASSERT_EQ(s.pad.rebind(Control::Pause, "leftstick"), std::nullopt);
    s.window = {1600, 900, 40, -20, true};
    s.steeringHintSeen = true;
    // Deep in folders that are not there yet.
    const SettingsFile file((dir_ / "a" / "b" / "settings.json").string());
    ASSERT_EQ(file.save(s), std::nullopt);
    const SettingsFile::Loaded back = file.load();
    EXPECT_EQ(back.message, std::nullopt);
    EXPECT_TRUE(back.settings == s);
    EXPECT_EQ(back.settings.keys.controlFor("j"), Control::Horn);
    EXPECT_EQ(back.settings.keys.controlFor("h"), std::nullopt);
    // The temporary file is gone once renamed into place.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "a" / "b"), fs::directory_iterator()), 1);
    // Saving again replaces the file whole.
    s.masterVolume = 1.0f;
    ASSERT_EQ(file.save(s), std::nullopt);
    EXPECT_FLOAT_EQ(file.load().settings.masterVolume, 1.0f);
}

TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsQuietly) {
    const SettingsFile::Loaded loaded = SettingsFile((dir_ / "none.json").string()).load();
    EXPECT_EQ(loaded.message, std::nullopt);
    EXPECT_TRUE(loaded.settings == PlayerSettings{});
    // A file of only some settings keeps the defaults of the rest; numbers out of range are
    // brought into it.
    std::ofstream(dir_ / "some.json") << R"({"volume": {"music": 7}, "captions": false})";
    const PlayerSettings some = SettingsFile((dir_ / "some.json").string()).load().settings;
    EXPECT_FLOAT_EQ(some.musicVolume, 1.0f);
    EXPECT_FALSE(some.captions);
    EXPECT_EQ(some.keys.controlFor("up"), Control::Forward);
}

TEST_F(SettingsFileTest, ADamagedFileIsKeptAsideWithAMessageAndTheDefaultsApply) {
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"not JSON", "{\"captions\": tru", "parse error"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"a wrong type", R"({"captions": "yes"})", "\"captions\" must be true or false"},
        {"no key", R"({"keys": {"horn": ["hyper"]}})", "\"keys.horn\": \"hyper\" is no key name"},
        {"a key used twice", R"({"keys": {"horn": ["w"]}})", "\"w\" already does Ahead (hold)"},
        {"another format", R"({"format": 9})", "format 9"},
        {"a null byte", std::string("{\"captions\":\0}", 14), "parse error"},
    };
    const fs::path path = dir_ / "settings.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(path, std::ios::binary) << c.text;
        const SettingsFile::Loaded loaded = SettingsFile(path.string()).load();
        ASSERT_TRUE(loaded.message);
        EXPECT_NE(loaded.message->find(path.string() + " is damaged"), std::string::npos) << *loaded.message;
        EXPECT_NE(loaded.message->find(c.says), std::string::npos) << *loaded.message;
        EXPECT_NE(loaded.message->find(path.string() + ".damaged"), std::string::npos) << *loaded.message;
        EXPECT_TRUE(loaded.settings == PlayerSettings{});
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(read(path.string() + ".damaged"), c.text) << "every byte kept";
    }
    // A second damaged file does not overwrite the first one kept.
    std::ofstream(path) << "again";
    const SettingsFile::Loaded again = SettingsFile(path.string()).load();
    ASSERT_TRUE(again.message);
    EXPECT_EQ(read(path.string() + ".damaged-2"), "again");
    EXPECT_EQ(read(path.string() + ".damaged"), cases[std::size(cases) - 1].text);
}

// A newer game's settings (or misspelt ones) are left out with a message, and the file is
// kept where it is: an older game must not set a newer one's file aside.
TEST_F(SettingsFileTest, UnknownSettingsAreLeftOutAndTheFileStays) {
    const fs::path path = dir_ / "settings.json";
    const std::string text = R"({"caption": false, "volume": {"mastr": 0.5, "music": 0.5},
                                 "keys": {"jump": ["j"], "horn": ["g"]}})";
    std::ofstream(path) << text;
    const SettingsFile::Loaded loaded = SettingsFile(path.string()).load();
    ASSERT_TRUE(loaded.message);
    for (const char* named : {"\"caption\"", "\"volume.mastr\"", "\"keys.jump\""})
        EXPECT_NE(loaded.message->find(named), std::string::npos) << *loaded.message;
    EXPECT_EQ(loaded.message->find("damaged"), std::string::npos) << *loaded.message;
    EXPECT_EQ(read(path), text);
    EXPECT_FALSE(fs::exists(path.string() + ".damaged"));
    EXPECT_FLOAT_EQ(loaded.settings.musicVolume, 0.5f);
    EXPECT_EQ(loaded.settings.keys.controlFor("g"), Control::Horn);
}

TEST_F(SettingsFileTest, ASaveThatCannotBeWrittenSaysWhy) {
    std::ofstream(dir_ / "file") << "x";
    // A folder that would have to be made where a file is.
    const auto refused = SettingsFile((dir_ / "file" / "settings.json").string()).save(PlayerSettings{});
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find((dir_ / "file").string()), std::string::npos) << *refused;
}

TEST(SettingsPathTest, TheUsersConfigFolderIsTheXdgOneElseHomes) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string keptXdg = xdg ? xdg : "", keptHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(SettingsFile::userPath(), "/x/config/valdora/settings.json");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFile::userPath(), "/home/ann/.config/valdora/settings.json");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the blueprint of the variable says
    EXPECT_EQ(SettingsFile::userPath(), "/home/ann/.config/valdora/settings.json");
    xdg ? setenv("XDG_CONFIG_HOME", keptXdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    home ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
}

TEST(KeyMapTest, AKeyPressesOneControlOnly) {
    KeyMap keys = KeyMap::defaults(KeyMap::Device::Keyboard);
    const auto refused = keys.rebind(Control::Horn, "w");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("\"w\" already does Ahead (hold)"), std::string::npos) << *refused;
    EXPECT_EQ(keys.controlFor("h"), Control::Horn) << "a refused remap leaves the old key";
    EXPECT_EQ(keys.controlFor("w"), Control::Forward);
    EXPECT_EQ(keys.rebind(Control::Horn, "j"), std::nullopt);
    EXPECT_EQ(keys.controlFor("h"), std::nullopt);
    EXPECT_EQ(keys.namesFor(Control::Horn), std::vector<std::string>{"j"});
    EXPECT_EQ(keys.rebind(Control::Horn, "j"), std::nullopt) << "its own key again is no conflict";
    EXPECT_TRUE(keys.bind(Control::Horn, "dpup")) << "a gamepad button is no key";
    KeyMap pad = KeyMap::defaults(KeyMap::Device::Gamepad);
    EXPECT_TRUE(pad.bind(Control::Horn, "w")) << "a key is no gamepad button";
    EXPECT_TRUE(pad.rebind(Control::Horn, "start"));
}

}  // namespace
}  // namespace frontend
