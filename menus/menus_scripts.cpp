/*
 * Ties each script class of the folder to the string it is registered under. RecordScreen is
 * absent because it serves only as a base; the three screens derived from it are listed instead.
 */
#include "menus/menus_scripts.h"

#include "engine/world/component_registry.h"
#include "menus/Appdontsleep.h"
#include "menus/BackCompEnable.h"
#include "menus/DeleteAllPrefs.h"
#include "menus/EnterName.h"
#include "menus/EraseRecordsConfirm.h"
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

// The string for a script repeats what its typeName returns, as MainMenu does, so a rename has to
// change both places.
void registerMenusScripts(engine::ComponentRegistry& registry) {
    registry.add<MainMenu>("MainMenu");
    registry.add<ExitGame>("ExitGame");
    registry.add<Appdontsleep>("Appdontsleep");
    registry.add<DeleteAllPrefs>("DeleteAllPrefs");
    registry.add<BackCompEnable>("BackCompEnable");
    // Has no behaviour of its own, but without this entry older level data would name a type the
    // registry lacks.
    registry.add<Preview>("Preview");
    registry.add<EnterName>("EnterName");
    registry.add<EraseRecordsConfirm>("EraseRecordsConfirm");
    registry.add<TOPSCORE>("TOPSCORE");
    registry.add<TOPSCORE2>("TOPSCORE2");
    registry.add<IceChallengePointsAdd>("IceChallengePointsAdd");
    registry.add<IceChallengePoints>("IceChallengePoints");
    registry.add<IceChalangeExit>("IceChalangeExit");
    registry.add<IceChallenge>("IceChallenge");
}

// No script here reads anything that level data could leave out.
void declareMenusLevelRules(engine::LevelLibrary&) {}

}  // namespace valdora
