/*
 * Keeps the craft's health, armour and fuel in one HeathbarStatics per Application and settles
 * them in a slow cycle. Trigger contacts change the shared numbers at once and without clamping,
 * while update counts timeUpdate down and runs cycle when it drops below 0. The cycle clamps
 * health and armour, recomputes the three widths, stores them, switches the damage effects and the
 * alarm, and last decides on the crash. A hit therefore shows on the bars, and can bring the craft
 * down, only at the next cycle.
 */
#include "combat/Heathbar.h"

#include <string_view>

#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr int kStartHealth = 100;
constexpr int kStartArmor = 100;
// A fresh craft carries more fuel than its tank shows; the surplus is cut back to the ceiling
// just before the first cycle.
constexpr int kStartFuel = 150;
constexpr float kFuelCutBelow = 0.8f;
constexpr float kCycle = 1.2f;
constexpr float kFuelAdjustBelow = 0.1f;
constexpr float kFullBar = 94.0f;
constexpr int kFuelAlarmAt = 30;  // below switches the alarm on, above off, exactly keeps it
constexpr double kCrashSoundDelay = 4.0;
constexpr double kCrashSoundRest = 5.0;

// The casts come before the division, since whole numbers would give 0 for anything under the
// ceiling: 60 of 120 is 0.5 * 94 = 47.
float barLength(int value, int ceiling) { return static_cast<float>(value) / static_cast<float>(ceiling) * kFullBar; }

// Clamps into [0, ceiling] after a change; a ceiling of 0 or less is mended to 1 so the bar
// can be worked out.
void adjust(int& value, int& ceiling, int adj) {
    value += adj;
    if (value < 0) value = 0;
    if (value > ceiling) value = ceiling;
    if (ceiling <= 0) ceiling = 1;
}
}  // namespace

void Heathbar::describe(engine::Fields& f) {
    f.field("maxHealth", maxHealth);
    f.field("maxArmor", maxArmor);
    f.field("damage", damage);
    f.field("damagegun", damagegun);
    f.field("damageAAplane", damageAAplane);
    f.field("ICBMdamage", ICBMdamage);
    f.field("ICBMdamagelarge", ICBMdamagelarge);
    f.field("Healthboost", Healthboost);
    f.field("PlaneCrash", PlaneCrash);
    f.field("playsoundclip", playsoundclip);
    f.field("Bulletdam1", Bulletdam1);
    f.field("Bulletdam2", Bulletdam2);
    f.field("Bulletdam3", Bulletdam3);
    f.field("Bulletdam4", Bulletdam4);
    f.field("Bulletdam5", Bulletdam5);
    f.field("Fuelalarm", Fuelalarm);
    f.field("Cam1", Cam1);
    f.field("Cam2", Cam2);
    f.field("Cam3", Cam3);
    f.field("Cam4", Cam4);
    f.field("CANvas1", CANvas1);
    f.field("CANvas2", CANvas2);
    f.field("ExtraFuel", ExtraFuel);
    f.field("healthBarLength", healthBarLength);
    f.field("armorBarLength", armorBarLength);
    f.field("fuelBarLength", fuelBarLength);
}

HeathbarStatics& Heathbar::statics(engine::Application& app) { return app.state<HeathbarStatics>(); }

void Heathbar::start() {
    // The stored value replaces whatever ExtraFuel held before the start.
    ExtraFuel = prefs().getInt(prefkeys::extrafuel);
    for (const engine::ObjectRef* effect :
         {&Bulletdam1, &Bulletdam2, &Bulletdam3, &Bulletdam4, &Bulletdam5, &Fuelalarm})
        setActive(*effect, false);
    // These numbers outlive the scene, so without this reset a new craft would begin with the
    // condition the last one ended in.
    HeathbarStatics& s = statics(app());
    s.curfuel = kStartFuel;
    s.curArmor = kStartArmor;
    s.curHealth = kStartHealth;
}

void Heathbar::update() {
    timeUpdate -= deltaTime();
    HeathbarStatics& s = statics(app());
    // The timer begins at 8, so the 150 units drop to 120 about 7.2 game seconds in. Later cycles
    // restart it at 1.2, and the same line then trims fuel above maxfuel before each burn.
    if (timeUpdate < kFuelCutBelow && s.curfuel > maxfuel) s.curfuel = maxfuel;
    if (timeUpdate >= 0.0f) return;
    // The timer is reset only after the cycle: AdjustCurrentFuel returns early unless timeUpdate
    // is below 0.1, so resetting first would stop both the burn and the fuel bar.
    cycle();
    timeUpdate = kCycle;
}

void Heathbar::cycle() {
    // Adding 0 changes nothing by itself but clamps the value and refreshes its width, so these
    // calls must precede the writes to the store. Health of -20 becomes 0 here, with a bar of 0.
    AdjustCurrentHealth(0);
    AdjustCurrentArmor(0);
    AdjustCurrentFuel(0);
    prefs().setFloat(prefkeys::playerhealth, healthBarLength);
    prefs().setFloat(prefkeys::playerarmor, armorBarLength);
    prefs().setFloat(prefkeys::playerfuel, fuelBarLength);
    showDamageEffects();
    fuelAlarm();
    // Health is judged only here, so a pick-up taken before the cycle can still save the craft: 5
    // less 10 is -5, and a boost of 10 brings it back to 5. onoff6 lets the crash run once.
    if (onoff6 && statics(app()).curHealth < 1) {
        onoff6 = false;
        crash();
    }
}

void Heathbar::showDamageEffects() {
    const HeathbarStatics& s = statics(app());
    struct Effect {
        bool& guard;
        bool due;
        const engine::ObjectRef& shows;
    };
    // Each row ties a one-shot guard to its threshold and effect. The guard is held by reference,
    // so clearing it in the loop clears the member itself, and healing later does not hide an
    // effect already shown. Armour falling from 60 to 5 in one hit shows both armour effects in
    // the same cycle.
    const Effect effects[] = {
        {onoff1, s.curArmor <= 49, Bulletdam4},  {onoff2, s.curArmor <= 9, Bulletdam1},
        {onoff3, s.curHealth <= 89, Bulletdam2}, {onoff4, s.curHealth <= 39, Bulletdam3},
        {onoff5, s.curHealth <= 19, Bulletdam5},
    };
    for (const Effect& e : effects) {
        if (!e.guard || !e.due) continue;
        setActive(e.shows, true);
        e.guard = false;
    }
}

void Heathbar::fuelAlarm() {
    const int fuel = statics(app()).curfuel;
    // onoff8 makes each switch happen once per crossing. Burning one unit a cycle from 120, the
    // 91st cycle leaves 29 and sets the alarm off.
    if (onoff8 && fuel < kFuelAlarmAt) {
        setActive(Fuelalarm, true);
        onoff8 = false;
    } else if (!onoff8 && fuel > kFuelAlarmAt) {
        setActive(Fuelalarm, false);
        onoff8 = true;
    }
}

void Heathbar::crash() {
    engine::GameObject& craft = object();
    // The wreck takes over the craft's placement and, when both bodies exist, its velocity, so it
    // carries on along the same path.
    if (const engine::TemplateRef* wreck = randomElement(PlaneCrash, "PlaneCrash", "so there is nothing to pick")) {
        engine::GameObject* copy = spawn(*wreck, craft.position(), craft.rotation());
        engine::RigidBody* from = craft.getComponentInParent<engine::RigidBody>();
        engine::RigidBody* to = copy ? copy->getComponent<engine::RigidBody>() : nullptr;
        if (from && to) to->setVelocity(from->velocity());
    }
    if (auto* body = craft.getComponent<engine::RigidBody>()) {
        body->setUseGravity(true);
        body->setKinematic(false);
        body->setConstraints({});
    }
    setEnabled(craft.componentByType("Fanrotate"), true);
    // The sound runs as a sequence with its own waits, so the camera and panel changes below
    // happen at once.
    startSequence(PlaySoundAwake());
    setActive(Cam1, true);
    setActive(Cam2, false);
    setActive(Cam3, false);
    setActive(Cam4, false);
    setActive(CANvas1, false);
    setActive(CANvas2, false);
}

engine::Sequence Heathbar::PlaySoundAwake() {
    co_await wait(kCrashSoundDelay);
    // The position is read after the wait, so the sound comes from where the craft is by then, not
    // from where it crashed.
    if (const engine::ClipRef* clip = randomElement(playsoundclip, "playsoundclip", "so there is nothing to pick"))
        playClip(*clip, object().position(), 1.0f);
    co_await wait(kCrashSoundRest);
}

void Heathbar::AdjustCurrentHealth(int adj) {
    int& health = statics(app()).curHealth;
    adjust(health, maxHealth, adj);
    healthBarLength = barLength(health, maxHealth);
}

void Heathbar::AdjustCurrentArmor(int adj) {
    int& armour = statics(app()).curArmor;
    adjust(armour, maxArmor, adj);
    armorBarLength = barLength(armour, maxArmor);
}

void Heathbar::AdjustCurrentFuel(int adj) {
    // Outside the cycle the timer is well above this, so only the cycle moves the fuel.
    if (timeUpdate >= kFuelAdjustBelow) return;
    int& fuel = statics(app()).curfuel;
    fuel += adj;
    // The burn comes on top of adj, so the cycle's call with 0 still costs one unit: 120 becomes
    // 119, a width of about 93.2.
    if (ExtraFuel == 0) fuel -= 1;
    fuelBarLength = barLength(fuel, maxfuel);
}

// Damage beyond the armour left is not passed on: the armour goes below 0 and the next cycle
// brings it back to 0.
void Heathbar::armourFirst(int amount) {
    HeathbarStatics& s = statics(app());
    // With armour 5, a hit of 20 leaves armour at -15 and health untouched; a second hit before
    // the next cycle finds no armour and comes off health.
    if (s.curArmor <= 0)
        s.curHealth -= amount;
    else
        s.curArmor -= amount;
}

void Heathbar::onTriggerEnter(engine::GameObject& other) {
    const std::string_view tag = other.tag();
    // Nothing is clamped here: health 95 with a boost of 10 stands at 105 until the next cycle,
    // and a hit of 20 before then leaves 85, not 80.
    HeathbarStatics& s = statics(app());
    if (tag == tags::Bullet || tag == tags::Missile)
        armourFirst(damage);
    else if (tag == tags::AAbullet)
        armourFirst(damagegun);
    else if (tag == tags::ICBMsmall)
        armourFirst(ICBMdamage);
    else if (tag == tags::ICBMBig)
        armourFirst(ICBMdamagelarge);
    else if (tag == tags::AAPlane)
        s.curHealth -= damageAAplane;
    else if (tag == tags::Health)
        s.curHealth += Healthboost;
}

}  // namespace valdora
