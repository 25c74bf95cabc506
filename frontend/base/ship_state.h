#pragma once
#include <optional>

#include "engine/base/math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace frontend {

// What the window shows and plays of the ship the player steers: read from the scene after
// a frame, never written back, so drawing a telegraph or an engine hum cannot change the game.
// The front end knows the ship controller only by its level-data field names.
struct ShipState {
    bool liner = false;             // the liner of an ice level (else the rescue ship)
    float throttle = 0.0f;          // the controller's Speed: negative drives ahead
    float throttleLimit = 1100.0f;  // magnitude of the throttle's floor
    float speedCap = 10.0f;         // MaxSpeed: the velocity the thrust is held to
    float cruise = 0.0f;            // forward force added every step; 0 once the engines stop
    engine::Vec3 position{};        // world position of the ship's root
    engine::Vec3 forward{};         // world direction of its bow
    engine::Vec3 velocity{};        // of its rigid body, when it has one
    bool lightsOut = false;         // its hull shows the dark light material
    // The hull's footprint on the water: its box collider (a modest one when it has none),
    // centred in the world, half its width (x) and half its length (y).
    engine::Vec3 hullCentre{};
    engine::Vec2 hullHalfSize{2.5f, 10.0f};
    const engine::GameObject* object = nullptr;  // the ship's root, valid until the frame's end
};

// The first active ship controller of `scene` with its liner or rescue-ship flag set and
// enabled; nothing when the scene has none (menus, score screens, after the rescue ship's
// controller is switched off).
std::optional<ShipState> readShipState(const engine::Scene& scene);

}  // namespace frontend
