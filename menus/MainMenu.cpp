/*
 * Runs the menu's buttons. On start it takes both web addresses from the application's settings
 * and sets what is visible; after that it only reacts to the handlers bound in describe. The three
 * level buttons go through loadLevel, which shows the loading notice and then requests the scene.
 */
#include "menus/MainMenu.h"

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/prefs.h"
#include "menus/AppSettings.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
// The value ShipFeatures stores when the award is earned; nothing else counts.
constexpr int kLifeJacketEarned = 10;
}  // namespace

void MainMenu::describe(engine::Fields& f) {
    f.field("lifeJacketicon", lifeJacketicon);
    f.field("Loadingnow", Loadingnow);
    f.field("url", url);
    f.field("url2", url2);
    f.handler("OpenULR", [this] { OpenULR(); });
    f.handler("OpenPrivcyPolicy", [this] { OpenPrivcyPolicy(); });
    f.handler("ICE1", [this] { ICE1(); });
    f.handler("ICE2", [this] { ICE2(); });
    f.handler("ICECHA2", [this] { ICECHA2(); });
}

void MainMenu::start() {
    const AppSettings& settings = app().state<AppSettings>();
    url = settings.storePageUrl;
    url2 = settings.privacyPolicyUrl;
    // Both objects are hidden first, whatever state the level data left them in, so the icon
    // appears only when the stored value is exactly 10.
    setActive(lifeJacketicon, false);
    setActive(Loadingnow, false);
    // Read once: an award earned later shows the next time the menu starts.
    if (prefs().getInt(prefkeys::LifeJacket) == kLifeJacketEarned) setActive(lifeJacketicon, true);
}

void MainMenu::OpenULR() { openUrl(url); }
void MainMenu::OpenPrivcyPolicy() { openUrl(url2); }

void MainMenu::ICE1() { loadLevel(scenes::Iceberg); }
void MainMenu::ICE2() { loadLevel(scenes::Iceberg2); }
void MainMenu::ICECHA2() { loadLevel(scenes::IceChallenge); }

void MainMenu::loadLevel(const char* scene) {
    setActive(Loadingnow, true);
    loadScene(scene);
}

}  // namespace valdora
