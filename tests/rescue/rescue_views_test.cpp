// The view switching of the sailing phase (EnableDissable) and of the rescue phase
// (RESCUEmission), the skip to the rescue, and the mission's start step. Handlers are called
// by the names the level data binds buttons to, so a misspelt name fails here.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/fields.h"
#include "engine/world/ui.h"
#include "menus/vocabulary.h"
#include "rescue/EnableDissable.h"
#include "rescue/RESCUEmission.h"
#include "support/test_world.h"
#include "template_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;

// Sets the object field `name` of any script, as level data would.
class RefSetter : public engine::FieldsIgnoringValues {
public:
    // Keeps only a view of the name and a plain pointer to the target, so both must outlive the
    // describe() call the setter is passed to.
    RefSetter(std::string_view name, engine::GameObject* target) : name_(name), target_(target) {}
    // describe() hands over each object field by reference, so assigning to v writes straight into
    // the script. Fields with another name are left as they are, and found stays false if none
    // matches.
    void field(std::string_view n, engine::ObjectRef& v) override {
        if (n != name_) return;
        v = target_;
        found = true;
    }
    bool found = false;

private:
    std::string_view name_;
    engine::GameObject* target_;
};

// Reaches the field by its level-data name, so one loop can wire two different script classes. The
// fatal assertion leaves only this helper: the calling test carries on after a missing field,
// though it is marked as failed.
void setRef(engine::Component& c, const std::string& name, engine::GameObject& target) {
    RefSetter setter(name, &target);
    c.describe(setter);
    ASSERT_TRUE(setter.found) << c.typeName() << " has no object field " << name;
}

// Builds the same kind of binding a button holds and invokes it at once. The result is what the
// tests assert on to learn that the handler name was found.
bool press(engine::GameObject& on, const char* script, const char* handler) {
    return engine::HandlerBinding{engine::ObjectRef(&on), script, handler}.invoke();
}

TEST(ViewPairs, EachHandlerLeavesExactlyItsOwnPairActive) {
    struct Case {
        const char* script;
        int pairs;
        const char* before;   // a view chosen first, or none
        const char* handler;  // none: the state the start step leaves
        int active;           // 1-based
    };
    // The rows without a handler check the start step, which must leave pair 1 active. The rows
    // that press the same view twice check that a handler selects its pair and does not toggle it
    // off.
    const Case cases[] = {
        {"EnableDissable", 5, nullptr, nullptr, 1},       {"EnableDissable", 5, "CamFlyBy", "TopView", 1},
        {"EnableDissable", 5, nullptr, "SideView", 2},    {"EnableDissable", 5, "SideView", "CamRotate", 3},
        {"EnableDissable", 5, nullptr, "CamClose", 4},    {"EnableDissable", 5, "CamClose", "CamFlyBy", 5},
        {"EnableDissable", 5, "CamClose", "CamClose", 4}, {"RESCUEmission", 3, nullptr, nullptr, 1},
        {"RESCUEmission", 3, "CamRotate", "TopView", 1},  {"RESCUEmission", 3, nullptr, "SideView", 2},
        {"RESCUEmission", 3, "SideView", "CamRotate", 3}, {"RESCUEmission", 3, "SideView", "SideView", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + (c.before ? c.before : "-") + " then " +
                     (c.handler ? c.handler : "start"));
        TestWorld w({}, registerGameComponents);
        engine::GameObject& ocean = w.object("Ocean");
        std::unique_ptr<engine::Component> made = w.registry().create(c.script);
        ASSERT_NE(made, nullptr);
        // Taken before ownership moves to the ocean. The move empties the pointer but leaves the
        // component where it is, so this reference stays good for the wiring below.
        engine::Component& script = *made;
        ocean.attach(std::move(made));
        std::vector<engine::GameObject*> cams, cavs;
        for (int i = 1; i <= c.pairs; ++i) {
            cams.push_back(&w.object("Cam" + std::to_string(i)));
            cavs.push_back(&w.object("Cav" + std::to_string(i)));
            // Field and object share a numbered name, Cam1 to Cam5 or Cam1 to Cam3, so the number
            // of pairs alone drives the wiring. It has to be done before the wake, because the
            // start step already switches the pairs.
            setRef(script, "Cam" + std::to_string(i), *cams.back());
            setRef(script, "Cav" + std::to_string(i), *cavs.back());
        }
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
        // Lets the start step choose its pair before a button is pressed; if it ran later it would
        // override the pressed view.
        w.frames(2);
        if (c.before) {
            ASSERT_TRUE(press(ocean, c.script, c.before));
        }
        if (c.handler) {
            ASSERT_TRUE(press(ocean, c.script, c.handler));
        }
        // Each camera and its partner are checked, the inactive ones too, so a handler that
        // forgets to switch one off fails. The table counts from 1 and the loop from 0, hence i +
        // 1.
        for (int i = 0; i < c.pairs; ++i) {
            EXPECT_EQ(cams[i]->activeSelf(), i + 1 == c.active) << "Cam" << i + 1;
            EXPECT_EQ(cavs[i]->activeSelf(), i + 1 == c.active) << "Cav" << i + 1;
        }
    }
}

// The sinking scene's ocean: EnableDissable before RESCUEmission, a liner with a body, an
// inactive rescue ship.
struct SkipScene {
    // The world takes its templates when it is constructed, so a lambda called on the spot turns
    // the group names into blueprints inside the initialiser list. An empty list gives a world
    // without templates.
    explicit SkipScene(std::vector<std::string> groups)
        : w([&] {
              std::vector<engine::ObjectBlueprint> t;
              for (const std::string& g : groups) t.push_back(rescue_tests::templateOf(g, tags::AntHome));
              return t;
          }()),
          ocean(w.object("Ocean")),
          views(ocean.addComponent<EnableDissable>()),
          mission(ocean.addComponent<RESCUEmission>()),
          liner(w.object("Valdora")),
          rescueShip(w.object("RescueShip")) {
        for (const std::string& g : groups) views.LifeBoats.push_back({g});
        // Both scripts sit on the ocean, so the object that the views refer to as the rescue
        // mission is their own.
        views.RescueMission = &ocean;
        liner.setPosition({40.0f, 0.5f, -12.0f});
        // A position and a yaw away from the defaults, so boats launched at the origin or
        // unrotated would be noticed.
        liner.setRotation(engine::eulerDegrees({0.0f, 35.0f, 0.0f}));
        auto& body = liner.addComponent<engine::RigidBody>();
        body.setUseGravity(false);
        views.ValdoraPos = &body;
        mission.valdora = &liner;
        mission.rescueboat = &rescueShip;
        // Inactive before the wake, so that the ship turning active can only come from the
        // mission's start step.
        rescueShip.setActive(false);
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
    }
    // Finds the launched groups by the tag their templates carry; no object of the scene itself
    // has it.
    std::vector<engine::GameObject*> spawned() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* root : w.scene().roots())
            if (root->tag() == tags::AntHome) out.push_back(root);
        return out;
    }

    rescue_tests::TemplateWorld w;
    engine::GameObject& ocean;
    EnableDissable& views;
    RESCUEmission& mission;
    engine::GameObject& liner;
    engine::GameObject& rescueShip;
};

TEST(EnableDissableSkip, RescueWaitsForSkipAndEachPressLaunchesOneGroupAtTheLiner) {
    SkipScene s({"BoatsNorth", "BoatsSouth"});
    s.w.frames(30);
    // The fixture never disables the mission, so finding it disabled here shows that the views
    // held it back, and its start step has not run either.
    EXPECT_FALSE(s.mission.enabled());
    EXPECT_FALSE(s.mission.started());
    EXPECT_TRUE(s.liner.activeSelf());
    EXPECT_FALSE(s.rescueShip.activeSelf());

    ASSERT_TRUE(press(s.ocean, "EnableDissable", "SKIP"));
    s.w.frames(2);
    // The first press has already switched the liner off. The second group must still appear at
    // the liner's position and rotation.
    ASSERT_TRUE(press(s.ocean, "EnableDissable", "SKIP"));
    s.w.frames(2);

    const auto groups = s.spawned();
    ASSERT_EQ(groups.size(), 2u);
    for (engine::GameObject* g : groups) {
        // Either group may be chosen at each press, even the same one twice, so only membership of
        // the list is checked.
        EXPECT_TRUE(g->name() == "BoatsNorth" || g->name() == "BoatsSouth") << g->name();
        EXPECT_NEAR(glm::distance(g->position(), s.liner.position()), 0.0f, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(g->rotation(), s.liner.rotation())), 1.0f, 1e-5f);
    }
    // The mission's start step ran once: one switch of the liner and of the rescue ship.
    EXPECT_TRUE(s.mission.enabled());
    EXPECT_FALSE(s.liner.activeSelf());
    EXPECT_TRUE(s.rescueShip.activeSelf());
    EXPECT_EQ(s.w.traceLines("\"ev\":\"active\",\"obj\":\"RescueShip\",\"value\":true").size(), 1u);
    EXPECT_EQ(s.w.traceLines("\"ev\":\"active\",\"obj\":\"Valdora\",\"value\":false").size(), 1u);
}

TEST(EnableDissableSkip, OneTemplateIsAlwaysTheOneSpawned) {
    SkipScene s({"BoatsOnly"});
    s.w.frames(1);
    // No frames pass between the presses: each must spawn within its own call, and the skip has no
    // cool-down.
    for (int i = 0; i < 6; ++i) press(s.ocean, "EnableDissable", "SKIP");
    EXPECT_EQ(s.w.traceLines("\"ev\":\"spawn\",\"template\":\"BoatsOnly\"").size(), 6u);
    // Equal to the count for BoatsOnly, so no other template was spawned alongside.
    EXPECT_EQ(s.w.traceLines("\"ev\":\"spawn\"").size(), 6u);
}

TEST(EnableDissableSkip, NoTemplatesStillStartsTheRescueAndSaysWhy) {
    SkipScene s(std::vector<std::string>{});
    s.w.frames(1);
    // With nothing to launch, the press must still enable the mission; the next frame runs its
    // start step, which brings in the rescue ship.
    press(s.ocean, "EnableDissable", "SKIP");
    s.w.frames(1);
    EXPECT_TRUE(s.rescueShip.activeSelf());
    EXPECT_TRUE(s.w.traceLines("\"ev\":\"spawn\"").empty());
    EXPECT_NE(s.w.log().find("EnableDissable on Ocean: LifeBoats is empty"), std::string::npos) << s.w.log();
}

TEST(RescueMissionStart, SwapsShipsRestoresTheSeaAndHidesOnlyTheNamedPanels) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& ocean = w.object("Ocean");
    auto& sea = ocean.addComponent<engine::BoxCollider>();
    sea.setEnabled(false);  // the sinking took the sea away when the hull went under
    // The mission's Cam and Cav fields stay unset in this test, so its start step also has to get
    // through without any view objects.
    auto& mission = ocean.addComponent<RESCUEmission>();
    engine::GameObject& liner = w.object("Valdora");
    engine::GameObject& ship = w.object("RescueShip");
    // The ships begin in the opposite of the expected state: liner shown, rescue ship hidden. Both
    // checks below therefore need a real switch.
    ship.setActive(false);
    mission.valdora = &liner;
    mission.rescueboat = &ship;
    engine::GameObject* originals[3];
    for (int i = 0; i < 3; ++i) originals[i] = &w.object("SinkingPanel" + std::to_string(i + 1));
    mission.Cav1orginal = originals[0];
    mission.Cav2orginal = originals[1];
    mission.Cav3orginal = originals[2];
    engine::GameObject& flyByRig = w.object("FlyByRig");  // a sinking view no one named
    for (engine::GameObject* root : w.scene().roots()) w.wake(*root);

    // One frame is enough, because the mission is enabled here from the start: there is no
    // EnableDissable to hold it back.
    w.frames(1);
    EXPECT_TRUE(mission.started());
    EXPECT_TRUE(sea.enabled());
    EXPECT_FALSE(liner.activeSelf());
    EXPECT_TRUE(ship.activeSelf());
    for (engine::GameObject* o : originals) EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_TRUE(flyByRig.activeSelf());
}

}  // namespace
}  // namespace valdora
