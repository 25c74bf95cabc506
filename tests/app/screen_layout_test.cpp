// Every shipped scene as a player sees it: in each of its views, at the start, during the
// sinking and in the rescue, no button, text field, text or image on screen lies over
// another, and each stays on the reference screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/physics/collider.h"
#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "frontend/ui/settings_button.h"
#include "frontend/ui/telegraph_face.h"
#include "liner/UserControl.h"
#include "menus/EraseRecordsConfirm.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "rescue/EnableDissable.h"
#include "rescue/RESCUEmission.h"
#include "support/app_output.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";
const std::string kDemos = VALDORA_SOURCE_DIR "/demos/";

struct Box {
    std::string name;
    float left, top, right, bottom;
};

std::string pathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// What the interface draws: enabled buttons, fields, images and texts with something to
// say, on active objects, and the window's telegraph while a ship is steered. A text
// field's hint is drawn inside its field and belongs to it.
std::vector<Box> liveBoxes(const engine::Scene& scene) {
    std::set<const engine::GameObject*> hints;
    for (const auto& o : scene.objects()) {
        if (!o->getComponent<engine::TextField>()) continue;
        for (const engine::GameObject* child : o->children())
            if (child->getComponent<engine::Text>()) {
                hints.insert(child);
                break;
            }
    }
    std::vector<Box> boxes;
    for (const auto& owned : scene.objects()) {
        const engine::GameObject& o = *owned;
        if (!o.activeInHierarchy() || o.destroyed() || hints.count(&o)) continue;
        const auto* rect = o.getComponent<engine::RectTransform>();
        if (!rect) continue;
        const auto* button = o.getComponent<engine::Button>();
        const auto* field = o.getComponent<engine::TextField>();
        const auto* image = o.getComponent<engine::Image>();
        const auto* text = o.getComponent<engine::Text>();
        const bool shows = (button && button->enabled()) || (field && field->enabled()) ||
                           (image && image->enabled() && image->color().a > 0) ||
                           (text && text->enabled() && !text->text().empty());
        if (!shows) continue;
        const engine::Vec2 at = rect->anchor(), size = rect->size();
        boxes.push_back({pathOf(o), at.x, at.y, at.x + size.x, at.y + size.y});
    }
    if (scene.name() == valdora::scenes::Menu) {
        const engine::Vec2 at = frontend::kSettingsButtonPosition, size = frontend::kSettingsButtonSize;
        boxes.push_back({"the Settings button", at.x, at.y, at.x + size.x, at.y + size.y});
    }
    for (const auto& o : scene.objects()) {
        const auto* ship = o->getComponent<UserControl>();
        if (!o->activeInHierarchy() || !ship || !ship->enabled() || !(ship->Valdora || ship->RescueBoat)) continue;
        const engine::Vec2 at = frontend::kTelegraphPosition, size = frontend::kTelegraphSize;
        boxes.push_back({"the telegraph", at.x, at.y, at.x + size.x, at.y + size.y});
        break;
    }
    return boxes;
}

// The steered ship's bow, middle and stern, wherever the main camera shows them, lie clear of
// every button: a view that puts a button over the ship hides what the player steers.
void expectShipClearOfButtons(const engine::Scene& scene, const std::vector<Box>& boxes) {
    const engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) return;
    for (const auto& o : scene.objects()) {
        const auto* ship = o->getComponent<UserControl>();
        if (!o->activeInHierarchy() || !ship || !ship->enabled() || !(ship->Valdora || ship->RescueBoat)) continue;
        const float half = ship->Valdora ? 22.0f : 10.0f;
        for (float along : {-half, 0.0f, half}) {
            const engine::Vec3 point = o->position() + o->forward() * along + engine::Vec3(0.0f, 2.0f, 0.0f);
            const auto p = camera->worldToScreen(point, {1280.0f, 720.0f});
            if (!p || p->x < 0 || p->y < 0 || p->x > 1280 || p->y > 720) continue;
            for (const Box& b : boxes)
                EXPECT_FALSE(p->x > b.left && p->x < b.right && p->y > b.top && p->y < b.bottom)
                    << b.name << " covers the ship " << along << " along its keel, at " << p->x << "," << p->y;
        }
    }
}

void expectClearLayout(const engine::Scene& scene, const std::string& state) {
    SCOPED_TRACE(scene.name() + ", " + state);
    const std::vector<Box> boxes = liveBoxes(scene);
    expectShipClearOfButtons(scene, boxes);
    EXPECT_FALSE(boxes.empty());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 1280 && a.bottom <= 720) << a.name << " leaves the screen";
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            EXPECT_FALSE(overlap) << a.name << " [" << a.left << "," << a.top << " - " << a.right << "," << a.bottom
                                  << "] lies over " << b.name << " [" << b.left << "," << b.top << " - " << b.right
                                  << "," << b.bottom << "]";
        }
    }
}

class Session {
public:
    // `records` writes what the player has earned before the scene starts.
    explicit Session(const std::string& scene, const std::function<void(engine::Prefs&)>& records = {})
        : library_(kScenes, testing_support::gameRegistry()),
          app_(testing_support::writingTo(nullptr, &log_), testing_support::gameRegistry(), &library_) {
        declareLevelRules(library_);
        prepareGame(app_, "");
        if (records) records(app_.prefs());
        app_.loadSceneNow(scene);
    }
    engine::Scene& scene() { return *app_.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_.frame(1.0 / 60.0);
    }
    // Plays a shipped input until `done` holds after a frame (or the time is up).
    // The runner stays with the session: the Application keeps calling its UI hook.
    bool playUntil(const std::string& demo, double seconds, const std::function<bool()>& done) {
        RunOptions options;
        options.input = engine::loadInputScript(kDemos + demo);
        options.fps = 60.0;
        runner_ = std::make_unique<HeadlessRunner>(app_, std::move(options));
        while (runner_->clock() < seconds) {
            runner_->playFrame();
            if (done()) return true;
        }
        return false;
    }
    template <class T>
    T* script(const std::string& path) {
        engine::GameObject* o = scene().findByPath(path);
        return o ? o->getComponent<T>() : nullptr;
    }

private:
    std::ostringstream log_;
    engine::LevelLibrary library_;
    engine::Application app_;
    std::unique_ptr<HeadlessRunner> runner_;
};

// Each sailing view, then each rescue view.
void everyView(Session& s, const std::string& state) {
    auto* views = s.script<EnableDissable>("OCEAN");
    ASSERT_NE(views, nullptr);
    const std::pair<const char*, void (EnableDissable::*)()> sailing[] = {
        {"Top", &EnableDissable::TopView},      {"Side", &EnableDissable::SideView},
        {"Around", &EnableDissable::CamRotate}, {"Close", &EnableDissable::CamClose},
        {"Fly-by", &EnableDissable::CamFlyBy},
    };
    for (const auto& [name, handler] : sailing) {
        (views->*handler)();
        s.frames(1);
        expectClearLayout(s.scene(), state + ", " + name + " view");
    }
}

void everyRescueView(Session& s) {
    auto* rescue = s.script<RESCUEmission>("OCEAN");
    ASSERT_NE(rescue, nullptr);
    const std::pair<const char*, void (RESCUEmission::*)()> views[] = {
        {"Top", &RESCUEmission::TopView}, {"Side", &RESCUEmission::SideView}, {"Around", &RESCUEmission::CamRotate}};
    for (const auto& [name, handler] : views) {
        (rescue->*handler)();
        s.frames(1);
        expectClearLayout(s.scene(), std::string("rescue, ") + name + " view");
    }
}

// The menu's two awards show only once earned; then they need their room as much as the rest.
TEST(ScreenLayout, TheMenusEarnedAwardsLieClearOfEverything) {
    Session s(valdora::scenes::Menu, [](engine::Prefs& prefs) {
        prefs.setInt(prefkeys::LifeJacket, 10);
        prefs.setFloat(prefkeys::LifeRescued, 8.0f);
    });
    s.frames(2);
    for (const char* award : {"MenuFrame/lifeJacketicon", "MenuFrame/RescueAward"}) {
        const engine::GameObject* icon = s.scene().findByPath(award);
        ASSERT_NE(icon, nullptr) << award;
        EXPECT_TRUE(icon->activeInHierarchy()) << award << " shows once earned";
    }
    expectClearLayout(s.scene(), "both awards earned");
}

TEST(ScreenLayout, NothingOnScreenLiesOverAnythingElse) {
    for (const auto& entry : std::filesystem::directory_iterator(kScenes)) {
        if (entry.path().extension() != ".json" || entry.path().stem() == "assets") continue;
        const std::string name = entry.path().stem().string();
        Session s(name);
        s.frames(2);
        if (!s.script<EnableDissable>("OCEAN")) {
            expectClearLayout(s.scene(), "start");
            // The question Erase Records asks finds room of its own.
            if (auto* erase = s.script<EraseRecordsConfirm>("MenuFrame")) {
                erase->Ask();
                s.frames(1);
                expectClearLayout(s.scene(), "asking whether to erase the records");
            }
            continue;
        }
        everyView(s, "start");
        if (!s.script<RESCUEmission>("OCEAN")) continue;  // the challenge ends at the first strike
        s.script<EnableDissable>("OCEAN")->SKIP();
        s.frames(2);
        everyRescueView(s);
    }
}

TEST(ScreenLayout, TheSinkingsButtonsFindRoomInEveryView) {
    Session s("ICEBERG");
    // Into the ice: the sinking shows its skip and time buttons.
    ASSERT_TRUE(s.playUntil("crash.input", 70.0, [&] {
        engine::GameObject* skip = s.scene().findByPath("Valdora/Hud/SKIP");
        return skip && skip->activeInHierarchy();
    }));
    everyView(s, "sinking");
}

// Wherever the liner strikes, the views it then offers look at the ice from outside it: no
// camera of the liner's rigs stands within an iceberg (its box, and the carved ice round it).
TEST(CameraViews, NoViewStandsInsideTheIceAfterTheStrike) {
    for (const char* level : {"ICEBERG", "ICEBERG2"}) {
        SCOPED_TRACE(level);
        Session s(level);
        ASSERT_TRUE(s.playUntil("crash.input", 130.0, [&] {
            engine::GameObject* skip = s.scene().findByPath("Valdora/Hud/SKIP");
            return skip && skip->activeInHierarchy();
        }));
        for (int second = 0; second < 30; ++second) {
            for (const char* rig : {"Valdora/Views/Cam1", "Valdora/Views/Cam2", "Valdora/Views/Cam3/Eye",
                                    "Valdora/Views/Cam4", "Valdora/Views/Cam5"}) {
                const engine::Vec3 eye = s.scene().findByPath(rig)->position();
                for (engine::GameObject* berg : s.scene().findAllByTag("IceBurg")) {
                    const auto* box = berg->getComponent<engine::Collider>();
                    ASSERT_NE(box, nullptr);
                    const engine::Vec3 local =
                        glm::inverse(berg->rotation()) * (eye - berg->position()) - box->center();
                    const engine::Vec3 reach = box->size() * 0.5f + engine::Vec3(3.0f, 6.0f, 3.0f);
                    EXPECT_FALSE(std::abs(local.x) < reach.x && std::abs(local.y) < reach.y &&
                                 std::abs(local.z) < reach.z)
                        << rig << " stands inside " << berg->name() << " " << second << " s after the strike";
                }
            }
            s.frames(60);
        }
    }
}

bool inMiddle(const engine::Scene& scene, engine::Vec3 point, float margin) {
    const engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) return false;
    const auto p = camera->worldToScreen(point, {1280.0f, 720.0f});
    return p && p->x > 1280 * margin && p->x < 1280 * (1 - margin) && p->y > 720 * margin && p->y < 720 * (1 - margin);
}

// The moving views keep what they are for in frame all the way round: the fly-by the ship,
// Around the four pads a player steers with.
TEST(CameraViews, TheFlyByFramesTheShipAndAroundKeepsThePadsInView) {
    Session s("ICEBERG");
    auto* views = s.script<EnableDissable>("OCEAN");
    engine::GameObject* liner = s.scene().findByPath("Valdora");
    s.frames(2);  // the views' own start shows the Top view first
    views->CamFlyBy();
    for (int second = 0; second <= 40; second += 2) {
        s.frames(120);
        EXPECT_TRUE(inMiddle(s.scene(), liner->position() + engine::Vec3(0.0f, 5.0f, 0.0f), 0.2f))
            << "the fly-by has lost the ship " << second << " s in";
    }
    views->CamRotate();
    for (int second = 0; second <= 300; second += 10) {
        for (const char* pad : {"Forward", "Back", "Left", "Right"})
            EXPECT_TRUE(
                inMiddle(s.scene(), s.scene().findByPath(std::string("Valdora/Controls/") + pad)->position(), 0.05f))
                << pad << " is out of the Around view " << second << " s in";
        s.frames(600);
    }
}

}  // namespace
}  // namespace valdora
