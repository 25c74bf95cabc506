/*
 * Turns the text of an input script into a list of actions ordered by time, or throws
 * InputScriptError at the first line it cannot accept. loadInputScript reads the file within a
 * size limit and hands its text to parseInputScript, which cuts it into numbered lines and checks
 * each for valid UTF-8. Each line gets a fresh ScriptParser, which takes tokens from its
 * LineReader from left to right: time, verb, then the arguments of that verb. The list is sorted
 * once after the last line, so errors come in file order, not time order.
 */
#include "app/input_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/base/bounded_file.h"
#include "engine/base/utf8.h"
#include "frontend/controls/controls.h"

namespace engine {

namespace {

std::string formatInputScriptError(const std::string& file, int line, const std::string& message) {
    if (line > 0) return file + ':' + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string quoted(std::string_view s) { return '"' + std::string(s) + '"'; }

// The reasons are kept apart so that parseTime and parseHoldSeconds can word a message for each;
// screen and stick coordinates only ask whether the result is Ok.
enum class NumberStatus { Ok, Malformed, Negative, NotFinite };

// Plain decimal notation only (`12`, `0.25`, `.5`, `3.`), as the tools that write these
// scripts do; anything else is refused before from_chars could read more into it.
NumberStatus parseDecimal(std::string_view token, double& out) {
    // The lowered copy lets `INF` and `NaN` match the spellings below. `body` is a view into it,
    // so the copy must live until from_chars is done.
    std::string lower(token);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    std::string_view body = lower;
    // The sign is taken off first so that the rest is judged alike with or without it: `-inf` is
    // NotFinite, `-2x` Malformed and `-2` Negative. `-0` counts as Negative too.
    const bool negative = !body.empty() && body[0] == '-';
    if (negative) body.remove_prefix(1);
    if (body == "inf" || body == "infinity" || body == "nan") return NumberStatus::NotFinite;
    bool digits = false;
    bool dot = false;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return NumberStatus::Malformed;
        }
    }
    // An empty token, a lone `-` and a lone `.` pass the loop without a digit and end here.
    if (!digits) return NumberStatus::Malformed;
    if (negative) return NumberStatus::Negative;
    double value = 0;
    const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Only overflow is possible without an exponent.
        return NumberStatus::NotFinite;
    }
    if (result.ec != std::errc{} || result.ptr != body.data() + body.size()) {
        return NumberStatus::Malformed;
    }
    // Written only on Ok; on every other status the caller's variable keeps the value it had.
    out = value;
    return NumberStatus::Ok;
}

// Splits one line into tokens; a `#` outside an edit's TEXT ends the line.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    std::optional<std::string_view> next() {
        while (at_ < line_.size() && isBlank(line_[at_])) ++at_;
        // Moving to the end makes the stop final: after a comment has begun, later calls find
        // nothing more and rest() returns an empty text.
        if (at_ >= line_.size() || line_[at_] == '#') {
            at_ = line_.size();
            return std::nullopt;
        }
        const std::size_t start = at_;
        while (at_ < line_.size() && !isBlank(line_[at_]) && line_[at_] != '#') ++at_;
        // Tokens are views into the script text, not copies, so whatever must outlast the line is
        // stored as a std::string in the action.
        return line_.substr(start, at_ - start);
    }

    // The TEXT of an edit: after the one run of whitespace that follows FIELD, verbatim.
    std::string_view rest() {
        // A `#` that touches FIELD still starts a comment, while one after whitespace belongs to
        // the text: `edit name#1` gives an empty TEXT, `edit name #1` gives `#1`.
        if (at_ < line_.size() && line_[at_] == '#') return {};
        while (at_ < line_.size() && isBlank(line_[at_])) ++at_;
        const std::string_view text = line_.substr(at_);
        at_ = line_.size();
        return text;
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// Parses one line and is then spent, because its reader only moves forward. The helpers share that
// reader, so the order of the calls in parse() is the order of the arguments on the line. It keeps
// a reference to the file name and a view of the line, and both must outlive it.
class ScriptParser {
public:
    ScriptParser(const std::string& file, int line, std::string_view text) : file_(file), line_(line), reader_(text) {}

    // nullopt for a blank or comment line.
    std::optional<InputAction> parse() {
        const auto timeToken = reader_.next();
        if (!timeToken) return std::nullopt;

        InputAction action;
        action.line = line_;
        // The time is checked before the verb is read, so a line with both wrong is reported for
        // its time.
        action.time = parseTime(*timeToken);

        const auto verb = reader_.next();
        if (!verb) {
            fail("missing action after time " + std::string(*timeToken) +
                 " (expected hold, tap, click, key, keyhold, pad, padhold, stick or edit)");
        }
        if (*verb == "hold") {
            action.kind = InputAction::Kind::Hold;
            action.target = parseTarget(required("TARGET", "hold TARGET SECONDS"));
            action.seconds = parseHoldSeconds(required("SECONDS", "hold TARGET SECONDS"));
            noMore("hold TARGET SECONDS");
        } else if (*verb == "tap") {
            action.kind = InputAction::Kind::Tap;
            action.target = parseTarget(required("TARGET", "tap TARGET"));
            noMore("tap TARGET");
        } else if (*verb == "click") {
            action.kind = InputAction::Kind::Click;
            action.name = required("BUTTON", "click BUTTON");
            noMore("click BUTTON");
        } else if (*verb == "key" || *verb == "keyhold") {
            const bool hold = *verb == "keyhold";
            const char* usage = hold ? "keyhold NAME SECONDS" : "key NAME";
            action.kind = hold ? InputAction::Kind::KeyHold : InputAction::Kind::Key;
            // Key and gamepad button names are checked here, so a misspelt one stops the script
            // before anything plays. The names given to `click` and `edit` are taken as written.
            action.name = keyName(required("NAME", usage));
            if (hold) action.seconds = parseHoldSeconds(required("SECONDS", usage));
            noMore(usage);
        } else if (*verb == "pad" || *verb == "padhold") {
            const bool hold = *verb == "padhold";
            const char* usage = hold ? "padhold BUTTON SECONDS" : "pad BUTTON";
            action.kind = hold ? InputAction::Kind::PadHold : InputAction::Kind::Pad;
            action.name = required("BUTTON", usage);
            if (!frontend::isPadButtonName(action.name))
                fail("unknown gamepad button " + quoted(std::string_view(action.name)) + " (expected one of " +
                     padButtonList() + ")");
            if (hold) action.seconds = parseHoldSeconds(required("SECONDS", usage));
            noMore(usage);
        } else if (*verb == "stick") {
            action.kind = InputAction::Kind::Stick;
            parseStick(required("X,Y", "stick X,Y SECONDS"), action);
            action.seconds = parseHoldSeconds(required("SECONDS", "stick X,Y SECONDS"));
            noMore("stick X,Y SECONDS");
        } else if (*verb == "edit") {
            action.kind = InputAction::Kind::Edit;
            action.name = required("FIELD", "edit FIELD TEXT");
            // No noMore() here: rest() has taken the whole remainder of the line, and an empty
            // TEXT is valid.
            action.text = reader_.rest();
        } else {
            fail("unknown action " + quoted(*verb) +
                 " (expected hold, tap, click, key, keyhold, pad, padhold, stick or edit)");
        }
        return action;
    }

private:
    // Being noreturn lets the callers end in fail() without a return value, and lets the switch
    // cases below end in it without a break.
    [[noreturn]] void fail(const std::string& message) const { throw InputScriptError(file_, line_, message); }

    // Takes the next token or fails with the usage of the verb: `2 hold Berg` stops with "missing
    // SECONDS (usage: TIME hold TARGET SECONDS)".
    std::string_view required(const char* what, const char* usage) {
        const auto token = reader_.next();
        if (!token) fail(std::string("missing ") + what + " (usage: TIME " + usage + ")");
        return *token;
    }

    // The reader reports a comment as the end of the line, so `1 tap Berg # note` passes and `1
    // tap Berg now` is refused.
    void noMore(const char* usage) {
        if (const auto extra = reader_.next()) {
            fail("unexpected extra argument " + quoted(*extra) + " (usage: TIME " + usage + ")");
        }
    }

    double parseTime(std::string_view token) const {
        double value = 0;
        switch (parseDecimal(token, value)) {
        case NumberStatus::Ok:
            return value;
        case NumberStatus::Negative:
            fail("time must not be negative, got " + quoted(token));
        case NumberStatus::NotFinite:
            fail("time must be a finite number, got " + quoted(token));
        case NumberStatus::Malformed:
            break;
        }
        fail("bad time " + quoted(token) + " (expected decimal seconds such as 0, 2 or 1.25)");
    }

    // Names with a space are written with `_` in a script (`left_shift`).
    std::string keyName(std::string_view token) const {
        // The action stores the name with spaces, the form isKeyName is asked about, while the
        // error quotes the token as the script has it.
        std::string name(token);
        std::replace(name.begin(), name.end(), '_', ' ');
        if (!frontend::isKeyName(name))
            fail("unknown key " + quoted(token) +
                 " (expected a key name in lower case such as up, w, p, f11, escape or return)");
        return name;
    }

    static std::string padButtonList() {
        std::string list;
        for (const std::string& name : frontend::padButtonNames()) list += (list.empty() ? "" : ", ") + name;
        return list;
    }

    // X,Y each from -1 to 1.
    void parseStick(std::string_view token, InputAction& action) const {
        const std::size_t comma = token.find(',');
        // parseDecimal refuses negative numbers, so the sign is taken off here and put back at the
        // end. What remains cannot be below 0, which leaves only the upper limit to check: `-0.5`
        // is read as 0.5 and stored as -0.5. A second minus, as in `--1`, is refused by
        // parseDecimal.
        auto axis = [&](std::string_view part, float& out) {
            const bool negative = !part.empty() && part[0] == '-';
            if (negative) part.remove_prefix(1);
            double value = 0;
            if (parseDecimal(part, value) != NumberStatus::Ok || value > 1.0) return false;
            out = static_cast<float>(negative ? -value : value);
            return true;
        };
        // The missing comma must be tested first, since npos + 1 wraps to 0 and would read the
        // whole token as Y. A third number fails too: in `0,1,0` the Y part is `1,0`, which is
        // malformed.
        if (comma == std::string_view::npos || !axis(token.substr(0, comma), action.x) ||
            !axis(token.substr(comma + 1), action.y))
            fail("bad stick position " + quoted(token) + " (expected X,Y each from -1 to 1, e.g. 0,1 for ahead)");
    }

    double parseHoldSeconds(std::string_view token) const {
        double value = 0;
        switch (parseDecimal(token, value)) {
        case NumberStatus::Ok:
            // Zero is a well-formed number but no length of time, so it falls through to share the
            // message for negative values.
            if (value > 0) return value;
            [[fallthrough]];
        case NumberStatus::Negative:
            fail("hold SECONDS must be greater than 0, got " + quoted(token));
        case NumberStatus::NotFinite:
            fail("hold SECONDS must be a finite number, got " + quoted(token));
        case NumberStatus::Malformed:
            break;
        }
        fail("bad hold SECONDS " + quoted(token) + " (expected decimal seconds such as 0.5)");
    }

    InputTarget parseTarget(std::string_view token) const {
        InputTarget target;
        // The first colon divides the token, so `tag:a:b` aims at the tag `a:b`. An object whose
        // name holds a colon cannot be aimed at by name.
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos) {
            target.kind = InputTarget::Kind::Object;
            target.name = token;
            return target;
        }
        const std::string_view prefix = token.substr(0, colon);
        const std::string_view value = token.substr(colon + 1);
        if (prefix == "tag") {
            if (value.empty()) fail("empty tag in target " + quoted(token) + " (expected tag:TAG)");
            target.kind = InputTarget::Kind::Tag;
            target.name = value;
            return target;
        }
        if (prefix == "screen") {
            const std::size_t comma = value.find(',');
            double x = 0;
            double y = 0;
            // The coordinates are read as double and stored as float, so they are held to the
            // float range before the casts below; converting a larger value would be undefined.
            // For `screen:120,480` the value is `120,480`, cut at its comma into 120 and 480.
            if (comma == std::string_view::npos || parseDecimal(value.substr(0, comma), x) != NumberStatus::Ok ||
                parseDecimal(value.substr(comma + 1), y) != NumberStatus::Ok || x > std::numeric_limits<float>::max() ||
                y > std::numeric_limits<float>::max()) {
                fail("bad target " + quoted(token) +
                     " (expected screen:X,Y with two non-negative pixel coordinates, e.g. screen:120,480)");
            }
            target.kind = InputTarget::Kind::Screen;
            target.x = static_cast<float>(x);
            target.y = static_cast<float>(y);
            return target;
        }
        fail("unknown target kind " + quoted(prefix) + " in " + quoted(token) +
             " (expected an object name, tag:TAG or screen:X,Y)");
    }

    const std::string& file_;
    int line_;
    LineReader reader_;
};

}  // namespace

// The base class is initialised before the members, so what() is built while `file` and `message`
// are still whole; only then are they moved from.
InputScriptError::InputScriptError(std::string file, int line, std::string message)
    : std::runtime_error(formatInputScriptError(file, line, message)),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

std::vector<InputAction> parseInputScript(std::string_view text, const std::string& fileName) {
    std::vector<InputAction> actions;
    // Editors on some systems start a UTF-8 file with a byte-order mark; scene files accept it too.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNumber = 0;
    std::size_t start = 0;
    // An empty text yields no actions and no error. A line break at the very end of the text does
    // not start another line.
    while (start < text.size()) {
        // A line ends with LF, CRLF or a lone CR.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // CRLF is skipped as a pair so that it counts as one line: in `a\r\nb` the first line ends
        // at 1 and the next starts at 3. On a last line without a break, `end` is the size of the
        // text; substr still accepts that position, and the added 1 ends the loop.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        ++lineNumber;
        // Names and typed text reach the trace and the preference store, which hold UTF-8 only.
        if (const std::size_t bad = firstInvalidUtf8(line); bad != std::string_view::npos) {
            char byte[8];
            // Without the cast, a byte above 0x7F could be negative as a char and would print as a
            // long run of F digits, cut short by the buffer.
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(line[bad]));
            throw InputScriptError(
                fileName, lineNumber,
                std::string("not valid UTF-8: byte ") + byte + " at byte " + std::to_string(bad + 1) + " of the line");
        }
        if (auto action = ScriptParser(fileName, lineNumber, line).parse()) {
            actions.push_back(std::move(*action));
        }
    }
    // Sorting must be stable to keep file order at equal times: lines at 2, 1 and 2 seconds come
    // back as the second, the first, then the third.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const InputAction& a, const InputAction& b) { return a.time < b.time; });
    return actions;
}

std::vector<InputAction> loadInputScript(const std::string& path) {
    const BoundedRead file = readBoundedFile(path, kMaxInputScriptBytes);
    if (file.outcome != BoundedRead::Outcome::Read)
        throw InputScriptError(path, 0, "cannot read input script: " + file.problem);
    return parseInputScript(file.text, path);
}

}  // namespace engine
