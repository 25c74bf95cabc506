#include "frontend/ui/telegraph.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "frontend/base/ship_state.h"
#include "frontend/ui/telegraph_face.h"

namespace frontend {

namespace {

constexpr ImU32 kFace = IM_COL32(14, 22, 34, 225);
constexpr ImU32 kBrass = IM_COL32(214, 172, 84, 255);
constexpr ImU32 kDim = IM_COL32(150, 130, 90, 200);
constexpr ImU32 kText = IM_COL32(246, 236, 210, 255);
constexpr ImU32 kSpeed = IM_COL32(90, 200, 240, 255);

// Angle of an order on the dial: STOP on the left, FULL AHEAD on the right.
float dialAngle(float order) { return glm::pi<float>() * (1.0f + order); }

ImVec2 onDial(ImVec2 centre, float radius, float angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// `backing`: a plate behind the words, so the handle passing under them leaves them legible.
void centredText(ImDrawList* draw, float pixels, ImVec2 centre, ImU32 colour, const char* text, bool backing = false) {
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text);
    const ImVec2 at{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f};
    if (backing) {
        const float pad = pixels * 0.25f;
        draw->AddRectFilled(ImVec2(at.x - pad, at.y - pad * 0.5f),
                            ImVec2(at.x + size.x + pad, at.y + size.y + pad * 0.5f), kFace, pixels * 0.3f);
    }
    draw->AddText(ImGui::GetFont(), pixels, at, colour, text);
}

}  // namespace

void Telegraph::draw(const ShipState& ship, const ScreenBox& box, engine::Vec2 reference) {
    const TelegraphReading r = readTelegraph(ship);
    const float s = box.scale(reference);
    const engine::Vec2 at = box.fromReference(kTelegraphPosition, reference);
    const ImVec2 topLeft{at.x, at.y}, bottomRight{at.x + kTelegraphSize.x * s, at.y + kTelegraphSize.y * s};
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddRectFilled(topLeft, bottomRight, kFace, 10.0f * s);
    draw->AddRect(topLeft, bottomRight, r.dark ? kDim : kBrass, 10.0f * s, 0, 2.0f * s);

    const ImVec2 centre{topLeft.x + kTelegraphSize.x * 0.5f * s, topLeft.y + 56.0f * s};
    const float radius = 42.0f * s;
    // The rim, a tick at each order, and the two ends named under it.
    draw->PathArcTo(centre, radius, dialAngle(0.0f), dialAngle(1.0f), 32);
    draw->PathStroke(r.dark ? kDim : kBrass, 0, 3.0f * s);
    // A dead ship's telegraph is unlit: the rim and the resting handle, nothing to read.
    if (r.dark) {
        draw->AddLine(centre, onDial(centre, radius - 4.0f * s, dialAngle(0.0f)), kDim, 4.0f * s);
        return;
    }
    for (int i = 0; i <= 3; ++i) {
        const float a = dialAngle(static_cast<float>(i) / 3.0f);
        draw->AddLine(onDial(centre, radius - 7.0f * s, a), onDial(centre, radius + 1.0f * s, a), kBrass, 2.0f * s);
    }
    centredText(draw, 12.0f * s, ImVec2(centre.x - radius, centre.y + 10.0f * s), kDim, "STOP");
    centredText(draw, 12.0f * s, ImVec2(centre.x + radius, centre.y + 10.0f * s), kDim, "FULL");
    // The handle, and the order it gives in words.
    const float a = dialAngle(r.order);
    draw->AddLine(centre, onDial(centre, radius - 4.0f * s, a), kText, 4.0f * s);
    draw->AddCircleFilled(centre, 5.0f * s, kBrass);
    centredText(draw, 15.0f * s, ImVec2(centre.x, centre.y - 17.0f * s), kText, r.label, true);

    // Speed against what the ship is held to.
    char speed[32];
    std::snprintf(speed, sizeof speed, "SPEED %.1f", static_cast<double>(r.speed));
    centredText(draw, 14.0f * s, ImVec2(centre.x, centre.y + 27.0f * s), kText, speed);
    const ImVec2 barFrom{topLeft.x + 14.0f * s, bottomRight.y - 9.0f * s};
    const float barWidth = (kTelegraphSize.x - 28.0f) * s;
    draw->AddRectFilled(barFrom, ImVec2(barFrom.x + barWidth, barFrom.y + 4.0f * s), IM_COL32(255, 255, 255, 40));
    draw->AddRectFilled(barFrom, ImVec2(barFrom.x + barWidth * r.speedShare, barFrom.y + 4.0f * s), kSpeed);
}

}  // namespace frontend
