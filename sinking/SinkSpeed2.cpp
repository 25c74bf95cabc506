#include "sinking/SinkSpeed2.h"

#include <optional>

#include "engine/world/fields.h"
#include "engine/world/game_object.h"

namespace valdora {

namespace {
constexpr engine::Vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr engine::Vec3 kAstern{0.0f, 0.0f, -1.0f};

// Ramp increments are per physics step.
constexpr float kRise = 0.001f;
constexpr float kFall = 0.0004f;
constexpr float kPeak = 0.2f;
constexpr float kDriftDivisor = 40.0f;

// One row of the plunge schedule: what it sets (nothing where empty), then how long it waits.
struct BobStep {
    std::optional<float> adjust;
    std::optional<float> sink;
    bool logBob;
    double wait;  // negative on the last row: nothing to wait for
};

constexpr std::nullopt_t _ = std::nullopt;

// clang-format off
const BobStep kSchedule[] = {
    /*  1   0.0 */ {1.0f, 0.05f, false, 1.0},
    /*  2   1.0 */ {2.0f, _,     false, 2.0},
    /*  3   3.0 */ {3.0f, _,     false, 2.0},
    /*  4   5.0 */ {_,    _,     false, 2.0},
    /*  5   7.0 */ {4.0f, _,     false, 1.0},
    /*  6   8.0 */ {_,    _,     true,  1.0},
    /*  7   9.0 */ {_,    _,     false, 1.0},
    /*  8  10.0 */ {5.0f, _,     false, 0.6},
    /*  9  10.6 */ {_,    _,     false, 5.0},
    /* 10  15.6 */ {_,    0.02f, false, 12.0},
    /* 11  27.6 */ {4.0f, 0.01f, false, 1.0},
    /* 12  28.6 */ {3.0f, 0.01f, false, 1.0},
    /* 13  29.6 */ {2.0f, 0.03f, false, 0.6},
    /* 14  30.2 */ {_,    0.05f, false, 0.6},
    /* 15  30.8 */ {_,    0.08f, false, 0.6},
    /* 16  31.4 */ {_,    0.1f,  false, 0.6},
    /* 17  32.0 */ {_,    0.14f, false, 0.6},
    /* 18  32.6 */ {_,    0.18f, false, 0.6},
    /* 19  33.2 */ {_,    0.22f, false, 0.6},
    /* 20  33.8 */ {_,    0.25f, false, -1.0},
};
// clang-format on

constexpr const char* kBobLine = "BOB";
}  // namespace

void SinkSpeed2::describe(engine::Fields& f) {
    f.field("Sinkspeed", Sinkspeed);
    f.field("Adustmentspeed", Adustmentspeed);
    f.field("onoff", onoff);
    f.field("onoff2", onoff2);
    f.field("MoveALL", MoveALL);
}

void SinkSpeed2::start() {
    if (MoveALL) {
        // Its first row runs here, before the first physics step, so level-data speeds never
        // move the object in this mode.
        startSequence(SinkBobbing());
    } else {
        onoff = true;
        onoff2 = false;
    }
}

void SinkSpeed2::fixedUpdate() {
    if (MoveALL)
        bob();
    else
        ramp();
}

void SinkSpeed2::ramp() {
    if (onoff) {
        Sinkspeed += kRise;
        if (Sinkspeed >= kPeak) {
            onoff = false;
            onoff2 = true;
        }
        object().translateOwn(kDown * (Sinkspeed * deltaTime()));
    }
    // Also in the step that just turned, which therefore moves the object twice.
    if (onoff2) {
        Sinkspeed -= kFall;
        if (Sinkspeed <= 0.0f) {
            onoff = false;
            onoff2 = false;
        }
        object().translateOwn(kDown * (Sinkspeed * deltaTime()));
    }
}

void SinkSpeed2::bob() {
    object().translateOwn(kDown * (Sinkspeed * deltaTime()));
    object().translateOwn(kAstern * (Adustmentspeed * deltaTime() / kDriftDivisor));
}

engine::Sequence SinkSpeed2::SinkBobbing() {
    // A co_return inside this loop crashes clang 14's coroutine splitting at -O2.
    for (const BobStep& row : kSchedule) {
        if (row.adjust) Adustmentspeed = *row.adjust;
        if (row.sink) Sinkspeed = *row.sink;
        if (row.logBob) log(kBobLine);
        if (row.wait >= 0.0) co_await wait(row.wait);
    }
}

}  // namespace valdora
