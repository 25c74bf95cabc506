/*
 * Turns level-data text into a tree of JSON values and a parallel list of nodes that hold each
 * value's line and column. The scanner alternates between reading a value, which opens containers
 * on an explicit stack, and consuming what follows it, which closes them, so nesting needs no
 * recursion. Both steps share the read offset, the stack and the node list. A syntax error throws
 * at once, while a duplicate key is remembered and thrown after the whole text has passed. Lookups
 * then walk the nodes from node 0, one reference token at a time, relying on members having been
 * sorted when their object closed.
 */
#include "engine/level/json_source.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/base/bounded_file.h"
#include "engine/base/utf8.h"

namespace engine {

using Json = nlohmann::json;
using JsonPointer = Json::json_pointer;

namespace {

// Plain range comparisons do not depend on the locale, and a negative char (a byte from 0x80 up
// where char is signed) simply fails them.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_'; }

// Gives -1 for anything that is not a hex digit; readHex4 uses the same -1 for running off the end
// of the text.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects a code point that is not a surrogate; scanEscape has refused lone surrogates and joined
// pairs before calling. The lead byte takes the top bits and each later byte takes six: 0xE9 is
// below 0x800, so it becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Whether a number token that from_chars finds out of range is too large (rather than
// too small, which a double absorbs as zero, as nlohmann-json does). The sign of the
// decimal magnitude is enough: overflow needs about 1e308, underflow about 1e-308.
bool numberOverflows(std::string_view token) {
    std::size_t i = token.empty() || token[0] != '-' ? 0 : 1;
    // Ends up as the power of ten of the first non-zero digit: 123 gives 2, and 0.05 gives -2.
    long long magnitude = 0;
    bool seenNonZero = false;
    for (; i < token.size() && isDigit(token[i]); ++i) {
        if (seenNonZero || token[i] != '0') {
            if (seenNonZero) ++magnitude;
            seenNonZero = true;
        }
    }
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && isDigit(token[i]); ++i) {
            if (!seenNonZero) {
                --magnitude;
                if (token[i] != '0') seenNonZero = true;
            }
        }
    }
    // With no digit but zeros the value is zero whatever the exponent, so 0e999 is no overflow.
    if (!seenNonZero) return false;
    long long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        const bool negative = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
        for (; i < token.size() && isDigit(token[i]); ++i) {
            // The cap keeps a long run of exponent digits from overflowing the integer. It is
            // still far above the digit count a 64 MiB file can hold, so it does not change the
            // sign of the sum below.
            exponent = std::min(exponent * 10 + (token[i] - '0'), 1'000'000'000LL);
        }
        if (negative) exponent = -exponent;
    }
    // 1e400 gives 0 + 400 and is too large; 0.001e-400 gives -3 - 400 and is not. The answer means
    // something only for a token already known to be out of range, since 5e3 gives true as well.
    return magnitude + exponent > 0;
}

// maxLength counts bytes of s alone: a key of 50 bytes shows as its first 40 with "..." and the
// quotes added on top.
std::string quoteForMessage(std::string_view s, std::size_t maxLength = 40) {
    std::string out = "\"";
    if (s.size() > maxLength) {
        out.append(s.substr(0, maxLength));
        out += "...";
    } else {
        out.append(s);
    }
    out += '"';
    return out;
}

}  // namespace

// A number token as nlohmann-json's own parser reads it, so that every value comes out of the
// type and bits that its parse would give: a whole number is unsigned, or signed when it has a
// minus, while it fits in 64 bits; anything else is the nearest double. from_chars finds the
// same nearest double as the C library without copying the token; a number it cannot give
// (one that underflows) is read as nlohmann-json reads it, with the C library in the decimal
// point of the current locale.
Json numberValue(std::string_view token, bool whole) {
    const char* const begin = token.data();
    const char* const end = begin + token.size();
    // The token must not be empty. An integer that does not fit falls through to the double below:
    // 18446744073709551615 stays unsigned, and one more becomes a double. -0 takes the signed
    // branch and comes out as the integer 0.
    if (whole) {
        if (token[0] == '-') {
            Json::number_integer_t value = 0;
            if (std::from_chars(begin, end, value).ec == std::errc{}) return Json(value);
        } else {
            Json::number_unsigned_t value = 0;
            if (std::from_chars(begin, end, value).ec == std::errc{}) return Json(value);
        }
    }
    Json::number_float_t value = 0;
    if (std::from_chars(begin, end, value).ec == std::errc{}) return Json(value);
    // strtod needs a terminated string, which a view into the text is not, and the copy lets the
    // point be swapped. In a locale with a decimal comma, strtod would otherwise stop at the '.'
    // and read 1.5e-400 as 1.
    std::string buffer(token);
    const std::lconv* locale = std::localeconv();
    const char point = locale->decimal_point == nullptr ? '.' : *locale->decimal_point;
    std::replace(buffer.begin(), buffer.end(), '.', point);
    return Json(static_cast<Json::number_float_t>(std::strtod(buffer.c_str(), nullptr)));
}

// One pass over the text: checks the syntax, records one Node per value and builds the
// values themselves, so the text is read once.
class JsonSource::Scanner {
public:
    // Keeps a reference to the name and a view of the text, so both must outlive the scanner.
    Scanner(const std::string& fileName, std::string_view text) : file_(fileName), text_(text) {}

    // Runs once per scanner, because it gives its node list away at the end. For [1,2] the loop
    // goes round twice: the first afterValue takes the comma and asks for another value, the
    // second takes the ']' and finds the end of the text.
    std::vector<Node> run() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            bomLength_ = 3;
            i_ = 3;
            cursorOffset_ = 3;
        }
        skipSpace();
        for (;;) {
            scanValue();
            if (!afterValue()) break;
        }
        // Waiting until here lets a syntax error anywhere in the text win over a duplicate key.
        // The path was stored when the object closed, because the stack is empty by now.
        if (duplicate_) {
            throw LevelDataError(file_, posAt(duplicate_->offset), duplicate_->path,
                                 "duplicate key " + quoteForMessage(duplicate_->key));
        }
        return std::move(nodes_);
    }

    // The document's value, once run() has returned.
    Json takeRoot() { return std::move(root_); }

    // Moves a cached cursor on from the last offset asked for, so offsets asked for in rising
    // order cost one walk over the text in total. An earlier offset starts again from the first
    // character.
    SourcePos posAt(std::size_t offset) {
        if (offset < cursorOffset_) {
            cursorOffset_ = bomLength_;
            cursor_ = SourcePos{1, 1};
        }
        for (; cursorOffset_ < offset && cursorOffset_ < text_.size(); ++cursorOffset_) {
            const char c = text_[cursorOffset_];
            if (c == '\n') {
                ++cursor_.line;
                cursor_.column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                // UTF-8 continuation bytes have 10 as their top bits and add no column, so columns
                // count code points: a two-byte character moves the column by one.
                ++cursor_.column;
            }
        }
        return cursor_;
    }

private:
    // One open container. In an object, readKey fills key and keyOffset before each member, and
    // newNode then uses them to file the value.
    struct Frame {
        std::uint32_t node;
        bool isObject;
        std::string key;  // the key just read, until the member's value is attached
        std::size_t keyOffset = 0;
        // The container being filled. Only the innermost open container ever gains an element,
        // so the ones further out never move an element that a frame points at.
        Json* value = nullptr;
    };
    // The repeated key that lies earliest in the file among those found so far.
    struct Duplicate {
        std::size_t offset;
        std::string key;
        std::string path;
    };

    bool atEnd() const { return i_ >= text_.size(); }
    bool peek(char c) const { return i_ < text_.size() && text_[i_] == c; }

    // Syntax errors name the container they occur in, or with `leaf` the value being read.
    [[noreturn]] void error(std::size_t offset, const std::string& message, bool leaf = false) {
        JsonPointer path = containerPath(stack_.size());
        // newNode has already entered the value in its container when a leaf error is raised, so
        // the last token is the value's own: a bad second element of the array under "a" is
        // reported at /a/1, and without `leaf` at /a.
        if (leaf && !stack_.empty()) appendLastToken(path, stack_.back());
        throw LevelDataError(file_, posAt(offset), path.to_string(), message);
    }

    // The frame's container must have at least one entry. The last one is the newest only while
    // the container is open, because closeContainer sorts the members; callers therefore use this
    // on open frames alone.
    void appendLastToken(JsonPointer& path, const Frame& frame) const {
        const Node& node = nodes_[frame.node];
        if (frame.isObject) {
            path.push_back(node.members.back().key);
        } else {
            path.push_back(std::to_string(node.elements.size() - 1));
        }
    }

    // Pointer to the container of stack_[depth - 1].
    JsonPointer containerPath(std::size_t depth) const {
        JsonPointer path;
        // Each frame supplies the token that leads to the frame above it, so the last one adds
        // nothing. A depth of 0 or 1 gives the empty pointer, which is the root.
        for (std::size_t k = 1; k < depth; ++k) appendLastToken(path, stack_[k - 1]);
        return path;
    }

    std::string describe(std::size_t offset) const {
        if (offset >= text_.size()) return "end of file";
        const char c = text_[offset];
        const auto u = static_cast<unsigned char>(c);
        if (c == '"') return "a string";
        if (c == '\'') return "\"'\"";
        if (isWordChar(c) || c == '-' || c == '+' || c == '.') {
            // Signs and points belong to the run, so -1.5x is shown as one item and not as a lone
            // '-'. The run is cut at 24 bytes to keep messages short.
            std::size_t end = offset;
            while (end < text_.size() && end - offset < 24 &&
                   (isWordChar(text_[end]) || text_[end] == '-' || text_[end] == '+' || text_[end] == '.')) {
                ++end;
            }
            return "'" + std::string(text_.substr(offset, end - offset)) + "'";
        }
        if (u < 0x20 || u == 0x7F) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "control character 0x%02X", u);
            return buf;
        }
        if (u >= 0x80) return "a non-ASCII character";
        return std::string("'") + c + "'";
    }

    void skipSpace() {
        // Goes round again after each comment, since more space or another comment may follow it.
        for (;;) {
            while (i_ < text_.size() &&
                   (text_[i_] == ' ' || text_[i_] == '\t' || text_[i_] == '\n' || text_[i_] == '\r')) {
                ++i_;
            }
            if (!peek('/')) return;
            const std::size_t start = i_;
            if (i_ + 1 < text_.size() && text_[i_ + 1] == '/') {
                // A NUL byte ends a line comment as a line break does, and what follows it is
                // level data again: that is how the values are read, and the two must agree.
                i_ += 2;
                while (i_ < text_.size() && text_[i_] != '\n' && text_[i_] != '\r' && text_[i_] != '\0') ++i_;
                // A line break is left for the space loop, which takes it on the next round. A NUL
                // byte is not space there and has to be stepped over here.
                if (i_ < text_.size() && text_[i_] == '\0') ++i_;
            } else if (i_ + 1 < text_.size() && text_[i_ + 1] == '*') {
                const std::size_t close = text_.find("*/", i_ + 2);
                if (close == std::string_view::npos) {
                    error(start, "unterminated comment: '/*' has no closing '*/'");
                }
                // Cutting the view at the close keeps a NUL byte further on from being blamed on
                // this comment. The cut starts at 0, so the result is still an offset into the
                // whole text.
                const std::size_t nul = text_.substr(0, close).find('\0', i_ + 2);
                if (nul != std::string_view::npos) error(nul, "a NUL byte inside a comment");
                i_ = close + 2;
            } else {
                error(start, "stray '/': comments start with '//' or '/*'");
            }
        }
    }

    // Level data is mostly small objects and [x, y, z] triples: room for four from the first
    // member or element saves growing one step at a time.
    static constexpr std::size_t kFirstRoom = 4;

    // Records the value starting at `offset` and makes room for it in its container; `value`
    // is where it goes.
    std::uint32_t newNode(std::size_t offset, Json*& value) {
        // Nodes are numbered in the order in which values start, so the root is 0 and a container
        // precedes its contents: in [7,[8]] the inner array is node 2 and the 8 is node 3.
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(Node{posAt(offset), {}, {}});
        if (stack_.empty()) {
            value = &root_;
            return index;
        }
        Frame& parent = stack_.back();
        // This reference must be taken after the push_back above, which may move the nodes.
        Node& parentNode = nodes_[parent.node];
        if (parent.isObject) {
            // A repeated key keeps its later value, as nlohmann-json does; the document is
            // refused for it at the end anyway.
            value = &(*parent.value->get_ptr<Json::object_t*>())[parent.key];
            if (parentNode.members.empty()) parentNode.members.reserve(kFirstRoom);
            // The key is moved out only now, after it has picked the slot in the object above. A
            // repeated key still gets an entry of its own here, which is how closeContainer finds
            // it.
            parentNode.members.push_back({std::move(parent.key), index, parent.keyOffset});
        } else {
            auto& elements = *parent.value->get_ptr<Json::array_t*>();
            if (elements.empty()) elements.reserve(kFirstRoom);
            value = &elements.emplace_back();
            if (parentNode.elements.empty()) parentNode.elements.reserve(kFirstRoom);
            parentNode.elements.push_back(index);
        }
        return index;
    }

    // Reads one value; a container is only opened here and filled by the main loop.
    void scanValue() {
        // Each round opens one container or reads one leaf: [[1]] takes three rounds, two for the
        // arrays and one for the 1.
        for (;;) {
            Json* value = nullptr;
            // The node is recorded before the text is looked at, so that an error here can name
            // the value: if the file ends after "[1," the missing value is reported at /1.
            const std::uint32_t node = newNode(i_, value);
            if (atEnd()) error(i_, "unexpected end of file; expected a value", true);
            const char c = text_[i_];
            if (c == '{' || c == '[') {
                const bool isObject = c == '{';
                // Checked before the push, so kMaxDepth containers may be open at once and the
                // next one is refused.
                if (stack_.size() >= kMaxDepth) {
                    error(i_, "arrays and objects nested more than " + std::to_string(kMaxDepth) + " deep", true);
                }
                *value = Json(isObject ? Json::value_t::object : Json::value_t::array);
                stack_.push_back(Frame{node, isObject, {}, 0, value});
                ++i_;
                skipSpace();
                // An empty container has no value for the next round to read, so it is closed
                // here; otherwise the loop would meet the closing bracket where it expects a
                // value.
                if (peek(isObject ? '}' : ']')) {
                    ++i_;
                    closeContainer();
                    return;
                }
                // The key has to be in the frame before the next round, because newNode files the
                // value under it.
                if (isObject) readKey();
                continue;  // the first member or element
            }
            if (c == '"') {
                std::string text;
                scanString(&text, true);
                *value = std::move(text);
            } else if (c == '-' || isDigit(c)) {
                *value = scanNumber();
            } else {
                *value = scanLiteral();
            }
            return;
        }
    }

    // After a complete value: consumes separators and closing brackets. Returns true when
    // another value is due, false at the end of the document.
    bool afterValue() {
        // One value can complete several containers: after the 1 in [[1]] the loop takes both
        // brackets before it sees the end of the text.
        for (;;) {
            skipSpace();
            if (stack_.empty()) {
                if (!atEnd()) {
                    error(i_, "unexpected " + describe(i_) +
                                  " after the end of the document (only one top-level value is allowed)");
                }
                return false;
            }
            const bool isObject = stack_.back().isObject;
            const char close = isObject ? '}' : ']';
            if (peek(',')) {
                ++i_;
                skipSpace();
                // A trailing comma gets its own message here. Left to readKey or scanValue, it
                // would only be reported as a missing key or value.
                if (peek(close)) {
                    error(i_, isObject ? "expected a key after ',' (no trailing comma before '}')"
                                       : "expected a value after ',' (no trailing comma before ']')");
                }
                if (isObject) readKey();
                return true;
            }
            if (peek(close)) {
                ++i_;
                closeContainer();
                continue;
            }
            if (atEnd()) {
                // A container's node is recorded at its opening bracket, so its position is where
                // the unclosed one began.
                const SourcePos open = nodes_[stack_.back().node].pos;
                error(i_, std::string("unexpected end of file; missing '") + close + "' to close the " +
                              (isObject ? "object" : "array") + " opened at line " + std::to_string(open.line) +
                              ", column " + std::to_string(open.column));
            }
            error(i_, isObject ? "expected ',' or '}' after object member, got " + describe(i_)
                               : "expected ',' or ']' after array element, got " + describe(i_));
        }
    }

    // Sorts an object's members for the binary search in childNode and looks for repeated keys.
    // Elements stay in file order, which is their index order.
    void closeContainer() {
        const Frame& frame = stack_.back();
        if (frame.isObject) {
            auto& members = nodes_[frame.node].members;
            // Stable, so within equal keys the first one in the file stays first and the one
            // after it is the copy to report.
            const auto byKey = [](const Node::Member& a, const Node::Member& b) { return a.key < b.key; };
            if (members.size() <= 16) {
                // Level-data objects are small; insertion sort is stable and allocates nothing.
                for (std::size_t k = 1; k < members.size(); ++k) {
                    for (std::size_t m = k; m > 0 && byKey(members[m], members[m - 1]); --m) {
                        std::swap(members[m], members[m - 1]);
                    }
                }
            } else {
                std::stable_sort(members.begin(), members.end(), byKey);
            }
            for (std::size_t k = 1; k < members.size(); ++k) {
                // Sorting has put equal keys side by side, so k is the second of its run; the loop
                // further down skips the third and later copies.
                if (members[k].key != members[k - 1].key) continue;
                // Repeated keys do not turn up in file order, because inner objects close first
                // and members are visited by key. In {"a":1,"a":{"b":1,"b":2}} the second "b" at
                // offset 18 is found first, then replaced by the second "a" at offset 7.
                if (!duplicate_ || members[k].keyOffset < duplicate_->offset) {
                    JsonPointer path = containerPath(stack_.size());
                    path.push_back(members[k].key);
                    duplicate_ = Duplicate{members[k].keyOffset, members[k].key, path.to_string()};
                }
                while (k + 1 < members.size() && members[k + 1].key == members[k].key) ++k;
            }
        }
        // The pop comes last: `frame` refers into the stack, and the path above is built while
        // this object is still on it.
        stack_.pop_back();
    }

    // Needs an object on top of the stack and i_ past any space. Leaves the key in the frame and
    // i_ at the member's value, the offset that newNode records.
    void readKey() {
        if (atEnd()) error(i_, "unexpected end of file; expected a key");
        if (!peek('"')) error(i_, "expected a double-quoted key, got " + describe(i_));
        Frame& frame = stack_.back();
        frame.keyOffset = i_;
        // scanString appends, and newNode has moved the previous key out, which leaves the string
        // in an unspecified state.
        frame.key.clear();
        // No leaf here: the member is not recorded yet, so an error in its key names the object.
        scanString(&frame.key, false);
        skipSpace();
        if (!peek(':')) {
            error(i_, "expected ':' after key " + quoteForMessage(stack_.back().key) + ", got " + describe(i_));
        }
        ++i_;
        skipSpace();
    }

    // Validates (and with `out`, decodes) the string whose opening quote is at i_.
    void scanString(std::string* out, bool leaf) {
        const std::size_t start = i_++;
        for (;;) {
            // Reported at the opening quote, since the end of the file would not show which string
            // was left open.
            if (atEnd()) error(start, "unterminated string (missing closing '\"')", leaf);
            const char c = text_[i_];
            const auto u = static_cast<unsigned char>(c);
            if (c == '"') {
                ++i_;
                return;
            }
            if (c == '\\') {
                scanEscape(out, leaf);
            } else if (u < 0x20) {
                if (c == '\n' || c == '\r') {
                    error(i_, "line break inside a string (missing closing '\"'?)", leaf);
                }
                error(i_, describe(i_) + " inside a string; write it as an escape such as \\t or \\u0001", leaf);
            } else if (u < 0x80) {
                // Plain ASCII is copied a run at a time. The character at i_ already meets the
                // loop's conditions, so the loop moves on by at least one.
                const std::size_t run = i_;
                while (i_ < text_.size() && text_[i_] != '"' && text_[i_] != '\\' &&
                       static_cast<unsigned char>(text_[i_]) >= 0x20 && static_cast<unsigned char>(text_[i_]) < 0x80) {
                    ++i_;
                }
                if (out) out->append(text_.substr(run, i_ - run));
            } else {
                // A length of 0 stands for an invalid sequence. Otherwise the bytes are copied as
                // they are, without decoding.
                const std::size_t length = utf8SequenceLength(text_, i_);
                if (length == 0) error(i_, "invalid UTF-8 byte in string", leaf);
                if (out) out->append(text_.substr(i_, length));
                i_ += length;
            }
        }
    }

    void scanEscape(std::string* out, bool leaf) {
        const std::size_t start = i_;
        if (i_ + 1 >= text_.size()) error(start, "unterminated string (missing closing '\"')", leaf);
        const char c = text_[i_ + 1];
        char simple = 0;
        switch (c) {
        case '"':
            simple = '"';
            break;
        case '\\':
            simple = '\\';
            break;
        case '/':
            simple = '/';
            break;
        case 'b':
            simple = '\b';
            break;
        case 'f':
            simple = '\f';
            break;
        case 'n':
            simple = '\n';
            break;
        case 'r':
            simple = '\r';
            break;
        case 't':
            simple = '\t';
            break;
        case 'u':
            break;
        default: {
            const auto u = static_cast<unsigned char>(c);
            const std::string shown =
                (u >= 0x20 && u < 0x7F) ? std::string("'\\") + c + "'" : "'\\' followed by " + describe(i_ + 1);
            error(start, "invalid escape " + shown + " in string (valid: \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)",
                  leaf);
        }
        }
        if (simple) {
            if (out) out->push_back(simple);
            i_ += 2;
            return;
        }
        std::uint32_t cp = readHex4(start, leaf);
        // The branch below consumes a low half together with its high half, so one met here stands
        // alone.
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            error(start, "invalid \\u escape: low surrogate without a preceding high surrogate", leaf);
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // readHex4 has moved i_ past the first escape, so the other half of the pair must
            // begin exactly here.
            const std::size_t second = i_;
            if (!(peek('\\') && i_ + 1 < text_.size() && text_[i_ + 1] == 'u')) {
                error(start, "invalid \\u escape: high surrogate must be followed by a \\u low surrogate", leaf);
            }
            const std::uint32_t low = readHex4(second, leaf);
            if (low < 0xDC00 || low > 0xDFFF) {
                error(second, "invalid \\u escape: expected a low surrogate (\\uDC00 to \\uDFFF)", leaf);
            }
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) appendUtf8(*out, cp);
    }

    // Reads "\uXXXX" at i_ (the backslash) and leaves i_ after it.
    std::uint32_t readHex4(std::size_t escapeStart, bool leaf) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // The 2 steps over the backslash and the 'u'. i_ itself moves only after all four
            // digits have passed.
            const std::size_t at = i_ + 2 + k;
            const int digit = at < text_.size() ? hexValue(text_[at]) : -1;
            if (digit < 0) error(escapeStart, "invalid \\u escape: expected four hex digits", leaf);
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        i_ += 6;
        return value;
    }

    Json scanNumber() {
        const std::size_t start = i_;
        // Only a point or an exponent clears this, so 1.0 and 1e2 become doubles although their
        // values are whole.
        bool whole = true;
        if (peek('-')) ++i_;
        if (atEnd() || !isDigit(text_[i_])) {
            error(i_, "invalid number: expected a digit after '-'", true);
        }
        if (text_[i_] == '0') {
            ++i_;
            // After a leading 0 only a point, an exponent or the end of the number may follow: 0.5
            // passes and 05 does not.
            if (!atEnd() && isDigit(text_[i_])) {
                error(start, "invalid number: leading zeros are not allowed", true);
            }
        } else {
            while (!atEnd() && isDigit(text_[i_])) ++i_;
        }
        bool hasExponent = false;
        if (peek('.')) {
            whole = false;
            ++i_;
            if (atEnd() || !isDigit(text_[i_])) error(i_, "invalid number: expected a digit after '.'", true);
            while (!atEnd() && isDigit(text_[i_])) ++i_;
        }
        if (peek('e') || peek('E')) {
            hasExponent = true;
            whole = false;
            ++i_;
            if (peek('+') || peek('-')) ++i_;
            if (atEnd() || !isDigit(text_[i_])) {
                error(i_, "invalid number: expected a digit in the exponent", true);
            }
            while (!atEnd() && isDigit(text_[i_])) ++i_;
        }
        // Only an exponent or some 300 digits can leave the range of a double.
        const std::string_view token = text_.substr(start, i_ - start);
        if (hasExponent || token.size() > 300) {
            double value = 0;
            const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
            // from_chars reports the same error for too large and too small, so numberOverflows
            // tells them apart: 1e400 is refused, while 1e-400 goes on to numberValue and becomes
            // zero.
            if (result.ec == std::errc::result_out_of_range && numberOverflows(token)) {
                error(start, "number " + quoteForMessage(token) + " is too large for a double", true);
            }
        }
        return numberValue(token, whole);
    }

    Json scanLiteral() {
        const std::size_t start = i_;
        std::size_t end = i_;
        while (end < text_.size() && isWordChar(text_[end])) ++end;
        // The whole word is taken before comparing, so "trueish" is refused as one word and not
        // read as true with something after it.
        const std::string_view word = text_.substr(start, end - start);
        if (word == "true" || word == "false" || word == "null") {
            i_ = end;
            if (word == "null") return nullptr;
            return word == "true";
        }
        // An empty word means that this character cannot start a value at all.
        if (word.empty()) {
            if (peek('\'')) error(start, "expected a value, got \"'\" (strings use double quotes)", true);
            error(start, "expected a value, got " + describe(start), true);
        }
        // Lowering the word serves the message alone: True is still refused, with a hint to write
        // true.
        std::string lower(word);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char ch) { return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch); });
        if (lower == "true" || lower == "false" || lower == "null") {
            error(start, "expected a value, got '" + std::string(word) + "' (write " + lower + " in lower case)", true);
        }
        error(start, "expected a value, got '" + std::string(word.substr(0, 40)) + "' (text must be in double quotes)",
              true);
    }

    const std::string& file_;
    std::string_view text_;
    std::size_t i_ = 0;
    std::size_t bomLength_ = 0;
    // cursor_ is the line and column of this offset, so the two must change together.
    std::size_t cursorOffset_ = 0;
    SourcePos cursor_{1, 1};
    std::vector<Node> nodes_;
    // Open containers, outermost first; empty once the root value is complete.
    std::vector<Frame> stack_;
    std::optional<Duplicate> duplicate_;
    // Frames point into this tree, so it must stay in place until run() has returned.
    Json root_;
};

JsonSource JsonSource::parse(std::string fileName, std::string_view text) {
    Scanner scanner(fileName, text);
    std::vector<Node> nodes = scanner.run();
    // takeRoot() empties the scanner's root, so it has to follow run(). It does not read the file
    // name, so the order in which these arguments are evaluated does not matter.
    return JsonSource(std::move(fileName), scanner.takeRoot(), std::move(nodes));
}

JsonSource JsonSource::load(const std::string& path) {
    const BoundedRead file = readBoundedFile(path, kMaxFileBytes);
    if (file.outcome != BoundedRead::Outcome::Read)
        throw LevelDataError(path, SourcePos{}, "", "cannot read level data: " + file.problem);
    // The path becomes the document's file name, so later errors name the file as it was opened.
    return parse(path, file.text);
}

SourcePos JsonSource::positionOf(const JsonPointer& p) const {
    // json_pointer does not expose its reference tokens, so split its string form.
    const std::string text = p.to_string();
    // These are views into `text`, which lives until the call at the end has returned.
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    // A '/' inside a key is spelled "~1", so each '/' found here is a separator. For "/a/b" end is
    // 2 and then 4, giving a and b; the empty pointer gives no tokens and so the root.
    while (at < text.size()) {
        // text[at] is the '/' that opens the next token.
        std::size_t end = text.find('/', at + 1);
        if (end == std::string::npos) end = text.size();
        tokens.emplace_back(text.data() + at + 1, end - at - 1);
        at = end;
    }
    return positionOf(tokens);
}

SourcePos JsonSource::positionOf(const std::vector<std::string_view>& escapedTokens) const {
    std::uint32_t current = 0;
    for (const std::string_view escaped : escapedTokens) {
        const auto next = childNode(current, escaped);
        // Later tokens must not be tried once one has failed: for /a/x/y where a has no x, going
        // on would look for y in a.
        if (!next) break;
        current = *next;
    }
    return nodes_[current].pos;
}

std::optional<std::uint32_t> JsonSource::childNode(std::uint32_t node, std::string_view escaped) const {
    std::string token;
    token.reserve(escaped.size());
    // Unescaping in one pass keeps the result of one escape from starting another: "~01" becomes
    // "~1", not "/". A '~' at the very end is kept as it is.
    for (std::size_t k = 0; k < escaped.size(); ++k) {
        if (escaped[k] == '~' && k + 1 < escaped.size()) {
            token.push_back(escaped[k + 1] == '1' ? '/' : '~');
            ++k;
        } else {
            token.push_back(escaped[k]);
        }
    }
    // A node has members, elements or neither. Leaves and empty containers have neither and reach
    // the last return.
    const Node& n = nodes_[node];
    if (!n.members.empty()) {
        // Depends on the order closeContainer left, so both must compare keys the same way.
        // lower_bound gives the first key not less than the token, hence the equality check after
        // it.
        const auto it = std::lower_bound(n.members.begin(), n.members.end(), token,
                                         [](const Node::Member& m, const std::string& key) { return m.key < key; });
        if (it == n.members.end() || it->key != token) return std::nullopt;
        return it->node;
    }
    if (!n.elements.empty()) {
        // An index counts only in its plain form, so "01", "-1" and the empty token lead nowhere.
        // from_chars then refuses digits too large for size_t.
        const bool wellFormed =
            !token.empty() && (token == "0" || token[0] != '0') && std::all_of(token.begin(), token.end(), isDigit);
        std::size_t index = 0;
        if (!wellFormed || std::from_chars(token.data(), token.data() + token.size(), index).ec != std::errc{} ||
            index >= n.elements.size()) {
            return std::nullopt;
        }
        return n.elements[index];
    }
    return std::nullopt;
}

// The position may be that of an ancestor, but the path in the error is still `p` in full, so a
// missing member is named as well as the object that lacks it.
void JsonSource::fail(const JsonPointer& p, const std::string& message) const {
    throw LevelDataError(fileName_, positionOf(p), p.to_string(), message);
}

}  // namespace engine
