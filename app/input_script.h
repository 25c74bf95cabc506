#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Input scripts drive the headless runner. Outside tools write them, so the format is a
// fixed contract: one action per line, `TIME ACTION ARGS`, TIME in non-negative decimal
// seconds of the runner's clock (`2`, `0.5`, `.5`; no sign, exponent, inf or nan).
//
//   hold TARGET SECONDS   press on TARGET for SECONDS (> 0)
//   tap TARGET            press and release on TARGET in one frame
//   click BUTTON          press the on-screen button named BUTTON
//   key NAME              press and release key NAME in one frame
//   keyhold NAME SECONDS  hold key NAME down for SECONDS (> 0)
//   pad BUTTON            press and release gamepad button BUTTON in one frame
//   padhold BUTTON SECONDS
//   stick X,Y SECONDS     lean the gamepad's stick to X,Y (-1 to 1, y up) for SECONDS
//   edit FIELD TEXT       end an edit of text field FIELD with TEXT
//
// NAME is the key's name in lower case (`up`, `w`, `p`, `f11`, `escape`, `return`, `left
// shift` is `left_shift`); BUTTON a gamepad button (`a`, `start`, `dpup`). Keys and buttons
// do what the key map gives them, exactly as in the window: `keyhold up 2` holds the
// finger on the ahead pad as `hold tag:FORWARD 2` does.
//
// TARGET is an object name, `tag:TAG` or `screen:X,Y` (pixels, non-negative). A target
// with any other `PREFIX:` is refused rather than taken as an object name, so a typo like
// `tga:Iceberg` does not silently aim at nothing.
//
// `#` starts a comment anywhere, except inside the TEXT of `edit`: TEXT is everything
// after FIELD and the whitespace that follows it, verbatim to the end of the line, so a
// player name may hold `#` or spaces (and an edit line cannot carry a trailing comment).
// An empty TEXT is an edit that clears the field. Blank lines are ignored. Lines end with
// LF, CRLF or CR; a leading UTF-8 byte-order mark is skipped; every line must be UTF-8.
struct InputTarget {
    enum class Kind { Object, Tag, Screen };
    Kind kind = Kind::Object;
    std::string name;  // object name or tag
    float x = 0, y = 0;
};

struct InputAction {
    enum class Kind { Hold, Tap, Click, Key, KeyHold, Pad, PadHold, Stick, Edit };
    Kind kind = Kind::Tap;
    double time = 0;
    InputTarget target;  // hold, tap
    double seconds = 0;  // hold, keyhold, padhold, stick
    std::string name;    // click: button; edit: field; key, keyhold: key; pad, padhold: button
    float x = 0, y = 0;  // stick
    std::string text;    // edit
    int line = 0;        // 1-based line in the script, for messages at run time
};

// what() is "FILE:LINE: MESSAGE", or "FILE: MESSAGE" when the line is 0 (the file as a whole).
class InputScriptError : public std::runtime_error {
public:
    InputScriptError(std::string file, int line, std::string message);
    int line() const { return line_; }
    const std::string& file() const { return file_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

// Actions come back sorted by time; actions at equal times keep their order in the file.
// Throws InputScriptError at the first bad line.
std::vector<InputAction> parseInputScript(std::string_view text, const std::string& fileName);
// Far more than any script a person writes or a tool makes; more is refused, not read.
constexpr std::size_t kMaxInputScriptBytes = std::size_t{16} << 20;
// As parseInputScript; a file that cannot be read (a folder, a device or pipe, more than
// kMaxInputScriptBytes) is an error at line 0.
std::vector<InputAction> loadInputScript(const std::string& path);

}  // namespace engine
