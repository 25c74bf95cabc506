/*
 * Advances a clock on every physics step, in a mode chosen by flags from the level data. The level
 * clock adds the step time until the finish trigger stores it or the limit passes; the rescue
 * clock falls by a fixed tick until time runs out or enough lifeboats are rescued. Results go to
 * the preference store and the shared CountdownStatics before the next scene is requested. Both
 * modes use timeLeft and show.
 */
#include "rescue/Countdown.h"

#include <cmath>
#include <cstring>

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/number_format.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr float kLevelTimeLimit = 900.0f;  // game seconds before the level gives up
constexpr float kRescueStart = 2200.0f;
// From 2200 this gives about 22000 steps, or 440 seconds at fifty steps a second.
constexpr float kRescueTick = 0.1f;    // per physics step, whatever the step length
constexpr float kRescuesToWin = 6.0f;  // more than this many wins
constexpr engine::Color kRescuedTint{74, 255, 22, 118};
}  // namespace

void Countdown::describe(engine::Fields& f) {
    f.field("timertext", timertext);
    f.field("timeLeft", timeLeft);
    f.field("LB1", LB1);
    f.field("LB2", LB2);
    f.field("LB3", LB3);
    f.field("LB4", LB4);
    f.field("LB5", LB5);
    f.field("LB6", LB6);
    f.field("LB7", LB7);
    f.field("LB8", LB8);
    f.field("Valdora", Valdora);
    f.field("RescueShip", RescueShip);
    f.field("ICE1", ICE1);
    f.field("ICE2", ICE2);
}

CountdownStatics& Countdown::statics(engine::Application& app) { return app.state<CountdownStatics>(); }

void Countdown::awake() {
    if (!Valdora) return;
    // In level mode the lookup replaces any timertext from the level data; the rescue clock keeps
    // the one it was given.
    timertext = findByName(names::Timer);
    if (!timertext)
        app().warn("Countdown on " + object().path() + ": no active object named \"" + names::Timer +
                   "\" to show the level clock on");
}

// The count outlives scene loads, so without this reset a mission would begin with the previous
// one's rescues.
void Countdown::start() { statics(app()).Lifeboatrescues = 0.0f; }

void Countdown::fixedUpdate() {
    if (Valdora) levelClock();
    if (RescueShip) rescueClock();
}

void Countdown::levelClock() {
    timeLeft += deltaTime();
    show();
    if (timeLeft > kLevelTimeLimit) loadScene(scenes::Menu);
}

void Countdown::rescueClock() {
    // Winding happens on the first step, so a timeLeft set in the level data has no effect in this
    // mode.
    if (onoff) {
        timeLeft = kRescueStart;
        onoff = false;
    }
    timeLeft -= kRescueTick;
    show();
    if (timeLeft < 0.0f) loadScene(scenes::RescueFail);

    CountdownStatics& s = statics(app());
    const engine::ObjectRef* icons[] = {&LB1, &LB2, &LB3, &LB4, &LB5, &LB6, &LB7, &LB8};
    for (int n = 1; n <= 8; ++n) {
        // Icon n needs more than n - 1 rescues: with 3 rescues, icon 3 is tinted (3 > 2) and icon
        // 4 is not (3 > 3).
        if (!(s.Lifeboatrescues > static_cast<float>(n - 1))) continue;
        if (engine::GameObject* icon = icons[n - 1]->get())
            if (auto* image = icon->getComponent<engine::Image>()) image->setColor(kRescuedTint);
    }

    // Six rescues are not enough, since 6 > 6 is false; the seventh wins.
    if (s.Lifeboatrescues > kRescuesToWin) {
        prefs().setFloat(prefkeys::MostLivesSaved, timeLeft);
        prefs().setFloat(prefkeys::LifeRescued, s.Lifeboatrescues);
        s.MostLivesSaved = prefs().getFloat(prefkeys::MostLivesSaved);
        loadScene(scenes::ScoreScreen2);
    }
}

void Countdown::show() {
    engine::GameObject* o = timertext.get();
    if (!o) return;
    if (clockText_.object() != o) clockText_ = o->getComponent<engine::Text>();
    engine::Text* text = clockText_.get();
    if (!text) return;
    // The clock shows whole numbers, so its text only changes when the rounded value does;
    // spelling it out every step would build the same string fifty times a second.
    const double rounded = std::round(static_cast<double>(timeLeft));
    // 7.4 and 7.2 both round to 7 and reuse the stored text. The bytes are compared, so 0.0 and
    // -0.0 count as different, and a non-finite value is spelt out every time.
    if (!shownKnown_ || !std::isfinite(rounded) || std::memcmp(&rounded, &shownRounded_, sizeof rounded) != 0) {
        shownText_ = formatTwoDigits(timeLeft);
        shownRounded_ = rounded;
        shownKnown_ = true;
    }
    text->setText(shownText_);
}

void Countdown::onTriggerEnter(engine::GameObject& other) {
    if (other.tag() != tags::Timer) return;
    CountdownStatics& s = statics(app());
    if (ICE1 && Valdora) {
        // Stored before the scene change, because the score screen reads its result from the
        // preference store when it starts.
        prefs().setFloat(prefkeys::FastesttimeV2, timeLeft);
        s.fastesttime = prefs().getFloat(prefkeys::FastesttimeV2);
        loadScene(scenes::ScoreScreen);
    }
    if (ICE2 && Valdora) {
        prefs().setFloat(prefkeys::FastesttimeV22, timeLeft);
        s.fastesttime2 = prefs().getFloat(prefkeys::FastesttimeV22);
        loadScene(scenes::ScoreScreen1);
    }
}

}  // namespace valdora
