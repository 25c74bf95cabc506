/*
 * Turns a recorded game into JSON lines and back. The writing functions each give one line, and
 * the caller carries the hash for the seal along with replayCheck, starting from
 * kReplayCheckStart. Reading goes through parseReplay, which splits the text, checks the format
 * and the seal, compares build and level data, and only then converts preferences and frames.
 * LineReader fetches the fields and turns a missing or unfit one into a ReplayError that names the
 * line.
 */
#include "app/replay_file.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/bounded_file.h"
#include "engine/base/fnv1a.h"

namespace valdora {

namespace {

using nlohmann::json;
constexpr int kFormat = 3;
// Replays from before keys and the gamepad: format 2 has no "pad" in its frames.
constexpr int kOldestFormat = 2;

std::string formatError(const std::string& file, int line, const std::string& message) {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

// Invalid UTF-8 (which no border of the game should let in) is written replaced rather than
// failing the whole recording.
std::string dumpLine(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"; }

class LineReader {
public:
    LineReader(const std::string& file) : file_(file) {}
    [[noreturn]] void fail(int line, const std::string& message) const { throw ReplayError(file_, line, message); }

    // A field of a line's object, of the type asked for.
    template <class T>
    T get(const json& j, const char* key, int line) const {
        auto it = j.find(key);
        if (it == j.end()) fail(line, std::string("missing \"") + key + "\"");
        try {
            // nlohmann converts between number types without complaint, so 2.5 read as an int
            // would give 2. Numeric fields therefore go through number() or whole(), and this
            // template serves strings and nested JSON.
            return it->get<T>();
        } catch (const json::exception&) {
            fail(line, std::string("\"") + key + "\" has the wrong type");
        }
    }
    // A number from `low` to `high`; the range is told when it is missed.
    double number(const json& j, const char* key, int line, double low, double high) const {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) fail(line, std::string("\"") + key + "\" must be a number");
        const double v = it->get<double>();
        // The test is negated so that a NaN, for which both comparisons are false, would be
        // refused as well.
        if (!(v >= low && v <= high))
            fail(line, std::string("\"") + key + "\" must be from " + json(low).dump() + " to " + json(high).dump() +
                           ", not " + it->dump());
        return v;
    }
    // A whole number from 0 to `high`, read without rounding or wrapping.
    uint64_t whole(const json& j, const char* key, int line, uint64_t high) const {
        auto it = j.find(key);
        if (it == j.end()) fail(line, std::string("missing \"") + key + "\"");
        return wholeValue(*it, key, line, high);
    }
    uint64_t wholeValue(const json& v, const std::string& what, int line, uint64_t high) const {
        // The parser marks only whole numbers without a sign or fraction as unsigned, so -1 and
        // 1.0 are refused here instead of being converted.
        if (!v.is_number_unsigned() || v.get<uint64_t>() > high)
            fail(line,
                 "\"" + what + "\" must be a whole number from 0 to " + std::to_string(high) + ", not " + v.dump());
        return v.get<uint64_t>();
    }
    bool flag(const json& j, const char* key, int line) const {
        auto it = j.find(key);
        // A missing flag is false, which lets the writer leave it out. One that is present must be
        // the number 0 or 1; JSON true is refused.
        if (it == j.end()) return false;
        return wholeValue(*it, key, line, 1) == 1;
    }
    uint64_t digest(const json& j, const char* key, int line) const {
        const std::string hex = get<std::string>(j, key, line);
        uint64_t v = 0;
        const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        // from_chars alone would take "ff" as 255 and would stop without an error at the first
        // character that is no hex digit. The length and the end pointer rule out both.
        if (hex.size() != 16 || ec != std::errc() || end != hex.data() + hex.size())
            fail(line, std::string("\"") + key + "\" must be 16 hex digits");
        return v;
    }

private:
    // A reference, so the string given to the constructor must outlive the reader. parseReplay
    // passes its own parameter, which does.
    const std::string& file_;
};

ReplayPref readPref(const LineReader& r, const json& p) {
    if (!p.is_array() || p.size() != 3 || !p[0].is_string() || !p[1].is_string())
        r.fail(1, "a stored value must be [KEY, TYPE, VALUE]");
    ReplayPref pref;
    pref.key = p[0].get<std::string>();
    const std::string type = p[1].get<std::string>();
    const json& v = p[2];
    // Unsigned values are compared as such, because 18446744073709551615 read as int64_t would
    // typically turn into -1 and seem to fit.
    const bool int32 = v.is_number_integer() &&
                       (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                               : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX);
    // A whole number such as 3 also passes as a float. The bound, about 3.4e38, keeps the cast
    // below within what a float can hold; 1e39 is refused.
    const bool float32 = v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
    if (type == "int" && int32) {
        pref.type = engine::PrefType::Int;
        pref.intValue = static_cast<int32_t>(v.get<int64_t>());
    } else if (type == "float" && float32) {
        pref.type = engine::PrefType::Float;
        pref.floatValue = static_cast<float>(v.get<double>());
    } else if (type == "string" && p[2].is_string()) {
        pref.type = engine::PrefType::String;
        pref.stringValue = p[2].get<std::string>();
    } else {
        r.fail(1, "stored value \"" + pref.key + "\" is not an int (32 bits), float or string as it says: " + v.dump());
    }
    return pref;
}

ReplayFrame readFrame(const LineReader& r, const json& j, int line) {
    ReplayFrame f;
    f.dt = r.number(j, "dt", line, 0.0, kMaxReplayFrameSeconds);
    f.held = r.flag(j, "held", line);
    f.pointer = {static_cast<float>(r.number(j, "x", line, -kMaxReplayPointer, kMaxReplayPointer)),
                 static_cast<float>(r.number(j, "y", line, -kMaxReplayPointer, kMaxReplayPointer))};
    // The two fields go together: a frame with "pad" must have "by" too, or it is refused. Without
    // "pad" both strings stay empty.
    if (j.contains("pad")) {
        f.pad = r.get<std::string>(j, "pad", line);
        f.by = r.get<std::string>(j, "by", line);
    }
    f.escape = r.flag(j, "esc", line);
    if (auto ui = j.find("ui"); ui != j.end()) {
        if (!ui->is_array()) r.fail(line, "\"ui\" must be a list");
        for (const json& e : *ui) {
            if (!e.is_object()) r.fail(line, "a \"ui\" entry must be an object");
            ReplayUi u;
            // The presence of "edit" decides the kind. An entry with neither key is read as a
            // click and fails with "click" missing.
            const bool edit = e.contains("edit");
            u.kind = edit ? engine::UiEvent::Kind::Edit : engine::UiEvent::Kind::Click;
            u.path = r.get<std::string>(e, edit ? "edit" : "click", line);
            const json id = r.get<json>(e, "id", line);
            if (!id.is_array() || id.size() != 2) r.fail(line, "\"id\" must be [INDEX, GENERATION]");
            u.index = static_cast<uint32_t>(r.wholeValue(id[0], "id", line, UINT32_MAX));
            u.generation = static_cast<uint32_t>(r.wholeValue(id[1], "id", line, UINT32_MAX));
            if (edit) u.text = r.get<std::string>(e, "text", line);
            f.ui.push_back(std::move(u));
        }
    }
    const bool due = replayFrameHasSum(static_cast<uint64_t>(line - 2));
    if (due != j.contains("sum"))
        r.fail(line, due ? "the replay is damaged: this frame lacks the digest of the game so far"
                         : "the replay is damaged: this frame carries a digest out of turn");
    if (due) f.sum = r.digest(j, "sum", line);
    return f;
}

}  // namespace

ReplayError::ReplayError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(formatError(file, line, message)) {}

// Takes the hash up where it stopped, so lines can be added one at a time as they are written, and
// parseReplay can repeat the same steps.
uint64_t replayCheck(uint64_t check, const std::string& text) { return engine::Fnv1a(check).add(text).value(); }

std::string replayHeaderLine(const ReplayHeader& h) {
    json prefs = json::array();
    for (const ReplayPref& p : h.prefs) {
        // The type name goes beside each value because JSON has only one kind of number; readPref
        // needs it to choose the field to fill.
        switch (p.type) {
        case engine::PrefType::Int:
            prefs.push_back({p.key, "int", p.intValue});
            break;
        case engine::PrefType::Float:
            prefs.push_back({p.key, "float", p.floatValue});
            break;
        case engine::PrefType::String:
            prefs.push_back({p.key, "string", p.stringValue});
            break;
        }
    }
    json j = {{"replay", "valdora"}, {"format", kFormat}, {"build", h.build}, {"levels", h.levels},
              {"seed", h.seed},      {"scene", h.scene},  {"prefs", prefs}};
    j["settings"] = {{"storePageUrl", h.storePageUrl}, {"privacyPolicyUrl", h.privacyPolicyUrl}};
    return dumpLine(j);
}

// Fields that are empty or unset are left out, and readFrame takes their absence as the default.
// "held" is written as 1 or 0 rather than as a boolean, since flag() accepts only numbers.
std::string replayFrameLine(const ReplayFrame& f) {
    json j = {{"dt", f.dt}, {"held", f.held ? 1 : 0}, {"x", f.pointer.x}, {"y", f.pointer.y}};
    if (!f.pad.empty()) {
        j["pad"] = f.pad;
        j["by"] = f.by;
    }
    if (f.escape) j["esc"] = 1;
    if (f.sum) j["sum"] = engine::Fnv1a::hex(*f.sum);
    if (!f.ui.empty()) {
        json ui = json::array();
        for (const ReplayUi& u : f.ui) {
            const bool edit = u.kind == engine::UiEvent::Kind::Edit;
            // The two numbers after "id" become a JSON array, as readFrame expects, because
            // nlohmann makes an object only of pairs that begin with a string.
            json e = {{edit ? "edit" : "click", u.path}, {"id", {u.index, u.generation}}};
            if (edit) e["text"] = u.text;
            ui.push_back(std::move(e));
        }
        j["ui"] = std::move(ui);
    }
    return dumpLine(j);
}

// `frames` must equal the number of frame lines, and `check` must cover the header and every frame
// line with their newlines, or parseReplay refuses the file.
std::string replaySealLine(uint64_t frames, uint64_t check, uint64_t sum) {
    return dumpLine(json{{"end", frames}, {"check", engine::Fnv1a::hex(check)}, {"sum", engine::Fnv1a::hex(sum)}});
}

Replay loadReplay(const std::string& path, const std::string& build, const std::string& levels) {
    const engine::BoundedRead file = engine::readBoundedFile(path, kMaxReplayBytes);
    if (file.outcome != engine::BoundedRead::Outcome::Read)
        throw ReplayError(path, 0, "cannot read the replay: " + file.problem);
    return parseReplay(file.text, path, build, levels);
}

Replay parseReplay(const std::string& text, const std::string& path, const std::string& build,
                   const std::string& levels) {
    LineReader r(path);

    std::vector<std::string> lines;
    // Every line must end with a newline, the last one included, so a leftover piece means the
    // file was cut. An empty text gives no lines and is caught after the loop.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            r.fail(static_cast<int>(lines.size()) + 1, "the replay is damaged: its last line is cut short");
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty()) r.fail(0, "the replay is empty");

    auto parse = [&](std::size_t i) {
        const int line = static_cast<int>(i) + 1;
        // With exceptions switched off, parse returns a discarded value for bad JSON, so the error
        // can name the line, which is the index plus one.
        json j = json::parse(lines[i], nullptr, false);
        if (j.is_discarded() || !j.is_object()) r.fail(line, "the replay is damaged: this line is not a JSON object");
        return j;
    };

    const json header = parse(0);
    const auto kind = header.find("replay");
    if (kind == header.end() || !kind->is_string() || *kind != "valdora") r.fail(1, "not a valdora replay");
    // The null default sends a missing format into the same refusal as an unsupported one, shown
    // as "null".
    const json format = header.value("format", json());
    if (!format.is_number_integer() || format.get<int64_t>() < kOldestFormat || format.get<int64_t>() > kFormat)
        r.fail(1, "the replay is of another format (" + format.dump() + "); this valdora plays formats " +
                      std::to_string(kOldestFormat) + " to " + std::to_string(kFormat));
    // The seal, before anything is believed of the frames.
    const json seal = parse(lines.size() - 1);
    // In a file of one line, the header has just been parsed as the seal too. Refusing that here
    // also keeps lines.size() - 2 below from wrapping around.
    if (lines.size() < 2 || !seal.contains("end"))
        r.fail(static_cast<int>(lines.size()), "the replay is damaged: it ends without its seal (cut short?)");
    uint64_t check = kReplayCheckStart;
    // The newline dropped by the split is put back, since the hash covers it. The loop stops
    // before the last line, as the seal cannot contain its own hash.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) check = replayCheck(check, lines[i] + "\n");
    const auto frames = r.whole(seal, "end", static_cast<int>(lines.size()), UINT64_MAX);
    if (r.get<std::string>(seal, "check", static_cast<int>(lines.size())) != engine::Fnv1a::hex(check))
        r.fail(0, "the replay is damaged: its contents do not match its seal");
    // Header and seal are not frames: a file of 62 lines must be sealed with a count of 60.
    if (frames != lines.size() - 2)
        r.fail(0, "the replay is damaged: its seal counts " + std::to_string(frames) + " frames, it holds " +
                      std::to_string(lines.size() - 2));

    Replay replay;
    ReplayHeader& h = replay.header;
    h.build = r.get<std::string>(header, "build", 1);
    // Build and level data are compared only after the seal has matched, so an altered header is
    // reported as damage and not as a recording from elsewhere.
    if (h.build != build)
        r.fail(1, "the replay was recorded by another version of valdora (" + h.build + "); this is " + build +
                      ", and it would not play the same game");
    h.levels = r.get<std::string>(header, "levels", 1);
    if (h.levels != levels)
        r.fail(1, "the replay was recorded with other level data (" + h.levels + ", here " + levels +
                      "), and it would not play the same game");

    h.seed = r.whole(header, "seed", 1, UINT64_MAX);
    h.scene = r.get<std::string>(header, "scene", 1);
    const json settings = r.get<json>(header, "settings", 1);
    // If "settings" is not an object, find() inside get() comes back empty, and the error is that
    // "storePageUrl" is missing.
    h.storePageUrl = r.get<std::string>(settings, "storePageUrl", 1);
    h.privacyPolicyUrl = r.get<std::string>(settings, "privacyPolicyUrl", 1);
    const json prefs = r.get<json>(header, "prefs", 1);
    if (!prefs.is_array()) r.fail(1, "\"prefs\" must be a list");
    for (const json& p : prefs) h.prefs.push_back(readPref(r, p));

    replay.frames.reserve(lines.size() - 2);
    // Skips the header and the seal. The line number passed on is more than a label for messages:
    // readFrame works out from it whether a digest is due.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        replay.frames.push_back(readFrame(r, parse(i), static_cast<int>(i) + 1));
    replay.finalSum = r.digest(seal, "sum", static_cast<int>(lines.size()));
    return replay;
}

}  // namespace valdora
