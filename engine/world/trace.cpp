/*
 * Builds trace lines as text and hands each one whole to the output stream. The constructor opens
 * the JSON object with frame, time and kind, the chained value methods append a key and a value,
 * and the destructor closes the object and writes it. A line built with a null trace is inert,
 * since those methods return before touching the text. The sink is looked up only at the write, so
 * the trace and its sink must stay in place for as long as a line lives.
 */
#include "engine/world/trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/base/utf8.h"
#include "engine/world/game_object.h"

namespace engine {

// Frame and time are taken here, not at the write. Frame 12 at 0.5 s with kind size gives
// {"f":12,"t":0.5,"ev":"size" and stays open for more fields.
Trace::Line::Line(Trace* trace, std::string_view kind) : trace_(trace) {
    if (!trace_) return;
    text_.reserve(96);
    text_ += "{\"f\":";
    text_ += std::to_string(trace_->frame_);
    text_ += ",\"t\":";
    text_ += formatTime(trace_->time_);
    text_ += ",\"ev\":";
    appendEscaped(text_, kind);
}

Trace::Line::~Line() {
    // Moving from a line nulls its trace, so the moved-from one stops here and the text is written
    // once.
    if (!trace_) return;
    text_ += "}\n";
    trace_->sink_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
}

void Trace::Line::key(std::string_view k) {
    // No first-field case is needed for the comma, because the constructor has already written
    // three fields.
    text_ += ',';
    appendEscaped(text_, k);
    text_ += ':';
}

Trace::Line& Trace::Line::str(std::string_view k, std::string_view value) {
    if (!trace_) return *this;
    key(k);
    appendEscaped(text_, value);
    return *this;
}

Trace::Line& Trace::Line::obj(std::string_view k, const GameObject& object) {
    if (!trace_) return *this;
    key(k);
    text_ += '"';
    appendPath(text_, object);
    text_ += '"';
    return *this;
}

Trace::Line& Trace::Line::num(std::string_view k, double value) {
    if (!trace_) return *this;
    key(k);
    text_ += formatFloat(value);
    return *this;
}

Trace::Line& Trace::Line::integer(std::string_view k, int64_t value) {
    if (!trace_) return *this;
    key(k);
    text_ += std::to_string(value);
    return *this;
}

Trace::Line& Trace::Line::boolean(std::string_view k, bool value) {
    if (!trace_) return *this;
    key(k);
    text_ += value ? "true" : "false";
    return *this;
}

void Trace::Line::floats(std::initializer_list<float> values) {
    // The bracket serves as the first separator and commas follow it: 1 and 2.5 give [1,2.5].
    char separator = '[';
    for (float v : values) {
        text_ += separator;
        text_ += formatFloat(v);
        separator = ',';
    }
    text_ += ']';
}

Trace::Line& Trace::Line::vec(std::string_view k, const Vec3& v) {
    if (!trace_) return *this;
    key(k);
    floats({v.x, v.y, v.z});
    return *this;
}

Trace::Line& Trace::Line::vec(std::string_view k, const Vec2& v) {
    if (!trace_) return *this;
    key(k);
    floats({v.x, v.y});
    return *this;
}

Trace::Line& Trace::Line::rgba(std::string_view k, const Color& c) {
    if (!trace_) return *this;
    key(k);
    text_ += '[' + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ',' +
             std::to_string(c.a) + ']';
    return *this;
}

std::string Trace::formatFloat(double value) {
    if (!std::isfinite(value)) return "null";  // JSON has no infinities
    // Game values are 32-bit floats; print the shortest text that reads back as that float.
    const float f = static_cast<float>(value);
    // Going through float keeps a widened 0.1f as 0.1 instead of 0.10000000149011612.
    if (static_cast<double>(f) == value || std::abs(value) < 3.0e38) {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, f);
        // to_chars writes no terminator, so the end of the text comes from res.ptr.
        std::string s(buf, res.ptr);
        if (s == "-0") s = "0";
        return s;
    }
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string Trace::formatTime(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", seconds);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point stops the stripping above, so the zeros of a whole number survive: 10 goes from
    // 10.0000 to 10. and then to 10.
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.00001 rounds to -0.0000 and would otherwise be left as -0.
    if (s == "-0") s = "0";
    return s;
}

void Trace::appendPath(std::string& out, const GameObject& object) {
    // The same text as GameObject::path(), escaped piece by piece.
    if (const GameObject* parent = object.parent()) {
        // Recursing before appending puts the root first. The caller adds the quotes around the
        // finished path.
        appendPath(out, *parent);
        out += '/';
    }
    appendEscapedChars(out, object.name());
}

void Trace::appendEscaped(std::string& out, std::string_view text) {
    out += '"';
    appendEscapedChars(out, text);
    out += '"';
}

void Trace::appendEscapedChars(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Unsigned, because bytes from 0x80 up could be negative as plain char and pass for
        // control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else if (c < 0x80) {
                out += ch;
            } else if (const std::size_t n = utf8SequenceLength(text, i)) {
                out.append(text.substr(i, n));
                // The loop adds the last step itself: a three-byte sequence at 4 moves i to 6,
                // then to 7.
                i += n - 1;
            } else {
                // Text is mended where it enters the game; should a byte slip past,
                // the line stays JSON.
                out += "\\ufffd";
            }
        }
    }
}

}  // namespace engine
