// The window's pointer as the game sees it: mouse and first finger become one primary
// pointer on the reference screen, quick taps are not lost between frames, and presses on
// the on-screen interface stay out of the scene.
#include <gtest/gtest.h>

#include "engine/world/input.h"
#include "frontend/base/screen_box.h"
#include "frontend/ui/pointer_feed.h"

namespace {

using engine::Vec2;
using frontend::letterbox;
using frontend::PointerFeed;
using frontend::ScreenBox;

const Vec2 kReference{1280.0f, 720.0f};

TEST(ScreenBox, KeepsTheReferenceProportionsWithBars) {
    struct Case {
        Vec2 window;
        ScreenBox expected;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0, 1280, 720}},
        {{640, 360}, {0, 0, 640, 360}},
        {{1280, 1024}, {0, 152, 1280, 720}},  // bars above and below
        {{2000, 720}, {360, 0, 1280, 720}},   // bars at the sides
    };
    for (const Case& c : cases) {
        const ScreenBox b = letterbox(c.window, kReference);
        EXPECT_FLOAT_EQ(b.x, c.expected.x);
        EXPECT_FLOAT_EQ(b.y, c.expected.y);
        EXPECT_FLOAT_EQ(b.width, c.expected.width);
        EXPECT_FLOAT_EQ(b.height, c.expected.height);
        // Points go there and back.
        const Vec2 p{300.0f, 500.0f};
        const Vec2 back = b.toReference(b.fromReference(p, kReference), kReference);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // Over a bar the pointer stays on the edge of the game.
    const ScreenBox wide = letterbox({2000, 720}, kReference);
    EXPECT_EQ(wide.toReference({10.0f, 100.0f}, kReference), Vec2(0.0f, 100.0f));
    EXPECT_EQ(letterbox({0, 0}, kReference).width, 0.0f);
}

class PointerFeedTest : public ::testing::Test {
protected:
    // A window twice the reference's size, so window and reference points differ.
    const Vec2 window_{2560.0f, 1440.0f};
    const ScreenBox box_ = letterbox(window_, kReference);
    PointerFeed feed_;
    engine::Input input_;

    void send(const SDL_Event& e, bool overUi = false, bool typing = false) {
        feed_.handle(e, box_, window_, kReference, overUi, typing);
    }
    void frame() {
        feed_.feed(input_);
        input_.latch();
    }
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(SDL_Keycode code, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
};

TEST_F(PointerFeedTest, MouseHoldAndReleaseOnTheReferenceScreen) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 200, 400));
    frame();
    EXPECT_TRUE(input_.pointerWentDown());
    EXPECT_TRUE(input_.pointerHeld());
    EXPECT_EQ(input_.pointerPosition(), Vec2(100.0f, 200.0f));
    send(mouse(SDL_MOUSEMOTION, 1000, 600));
    frame();
    EXPECT_FALSE(input_.pointerWentDown());
    EXPECT_TRUE(input_.pointerHeld());
    EXPECT_EQ(input_.pointerPosition(), Vec2(500.0f, 300.0f));
    send(mouse(SDL_MOUSEBUTTONUP, 1000, 600));
    frame();
    EXPECT_FALSE(input_.pointerHeld());
}

TEST_F(PointerFeedTest, ATapBetweenTwoFramesIsHeldForOneFrame) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 200, 400));
    send(mouse(SDL_MOUSEBUTTONUP, 200, 400));
    frame();
    EXPECT_TRUE(input_.pointerWentDown());
    EXPECT_EQ(input_.pointerPosition(), Vec2(100.0f, 200.0f));
    frame();
    EXPECT_FALSE(input_.pointerHeld());
}

TEST_F(PointerFeedTest, FirstFingerIsThePointerAndMadeUpMouseEventsAreIgnored) {
    send(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    // SDL's mouse copy of the same touch, and a second finger: neither moves the pointer.
    send(mouse(SDL_MOUSEBUTTONDOWN, 2000, 100, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    frame();
    EXPECT_TRUE(input_.pointerWentDown());
    EXPECT_EQ(input_.pointerPosition(), Vec2(320.0f, 360.0f));
    send(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    send(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    frame();
    EXPECT_TRUE(input_.pointerHeld());
    EXPECT_EQ(input_.pointerPosition(), Vec2(640.0f, 360.0f));
    send(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    frame();
    EXPECT_FALSE(input_.pointerHeld());
    // The mouse may take over once the finger is gone.
    send(mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    frame();
    EXPECT_TRUE(input_.pointerWentDown());
}

TEST_F(PointerFeedTest, PressesOnTheInterfaceStayOutOfTheScene) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 200, 400), /*overUi=*/true);
    frame();
    EXPECT_FALSE(input_.pointerHeld());
    // Sliding off the button does not turn the press into a scene press.
    send(mouse(SDL_MOUSEMOTION, 1200, 800));
    frame();
    EXPECT_FALSE(input_.pointerHeld());
    send(mouse(SDL_MOUSEBUTTONUP, 1200, 800));
    send(mouse(SDL_MOUSEBUTTONDOWN, 1200, 800));
    frame();
    EXPECT_TRUE(input_.pointerWentDown());
}

TEST_F(PointerFeedTest, EscapeAndBackKeyOncePerPressButNotWhileTyping) {
    send(key(SDLK_ESCAPE));
    frame();
    EXPECT_TRUE(input_.escapeWentDown());
    send(key(SDLK_ESCAPE, /*repeat=*/true));
    frame();
    EXPECT_FALSE(input_.escapeWentDown());
    send(key(SDLK_AC_BACK));
    frame();
    EXPECT_TRUE(input_.escapeWentDown());
    send(key(SDLK_ESCAPE), false, /*typing=*/true);
    frame();
    EXPECT_FALSE(input_.escapeWentDown());
}

TEST_F(PointerFeedTest, LosingFocusReleasesAHeldPointer) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 200, 400));
    frame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(focus);
    frame();
    EXPECT_FALSE(input_.pointerHeld());
}

}  // namespace
