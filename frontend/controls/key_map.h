#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/controls/controls.h"

namespace frontend {

// Which keys (or which gamepad buttons: one map for each) press which control. A key
// presses at most one control, so binding one that is in use elsewhere is refused.
class KeyMap {
public:
    enum class Device { Keyboard, Gamepad };

    explicit KeyMap(Device device) : device_(device) {}
    // The table's own keys or buttons.
    static KeyMap defaults(Device device);

    Device device() const { return device_; }
    std::optional<Control> controlFor(std::string_view name) const;
    std::vector<std::string> namesFor(Control control) const;

    // Adds `name` to the control's keys. Refused with a message naming the other control
    // when the key already presses another one, or when it is no key of this device.
    std::optional<std::string> bind(Control control, const std::string& name);
    // Makes `name` the control's only key (the settings screen's remap), with bind's checks.
    std::optional<std::string> rebind(Control control, const std::string& name);
    void clear(Control control);

    // In the order they were bound, for the settings file.
    const std::vector<std::pair<std::string, Control>>& entries() const { return entries_; }

    // The same keys for every control, in the same order for each.
    bool operator==(const KeyMap& other) const;

private:
    Device device_;
    std::vector<std::pair<std::string, Control>> entries_;
};

}  // namespace frontend
