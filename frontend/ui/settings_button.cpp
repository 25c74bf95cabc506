/*
 * Places one button in a padding-free window of exactly its own size, scaled from reference pixels
 * to the game's box, and reports the press to the caller.
 */
#include "frontend/ui/settings_button.h"

#include <imgui.h>

#include <algorithm>

namespace frontend {

bool drawSettingsButton(const ScreenBox& box, const engine::Vec2& reference) {
    const float scale = box.scale(reference);
    const engine::Vec2 at = box.fromReference(kSettingsButtonPosition, reference);
    const engine::Vec2 size = kSettingsButtonSize * scale;
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("##settingsButton", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav);
    // Window font scale is relative to the loaded font: a 40 pixel high button asks for 18 pixels,
    // one of 80 for 36.
    ImGui::SetWindowFontScale(std::clamp(size.y * 0.45f, 10.0f, 48.0f) / ImGui::GetFont()->FontSize);
    const bool pressed = ImGui::Button("Settings (F2)", ImVec2(size.x, size.y));
    ImGui::End();
    ImGui::PopStyleVar();
    return pressed;
}

}  // namespace frontend
