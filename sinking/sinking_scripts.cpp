#include "sinking/sinking_scripts.h"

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

void registerSinkingScripts(engine::ComponentRegistry& registry) {
    registry.add<SinkSpeed>("SinkSpeed", true);
    registry.add<SinkSpeed2>("SinkSpeed2", true);
    registry.add<Fanrotate>("Fanrotate", true);
    registry.add<Fanrotate2>("Fanrotate2", true);
    registry.add<SmokeStack>("SmokeStack", true);
    registry.add<EnableTimer>("EnableTimer", true);
    registry.add<OnTriggerEnable>("OnTriggerEnable", true);
    registry.add<DeleteObjecttimer>("DeleteObjecttimer", true);
    registry.add<PlaySoundAwake>("PlaySoundAwake", true);
    registry.add<PlaySoundAwake2>("PlaySoundAwake2", true);
    registry.add<CreatPeopleManRun>("CreatPeopleManRun", true);
    registry.add<moveforward>("moveforward", true);
    registry.add<peopleinwater>("peopleinwater", true);
    registry.add<IceBurgTrigger>("IceBurgTrigger", true);
    registry.add<warningbell>("warningbell", true);
    registry.add<Splash>("Splash", true);
    registry.add<hitseadel>("hitseadel", true);
    registry.add<FadeOut>("FadeOut", true);
}

}  // namespace valdora
