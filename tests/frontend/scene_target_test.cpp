// The off-screen target's two pages: the window shows the scene drawn a frame ago while this
// one is finished, or this one when asked, and never a page that holds no scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "frontend/gl/gl_functions.h"
#include "frontend/gl/scene_target.h"
#include "frontend_fixtures.h"

namespace {

using frontend::SceneTarget;

class SceneTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        frontend_testing::ensureDisplay();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("target", 0, 0, 64, 36, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (!context_) GTEST_SKIP() << "no OpenGL 3.3 context: " << SDL_GetError();
        ASSERT_EQ(gl_.load(), nullptr);
    }
    void TearDown() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // One frame in a window box `width` x 36: the scene is a single colour, then the target
    // is shown as asked; returns the colour the window shows in its middle.
    std::array<uint8_t, 3> frame(SceneTarget& target, std::array<float, 3> scene, SceneTarget::Show show,
                                 float width = 64.0f) {
        const frontend::ScreenBox box{0.0f, 0.0f, width, 36.0f};
        target.begin(box, 0.5f);
        gl_.ClearColor(scene[0], scene[1], scene[2], 1.0f);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        target.present(box, show);
        std::array<uint8_t, 4> p{};
        gl_.ReadPixels(static_cast<GLint>(width / 2.0f), 18, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2]};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    frontend::GlFunctions gl_;
};

constexpr std::array<float, 3> kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kWhite{1, 1, 1};
constexpr std::array<uint8_t, 3> kShowsRed{255, 0, 0}, kShowsGreen{0, 255, 0}, kShowsBlue{0, 0, 255},
    kShowsWhite{255, 255, 255};

TEST_F(SceneTargetTest, TheWindowShowsLastFramesSceneUnlessThisOneIsAskedFor) {
    SceneTarget target(gl_, 0);
    EXPECT_EQ(frame(target, kRed, SceneTarget::Show::LastFrame), kShowsRed) << "nothing was drawn before the first";
    EXPECT_EQ(frame(target, kGreen, SceneTarget::Show::LastFrame), kShowsRed);
    EXPECT_EQ(frame(target, kBlue, SceneTarget::Show::ThisFrame), kShowsBlue);
    EXPECT_EQ(frame(target, kWhite, SceneTarget::Show::LastFrame), kShowsBlue);
    EXPECT_EQ(frame(target, kGreen, SceneTarget::Show::LastFrame), kShowsWhite);
    EXPECT_EQ(frame(target, kRed, SceneTarget::Show::ThisFrame), kShowsRed);
}

TEST_F(SceneTargetTest, AfterTheWindowChangesSizeTheLastSceneIsStillShownStretched) {
    SceneTarget target(gl_, 0);
    frame(target, kRed, SceneTarget::Show::ThisFrame);
    frame(target, kGreen, SceneTarget::Show::ThisFrame);
    // Each page is made again at its next use; the one not yet remade still holds a scene.
    EXPECT_EQ(frame(target, kBlue, SceneTarget::Show::LastFrame, 48.0f), kShowsGreen);
    EXPECT_EQ(frame(target, kWhite, SceneTarget::Show::LastFrame, 48.0f), kShowsBlue);
    EXPECT_EQ(frame(target, kRed, SceneTarget::Show::LastFrame, 48.0f), kShowsWhite);
}

}  // namespace
