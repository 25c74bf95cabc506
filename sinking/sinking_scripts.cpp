/*
 * Makes the sinking scripts known to the engine in two parts: a registry that ties each type name
 * to its class, and rules on which fields the level data must fill in. Both parts work with plain
 * strings, so the compiler cannot notice when a script or field is renamed in its class but not
 * here.
 */
#include "sinking/sinking_scripts.h"

#include "engine/level/level_library.h"
#include "engine/world/component_registry.h"
#include "sinking/CreatPeopleManRun.h"
#include "sinking/DeleteObjecttimer.h"
#include "sinking/EnableTimer.h"
#include "sinking/FadeOut.h"
#include "sinking/Fanrotate.h"
#include "sinking/Fanrotate2.h"
#include "sinking/IceBurgTrigger.h"
#include "sinking/OnTriggerEnable.h"
#include "sinking/PlaySoundAwake.h"
#include "sinking/PlaySoundAwake2.h"
#include "sinking/SinkSpeed.h"
#include "sinking/SinkSpeed2.h"
#include "sinking/SmokeStack.h"
#include "sinking/Splash.h"
#include "sinking/hitseadel.h"
#include "sinking/moveforward.h"
#include "sinking/peopleinwater.h"
#include "sinking/warningbell.h"

namespace valdora {

// The names of the scripts here match what their typeName returns, and the rules below use the
// same spelling. A new script needs its header included above as well as its own line.
void registerSinkingScripts(engine::ComponentRegistry& registry) {
    registry.add<SinkSpeed>("SinkSpeed");
    registry.add<SinkSpeed2>("SinkSpeed2");
    registry.add<Fanrotate>("Fanrotate");
    registry.add<Fanrotate2>("Fanrotate2");
    registry.add<SmokeStack>("SmokeStack");
    registry.add<EnableTimer>("EnableTimer");
    registry.add<OnTriggerEnable>("OnTriggerEnable");
    registry.add<DeleteObjecttimer>("DeleteObjecttimer");
    registry.add<PlaySoundAwake>("PlaySoundAwake");
    registry.add<PlaySoundAwake2>("PlaySoundAwake2");
    registry.add<CreatPeopleManRun>("CreatPeopleManRun");
    registry.add<moveforward>("moveforward");
    registry.add<peopleinwater>("peopleinwater");
    registry.add<IceBurgTrigger>("IceBurgTrigger");
    registry.add<warningbell>("warningbell");
    registry.add<Splash>("Splash");
    registry.add<hitseadel>("hitseadel");
    registry.add<FadeOut>("FadeOut");
}

void declareSinkingLevelRules(engine::LevelLibrary& library) {
    library.requireNonEmpty("PlaySoundAwake", "playsoundclip");
    library.requireNonEmpty("PlaySoundAwake2", "playsoundclip");
    // The third argument names the flag that brings the rule into force: start reads
    // playsoundclip2 only when SecondSound is set, so a copy without the flag may leave the list
    // empty.
    library.require("PlaySoundAwake", "playsoundclip2", "SecondSound", "it picks the second sound from it");
    // Any blast can reach a spawner; only a building or a truck answers the gun.
    library.requireNonEmpty("CreatPeopleManRun", "People");
    // One rule for each flag, so either `building` or `truck` alone is enough to make RandomPeople
    // required.
    library.require("CreatPeopleManRun", "RandomPeople", "building", "the gun's contact picks a person from it");
    library.require("CreatPeopleManRun", "RandomPeople", "truck", "the gun's contact picks a person from it");
    library.require("CreatPeopleManRun", "SPAW", "truck", "a truck's people leave from it");
    // An empty list that still gets through is handled at run time by spawnUprightOneOf, which
    // warns and spawns nothing, while Splash removes its object all the same.
    library.requireNonEmpty("Splash", "Water1");
    library.require("IceBurgTrigger", "BrakeWater", "", "the ship's arrival shows it");
    library.require("warningbell", "warningbells", "onoff", "an armed bell rings it");
}

}  // namespace valdora
