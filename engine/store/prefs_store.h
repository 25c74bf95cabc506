#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefType { Int, Float, String };

// "int", "float", "string": also the words written in the store's type column.
const char* prefTypeName(PrefType);

// The player's preferences and records: string keys to one int32, float or string each.
// Reads come from an in-memory copy; writes reach the SQLite file only through commit(),
// which the application calls once per frame and at quit, so a frame costs at most one
// transaction however many keys the scripts touched.
// open() of a path that refusal() refuses; nothing at the path was touched.
class PrefsPathRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrefsStore {
public:
    using Warn = std::function<void(const std::string&)>;

    // Opens or creates the store. ":memory:" gives a throwaway store for tests.
    // A damaged store or another program's SQLite database is moved aside to
    // "<path>.damaged-<N>" and reported through warn (stderr when warn is empty); a fresh
    // store is then started in its place. What refusal() refuses is never touched: open()
    // throws PrefsPathRefused for it. Throws std::runtime_error when no usable store can be had.
    static std::unique_ptr<PrefsStore> open(const std::string& path, Warn warn = {});

    // Why `path` must not be used as a store at all, or nothing: a folder, a device, a pipe
    // or socket, or a file that is plainly not an SQLite database (it does not begin with
    // SQLite's header). Such a thing is someone's data or the system's; moving it aside and
    // putting a store in its place would destroy it. The text completes "<path> ...".
    static std::optional<std::string> refusal(const std::string& path);

    // $XDG_DATA_HOME/valdora/prefs.sqlite3, else $HOME/.local/share/valdora/prefs.sqlite3.
    // open() creates the directory.
    static std::string defaultPath();

    ~PrefsStore();  // commits what is pending
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A missing key, or one stored as another type, reads as 0, 0 or "".
    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    std::optional<PrefType> typeOf(std::string_view key) const;

    // True when the stored value or its type really changed. Floats compare by their bits,
    // so 0 and -0 differ and a NaN written again is no change.
    bool setInt(std::string_view key, int32_t v);
    bool setFloat(std::string_view key, float v);
    bool setString(std::string_view key, std::string_view v);
    bool deleteAll();  // true if anything was stored

    // Writes everything changed since the last commit in one transaction; nothing to write is
    // a success without touching the file. On a failed write the in-memory values stay
    // authoritative and the same changes are tried again by the next commit; warn hears of
    // the first failure of a run and of the recovery, not of every frame in between.
    bool commit();

    std::size_t size() const;
    // Every stored key, in key order.
    std::vector<std::string> keys() const;

    // Shortest text that reads back to the same float: "12.5", "0.1", "1e+10".
    static std::string formatFloat(float);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, Closer>;
    using Statement = std::unique_ptr<sqlite3_stmt, Closer>;
    // Alternatives in PrefType order, so index() is the type.
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    PrefsStore(Database db, std::string path, Warn warn, Values values);
    static std::unique_ptr<PrefsStore> openFile(const std::string& path, Warn warn);

    void markChanged(std::string_view key);
    bool writePending(std::string& error);
    int bindValue(const Value& value);  // an SQLite result code

    Database db_;
    Statement begin_, commit_, rollback_, upsert_, erase_, eraseAll_;
    std::string path_;
    Warn warn_;
    Values values_;
    std::set<std::string, std::less<>> changed_;
    bool cleared_ = false;  // deleteAll ran since the last commit
    bool failing_ = false;  // the last commit did not reach the file
};

}  // namespace engine
