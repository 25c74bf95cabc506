#pragma once
#include <optional>
#include <vector>

#include "app/input_script.h"
#include "engine/base/math.h"
#include "frontend/controls/control_router.h"

namespace engine {
class Application;
}

namespace valdora {

// Plays an input script's actions into the game's input, one frame at a time, the way a
// device would: the headless runner and the window driven by a script share it, so both
// play the same game from the same script.
class ScriptedInput {
public:
    // Keys and gamepad buttons do what `router`'s maps say, as in the window.
    ScriptedInput(engine::Application& app, std::vector<engine::InputAction> actions,
                  frontend::ControlRouter router = {});

    // Before the frame that starts at `clock` seconds of the runner's clock: fires the
    // actions due by then and sets the pointer, Escape and the interface's clicks and edits
    // for that frame.
    void beforeFrame(double clock);
    // A script's `key p` paused the game: its frames are then not the game's.
    bool paused() const { return router_.paused(); }
    frontend::Screen screen() const { return router_.screen(); }
    const std::vector<frontend::Control>& desktopControls() const { return desktop_; }
    const engine::GameObject* focused() const { return router_.focused().get(); }

private:
    struct Release {
        double time;
        engine::InputAction::Kind kind;
        std::string name;
    };
    void fireDueReleases(double clock);
    void fireDueActions(double clock);
    std::optional<engine::Vec2> resolveTarget(const engine::InputTarget& target) const;
    void updatePointer(double clock, const frontend::ControlRouter::Frame& keys);

    engine::Application& app_;
    std::vector<engine::InputAction> actions_;
    std::size_t next_ = 0;
    // The pointer: a hold keeps it down until `holdUntil`, a tap for one frame.
    std::optional<engine::InputTarget> heldTarget_;
    double holdUntil_ = -1.0;
    bool tapThisFrame_ = false;
    engine::Vec2 pointer_{0.0f};
    frontend::ControlRouter router_;
    // Keys, buttons and the stick let go when their hold is over, in time order.
    std::vector<Release> releases_;
    std::vector<frontend::Control> desktop_;  // pressed for the coming frame
};

}  // namespace valdora
