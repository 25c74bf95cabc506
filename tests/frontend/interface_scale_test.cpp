// Every shipped screen at the smallest, usual and largest interface scale and in windows of
// other shapes: each text and label fits its rectangle (the overlay brings it down to fit
// rather than letting it spill over its neighbours), the rectangles stay inside the game's
// box and clear of one another, and the desktop's panels stay inside the window.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "frontend/base/screen_box.h"
#include "frontend/controls/key_map.h"
#include "frontend/ui/desktop_panels.h"
#include "frontend/ui/ui_overlay.h"
#include "support/game_registry.h"

namespace {

using engine::Vec2;

struct Window {
    const char* name;
    Vec2 size;
};
const Window kWindows[] = {{"1280x720", {1280, 720}}, {"1024x768", {1024, 768}}, {"2560x1080", {2560, 1080}}};
const float kScales[] = {0.75f, 1.0f, 2.0f};
const char* kScenes[] = {"Menu",         "ICEBERG",      "ICEBERG2",   "ICEBERG3CHAL", "ScoreScreen",
                         "ScoreScreen1", "ScoreScreen2", "RESCUEfail", "RANGE"};

class InterfaceScale : public ::testing::Test {
protected:
    InterfaceScale() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        frontend::UiOverlay::setUp(64.0f);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~InterfaceScale() override { ImGui::DestroyContext(); }
};

TEST_F(InterfaceScale, EveryScreenFitsAtEveryScaleAndWindow) {
    engine::LevelLibrary library(VALDORA_SOURCE_DIR "/scenes", testing_support::gameRegistry());
    valdora::declareLevelRules(library);
    const frontend::KeyMap keys = frontend::KeyMap::defaults(frontend::KeyMap::Device::Keyboard);
    const frontend::KeyMap pad = frontend::KeyMap::defaults(frontend::KeyMap::Device::Gamepad);
    for (const char* sceneName : kScenes) {
        std::ostringstream log;
        engine::AppConfig config;
        config.log = &log;
        engine::Application app(config, testing_support::gameRegistry(), &library);
        valdora::prepareGame(app, "");
        app.loadSceneNow(sceneName);
        app.frame(1.0 / 60.0);
        app.frame(1.0 / 60.0);
        const Vec2 reference = app.config().screenSize;
        for (const Window& window : kWindows)
            for (const float scale : kScales) {
                SCOPED_TRACE(std::string(sceneName) + " in " + window.name + " at " +
                             std::to_string(static_cast<int>(scale * 100)) + "%");
                ImGui::GetIO().DisplaySize = ImVec2(window.size.x, window.size.y);
                ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
                const frontend::ScreenBox box = frontend::letterbox(window.size, reference);
                frontend::UiOverlay overlay(reference);
                overlay.setInterfaceScale(scale);
                const frontend::PanelLook look{box, reference, scale};
                // Twice: windows are placed in their first frame.
                for (int pass = 0; pass < 2; ++pass) {
                    ImGui::NewFrame();
                    overlay.build(app.scene(), box, nullptr, &keys);
                    frontend::drawPausePanel(look, true);
                    ImGui::Render();
                }
                EXPECT_TRUE(overlay.spilled().empty()) << overlay.spilled().front();
                // The pause panel lies inside the game's box.
                const ImGuiWindow* panel = ImGui::FindWindowByName("##pause");
                ASSERT_NE(panel, nullptr);
                EXPECT_GE(panel->Pos.x, box.x - 0.5f);
                EXPECT_GE(panel->Pos.y, box.y - 0.5f);
                EXPECT_LE(panel->Pos.x + panel->Size.x, box.x + box.width + 0.5f);
                EXPECT_LE(panel->Pos.y + panel->Size.y, box.y + box.height + 0.5f);
                // So do the help and settings screens (each its own frame, as in the game).
                frontend::PlayerSettings settings;
                std::optional<frontend::RemapRequest> remap;
                for (int screen = 0; screen < 2; ++screen) {
                    ImGui::NewFrame();
                    const char* name = screen == 0 ? "##help" : "##settings";
                    if (screen == 0)
                        frontend::drawHelpPanel(look, keys, pad);
                    else
                        frontend::drawSettingsPanel(look, settings, remap, "", true);
                    ImGui::Render();
                    const ImGuiWindow* w = ImGui::FindWindowByName(name);
                    ASSERT_NE(w, nullptr) << name;
                    EXPECT_LE(w->Pos.x + w->Size.x, box.x + box.width + 0.5f) << name;
                    EXPECT_LE(w->Pos.y + w->Size.y, box.y + box.height + 0.5f) << name;
                }
            }
    }
}

}  // namespace
