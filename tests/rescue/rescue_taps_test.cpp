// Tapping lifeboats in the rescue mission: the real camera ray and physics world decide
// what a press hits, and only a fresh press on a first hit tagged "AntHome" rescues.
#include <string>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "engine/physics/collider.h"
#include "engine/world/camera.h"
#include "menus/vocabulary.h"
#include "rescue/Countdown.h"
#include "rescue/RESCUEmission.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;

constexpr int kBoatLayer = 4;
constexpr int kOtherLayer = 9;

// A camera at the origin looking down +Z at whatever a case puts on its axis.
struct Bay {
    Bay() : ocean(w.object("Ocean")), mission(ocean.addComponent<RESCUEmission>()), camera(w.object("Camera")) {
        camera.addComponent<engine::Camera>();
        mission.Maskedlayers.bits = 1u << kBoatLayer;
    }
    engine::GameObject& put(const std::string& name, const char* tag, float z, int layer = kBoatLayer) {
        engine::GameObject& o = w.object(name);
        o.setTag(tag);
        o.setLayer(layer);
        o.setPosition({0.0f, 0.0f, z});
        o.addComponent<engine::BoxCollider>().setBox({}, {3.0f, 3.0f, 3.0f});
        return o;
    }
    void start() {
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
        w.frames(1);
    }
    // One frame with the finger down at the middle of the screen (or lifted).
    void frame(bool held) {
        w.app().input().setPointer(held, w.app().config().screenSize * 0.5f);
        w.frames(1);
    }
    float rescues() { return Countdown::statics(w.app()).Lifeboatrescues; }

    TestWorld w{{}, registerGameComponents};
    engine::GameObject& ocean;
    RESCUEmission& mission;
    engine::GameObject& camera;
};

TEST(RescueTaps, OnlyAFirstHitTaggedAntHomeCounts) {
    struct Case {
        const char* what;
        const char* frontTag;  // tag of an object at 10 m, or none
        int frontLayer;
        bool boatBehind;  // a lifeboat at 20 m
        bool camera;
        float rescues;
    };
    const Case cases[] = {
        {"a lifeboat on the ray", nullptr, 0, true, true, 1.0f},
        {"debris in front of the lifeboat", "Untagged", kBoatLayer, true, true, 0.0f},
        {"an iceberg in front of the lifeboat", tags::IceBurg, kBoatLayer, true, true, 0.0f},
        {"something in front but off the mask", "Untagged", kOtherLayer, true, true, 1.0f},
        {"a lifeboat on a layer off the mask", tags::AntHome, kOtherLayer, false, true, 0.0f},
        {"nothing on the ray", nullptr, 0, false, true, 0.0f},
        {"no main camera", nullptr, 0, true, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bay b;
        if (c.frontTag) b.put("Front", c.frontTag, 10.0f, c.frontLayer);
        engine::GameObject* boat = c.boatBehind ? &b.put("Lifeboat", tags::AntHome, 20.0f) : nullptr;
        if (!c.camera) b.camera.setActive(false);
        b.start();
        b.frame(true);
        EXPECT_EQ(b.rescues(), c.rescues);
        const bool removed = !b.w.traceLines("\"ev\":\"destroy\",\"obj\":\"Lifeboat\"").empty();
        EXPECT_EQ(removed, c.rescues > 0.0f);
        if (boat && c.rescues > 0.0f) {
            EXPECT_EQ(b.w.scene().findByName("Lifeboat"), nullptr);
        }
    }
}

TEST(RescueTaps, AHeldFingerCountsOnceAndEachNewPressAgain) {
    Bay b;
    b.put("Near", tags::AntHome, 10.0f);
    b.put("Far", tags::AntHome, 20.0f);
    b.start();
    b.frame(true);
    EXPECT_EQ(b.rescues(), 1.0f);  // in the frame of the press
    for (int i = 0; i < 20; ++i) b.frame(true);
    EXPECT_EQ(b.rescues(), 1.0f);
    b.frame(false);
    b.frame(true);  // the near boat is gone; the far one is next on the ray
    EXPECT_EQ(b.rescues(), 2.0f);
    b.frame(false);
    b.frame(true);  // nothing left
    EXPECT_EQ(b.rescues(), 2.0f);
}

TEST(RescueTaps, ADisabledMissionCountsNothing) {
    Bay b;
    b.put("Lifeboat", tags::AntHome, 20.0f);
    b.mission.setEnabled(false);
    b.start();
    b.frame(true);
    EXPECT_EQ(b.rescues(), 0.0f);
}

}  // namespace
}  // namespace valdora
