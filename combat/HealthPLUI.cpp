/*
 * Copies three bar widths from the preference store onto screen rectangles, with the store as its
 * only link to Heathbar, which writes the same three keys.
 */
#include "combat/HealthPLUI.h"

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/pref_keys.h"

namespace valdora {

namespace {
constexpr float kFirstRefresh = 1.0f;
constexpr float kRefresh = 0.2f;
constexpr float kBarHeight = 23.0f;
}  // namespace

void HealthPLUI::describe(engine::Fields& f) {
    f.field("loadbarH", loadbarH);
    f.field("loadbarA", loadbarA);
    f.field("loadbarF", loadbarF);
}

void HealthPLUI::start() {
    timer = kFirstRefresh;
    for (const engine::ObjectRef* bar : {&loadbarH, &loadbarA, &loadbarF}) {
        // A bar left unset is passed over without a word; only an object lacking the component is
        // reported, once, because size skips both cases silently at every refresh.
        engine::GameObject* o = bar->get();
        if (o && !o->getComponent<engine::RectTransform>())
            app().warn("HealthPLUI on " + object().path() + ": " + o->path() +
                       " has no RectTransform, so that bar is never sized");
    }
}

void HealthPLUI::update() {
    timer -= deltaTime();
    if (timer >= 0.0f) return;
    // Heathbar first writes these keys about 8 game seconds after it appears, so until then the
    // widths are whatever the store returns.
    size(loadbarH, prefkeys::playerhealth);
    size(loadbarA, prefkeys::playerarmor);
    size(loadbarF, prefkeys::playerfuel);
    timer = kRefresh;
}

void HealthPLUI::size(const engine::ObjectRef& bar, const char* key) {
    engine::GameObject* o = bar.get();
    auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
    if (rect) rect->setSize({prefs().getFloat(key), kBarHeight});
}

}  // namespace valdora
