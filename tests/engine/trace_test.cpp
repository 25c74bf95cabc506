// The trace: its line format, which changes it records, and that a run always writes the
// same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/world/component_registry.h"
#include "engine/world/prefs.h"
#include "engine/world/scene.h"
#include "engine/world/trace.h"
#include "engine/world/ui.h"
#include "support/test_world.h"
#include "tests/engine/core_scripts.h"

namespace {

using core_test::levelComponent;
using core_test::levelObject;
using core_test::Recorder;
using core_test::SceneWorld;
using engine::GameObject;
using testing_support::TestWorld;
using Lines = std::vector<std::string>;

TEST(Trace, LinesStartWithFrameTimeAndKindAndNameObjectsByPath) {
    TestWorld w;
    GameObject& a = w.object("A");
    GameObject& b = w.object("B", &a);
    GameObject& c = w.object("C", &b);
    auto& script = b.addComponent<Recorder>();
    w.wake(a);
    // Three frames of 1/60 s bring the clock to 3/60 = 0.05, which is the "t" of each line below;
    // the scene line keeps frame and time 0.
    w.frames(3);

    c.setActive(false);
    // Setting a flag to the value it already has must add no line, so each pair of calls here
    // yields one entry in the expected list.
    c.setActive(false);
    script.setEnabled(false);
    script.setEnabled(false);
    b.setActive(false);  // only B's own flag is recorded, not what follows for C
    // C stays inactive in effect, because its parent B is off, yet its own flag flips from false
    // to true and that is what gets a line.
    c.setActive(true);
    // The whole trace is compared, not a filtered part, so a line left by creating the objects,
    // adding the script, waking them or playing the frames would fail the test too.
    EXPECT_EQ(w.traceLines(), (Lines{
                                  R"({"f":0,"t":0,"ev":"scene","name":"Test"})",
                                  R"({"f":3,"t":0.05,"ev":"active","obj":"A/B/C","value":false})",
                                  R"({"f":3,"t":0.05,"ev":"enabled","obj":"A/B","comp":"Recorder","value":false})",
                                  R"({"f":3,"t":0.05,"ev":"active","obj":"A/B","value":false})",
                                  R"({"f":3,"t":0.05,"ev":"active","obj":"A/B/C","value":true})",
                              }));
}

TEST(Trace, TextColourAndSizeAreRecordedOnlyWhenTheyChange) {
    TestWorld w;
    GameObject& canvas = w.object("Canvas");
    GameObject& timer = w.object("Timer", &canvas);
    auto& text = timer.addComponent<engine::Text>();
    auto& image = timer.addComponent<engine::Image>();
    auto& rect = timer.addComponent<engine::RectTransform>();
    w.wake(canvas);
    // Each text is compared with the one just before it, not with all earlier ones: "00" again
    // after "01" is a change, so five calls give three lines.
    for (const char* t : {"00", "00", "00", "01", "00"}) text.setText(t);
    const engine::Color red{255, 0, 0, 255};
    for (const engine::Color& col : {red, red, engine::Color{255, 0, 0, 128}}) image.setColor(col);
    // Writing back the colour just read changes nothing; a change of alpha alone, 255 to 128
    // above, does count.
    image.setColor(image.color());
    // No line is expected for 100 by 30, not even for the first call, since that is the size the
    // rect already has; only 50 by 30 differs.
    for (const engine::Vec2& s : {engine::Vec2{100, 30}, engine::Vec2{100, 30}, engine::Vec2{50, 30}}) rect.setSize(s);
    // Quotes, backslashes and line breaks in a text keep the line one valid JSON object.
    text.setText("say \"hi\"\\\n");

    // The filter keeps the lines that name this object and so drops the scene line. No frame was
    // played, hence frame and time 0 throughout.
    const Lines lines = w.traceLines("\"obj\":\"Canvas/Timer\"");
    EXPECT_EQ(lines, (Lines{
                         R"({"f":0,"t":0,"ev":"text","obj":"Canvas/Timer","text":"00"})",
                         R"({"f":0,"t":0,"ev":"text","obj":"Canvas/Timer","text":"01"})",
                         R"({"f":0,"t":0,"ev":"text","obj":"Canvas/Timer","text":"00"})",
                         R"({"f":0,"t":0,"ev":"color","obj":"Canvas/Timer","rgba":[255,0,0,255]})",
                         R"({"f":0,"t":0,"ev":"color","obj":"Canvas/Timer","rgba":[255,0,0,128]})",
                         R"({"f":0,"t":0,"ev":"size","obj":"Canvas/Timer","size":[50,30]})",
                         R"({"f":0,"t":0,"ev":"text","obj":"Canvas/Timer","text":"say \"hi\"\\\n"})",
                     }));
    // Parsing the line gives back the very text that was set, which shows the escapes are undone
    // exactly. It relies on that text being the last change made.
    EXPECT_EQ(nlohmann::json::parse(lines.back())["text"], "say \"hi\"\\\n");
}

// Bytes that are not UTF-8 never reach a trace line as they are: a typed name is mended
// where it enters, and the writer itself replaces any that slip past, so every line is JSON.
TEST(Trace, TextThatIsNotUtf8StillGivesJsonLines) {
    TestWorld w;
    // 0xC3 opens a two-byte sequence that never gets its second byte. The name goes in broken, and
    // the trace must show one U+FFFD in its place.
    GameObject& field = w.object("Name\xC3");
    auto& input = field.addComponent<engine::TextField>();
    auto& shown = field.addComponent<engine::Text>();
    w.wake(field);
    // 0xFF can never occur in UTF-8, and E2 82 is a three-byte character cut short. Each of the
    // three bad bytes becomes its own U+FFFD (EF BF BD), so the field holds "Bo" and three of
    // them.
    input.endEdit("Bo\xFF\xE2\x82");
    EXPECT_EQ(input.text(), "Bo\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    shown.setText("caf\xC3\xA9 \xED\xA0\x80");  // a valid letter, then an encoded surrogate
    const Lines lines = w.traceLines("\"ev\":\"text\"");
    // This has to be an ASSERT: with no lines at all, the call to back() below would be undefined.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : w.traceLines()) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    const auto last = nlohmann::json::parse(lines.back());
    EXPECT_EQ(last["obj"], "Name\xEF\xBF\xBD");
    // The valid two-byte letter survives untouched, while the surrogate ED A0 80 is replaced byte
    // by byte, giving three U+FFFD rather than one.
    EXPECT_EQ(last["text"], "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Trace, NumberFormats) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, std::string>> floats = {
        {0.1f, "0.1"}, {2200.0, "2200"}, {-12.5, "-12.5"}, {1.0 / 3.0, "0.33333334"},
        {-0.0, "0"},   {nan, "null"},    {inf, "null"},    {-inf, "null"},
    };
    // Values are written as the shortest text that names the same float, not double: 0.1f widened
    // to double is 0.10000000149, yet "0.1" is expected, and 1/3 ends in ...34. Negative zero
    // loses its sign, and NaN and the infinities become null because JSON has no numbers for them.
    for (const auto& [value, text] : floats) EXPECT_EQ(engine::Trace::formatFloat(value), text) << value;
    const std::vector<std::pair<double, std::string>> times = {
        {0.0, "0"}, {1.0 / 60.0, "0.0167"}, {2.0, "2"}, {373.41, "373.41"}, {0.00004, "0"}, {12.25, "12.25"},
    };
    // Times are rounded to four decimals and lose their trailing zeros: 1/60 = 0.016667 gives
    // "0.0167", while 0.00004 rounds to 0.0000 and so to "0".
    for (const auto& [value, text] : times) EXPECT_EQ(engine::Trace::formatTime(value), text) << value;
}

// Draws at random every frame and turns the draws into traced effects of every kind it can.
class Chatter : public Recorder {
public:
    const char* typeName() const override { return "Chatter"; }
    void update() override {
        const auto frame = app().time().frame;
        // A draw equal to the previous one leaves the text as it was and adds no line, so the
        // number of lines depends on the draws as well as their values.
        if (auto* text = object().getComponent<engine::Text>()) text->setText(std::to_string(randomIndex(3)));
        if (auto* image = object().getComponent<engine::Image>())
            image->setColor(engine::Color{255, static_cast<uint8_t>(randomIndex(2) * 255), 0, 255});
        if (frame % 40 == 0)
            spawn(engine::TemplateRef{"Lifeboat"}, {randomRange(-10.0f, 10.0f), 0.0f, randomRange(0.0f, 5.0f)},
                  engine::eulerDegrees({0.0f, randomRange(0.0f, 360.0f), 0.0f}));
        // Toggling the lamp's own flag makes every call a real change; setting a fixed value would
        // be recorded once at most.
        if (frame % 25 == 0)
            if (GameObject* lamp = object().findChild("Lamp")) lamp->setActive(!lamp->activeSelf());
        if (frame % 60 == 0) prefs().setFloat("LifeRescued", randomRange(0.0f, 7.0f));
        // An equality test, not a remainder, so the time scale changes once in a run.
        if (frame == 100) app().setTimeScale(2.0f);
        if (frame % 90 == 0) log("BOB");
    }
};

// Plays a small scene in a world of its own and returns the whole trace as text. Nothing carries
// over between calls, so two results can differ only through the seed or through something that is
// not deterministic.
std::string playScenario(uint64_t seed) {
    SceneWorld world;
    // The blueprints below name their components by string, so the engine's types and Chatter must
    // be registered before the scene starts.
    engine::registerEngineComponents(world.registry);
    world.registry.add<Chatter>("Chatter");
    engine::SceneBlueprint harbour;
    harbour.name = "Harbour";
    engine::ObjectBlueprint hud = levelObject("Hud", {}, {levelObject("Lamp")});
    hud.components = {levelComponent("Text"), levelComponent("Image"), levelComponent("Chatter", {{"id", "H"}})};
    // The list takes a copy of the blueprint, so the components have to be set on it before this
    // line.
    harbour.objects = {hud};
    // The key must match the name in Chatter's TemplateRef, just as the child "Lamp" must match
    // its findChild call.
    harbour.templates["Lifeboat"] = levelObject("Lifeboat");
    world.scenes.add(harbour);
    world.start("Harbour", seed);
    // Long enough to reach every branch of Chatter, the latest of which first comes due at frame
    // 100.
    world.frames(300);
    return world.trace.str();
}

TEST(Trace, SameSeedGivesTheSameBytes) {
    const std::string first = playScenario(7);
    const std::string again = playScenario(7);
    EXPECT_EQ(first, again);
    // The draws reach the trace, so another seed must show.
    EXPECT_NE(first, playScenario(8));

    // Every line is one JSON object led by frame, time and kind.
    const std::regex lead(R"(^\{"f":[0-9]+,"t":[0-9]+(\.[0-9]{1,4})?,"ev":"[a-z_]+"[,}].*)");
    std::istringstream in(first);
    int lines = 0;
    std::set<std::string> kinds;
    for (std::string line; std::getline(in, line); ++lines) {
        EXPECT_TRUE(std::regex_match(line, lead)) << line;
        const auto j = nlohmann::json::parse(line);
        kinds.insert(j["ev"].get<std::string>());
    }
    // With even draws the text changes on about two frames in three and the colour on one in two,
    // some 200 + 150 lines in 300 frames. The bound keeps the checks above from passing on a
    // nearly empty trace.
    EXPECT_GT(lines, 300);
    // The sets must match exactly: a kind that Chatter fails to cause, or a new one that appears,
    // both fail. Add a kind here when Chatter learns to cause it.
    EXPECT_EQ(kinds, (std::set<std::string>{"active", "color", "log", "pref", "scene", "spawn", "text", "timescale"}));
}

}  // namespace
