// The liner's change of shape at its first iceberg strike: the sailing box gives way to the
// hull's plan, once, and the liner's triggers are left alone.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "liner/StruckShape.h"
#include "menus/vocabulary.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;

struct StrikableLiner {
    StrikableLiner()
        : liner(w.object(names::Valdora)),
          sailing(liner.addComponent<engine::BoxCollider>()),
          bow(liner.addComponent<engine::BoxCollider>()),
          stern(liner.addComponent<engine::BoxCollider>()),
          sensor(liner.addComponent<engine::BoxCollider>()),
          shape(liner.addComponent<StruckShape>()),
          berg(w.object("Berg")),
          buoy(w.object("Buoy")) {
        liner.addComponent<engine::RigidBody>().setUseGravity(false);
        sensor.setTrigger(true);
        bow.setEnabled(false);
        stern.setEnabled(false);
        berg.setTag(tags::IceBurg);
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
        w.frames(1);
    }
    bool sails() const { return sailing.enabled() && !bow.enabled() && !stern.enabled(); }
    bool struck() const { return !sailing.enabled() && bow.enabled() && stern.enabled(); }

    TestWorld w;
    engine::GameObject& liner;
    engine::BoxCollider& sailing;
    engine::BoxCollider& bow;
    engine::BoxCollider& stern;
    engine::BoxCollider& sensor;
    StruckShape& shape;
    engine::GameObject& berg;
    engine::GameObject& buoy;
};

TEST(StruckShape, OnlyAnIcebergChangesTheShapeAndOnlyTheFirstTime) {
    StrikableLiner s;
    s.shape.onCollisionEnter(s.buoy);
    EXPECT_TRUE(s.sails()) << "something that is not ice leaves the sailing box";

    s.shape.onCollisionEnter(s.berg);
    EXPECT_TRUE(s.struck());
    EXPECT_TRUE(s.sensor.enabled()) << "a trigger is no part of the shape";

    // Frozen later, the liner loses every collider; touching ice again must not bring
    // any of them back.
    s.bow.setEnabled(false);
    s.stern.setEnabled(false);
    s.shape.onCollisionEnter(s.berg);
    EXPECT_FALSE(s.sailing.enabled());
    EXPECT_FALSE(s.bow.enabled());
    EXPECT_FALSE(s.stern.enabled());
}

}  // namespace
}  // namespace valdora
