// The on-screen interface through ImGui without a window: clicks and finished edits reach
// the game's handlers in the next frame's UI phase, in order, only for what is live, and
// presses on buttons and fields are known to be the interface's.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/world/renderer.h"
#include "frontend/base/screen_box.h"
#include "frontend/ui/ui_overlay.h"
#include "frontend_fixtures.h"

namespace {

using engine::Vec2;
using frontend::UiOverlay;
using frontend_testing::place;
using frontend_testing::SceneApp;

// An ImGui context with its font atlas built, fed by hand. Half the reference size, so
// reference and window points differ.
class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(640.0f, 360.0f);
        UiOverlay::setUp(32.0f);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        fresh();
    }
    ~OverlayTest() override { ImGui::DestroyContext(); }

    // One game frame followed by drawing, the way the window runs them: the pointer at a
    // reference point, and characters typed since the last frame.
    // A new scene for the next case of a table.
    void fresh() { world_ = std::make_unique<SceneApp>(); }
    SceneApp& world() { return *world_; }

    void frame(Vec2 pointer, bool down, const std::string& typed = "") {
        overlay.deliver(world().app().input());
        world().app().frame(1.0 / 60.0);
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        const Vec2 at = box.fromReference(pointer, world().app().config().screenSize);
        io.MousePos = ImVec2(at.x, at.y);
        io.MouseDown[0] = down;
        overlay.typeText(typed);
        ImGui::NewFrame();
        overlay.build(world().app().scene(), box);
        ImGui::Render();
    }
    void click(Vec2 at) {
        frame(at, false);
        frame(at, true);
        frame(at, false);
    }

    std::unique_ptr<SceneApp> world_;
    UiOverlay overlay{Vec2(1280.0f, 720.0f)};
    frontend::ScreenBox box = frontend::letterbox({640.0f, 360.0f}, {1280.0f, 720.0f});
};

TEST_F(OverlayTest, AClickPressesItsButtonInTheNextFrame) {
    world().button("Go", {100, 100}, {200, 60});
    frame({600, 500}, false);
    EXPECT_FALSE(overlay.hasPointer());
    frame({200, 130}, false);
    EXPECT_TRUE(overlay.hasPointer());
    frame({200, 130}, true);
    frame({200, 130}, false);  // the click completes when the button is let go
    EXPECT_EQ(world().recorder().presses, 0) << "handlers run in the game's UI phase, not while drawing";
    frame({200, 130}, false);
    EXPECT_EQ(world().recorder().presses, 1);
    frame({600, 500}, false);
    EXPECT_FALSE(overlay.hasPointer());
    EXPECT_EQ(world().recorder().presses, 1);
}

TEST_F(OverlayTest, OnlyLiveButtonsAreShownAndPressed) {
    struct Case {
        const char* what;
        void (*change)(engine::GameObject&, engine::Button&);
    };
    const Case cases[] = {
        {"object inactive", [](engine::GameObject& o, engine::Button&) { o.setActive(false); }},
        {"button disabled", [](engine::GameObject&, engine::Button& b) { b.setEnabled(false); }},
        {"parent inactive", [](engine::GameObject& o, engine::Button&) { o.parent()->setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        engine::GameObject& panel = world().object("Panel");
        engine::Button& b = world().button("Go", {100, 100}, {200, 60});
        b.object().setParent(&panel);
        c.change(b.object(), b);
        click({200, 130});
        frame({200, 130}, false);
        EXPECT_FALSE(overlay.hasPointer());
        EXPECT_EQ(world().recorder().presses, 0);
    }
}

TEST_F(OverlayTest, ATextFieldEndsItsEditWithWhatWasTyped) {
    engine::GameObject& o = world().object("Name");
    place(o.addComponent<engine::RectTransform>(), {400, 200}, {400, 50});
    auto& field = o.addComponent<engine::TextField>();
    field.onEndEdit = engine::HandlerBinding{engine::ObjectRef(&world().recorder().object()), "Recorder", "Edited"};
    // The hint: shown inside the empty field, never as a text of its own.
    engine::GameObject& hint = world().object("Placeholder", &o);
    place(hint.addComponent<engine::RectTransform>(), {410, 205}, {380, 40});
    hint.addComponent<engine::Text>().setText("Enter Name");
    world().wake(o);

    click({600, 225});
    EXPECT_TRUE(overlay.typing());
    frame({600, 225}, false, "Ann");
    frame({600, 225}, false);
    EXPECT_EQ(field.text(), "") << "the game sees the name only once the edit ends";
    click({100, 650});  // elsewhere: the edit ends
    frame({100, 650}, false);
    EXPECT_FALSE(overlay.typing());
    EXPECT_EQ(field.text(), "Ann");
    EXPECT_EQ(world().recorder().edits, 1);
}

// What the keyboard types reaches the game as typed, every character of Unicode: accents, a
// right-to-left mark, letters beyond 16 bits (an emoji); Backspace takes a whole character
// and Escape ends the edit with what the field held before.
TEST_F(OverlayTest, ATextFieldKeepsEveryCharacterTypedAndEditsByCharacter) {
    engine::GameObject& o = world().object("Name");
    place(o.addComponent<engine::RectTransform>(), {400, 200}, {400, 50});
    auto& field = o.addComponent<engine::TextField>();
    field.onEndEdit = engine::HandlerBinding{engine::ObjectRef(&world().recorder().object()), "Recorder", "Edited"};
    world().wake(o);

    click({600, 225});
    ASSERT_TRUE(overlay.typing());
    frame({600, 225}, false, "Zo\u00e9");
    frame({600, 225}, false, "\U0001F600x");
    overlay.eraseBack();  // the x
    frame({600, 225}, false, "\u200F\u05E9\u0142");
    overlay.eraseBack();  // the two bytes of the l with a stroke
    overlay.finishEditing();
    frame({600, 225}, false);
    frame({600, 225}, false);
    EXPECT_FALSE(overlay.typing());
    EXPECT_EQ(field.text(), "Zo\u00e9\U0001F600\u200F\u05E9");
    EXPECT_EQ(world().recorder().edits, 1);

    click({600, 225});
    frame({600, 225}, false, "\U0001F600");
    overlay.eraseBack();  // all four bytes of the emoji
    frame({600, 225}, false, "more");
    overlay.cancelEditing();
    frame({600, 225}, false);
    frame({600, 225}, false);
    EXPECT_EQ(field.text(), "Zo\u00e9\U0001F600\u200F\u05E9") << "Escape keeps the text it began with";
    EXPECT_EQ(world().recorder().edits, 2);
}

// A line too long for its box keeps its last word (the score) and gives way before it with an
// ellipsis, never running out of the box; a line that fits is left as it is.
TEST_F(OverlayTest, ALongNameOnAScoreLineIsShortenedWithAnEllipsis) {
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    const float pixels = 24.0f, width = 400.0f;
    auto widthOf = [&](const std::string& s) { return font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, s.c_str()).x; };
    const std::string fits = "Passengers You Saved: Ann  :12.00";
    EXPECT_EQ(frontend::fitLine(font, pixels, fits, width), fits);
    for (const std::string& name :
         {std::string(60, 'W'), std::string("Bartholomew Ignatius Zoë Wolfeschlegel"),
          std::string("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600") + std::string(40, 'M')}) {
        SCOPED_TRACE(name);
        const std::string line = frontend::fitLine(font, pixels, "Passengers You Saved: " + name + "  :12.00", width);
        EXPECT_LE(widthOf(line), width) << line;
        EXPECT_EQ(line.rfind("Passengers You Saved: ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - std::string("\u2026  :12.00").size()), "\u2026  :12.00") << line;
    }
    const std::vector<std::string> lines = frontend::fitLines(
        font, pixels, "Most Passengers Saved: Ann  :9.00\nPassengers You Saved: " + std::string(80, 'W') + "  :12.00",
        width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Most Passengers Saved: Ann  :9.00");
    EXPECT_LE(widthOf(lines[1]), width);
}

TEST_F(OverlayTest, PressesOutsideTheInterfaceGoToTheScene) {
    engine::GameObject& label = world().object("Title");
    place(label.addComponent<engine::RectTransform>(), {0, 0}, {1280, 720});
    label.addComponent<engine::Text>().setText("VALDORA");
    engine::GameObject& image = world().object("Backdrop");
    place(image.addComponent<engine::RectTransform>(), {0, 0}, {1280, 720});
    image.addComponent<engine::Image>();
    // Texts and images cover the screen but take no presses.
    frame({640, 360}, false);
    EXPECT_FALSE(overlay.hasPointer());
}

// The awards are drawn as pictures (a vest, a boat under a tick) in several colours rather
// than one flat square; any other image stays its rectangle.
TEST_F(OverlayTest, TheAwardsArePicturesAndOtherImagesStayRectangles) {
    struct Case {
        const char* name;
        bool picture;
    };
    for (const Case& c : {Case{"lifeJacketicon", true}, Case{"RescueAward", true}, Case{"Panel", false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        engine::GameObject& o = world().object(c.name);
        frontend_testing::place(o.addComponent<engine::RectTransform>(), {600, 300}, {110, 110});
        o.addComponent<engine::Image>().setColor({255, 120, 20, 255});
        world().wake(o);
        frame({0, 0}, false);
        std::set<ImU32> colours;
        int vertices = 0;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; i < data->CmdListsCount; ++i)
            for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
                ++vertices;
                colours.insert(v.col);
            }
        if (c.picture) {
            EXPECT_GE(colours.size(), 3u) << "one flat colour";
            EXPECT_GT(vertices, 40);
        } else {
            EXPECT_EQ(colours.size(), 1u);
        }
    }
}

}  // namespace
