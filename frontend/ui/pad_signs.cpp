#include "frontend/ui/pad_signs.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "frontend/controls/controls.h"

namespace frontend {

namespace {
// The chevron on the pad, in metres of the pad's own plane: its tip ahead along the way it
// steers, its wings back and to the sides.
constexpr float kTip = 1.6f;
constexpr float kWingBack = 1.0f;
constexpr float kWingSide = 1.9f;
constexpr float kLift = 0.3f;  // above the pad's top, so it is not hidden in it
}  // namespace

void drawPadSigns(const engine::Scene& scene, const ScreenBox& box, const engine::Vec2& reference) {
    const engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (const Control control : {Control::Forward, Control::Back, Control::Left, Control::Right}) {
        for (const engine::GameObject* pad : scene.findAllByTag(infoOf(control).padTag)) {
            // The ship's axes, from what carries the pad (the pad itself when nothing does).
            const engine::GameObject& frame = pad->parent() ? *pad->parent() : *pad;
            const engine::Vec3 ahead = frame.forward();
            const engine::Vec3 starboard = frame.right();
            engine::Vec3 way = ahead;
            if (control == Control::Back) way = -ahead;
            if (control == Control::Left) way = -starboard;
            if (control == Control::Right) way = starboard;
            const engine::Vec3 side = glm::cross(frame.up(), way);
            const engine::Vec3 centre = pad->position() + frame.up() * kLift;
            const std::array<engine::Vec3, 3> corners = {centre - way * kWingBack + side * kWingSide,
                                                         centre + way * kTip,
                                                         centre - way * kWingBack - side * kWingSide};
            std::array<ImVec2, 3> points{};
            bool seen = true;
            for (std::size_t i = 0; i < corners.size() && seen; ++i) {
                const std::optional<engine::Vec2> p = camera->worldToScreen(corners[i], reference);
                if (!p) {
                    seen = false;
                    break;
                }
                const engine::Vec2 at = box.fromReference(*p, reference);
                points[i] = ImVec2(at.x, at.y);
            }
            if (!seen) continue;
            // As thick as the chevron is long on screen allows: a far pad gets a fine sign.
            const float length = std::hypot(points[1].x - (points[0].x + points[2].x) * 0.5f,
                                            points[1].y - (points[0].y + points[2].y) * 0.5f);
            if (length < 4.0f) continue;
            const float thickness = std::clamp(length * 0.28f, 2.0f, 18.0f);
            draw->AddPolyline(points.data(), 3, IM_COL32(0, 0, 0, 230), 0, thickness + 4.0f);
            draw->AddPolyline(points.data(), 3, IM_COL32(255, 255, 255, 255), 0, thickness);
        }
    }
}

}  // namespace frontend
