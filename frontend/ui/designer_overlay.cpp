/*
 * Draws a diagnostic layer over the scene picture: collider outlines, velocity arrows, and a text
 * panel with a legend, timeline progress and what the pointer is on. The main entry point builds a
 * view from the main camera, walks the objects once to draw everything and a second time to find
 * colliders hit by the pointer's ray, then passes the sorted hits to the panel. Outlines and hit
 * tests take their placement from one shared shape calculation, so they agree on where a collider
 * is. World lines are cut at the near plane before projection. It must run inside an ImGui frame.
 */
#include "frontend/ui/designer_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/camera.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"

namespace frontend {

namespace {

using engine::Vec2;
using engine::Vec3;

const ImU32 kSolid = IM_COL32(255, 150, 40, 230);
const ImU32 kTrigger = IM_COL32(80, 220, 255, 230);
const ImU32 kTap = IM_COL32(255, 240, 60, 255);
const ImU32 kPointed = IM_COL32(255, 255, 255, 255);
const ImU32 kVelocity = IM_COL32(110, 255, 120, 255);
constexpr float kLine = 1.2f;
constexpr float kHeavyLine = 2.6f;
constexpr float kDash = 7.0f;  // window pixels of a trigger's dash, and as much gap
// Segments of a full turn; an arc gets its proportional share, so a half circle has 12.
constexpr int kCircleSegments = 24;
constexpr float kPanelPixels = 15.0f;
constexpr std::size_t kHitsListed = 6;
// A body slower than this has no arrow worth drawing.
constexpr float kStill = 0.05f;

// The scale a collider sees: its own and every ancestor's, per axis.
Vec3 lossyScale(const engine::GameObject& o) {
    // Scales multiply axis by axis up the parent chain: x of 2 under a parent with x of -3 gives
    // 6. The absolute value keeps mirrored objects from producing negative half extents, which
    // would break the ray test's comparisons.
    Vec3 s = o.localScale();
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return glm::abs(s);
}

bool live(const engine::GameObject& o) { return o.activeInHierarchy() && !o.destroyed(); }

// A collider's placement in the world: centre, turn, and the half extents of its box (for a
// sphere all three are the radius; for a capsule the radius across and the half length along
// its axis).
struct Shape {
    Vec3 centre;
    engine::Quat rotation;
    Vec3 half;
    int axis = 1;
    float radius = 0.0f;
};

// Converts the collider's local settings to world placement. The outline drawing and the ray test
// both depend on it, so a change here moves both.
Shape shapeOf(const engine::Collider& c) {
    const engine::GameObject& o = c.object();
    const Vec3 scale = lossyScale(o);
    Shape s;
    s.rotation = o.rotation();
    // The offset is scaled first, then turned, then added to the position; the scale is per local
    // axis, so it has to come before the rotation.
    s.centre = o.position() + s.rotation * (c.center() * scale);
    switch (c.shape()) {
    case engine::Collider::Shape::Box:
        s.half = c.size() * scale * 0.5f;
        break;
    case engine::Collider::Shape::Sphere:
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with
        // scale (1, 3, 2) becomes 1.5.
        s.radius = c.radius() * std::max({scale.x, scale.y, scale.z});
        s.half = Vec3(s.radius);
        break;
    case engine::Collider::Shape::Capsule: {
        // The axis indexes vectors and the array of axes later, so it is held to 0 to 2.
        s.axis = std::clamp(c.direction(), 0, 2);
        s.radius = c.radius() * std::max(scale[(s.axis + 1) % 3], scale[(s.axis + 2) % 3]);
        s.half = Vec3(s.radius);
        // The half length includes the rounded ends and is at least the radius. Height 1 with
        // radius 1 gives a half length of 1, a plain sphere, so the straight part computed when
        // drawing cannot become negative.
        s.half[s.axis] = std::max(c.height() * scale[s.axis] * 0.5f, s.radius);
        break;
    }
    }
    return s;
}

// A visitor handed to a component's describe call that ORs together the layer masks it meets; the
// base class ignores other values. The using declaration keeps the base's other field overloads
// visible, which the override would otherwise hide.
class MaskFields : public engine::FieldsIgnoringValues {
public:
    using FieldsIgnoringValues::field;
    void field(std::string_view, engine::LayerMask& value) override { bits |= value.bits; }
    uint32_t bits = 0;
};

std::string seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", t);
    return text;
}

}  // namespace

// The main camera as the picture is drawn, and the lines it sees.
struct DesignerOverlay::View {
    // Held by reference, so a view must not outlive the box it was built from.
    const ScreenBox& box;
    Vec2 reference;
    Vec3 eye;
    engine::Quat toCamera;  // world to camera axes
    float nearPlane;
    float tanHalf;
    float aspect;
    ImDrawList* list;

    // Where a point in camera axes, in front of the near plane, falls in the window.
    ImVec2 project(const Vec3& local) const {
        // Dividing by depth and the half-angle tangent maps the edges of the view to -1 and 1. The
        // depth must be positive, which the cut in line() ensures.
        const float x = local.x / (local.z * tanHalf * aspect);
        const float y = local.y / (local.z * tanHalf);
        // Camera y points up and screen y down, hence the flip: x = 0, y = 1 in an 800 by 600
        // reference lands at (400, 0), the middle of the top edge.
        const Vec2 onScreen{(x + 1.0f) * 0.5f * reference.x, (1.0f - y) * 0.5f * reference.y};
        const Vec2 w = box.fromReference(onScreen, reference);
        return {w.x, w.y};
    }
    // A world segment, cut where it passes behind the near plane; dashed when asked.
    void line(const Vec3& a, const Vec3& b, ImU32 colour, float width, bool dashed = false) const {
        Vec3 la = toCamera * (a - eye), lb = toCamera * (b - eye);
        // Cutting slightly beyond the near plane keeps the depth used as a divisor in project()
        // away from zero.
        const float front = nearPlane * 1.01f;
        if (la.z < front && lb.z < front) return;
        // Here the ends lie on opposite sides of the cut, so the divisor is not zero. With depths
        // 0 and 4 and the cut at 1, the near end moves a quarter of the way along. The cut must
        // come before projection, since a point behind the eye would project mirrored.
        if (la.z < front) la = la + (lb - la) * ((front - la.z) / (lb.z - la.z));
        if (lb.z < front) lb = lb + (la - lb) * ((front - lb.z) / (la.z - lb.z));
        const ImVec2 p = project(la), q = project(lb);
        if (!dashed) {
            list->AddLine(p, q, colour, width);
            return;
        }
        const float dx = q.x - p.x, dy = q.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A dash pattern along a line that runs off to the horizon would be endless; far
        // beyond the window a plain line shows the same.
        if (length > 8.0f * (box.width + box.height)) {
            list->AddLine(p, q, colour, width);
            return;
        }
        // Each step covers a dash and a gap: a 20 pixel line gets dashes from 0 to 7 and 14 to 20,
        // the last one cut at the end. A line of zero length skips the loop, so nothing is divided
        // by zero.
        for (float t = 0.0f; t < length; t += 2.0f * kDash) {
            const float u = t / length, v = std::min(t + kDash, length) / length;
            list->AddLine({p.x + dx * u, p.y + dy * u}, {p.x + dx * v, p.y + dy * v}, colour, width);
        }
    }
    // Expects u and v to be perpendicular unit vectors. Angle 0 lies along u and a quarter turn
    // along v, which is how callers choose which half an arc covers. The pieces go through line()
    // one by one, so a circle partly behind the camera is cut correctly, and a dashed one restarts
    // its pattern at every piece.
    void circle(const Vec3& centre, const Vec3& u, const Vec3& v, float radius, ImU32 colour, float width, bool dashed,
                float from = 0.0f, float to = 2.0f * glm::pi<float>()) const {
        const int segments = std::max(2, static_cast<int>(kCircleSegments * (to - from) / (2.0f * glm::pi<float>())));
        Vec3 last = centre + radius * (std::cos(from) * u + std::sin(from) * v);
        for (int i = 1; i <= segments; ++i) {
            const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
            const Vec3 next = centre + radius * (std::cos(a) * u + std::sin(a) * v);
            line(last, next, colour, width, dashed);
            last = next;
        }
    }
};

// Collects into one word, a bit per layer, the masks that enabled scripts on live objects
// describe. A mask field counts whatever its name: one script with layer 3 and another with layer
// 5 give 8 | 32 = 40.
uint32_t DesignerOverlay::tapLayers(const engine::Scene& scene) {
    MaskFields masks;
    for (const auto& o : scene.objects()) {
        if (!live(*o)) continue;
        // Scripts only: describing an engine component marks it as changed.
        for (const auto& c : o->components())
            if (c->enabled() && dynamic_cast<const engine::Script*>(c.get())) c->describe(masks);
    }
    return masks.bits;
}

// Gives the distance along the ray to the collider, 0 when the origin is already inside, or
// nothing on a miss. The direction must have unit length: the sphere case relies on it, and only
// then are the results distances that can be sorted against each other.
std::optional<float> DesignerOverlay::rayHit(const engine::Collider& collider, const Vec3& origin,
                                             const Vec3& direction) {
    const Shape s = shapeOf(collider);
    const engine::Quat back = glm::inverse(s.rotation);
    // Turning the ray into the shape's own frame puts the centre at the origin and lines the box
    // up with the axes. Rotation keeps lengths, so distances found here hold in the world too.
    const Vec3 o = back * (origin - s.centre);
    const Vec3 d = back * direction;
    if (collider.shape() == engine::Collider::Shape::Sphere) {
        // Solves t² + 2bt + c = 0. From 5 units away, aimed at the centre of a sphere of radius 1,
        // b is -5, c is 24 and the discriminant 1, so the hit is at 4.
        const float b = glm::dot(o, d), c = glm::dot(o, o) - s.radius * s.radius;
        const float disc = b * b - c;
        if (disc < 0.0f) return std::nullopt;
        const float t = -b - std::sqrt(disc);
        if (t >= 0.0f) return t;
        // The nearer root is behind the origin: either the origin is inside the sphere (c <= 0),
        // or the whole sphere lies behind.
        return c <= 0.0f ? std::optional<float>(0.0f) : std::nullopt;
    }
    // Boxes, and capsules by their bounding box: close enough to tell what the pointer is on.
    float near = 0.0f, far = std::numeric_limits<float>::infinity();
    // Narrows the stretch of ray lying between the pair of faces on each axis. Starting 5 units
    // before a box of half extent 1 gives 4 to 6 on that axis; the ray misses once the stretches
    // no longer overlap.
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to the faces would divide by almost zero. It misses if it starts outside
        // them; otherwise this axis sets no limit.
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(o[axis]) > s.half[axis]) return std::nullopt;
            continue;
        }
        float t0 = (-s.half[axis] - o[axis]) / d[axis], t1 = (s.half[axis] - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        // The nearer bound starts at 0, so a box wholly behind the origin ends with far below near
        // and is rejected.
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return std::nullopt;
    }
    return near;
}

void DesignerOverlay::drawCollider(const View& view, const engine::Collider& collider, ImU32 colour,
                                   float width) const {
    const Shape s = shapeOf(collider);
    const bool trigger = collider.isTrigger();
    const Vec3 axes[3] = {s.rotation * engine::kRight, s.rotation * engine::kUp, s.rotation * engine::kForward};
    switch (collider.shape()) {
    case engine::Collider::Shape::Box: {
        // Bits 0, 1 and 2 of the corner number choose the positive side on x, y and z, so corner 5
        // is +x, -y, +z.
        auto corner = [&](int i) {
            return s.centre + axes[0] * (i & 1 ? s.half.x : -s.half.x) + axes[1] * (i & 2 ? s.half.y : -s.half.y) +
                   axes[2] * (i & 4 ? s.half.z : -s.half.z);
        };
        // Joins a corner only to those with one more bit set, so the 12 edges are drawn once each
        // rather than twice.
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4})
                if (!(i & bit)) view.line(corner(i), corner(i | bit), colour, width, trigger);
        break;
    }
    case engine::Collider::Shape::Sphere:
        for (int a = 0; a < 3; ++a) view.circle(s.centre, axes[a], axes[(a + 1) % 3], s.radius, colour, width, trigger);
        break;
    case engine::Collider::Shape::Capsule: {
        const Vec3 along = axes[s.axis], u = axes[(s.axis + 1) % 3], v = axes[(s.axis + 2) % 3];
        // Half the distance between the centres of the rounded ends: a half length of 1 with
        // radius 0.25 leaves 0.75.
        const float straight = s.half[s.axis] - s.radius;
        const float pi = glm::pi<float>();
        for (float end : {-1.0f, 1.0f}) {
            const Vec3 c = s.centre + along * (end * straight);
            view.circle(c, u, v, s.radius, colour, width, trigger);
            // The rounded ends, as half circles through the axis.
            const float from = end > 0.0f ? 0.0f : pi;
            // Sine is positive from 0 to pi and negative from pi to two pi, so the starting angle
            // makes the arc bulge outwards at its own end of the capsule.
            view.circle(c, u, along, s.radius, colour, width, trigger, from, from + pi);
            view.circle(c, v, along, s.radius, colour, width, trigger, from, from + pi);
        }
        for (const Vec3& side : {u, -u, v, -v})
            view.line(s.centre + side * s.radius - along * straight, s.centre + side * s.radius + along * straight,
                      colour, width, trigger);
        break;
    }
    }
}

void DesignerOverlay::draw(const engine::Scene* scene, const ScreenBox& box, const Vec2& reference, const Vec2& pointer,
                           const std::optional<TimelineProgress>& timeline, double now) {
    // Without a scene or a main camera there is nothing to project with, so the panel is left out
    // as well.
    if (!scene) return;
    const engine::Camera* camera = engine::Camera::main(*scene);
    if (!camera) return;
    const engine::GameObject& eye = camera->object();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // Keeps lines inside the picture's box. It is paired with the pop before the panel, so a
    // return added in between would leave the clip on the shared list.
    list->PushClipRect({box.x, box.y}, {box.x + box.width, box.y + box.height}, true);
    // The initialisers follow the order of the fields in View. The field of view is vertical, so
    // the tangent takes half of it and the aspect widens only x.
    const View view{box,
                    reference,
                    eye.position(),
                    glm::inverse(eye.rotation()),
                    camera->nearPlane,
                    std::tan(glm::radians(camera->fieldOfView) * 0.5f),
                    reference.x / reference.y,
                    list};

    // Gathered before the walk because a mask on one object's script can pick out colliders on any
    // other object.
    const uint32_t tap = tapLayers(*scene);
    const engine::Camera::Ray ray = camera->screenPointToRay(pointer, reference);
    for (const auto& o : scene->objects()) {
        if (!live(*o)) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (const auto* collider = dynamic_cast<const engine::Collider*>(c.get())) {
                // The range check comes first because shifting a 32-bit value by a negative amount
                // or by 32 or more is undefined. The tap colour wins over the trigger colour, yet
                // a trigger on such a layer stays dashed, since drawCollider decides that itself.
                const bool onTap = o->layer() >= 0 && o->layer() < 32 && (tap >> o->layer() & 1u);
                drawCollider(view, *collider,
                             onTap                   ? kTap
                             : collider->isTrigger() ? kTrigger
                                                     : kSolid,
                             onTap ? kHeavyLine : kLine);
            } else if (const auto* body = dynamic_cast<const engine::RigidBody*>(c.get())) {
                const Vec3 v = body->velocity();
                // Besides hiding tiny arrows, this keeps a zero velocity away from the normalising
                // below.
                if (glm::length(v) < kStill) continue;
                const Vec3 from = o->position(), to = from + v;
                view.line(from, to, kVelocity, kHeavyLine);
                // The head: two short strokes back from the tip, across the view.
                const Vec3 back = -glm::normalize(v) * std::min(glm::length(v) * 0.25f, 3.0f);
                const Vec3 across = glm::normalize(glm::cross(v, to - view.eye)) * glm::length(back) * 0.5f;
                view.line(to, to + back + across, kVelocity, kHeavyLine);
                view.line(to, to + back - across, kVelocity, kHeavyLine);
            }
        }
    }
    // The colliders under the pointer stand out over the rest, and are listed nearest first.
    std::vector<Hit> hits;
    for (const auto& o : scene->objects()) {
        if (!live(*o)) continue;
        for (const auto& c : o->components()) {
            const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
            if (!collider || !c->enabled()) continue;
            const std::optional<float> t = rayHit(*collider, ray.origin, ray.direction);
            if (!t) continue;
            drawCollider(view, *collider, kPointed, kHeavyLine);
            // The bracket opened here is closed when the hit is stored, which leaves room for the
            // optional tag.
            std::string text = o->path() + "  (" + collider->typeName() + (collider->isTrigger() ? ", trigger" : "") +
                               ", layer " + std::to_string(o->layer());
            if (o->tag() != "Untagged") text += ", tag " + o->tag();
            hits.push_back({*t, text + ")"});
        }
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    list->PopClipRect();
    drawPanel(*scene, view, hits, timeline, now);
}

void DesignerOverlay::drawPanel(const engine::Scene& scene, const View& view, const std::vector<Hit>& hits,
                                const std::optional<TimelineProgress>& timeline, double now) const {
    // Measured and drawn in the same frame (a window would size itself by the frame before,
    // and a fast run draws few frames).
    struct Line {
        std::string text;
        ImU32 colour;
    };
    const ImU32 plain = IM_COL32(255, 255, 255, 255);
    std::vector<Line> lines;
    lines.push_back({"solid", kSolid});
    lines.push_back({"trigger (dashed)", kTrigger});
    lines.push_back({"tap layers", kTap});
    lines.push_back({"velocity (1 s)", kVelocity});
    lines.push_back({"under the pointer", kPointed});
    // Entries before this index share the legend row; later ones get rows of their own. New legend
    // entries must be added above this line.
    const std::size_t legend = lines.size();
    lines.push_back({scene.name() + " at " + seconds(now) + "    F3 hides this", plain});
    if (timeline) {
        // Steps count from zero, so step 0 of 4 reads as "step 1 of 4" and the one after it as
        // step 2.
        lines.push_back({"timeline step " + std::to_string(timeline->step + 1) + " of " +
                             std::to_string(timeline->steps) + ", ran at " + seconds(timeline->ranAt) + ": " +
                             timeline->what,
                         plain});
        if (timeline->nextAt)
            lines.push_back({"next: step " + std::to_string(timeline->step + 2) + " at " + seconds(*timeline->nextAt) +
                                 " (in " + seconds(std::max(0.0, *timeline->nextAt - now)) + "): " + timeline->nextWhat,
                             plain});
        else
            lines.push_back({"next: none, that was the last step", plain});
    }
    if (hits.empty()) lines.push_back({"under the pointer: no collider", plain});
    for (std::size_t i = 0; i < hits.size() && i < kHitsListed; ++i)
        lines.push_back({(i == 0 ? "under the pointer: " : "    then: ") + hits[i].text, plain});
    // With nine hits, six are listed and this row reads "and 3 more".
    if (hits.size() > kHitsListed)
        lines.push_back({"    and " + std::to_string(hits.size() - kHitsListed) + " more", plain});

    ImFont* font = ImGui::GetFont();
    // Under the interface like the lines, so buttons and captions stay readable over it.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float pad = 6.0f, gap = 14.0f;
    const float wrap = view.box.width * 0.62f;
    // The legend on one row, then a line each; at the foot of the box, clear of the buttons
    // along its top.
    float legendWidth = 0.0f;
    for (std::size_t i = 0; i < legend; ++i)
        legendWidth += font->CalcTextSizeA(kPanelPixels, FLT_MAX, 0.0f, lines[i].text.c_str()).x + gap;
    float width = legendWidth, height = kPanelPixels;
    std::vector<ImVec2> sizes;
    for (std::size_t i = legend; i < lines.size(); ++i) {
        // Measured with the same font size and wrap width as the drawing below, so the background
        // fits wrapped text. Entry 0 here belongs to the first line after the legend, hence the
        // shifted index later.
        sizes.push_back(font->CalcTextSizeA(kPanelPixels, FLT_MAX, wrap, lines[i].text.c_str()));
        width = std::max(width, sizes.back().x);
        height += sizes.back().y;
    }
    // The height has to be known first, because the panel grows upwards from 8 pixels above the
    // box's foot: 60 pixels of text puts its top 80 above the foot, with the padding counted.
    const ImVec2 corner{view.box.x + 8.0f, view.box.y + view.box.height - 8.0f - height - 2.0f * pad};
    list->AddRectFilled(corner, {corner.x + width + 2.0f * pad, corner.y + height + 2.0f * pad}, IM_COL32(0, 0, 0, 185),
                        4.0f);
    ImVec2 at{corner.x + pad, corner.y + pad};
    for (std::size_t i = 0; i < legend; ++i) {
        list->AddText(font, kPanelPixels, at, lines[i].colour, lines[i].text.c_str());
        at.x += font->CalcTextSizeA(kPanelPixels, FLT_MAX, 0.0f, lines[i].text.c_str()).x + gap;
    }
    at = {corner.x + pad, corner.y + pad + kPanelPixels};
    for (std::size_t i = legend; i < lines.size(); ++i) {
        list->AddText(font, kPanelPixels, at, lines[i].colour, lines[i].text.c_str(), nullptr, wrap);
        at.y += sizes[i - legend].y;
    }
}

}  // namespace frontend
