/*
 * Checks that JSON with comments is read into the same tree as nlohmann-json gives, and that
 * positions and errors point at the right line and column. Most tests parse text held in memory
 * and compare positions, or catch a LevelDataError and compare its parts. Positions are asked for
 * in two ways, by JSON pointer on the JsonSource and by a chain of keys on a SourceRef, and both
 * must agree. sameTree walks two trees side by side for the comparisons with nlohmann-json. The
 * last tests go through real files in a scratch directory, where the loader itself can refuse a
 * path before any parsing.
 */
#include "engine/level/json_source.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/level/level_model.h"

namespace engine {

namespace {

using Ptr = nlohmann::json::json_pointer;
using namespace std::string_view_literals;

// Comments before, inside and after values, a multi-byte character ahead of a value, and
// members on one long line, so positions cannot come out right by counting lines alone.
constexpr const char* kScene = R"(// scene header comment
{
  /* block
     comment */ "name": "ICEBERG",
  "objects": [
    { "name": "ship", "scripts": [ { "class": "UserControl", "fields": { "Speed": 12.5 } } ] },
    {"name":"berg", "tag" : "Ice"}   // trailing
  ],
  "empty": {},
  "é": "x"
}
// after the document
)";

// The place of the value at `p` as loading finds it: from a chain of keys, each escaped on
// the way, never spelt out as a pointer.
SourcePos positionByKeys(const JsonSource& source, Ptr p) {
    // Walks from the leaf up to the root and inserts at the front, so the keys end up root first:
    // "/objects/0/name" yields name, 0, objects and is stored as objects, 0, name. back() hands
    // out the unescaped token, so "/a~1b" becomes the key "a/b", and the chain has to cope with
    // the slash by itself.
    std::vector<std::string> keys;
    for (; !p.empty(); p = p.parent_pointer()) keys.insert(keys.begin(), p.back());
    SourceRef where(&source);
    for (const std::string& key : keys) where = where / key;
    return where.position();
}

// Asks for the same places three ways: by pointer, by a fresh chain of keys, and through links
// shared between places.
TEST(JsonSourceTest, RecordsThePositionOfEveryNestedValue) {
    const JsonSource source = JsonSource::parse("scenes/ICEBERG.json", kScene);
    EXPECT_EQ(source.fileName(), "scenes/ICEBERG.json");
    EXPECT_EQ(source.root()["objects"][0]["scripts"][0]["fields"]["Speed"], 12.5);

    struct Case {
        const char* pointer;
        SourcePos pos;
    };
    const Case cases[] = {
        {"", {2, 1}},
        {"/name", {4, 25}},
        {"/objects", {5, 14}},
        {"/objects/0", {6, 5}},
        {"/objects/0/name", {6, 15}},
        {"/objects/0/scripts", {6, 34}},
        {"/objects/0/scripts/0", {6, 36}},
        {"/objects/0/scripts/0/class", {6, 47}},
        {"/objects/0/scripts/0/fields", {6, 72}},
        {"/objects/0/scripts/0/fields/Speed", {6, 83}},
        {"/objects/1", {7, 5}},
        {"/objects/1/name", {7, 13}},
        {"/objects/1/tag", {7, 29}},
        {"/empty", {9, 12}},
        {"/é", {10, 8}},
        // Pointers that lead nowhere stop at the nearest value that exists.
        {"/objects/0/scripts/0/fields/Missing", {6, 72}},
        {"/objects/7/name", {5, 14}},
        {"/objects/0/nope/name", {6, 5}},
        {"/objects/01", {5, 14}},
        {"/objects/-", {5, 14}},
        {"/empty/x", {9, 12}},
        {"/name/0", {4, 25}},
        {"/nothing", {2, 1}},
    };
    // The pointer is streamed into each check because the cases share the same source lines, and a
    // bare failure would not tell which one broke.
    for (const Case& c : cases) {
        const SourcePos pos = source.positionOf(Ptr(c.pointer));
        EXPECT_EQ(pos.line, c.pos.line) << c.pointer;
        EXPECT_EQ(pos.column, c.pos.column) << c.pointer;
        EXPECT_EQ(positionByKeys(source, Ptr(c.pointer)), c.pos) << c.pointer;
    }

    // Places that share their links, as the values of one object do, keep what an earlier
    // question found: asked deepest first and then again, every one still comes out right,
    // one under a link that leads nowhere included.
    std::map<std::string, SourceRef> shared;
    // Builds one SourceRef per pointer and keeps it in shared, making the parent first, so
    // "/objects/0/name" and "/objects/0/scripts" hang from the same "/objects/0" link. A lambda
    // cannot name itself, hence the self parameter, and the return type must be spelt out because
    // the body calls itself before it could be deduced.
    auto place = [&](auto& self, const Ptr& p) -> SourceRef {
        if (auto it = shared.find(p.to_string()); it != shared.end()) return it->second;
        const SourceRef ref = p.empty() ? SourceRef(&source) : self(self, p.parent_pointer()) / p.back();
        return shared.emplace(p.to_string(), ref).first->second;
    };
    // Going backwards asks for "/objects/0/scripts/0/fields/Speed" before "/objects/0" and
    // "/objects". Round 0 creates the links; round 1 finds the same ones in shared, so an answer
    // that an earlier question had spoilt would show up here.
    for (int round = 0; round < 2; ++round)
        for (auto it = std::rbegin(cases); it != std::rend(cases); ++it)
            EXPECT_EQ(place(place, Ptr(it->pointer)).position(), it->pos) << it->pointer << " round " << round;
    // "/nothing" already falls back to the root at {2, 1}, and a further key below it must fall
    // back to the same place.
    EXPECT_EQ((place(place, Ptr("/nothing")) / "deeper").position(), (SourcePos{2, 1}));
}

// Keys are matched after their escapes are decoded, while columns count the text as written.
TEST(JsonSourceTest, PointerTokensMatchTheDecodedKeys) {
    struct Case {
        const char* text;
        const char* pointer;
        SourcePos pos;
    };
    const Case cases[] = {
        {R"({"a/b": {"t~x": 1}})", "/a~1b/t~0x", {1, 17}},
        {R"({"caf\u00e9": 2})", "/café", {1, 15}},
        {R"({"\ud83d\ude00": 3})", "/\xF0\x9F\x98\x80", {1, 18}},
        {R"({"q\"uote": 4})", "/q\"uote", {1, 13}},
        // A byte-order mark is not a column; CRLF ends a line like LF; a tab is one column.
        {"\xEF\xBB\xBF{\"a\": 5}", "/a", {1, 7}},
        {"{\r\n\"a\":\r\n\t6}", "/a", {3, 2}},
    };
    for (const Case& c : cases) {
        const JsonSource source = JsonSource::parse("t.json", c.text);
        EXPECT_EQ(source.positionOf(Ptr(c.pointer)), c.pos) << c.text;
        EXPECT_EQ(positionByKeys(source, Ptr(c.pointer)), c.pos) << c.text;
        // positionOf answers for missing members too, so this confirms that the pointer names a
        // real value in the tree.
        EXPECT_TRUE(source.root().contains(Ptr(c.pointer))) << c.text;
    }
}

// The position and the path are separate facts: the position is looked up from the pointer, while
// the path is reported as it was given.
TEST(JsonSourceTest, FailReportsFileLineColumnAndPath) {
    const JsonSource source = JsonSource::parse("scenes/ICEBERG.json", kScene);
    try {
        source.fail(Ptr("/objects/0/scripts/0/fields/Speed"), "expected a number, got \"fast\"");
        // FAIL() records the failure and returns from the test, so it is not caught by the handler
        // below.
        FAIL() << "fail() returned";
    } catch (const LevelDataError& e) {
        EXPECT_STREQ(e.what(),
                     "scenes/ICEBERG.json:6:83: /objects/0/scripts/0/fields/Speed: expected a number, "
                     "got \"fast\"");
        EXPECT_EQ(e.file(), "scenes/ICEBERG.json");
        EXPECT_EQ(e.pos(), (SourcePos{6, 83}));
        EXPECT_EQ(e.jsonPath(), "/objects/0/scripts/0/fields/Speed");
        EXPECT_EQ(e.message(), "expected a number, got \"fast\"");
    }
    // A missing member is reported at its object, under the path that was asked for.
    EXPECT_THROW(
        {
            try {
                // Object 1 has no "layer", so the position falls back to the object's brace at
                // 7:5, yet the message still names "/objects/1/layer".
                source.fail(Ptr("/objects/1/layer"), "missing layer");
            } catch (const LevelDataError& e) {
                EXPECT_STREQ(e.what(), "scenes/ICEBERG.json:7:5: /objects/1/layer: missing layer");
                // EXPECT_THROW has to see the exception leave the block; without the rethrow it
                // would report that nothing was thrown.
                throw;
            }
        },
        LevelDataError);
}

// A part that is absent takes its separator with it, so no stray colons remain. An empty SourcePos
// stands for no position.
TEST(LevelDataErrorTest, LeavesOutAnEmptyPathAndAMissingPosition) {
    EXPECT_STREQ(LevelDataError("a.json", {3, 4}, "", "bad").what(), "a.json:3:4: bad");
    EXPECT_STREQ(LevelDataError("a.json", {}, "", "cannot read").what(), "a.json: cannot read");
    EXPECT_STREQ(LevelDataError("a.json", {}, "/x", "bad").what(), "a.json: /x: bad");
}

// Each bad text must give the exact position and path, and a message that contains the fragment.
TEST(JsonSourceTest, BadDocumentsAreReportedWhereTheProblemIs) {
    struct Case {
        std::string_view text;
        SourcePos pos;
        const char* path;
        const char* fragment;
    };
    const Case cases[] = {
        {"", {1, 1}, "", "unexpected end of file; expected a value"},
        {"  // only a comment\n", {2, 1}, "", "expected a value"},
        {"{} {}", {1, 4}, "", "after the end of the document"},
        {R"({"a": 1,})", {1, 9}, "", "no trailing comma before '}'"},
        {"[1, 2,]", {1, 7}, "", "no trailing comma before ']'"},
        {R"({"a": 1 "b": 2})", {1, 9}, "", "expected ',' or '}' after object member, got a string"},
        {R"({"a": [1 2]})", {1, 10}, "/a", "expected ',' or ']' after array element, got '2'"},
        {R"({"a" 1})", {1, 6}, "", "expected ':' after key \"a\", got '1'"},
        {"{a: 1}", {1, 2}, "", "expected a double-quoted key, got 'a'"},
        {R"({"objects": [{"Speed": fast}]})",
         {1, 24},
         "/objects/0/Speed",
         "expected a value, got 'fast' (text must be in double quotes)"},
        {R"({"a": True})", {1, 7}, "/a", "write true in lower case"},
        {R"({"a": 'x'})", {1, 7}, "/a", "strings use double quotes"},
        {R"({"a": })", {1, 7}, "/a", "expected a value, got '}'"},
        {R"({"é": x})", {1, 7}, "/é", "got 'x'"},
        {"{\n  \"a\": \"abc\n}", {2, 12}, "/a", "line break inside a string"},
        {R"({"a": "abc)", {1, 7}, "/a", "unterminated string"},
        {R"({"a": [1, 2)",
         {1, 12},
         "/a",
         "unexpected end of file; missing ']' to close the array opened at line 1, column 7"},
        {"{\n\"a\": 1", {2, 7}, "", "missing '}' to close the object opened at line 1, column 1"},
        {R"([{"x": {"y": [0, {"z" 1}]}}])", {1, 23}, "/0/x/y/1", "expected ':' after key \"z\""},
        {R"({"a": 01})", {1, 7}, "/a", "leading zeros are not allowed"},
        {R"({"a": -})", {1, 8}, "/a", "expected a digit after '-'"},
        {R"({"a": 1.})", {1, 9}, "/a", "expected a digit after '.'"},
        {R"({"a": 1e+})", {1, 10}, "/a", "expected a digit in the exponent"},
        {R"({"a": 1e999})", {1, 7}, "/a", "too large"},
        {R"({"a": -2.5E+400})", {1, 7}, "/a", "too large"},
        {R"({"a": "\q"})", {1, 8}, "/a", "invalid escape '\\q'"},
        {R"({"a": "\u12G4"})", {1, 8}, "/a", "expected four hex digits"},
        {R"({"a": "\uD800x"})", {1, 8}, "/a", "high surrogate must be followed"},
        {R"({"a": "\uD800\u0041"})", {1, 14}, "/a", "expected a low surrogate"},
        {R"({"a": "\uDC00"})", {1, 8}, "/a", "low surrogate without a preceding high surrogate"},
        {"{\"a\": \"\xC3\x28\"}", {1, 8}, "/a", "invalid UTF-8"},
        {"{\"a\": \"\xE0\x80\xAF\"}", {1, 8}, "/a", "invalid UTF-8"},  // overlong '/'
        {"{\"a\": \"tab\there\"}", {1, 11}, "/a", "control character 0x09 inside a string"},
        {"{\"k\xFF\": 1}", {1, 4}, "", "invalid UTF-8"},
        {"/* never closed\n{}", {1, 1}, "", "unterminated comment"},
        {R"({"a": 1 / 2})", {1, 9}, "", "stray '/'"},
        {"{\"a\": 1}\x01", {1, 9}, "", "unexpected control character 0x01 after the end"},
        // A NUL byte ends a line comment, and what follows is read again; a block comment
        // may not hold one.
        {"{\"a\": 1} // note\0 more"sv, {1, 19}, "", "unexpected 'more' after the end"},
        {"{\"a\": /* x\0 */ 1}"sv, {1, 11}, "", "a NUL byte inside a comment"},
        // Duplicate keys: at the second occurrence, earliest in the file first.
        {"{\n \"name\": \"a\",\n \"name\": \"b\"\n}", {3, 2}, "/name", "duplicate key \"name\""},
        {R"({"k":1,"k":2,"k":3})", {1, 8}, "/k", "duplicate key \"k\""},
        {R"({"k": 1, "k": 2, "x": {"j": 1, "j": 2}})", {1, 10}, "/k", "duplicate key \"k\""},
        {R"({"o": [{"j": 1}, {"j": 1, "j": 2}]})", {1, 27}, "/o/1/j", "duplicate key \"j\""},
    };
    for (const Case& c : cases) {
        try {
            JsonSource::parse("bad.json", c.text);
            // A non-fatal failure, so the remaining cases still run after one text is wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LevelDataError& e) {
            EXPECT_EQ(e.file(), "bad.json");
            EXPECT_EQ(e.pos(), c.pos) << c.text << "\n  -> " << e.what();
            EXPECT_EQ(e.jsonPath(), c.path) << c.text << "\n  -> " << e.what();
            EXPECT_NE(e.message().find(c.fragment), std::string::npos)
                << c.text << "\n  -> " << e.what() << "\n  expected fragment: " << c.fragment;
        }
    }
}

// Repeats the lookups and the duplicate check on an object of 31 members, far larger than those in
// the other cases.
TEST(JsonSourceTest, LargeObjectsResolveMembersAndReportDuplicates) {
    // One member per line: "k<i>" on line i + 2, its value at column 7 or 8.
    std::string text = "{\n";
    for (int i = 0; i < 30; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",\n";
    }
    const std::string valid = text + "\"last\": 0\n}";
    const JsonSource source = JsonSource::parse("big.json", valid);
    EXPECT_EQ(source.positionOf(Ptr("/k5")), (SourcePos{7, 7}));
    EXPECT_EQ(source.positionOf(Ptr("/k12")), (SourcePos{14, 8}));
    EXPECT_EQ(source.positionOf(Ptr("/last")), (SourcePos{32, 9}));
    // The loop stops at k29, so k30 is missing and the answer is the root.
    EXPECT_EQ(source.positionOf(Ptr("/k30")), (SourcePos{1, 1}));

    try {
        JsonSource::parse("big.json", text + "\"k7\": 99\n}");
        FAIL() << "accepted a duplicate key";
    } catch (const LevelDataError& e) {
        EXPECT_STREQ(e.what(), "big.json:32:1: /k7: duplicate key \"k7\"");
    }
}

// The same tree down to each number's type and bits: equality alone takes 1 for 1.0.
std::string kindOf(const nlohmann::json& v) {
    // The unsigned test must come first, because is_number_integer() is true for unsigned numbers
    // as well. type_name() would call all three kinds just "number".
    if (v.is_number_unsigned()) return "unsigned";
    if (v.is_number_integer()) return "signed";
    if (v.is_number_float()) return "double";
    return v.type_name();
}

::testing::AssertionResult sameTree(const nlohmann::json& a, const nlohmann::json& b, const std::string& at = "") {
    // Compares types before values, so a signed 1 against an unsigned 1 already fails here. The
    // parameter at grows with the recursion into a path such as "/objects/0", which tells where
    // two large trees part.
    if (a.type() != b.type())
        return ::testing::AssertionFailure()
               << at << ": " << kindOf(a) << " " << a.dump() << " against " << kindOf(b) << " " << b.dump();
    if (a.is_object() || a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        if (a.is_array()) {
            for (std::size_t i = 0; i < a.size(); ++i)
                if (auto r = sameTree(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
        } else {
            // Objects of nlohmann::json iterate in key order, so members written in a different
            // order still line up. The equal sizes checked above keep jt from running past its
            // end.
            for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
                if (it.key() != jt.key()) return ::testing::AssertionFailure() << at << ": keys differ";
                if (auto r = sameTree(it.value(), jt.value(), at + "/" + it.key()); !r) return r;
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Compares the bytes of the doubles, because == takes -0.0 for 0.0 and would hide a lost sign.
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
        return ::testing::AssertionSuccess();
    }
    // What is left is integers, strings, booleans and null. Their types are known to match, so
    // plain inequality is exact.
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}

// The integer lists straddle the limits: 18446744073709551615 is the largest unsigned 64-bit
// value, and one more no longer fits and becomes a double. Likewise 1e-400 is too small for a
// double and reads as zero, while the overflowing 1e999 is refused in the bad-document cases.
TEST(JsonSourceTest, AcceptsWhatNlohmannAcceptsAndReadsItAlike) {
    // Edge cases the scanner must not refuse, each read into the value nlohmann-json's own
    // parser gives: numbers at the edges of each integer type and of a double among them.
    const std::string_view texts[] = {
        "0",
        "-0",
        "-0.0e-0",
        "1E+2",
        "1e-400",
        "4.9e-324",
        "1.7976931348623157e308",
        "0.1",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
        "[9223372036854775807, 9223372036854775808, -1, 2.0, 2e0]",
        "123456789012345678901234567890",
        "\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"",
        "\"\\u0000\\u00e9\\ud83d\\ude00\"",
        "[[],{},[{}]]",
        "null // end",
        "/**/true/***/",
        "[true, false, null, \"\"]",
        "{\"\": \"empty key\", \"b\": {\"c\": [1, {\"d\": -2.5}]}, \"a\": 3}",
        "\"\xF4\x8F\xBF\xBF\"",
        "\"\x7F\"",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "[1, // a NUL byte ends this comment\0 2]"sv,
    };
    for (const std::string_view text : texts) {
        SCOPED_TRACE(text);
        // Parses once just to see that nothing is thrown, and ends the test if it is, before the
        // comparison below parses the text again.
        ASSERT_NO_THROW(JsonSource::parse("ok.json", text));
        // The last two arguments of nlohmann's parse let it throw on errors and skip comments,
        // without which the commented texts would be refused. The JsonSource is a temporary that
        // lives until the whole expression ends, so its root outlasts the comparison.
        EXPECT_TRUE(
            sameTree(JsonSource::parse("ok.json", text).root(), nlohmann::json::parse(text, nullptr, true, true)));
    }
}

// Runs the same comparison over the .json files found at any depth below scenes/.
TEST(JsonSourceTest, ReadsTheShippedLevelDataAsNlohmannDoes) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(VALDORA_SOURCE_DIR) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        // Binary mode keeps the bytes as they are on disk, so both parsers see the same line ends.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(sameTree(JsonSource::parse(entry.path().string(), text).root(),
                             nlohmann::json::parse(text, nullptr, true, true)));
    }
}

// Gives each test a scratch directory of its own, made before it and removed with its contents
// after it.
class JsonSourceFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("json_source_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before a caller loads it.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::filesystem::path dir_;
};

TEST_F(JsonSourceFileTest, LoadsAFileAndNamesItInErrors) {
    const std::string good = write("good.json", "{\n  // speed in knots\n  \"Speed\": 3\n}\n");
    const JsonSource source = JsonSource::load(good);
    EXPECT_EQ(source.fileName(), good);
    EXPECT_EQ(source.root()["Speed"], 3);
    EXPECT_EQ(source.positionOf(Ptr("/Speed")), (SourcePos{3, 12}));

    const std::string bad = write("bad.json", "{\n  \"Speed\": 3,\n}\n");
    try {
        JsonSource::load(bad);
        FAIL() << "accepted a trailing comma";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(bad + ":3:1: ", 0), 0u) << e.what();
    }
}

// These failures come before there is any text to point into, so the error carries an empty
// position and its message goes straight from the path to the reason.
TEST_F(JsonSourceFileTest, UnreadableFilesHaveNoPosition) {
    const std::string missing = (dir_ / "missing.json").string();
    try {
        JsonSource::load(missing);
        FAIL() << "loaded a missing file";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.pos(), SourcePos{});
        EXPECT_EQ(std::string(e.what()), missing + ": cannot read level data: No such file or directory");
    }
    try {
        JsonSource::load(dir_.string());
        FAIL() << "loaded a directory";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.pos(), SourcePos{});
        EXPECT_NE(e.message().find("directory"), std::string::npos) << e.what();
    }
    // A pipe nobody writes to would hang the loader, and a huge file would be read whole
    // before the scanner saw a byte; both are refused at once. The large file is sparse.
    const std::string pipe = (dir_ / "pipe.json").string();
    // An assertion, because without the pipe the load below would meet a missing file and test
    // something else.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = write("huge.json", "{}");
    // One byte over the limit is the smallest size that must be refused. Growing the file this way
    // adds zeros without writing them out.
    std::filesystem::resize_file(huge, JsonSource::kMaxFileBytes + 1);
    const std::pair<std::string, std::string> refused[] = {
        {pipe, "cannot read level data: it is a pipe, not a regular file"},
        {huge, "cannot read level data: it is larger than 64 MiB, the most this reads"},
    };
    // The whole message is compared, so the reason given must fit the kind of file and not just be
    // some refusal.
    for (const auto& [path, message] : refused) {
        SCOPED_TRACE(path);
        try {
            JsonSource::load(path);
            FAIL() << "loaded it";
        } catch (const LevelDataError& e) {
            EXPECT_EQ(e.pos(), SourcePos{});
            EXPECT_EQ(std::string(e.what()), path + ": " + message);
        }
    }
}

}  // namespace
}  // namespace engine
