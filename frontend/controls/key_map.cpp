/*
 * A map is a list of name and control pairs in the order they were bound, searched from the front.
 * Entries are added in bind alone, which checks the name and its present owner first, so a name
 * occurs at most once. Defaults and rebinding go through it as well.
 */
#include "frontend/controls/key_map.h"

#include <algorithm>

namespace frontend {

KeyMap KeyMap::defaults(Device device) {
    KeyMap map(device);
    for (const ControlInfo& c : controlTable())
        for (const char* name : device == Device::Keyboard ? c.keys : c.padButtons) map.bind(c.control, name);
    return map;
}

std::optional<Control> KeyMap::controlFor(std::string_view name) const {
    for (const auto& [key, control] : entries_)
        if (key == name) return control;
    return std::nullopt;
}

std::vector<std::string> KeyMap::namesFor(Control control) const {
    std::vector<std::string> names;
    for (const auto& [key, c] : entries_)
        if (c == control) names.push_back(key);
    return names;
}

std::optional<std::string> KeyMap::bind(Control control, const std::string& name) {
    const bool keyboard = device_ == Device::Keyboard;
    if (keyboard ? !isKeyName(name) : !isPadButtonName(name))
        return "\"" + name + "\" is no " + (keyboard ? "key" : "gamepad button") + " name";
    if (const std::optional<Control> other = controlFor(name)) {
        if (*other == control) return std::nullopt;
        return "\"" + name + "\" already does " + infoOf(*other).title + "; free it there first";
    }
    entries_.emplace_back(name, control);
    return std::nullopt;
}

std::optional<std::string> KeyMap::rebind(Control control, const std::string& name) {
    const std::optional<Control> other = controlFor(name);
    // A name owned by another control is handed to bind before anything is cleared, so the refusal
    // comes back with this control's names intact.
    if (other && *other != control) return bind(control, name);
    clear(control);
    return bind(control, name);
}

// Compares control by control, so the order in which different controls were bound does not count,
// but "up", "w" and "w", "up" for one control differ.
bool KeyMap::operator==(const KeyMap& other) const {
    if (device_ != other.device_) return false;
    for (const ControlInfo& c : controlTable())
        if (namesFor(c.control) != other.namesFor(c.control)) return false;
    return true;
}

void KeyMap::clear(Control control) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.second == control; }),
                   entries_.end());
}

}  // namespace frontend
