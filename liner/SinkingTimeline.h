#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/ref.h"

namespace valdora {

class UserControl;

// A field of the liner's UserControl that a timeline step acts on: its level-data name
// (for validation and messages) and the member itself.
template <class T>
struct TimelineField {
    std::string_view name;
    T UserControl::*member = nullptr;
    explicit operator bool() const { return member != nullptr; }
};

// One thing a step does. Which of the fields are set depends on the kind.
struct TimelineAction {
    enum class Kind : uint8_t {
        SetMaterial,  // material on the renderer of object
        SetMesh,      // mesh on the renderer of object
        Activate,
        Deactivate,
        Enable,  // the component of type `name` on object
        Disable,
        Release,      // object's rigid body handed to gravity
        Destroy,      // object, at the end of the frame
        StartTimer,   // the Timer sequence of object's EnableTimer
        ColliderOff,  // object's first collider
        Play,         // clip at the liner, full volume
        PlayOneOf,    // a random clip of clips
        FreezeLiner,  // the liner's own colliders and body, and its slow turn
        TimeScaleOne,
        Log,  // `name` to the diagnostic log
    };
    Kind kind;
    TimelineField<engine::ObjectRef> object{};
    TimelineField<engine::MaterialRef> material{};
    TimelineField<engine::MeshRef> mesh{};
    TimelineField<engine::ClipRef> clip{};
    TimelineField<std::vector<engine::ClipRef>> clips{};
    const char* name = nullptr;
};

struct TimelineStep {
    // The light columns (hull, upper deck, deck lamps, funnels) come first, as material and
    // activation actions, then the step's other actions in their listed order.
    std::vector<TimelineAction> actions;
    float wait;  // game seconds before the next step; negative after the last one
    bool last() const { return wait < 0.0f; }
};

// The liner's sinking, 158 fixed steps over 373.41 game seconds, as data. UserControl's
// LightFilcker walks it; the level data only supplies what the steps name.
class SinkingTimeline {
public:
    static const std::vector<TimelineStep>& steps();
    // Every UserControl field the steps use, each once, in the order first used.
    static const std::vector<std::string_view>& fieldNames();
    // What a step does, in short and by the UserControl fields it names ("hull2: material
    // ShipHulllights2, play EngStop"), for the designer overlay.
    static std::string summary(const TimelineStep& step);
};

}  // namespace valdora
