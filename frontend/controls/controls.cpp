/*
 * One static table describes each control: its id, title, pad tag, button labels and default key
 * and gamepad names. The lookups by control, id and label scan that table from the top, so its row
 * order decides which of two controls sharing a label comes first. The name checks decide which
 * strings a KeyMap accepts, and the title functions turn those strings into what the player reads.
 */
#include "frontend/controls/controls.h"

#include <algorithm>

namespace frontend {

namespace {
// Named keys besides letters, digits and F1-F12, as SDL names them (lower case).
constexpr const char* kNamedKeys[] = {
    "up",         "down",     "left",      "right", "return", "escape",     "space",       "tab",
    "backspace",  "delete",   "insert",    "home",  "end",    "pageup",     "pagedown",    "keypad enter",
    "keypad +",   "keypad -", "-",         "=",     "[",      "]",          ";",           "'",
    ",",          ".",        "/",         "\\",    "`",      "left shift", "right shift", "left ctrl",
    "right ctrl", "left alt", "right alt",
};
}  // namespace

// Built on the first call and kept until the program ends, so references into it stay valid. Rows
// that share a label must stand in the order of their on-screen buttons, as the two "Rocket" rows
// do. A key or gamepad name belongs in one row only: KeyMap::defaults binds row by row, and a
// second row's claim to the same name would be dropped without a message.
const std::vector<ControlInfo>& controlTable() {
    static const std::vector<ControlInfo> table = {
        {Control::Forward, "forward", "Ahead (hold)", "FORWARD", {}, {"up", "w"}, {"dpup"}},
        {Control::Back, "back", "Astern (hold)", "BACK", {}, {"down", "s"}, {"dpdown"}},
        {Control::Left, "left", "Port (hold)", "LEFT", {}, {"left", "a"}, {"dpleft"}},
        {Control::Right, "right", "Starboard (hold)", "RIGHT", {}, {"right", "d"}, {"dpright"}},
        {Control::Horn, "horn", "Horn", nullptr, {"Horn"}, {"h"}, {"x"}},
        {Control::Light, "light", "Light", nullptr, {"Light"}, {"l"}, {"y"}},
        {Control::Rocket, "rocket", "Rocket", nullptr, {"Rocket"}, {"r"}, {"rightshoulder"}},
        {Control::Rocket2, "rocket2", "Second rocket", nullptr, {"Rocket"}, {"f"}, {"leftstick"}},
        {Control::TimeScale, "x2", "Double speed", nullptr, {"x2"}, {"t"}, {"leftshoulder"}},
        {Control::Skip, "skip", "Skip", nullptr, {"Skip"}, {"k"}, {"rightstick"}},
        {Control::Menu, "menu", "Menu", nullptr, {"Menu"}, {"m"}, {"back"}},
        {Control::View1, "view1", "Top view", nullptr, {"Top"}, {"1"}, {}},
        {Control::View2, "view2", "Side view", nullptr, {"Side"}, {"2"}, {}},
        {Control::View3, "view3", "View around", nullptr, {"Around"}, {"3"}, {}},
        {Control::View4, "view4", "Close view", nullptr, {"Close"}, {"4"}, {}},
        {Control::View5, "view5", "Fly-by view", nullptr, {"Fly-by"}, {"5"}, {}},
        {Control::TurnLeft, "turnleft", "Turn view left", nullptr, {"<", "Turret left"}, {"q"}, {}},
        {Control::TurnRight, "turnright", "Turn view right", nullptr, {">", "Turret right"}, {"e"}, {}},
        {Control::Escape, "escape", "Back", nullptr, {}, {"escape"}, {"b"}},
        {Control::PressFocused, "press", "Press focused", nullptr, {}, {"return", "space"}, {"a"}},
        {Control::FocusNext, "focusnext", "Next button", nullptr, {}, {"tab"}, {}},
        {Control::FocusPrevious, "focusprevious", "Previous button", nullptr, {}, {}, {}},
        {Control::Pause, "pause", "Pause", nullptr, {}, {"p"}, {"start"}},
        {Control::Fullscreen, "fullscreen", "Fullscreen", nullptr, {}, {"f11"}, {}},
        {Control::Mute, "mute", "Mute", nullptr, {}, {"f8"}, {}},
        {Control::Help, "help", "Help", nullptr, {}, {"f1"}, {"guide"}},
        {Control::Settings, "settings", "Settings", nullptr, {}, {"f2"}, {}},
    };
    return table;
}

// The search result is dereferenced unchecked, so a new Control value must get its row in the
// table before anything asks for it here.
const ControlInfo& infoOf(Control control) {
    const auto& table = controlTable();
    return *std::find_if(table.begin(), table.end(), [&](const ControlInfo& c) { return c.control == control; });
}

std::optional<Control> controlById(std::string_view id) {
    for (const ControlInfo& c : controlTable())
        if (id == c.id) return c.control;
    return std::nullopt;
}

// The count moves only on a match, because && skips the increment otherwise. For "Rocket" with nth
// 1, the Rocket row compares 0 with 1 and raises the count, then the Rocket2 row compares 1 with 1
// and is returned. With nth 2 the rows run out and there is no control.
std::optional<Control> controlForLabel(std::string_view label, std::size_t nth) {
    std::size_t seen = 0;
    for (const ControlInfo& c : controlTable())
        for (const char* l : c.labels)
            if (label == l && seen++ == nth) return c.control;
    return std::nullopt;
}

// The inverse of controlForLabel: it counts the uses of the label in the rows above the control's
// own, giving 0 for Rocket and 1 for Rocket2 with "Rocket". Whether the control itself carries the
// label is not checked, so pass one of its own labels.
std::size_t labelTurn(Control control, std::string_view label) {
    std::size_t turn = 0;
    for (const ControlInfo& c : controlTable()) {
        if (c.control == control) return turn;
        for (const char* l : c.labels)
            if (label == l) ++turn;
    }
    return turn;
}

bool isKeyName(std::string_view name) {
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) return true;
    // Names of two or three characters that start with f are settled here, which works because no
    // named key starts with f.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        // The leading zero test refuses "f01", which would otherwise count as 1; "f12" adds up to
        // 12 and passes, "f13" does not.
        return n >= 1 && n <= 12 && name[1] != '0';
    }
    return std::any_of(std::begin(kNamedKeys), std::end(kNamedKeys), [&](const char* k) { return name == k; });
}

// KeyMap::bind refuses gamepad names outside this list, so the table's default buttons must appear
// here too.
const std::vector<std::string>& padButtonNames() {
    static const std::vector<std::string> names = {
        "a",
        "b",
        "x",
        "y",
        "back",
        "guide",
        "start",
        "leftstick",
        "rightstick",
        "leftshoulder",
        "rightshoulder",
        "dpup",
        "dpdown",
        "dpleft",
        "dpright",
    };
    return names;
}

std::string keyTitle(std::string_view name) {
    if (name == "escape") return "Esc";
    if (name == "return") return "Enter";
    std::string title(name);
    // In ASCII a capital lies 32 below its small letter, so "w" becomes "W" and "left shift"
    // becomes "Left shift"; digits and signs stay as they are.
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 32);
    return title;
}

std::string padButtonTitle(std::string_view name) {
    static const std::pair<const char*, const char*> titles[] = {
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"back", "Back"},
        {"guide", "Guide"},
        {"start", "Start"},
        {"leftstick", "L3"},
        {"rightstick", "R3"},
        {"leftshoulder", "LB"},
        {"rightshoulder", "RB"},
        {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"},
        {"dpleft", "D-pad left"},
        {"dpright", "D-pad right"},
    };
    for (const auto& [n, title] : titles)
        if (name == n) return title;
    return std::string(name);
}

bool isPadButtonName(std::string_view name) {
    const auto& names = padButtonNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace frontend
