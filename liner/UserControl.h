#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/physics/physics_world.h"
#include "engine/world/camera.h"
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace engine {
class RigidBody;
}

namespace valdora {

struct TimelineAction;

// The ship the player steers: the liner in the ice levels, the rescue ship in the rescue
// mission. Turns presses on the control objects into throttle and heading, and on the
// liner's first iceberg strike runs the whole sinking (LightFilcker).
class UserControl : public engine::Script {
public:
    const char* typeName() const override { return "UserControl"; }
    void describe(engine::Fields& f) override;

    // Normal time, the time-scale button hidden, no latched steering, the ship's body found.
    void start() override;
    // Every physics step: controls, throttle, speed cap, steering, thrust, creep.
    void fixedUpdate() override;
    // After the physics step in which the ship struck something.
    void onCollisionEnter(engine::GameObject& other) override;

    // Time-scale button: 1, 2, 1, 2, ...
    void TimeScaleer();

    // The fields LightFilcker reads in liner mode, by their level-data names, so that level
    // validation can insist on them before the scene starts. Clip arrays among them are
    // drawn from and must not be empty.
    static std::vector<std::string_view> requiredTimelineFields();

    // Where the sinking has got to: the index of the timeline step that ran last (none before
    // the strike) and the game time it ran at. Read by the designer overlay; the game never
    // reads it back.
    struct TimelinePlace {
        std::size_t step;
        double ranAt;
    };
    std::optional<TimelinePlace> timelinePlace() const { return timelinePlace_; }

    // Handling.
    float Speed = 0.0f;             // throttle; negative drives ahead; floor -1100
    float MaxSpeed = 10.0f;         // velocity cap, and the bound below which FORWARD acts
    float Acceleration = 10.0f;     // throttle change per game second on FORWARD
    float Deceleration = 10.0f;     // throttle decay per game second; 30 after the impact
    float Cruise = 1.0f;            // forward force added every step; 0 after the impact
    float Alwaysmove = 0.0f;        // direct forward creep, units per game second
    float turnSpeed = 0.1f;         // steering gain, held within 0..0.05
    float turnSpeedslow = 0.0003f;  // floor of the latched turn's gain
    engine::LayerMask Maskedlayers;
    engine::ObjectRef myTargetL;
    engine::ObjectRef myTargetR;
    engine::ComponentRef<engine::RigidBody> GameUnit;  // the ship's own body, found on start
    engine::ObjectRef Controls;
    engine::ObjectRef TimeScaleBut;
    engine::ClipRef playsoundclip1;  // the impact
    engine::ClipRef ALLstop;
    bool Valdora = false;      // liner
    bool RescueBoat = false;   // rescue ship
    bool CHALLANGEME = false;  // ice challenge; only with Valdora

    // Sinking timeline: lights.
    engine::ObjectRef hull2;
    engine::MaterialRef ShipHulllights1, ShipHulllights2, ShipHulllights3, ShipHulllights4, ShipHulllights5;
    engine::ObjectRef UpperDeckwindows;
    engine::MaterialRef UpperDecklights1, UpperDecklights2, UpperDecklights3;
    engine::ObjectRef Decklights;
    engine::ObjectRef Chimni1, Chimni2, Chimni3, Chimni4;
    engine::MaterialRef Chimin1, Chimin2;
    // Sounds.
    engine::ClipRef EngStop, people, people2, Steeltwist, split, peoplefallsplit, bubbles;
    std::vector<engine::ClipRef> BandmusicRANDOM, Steeltwist2, Steam1, EarlyCrack, fallsplash;
    // Objects only switched on or off.
    engine::ObjectRef SKIP, waterdrops;
    engine::ObjectRef Raft0, Raft1, Raft2, Raft3, Raft4;
    engine::ObjectRef PANIC, PANIC2, PANIC3, RocketButton1, RocketButton2, PeopleFall, DEBR1, DEBR2;
    engine::ObjectRef SinkPartical1, SinkPartical2, SinkPartical3, SinkPartical4, SinkPartical5, SinkPartical6;
    engine::ObjectRef LightSparkblue1, LightSparkblue2, TURB1, BackDisable, FenceDisableBack;
    // Objects whose scripts, bodies or meshes are driven.
    engine::ObjectRef Prop1, Prop2, hull;
    engine::ObjectRef SmokeStack0, SmokeStack1, SmokeStack2, SmokeStack3;
    engine::ObjectRef Post2, LightSparkblueport, backend, UpperDeckroof, DeckWood, MoveAll, deck, OCEAN;
    engine::MeshRef HullSplit, DeckSplit, DeckSplit2, DeckSplit3;

private:
    engine::Sequence Allstopsound();
    engine::Sequence LightFilcker();
    void perform(const TimelineAction& action);
    void turnToward(const engine::ObjectRef& target, float factor);
    void play(const engine::ClipRef& clip);

    bool Sink = true;       // the impact has not happened yet
    bool Allstopon = true;  // an all-stop order may be started
    bool left = false;      // latched steering; never both
    bool right = false;
    engine::Camera::Ray ray{engine::Vec3(0.0f), engine::Vec3(0.0f)};
    std::optional<engine::RaycastHit> hit;
    std::optional<TimelinePlace> timelinePlace_;
};

}  // namespace valdora
