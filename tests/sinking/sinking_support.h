#pragma once
// Shared helpers of the sinking tests: worlds stepped one physics step per frame, and game
// times read back from trace lines.
#include <functional>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "support/test_world.h"

namespace valdora::sinking_test {

using testing_support::TestWorld;

// At 50 frames per game second every frame holds exactly one physics step of 0.02.
inline constexpr double kStepFps = 50.0;
inline constexpr float kStep = 0.02f;

inline void steps(TestWorld& w, int n) { w.frames(n, kStepFps); }

// Trace times are written to 0.1 ms.
inline constexpr double kTraceSlack = 1e-4;

// The "t" of each trace line containing `needle`.
inline std::vector<double> traceTimes(const TestWorld& w, const std::string& needle) {
    std::vector<double> out;
    for (const std::string& line : w.traceLines(needle)) {
        const std::size_t at = line.find("\"t\":");
        if (at != std::string::npos) out.push_back(std::stod(line.substr(at + 4)));
    }
    return out;
}

// Plays 60 Hz frames until `done` holds (at most `limit` game seconds more) and returns the
// game time of the frame in which it first held, or a negative value if it never did.
inline double playUntil(TestWorld& w, const std::function<bool()>& done, double limit) {
    const double end = w.app().time().now + limit;
    while (w.app().time().now < end) {
        w.frames(1);
        if (done()) return w.app().time().now;
    }
    return -1.0;
}

// Trace needle for the activation events of one object path.
inline std::string activeEvent(const std::string& path, bool value) {
    return "\"ev\":\"active\",\"obj\":\"" + path + "\",\"value\":" + (value ? "true" : "false");
}

}  // namespace valdora::sinking_test
