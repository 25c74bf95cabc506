// Scripts draw list elements with the same single draw as randomIndex(), so a scene that
// picks through the helper replays exactly as one that drew the index itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_world.h"
#include "tests/engine/core_scripts.h"

namespace {

using core_test::Recorder;
using testing_support::TestWorld;

struct Drawn {
    TestWorld world;
    Recorder* script = nullptr;
    Drawn() {
        engine::GameObject& ship = world.object("Ship");
        script = &ship.addComponent<Recorder>();
        world.wake(ship);
    }
};

TEST(RandomElement, DrawsAsRandomIndexDoesAndNothingForAnEmptyList) {
    const std::vector<std::vector<int>> lists = {{5}, {}, {10, 11, 12}, {20, 21, 22, 23, 24, 25, 26}, {}, {30, 31}};
    Drawn picked, indexed;
    for (const std::vector<int>& list : lists) {
        const int* element = picked.script->randomElement(list);
        if (list.empty()) {
            EXPECT_EQ(element, nullptr);
            continue;
        }
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element, &list[static_cast<std::size_t>(indexed.script->randomIndex(static_cast<int>(list.size())))]);
    }
    // The empty lists drew nothing: both streams are still in step.
    EXPECT_EQ(picked.script->randomRange(0.0f, 1.0f), indexed.script->randomRange(0.0f, 1.0f));
    EXPECT_EQ(picked.world.log(), "");
}

TEST(RandomElement, AnEmptyLevelDataListWarnsEachTimeWithScriptObjectAndField) {
    Drawn d;
    const std::vector<std::string> none, some = {"Boat"};
    EXPECT_EQ(d.script->randomElement(none, "Boats", "no boat to launch"), nullptr);
    EXPECT_EQ(d.script->randomElement(none, "Boats", "no boat to launch"), nullptr);
    EXPECT_EQ(*d.script->randomElement(some, "Boats", "no boat to launch"), "Boat");
    // Once for each empty draw, and not for the one that found something.
    const std::string warning = "Recorder on Ship: Boats is empty, no boat to launch";
    const std::string log = d.world.log();
    int warnings = 0;
    for (std::size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) ++warnings;
    EXPECT_EQ(warnings, 2) << log;
}

}  // namespace
