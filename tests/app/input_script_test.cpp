#include "app/input_script.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

using Kind = InputAction::Kind;
using TargetKind = InputTarget::Kind;

// One script mixes CRLF and LF endings, tabs, leading blanks, comments, times written ".5" and
// "3.", and a last line without a newline. Twelve lines give ten actions, as the first is a
// comment and the second is blank.
TEST(InputScriptTest, ReadsEveryActionKindInTimeOrder) {
    const std::string script =
        "# crash the liner, then skip\r\n"
        "\r\n"
        "0.5   hold  RightControl 2.25   # steer right\r\n"
        "3 tap tag:Iceberg\r\n"
        "1.5\ttap\tscreen:120,480.5\n"
        "  2 tap Ship#comment right after the name\n"
        "10 click SkipButton\n"
        "10 key escape\n"
        "12 edit NameField  Ann  #1 \n"
        "12 edit NameField\n"
        ".5 edit NameField#empty, the rest is a comment\n"
        "3. click Again";
    const std::vector<InputAction> actions = parseInputScript(script, "demos/all.input");
    ASSERT_EQ(actions.size(), 10u);

    struct Expected {
        Kind kind;
        double time;
        int line;
    };
    // Sorted by time; equal times keep the order of the file.
    const Expected expected[] = {
        {Kind::Hold, 0.5, 3}, {Kind::Edit, 0.5, 11}, {Kind::Tap, 1.5, 5}, {Kind::Tap, 2, 6},   {Kind::Tap, 3, 4},
        {Kind::Click, 3, 12}, {Kind::Click, 10, 7},  {Kind::Key, 10, 8},  {Kind::Edit, 12, 9}, {Kind::Edit, 12, 10},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(actions[i].kind, expected[i].kind) << i;
        EXPECT_DOUBLE_EQ(actions[i].time, expected[i].time) << i;
        EXPECT_EQ(actions[i].line, expected[i].line) << i;
    }

    const InputAction& hold = actions[0];
    EXPECT_EQ(hold.target.kind, TargetKind::Object);
    EXPECT_EQ(hold.target.name, "RightControl");
    EXPECT_DOUBLE_EQ(hold.seconds, 2.25);

    // In "NameField#empty" the '#' touches the name and still starts a comment, so the name ends
    // there and the text is empty.
    EXPECT_EQ(actions[1].name, "NameField");
    EXPECT_EQ(actions[1].text, "");

    // Came from the line separated by tabs; the coordinates may have fractions.
    const InputTarget& screen = actions[2].target;
    EXPECT_EQ(screen.kind, TargetKind::Screen);
    EXPECT_FLOAT_EQ(screen.x, 120.0f);
    EXPECT_FLOAT_EQ(screen.y, 480.5f);

    // Here too the '#' directly after the name cuts it off, leaving "Ship".
    EXPECT_EQ(actions[3].target.kind, TargetKind::Object);
    EXPECT_EQ(actions[3].target.name, "Ship");

    EXPECT_EQ(actions[4].target.kind, TargetKind::Tag);
    EXPECT_EQ(actions[4].target.name, "Iceberg");

    // Clicks, keys and edits carry their word in name, while holds and taps carry it in target.
    EXPECT_EQ(actions[5].name, "Again");
    EXPECT_EQ(actions[6].name, "SkipButton");

    // An edit's text is the rest of the line as written, '#' and trailing space included.
    EXPECT_EQ(actions[8].name, "NameField");
    // The blanks between the field and the text are dropped, but the two inside the text and the
    // one at its end stay.
    EXPECT_EQ(actions[8].text, "Ann  #1 ");
    // An edit with no text at all is valid and gives an empty string, unlike an edit without a
    // field, which is an error.
    EXPECT_EQ(actions[9].text, "");
}

// Covers the kinds that take a key, a pad button or a stick position. The three that last,
// keyhold, padhold and stick, also fill seconds.
TEST(InputScriptTest, ReadsKeysGamepadButtonsAndTheStick) {
    const std::vector<InputAction> a = parseInputScript(
        "0 keyhold up 30\n1 key f11\n2 key left_shift # a name with a space\n3 pad start\n"
        "4 padhold dpleft 0.5\n5 stick -1,0.25 2\n",
        "keys.input");
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].kind, Kind::KeyHold);
    EXPECT_EQ(a[0].name, "up");
    EXPECT_DOUBLE_EQ(a[0].seconds, 30.0);
    EXPECT_EQ(a[1].kind, Kind::Key);
    EXPECT_EQ(a[1].name, "f11");
    // Blanks separate the words of a line, so a key name with a space is written with an
    // underscore, and the parser turns it back into a space.
    EXPECT_EQ(a[2].name, "left shift");
    EXPECT_EQ(a[3].kind, Kind::Pad);
    EXPECT_EQ(a[3].name, "start");
    EXPECT_EQ(a[4].kind, Kind::PadHold);
    EXPECT_DOUBLE_EQ(a[4].seconds, 0.5);
    EXPECT_EQ(a[5].kind, Kind::Stick);
    // The stick position sits in the action's own x and y, not in a target. Both ends of the range
    // count: -1 is accepted here, while 1.5 is refused in the table of bad lines.
    EXPECT_FLOAT_EQ(a[5].x, -1.0f);
    EXPECT_FLOAT_EQ(a[5].y, 0.25f);
    EXPECT_DOUBLE_EQ(a[5].seconds, 2.0);
}

TEST(InputScriptTest, ActionsAtEqualTimesKeepTheirFileOrder) {
    // Enough lines that an unstable sort would reorder them.
    std::string script;
    // "2" and "2.0" are the same time in different spellings, so 40 of the 60 lines tie at 2 and
    // the other 20 tie at 1.
    const char* times[] = {"2", "1", "2.0"};
    for (int i = 0; i < 60; ++i) script += std::string(times[i % 3]) + " tap Ship\n";
    const std::vector<InputAction> actions = parseInputScript(script, "x.input");
    ASSERT_EQ(actions.size(), 60u);
    for (std::size_t i = 1; i < actions.size(); ++i) {
        ASSERT_LE(actions[i - 1].time, actions[i].time) << i;
        if (actions[i - 1].time == actions[i].time) {
            ASSERT_LT(actions[i - 1].line, actions[i].line) << i;
        }
    }
}

TEST(InputScriptTest, EmptyAndCommentOnlyScriptsHaveNoActions) {
    EXPECT_TRUE(parseInputScript("", "x.input").empty());
    // The last line is a lone '#' without a newline, and the one before holds only blanks and a
    // tab.
    EXPECT_TRUE(parseInputScript("# nothing\n\n   \t\n#", "x.input").empty());
}

// Scripts saved by other editors: a byte-order mark, and CRLF or CR-only line endings.
TEST(InputScriptTest, ByteOrderMarkAndEveryLineEndingAreAccepted) {
    const std::vector<InputAction> lf = parseInputScript("0 tap Ship\n# note\n2 edit PlayerName Zo\xC3\xAB\n", "a");
    ASSERT_EQ(lf.size(), 2u);
    // The mark is a separate literal because a hex escape takes every hex digit that follows:
    // joined to the next one, \xBF would swallow the 0 of the time.
    for (const char* text : {"\xEF\xBB\xBF"
                             "0 tap Ship\n# note\n2 edit PlayerName Zo\xC3\xAB\n",
                             "0 tap Ship\r\n# note\r\n2 edit PlayerName Zo\xC3\xAB\r\n",
                             "0 tap Ship\r# note\r2 edit PlayerName Zo\xC3\xAB"}) {
        // Adds the script to any failure message, since the variants share the same checks.
        SCOPED_TRACE(text);
        const std::vector<InputAction> got = parseInputScript(text, "a");
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].target.name, "Ship");
        // A carriage return left over from CRLF would show up here, because an edit keeps the rest
        // of its line as written.
        EXPECT_EQ(got[1].text, "Zo\xC3\xAB");
        EXPECT_EQ(got[1].line, 3);
    }
    // A mark anywhere but the start is not one.
    EXPECT_THROW(parseInputScript("0 tap Ship\n\xEF\xBB\xBF"
                                  "1 tap Ship\n",
                                  "a"),
                 InputScriptError);
}

TEST(InputScriptTest, BadLinesAreReportedWithFileAndLine) {
    struct Case {
        std::string line;
        // Need only occur somewhere in the message, so some cases give the full usage hint and
        // others just the start.
        const char* fragment;
    };
    // Times are plain decimals: no exponent and no plus sign. "-0" is refused for its sign
    // although its value is zero, and 400 nines exceed the range of a double, so they are reported
    // as not finite rather than as badly written. In the UTF-8 case the byte position counts from
    // 1: "1 edit PlayerName Bo" is 20 bytes, so the bad one is byte 21.
    const Case cases[] = {
        {"abc tap Ship", "bad time \"abc\""},
        {"1e3 tap Ship", "bad time \"1e3\""},
        {"1..2 tap Ship", "bad time \"1..2\""},
        {"+1 tap Ship", "bad time \"+1\""},
        {". tap Ship", "bad time \".\""},
        {"-1 tap Ship", "time must not be negative, got \"-1\""},
        {"-0 tap Ship", "time must not be negative"},
        {"nan tap Ship", "time must be a finite number, got \"nan\""},
        {"INF tap Ship", "time must be a finite number"},
        {std::string(400, '9') + " tap Ship", "time must be a finite number"},
        {"2", "missing action after time 2"},
        {"2   # only a time", "missing action after time 2"},
        {"1 hld Ship", "unknown action \"hld\" (expected hold, tap, click, key, keyhold, pad, padhold, stick or edit)"},
        {"1 Tap Ship", "unknown action \"Tap\""},
        {"1 hold", "missing TARGET (usage: TIME hold TARGET SECONDS)"},
        {"1 hold Ship", "missing SECONDS (usage: TIME hold TARGET SECONDS)"},
        {"1 hold Ship # 2", "missing SECONDS"},
        {"1 hold Ship 0", "hold SECONDS must be greater than 0, got \"0\""},
        {"1 hold Ship -2", "hold SECONDS must be greater than 0, got \"-2\""},
        {"1 hold Ship nan", "hold SECONDS must be a finite number"},
        {"1 hold Ship long", "bad hold SECONDS \"long\""},
        {"1 hold Ship 2 3", "unexpected extra argument \"3\""},
        {"1 tap", "missing TARGET (usage: TIME tap TARGET)"},
        {"1 tap Ship Ship2", "unexpected extra argument \"Ship2\" (usage: TIME tap TARGET)"},
        {"1 tap tag:", "empty tag in target \"tag:\""},
        {"1 tap screen:10", "bad target \"screen:10\""},
        {"1 tap screen:-1,5", "bad target \"screen:-1,5\""},
        {"1 tap screen:1,2,3", "bad target \"screen:1,2,3\""},
        {"1 tap screen:a,b", "bad target"},
        {"1 tap screen:,", "bad target"},
        {"1 tap screen:nan,1", "bad target"},
        {"1 hold tga:Iceberg 2", "unknown target kind \"tga\" in \"tga:Iceberg\""},
        {"1 click", "missing BUTTON (usage: TIME click BUTTON)"},
        {"1 click Play Again", "unexpected extra argument \"Again\""},
        {"1 key", "missing NAME (usage: TIME key NAME)"},
        {"1 key enter", "unknown key \"enter\" (expected a key name in lower case"},
        {"1 key Escape", "unknown key \"Escape\""},
        {"1 key f13", "unknown key \"f13\""},
        {"1 key escape now", "unexpected extra argument \"now\""},
        {"1 keyhold up", "missing SECONDS (usage: TIME keyhold NAME SECONDS)"},
        {"1 keyhold up 0", "SECONDS must be greater than 0"},
        {"1 pad z", "unknown gamepad button \"z\" (expected one of a, b,"},
        {"1 padhold start", "missing SECONDS (usage: TIME padhold BUTTON SECONDS)"},
        {"1 stick 0,1", "missing SECONDS (usage: TIME stick X,Y SECONDS)"},
        {"1 stick 1.5,0 2", "bad stick position \"1.5,0\""},
        {"1 stick 0 2", "bad stick position \"0\""},
        {"1 stick --1,0 2", "bad stick position"},
        {"1 edit", "missing FIELD (usage: TIME edit FIELD TEXT)"},
        {"1 edit #Name Bob", "missing FIELD"},
        {"1 edit PlayerName Bo\xFF", "not valid UTF-8: byte 0xFF at byte 21 of the line"},
        {"1 tap Sh\xC3ip", "not valid UTF-8: byte 0xC3"},
    };
    for (const Case& c : cases) {
        // Good lines, a blank and a CRLF ahead of the bad one: its number must still be 4.
        const std::string script = "# demo\n0 tap Ship\r\n\n" + c.line + "\n5 tap Ship\n";
        // One bad line must reject the whole script, good lines included, so reaching the line
        // after the call is itself the failure.
        try {
            parseInputScript(script, "demos/crash.input");
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const InputScriptError& e) {
            EXPECT_EQ(e.file(), "demos/crash.input");
            EXPECT_EQ(e.line(), 4) << c.line;
            // The text of what() is the file, the line and then the message, while message()
            // leaves the first two out.
            EXPECT_EQ(std::string(e.what()).rfind("demos/crash.input:4: ", 0), 0u) << e.what();
            EXPECT_NE(e.message().find(c.fragment), std::string::npos)
                << c.line << "\n  -> " << e.what() << "\n  expected fragment: " << c.fragment;
        }
    }
}

TEST(InputScriptTest, LoadsFromAFileAndReportsUnreadableOnes) {
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("input_script_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "crash.input").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded. Its lines are out of time order on purpose: the hold at 1 must come
    // back first.
    std::ofstream(path) << "2 tap Iceberg\n1 hold LeftControl 0.5\n";

    const std::vector<InputAction> actions = loadInputScript(path);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, Kind::Hold);
    EXPECT_EQ(actions[1].target.name, "Iceberg");

    const std::string missing = (dir / "missing.input").string();
    try {
        loadInputScript(missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const InputScriptError& e) {
        EXPECT_EQ(e.line(), 0);
        EXPECT_EQ(std::string(e.what()), missing + ": cannot read input script: No such file or directory");
    }
    try {
        // A separate case from the missing file, because on some systems a directory can be opened
        // as a stream and fails only when it is read.
        loadInputScript(dir.string());
        ADD_FAILURE() << "loaded a directory";
    } catch (const InputScriptError& e) {
        EXPECT_EQ(e.line(), 0);
        EXPECT_NE(e.message().find("directory"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
