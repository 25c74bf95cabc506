#pragma once
#include <string>

#include "engine/world/ref.h"
#include "engine/world/script.h"
#include "engine/world/ui.h"

namespace engine {
class Application;
}

namespace valdora {

// Countdown's class-wide values: one copy per Application, so they outlive scene loads (the
// score screens read what the level left behind) while every new Application starts at 0.
struct CountdownStatics {
    float Lifeboatrescues = 0.0f;  // lifeboats rescued in the current mission
    float fastesttime = 0.0f;      // latest finish of ice level 1
    float fastesttime2 = 0.0f;     // latest finish of ice level 2
    float MostLivesSaved = 0.0f;   // rescue clock left at the latest won mission
};

// The on-screen clock of a level and the judge of how it ends: counts game seconds up in the
// ice levels (Valdora), or counts rescue units down from 2200 in the rescue mission
// (RescueShip).
class Countdown : public engine::Script {
public:
    const char* typeName() const override { return "Countdown"; }
    void describe(engine::Fields& f) override;

    static CountdownStatics& statics(engine::Application& app);

    // When the object first becomes active: the level clock finds its "Timer" text.
    void awake() override;
    // Once, when the clock starts: a new mission (or level) begins with no rescues.
    void start() override;
    // Every physics step: the level clock, then the rescue clock.
    void fixedUpdate() override;
    // The liner crossing the finish volume.
    void onTriggerEnter(engine::GameObject& other) override;

    engine::ObjectRef timertext;
    float timeLeft = 0.0f;                                     // game seconds counted up, or rescue units left
    engine::ObjectRef LB1, LB2, LB3, LB4, LB5, LB6, LB7, LB8;  // lifeboat icons
    bool Valdora = false;                                      // level clock
    bool RescueShip = false;                                   // rescue clock
    bool ICE1 = false;                                         // the finish is ice level 1's
    bool ICE2 = false;                                         // the finish is ice level 2's

private:
    void levelClock();
    void rescueClock();
    void show();

    bool onoff = true;  // the rescue clock has not been wound to its start yet
    // The clock's Text, looked up again only when timertext names another object (an
    // object keeps its components for life) or had none.
    engine::ComponentRef<engine::Text> clockText_;
    // The text last spelt out for the clock and the rounded value it shows.
    std::string shownText_;
    double shownRounded_ = 0.0;
    bool shownKnown_ = false;
};

}  // namespace valdora
