/*
 * Turns the player's settings into JSON text and back, and keeps that text in one file. Loading
 * reads the file, parses it and checks each value; a problem is thrown as a runtime_error, which
 * load catches to move the file aside and return defaults with a message. Saving writes a
 * temporary file beside the target and renames it into place. The names in write, in read and in
 * read's lists of known names must agree, or a saved setting is reported as unknown or lost.
 */
#include "frontend/controls/settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

namespace frontend {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
// A file that states another format is refused by read and so ends up set aside.
constexpr int kFormat = 1;
// Window sizes are clamped to these two bounds, and positions to the upper one on either side of
// zero.
constexpr int kMinWindow = 320;
constexpr int kMaxWindow = 16384;

[[noreturn]] void bad(const std::string& what) { throw std::runtime_error(what); }

// Settings and controls this version does not know (a newer version's, or misspelt ones) are
// left out and told in `unknown`, never a reason to set the whole file aside: a newer
// game's file read by an older one must survive.
void onlyKnown(const json& j, const std::string& where, std::initializer_list<const char*> known,
               std::vector<std::string>* unknown) {
    for (const auto& item : j.items()) {
        // A named reference, not a structured binding: clang will not capture those.
        const std::string& key = item.key();
        // A null list switches the report off. The prefix carries its own dot, so "volume." and
        // "bass" are reported as "volume.bass".
        if (unknown && std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            unknown->push_back("\"" + where + key + "\"");
    }
}

// A null value counts as absent, which lets the nulls that write stores for unset options come
// back as unset.
const json* field(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

// A wrong type is an error, but a finite number out of range is pulled to the nearest bound: a
// volume of 1.5 loads as 1.
float number(const json& j, const char* key, const std::string& where, float low, float high, float fallback) {
    const json* v = field(j, key);
    if (!v) return fallback;
    if (!v->is_number()) bad("\"" + where + key + "\" must be a number");
    const double d = v->get<double>();
    if (!std::isfinite(d)) bad("\"" + where + key + "\" must be finite");
    return std::clamp(static_cast<float>(d), low, high);
}

bool flag(const json& j, const char* key, const std::string& where, bool fallback) {
    const json* v = field(j, key);
    if (!v) return fallback;
    if (!v->is_boolean()) bad("\"" + where + key + "\" must be true or false");
    return v->get<bool>();
}

// Unlike number, this has no fallback, so the caller can tell an absent value from a given one. A
// value with a fraction part, even 3.0, is refused.
std::optional<int> whole(const json& j, const char* key, const std::string& where, int low, int high) {
    const json* v = field(j, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) bad("\"" + where + key + "\" must be a whole number");
    // Clamped in 64 bits before narrowing: a width of 4294967297 becomes 16384, where a plain cast
    // to int would make it 1.
    return static_cast<int>(std::clamp<int64_t>(v->get<int64_t>(), low, high));
}

// The map of one device: the file's keys for the controls it lists, the defaults for the rest.
KeyMap readMap(const json* j, KeyMap::Device device, const char* where, std::vector<std::string>* unknown) {
    if (j && !j->is_object()) bad(std::string("\"") + where + "\" must map controls to lists of names");
    KeyMap map(device);
    const KeyMap defaults = KeyMap::defaults(device);
    if (j)
        for (const auto& [id, names] : j->items())
            if (!controlById(id) && unknown) unknown->push_back(std::string("\"") + where + "." + id + "\"");
    // Walking the table rather than the file binds names in table order and passes over unknown
    // ids.
    for (const ControlInfo& c : controlTable()) {
        std::vector<std::string> names = defaults.namesFor(c.control);
        // A null here is not taken as absent, as it is elsewhere: it fails the list check below.
        if (j && j->contains(c.id)) {
            const json& listed = (*j)[c.id];
            if (!listed.is_array()) bad(std::string("\"") + where + "." + c.id + "\" must be a list of names");
            // A list replaces the defaults instead of adding to them, so an empty list leaves the
            // control with no keys.
            names.clear();
            for (const json& n : listed) {
                if (!n.is_string()) bad(std::string("\"") + where + "." + c.id + "\" must be a list of names");
                names.push_back(n.get<std::string>());
            }
        }
        // Names from the file get the same checks as a player's own choice: a misspelt name, or
        // one that another control already holds, makes the whole file count as damaged.
        for (const std::string& name : names)
            if (const auto refused = map.bind(c.control, name))
                bad(std::string("\"") + where + "." + c.id + "\": " + *refused);
    }
    return map;
}

// Controls without names are written too, as empty lists; left out, they would get their default
// keys back on the next load.
json writeMap(const KeyMap& map) {
    json j = json::object();
    for (const ControlInfo& c : controlTable()) j[c.id] = map.namesFor(c.control);
    return j;
}

// A missing file is told through `exists` and is no error, so a first start gets defaults without
// a message. Other trouble throws.
std::string readFile(const std::string& path, bool& exists) {
    std::error_code ec;
    exists = fs::exists(path, ec);
    if (!exists) return {};
    if (!fs::is_regular_file(path, ec)) bad("it is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) bad(std::string("it cannot be read: ") + std::strerror(errno));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where a damaged file's bytes go: beside it, never over an earlier damaged one.
std::string asideName(const std::string& path) {
    std::error_code ec;
    std::string aside = path + ".damaged";
    // A rename would replace an existing file, so a free name is looked for first: ".damaged",
    // then ".damaged-2", ".damaged-3" and so on.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + std::to_string(n);
    return aside;
}

}  // namespace

// XDG_CONFIG_HOME counts only as an absolute path; otherwise the folder is taken from HOME. With
// neither usable the path is empty, which callers must handle.
std::string SettingsFile::userPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/valdora/settings.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/valdora/settings.json";
    return {};
}

std::string SettingsFile::write(const PlayerSettings& s) {
    json j;
    j["format"] = kFormat;
    // A brace list made up of pairs that start with a string becomes a JSON object, the shape read
    // demands here.
    j["volume"] = {
        {"master", s.masterVolume}, {"effects", s.effectsVolume}, {"music", s.musicVolume}, {"muted", s.muted}};
    j["interfaceScale"] = s.interfaceScale;
    j["renderScale"] = s.renderScale ? json(*s.renderScale) : json(nullptr);
    j["smoothing"] = s.smoothing ? json(*s.smoothing) : json(nullptr);
    j["showFrameRate"] = s.showFrameRate;
    j["captions"] = s.captions;
    j["keys"] = writeMap(s.keys);
    j["gamepad"] = writeMap(s.pad);
    j["window"] = {{"width", s.window.width},
                   {"height", s.window.height},
                   {"x", s.window.x ? json(*s.window.x) : json(nullptr)},
                   {"y", s.window.y ? json(*s.window.y) : json(nullptr)},
                   {"fullscreen", s.window.fullscreen}};
    j["steeringHintSeen"] = s.steeringHintSeen;
    return j.dump(2) + "\n";
}

PlayerSettings SettingsFile::read(const std::string& text, std::vector<std::string>* unknown) {
    json j;
    // The library's parse error is no runtime_error, and load catches only those, so it is thrown
    // again as one.
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without its tag.
        std::string what = e.what();
        const std::size_t at = what.find("parse error");
        bad(at == std::string::npos ? what : what.substr(at));
    }
    if (!j.is_object()) bad("it is not a JSON object");
    onlyKnown(j, "",
              {"format", "volume", "interfaceScale", "renderScale", "smoothing", "showFrameRate", "captions", "keys",
               "gamepad", "window", "steeringHintSeen"},
              unknown);
    // A missing or null format is accepted and read as the current one.
    if (const json* f = field(j, "format"); f && (*f != kFormat))
        bad("it is of format " + f->dump() + "; this valdora reads format " + std::to_string(kFormat));
    // Starts from the defaults, and the calls below pass the present value as fallback, so an
    // absent setting keeps its default.
    PlayerSettings s;
    if (const json* v = field(j, "volume")) {
        if (!v->is_object()) bad("\"volume\" must be an object");
        onlyKnown(*v, "volume.", {"master", "effects", "music", "muted"}, unknown);
        s.masterVolume = number(*v, "master", "volume.", 0.0f, 1.0f, s.masterVolume);
        s.effectsVolume = number(*v, "effects", "volume.", 0.0f, 1.0f, s.effectsVolume);
        s.musicVolume = number(*v, "music", "volume.", 0.0f, 1.0f, s.musicVolume);
        s.muted = flag(*v, "muted", "volume.", s.muted);
    }
    s.interfaceScale = number(j, "interfaceScale", "", PlayerSettings::kMinInterfaceScale,
                              PlayerSettings::kMaxInterfaceScale, s.interfaceScale);
    // Asked for first because number returns a plain float: without the test, an unset scale would
    // turn into a fixed 1 and no longer be left to the renderer.
    if (field(j, "renderScale")) s.renderScale = number(j, "renderScale", "", 0.25f, 1.0f, 1.0f);
    s.smoothing = whole(j, "smoothing", "", 0, 16);
    s.showFrameRate = flag(j, "showFrameRate", "", s.showFrameRate);
    s.captions = flag(j, "captions", "", s.captions);
    s.keys = readMap(field(j, "keys"), KeyMap::Device::Keyboard, "keys", unknown);
    s.pad = readMap(field(j, "gamepad"), KeyMap::Device::Gamepad, "gamepad", unknown);
    if (const json* w = field(j, "window")) {
        if (!w->is_object()) bad("\"window\" must be an object");
        onlyKnown(*w, "window.", {"width", "height", "x", "y", "fullscreen"}, unknown);
        s.window.width = whole(*w, "width", "window.", kMinWindow, kMaxWindow).value_or(s.window.width);
        s.window.height = whole(*w, "height", "window.", kMinWindow, kMaxWindow).value_or(s.window.height);
        // Stays unset when absent, so the window is centred; a negative position is allowed.
        s.window.x = whole(*w, "x", "window.", -kMaxWindow, kMaxWindow);
        s.window.y = whole(*w, "y", "window.", -kMaxWindow, kMaxWindow);
        s.window.fullscreen = flag(*w, "fullscreen", "window.", false);
    }
    s.steeringHintSeen = flag(j, "steeringHintSeen", "", s.steeringHintSeen);
    return s;
}

// Ends in one of three ways: defaults and no message when there is no file, the file's settings
// with a message if some names were unknown, or defaults with a message when the file is damaged.
SettingsFile::Loaded SettingsFile::load() const {
    Loaded loaded;
    std::string problem;
    try {
        bool exists = false;
        const std::string text = readFile(path_, exists);
        if (!exists) return loaded;
        std::vector<std::string> unknown;
        loaded.settings = read(text, &unknown);
        if (!unknown.empty()) {
            std::string list;
            for (const std::string& u : unknown) list += (list.empty() ? "" : ", ") + u;
            loaded.message = "the settings file " + path_ + " has settings this valdora does not know (" + list +
                             "), which are left out";
        }
        return loaded;
    } catch (const std::runtime_error& e) {
        problem = e.what();
    }
    // Moving the damaged file away keeps a later save from overwriting what the player had. The
    // rename reports through `ec` instead of throwing, and the message then says that the file
    // stayed in place.
    loaded.settings = PlayerSettings{};
    std::error_code ec;
    const std::string aside = asideName(path_);
    fs::rename(path_, aside, ec);
    loaded.message = "the settings file " + path_ + " is damaged (" + problem + "); " +
                     (ec ? "it could not be moved aside (" + ec.message() + "), so it is left as it is"
                         : "its contents are kept in " + aside) +
                     ", and the default settings are used";
    return loaded;
}

// Returns nothing on success and a message on failure. Until the rename the old settings file is
// untouched, so a full disk or a crash while writing leaves it whole.
std::optional<std::string> SettingsFile::save(const PlayerSettings& settings) const {
    const std::string text = write(settings);
    const fs::path path(path_);
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) return "cannot make the folder of " + path_ + ": " + ec.message();
    // In the same folder because a rename cannot cross file systems; the process id keeps two
    // running games off each other's temporary file.
    const std::string temporary = path_ + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + temporary + ": " + std::strerror(errno);
    std::size_t done = 0;
    // One write may take only part of the text, so the loop goes on from `done`. An interrupted
    // call is repeated, and a result of zero counts as failure so that the loop cannot spin.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Copied before close and unlink, which may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return "cannot write " + temporary + ": " + why;
        }
        done += static_cast<std::size_t>(n);
    }
    // The bytes must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file.
    const bool synced = ::fsync(fd) == 0;
    const std::string syncWhy = synced ? "" : std::strerror(errno);
    // Close stands first in the condition so that it runs even after a failed sync. If both fail,
    // the sync's reason is the one reported.
    if (::close(fd) != 0 || !synced) {
        const std::string why = synced ? std::strerror(errno) : syncWhy;
        ::unlink(temporary.c_str());
        return "cannot write " + temporary + ": " + why;
    }
    // The rename replaces the old file in one step, so a reader finds either the old settings or
    // the new ones.
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return "cannot replace " + path_ + ": " + why;
    }
    // The rename itself reaches the disk with its folder.
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    // Results are ignored here: the new file is already in place, so trouble with the folder does
    // not make the save a failure.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

}  // namespace frontend
