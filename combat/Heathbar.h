#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace engine {
class Application;
}

namespace valdora {

// Heathbar's class-wide condition of the craft: one copy per Application, so it outlives
// scene loads while every new Application (and every Heathbar start) begins full.
struct HeathbarStatics {
    int curHealth = 100;
    int curArmor = 100;
    int curfuel = 150;
};

// The condition of the player's combat craft: tagged hits take armour first, then health;
// pick-ups add health; fuel burns one unit a cycle. Every 1.2 game seconds the values
// become bar widths in the preference store (for HealthPLUI), damage effects and the
// low-fuel alarm follow, and with no health left the craft becomes a falling wreck.
class Heathbar : public engine::Script {
public:
    const char* typeName() const override { return "Heathbar"; }
    void describe(engine::Fields& f) override;

    static HeathbarStatics& statics(engine::Application& app);

    // Once, when the craft starts: full values, effects and alarm hidden.
    void start() override;
    // Every frame: the cycle timer; the cycle itself every 1.2 game seconds.
    void update() override;
    // A tagged object entering the craft's trigger volume hits it or heals it.
    void onTriggerEnter(engine::GameObject& other) override;

    // Each adds `adj` to its value, clamps it into range and recomputes its bar.
    void AdjustCurrentHealth(int adj);
    void AdjustCurrentArmor(int adj);
    void AdjustCurrentFuel(int adj);

    int maxHealth = 100;
    int maxArmor = 100;
    int damage = 0;                               // of a "Bullet" or a "Missile"
    int damagegun = 0;                            // of an "AAbullet"
    int damageAAplane = 0;                        // of an "AAPlane", straight off health
    int ICBMdamage = 0;                           // of an "ICBMsmall"
    int ICBMdamagelarge = 0;                      // of an "ICBMBig"
    int Healthboost = 10;                         // of a "Health" pick-up
    std::vector<engine::TemplateRef> PlaneCrash;  // wrecks, one spawned on the crash
    std::vector<engine::ClipRef> playsoundclip;   // crash sounds, one played 4 s after it
    engine::ObjectRef Bulletdam1, Bulletdam2, Bulletdam3, Bulletdam4, Bulletdam5;  // damage effects
    engine::ObjectRef Fuelalarm;
    engine::ObjectRef Cam1, Cam2, Cam3, Cam4;  // the crash leaves only Cam1 on
    engine::ObjectRef CANvas1, CANvas2;        // panels hidden on the crash
    int ExtraFuel = 0;                         // non-zero: no fuel burns (stored "extrafuel", read on start)
    float healthBarLength = 0.0f, armorBarLength = 0.0f, fuelBarLength = 0.0f;  // 94 at full

private:
    void cycle();
    void showDamageEffects();
    void fuelAlarm();
    void crash();
    void armourFirst(int amount);
    engine::Sequence PlaySoundAwake();

    int maxfuel = 120;
    float timeUpdate = 8.0f;                                                         // game seconds to the next cycle
    bool onoff1 = true, onoff2 = true, onoff3 = true, onoff4 = true, onoff5 = true;  // effects
    bool onoff6 = true;                                                              // the crash has not happened
    bool onoff8 = true;                                                              // the fuel alarm is off
};

}  // namespace valdora
