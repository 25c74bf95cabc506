#pragma once
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/math.h"

namespace engine {

class GameObject;

// The observable record of a run: one JSON object per line,
// {"f":FRAME,"t":GAME_SECONDS,"ev":KIND,...}. Outside tools read it, so the kinds, their
// fields and the number formats are a contract. Nothing is formatted when no sink is set.
class Trace {
public:
    class Line {
    public:
        Line(Trace* trace, std::string_view kind);
        Line(Line&& o) noexcept : trace_(o.trace_), text_(std::move(o.text_)) { o.trace_ = nullptr; }
        Line(const Line&) = delete;
        ~Line();
        Line& str(std::string_view key, std::string_view value);
        // The object's path from the scene root, built only when the line is written: call
        // sites pass the object, never a path string made in advance.
        Line& obj(std::string_view key, const GameObject& object);
        Line& num(std::string_view key, double value);
        Line& integer(std::string_view key, int64_t value);
        Line& boolean(std::string_view key, bool value);
        Line& vec(std::string_view key, const Vec3& value);
        Line& vec(std::string_view key, const Vec2& value);
        Line& rgba(std::string_view key, const Color& value);

    private:
        void key(std::string_view k);
        void floats(std::initializer_list<float> values);  // a JSON array of shortest floats
        Trace* trace_;
        std::string text_;
    };

    void setSink(std::ostream* sink) { sink_ = sink; }
    std::ostream* sink() const { return sink_; }
    bool enabled() const { return sink_ != nullptr; }
    void setClock(uint64_t frame, double gameSeconds) {
        frame_ = frame;
        time_ = gameSeconds;
    }
    // A line is written when the returned builder goes out of scope.
    Line event(std::string_view kind) { return Line(enabled() ? this : nullptr, kind); }

    // Shared number formats: shortest text that reads back as the same float; times are
    // rounded to 0.1 ms so they read well and stay stable.
    static std::string formatFloat(double value);
    static std::string formatTime(double seconds);
    static void appendEscaped(std::string& out, std::string_view text);

private:
    static void appendEscapedChars(std::string& out, std::string_view text);
    static void appendPath(std::string& out, const GameObject& object);
    std::ostream* sink_ = nullptr;
    uint64_t frame_ = 0;
    double time_ = 0.0;
};

}  // namespace engine
