/*
 * Puts a scene-load error on top of the game as an ImGui window of its own, rebuilt each frame
 * from the stored message; an empty message means no window at all.
 */
#include "frontend/ui/problem_panel.h"

#include <imgui.h>

namespace frontend {

namespace {
constexpr float kTextPixels = 17.0f;
constexpr float kMargin = 10.0f;
const ImVec4 kBackground{0.28f, 0.04f, 0.04f, 0.92f};
const ImVec4 kHeading{1.0f, 0.78f, 0.35f, 1.0f};
}  // namespace

void ProblemPanel::draw(const ScreenBox& box) const {
    if (problem_.empty()) return;
    const float width = box.width - 2.0f * kMargin;
    // Along the top, where the eye goes first; the designer overlay keeps to the foot.
    ImGui::SetNextWindowPos({box.x + kMargin, box.y + kMargin});
    // A height of zero lets ImGui fit the window to the wrapped message, while the width stays
    // fixed.
    ImGui::SetNextWindowSize({width, 0.0f});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kBackground);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::Begin("##level-problem", nullptr, flags)) {
        ImGui::SetWindowFontScale(kTextPixels / ImGui::GetFont()->FontSize);
        ImGui::TextColored(kHeading, "The saved level data did not load; the last good scene plays on.");
        ImGui::PushTextWrapPos(0.0f);
        // Unformatted, so a percent sign in the message is printed as it stands.
        ImGui::TextUnformatted(problem_.c_str());
        ImGui::PopTextWrapPos();
    }
    // ImGui wants End after Begin whatever Begin returned.
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace frontend
