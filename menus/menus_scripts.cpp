#include "menus/menus_scripts.h"

#include "engine/world/component_registry.h"
#include "menus/Appdontsleep.h"
#include "menus/BackCompEnable.h"
#include "menus/DeleteAllPrefs.h"
#include "menus/EnterName.h"
#include "menus/ExitGame.h"
#include "menus/IceChalangeExit.h"
#include "menus/IceChallenge.h"
#include "menus/IceChallengePoints.h"
#include "menus/IceChallengePointsAdd.h"
#include "menus/MainMenu.h"
#include "menus/Preview.h"
#include "menus/TOPSCORE.h"
#include "menus/TOPSCORE2.h"

namespace valdora {

void registerMenusScripts(engine::ComponentRegistry& registry) {
    registry.add<MainMenu>("MainMenu", true);
    registry.add<ExitGame>("ExitGame", true);
    registry.add<Appdontsleep>("Appdontsleep", true);
    registry.add<DeleteAllPrefs>("DeleteAllPrefs", true);
    registry.add<BackCompEnable>("BackCompEnable", true);
    registry.add<Preview>("Preview", true);
    registry.add<EnterName>("EnterName", true);
    registry.add<TOPSCORE>("TOPSCORE", true);
    registry.add<TOPSCORE2>("TOPSCORE2", true);
    registry.add<IceChallengePointsAdd>("IceChallengePointsAdd", true);
    registry.add<IceChallengePoints>("IceChallengePoints", true);
    registry.add<IceChalangeExit>("IceChalangeExit", true);
    registry.add<IceChallenge>("IceChallenge", true);
}

}  // namespace valdora
