// ICEBERG as shipped: the liner template measured against what its sinking timeline names,
// the pads and views a player starts with, and the shipped input scripts played through the
// headless runner on the real level data, read back from the trace and the scene.
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "support/app_output.h"
#include "support/game_registry.h"

#include "app/game_registry.h"
#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/component_registry.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/renderer.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "liner/SinkingTimeline.h"
#include "liner/UserControl.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "rescue/RESCUEmission.h"
#include "sinking/EnableTimer.h"

namespace valdora {
namespace {

using nlohmann::json;
using Kind = TimelineAction::Kind;

const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";
const std::string kDemos = VALDORA_SOURCE_DIR "/demos/";
constexpr double kFps = 60.0;
constexpr double kTimelineSeconds = 373.41;
constexpr int kTimelineSteps = 158;

engine::ComponentRegistry& registry() { return testing_support::gameRegistry(); }

// One game of ICEBERG on the shipped level data, with a throwaway store and its trace kept.
class Game {
public:
    Game() : library_(kScenes, registry()), app_(testing_support::writingTo(&trace_, &log_), registry(), &library_) {
        declareLevelRules(library_);
        prepareGame(app_, "");
        app_.loadSceneNow(scenes::Iceberg);
    }

    engine::Application& app() { return app_; }
    engine::Scene& scene() { return *app_.scene(); }
    engine::LevelLibrary& library() { return library_; }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = scene().findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    UserControl& liner() { return *object(names::Valdora).getComponent<UserControl>(); }

    // Plays a shipped input script for `seconds` of the runner's clock, or until `done`
    // holds after a frame. A later call goes on from where the last one stopped.
    void play(const std::string& demo, double seconds, const std::function<bool()>& done = {}) {
        if (!runner_) {
            RunOptions options;
            options.input = engine::loadInputScript(kDemos + demo);
            options.fps = kFps;
            runner_ = std::make_unique<HeadlessRunner>(app_, std::move(options));
        }
        while (runner_->clock() < seconds) {
            runner_->playFrame();
            if (done && done()) return;
        }
    }

    // The trace's events of one kind, in order.
    std::vector<json> events(std::string_view kind) const {
        std::vector<json> out;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) {
            json e = json::parse(line);
            if (e["ev"] == kind) out.push_back(std::move(e));
        }
        return out;
    }
    std::optional<double> firstTime(std::string_view kind, const std::function<bool(const json&)>& match) const {
        for (const json& e : events(kind))
            if (match(e)) return e["t"].get<double>();
        return std::nullopt;
    }

private:
    std::ostringstream trace_;
    std::ostringstream log_;
    engine::LevelLibrary library_;
    engine::Application app_;
    std::unique_ptr<HeadlessRunner> runner_;
};

bool rescueEnabled(Game& g) {
    engine::Component* rescue = g.object("OCEAN").componentByType("RESCUEmission");
    return rescue && rescue->enabled();
}
bool rescueShipOut(Game& g) { return g.object("RescueShip").activeInHierarchy(); }

// The on-water lifeboats a player can tap from the main camera: on screen, and the tap ray
// through them (with RESCUEmission's mask) meets that very boat first.
int tappableLifeboats(Game& g) {
    engine::Camera* camera = engine::Camera::main(g.scene());
    if (!camera) return 0;
    const engine::LayerMask mask = g.object("OCEAN").getComponent<RESCUEmission>()->Maskedlayers;
    const engine::Vec2 screen = g.app().config().screenSize;
    int count = 0;
    for (engine::GameObject* boat : g.scene().findAllByTag(tags::AntHome)) {
        const auto at = camera->worldToScreen(boat->position(), screen);
        if (!at) continue;
        const engine::Camera::Ray ray = camera->screenPointToRay(*at, screen);
        const auto hit =
            g.scene().physics().raycast(ray.origin, ray.direction, mask, std::numeric_limits<float>::infinity(), false);
        if (hit && hit->object == boat) ++count;
    }
    return count;
}

// The ship's four control pads as the player meets them: one active pad per tag, on a
// layer its steering ray sees, riding on a kinematic body of its own, on screen in the main
// camera and what the ray through that point meets first. Returns the pads.
std::vector<engine::GameObject*> expectUsablePads(Game& g, const UserControl& ship) {
    std::vector<engine::GameObject*> out;
    engine::Camera* camera = engine::Camera::main(g.scene());
    if (!camera) {
        ADD_FAILURE() << "no main camera";
        return out;
    }
    const engine::Vec2 screen = g.app().config().screenSize;
    for (const char* tag : {tags::Forward, tags::Back, tags::Left, tags::Right}) {
        SCOPED_TRACE(tag);
        const auto pads = g.scene().findAllByTag(tag);
        if (pads.size() != 1u) {
            ADD_FAILURE() << pads.size() << " active pads";
            continue;
        }
        engine::GameObject& pad = *pads.front();
        out.push_back(&pad);
        EXPECT_EQ(pad.getComponentInParent<UserControl>(), &ship) << "the pad rides on its ship";
        EXPECT_TRUE(ship.Maskedlayers.has(pad.layer()));
        auto* body = pad.getComponent<engine::RigidBody>();
        EXPECT_TRUE(body && body->isKinematic() && !body->useGravity()) << "a body of its own, not part of the hull";
        const auto at = camera->worldToScreen(pad.position(), screen);
        if (!at) {
            ADD_FAILURE() << "the main view does not show the pad";
            continue;
        }
        const engine::Camera::Ray ray = camera->screenPointToRay(*at, screen);
        const auto hit = g.scene().physics().raycast(ray.origin, ray.direction, ship.Maskedlayers,
                                                     std::numeric_limits<float>::infinity(), false);
        EXPECT_TRUE(hit && hit->object == &pad);
    }
    return out;
}

// Corners of a mesh's bounds in its object's frame, from the look data in assets.json.
std::vector<engine::Vec3> meshCorners(const json& mesh) {
    if (mesh.contains("parts")) {
        std::vector<engine::Vec3> out;
        for (const json& part : mesh["parts"])
            for (const engine::Vec3& c : meshCorners(part)) out.push_back(c);
        return out;
    }
    engine::Vec3 half(0.0f);
    const std::string primitive = mesh.value("primitive", "");
    if (primitive == "hull") {
        // Lofted through [z, halfWidth, keel, deck, fullness] sections: their extents bound it.
        engine::Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const json& s : mesh["sections"]) {
            const float z = s[0].get<float>(), w = s[1].get<float>();
            lo = glm::min(lo, engine::Vec3(-w, s[2].get<float>(), z));
            hi = glm::max(hi, engine::Vec3(w, s[3].get<float>(), z));
        }
        std::vector<engine::Vec3> out;
        for (int i = 0; i < 8; ++i) out.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        return out;
    }
    if (primitive == "box") {
        half = engine::Vec3(mesh["size"][0].get<float>(), mesh["size"][1].get<float>(), mesh["size"][2].get<float>()) *
               0.5f;
    } else if (primitive == "plane") {
        half = engine::Vec3(mesh["size"][0].get<float>() * 0.5f, 0.0f, mesh["size"][1].get<float>() * 0.5f);
    } else if (primitive == "sphere") {
        half = engine::Vec3(mesh["radius"].get<float>());
    } else if (primitive == "cylinder") {
        const float r = mesh["radius"].get<float>(), h = mesh["height"].get<float>() * 0.5f;
        const std::string axis = mesh.value("axis", "y");
        half = axis == "x" ? engine::Vec3(h, r, r) : axis == "z" ? engine::Vec3(r, r, h) : engine::Vec3(r, h, r);
    }
    engine::Vec3 offset(0.0f);
    if (mesh.contains("offset"))
        offset = engine::Vec3(mesh["offset"][0].get<float>(), mesh["offset"][1].get<float>(),
                              mesh["offset"][2].get<float>());
    std::vector<engine::Vec3> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(offset +
                      engine::Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
    return out;
}

// Reads every field of a component by name, as level data set it.
struct FieldValues : engine::FieldsIgnoringValues {
    using FieldsIgnoringValues::field;
    void field(std::string_view n, engine::ObjectRef& v) override { objects[std::string(n)] = v.get(); }
    void field(std::string_view n, engine::MaterialRef& v) override {
        assets[std::string(n)] = {engine::AssetKind::Material, v.name};
    }
    void field(std::string_view n, engine::MeshRef& v) override {
        assets[std::string(n)] = {engine::AssetKind::Mesh, v.name};
    }
    void field(std::string_view n, engine::ClipRef& v) override {
        assets[std::string(n)] = {engine::AssetKind::Clip, v.name};
    }
    void field(std::string_view n, std::vector<engine::ClipRef>& v) override {
        auto& names = clipLists[std::string(n)];
        for (const engine::ClipRef& c : v) names.push_back(c.name);
    }
    std::map<std::string, engine::GameObject*> objects;
    std::map<std::string, std::pair<engine::AssetKind, std::string>> assets;
    std::map<std::string, std::vector<std::string>> clipLists;
};

// ---------------------------------------------------------------------------------------
// The level as loaded.

TEST(IcebergLevel, LinerTemplateHoldsWhatTheTimelineNames) {
    Game g;
    FieldValues v;
    g.liner().describe(v);
    const std::regex member("[A-Za-z0-9]+[0-9]");
    for (std::string_view wanted : UserControl::requiredTimelineFields()) {
        const std::string name(wanted);
        SCOPED_TRACE(name);
        if (v.objects.count(name)) {
            engine::GameObject* o = v.objects[name];
            ASSERT_NE(o, nullptr) << "object field left empty";
            EXPECT_EQ(o->name(), name);
            // Everything but the sea comes with the liner.
            if (name != "OCEAN") {
                EXPECT_EQ(o->path().rfind("Valdora/", 0), 0u) << o->path();
            }
        } else if (v.assets.count(name)) {
            const auto& [kind, asset] = v.assets[name];
            EXPECT_EQ(asset, name) << "assets are named after the field holding them";
            const json* look = g.library().asset(kind, asset);
            ASSERT_NE(look, nullptr);
            if (kind == engine::AssetKind::Material) {
                EXPECT_TRUE(look->contains("color"));
            }
            if (kind == engine::AssetKind::Mesh) {
                EXPECT_TRUE(look->contains("primitive") || look->contains("parts"));
            }
        } else {
            ASSERT_EQ(v.clipLists.count(name), 1u) << "not a field the timeline can act on";
            const std::vector<std::string>& clips = v.clipLists[name];
            EXPECT_FALSE(clips.empty()) << "a clip list is drawn from";
            for (const std::string& clip : clips) {
                EXPECT_EQ(clip.rfind(name, 0), 0u) << clip;
                EXPECT_TRUE(std::regex_match(clip, member) && clip.size() > name.size()) << clip;
                EXPECT_NE(g.library().asset(engine::AssetKind::Clip, clip), nullptr) << clip;
            }
        }
    }

    // Whatever a step first switches starts the other way round, and what it acts on has
    // the part it acts on.
    std::set<std::pair<std::string, std::string>> seen;
    for (const TimelineStep& step : SinkingTimeline::steps()) {
        for (const TimelineAction& a : step.actions) {
            engine::GameObject* o = a.object ? v.objects[std::string(a.object.name)] : nullptr;
            if (!o) continue;
            SCOPED_TRACE(o->path());
            const std::string part = a.name ? a.name : "";
            const bool first = seen.emplace(std::string(a.object.name), part).second;
            switch (a.kind) {
            case Kind::Activate:
            case Kind::Deactivate:
                if (first) {
                    EXPECT_EQ(o->activeSelf(), a.kind == Kind::Deactivate);
                }
                break;
            case Kind::Enable:
            case Kind::Disable: {
                engine::Component* c = o->componentByType(a.name);
                ASSERT_NE(c, nullptr) << a.name;
                if (first) {
                    EXPECT_EQ(c->enabled(), a.kind == Kind::Disable) << a.name;
                }
                break;
            }
            case Kind::Release: {
                auto* body = o->getComponent<engine::RigidBody>();
                ASSERT_NE(body, nullptr);
                EXPECT_TRUE(body->isKinematic());
                EXPECT_FALSE(body->useGravity());
                break;
            }
            case Kind::SetMaterial:
            case Kind::SetMesh:
                EXPECT_NE(o->getComponent<engine::MeshRenderer>(), nullptr);
                break;
            case Kind::StartTimer: {
                auto* timer = o->getComponent<EnableTimer>();
                ASSERT_NE(timer, nullptr);
                for (const engine::ObjectRef* r : {&timer->enablesomething1, &timer->enablesomething2,
                                                   &timer->enablesomething3, &timer->enablesomething4})
                    EXPECT_TRUE(*r) << "EnableTimer switches all four on";
                break;
            }
            case Kind::ColliderOff: {
                auto* sea = o->getComponent<engine::Collider>();
                ASSERT_NE(sea, nullptr);
                EXPECT_FALSE(sea->isTrigger()) << "the first collider is the sea's solid body";
                break;
            }
            default:
                break;
            }
        }
    }
}

TEST(IcebergLevel, PadsAndViewsOfTheSailingPhase) {
    Game g;
    g.app().frame(1.0 / kFps);
    g.app().frame(1.0 / kFps);
    engine::Scene& s = g.scene();
    engine::Camera* camera = engine::Camera::main(s);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->object().path(), "Valdora/Views/Cam1");
    EXPECT_FALSE(g.object("Valdora/Hud/SKIP").activeSelf());
    EXPECT_FALSE(g.object("Valdora/Hud/TimeScaleBut").activeSelf());

    // Everything still lies square to the world axes, so boxes compare as bounds.
    auto bounds = [](const engine::GameObject& o) {
        const auto* box = o.getComponent<engine::Collider>();
        const engine::Vec3 mid = o.position() + box->center();
        return std::pair{mid - box->size() * 0.5f, mid + box->size() * 0.5f};
    };
    const auto [hullLow, hullHigh] = bounds(g.object(names::Valdora));
    for (engine::GameObject* pad : expectUsablePads(g, g.liner())) {
        const auto [low, high] = bounds(*pad);
        const bool apart = glm::any(glm::lessThan(hullHigh, low)) || glm::any(glm::lessThan(high, hullLow));
        EXPECT_TRUE(apart) << pad->path() << ": a pad touching the hull would push the liner";
    }

    // Each view button of the active panel brings up its camera.
    const std::pair<const char*, const char*> views[] = {{"SideViewBut", "Valdora/Views/Cam2"},
                                                         {"RotateViewBut", "Valdora/Views/Cam3"},
                                                         {"CloseViewBut", "Valdora/Views/Cam4"},
                                                         {"FlyByBut", "Valdora/Views/Cam5"},
                                                         {"TopViewBut", "Valdora/Views/Cam1"}};
    for (const auto& [button, rig] : views) {
        SCOPED_TRACE(button);
        engine::Button* b = engine::findButton(s, button);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->press());
        engine::Camera* now = engine::Camera::main(s);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->object().path().rfind(rig, 0), 0u) << now->object().path();
    }
}

// A tap acts on the first collider it meets on the tap's layers, a trigger as much as a solid
// one: a pad whose collider is a trigger drives the liner exactly as the shipped solid pad.
TEST(IcebergLevel, APadWhoseColliderIsATriggerAnswersATapAsASolidOne) {
    auto sail = [](bool trigger) {
        Game g;
        const std::vector<engine::GameObject*> pads = g.scene().findAllByTag(tags::Forward);
        EXPECT_EQ(pads.size(), 1u);
        auto* collider = pads.front()->getComponent<engine::Collider>();
        if (trigger) collider->setTrigger(true);
        EXPECT_EQ(collider->isTrigger(), trigger);
        RunOptions options;
        options.input = engine::parseInputScript("0.5 hold tag:FORWARD 10\n", "hold.input");
        options.fps = kFps;
        HeadlessRunner runner(g.app(), std::move(options));
        const engine::Vec3 start = g.object(names::Valdora).position();
        while (runner.clock() < 11.0) runner.playFrame();
        return std::pair{start, g.object(names::Valdora).position()};
    };
    const auto [start, solid] = sail(false);
    EXPECT_GT(glm::distance(start, solid), 1.0f) << "ten seconds of FORWARD move the liner";
    const auto [startToo, trigger] = sail(true);
    EXPECT_EQ(startToo, start);
    EXPECT_EQ(trigger, solid) << "the trigger pad moved the liner " << glm::distance(startToo, trigger) << " units";
}

// ---------------------------------------------------------------------------------------
// demos/crash.input: into the ice and the whole sinking, watched to the rescue's start.

// Where the people walking the liner (the strollers and the panic crowds) stand, in the
// deck's frame, every frame until the hull breaks: on the boat deck (the roof of the upper
// deck, clear of the bridge house) or on the open foredeck, never in the air beside it.
class DeckWatch {
public:
    explicit DeckWatch(Game& g)
        : g_(g),
          deck_(&g.object("Valdora/MoveAll/hull/deck")),
          stern_(&g.object("Valdora/MoveAll/backend")),
          roof_(bounds("Valdora/MoveAll/hull/deck/UpperDeckroof")),
          bridge_(bounds("Valdora/MoveAll/hull/deck/BridgeHouse")),
          planks_(bounds("Valdora/MoveAll/hull/deck/DeckWood")) {
        for (const auto& o : g.scene().objects())
            if (o->componentByType("moveforward") && o->path().rfind("Valdora/MoveAll/hull/", 0) == 0 &&
                o->path().find("/PeopleFall/") == std::string::npos)
                walkers_.emplace_back(o.get());
    }
    template <typename Played>
    void look(Played& played) {
        if (!deck_ || stern_->activeSelf()) return;
        const engine::Quat toDeck = glm::inverse(deck_->rotation());
        for (const engine::ObjectRef& ref : walkers_) {
            engine::GameObject* w = ref.get();
            if (!w || !w->activeInHierarchy()) continue;
            ++played.walkerSamples;
            const engine::Vec3 at = toDeck * (w->position() - deck_->position());
            const bool onRoof = at.y > roof_.lo.y && within(at, roof_) && !within(at, bridge_);
            const bool onForedeck = at.y < roof_.lo.y && within(at, planks_) && at.z > roof_.hi.z;
            if (!onRoof && !onForedeck &&
                std::find(played.offDeck.begin(), played.offDeck.end(), w->path()) == played.offDeck.end())
                played.offDeck.push_back(w->path());
        }
    }

private:
    struct Box {
        engine::Vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    };
    // A person's shoulders keep it this far inside an edge.
    static constexpr float kReach = 0.28f;
    static bool within(const engine::Vec3& p, const Box& b) {
        return p.x >= b.lo.x + kReach && p.x <= b.hi.x - kReach && p.z >= b.lo.z + kReach && p.z <= b.hi.z - kReach;
    }
    Box bounds(const std::string& path) const {
        Box b;
        engine::GameObject& o = g_.object(path);
        auto* r = o.getComponent<engine::MeshRenderer>();
        const json* look = r ? g_.library().asset(engine::AssetKind::Mesh, r->mesh().name) : nullptr;
        if (!look) throw std::runtime_error("no look for " + path);
        for (const engine::Vec3& c : meshCorners(*look)) {
            const engine::Vec3 p = o.localPosition() + o.localRotation() * c;
            b.lo = glm::min(b.lo, p);
            b.hi = glm::max(b.hi, p);
        }
        return b;
    }

    Game& g_;
    engine::GameObject* deck_;
    engine::GameObject* stern_;
    Box roof_, bridge_, planks_;
    std::vector<engine::ObjectRef> walkers_;
};

class CrashGame : public ::testing::Test {
protected:
    struct Played {
        Game game;
        double impact = -1.0;
        float highestWreck = std::numeric_limits<float>::lowest();  // as step 157 runs
        std::vector<std::string> offDeck;                           // walkers seen off the deck before the break
        int walkerSamples = 0;
    };
    static inline std::unique_ptr<Played> played;

    static void SetUpTestSuite() {
        played = std::make_unique<Played>();
        Game& g = played->game;
        DeckWatch deck(g);
        g.play("crash.input", 500.0, [&g, &deck] {
            deck.look(*played);
            return rescueEnabled(g);
        });
        // Whatever is left of the ship as the last step runs (the hull goes at the end of
        // this frame; the stern section and the rest ride on MoveAll).
        for (const auto& o : g.scene().objects()) {
            if (!o->activeInHierarchy() || o->destroyed()) continue;
            if (o->path().rfind("Valdora/MoveAll/", 0) != 0 || o->path().rfind("Valdora/MoveAll/hull", 0) == 0)
                continue;
            auto* r = o->getComponent<engine::MeshRenderer>();
            const json* look = r ? g.library().asset(engine::AssetKind::Mesh, r->mesh().name) : nullptr;
            if (!look) continue;
            for (const engine::Vec3& c : meshCorners(*look))
                played->highestWreck = std::max(played->highestWreck, o->transformPoint(c).y);
        }
        // The game then stands at the first frame of the rescue.
        g.play("crash.input", 500.0, [&g] { return rescueShipOut(g); });
        if (auto t = g.firstTime("sound", [](const json& e) { return e["clip"] == "IceImpact"; })) played->impact = *t;
    }
    static void TearDownTestSuite() { played.reset(); }
};

TEST_F(CrashGame, TimelineSoundsAndLightsComeInOrder) {
    Game& g = played->game;
    FieldValues v;
    g.liner().describe(v);
    ASSERT_GE(played->impact, 0.0) << "the liner never struck the ice";

    // What the steps play and put on the lights, as clip or (object, material) names.
    std::vector<std::vector<std::string>> sounds;  // each entry: the clips that may play
    std::vector<std::string> lights;
    std::set<std::string> timelineClips;
    for (const TimelineStep& step : SinkingTimeline::steps()) {
        for (const TimelineAction& a : step.actions) {
            if (a.kind == Kind::Play) sounds.push_back({v.assets[std::string(a.clip.name)].second});
            if (a.kind == Kind::PlayOneOf) sounds.push_back(v.clipLists[std::string(a.clips.name)]);
            if (a.kind == Kind::SetMaterial)
                lights.push_back(std::string(a.object.name) + " " + v.assets[std::string(a.material.name)].second);
        }
    }
    for (const auto& choice : sounds) timelineClips.insert(choice.begin(), choice.end());

    std::vector<std::string> heard;
    for (const json& e : g.events("sound"))
        if (e["t"].get<double>() >= played->impact && timelineClips.count(e["clip"])) heard.push_back(e["clip"]);
    ASSERT_EQ(heard.size(), sounds.size());
    for (std::size_t i = 0; i < sounds.size(); ++i)
        EXPECT_NE(std::find(sounds[i].begin(), sounds[i].end(), heard[i]), sounds[i].end())
            << "sound " << i << " was " << heard[i];

    std::vector<std::string> shown;
    for (const json& e : g.events("material")) {
        const std::string obj = e["obj"];
        shown.push_back(obj.substr(obj.rfind('/') + 1) + " " + e["material"].get<std::string>());
    }
    EXPECT_EQ(shown, lights);

    // The break swaps all four meshes in one frame.
    const auto meshes = g.events("mesh");
    ASSERT_EQ(meshes.size(), 4u);
    for (const json& e : meshes) EXPECT_EQ(e["f"], meshes.front()["f"]);
}

TEST_F(CrashGame, TheShipGoesDownAndTheRescueTakesOver) {
    Game& g = played->game;
    EXPECT_LT(played->impact, 120.0) << "holding FORWARD meets the ice within two minutes";
    const auto rescue =
        g.firstTime("enabled", [](const json& e) { return e["comp"] == "RESCUEmission" && e["value"] == true; });
    ASSERT_TRUE(rescue);
    // Each of the steps may lose up to a frame to the frame grid.
    EXPECT_GE(*rescue - played->impact, kTimelineSeconds - 1e-3);
    EXPECT_LE(*rescue - played->impact, kTimelineSeconds + kTimelineSteps / kFps);

    EXPECT_LT(played->highestWreck, 0.0f) << "part of the liner still shows above the sea";
    EXPECT_FALSE(g.object(names::Valdora).activeInHierarchy()) << "with it goes the level clock";
    EXPECT_EQ(engine::Camera::main(g.scene())->object().path(), "RescueShip/Views/Cam1");
    EXPECT_GE(tappableLifeboats(g), 10);
    EXPECT_EQ(expectUsablePads(g, *g.object("RescueShip").getComponent<UserControl>()).size(), 4u)
        << "the rescue ship steers with pads of its own";
}

// The lookout, the ice and the people, told by events rather than seconds: the bell before
// the strike, breaking water at it, the falling passengers' splashes once step 67 has shown
// them, the swimmers once the stern is under, and nobody left in the sea for the rescue.
TEST_F(CrashGame, TheBellTheBreakingWaterAndThePeopleInTheSea) {
    Game& g = played->game;
    ASSERT_GE(played->impact, 0.0) << "the liner never struck the ice";
    const auto at = [](const json& e) { return e["t"].get<double>(); };
    const auto activated = [&g](const std::string& path) {
        return g.firstTime("active", [&](const json& e) { return e["obj"] == path && e["value"] == true; });
    };

    std::vector<double> bells;
    for (const json& e : g.events("sound"))
        if (e["clip"] == "WarningBell") bells.push_back(at(e));
    ASSERT_EQ(bells.size(), 1u) << "one bell from the armed lookout, none from the other";
    EXPECT_LT(bells[0], played->impact);

    std::vector<std::string> breaking;
    for (const json& e : g.events("active")) {
        const std::string obj = e["obj"];
        if (e["value"] != true || obj.size() < 11 || obj.substr(obj.size() - 11) != "/BrakeWater") continue;
        breaking.push_back(obj);
        EXPECT_NEAR(at(e), played->impact, 0.5) << obj;
    }
    EXPECT_EQ(breaking.size(), 1u) << "only the struck iceberg breaks the water";
    int stillBreaking = 0;
    for (const auto& o : g.scene().objects())
        if (o->name() == "BrakeWater" && o->activeInHierarchy()) ++stillBreaking;
    EXPECT_EQ(stillBreaking, 1) << "the water goes on breaking round the ice";

    const auto fall = activated("Valdora/MoveAll/hull/PeopleFall");
    ASSERT_TRUE(fall) << "step 67 never showed the falling passengers";
    int splashes = 0;
    for (const json& e : g.events("spawn")) {
        if (e["template"].get<std::string>().rfind("PeopleSplash", 0) != 0) continue;
        ++splashes;
        EXPECT_GT(at(e), *fall);
        EXPECT_NEAR(e["pos"][1].get<float>(), 0.0f, 1.0f) << "a splash at the sea surface";
    }
    int fallersGone = 0;
    for (const json& e : g.events("destroy"))
        if (e["obj"].get<std::string>().rfind("Valdora/MoveAll/hull/PeopleFall/", 0) == 0) ++fallersGone;
    EXPECT_GE(splashes, 10) << "a few dozen people, not a handful";
    EXPECT_EQ(fallersGone, splashes) << "each faller splashes once and goes";

    const auto sternShown = activated("Valdora/MoveAll/backend");
    const auto swimmers = activated("Valdora/PeopleInWater");
    ASSERT_TRUE(sternShown && swimmers) << "the swimmers wait for the stern to go under";
    EXPECT_GT(*swimmers, *sternShown);

    EXPECT_GT(played->walkerSamples, 100000) << "people pace the decks and crowd them in the panic";
    EXPECT_TRUE(played->offDeck.empty()) << played->offDeck.size() << " walked off the deck, the first "
                                         << (played->offDeck.empty() ? "" : played->offDeck.front());

    // At the rescue's first frame nobody who went into the sea is left in it: fallers and
    // debris are removed, those on deck went with the hull, the swimmers with the liner.
    for (const auto& o : g.scene().objects()) {
        if (o->destroyed()) continue;
        if (o->componentByType("peopleinwater")) {
            EXPECT_FALSE(o->activeInHierarchy()) << o->path() << " still swims";
            continue;
        }
        for (const char* kind : {"moveforward", "Splash", "FadeOut", "hitseadel"}) {
            if (o->componentByType(kind)) {
                EXPECT_GT(o->position().y, 0.0f) << o->path() << " is still in the sea";
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The skip and the three ways the level ends.

TEST(IcebergLevel, SkippingPutsLifeboatsInReachOfTheRescueView) {
    Game g;
    g.play("skip.input", 70.0, [&g] { return rescueShipOut(g); });
    ASSERT_TRUE(rescueShipOut(g));
    EXPECT_GE(tappableLifeboats(g), 10);
}

TEST(IcebergLevel, ShippedInputsEndTheLevel) {
    struct Case {
        const char* demo;
        double seconds;
        const char* scene;
        std::vector<const char*> keys;
    };
    const Case cases[] = {
        {"finish.input", 150, scenes::ScoreScreen, {prefkeys::FastesttimeV2}},
        {"rescue.input", 460, scenes::ScoreScreen2, {prefkeys::MostLivesSaved, prefkeys::LifeRescued}},
        {"skip.input", 70, scenes::ScoreScreen2, {prefkeys::MostLivesSaved, prefkeys::LifeRescued}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demo);
        Game g;
        // A scene without level data yet only warns; the request is in the trace either way.
        g.play(c.demo, c.seconds, [&g] { return g.scene().name() != scenes::Iceberg; });
        ASSERT_TRUE(g.firstTime("load", [&c](const json& e) { return e["name"] == c.scene; }));
        for (const char* key : c.keys) EXPECT_TRUE(g.app().prefs().hasKey(key)) << key;
        if (std::string(c.scene) == scenes::ScoreScreen2) {
            EXPECT_EQ(g.app().prefs().getFloat(prefkeys::LifeRescued), 7.0f);
        } else {
            EXPECT_FALSE(g.firstTime("sound", [](const json& e) { return e["clip"] == "IceImpact"; }))
                << "the way round the field meets no ice";
            // The level clock ran on the liner from the first step to the line.
            const auto crossed = g.firstTime("load", [&c](const json& e) { return e["name"] == c.scene; });
            EXPECT_NEAR(g.app().prefs().getFloat(prefkeys::FastesttimeV2), *crossed, 0.05);
        }
    }
}

}  // namespace
}  // namespace valdora
