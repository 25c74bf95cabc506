#include "frontend/ui/award_icons.h"

#include <algorithm>

namespace frontend {

namespace {

// Points of the unit square (0..1 across and down) placed in the rectangle.
struct Frame {
    ImVec2 from, to;
    ImVec2 at(float x, float y) const { return {from.x + (to.x - from.x) * x, from.y + (to.y - from.y) * y}; }
    float unit() const { return std::min(to.x - from.x, to.y - from.y); }
};

ImU32 shade(engine::Color c, float k, int alpha = -1) {
    const auto s = [k](uint8_t v) { return static_cast<int>(std::clamp(v * k, 0.0f, 255.0f)); };
    return IM_COL32(s(c.r), s(c.g), s(c.b), alpha < 0 ? c.a : alpha);
}

void lifeJacket(ImDrawList* d, const Frame& f, engine::Color c) {
    const ImU32 body = shade(c, 1.0f), dark = shade(c, 0.6f), band = IM_COL32(235, 240, 245, c.a);
    // Two front panels either side of the opening, shoulders up to a collar round the neck.
    const ImVec2 left[] = {f.at(0.18f, 0.22f), f.at(0.36f, 0.1f),  f.at(0.44f, 0.3f),
                           f.at(0.44f, 0.92f), f.at(0.16f, 0.92f), f.at(0.12f, 0.4f)};
    const ImVec2 right[] = {f.at(0.82f, 0.22f), f.at(0.88f, 0.4f), f.at(0.84f, 0.92f),
                            f.at(0.56f, 0.92f), f.at(0.56f, 0.3f), f.at(0.64f, 0.1f)};
    d->AddConvexPolyFilled(left, 6, body);
    d->AddConvexPolyFilled(right, 6, body);
    d->AddPolyline(left, 6, dark, ImDrawFlags_Closed, 0.03f * f.unit());
    d->AddPolyline(right, 6, dark, ImDrawFlags_Closed, 0.03f * f.unit());
    // The collar behind the neck.
    d->AddBezierQuadratic(f.at(0.36f, 0.1f), f.at(0.5f, 0.26f), f.at(0.64f, 0.1f), dark, 0.06f * f.unit());
    // Reflective bands across both panels, and the straps that close it.
    for (float y : {0.5f, 0.7f}) {
        d->AddRectFilled(f.at(0.14f, y), f.at(0.44f, y + 0.07f), band);
        d->AddRectFilled(f.at(0.56f, y), f.at(0.86f, y + 0.07f), band);
        d->AddRectFilled(f.at(0.4f, y + 0.1f), f.at(0.6f, y + 0.14f), IM_COL32(40, 40, 46, c.a));
    }
}

void boatsHome(ImDrawList* d, const Frame& f, engine::Color c) {
    const ImU32 hull = IM_COL32(245, 245, 240, c.a), edge = IM_COL32(60, 60, 66, c.a);
    // Water under the boat.
    d->AddRectFilled(f.at(0.06f, 0.78f), f.at(0.94f, 0.9f), IM_COL32(40, 110, 170, c.a), 0.04f * f.unit());
    // A lifeboat from the side: sheer, a rounded bow and stern, an orange strake.
    const ImVec2 boat[] = {f.at(0.08f, 0.56f), f.at(0.92f, 0.56f), f.at(0.8f, 0.8f), f.at(0.2f, 0.8f)};
    d->AddConvexPolyFilled(boat, 4, hull);
    d->AddPolyline(boat, 4, edge, ImDrawFlags_Closed, 0.025f * f.unit());
    d->AddRectFilled(f.at(0.13f, 0.6f), f.at(0.87f, 0.66f), IM_COL32(235, 110, 30, c.a));
    // Oars out, and the award's tick above, in its own colour.
    d->AddLine(f.at(0.3f, 0.66f), f.at(0.18f, 0.86f), edge, 0.03f * f.unit());
    d->AddLine(f.at(0.7f, 0.66f), f.at(0.82f, 0.86f), edge, 0.03f * f.unit());
    const ImVec2 tick[] = {f.at(0.28f, 0.3f), f.at(0.45f, 0.46f), f.at(0.76f, 0.1f)};
    d->AddPolyline(tick, 3, shade(c, 1.0f), ImDrawFlags_None, 0.1f * f.unit());
}

}  // namespace

bool AwardIcons::draw(ImDrawList* d, const std::string& name, ImVec2 from, ImVec2 to, engine::Color color) {
    const Frame f{from, to};
    if (name == "lifeJacketicon") {
        lifeJacket(d, f, color);
        return true;
    }
    if (name == "RescueAward") {
        boatsHome(d, f, color);
        return true;
    }
    return false;
}

}  // namespace frontend
