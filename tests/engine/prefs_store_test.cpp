/*
 * Checks the preferences store from both sides: through PrefsStore's own calls, and through the
 * bytes and rows it leaves on disk. Value rules run against a `:memory:` store, while file
 * behaviour runs in PrefsFileTest, which supplies a private folder, a store path and a list
 * gathering the store's warnings. RawDb plays another program or a hand edit, planting rows or
 * holding the write lock, which lets a test tell what reached the file from what the store only
 * remembers. A store writes its pending changes when destroyed, so tests reset it or end its scope
 * before reopening to see what was kept.
 */
#include "engine/store/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::PrefsPathRefused;
using engine::PrefsStore;
using engine::PrefType;

namespace {

// Binary mode keeps the bytes exact for the comparisons below. A file that cannot be opened reads
// as an empty string, with no error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next line can already open the file.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A raw SQLite connection for building files the store has to cope with and for watching
// what the store writes. Statements run through exec() must succeed.
struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(const fs::path& p) {
        if (sqlite3_open(p.c_str(), &db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }
    // Closing rolls back a transaction still open, so a test that leaves its scope early also
    // gives up the write lock it held.
    ~RawDb() { sqlite3_close(db); }
    void exec(const std::string& sql) const {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // SQLite allocates the error text, so it is copied before being freed; the exception
            // then carries the failing statement as well.
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + message);
        }
    }
    // Gives the first column of the first row, or -1 when there is no row or the statement does
    // not prepare: stepping a null statement is an error and finalizing one does nothing. A count
    // of 0 therefore stays distinct from a failed query.
    int64_t number(const std::string& sql) const {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        const int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }
};

class PrefsFileTest : public testing::Test {
protected:
    // Builds a folder name from the process id, suite and test, so tests running in parallel
    // processes do not share files. The store itself is not created here, which leaves a test free
    // to put something else at path_ first.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterized suites and tests have a slash in their names, which would otherwise turn
        // one folder into nested ones.
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ = fs::path(testing::TempDir()) / ("valdora-prefs-" + std::to_string(getpid()) + "-" + name);
        // A run that died before TearDown may have left a folder under a process id that is now in
        // use again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ / "prefs.sqlite3";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Warnings from successive opens in one test add up in warnings_, so a count checked after a
    // reopen covers the earlier opens too. The callback holds `this`, so the store must not
    // outlive the fixture.
    std::unique_ptr<PrefsStore> open() {
        return PrefsStore::open(path_.string(), [this](const std::string& m) { warnings_.push_back(m); });
    }

    fs::path dir_, path_;
    std::vector<std::string> warnings_;
};

TEST(PrefsStoreTest, ReadsGiveTheStoredValueOfTheirOwnTypeOrTheMissingValue) {
    auto store = PrefsStore::open(":memory:");
    store->setInt("i", -7);
    store->setFloat("f", 2.5f);
    store->setString("s", "Jack");
    store->setInt("zero", 0);  // present although it reads like a missing key

    struct Case {
        const char* key;
        int32_t i;
        float f;
        const char* s;
        std::optional<PrefType> type;
    };
    // "zero" and "absent" read the same through the three getters; hasKey and typeOf are what tell
    // them apart. "i" read as a float gives 0, not -7, so values are not converted between types.
    const Case cases[] = {
        {"i", -7, 0.0f, "", PrefType::Int},       {"f", 0, 2.5f, "", PrefType::Float},
        {"s", 0, 0.0f, "Jack", PrefType::String}, {"zero", 0, 0.0f, "", PrefType::Int},
        {"absent", 0, 0.0f, "", std::nullopt},    {"I", 0, 0.0f, "", std::nullopt},  // keys are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->getInt(c.key), c.i);
        EXPECT_EQ(store->getFloat(c.key), c.f);
        EXPECT_EQ(store->getString(c.key), c.s);
        EXPECT_EQ(store->hasKey(c.key), c.type.has_value());
        EXPECT_EQ(store->typeOf(c.key), c.type);
    }
    // Four keys were set and the loop asked for two more, so this also shows that reading a
    // missing key does not add it.
    EXPECT_EQ(store->size(), 4u);
}

TEST(PrefsStoreTest, SettersReportOnlyRealChanges) {
    auto store = PrefsStore::open(":memory:");
    // A NaN never equals itself under ==, and 0.0f == -0.0f is true. The steps expect the same NaN
    // to count as unchanged and minus zero as a change, which a plain float comparison would get
    // wrong both ways.
    const float nan = std::bit_cast<float>(0x7fc01234u);
    struct Step {
        const char* what;
        std::function<bool()> set;
        bool changed;
    };
    // The steps share the key "k" and each is judged against the value the one before left, so
    // their order matters. Going from int 10 to float 10 is a change because the type differs,
    // though the number does not.
    const Step steps[] = {
        {"first write of the missing value", [&] { return store->setInt("k", 0); }, true},
        {"same int", [&] { return store->setInt("k", 0); }, false},
        {"other int", [&] { return store->setInt("k", 10); }, true},
        {"same number as float", [&] { return store->setFloat("k", 10.0f); }, true},
        {"same float", [&] { return store->setFloat("k", 10.0f); }, false},
        {"zero", [&] { return store->setFloat("k", 0.0f); }, true},
        {"minus zero", [&] { return store->setFloat("k", -0.0f); }, true},
        {"NaN", [&] { return store->setFloat("k", nan); }, true},
        {"same NaN", [&] { return store->setFloat("k", nan); }, false},
        {"string", [&] { return store->setString("k", "10"); }, true},
        {"same string", [&] { return store->setString("k", "10"); }, false},
        {"empty string", [&] { return store->setString("k", ""); }, true},
        {"int again", [&] { return store->setInt("k", 10); }, true},
    };
    for (const Step& step : steps) EXPECT_EQ(step.set(), step.changed) << step.what;
    EXPECT_EQ(store->getInt("k"), 10);
}

TEST(PrefsStoreTest, FormatFloatGivesShortestRoundTripText) {
    // The edges are minus zero, which must keep its sign, and 1e-45f, the smallest subnormal,
    // which has to print as a short text that still reads back as itself.
    const std::pair<float, const char*> cases[] = {
        {12.5f, "12.5"}, {0.1f, "0.1"}, {2199.9f, "2199.9"}, {3.0f, "3"},      {0.0f, "0"},
        {-0.0f, "-0"},   {94.0f, "94"}, {-1.25f, "-1.25"},   {1e10f, "1e+10"}, {1e-45f, "1e-45"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(PrefsStore::formatFloat(value), text);
        // Parses the expected text back and compares bits, since == would accept "0" for minus
        // zero.
        EXPECT_EQ(std::bit_cast<uint32_t>(std::strtof(text, nullptr)), std::bit_cast<uint32_t>(value)) << text;
    }
}

TEST_F(PrefsFileTest, ValuesSurviveCloseAndReopenIncludingUncommittedOnes) {
    {
        auto store = open();
        store->setInt("LifeJacket", 10);
        store->setFloat("HighScore1", 123.25f);
        store->setString("Winner1", "Molly");
        EXPECT_TRUE(store->commit());
        store->setString("Player name", "Fred");  // pending: the destructor must write it
    }
    // The first store is gone by now, so these values can come only from the file: three from the
    // explicit commit and "Player name" from the destructor.
    auto store = open();
    EXPECT_EQ(store->size(), 4u);
    EXPECT_EQ(store->getInt("LifeJacket"), 10);
    EXPECT_EQ(store->getFloat("HighScore1"), 123.25f);
    EXPECT_EQ(store->getString("Winner1"), "Molly");
    EXPECT_EQ(store->getString("Player name"), "Fred");
    EXPECT_EQ(store->typeOf("HighScore1"), PrefType::Float);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PrefsFileTest, KeysAndStringsRoundTripByteForByte) {
    // The strings with a NUL inside are built with explicit lengths, 10 and 3; from a plain
    // literal they would end at the NUL and test nothing. The quotes and SQL fragments would break
    // or alter a statement that pasted values into its text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty key"},
        {"it's", "a 'quoted' \"value\""},
        {"'); DROP TABLE prefs; --", "x'); DELETE FROM prefs; --"},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"Überfahrt ❄", "Ελπίδα 🚢"},
        {"long", std::string(100000, 'z')},
    };
    {
        auto store = open();
        for (const auto& [key, value] : cases) store->setString(key, value);
    }
    auto store = open();
    // An equal count shows that no two keys ran together and none was dropped, for example by
    // cutting a key at its NUL.
    ASSERT_EQ(store->size(), cases.size());
    for (const auto& [key, value] : cases) EXPECT_EQ(store->getString(key), value) << key;
}

// A store edited by hand may hold any bytes; what the game reads back is UTF-8.
TEST_F(PrefsFileTest, StoredTextThatIsNotUtf8IsMendedOnReading) {
    // Opening and closing once creates the file with its prefs table, which the raw inserts below
    // need.
    open().reset();
    {
        RawDb raw(path_);
        // Casting a blob to TEXT keeps its bytes unchecked, which is how invalid UTF-8 gets into a
        // text column. The value is "Bo" followed by FF, a byte that UTF-8 never uses.
        raw.exec(
            "INSERT INTO prefs (key, type, value) VALUES (CAST(X'57696E6E657231' AS TEXT), 'string', "
            "CAST(X'426FFF' AS TEXT))");
        // C3 opens a two-byte character whose second byte is missing, so here the key itself is
        // broken.
        raw.exec("INSERT INTO prefs (key, type, value) VALUES (CAST(X'4BC3' AS TEXT), 'int', 7)");
    }
    auto store = open();
    // EF BF BD is U+FFFD, the replacement character. The bad byte becomes one such character and
    // the good text before it stays.
    EXPECT_EQ(store->getString("Winner1"), "Bo\xEF\xBF\xBD");
    // Keys are mended as values are, so the row is found under the mended key.
    EXPECT_EQ(store->getInt("K\xEF\xBF\xBD"), 7);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PrefsFileTest, FloatsComeBackBitForBit) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already rounded to
    // 16777216 before it is stored. The infinities and the NaN are values that a text or SQL
    // number format can easily lose.
    const std::vector<float> values = {0.1f,
                                       2199.9f,
                                       -0.0f,
                                       0.0f,
                                       1e-45f /* smallest subnormal */,
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::infinity(),
                                       std::bit_cast<float>(0x7fc01234u) /* NaN with payload */,
                                       16777217.0f,
                                       -93.99999f,
                                       1.0f / 3.0f};
    {
        auto store = open();
        for (std::size_t i = 0; i < values.size(); ++i) store->setFloat("f" + std::to_string(i), values[i]);
    }
    auto store = open();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Compares bits because a NaN is unequal even to itself and minus zero equals zero, so a
        // float comparison would fail on the one and miss a lost sign on the other.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->getFloat("f" + std::to_string(i))), std::bit_cast<uint32_t>(values[i]))
            << PrefsStore::formatFloat(values[i]);
    }
}

TEST_F(PrefsFileTest, DeleteAllErasesTheFileButKeepsWritesMadeAfterIt) {
    auto store = open();
    EXPECT_FALSE(store->deleteAll()) << "nothing stored yet";
    store->setInt("LifeJacket", 10);
    store->setString("NameStay", "Fred");
    store->commit();

    // Returns whether there was anything to erase: false on the new store, true here, and false
    // again straight after. Reads see the erase at once, before a commit.
    EXPECT_TRUE(store->deleteAll());
    EXPECT_FALSE(store->hasKey("LifeJacket"));
    EXPECT_EQ(store->getString("NameStay"), "");
    EXPECT_FALSE(store->deleteAll()) << "already empty";
    store->setFloat("ICE", 0.0f);  // same frame, after the erase
    // No commit was called since the erase, so the destructor has to write both the erase and the
    // later "ICE", in an order that leaves "ICE" standing.
    store.reset();

    store = open();
    EXPECT_EQ(store->size(), 1u);
    // Asked with hasKey because the stored 0 would read the same as a missing float.
    EXPECT_TRUE(store->hasKey("ICE"));
    EXPECT_FALSE(store->hasKey("LifeJacket"));
}

TEST_F(PrefsFileTest, CommitWithNothingChangedLeavesTheFileAlone) {
    auto store = open();
    store->setInt("extrafuel", 1);
    store->setString("Winner", "Fred");
    ASSERT_TRUE(store->commit());

    // While another connection holds the write lock any attempt to write fails, so a commit
    // that succeeds now cannot have tried.
    RawDb other(path_);
    // BEGIN IMMEDIATE takes the write lock at once, without having to change anything.
    other.exec("BEGIN IMMEDIATE");
    EXPECT_TRUE(store->commit());
    EXPECT_FALSE(store->setInt("extrafuel", 1));
    EXPECT_FALSE(store->setString("Winner", "Fred"));
    EXPECT_TRUE(store->commit()) << "same-value writes went to the file";
    EXPECT_TRUE(warnings_.empty());
    other.exec("ROLLBACK");

    // The counterpart to the checks above: with the lock released, a real change must reach the
    // file, as seen through the other connection.
    EXPECT_TRUE(store->setInt("extrafuel", 2));
    ASSERT_TRUE(store->commit());
    EXPECT_EQ(other.number("SELECT value FROM prefs WHERE key = 'extrafuel'"), 2);
}

TEST_F(PrefsFileTest, ThousandSetsLandInOneCommit) {
    auto store = open();
    for (int i = 0; i < 1000; ++i) store->setInt("key" + std::to_string(i), i * 3);
    {
        // A second connection sees only committed data, so its count is 0 until the commit and
        // 1000 right after it.
        RawDb watcher(path_);
        EXPECT_EQ(watcher.number("SELECT count(*) FROM prefs"), 0) << "written before commit";
        ASSERT_TRUE(store->commit());
        EXPECT_EQ(watcher.number("SELECT count(*) FROM prefs"), 1000);
    }
    store.reset();
    store = open();
    ASSERT_EQ(store->size(), 1000u);
    // Steps of 111 sample ten keys from 0 to 999, taking in both ends; key999, for example, must
    // hold 2997.
    for (int i = 0; i < 1000; i += 111) EXPECT_EQ(store->getInt("key" + std::to_string(i)), i * 3);
}

TEST_F(PrefsFileTest, FailedCommitKeepsTheChangesAndRetries) {
    auto store = open();
    store->setFloat("playerhealth", 94.0f);
    {
        RawDb other(path_);
        other.exec("BEGIN IMMEDIATE");  // holds the write lock, as a second copy of the game might
        // Fails twice on purpose: the first failure warns, the second stays silent, and the
        // pending value must remain readable after both.
        EXPECT_FALSE(store->commit());
        EXPECT_FALSE(store->commit());
        ASSERT_EQ(warnings_.size(), 1u) << "one message per run of failures, not one per frame";
        EXPECT_NE(warnings_[0].find(path_.string()), std::string::npos) << warnings_[0];
        EXPECT_EQ(store->getFloat("playerhealth"), 94.0f);
        other.exec("ROLLBACK");
    }
    // The store got no new set call, so success here means the change was kept from the failed
    // commits. It also adds the second message, which ends the run of failures.
    EXPECT_TRUE(store->commit());
    EXPECT_EQ(warnings_.size(), 2u) << "the recovery is reported";
    RawDb reader(path_);
    // Reads through a fresh connection, because the store's own answer would be the same whether
    // or not the value was written.
    EXPECT_EQ(reader.number("SELECT count(*) FROM prefs WHERE key = 'playerhealth'"), 1);
}

// A game quitting while another holds the write lock for longer than a frame's wait still
// saves what it had not saved yet, once the other lets go.
TEST_F(PrefsFileTest, TheLastCommitOnTheWayOutWaitsForAnotherGamesWrite) {
    auto store = open();
    store->setInt("TopScore", 4200);
    RawDb other(path_);
    other.exec("BEGIN IMMEDIATE");
    // Lets go of the lock only after 400 ms, while the main thread is inside the store's
    // destructor. The main thread leaves `other` alone until the join, so the connection is used
    // by one thread at a time.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other.exec("COMMIT");
    });
    // Has to block here until the other connection commits; giving up early would lose TopScore,
    // which was never committed explicitly.
    store.reset();
    release.join();
    EXPECT_EQ(open()->getInt("TopScore"), 4200);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// Files that are not our store, each built at the store's path before it opens.
struct ForeignFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* problem;  // part of the message
};

// GoogleTest finds this by argument lookup, so it must share ForeignFile's namespace. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const ForeignFile& file, std::ostream* out) { *out << file.name; }

// The connection is a temporary that closes at the end of the statement, so the file is finished
// before the store opens it.
void makeSqlite(const fs::path& p, const std::string& sql) { RawDb(p).exec(sql); }

const ForeignFile kForeignFiles[] = {
    {"garbage after SQLite's header",
     [](const fs::path& p) {
         std::string bytes(5000, '\0');
         uint32_t x = 12345;
         // A simple generator with a fixed seed gives the same garbage on every run. The top eight
         // bits are used because the low bits of such a generator repeat after short cycles.
         for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
         // Length 16 takes in the literal's closing NUL, which is part of SQLite's header. With
         // the header intact the file counts as a broken database to move aside, not as a foreign
         // file to refuse.
         writeFile(p, std::string("SQLite format 3", 16) + bytes);
     },
     "is not an SQLite database"},
    {"a store cut short",
     [](const fs::path& p) {
         // The store is a temporary, so its destructor writes the row and closes the file before
         // the next line touches it.
         PrefsStore::open(p.string())->setInt("LifeJacket", 10);
         for (const char* side : {"-wal", "-shm"}) fs::remove(p.string() + side);
         // 60 bytes keep the 16-byte signature but cut into SQLite's 100-byte header.
         writeFile(p, readFile(p).substr(0, 60));
     },
     "is damaged"},
    {"other program's database",
     [](const fs::path& p) {
         makeSqlite(p, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1);");
     },
     "another program"},
    {"other program's prefs table",
     [](const fs::path& p) {
         // The table has the store's own name and columns, so only the application id shows that
         // it belongs to someone else.
         makeSqlite(p, "PRAGMA application_id = 42; CREATE TABLE prefs (key TEXT PRIMARY KEY, type, value);");
     },
     "another program"},
    {"newer format",
     [](const fs::path& p) {
         PrefsStore::open(p.string())->setInt("LifeJacket", 10);
         // Raises the version of a genuine store, which is closed by now, so the format number is
         // the only thing wrong with it.
         makeSqlite(p, "PRAGMA user_version = 2;");
     },
     "newer version"},
    {"bad row",
     [](const fs::path& p) {
         {
             auto store = PrefsStore::open(p.string());
             store->setInt("LifeJacket", 10);
         }
         // The row still says its type is int but now holds text. The expected message names the
         // key, so the check has to look at single rows.
         makeSqlite(p, "UPDATE prefs SET value = 'ten' WHERE key = 'LifeJacket';");
     },
     "\"LifeJacket\""},
    {"damaged pages",
     [](const fs::path& p) {
         {
             auto store = PrefsStore::open(p.string());
             // 400 values of 200 characters come to 80,000 bytes, enough to make the file reach
             // well past the range overwritten below.
             for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = readFile(p);
         // Overwrites bytes 4196 to 12287. The first 4096 bytes stay whole, so the header still
         // looks right and the damage shows only further in.
         for (std::size_t i = 4096 + 100; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         writeFile(p, bytes);
     },
     "damaged"},
};

class PrefsForeignFileTest : public PrefsFileTest, public testing::WithParamInterface<ForeignFile> {};

TEST_P(PrefsForeignFileTest, IsMovedAsideWithAMessageAndAFreshStoreStarts) {
    GetParam().make(path_);
    // Taken before the store opens, to prove later that the moved file is the same byte for byte.
    const std::string original = readFile(path_);
    const fs::path moved = dir_ / "prefs.sqlite3.damaged-1";

    auto store = open();
    EXPECT_EQ(store->size(), 0u);
    ASSERT_EQ(warnings_.size(), 1u);
    const std::string& message = warnings_[0];
    // The space after the path matters: the moved file's name begins with the same path, so
    // without it that name alone would satisfy the check.
    EXPECT_NE(message.find(path_.string() + " "), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
    EXPECT_NE(message.find(moved.string()), std::string::npos) << message;
    EXPECT_EQ(readFile(moved), original) << "the old file must be kept as it was";

    store->setInt("LifeJacket", 10);
    store.reset();
    store = open();
    EXPECT_EQ(store->getInt("LifeJacket"), 10);
    // Still the one warning from the first open, so reopening the replacement raised none.
    EXPECT_EQ(warnings_.size(), 1u) << "the fresh store is our own";
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsForeignFileTest, testing::ValuesIn(kForeignFiles),
                         [](const testing::TestParamInfo<ForeignFile>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "bad row" becomes "bad_row". The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// What is not a store file at all is someone's data or the system's: it is refused as it is,
// never moved aside and replaced.
TEST_F(PrefsFileTest, APathThatHoldsNoStoreIsRefusedAndLeftAlone) {
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder / "inside");
    const fs::path pipe = dir_ / "pipe";
    // Opening a pipe to read normally waits for a writer, so a store that opened it just to look
    // would hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path text = dir_ / "notes.txt";
    writeFile(text, "LifeJacket=10\nPlayer name=Fred\n");
    const fs::path link = dir_ / "link";
    // The link leads to the text file: the refusal must name the link's path while judging what it
    // points to.
    fs::create_symlink(text, link);
    struct Case {
        fs::path path;
        const char* problem;
    };
    const Case cases[] = {
        {folder, "is a folder, not a preferences store file"},
        {pipe, "is a pipe, not a preferences store file"},
        {text, "is not an SQLite database (it does not begin with SQLite's header)"},
        {link, "is not an SQLite database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            PrefsStore::open(c.path.string(), [this](const std::string& m) { warnings_.push_back(m); });
            ADD_FAILURE() << "opened";
        } catch (const PrefsPathRefused& e) {
            const std::string message = e.what();
            // Position 0 means the message begins with this text; what follows the stated problem
            // is left open.
            EXPECT_EQ(message.find("Will not use " + c.path.string() + " as the preferences store: it " + c.problem),
                      0u)
                << message;
            EXPECT_NE(message.find("Nothing there was touched."), std::string::npos) << message;
        }
        EXPECT_FALSE(fs::exists(c.path.string() + ".damaged-1"));
        EXPECT_TRUE(warnings_.empty());
    }
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(readFile(text), "LifeJacket=10\nPlayer name=Fred\n");
    EXPECT_TRUE(fs::is_symlink(link));
    // Devices are only asked about: a test run as root must never risk the real ones.
    EXPECT_EQ(PrefsStore::refusal("/dev/null"), "is a device, not a preferences store file");
    EXPECT_EQ(PrefsStore::refusal("/dev/zero"), "is a device, not a preferences store file");
    // What a store may be: nothing yet, an empty file, a store, a store cut inside its header.
    writeFile(dir_ / "empty", "");
    writeFile(dir_ / "header", std::string("SQLite", 6));
    for (const fs::path& fine : {dir_ / "missing", dir_ / "empty", dir_ / "header"})
        EXPECT_EQ(PrefsStore::refusal(fine.string()), std::nullopt) << fine;
}

TEST_F(PrefsFileTest, MovesAsideToTheFirstFreeNumber) {
    writeFile(dir_ / "prefs.sqlite3.damaged-1", "older");
    // Only a log bears number 2, yet the number counts as taken. A database moved to damaged-2
    // would otherwise sit beside a log that is not its own.
    writeFile(dir_ / "prefs.sqlite3.damaged-2-wal", "older log");
    // The first 13 bytes of SQLite's signature: a store cut inside its header, which is moved
    // aside and not refused.
    const std::string cutShort("SQLite format", 13);
    writeFile(path_, cutShort);
    auto store = open();
    EXPECT_EQ(readFile(dir_ / "prefs.sqlite3.damaged-1"), "older");
    EXPECT_EQ(readFile(dir_ / "prefs.sqlite3.damaged-3"), cutShort);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("damaged-3"), std::string::npos) << warnings_[0];
}

TEST_F(PrefsFileTest, ForeignDatabaseKeepsItsUncheckpointedLogWhenMovedAside) {
    {
        RawDb other(path_);
        other.exec(
            "PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT);"
            "INSERT INTO notes VALUES ('still in the log');");
        // Leave the data in the -wal file, as a crash of the other program would.
        sqlite3_db_config(other.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    // Makes sure the setup worked: had closing folded the log into the database, the rest would
    // pass without testing the log.
    ASSERT_TRUE(fs::exists(dir_ / "prefs.sqlite3-wal"));

    auto store = open();
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("prefs.sqlite3.damaged-1-wal"), std::string::npos) << warnings_[0];
    EXPECT_EQ(store->size(), 0u);
    // SQLite looks for a log named after the database, so the row is found only if both files were
    // moved under the same number.
    RawDb moved(dir_ / "prefs.sqlite3.damaged-1");
    EXPECT_EQ(moved.number("SELECT count(*) FROM notes WHERE text = 'still in the log'"), 1);
}

TEST_F(PrefsFileTest, LeftoverLogWithoutItsDatabaseIsMovedAside) {
    // A stray log left in place would lie beside the new database as if it belonged to it.
    writeFile(dir_ / "prefs.sqlite3-wal", std::string(4096, 'w'));
    auto store = open();
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("prefs.sqlite3.damaged-1-wal"), std::string::npos) << warnings_[0];
    EXPECT_EQ(readFile(dir_ / "prefs.sqlite3.damaged-1-wal"), std::string(4096, 'w'));
    store->setInt("a", 1);
    store.reset();
    EXPECT_EQ(open()->getInt("a"), 1);
}

TEST_F(PrefsFileTest, EmptyFilesAreTakenOverSilently) {
    writeFile(path_, "");
    auto store = open();
    store->setString("Winner", "Fred");
    store.reset();
    EXPECT_EQ(open()->getString("Winner"), "Fred");
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PrefsFileTest, OpeningCreatesTheFolder) {
    path_ = dir_ / "a" / "b" / "prefs.sqlite3";
    // The temporary store writes its value as it is destroyed at the end of the statement, so the
    // next open reads it from the file, two folders below one that existed.
    open()->setInt("x", 1);
    EXPECT_EQ(open()->getInt("x"), 1);
}

TEST_F(PrefsFileTest, ThrowsWithThePathWhenNoStoreCanBeMade) {
    writeFile(dir_ / "plainfile", "x");
    path_ = dir_ / "plainfile" / "prefs.sqlite3";  // a folder inside a file cannot exist
    try {
        open();
        FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
        // Looks for the blocking file's path, which is also the start of the store's path, so a
        // message naming either one passes.
        EXPECT_NE(std::string(e.what()).find((dir_ / "plainfile").string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(dir_ / "plainfile"), "x");
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied first, because the text getenv
    // points to may change once the variable is set.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was unset before is unset again, not left empty.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Holds the pointer, not a copy, so the name must outlive this object; the string literals
    // passed below do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsStoreTest, DefaultPathFollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME is followed; unset, empty and relative values all lead to the
    // folder under HOME.
    const Case cases[] = {
        {"/data", "/home/p", "/data/valdora/prefs.sqlite3"},
        {nullptr, "/home/p", "/home/p/.local/share/valdora/prefs.sqlite3"},
        {"", "/home/p", "/home/p/.local/share/valdora/prefs.sqlite3"},
        {"relative/dir", "/home/p", "/home/p/.local/share/valdora/prefs.sqlite3"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PrefsStore::defaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace

namespace engine {
namespace {

// Several games started at once on a store that does not exist yet: every one opens it
// without a warning, nothing is moved aside, and every game's record is kept. Each game
// saves on its way out, as a game does; a commit meanwhile may find another game writing and
// try again later, which is no fault, but the last one must not give up.
TEST_F(PrefsFileTest, GamesCreatingOneNewStoreAtOnceAllKeepTheirRecords) {
    constexpr int kGames = 8;
    constexpr int kRounds = 25;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The pipe is a starting gate: the children block on it until the parent has forked them
        // all, so their opens fall close together.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> games;
        for (int g = 0; g < kGames; ++g) {
            const pid_t pid = fork();
            if (pid == 0) {
                // A read sees the end of a pipe only when every copy of its write end is closed.
                // Each child inherits one, and keeping it would leave the children waiting for
                // good.
                close(gate[1]);
                char go;
                (void)!read(gate[0], &go, 1);  // returns when the parent closes the gate
                int code = 0;
                try {
                    bool opening = true;
                    auto store = PrefsStore::open(path_.string(), [&](const std::string& m) {
                        std::fprintf(stderr, "game %d: %s\n", g, m.c_str());
                        // Only a warning during the open fails the game. Later ones, such as a
                        // commit that found the lock taken, are printed but leave the exit code
                        // alone.
                        if (opening) code = 2;
                    });
                    opening = false;
                    store->setInt("game" + std::to_string(g), g);
                    store->commit();
                    // Left uncommitted on purpose: the store's destructor, at the end of the try
                    // block, must write it while other games compete for the lock.
                    store->setInt("last" + std::to_string(g), g);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "game %d: %s\n", g, e.what());
                    code = 4;
                }
                // _exit keeps the child from running the rest of the test and TearDown, which
                // would delete the folder the other games are using. It runs no destructors, so
                // the store has to be gone already, and it is, since its scope ended above.
                _exit(code);
            }
            games.push_back(pid);
        }
        close(gate[0]);
        close(gate[1]);
        for (pid_t pid : games) {
            int status = 0;
            waitpid(pid, &status, 0);
            // WIFEXITED comes first because a child killed by a signal has no exit code to read.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "a game failed (2 warned on opening, 4 threw): " << status;
        }
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.rfind("prefs.sqlite3", 0), 0u) << name;
            EXPECT_TRUE(name == "prefs.sqlite3" || name == "prefs.sqlite3-wal" || name == "prefs.sqlite3-shm")
                << "moved aside: " << name;
        }
        // Opened only after the games have ended, so it reads what they left in the file.
        auto store = open();
        for (int g = 0; g < kGames; ++g) {
            EXPECT_EQ(store->getInt("game" + std::to_string(g)), g) << g;
            EXPECT_EQ(store->getInt("last" + std::to_string(g)), g) << "lost on the way out: " << g;
        }
        EXPECT_TRUE(warnings_.empty());
        // A failed EXPECT does not end the test, so this stops the remaining rounds from piling
        // more failures on the first.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace engine
