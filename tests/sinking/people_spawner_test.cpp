// A building or truck that lets people run out when a blast or the gun named "AAA" reaches it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/world/game_object.h"
#include "menus/vocabulary.h"
#include "rescue/template_world.h"
#include "sinking/CreatPeopleManRun.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

// A turned spawner with one blast person and one gun person to pick from, a spawn point off
// to the side, and the three kinds of visitor.
struct Spawner {
    // The world is given both templates up front, because the spawner refers to people only by
    // name.
    explicit Spawner(bool enabled = true)
        : w({rescue_tests::templateOf("Runner"), rescue_tests::templateOf("Fleer")}),
          house(w.object("House")),
          point(w.object("Door")),
          bomb(w.object("Shell")),
          nuke(w.object("Warhead")),
          gun(w.object(names::AAA)) {
        house.setPosition({10.0f, 0.0f, 5.0f});
        // The turn makes the rotation check in expectAt meaningful: a copy that took over the
        // house's rotation would fail it.
        house.setRotation(engine::eulerDegrees({0.0f, 70.0f, 20.0f}));
        // Well away from the house, so a copy's position alone tells which of the two places was
        // used.
        point.setPosition({-4.0f, 1.0f, 2.0f});
        bomb.setTag(tags::Bomb);
        nuke.setTag(tags::Nuke);
        spawner = &house.addComponent<CreatPeopleManRun>();
        // One name per list makes any random pick certain, and the name of a copy then tells which
        // list it came from.
        spawner->People = {{"Runner"}};
        spawner->RandomPeople = {{"Fleer"}};
        spawner->SPAW = &point;
        // This has to come before the wake below, or a spawner meant to stay disabled could
        // already have started.
        spawner->setEnabled(enabled);
        for (engine::GameObject* o : w.scene().roots()) w.wake(*o);
        steps(w, 1);  // start runs
    }
    // Counts live copies only, skipping objects already marked destroyed. The pointers are
    // borrowed from the scene, so use them before it plays on.
    std::vector<engine::GameObject*> copies(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (const auto& o : w.scene().objects())
            if (o->name() == name && !o->destroyed()) out.push_back(o.get());
        return out;
    }
    // Members initialise in declaration order and the references below come from w.object, so the
    // world has to stay first.
    rescue_tests::TemplateWorld w;
    engine::GameObject& house;
    engine::GameObject& point;
    engine::GameObject& bomb;
    engine::GameObject& nuke;
    engine::GameObject& gun;
    CreatPeopleManRun* spawner;
};

// A quaternion and its negative are the same rotation, hence the absolute value of the dot product
// with the identity. The house, turned 70 and 20 degrees, would give cos 35 * cos 10, about 0.81,
// far outside the tolerance.
void expectAt(const engine::GameObject& o, const engine::Vec3& at) {
    EXPECT_NEAR(glm::distance(o.position(), at), 0.0f, 1e-5f);
    // Upright and square to the world, whatever the spawner's turn.
    EXPECT_NEAR(std::abs(glm::dot(o.rotation(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f))), 1.0f, 1e-6f);
}

TEST(CreatPeopleManRunTest, ABlastSpawnsOnePersonAndReArmsEighteenSecondsLater) {
    for (const char* tag : {tags::Bomb, tags::Nuke}) {
        SCOPED_TRACE(tag);
        Spawner s;
        engine::GameObject& blast = std::string(tag) == tags::Bomb ? s.bomb : s.nuke;
        s.spawner->onTriggerEnter(blast);
        ASSERT_EQ(s.copies("Runner").size(), 1u);
        expectAt(*s.copies("Runner")[0], s.house.position());

        // A blast while disarmed spawns nothing and does not push the re-arm back.
        s.w.seconds(10.0, kStepFps);
        s.spawner->onTriggerEnter(s.bomb);
        s.spawner->onTriggerEnter(s.nuke);
        EXPECT_EQ(s.copies("Runner").size(), 1u);
        // Now 17.9 s after the first blast, and 18.1 s after the next wait. Had the blasts at 10 s
        // restarted the delay, the spawner would stay disarmed until 28 s and the final count
        // would still be 1.
        s.w.seconds(7.9, kStepFps);
        s.spawner->onTriggerEnter(blast);
        EXPECT_EQ(s.copies("Runner").size(), 1u);
        s.w.seconds(0.2, kStepFps);
        s.spawner->onTriggerEnter(blast);
        EXPECT_EQ(s.copies("Runner").size(), 2u);
    }
}

struct GunCase {
    const char* what;
    bool building;
    bool truck;
    // Read only when spawns is true.
    bool spawnsAtHouse;
    bool spawns;
};

TEST(CreatPeopleManRunTest, TheGunSpawnsWhereTheKindOfSpawnerSays) {
    const GunCase cases[] = {
        {"building", true, false, true, true},
        {"truck", false, true, false, true},
        {"both: the building wins", true, true, true, true},
        {"neither", false, false, false, false},
    };
    for (const GunCase& c : cases) {
        SCOPED_TRACE(c.what);
        Spawner s;
        // Set after start has already run, so the spawner must read these flags at the moment of
        // contact.
        s.spawner->building = c.building;
        s.spawner->truck = c.truck;
        s.spawner->onTriggerEnter(s.gun);
        const std::vector<engine::GameObject*> fled = s.copies("Fleer");
        // Stops the test on a wrong count, so that fled[0] below is never read from an empty list.
        ASSERT_EQ(fled.size(), c.spawns ? 1u : 0u);
        if (c.spawns) expectAt(*fled[0], c.spawnsAtHouse ? s.house.position() : s.point.position());
        EXPECT_TRUE(s.copies("Runner").empty());
    }
}

TEST(CreatPeopleManRunTest, TheGunCountsByNameAndOnlyABlastReArmsIt) {
    Spawner s;
    s.spawner->building = true;
    engine::GameObject& tagged = s.w.object("Flak");
    tagged.setTag(names::AAA);  // the gun is known by its name, never its tag
    s.spawner->onTriggerEnter(tagged);
    EXPECT_TRUE(s.copies("Fleer").empty());

    s.spawner->onTriggerEnter(s.gun);
    // Well past the 18 seconds that follow a blast, so a timed re-arm would show here.
    s.w.seconds(30.0, kStepFps);
    s.spawner->onTriggerEnter(s.gun);
    EXPECT_EQ(s.copies("Fleer").size(), 1u);  // spent: time alone does not re-arm it

    s.spawner->onTriggerEnter(s.bomb);
    s.w.seconds(17.9, kStepFps);
    s.spawner->onTriggerEnter(s.gun);
    EXPECT_EQ(s.copies("Fleer").size(), 1u);
    s.w.seconds(0.2, kStepFps);
    s.spawner->onTriggerEnter(s.gun);
    EXPECT_EQ(s.copies("Fleer").size(), 2u);
}

TEST(CreatPeopleManRunTest, ASpawnerNeverEnabledSpawnsNothing) {
    Spawner s(false);
    // Without a kind the gun spawns nothing even from an enabled spawner, and its part of this
    // test would prove nothing.
    s.spawner->building = true;
    for (engine::GameObject* o : {&s.bomb, &s.nuke, &s.gun}) s.spawner->onTriggerEnter(*o);
    EXPECT_TRUE(s.copies("Runner").empty());
    EXPECT_TRUE(s.copies("Fleer").empty());
}

TEST(CreatPeopleManRunTest, AnEmptyListWarnsOnceAndSpawnsNothing) {
    Spawner s;
    s.spawner->People.clear();
    // The blasts come 20 s apart, longer than the re-arm delay, so a single warning cannot be put
    // down to a spawner that was still disarmed.
    for (int i = 0; i < 3; ++i) {
        s.spawner->onTriggerEnter(s.bomb);
        s.w.seconds(20.0, kStepFps);
    }
    EXPECT_TRUE(s.copies("Runner").empty());
    const std::string log = s.w.log();
    const std::string warning = "CreatPeopleManRun on House: People is empty";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    // Searches again from one character past the first match. The assertion above must hold first,
    // since npos + 1 wraps to 0.
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace valdora
