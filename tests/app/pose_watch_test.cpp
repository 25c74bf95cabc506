/*
 * Plays two frames of a small world built by hand and checks the pose lines in its trace, then
 * checks how a comma-separated watch list is split and judged. One watched path has no object
 * until after the first frame, so the two frames write different numbers of lines. The list test
 * needs no world.
 */
#include "app/pose_watch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/headless_runner.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "support/test_world.h"

namespace valdora {
namespace {

TEST(PoseWatch, TracesEveryWatchedObjectThatExistsAfterEachFrame) {
    testing_support::TestWorld world;
    engine::GameObject& boat = world.object("Boat");
    boat.setPosition(engine::Vec3(1, 2, 3));
    boat.setRotation(engine::eulerDegrees(engine::Vec3(0, 90, 0)));
    boat.addComponent<engine::BoxCollider>();
    auto& body = boat.addComponent<engine::RigidBody>();
    body.setUseGravity(false);
    // With gravity off, 3 units a second over one 0.02 s step moves the boat 0.06 along z, hence
    // the 3.06 expected later.
    body.setVelocity(engine::Vec3(0, 0, 3));
    // The boat's turn is about y, so this offset stays upright: (1,2,3) plus (0,5,0) gives the
    // mast's traced [1,7,3].
    world.object("Mast", &boat).setLocalPosition(engine::Vec3(0, 5, 0));
    world.wake(boat);

    RunOptions options;
    options.watch = {"Boat/Mast", "Boat", "Later"};
    HeadlessRunner runner(world.app(), std::move(options));
    runner.playFrame();
    world.wake(world.object("Later"));
    runner.playFrame();

    const std::vector<std::string> poses = world.traceLines("\"pose\"");
    // Two lines come from the first frame and three from the second, so poses[2] to poses[4]
    // belong to frame 2.
    ASSERT_EQ(poses.size(), 5u);
    // In the order asked for; a body's velocity is shown, a plain object has none.
    EXPECT_NE(poses[0].find(R"("obj":"Boat/Mast","pos":[1,7,3],"rot":[0,90,0]})"), std::string::npos) << poses[0];
    EXPECT_NE(poses[1].find(R"("obj":"Boat","pos":[1,2,3],"rot":[0,90,0],"v":[0,0,3]})"), std::string::npos)
        << poses[1];
    // The second frame holds the first physics step: the pose is read after it.
    EXPECT_NE(poses[3].find(R"("f":2,)"), std::string::npos);
    EXPECT_NE(poses[3].find(R"("pos":[1,2,3.06])"), std::string::npos) << poses[3];
    EXPECT_NE(poses[4].find(R"("obj":"Later")"), std::string::npos) << "picked up once it exists";
}

TEST(PoseWatch, PathListsAreSplitAtCommasAndEmptyPathsRefused) {
    struct Case {
        const char* list;
        std::vector<std::string> paths;
        bool sound;
    };
    const Case cases[] = {
        {"Valdora", {"Valdora"}, true},
        {"Valdora,Valdora/MoveAll/hull", {"Valdora", "Valdora/MoveAll/hull"}, true},
        {"", {}, false},
        {"a,,b", {"a", "", "b"}, false},
        {"a,", {"a", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(PoseWatch::splitPaths(c.list), c.paths);
        // An empty problem text means the list is accepted.
        EXPECT_EQ(PoseWatch::problemWithPaths(c.list).empty(), c.sound) << PoseWatch::problemWithPaths(c.list);
    }
}

}  // namespace
}  // namespace valdora
