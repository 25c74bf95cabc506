/*
 * Turns keys, pad buttons and the stick into controls, and controls into game input. Presses go
 * into one queue and held sources into one list; collect() drains the queue, keeps desktop
 * controls for the caller, sends the rest to the game unless paused, and then reports which
 * direction is held. Releases only mark a held entry, and collect() removes it afterwards, so a
 * tap that starts and ends between two frames still counts. Sources are told apart by name, which
 * lets several devices hold the same control at once.
 */
#include "frontend/controls/control_router.h"

#include <algorithm>

#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"

namespace frontend {

namespace {
constexpr float kStickLean = 0.5f;
// The stick's source name in the held list, where all its directions share one entry at a time.
const std::string kStick = "stick";

bool isAlt(std::string_view name) { return name == "left alt" || name == "right alt"; }
bool isShift(std::string_view name) { return name == "left shift" || name == "right shift"; }
}  // namespace

bool isPad(Control control) {
    return control == Control::Forward || control == Control::Back || control == Control::Left ||
           control == Control::Right;
}

bool isDesktopControl(Control control) {
    return control == Control::Pause || control == Control::Fullscreen || control == Control::Mute ||
           control == Control::Help || control == Control::Settings;
}

std::vector<engine::Button*> shownButtons(const engine::Scene& scene) {
    std::vector<engine::Button*> shown;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || o->destroyed() || !o->getComponent<engine::RectTransform>()) continue;
        if (auto* button = o->getComponent<engine::Button>(); button && button->enabled()) shown.push_back(button);
    }
    return shown;
}

// One entry per object in scene order, which is also the order in which focus moves. The pointers
// are borrowed from the scene, so the list is built afresh for each use.
std::vector<engine::GameObject*> focusable(const engine::Scene& scene) {
    std::vector<engine::GameObject*> out;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || o->destroyed() || !o->getComponent<engine::RectTransform>()) continue;
        const auto* button = o->getComponent<engine::Button>();
        const auto* field = o->getComponent<engine::TextField>();
        if ((button && button->enabled()) || (field && field->enabled())) out.push_back(o.get());
    }
    return out;
}

ControlRouter::ControlRouter()
    : ControlRouter(KeyMap::defaults(KeyMap::Device::Keyboard), KeyMap::defaults(KeyMap::Device::Gamepad)) {}

ControlRouter::ControlRouter(KeyMap keys, KeyMap pad) : keys_(std::move(keys)), pad_(std::move(pad)) {}

void ControlRouter::setMaps(KeyMap keys, KeyMap pad) {
    // Held entries carry controls looked up in the old maps, so they are let go before the maps
    // change. Presses already queued are still delivered.
    releaseAll();
    keys_ = std::move(keys);
    pad_ = std::move(pad);
}

// A repeated down from a source still held is ignored, so key repeat gives one press. A released
// entry does not block it: down, up, down before one collect() queues two presses.
void ControlRouter::down(std::string source, std::optional<Control> control) {
    if (!control) return;
    for (const Held& h : held_)
        if (h.source == source && !h.released) return;
    pressed_.push_back(*control);
    held_.push_back(Held{std::move(source), *control, false});
}

void ControlRouter::up(const std::string& source) {
    for (Held& h : held_)
        if (h.source == source) h.released = true;
}

void ControlRouter::keyDown(std::string_view name) {
    // The modifier flags are updated before the lookup, as the combinations below depend on them.
    if (isAlt(name)) alt_ = true;
    if (isShift(name)) shift_ = true;
    std::optional<Control> control = keys_.controlFor(name);
    // The two combinations every desktop game knows, whatever the map says.
    if (name == "return" && alt_) control = Control::Fullscreen;
    if (name == "tab" && shift_) control = Control::FocusPrevious;
    down(std::string(name), control);
}

void ControlRouter::keyUp(std::string_view name) {
    if (isAlt(name)) alt_ = false;
    if (isShift(name)) shift_ = false;
    // Released by key name, not by control, so a tab pressed with shift is let go properly even if
    // shift came up first.
    up(std::string(name));
}

// The prefix keeps a pad button apart from a keyboard key of the same name.
void ControlRouter::padDown(std::string_view button) { down("pad:" + std::string(button), pad_.controlFor(button)); }
void ControlRouter::padUp(std::string_view button) { up("pad:" + std::string(button)); }

void ControlRouter::stick(float x, float y) {
    std::optional<Control> lean;
    // The larger axis decides, and a tie goes to the vertical one: (0.3, -0.8) is Back and (0.6,
    // 0.6) is Forward, while (0.4, 0.4) is no lean at all.
    if (std::max(std::abs(x), std::abs(y)) >= kStickLean) {
        if (std::abs(x) > std::abs(y))
            lean = x > 0 ? Control::Right : Control::Left;
        else
            lean = y > 0 ? Control::Forward : Control::Back;
    }
    // Only a change of direction goes on, so holding the stick over makes a single press.
    if (lean == stickControl_) return;
    // The old lean must be released first, or down() would find the source still held and drop the
    // new direction.
    up(kStick);
    stickControl_ = lean;
    down(kStick, lean);
}

void ControlRouter::releaseAll() {
    // Entries are marked, not erased, so the next collect() still sees them once.
    for (Held& h : held_) h.released = true;
    stickControl_.reset();
    alt_ = shift_ = false;
}

void ControlRouter::moveFocus(const engine::Scene& scene, int step) {
    const std::vector<engine::GameObject*> shown = focusable(scene);
    if (shown.empty()) {
        focused_ = {};
        return;
    }
    const engine::GameObject* current = focused_.get();
    auto at = std::find(shown.begin(), shown.end(), current);
    const int count = static_cast<int>(shown.size());
    int index = 0;
    // With no focus, or focus on something no longer shown, a forward step starts at the first
    // entry and a backward step at the last.
    if (at == shown.end())
        index = step > 0 ? 0 : count - 1;
    else
        index = (static_cast<int>(at - shown.begin()) + step + count) % count;
    focused_ = engine::ObjectRef(shown[static_cast<std::size_t>(index)]);
}

// Escape is handled before the scene check, so it reaches the input even when no scene is loaded.
void ControlRouter::toGame(engine::Application& app, Control control) {
    if (control == Control::Escape) {
        app.input().pressEscape();
        return;
    }
    engine::Scene* scene = app.scene();
    if (!scene) return;
    const ControlInfo& info = infoOf(control);
    if (isPad(control)) {
        // Where the scene has no such control objects the arrows walk the buttons instead.
        if (scene->findAllByTag(info.padTag).empty())
            moveFocus(*scene, control == Control::Forward || control == Control::Left ? -1 : 1);
        // Where tagged objects exist the press itself does nothing here; collect() reports the
        // held direction through padTag.
        return;
    }
    switch (control) {
    case Control::FocusNext:
        moveFocus(*scene, 1);
        return;
    case Control::FocusPrevious:
        moveFocus(*scene, -1);
        return;
    case Control::PressFocused: {
        // The focused object may have been hidden or destroyed since focus was set, so it must be
        // found among the shown ones before it is used.
        engine::GameObject* o = focused_.get();
        const std::vector<engine::GameObject*> shown = focusable(*scene);
        if (!o || std::find(shown.begin(), shown.end(), o) == shown.end())
            moveFocus(*scene, 1);  // the first press shows where the focus is
        else if (o->getComponent<engine::Button>() && o->getComponent<engine::Button>()->enabled())
            app.input().queueUi({engine::UiEvent::Kind::Click, o, {}});
        else
            editRequest_ = engine::ObjectRef(o);
        return;
    }
    default:
        break;
    }
    // The first shown button of one of its labels, or the later one its turn names.
    for (const char* label : info.labels) {
        // The count starts anew for each label. A turn of 1 passes over the first button with that
        // label and clicks the second.
        std::size_t turn = labelTurn(control, label);
        for (engine::Button* b : shownButtons(*scene)) {
            if (b->label != label) continue;
            if (turn-- > 0) continue;
            app.input().queueUi({engine::UiEvent::Kind::Click, &b->object(), {}});
            return;
        }
    }
}

// Presses are taken in order and each sees the pause state left by the one before: Pause followed
// by Forward in the same frame keeps Forward from the game.
ControlRouter::Frame ControlRouter::collect(engine::Application& app) {
    Frame frame;
    for (Control control : pressed_) {
        frame.pressed.push_back(control);
        if (control == Control::Pause) setPaused(!paused());
        if (control == Control::Help) screen_ = screen_ == Screen::Help ? Screen::Paused : Screen::Help;
        if (control == Control::Settings) screen_ = screen_ == Screen::Settings ? Screen::Paused : Screen::Settings;
        // While paused, Escape steps back one level, from help or settings to the pause screen and
        // from there to the game, and is not passed on.
        if (control == Control::Escape && paused()) {
            screen_ = screen_ == Screen::Paused ? Screen::Game : Screen::Paused;
            continue;
        }
        if (isDesktopControl(control))
            frame.desktop.push_back(control);
        else if (!paused())
            toGame(app, control);
    }
    pressed_.clear();
    if (!paused() && app.scene()) {
        // Newest first, so the latest direction wins: holding Left and then Right gives Right, and
        // letting Right go brings Left back. A direction without tagged objects in the scene is
        // passed over.
        for (auto h = held_.rbegin(); h != held_.rend(); ++h) {
            if (!isPad(h->control)) continue;
            const char* tag = infoOf(h->control).padTag;
            if (app.scene()->findAllByTag(tag).empty()) continue;
            frame.padTag = tag;
            frame.by = h->source;
            break;
        }
    }
    // A press let go before this frame has now been seen for one.
    held_.erase(std::remove_if(held_.begin(), held_.end(), [](const Held& h) { return h.released; }), held_.end());
    return frame;
}

}  // namespace frontend
