#include "engine/store/prefs_store.h"

#include <sqlite3.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "engine/base/utf8.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Written into the SQLite header so that our store can be told from any other SQLite file
// that happens to sit at the same path ("VALD").
constexpr int32_t kApplicationId = 0x56414C44;
// Bumped when the table changes shape; a file of a later format is set aside, not misread.
constexpr int kFormatVersion = 1;
// Long enough to ride out a checkpoint by a second copy of the game, short enough that a
// stuck lock costs a frame and not a second.
constexpr int kBusyTimeoutMs = 100;
// Opening and the last commit on the way out happen once per game and may meet other games
// writing the same store at that moment; waiting longer for them costs no frame, and a last
// commit given up would lose what the game had not saved yet.
constexpr int kOpenBusyTimeoutMs = 10'000;

// The value column has no declared type: SQLite then keeps each value as it was bound, so a
// REAL stays a REAL (-0 included) and is never turned into an INTEGER on the way.
// The type check is spelt with ORs: an IN list makes SQLite build a temporary table for
// every row written, which tripled the cost of a frame's commit.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
    " value NOT NULL"
    ") WITHOUT ROWID;";

// SQLite's side files; a database moved without them would lose or mix up its data.
constexpr std::array<const char*, 3> kSideSuffixes = {"-wal", "-shm", "-journal"};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using OwnedDb = std::unique_ptr<sqlite3, DbCloser>;
using OwnedStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string errorOf(sqlite3* db) { return sqlite3_errmsg(db); }

OwnedStatement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return OwnedStatement(s);
}

bool nameTaken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

fs::path withSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

// rename() that refuses to overwrite, so an earlier set-aside file is never clobbered.
// Returns 0 or an errno value.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
        // The file system cannot do it atomically; the caller checked the name is free.
#endif
    if (nameTaken(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

struct MovedAside {
    fs::path main;                    // where the file itself went (empty if there was none)
    std::vector<fs::path> sideFiles;  // where its journal files went
};

// Moves `file` (if present) and its side files to the first "<file>.damaged-<N>" whose
// names are all free. Throws when something cannot be moved: leaving a stale journal next
// to the fresh store would let SQLite replay it into the new file.
MovedAside moveAside(const fs::path& file, bool withMain, const std::string& problem) {
    for (int n = 1; n < 100000; ++n) {
        const fs::path dest(file.string() + ".damaged-" + std::to_string(n));
        bool taken = nameTaken(dest);
        for (const char* suffix : kSideSuffixes) taken = taken || nameTaken(withSuffix(dest, suffix));
        if (taken) continue;

        MovedAside moved;
        if (withMain) {
            const int err = renameNoReplace(file, dest);
            if (err == EEXIST) continue;
            if (err != 0) {
                throw std::runtime_error("The preferences file " + file.string() + " " + problem +
                                         ", and it could not be moved aside to " + dest.string() + ": " +
                                         std::strerror(err) + ". Move or remove it, then start the game again.");
            }
            moved.main = dest;
        }
        for (const char* suffix : kSideSuffixes) {
            const fs::path from = withSuffix(file, suffix);
            if (!nameTaken(from)) continue;
            // Orphans only while their database is missing: once another game has made it,
            // what stands beside it is that game's live journal.
            if (!withMain && nameTaken(file)) break;
            const fs::path to = withSuffix(dest, suffix);
            if (const int err = renameNoReplace(from, to); err != 0) {
                throw std::runtime_error("Could not move " + from.string() + " aside to " + to.string() + ": " +
                                         std::strerror(err) + ". Move or remove it, then start the game again.");
            }
            moved.sideFiles.push_back(to);
        }
        return moved;
    }
    throw std::runtime_error("Too many set-aside preferences files next to " + file.string() +
                             "; remove old \".damaged-N\" files and start the game again.");
}

std::string sideFileList(const std::vector<fs::path>& files) {
    std::string out;
    for (const fs::path& f : files) out += (out.empty() ? "" : ", ") + f.string();
    return out;
}

// What a look at an existing file found.
struct Inspection {
    enum class Verdict {
        Ours,        // our store, values loaded
        Empty,       // an SQLite database with nothing in it: nothing to lose, make it ours
        Foreign,     // definitely not a store we can use: move it aside
        Unreadable,  // could not be read for a reason that says nothing about its content
    };
    Verdict verdict = Verdict::Unreadable;
    std::string problem;  // completes "The preferences file <path> ..."
};

// A failure while reading: damage and not-a-database are about the file, anything else
// (locks, I/O, memory) is about the moment and must not cost the player their records.
Inspection failure(sqlite3* db, int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        return {Inspection::Verdict::Foreign, "is not an SQLite database"};
    case SQLITE_CORRUPT:
        return {Inspection::Verdict::Foreign, "is damaged (" + errorOf(db) + ")"};
    default:
        return {Inspection::Verdict::Unreadable, errorOf(db)};
    }
}

bool readPragmaInt(sqlite3* db, const char* sql, int64_t& out, Inspection& bad) {
    int rc;
    OwnedStatement s = prepare(db, sql, rc);
    if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) {
        bad = failure(db, rc);
        return false;
    }
    out = sqlite3_column_int64(s.get(), 0);
    return true;
}

template <class Values>
bool decodeRow(sqlite3_stmt* row, Values& values, std::string& why) {
    using Value = typename Values::mapped_type;
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    // SQLite keeps whatever bytes it is given; a hand-edited store may hold any.
    std::string key =
        validUtf8(std::string_view(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0))));
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    const std::string type(typeText ? typeText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
    const int storage = sqlite3_column_type(row, 2);

    std::optional<Value> value;
    if (type == "int" && storage == SQLITE_INTEGER) {
        const int64_t v = sqlite3_column_int64(row, 2);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            value = Value(std::in_place_index<0>, static_cast<int32_t>(v));
    } else if (type == "float" && storage == SQLITE_FLOAT) {
        value = Value(std::in_place_index<1>, static_cast<float>(sqlite3_column_double(row, 2)));
    } else if (type == "float" && storage == SQLITE_INTEGER) {  // a hand edit such as "value = 10"
        value = Value(std::in_place_index<1>, static_cast<float>(sqlite3_column_int64(row, 2)));
    } else if (type == "float" && storage == SQLITE_BLOB && sqlite3_column_bytes(row, 2) == 4) {
        uint32_t bits;
        std::memcpy(&bits, sqlite3_column_blob(row, 2), sizeof bits);
        value = Value(std::in_place_index<1>, std::bit_cast<float>(bits));
    } else if (type == "string" && storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        value = Value(
            std::in_place_index<2>,
            validUtf8(std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)))));
    }
    if (!value) {
        why = "holds an unreadable entry for the key \"" + key + "\" (type \"" + type + "\")";
        return false;
    }
    values.insert_or_assign(std::move(key), std::move(*value));
    return true;
}

// Ends the read transaction that an inspection runs in, however it returns.
struct ReadTransaction {
    sqlite3* db;
    int rc;
    explicit ReadTransaction(sqlite3* d) : db(d), rc(sqlite3_exec(d, "BEGIN", nullptr, nullptr, nullptr)) {}
    ~ReadTransaction() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
};

template <class Values>
Inspection inspect(sqlite3* db, Values& values) {
    using V = Inspection::Verdict;
    Inspection bad;
    int rc;
    // One snapshot for every read below: another game creating this store at the same moment
    // is seen either before or after its creation, never half-way (a table without the
    // application id looked like another program's file, and was moved aside).
    const ReadTransaction snapshot(db);
    if (snapshot.rc != SQLITE_OK) return failure(db, snapshot.rc);

    // quick_check reads every page, so damage anywhere shows now and not at some later write.
    {
        OwnedStatement check = prepare(db, "PRAGMA quick_check", rc);
        if (rc != SQLITE_OK) return failure(db, rc);
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failure(db, rc);
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string verdict = first ? first : "";
        if (verdict != "ok") return {V::Foreign, "is damaged (SQLite's check found: " + verdict + ")"};
    }

    int64_t applicationId = 0, formatVersion = 0;
    if (!readPragmaInt(db, "PRAGMA application_id", applicationId, bad)) return bad;
    if (!readPragmaInt(db, "PRAGMA user_version", formatVersion, bad)) return bad;

    std::vector<std::string> tables;
    {
        OwnedStatement list =
            prepare(db, "SELECT name FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_' ORDER BY name", rc);
        if (rc != SQLITE_OK) return failure(db, rc);
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
            tables.emplace_back(name ? name : "");
        }
        if (rc != SQLITE_DONE) return failure(db, rc);
    }

    if (applicationId != kApplicationId) {
        if (applicationId == 0 && formatVersion == 0 && tables.empty()) return {V::Empty, ""};
        std::string what = "belongs to another program: it is an SQLite database";
        if (applicationId != 0) what += " with application id " + std::to_string(applicationId);
        if (tables.empty()) {
            what += " without tables";
        } else {
            what += " holding the tables ";
            for (std::size_t i = 0; i < tables.size() && i < 5; ++i) what += (i ? ", " : "") + tables[i];
            if (tables.size() > 5) what += ", ...";
        }
        return {V::Foreign, what};
    }
    if (formatVersion > kFormatVersion) {
        return {V::Foreign, "was written by a newer version of the game (store format " +
                                std::to_string(formatVersion) + ", this one reads format " +
                                std::to_string(kFormatVersion) + ")"};
    }
    if (formatVersion != kFormatVersion)
        return {V::Foreign, "has an unknown store format " + std::to_string(formatVersion)};

    OwnedStatement rows = prepare(db, "SELECT key, type, value FROM prefs", rc);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_ERROR)
            return {V::Foreign, "is marked as a preferences store but has no usable prefs table (" + errorOf(db) + ")"};
        return failure(db, rc);
    }
    std::string why;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW)
        if (!decodeRow(rows.get(), values, why)) return {V::Foreign, why};
    if (rc != SQLITE_DONE) return failure(db, rc);
    return {V::Ours, ""};
}

OwnedDb openConnection(const fs::path& file, int flags, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    OwnedDb db(raw);
    if (db) sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
    return db;
}

// SQLite answers "busy" without waiting in a few cases its busy handler cannot help with
// (another connection switching the journal mode or recovering its log), so `sql` is run
// again until it goes through or the open timeout has passed. A failed statement inside an
// explicit transaction leaves it open; it is rolled back before the next try.
int execPatiently(sqlite3* db, const std::string& sql, std::string& why) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyTimeoutMs);
    for (;;) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        why = message ? message : (rc == SQLITE_OK ? "" : errorOf(db));
        sqlite3_free(message);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        const int primary = rc & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() > deadline)
            return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Per-frame commits want WAL: a commit appends to the log instead of rewriting pages, and
// NORMAL sync keeps every commit through a crash of the game (only a power cut can cost the
// last few frames' changes).
void useWal(sqlite3* db) {
    std::string why;
    execPatiently(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", why);
}

// Another game may be creating the same store right now: the table may already exist.
void createSchema(sqlite3* db, const std::string& where) {
    const std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateTable +
                            "PRAGMA application_id = " + std::to_string(kApplicationId) + ";" +
                            "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";" + "COMMIT;";
    std::string why;
    if (execPatiently(db, sql, why) != SQLITE_OK)
        throw std::runtime_error("Cannot create the preferences store " + where + ": " + why);
}

}  // namespace

const char* prefTypeName(PrefType type) {
    switch (type) {
    case PrefType::Int:
        return "int";
    case PrefType::Float:
        return "float";
    case PrefType::String:
        return "string";
    }
    return "unknown";
}

void PrefsStore::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PrefsStore::Closer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::string PrefsStore::defaultPath() {
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / "valdora" / "prefs.sqlite3").string();
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (!home || home[0] == '\0')
        throw std::runtime_error(
            "Cannot tell where to keep the preferences: neither XDG_DATA_HOME nor HOME is set. "
            "Set one of them or name a file with --prefs.");
    return (fs::path(home) / ".local" / "share" / "valdora" / "prefs.sqlite3").string();
}

std::optional<std::string> PrefsStore::refusal(const std::string& path) {
    if (path == ":memory:" || path.empty()) return std::nullopt;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);  // through links: what they lead to counts
    if (ec || !fs::exists(status)) return std::nullopt;
    switch (status.type()) {
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        return "is a folder, not a preferences store file";
    case fs::file_type::fifo:
        return "is a pipe, not a preferences store file";
    case fs::file_type::socket:
        return "is a socket, not a preferences store file";
    case fs::file_type::block:
    case fs::file_type::character:
        return "is a device, not a preferences store file";
    default:
        return "is not a regular file";
    }
    // Every SQLite database begins with these 16 bytes; a store cut short keeps a part of
    // them and is damaged, not foreign. An empty file is a database with nothing in it yet.
    static constexpr char kHeader[] = "SQLite format 3";  // and its closing zero byte
    char head[sizeof kHeader] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;  // opening reports why
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (std::memcmp(head, kHeader, got) != 0)
        return "is not an SQLite database (it does not begin with SQLite's header), so it cannot be a preferences "
               "store";
    return std::nullopt;
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path, Warn warn) {
    if (!warn) warn = [](const std::string& message) { std::cerr << message << '\n'; };
    if (path != ":memory:") return openFile(path, std::move(warn));

    int rc;
    OwnedDb db = openConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    if (rc != SQLITE_OK)
        throw std::runtime_error("Cannot create an in-memory preferences store: " +
                                 (db ? errorOf(db.get()) : std::string(sqlite3_errstr(rc))));
    createSchema(db.get(), "in memory");
    return std::unique_ptr<PrefsStore>(new PrefsStore(Database(db.release()), path, std::move(warn), {}));
}

std::unique_ptr<PrefsStore> PrefsStore::openFile(const std::string& path, Warn warn) {
    std::error_code ec;
    // Absolute, so that SQLite never reads a name like "file:..." as a URI and messages
    // say exactly where the file is.
    const fs::path file = fs::absolute(path, ec);
    if (ec || path.empty())
        throw std::runtime_error("Cannot use \"" + path +
                                 "\" as the preferences file: " + (ec ? ec.message() : std::string("empty path")));
    if (const std::optional<std::string> refused = refusal(file.string()))
        throw PrefsPathRefused("Will not use " + file.string() + " as the preferences store: it " + *refused +
                               ". Nothing there was touched.");
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        throw std::runtime_error("Cannot create the folder " + file.parent_path().string() +
                                 " for the preferences file: " + ec.message());

    const auto status = fs::status(file, ec);
    if (fs::exists(status)) {
        std::string problem;
        {
            int rc;
            OwnedDb db = openConnection(file, SQLITE_OPEN_READWRITE, rc);
            if (rc != SQLITE_OK)
                throw std::runtime_error("Cannot open the preferences file " + file.string() + ": " +
                                         (db ? errorOf(db.get()) : std::string(sqlite3_errstr(rc))));
            // A file we may set aside must leave this look exactly as it came: no checkpoint of
            // its log into it on close.
            sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            Values values;
            const Inspection seen = inspect(db.get(), values);
            switch (seen.verdict) {
            case Inspection::Verdict::Ours:
            case Inspection::Verdict::Empty:
                sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
                useWal(db.get());
                if (seen.verdict == Inspection::Verdict::Empty) createSchema(db.get(), "in " + file.string());
                return std::unique_ptr<PrefsStore>(
                    new PrefsStore(Database(db.release()), file.string(), std::move(warn), std::move(values)));
            case Inspection::Verdict::Unreadable:
                throw std::runtime_error("Cannot read the preferences file " + file.string() + ": " + seen.problem);
            case Inspection::Verdict::Foreign:
                problem = seen.problem;
                break;
            }
        }
        const MovedAside moved = moveAside(file, true, problem);
        std::string message =
            "The preferences file " + file.string() + " " + problem + ". It was moved to " + moved.main.string();
        if (!moved.sideFiles.empty()) message += " (its journal files to " + sideFileList(moved.sideFiles) + ")";
        warn(message + " and a fresh, empty preferences store was started.");
    } else {
        // Journal files without their database: SQLite would replay them into the new file.
        bool orphans = false;
        for (const char* suffix : kSideSuffixes) orphans = orphans || nameTaken(withSuffix(file, suffix));
        // SQLite makes the database before its journals, so journals seen while another game
        // is creating the store mean the file is there now: they are that game's, not orphans.
        if (orphans && nameTaken(file)) return openFile(path, std::move(warn));
        if (orphans) {
            const MovedAside moved = moveAside(file, false, "");
            warn("Journal files of the preferences file " + file.string() +
                 " were found without the file itself. They were moved to " + sideFileList(moved.sideFiles) +
                 " so that they cannot mix into the new store.");
        }
    }

    int rc;
    OwnedDb db = openConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    if (rc != SQLITE_OK)
        throw std::runtime_error("Cannot create the preferences file " + file.string() + ": " +
                                 (db ? errorOf(db.get()) : std::string(sqlite3_errstr(rc))));
    useWal(db.get());
    createSchema(db.get(), "in " + file.string());
    return std::unique_ptr<PrefsStore>(new PrefsStore(Database(db.release()), file.string(), std::move(warn), {}));
}

PrefsStore::PrefsStore(Database db, std::string path, Warn warn, Values values)
    : db_(std::move(db)), path_(std::move(path)), warn_(std::move(warn)), values_(std::move(values)) {
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    const std::pair<Statement*, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_,
         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error("Cannot use the preferences store " + path_ + ": " + errorOf(db_.get()));
        statement->reset(s);
    }
}

PrefsStore::~PrefsStore() {
    try {
        sqlite3_busy_timeout(db_.get(), kOpenBusyTimeoutMs);
        commit();
    } catch (...) {
        // A throwing warn callback must not take the game down on its way out.
    }
}

int32_t PrefsStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
}

float PrefsStore::getFloat(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string PrefsStore::getString(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool PrefsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<PrefType> PrefsStore::typeOf(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return static_cast<PrefType>(it->second.index());
}

bool PrefsStore::setInt(std::string_view key, int32_t v) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Value(std::in_place_index<0>, v));
    } else {
        if (const int32_t* old = std::get_if<int32_t>(&it->second); old && *old == v) return false;
        it->second.emplace<int32_t>(v);
    }
    markChanged(key);
    return true;
}

bool PrefsStore::setFloat(std::string_view key, float v) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Value(std::in_place_index<1>, v));
    } else {
        const float* old = std::get_if<float>(&it->second);
        if (old && std::bit_cast<uint32_t>(*old) == std::bit_cast<uint32_t>(v)) return false;
        it->second.emplace<float>(v);
    }
    markChanged(key);
    return true;
}

bool PrefsStore::setString(std::string_view key, std::string_view v) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Value(std::in_place_index<2>, std::string(v)));
    } else {
        if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == v) return false;
        it->second.emplace<std::string>(v);
    }
    markChanged(key);
    return true;
}

bool PrefsStore::deleteAll() {
    if (values_.empty()) return false;
    values_.clear();
    changed_.clear();
    cleared_ = true;
    return true;
}

std::size_t PrefsStore::size() const { return values_.size(); }

std::vector<std::string> PrefsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

void PrefsStore::markChanged(std::string_view key) {
    if (changed_.find(key) == changed_.end()) changed_.emplace(key);
}

bool PrefsStore::commit() {
    if (!cleared_ && changed_.empty()) return true;
    std::string error;
    if (writePending(error)) {
        changed_.clear();
        cleared_ = false;
        if (failing_) {
            failing_ = false;
            warn_("The preferences are being saved to " + path_ + " again.");
        }
        return true;
    }
    if (!failing_) {
        failing_ = true;
        warn_("Could not save the preferences to " + path_ + ": " + error + ". The game keeps them and tries again.");
    }
    return false;
}

int PrefsStore::bindValue(const Value& value) {
    sqlite3_stmt* s = upsert_.get();
    const auto type = static_cast<PrefType>(value.index());
    if (const int rc = sqlite3_bind_text(s, 2, prefTypeName(type), -1, SQLITE_STATIC); rc != SQLITE_OK) return rc;
    switch (type) {
    case PrefType::Int:
        return sqlite3_bind_int(s, 3, std::get<int32_t>(value));
    case PrefType::Float: {
        const float v = std::get<float>(value);
        if (std::isnan(v)) {
            // SQLite turns a NaN REAL into NULL; the raw bits keep it, payload and all.
            const uint32_t bits = std::bit_cast<uint32_t>(v);
            return sqlite3_bind_blob(s, 3, &bits, sizeof bits, SQLITE_TRANSIENT);
        }
        return sqlite3_bind_double(s, 3, static_cast<double>(v));  // exact: every float is a double
    }
    case PrefType::String: {
        const std::string& v = std::get<std::string>(value);
        return sqlite3_bind_text64(s, 3, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    }
    return SQLITE_MISUSE;
}

bool PrefsStore::writePending(std::string& error) {
    const auto fail = [this, &error](int rc) {
        if (error.empty()) error = sqlite3_errstr(rc) + std::string(" (") + errorOf(db_.get()) + ")";
        return false;
    };
    // Steps a cached statement and leaves it ready for the next use, bindings released.
    const auto run = [&fail](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE || fail(rc);
    };
    const auto giveUp = [this, &run]() {
        if (!sqlite3_get_autocommit(db_.get())) run(rollback_.get());
        return false;
    };

    if (!run(begin_.get())) return giveUp();
    if (cleared_ && !run(eraseAll_.get())) return giveUp();
    for (const std::string& key : changed_) {
        const auto it = values_.find(key);
        sqlite3_stmt* s = it == values_.end() ? erase_.get() : upsert_.get();
        int rc = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK && it != values_.end()) rc = bindValue(it->second);
        if (rc != SQLITE_OK) {
            sqlite3_clear_bindings(s);
            fail(rc);
            return giveUp();
        }
        if (!run(s)) return giveUp();
    }
    if (!run(commit_.get())) return giveUp();
    return true;
}

std::string PrefsStore::formatFloat(float v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

}  // namespace engine
