/*
 * Builds the pause, help and settings panels and the steering hint as ImGui windows, laid out anew
 * on each call from the PanelLook passed in. The three panels open through beginPanel and close
 * through endPanel, and take their sizes from textPixels so that text, buttons and padding grow
 * together. A press comes back as a PanelChoice, None meaning nothing was chosen this frame. The
 * settings panel also writes to the caller's settings and remap request; no variable here outlives
 * a call. Text is measured at the current window's font scale, so the order of scaling, measuring
 * and drawing matters.
 */
#include "frontend/ui/desktop_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/controls/key_map.h"

namespace frontend {

namespace {

// Shared by the panels and the hint. Position and size are set on each call, so moving and
// resizing are off and ImGui is told not to save either in its settings file.
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_HorizontalScrollbar;

// Body text of the panels on the reference screen, before the interface scale.
constexpr float kReferenceTextPixels = 26.0f;

// Opens a panel of `size` (at most most of the box; what does not fit scrolls) centred in
// the game's box; every Begin needs its End. The size is given rather than fitted, because
// ImGui leaves a fitted window out of the first frame it shows, which may be the only one
// drawn of a pause.
void beginPanel(const char* id, const PanelLook& look, ImVec2 size) {
    // The pivot of one half puts the window's middle, not its corner, on the middle of the box, so
    // it stays centred when the size below is cut.
    ImGui::SetNextWindowPos(ImVec2(look.box.x + look.box.width * 0.5f, look.box.y + look.box.height * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // A panel that asks for the whole of a box 1000 pixels wide gets 940, which leaves 30 free at
    // each side.
    ImGui::SetNextWindowSize(
        ImVec2(std::min(size.x, look.box.width * 0.94f), std::min(size.y, look.box.height * 0.94f)), ImGuiCond_Always);
    // The six colours and two style variables pushed from here on stay on ImGui's stacks until
    // endPanel pops them; a push added here needs its count raised there.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.03f, 0.06f, 0.12f, 0.94f));
    // Sliders and boxes dark with white text, as high in contrast as the rest.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.12f, 0.20f, 0.34f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(0.18f, 0.28f, 0.46f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0.22f, 0.34f, 0.56f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, ImVec4(1.0f, 0.84f, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_CheckMark, ImVec4(1.0f, 0.84f, 0.0f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(look.textPixels(), look.textPixels() * 0.8f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, look.textPixels() * 0.4f);
    ImGui::Begin(id, nullptr, kPanelFlags);
    // The scale belongs to the current window, so this has to follow Begin. It is a ratio to the
    // font's loaded size: 39 wanted pixels from a font loaded at 26 give 1.5.
    ImGui::SetWindowFontScale(look.textPixels() / ImGui::GetFont()->FontSize);
}

// End comes whatever Begin returned, as ImGui demands. The two counts match the pushes in
// beginPanel; a wrong one would leak style into later windows or pop somebody else's.
void endPanel() {
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(6);
}

// Expects an open window. The scale stays with the window until it is set again, so it goes back
// to body size here, before the caller measures or draws the rest.
void title(const char* text, const PanelLook& look) {
    ImGui::SetWindowFontScale(look.textPixels() * 1.5f / ImGui::GetFont()->FontSize);
    ImGui::TextUnformatted(text);
    ImGui::SetWindowFontScale(look.textPixels() / ImGui::GetFont()->FontSize);
    ImGui::Spacing();
}

void section(const char* name) {
    ImGui::Spacing();
    ImGui::TextUnformatted(name);
    ImGui::Separator();
}

}  // namespace

// The clamp holds whatever the settings contain: with a box scale of 0.5 and an interface scale of
// 3, the text is 26 * 0.5 * 2 = 26 pixels.
float PanelLook::textPixels() const {
    return kReferenceTextPixels * box.scale(reference) * std::clamp(interfaceScale, 0.75f, 2.0f);
}

PanelChoice drawPausePanel(const PanelLook& look, bool menuShown) {
    PanelChoice choice = PanelChoice::None;
    const float t = look.textPixels();
    const int buttons = menuShown ? 4 : 3;
    // In text heights: 9 of button and 1 of padding at each side make the width of 11. The height
    // allows 1.95 a button, 1.8 of it the button itself, so four buttons give 11.2 and three give
    // 9.25.
    beginPanel("##pause", look, ImVec2(t * 11.0f, t * (3.4f + 1.95f * static_cast<float>(buttons))));
    title("Paused", look);
    const ImVec2 size(look.textPixels() * 9.0f, look.textPixels() * 1.8f);
    // Keep this button directly before the focus call: the offset of -1 there means the item
    // submitted last.
    if (ImGui::Button("Resume", size)) choice = PanelChoice::Resume;
    // The panel takes the keyboard's focus as it opens, so Enter resumes at once.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere(-1);
    if (ImGui::Button("Settings", size)) choice = PanelChoice::Settings;
    if (ImGui::Button("Help", size)) choice = PanelChoice::Help;
    // With menuShown false the button is not submitted at all, which agrees with the count of
    // three used for the height.
    if (menuShown && ImGui::Button("Menu", size)) choice = PanelChoice::Menu;
    endPanel();
    return choice;
}

// Collects the rows first, then measures them, then draws, because the column widths and the
// choice of one or two halves depend on the whole list.
PanelChoice drawHelpPanel(const PanelLook& look, const KeyMap& keys, const KeyMap& pad) {
    PanelChoice choice = PanelChoice::None;
    beginPanel("##help", look, ImVec2(look.box.width, look.box.height));
    title("Help", look);
    ImGui::TextWrapped("%s",
                       "Steer the ship by tapping or holding the four pads on its deck (the arrow on each "
                       "shows the way), or hold the keys below. Every button on the screen also has a key, "
                       "shown on the button.");
    ImGui::Spacing();
    struct Row {
        std::string cells[3];
    };
    std::vector<Row> rows;
    // Several names for one control are joined with commas. Each append tests whether the cell is
    // still empty, so the fixed combinations read properly even when the map gives the control no
    // key.
    for (const ControlInfo& c : controlTable()) {
        Row row{{c.title, {}, {}}};
        for (const std::string& k : keys.namesFor(c.control))
            row.cells[1] += (row.cells[1].empty() ? "" : ", ") + keyTitle(k);
        // The two combinations the router knows whatever the map says.
        if (c.control == Control::FocusPrevious)
            row.cells[1] += (row.cells[1].empty() ? "" : ", ") + std::string("Shift+Tab");
        if (c.control == Control::Fullscreen)
            row.cells[1] += (row.cells[1].empty() ? "" : ", ") + std::string("Alt+Enter");
        for (const std::string& b : pad.namesFor(c.control))
            row.cells[2] += (row.cells[2].empty() ? "" : ", ") + padButtonTitle(b);
        rows.push_back(std::move(row));
    }
    rows.push_back(Row{{"Mouse, touch", "Tap, hold a pad", "Left stick"}});
    // The level designer's view of what the physics sees; fixed, as no player needs it.
    rows.push_back(Row{{"Designer overlay", "F3", ""}});
    // Two controls to a line where both halves fit the panel, else one below the other.
    float columns[3] = {0, 0, 0};
    // Measured at the body size that title has just restored; at another scale the fixed columns
    // would not fit their text.
    for (const Row& row : rows)
        for (int i = 0; i < 3; ++i) columns[i] = std::max(columns[i], ImGui::CalcTextSize(row.cells[i].c_str()).x);
    columns[1] = std::max(columns[1], ImGui::CalcTextSize("Keys").x);
    columns[2] = std::max(columns[2], ImGui::CalcTextSize("Gamepad").x);
    const float gap = look.textPixels() * 0.5f;
    // One gap for each of the three columns, as added to their widths in the setup below. Columns
    // of 200, 150 and 100 with a gap of 13 make 489, so two halves need 978 pixels of content
    // width.
    const float half = columns[0] + columns[1] + columns[2] + 3.0f * gap;
    const int halves = 2.0f * half <= ImGui::GetContentRegionAvail().x ? 2 : 1;
    // Division rounded up, so an odd row gets a line of its own: 21 rows in two halves give (21 +
    // 1) / 2 = 11 lines.
    const std::size_t lines = (rows.size() + static_cast<std::size_t>(halves) - 1) / static_cast<std::size_t>(halves);
    if (ImGui::BeginTable("##controls", 3 * halves, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        // Widths given, not measured: a table measures its columns a frame late.
        const char* headings[3] = {"Control", "Keys", "Gamepad"};
        for (int h = 0; h < halves; ++h)
            for (int c = 0; c < 3; ++c)
                ImGui::TableSetupColumn(headings[c], ImGuiTableColumnFlags_WidthFixed, columns[c] + gap);
        ImGui::TableHeadersRow();
        for (std::size_t line = 0; line < lines; ++line) {
            ImGui::TableNextRow();
            for (int h = 0; h < halves; ++h) {
                const std::size_t i = line + static_cast<std::size_t>(h) * lines;
                for (int c = 0; c < 3; ++c) {
                    ImGui::TableNextColumn();
                    if (i < rows.size()) ImGui::TextUnformatted(rows[i].cells[c].c_str());
                }
            }
        }
        ImGui::EndTable();
    }
    ImGui::Spacing();
    // As in the pause panel, the button must come right before the focus call, which makes it the
    // focused item when the panel opens.
    if (ImGui::Button("Back", ImVec2(look.textPixels() * 6.0f, look.textPixels() * 1.8f))) choice = PanelChoice::Back;
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere(-1);
    endPanel();
    return choice;
}

void drawSteeringHint(const PanelLook& look, const KeyMap& keys) {
    std::string arrows;
    // Keys of one control are joined with a slash and the controls with commas: titles W and Up
    // for Forward and A for Left read "W/Up, A". A control without a key is skipped, leaving no
    // stray comma.
    for (const Control c : {Control::Forward, Control::Left, Control::Back, Control::Right}) {
        std::string one;
        for (const std::string& n : keys.namesFor(c)) one += (one.empty() ? "" : "/") + keyTitle(n);
        if (!one.empty()) arrows += (arrows.empty() ? "" : ", ") + one;
    }
    const std::string text =
        "How to steer: tap or hold the four pads around the ship (each arrow shows its way), "
        "or hold the keys " +
        arrows + ", or the gamepad's stick or d-pad. F1 shows every control.";
    const float t = look.textPixels();
    // At 26 pixels of text in a box 1920 wide, this is the smaller of 1344 and 676. One text
    // height of padding at each side then leaves 624 for the wrapping measured below.
    const float width = std::min(look.box.width * 0.7f, t * 26.0f);
    ImGui::SetNextWindowPos(ImVec2(look.box.x + look.box.width * 0.5f, look.box.y + look.box.height * 0.14f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    // Wrapped text of a known width: its height follows from the font, no fitting needed.
    const float wrapped = ImGui::GetFont()->CalcTextSizeA(t, FLT_MAX, width - 2.0f * t, text.c_str()).y;
    // The padding above and below takes 1.6 text heights; the remaining 0.2 is slack, so the last
    // line is not cut off in a window that has no scrollbar.
    ImGui::SetNextWindowSize(ImVec2(width, wrapped + 1.8f * t), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.0f, 0.0f, 0.0f, 0.85f));
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(1.0f, 0.84f, 0.0f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(t, t * 0.8f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 2.0f);
    // NoInputs lets clicks and taps go through the hint to what lies beneath it.
    ImGui::Begin("##hint", nullptr, kPanelFlags | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoScrollbar);
    ImGui::SetWindowFontScale(t / ImGui::GetFont()->FontSize);
    // Zero wraps at the right edge of the content area, the same width the height was worked out
    // for.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
}

PanelChoice drawSettingsPanel(const PanelLook& look, PlayerSettings& s, std::optional<RemapRequest>& remap,
                              const std::string& remapMessage, bool gpu) {
    PanelChoice choice = PanelChoice::None;
    const float t = look.textPixels();
    beginPanel("##settings", look, ImVec2(look.box.width, look.box.height));
    title("Settings", look);
    const float slider = t * 8.0f;
    // Sound and screen on the left, the controls on the right; widths given, as tables
    // measure a frame late.
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::BeginTable("##layout", 2, ImGuiTableFlags_SizingFixedFit);
    // The names are ImGui's labels for the columns and do not show, as this table draws no header
    // row. The two widths leave 2 percent of the space for the table's own cell spacing.
    ImGui::TableSetupColumn("a", ImGuiTableColumnFlags_WidthFixed, width * 0.36f);
    ImGui::TableSetupColumn("b", ImGuiTableColumnFlags_WidthFixed, width * 0.62f);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    // Sets the choice but never clears it, so an untouched widget further down does not hide a
    // change made above it.
    auto changed = [&](bool c) {
        if (c) choice = PanelChoice::Changed;
    };
    // The slider moves a copy in whole percent, and the setting is written only when the slider
    // reports a change. A volume of 0.333 shows as 33% and stays 0.333 until it is moved.
    auto percent = [&](const char* label, float& value) {
        int p = static_cast<int>(std::lround(value * 100.0f));
        ImGui::SetNextItemWidth(slider);
        if (ImGui::SliderInt(label, &p, 0, 100, "%d%%")) {
            value = static_cast<float>(p) / 100.0f;
            changed(true);
        }
    };
    section("Volume");
    percent("Master", s.masterVolume);
    percent("Effects", s.effectsVolume);
    percent("Music (the band)", s.musicVolume);
    changed(ImGui::Checkbox("Mute", &s.muted));

    section("Screen");
    int scale = static_cast<int>(std::lround(s.interfaceScale * 100.0f));
    ImGui::SetNextItemWidth(slider);
    if (ImGui::SliderInt("Interface scale", &scale, 75, 200, "%d%%")) {
        // Snaps to steps of 25 by integer division: 137 becomes 149 / 25 * 25 = 125, and 138
        // becomes 150.
        s.interfaceScale = static_cast<float>((scale + 12) / 25 * 25) / 100.0f;
        changed(true);
    }
    changed(ImGui::Checkbox("Captions for sounds", &s.captions));
    changed(ImGui::Checkbox("Show frame rate", &s.showFrameRate));
    // Zero stands for an empty setting, which means automatic; the label is chosen from the value
    // before the slider is drawn.
    int render = s.renderScale ? static_cast<int>(std::lround(*s.renderScale * 100.0f)) : 0;
    ImGui::SetNextItemWidth(slider);
    if (ImGui::SliderInt("3D resolution", &render, 0, 100, render == 0 ? "automatic" : "%d%%")) {
        // Zero empties the setting again, while 1 to 24 are raised to 25: a slider at 10 stores
        // 0.25, and the next frame shows 25%.
        if (render == 0)
            s.renderScale.reset();
        else
            s.renderScale = std::max(render, 25) / 100.0f;
        changed(true);
    }
    if (gpu) {
        const char* modes[] = {"automatic", "off", "2x", "4x", "8x"};
        const int samples[] = {-1, 0, 2, 4, 8};
        // The two arrays run in parallel, so an entry added to one needs its partner in the other
        // and a new count. An empty setting is looked up as -1; a value not listed shows as
        // automatic but stays stored until the player picks another.
        int at = 0;
        for (int i = 0; i < 5; ++i)
            if (samples[i] == s.smoothing.value_or(-1)) at = i;
        ImGui::SetNextItemWidth(slider);
        if (ImGui::Combo("Edge smoothing (from the next start)", &at, modes, 5)) {
            // The index turns back into a sample count. Off is stored as 0 and so stays distinct
            // from automatic, which empties the setting.
            s.smoothing = samples[at] < 0 ? std::nullopt : std::optional<int>(samples[at]);
            changed(true);
        }
    }

    ImGui::Spacing();
    // Replaces both maps whole; the volume and screen settings keep their values.
    if (ImGui::Button("Default controls", ImVec2(t * 8.0f, t * 1.8f))) {
        s.keys = KeyMap::defaults(KeyMap::Device::Keyboard);
        s.pad = KeyMap::defaults(KeyMap::Device::Gamepad);
        changed(true);
    }
    if (ImGui::Button("Back", ImVec2(t * 8.0f, t * 1.8f))) choice = PanelChoice::Back;
    ImGui::TableNextColumn();
    section("Controls");
    // A request still waiting for its key takes the place of the message about the last one.
    if (remap)
        ImGui::TextWrapped("Press the new %s for %s, or Esc to keep the old one.",
                           remap->device == KeyMap::Device::Keyboard ? "key" : "gamepad button",
                           infoOf(remap->control).title);
    else if (!remapMessage.empty())
        ImGui::TextWrapped("%s", remapMessage.c_str());
    // The list is long: its text a little smaller than the panel's.
    ImGui::SetWindowFontScale(t * 0.8f / ImGui::GetFont()->FontSize);
    // Measured after the change to the smaller text, which the table below uses too.
    float titles = 0.0f, keyNames = 0.0f, padNames = 0.0f;
    // Picks the title function by the map's own device, and gives a dash for a control with
    // nothing bound so that its cell is not blank.
    auto names = [](const KeyMap& map, Control c) {
        std::string out;
        for (const std::string& n : map.namesFor(c))
            out += (out.empty() ? "" : ", ") +
                   (map.device() == KeyMap::Device::Keyboard ? keyTitle(n) : padButtonTitle(n));
        return out.empty() ? std::string("-") : out;
    };
    for (const ControlInfo& c : controlTable()) {
        titles = std::max(titles, ImGui::CalcTextSize(c.title).x);
        keyNames = std::max(keyNames, ImGui::CalcTextSize(names(s.keys, c.control).c_str()).x);
        padNames = std::max(padNames, ImGui::CalcTextSize(names(s.pad, c.control).c_str()).x);
    }
    // A SmallButton keeps the style's side padding, so its column needs the text and that padding
    // twice.
    const float change = ImGui::CalcTextSize("Change").x + ImGui::GetStyle().FramePadding.x * 2.0f;
    if (ImGui::BeginTable("##remap", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        for (const float w : {titles, keyNames, change, padNames, change})
            ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, w);
        for (const ControlInfo& c : controlTable()) {
            // The buttons all carry the label "Change", and ImGui tells widgets apart by label and
            // id stack. The control's id separates the rows, and the device pushed below separates
            // the two buttons within a row.
            ImGui::PushID(c.id);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(c.title);
            // The order of the pairs has to match the column widths set above: keys and their
            // button first, then the gamepad's.
            for (const auto& [device, map] :
                 {std::pair{KeyMap::Device::Keyboard, &s.keys}, std::pair{KeyMap::Device::Gamepad, &s.pad}}) {
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(names(*map, c.control).c_str());
                ImGui::TableNextColumn();
                ImGui::PushID(static_cast<int>(device));
                // Only records what is asked for, replacing any request still waiting; neither map
                // changes here, so the choice is not set to Changed.
                if (ImGui::SmallButton("Change")) remap = RemapRequest{c.control, device};
                ImGui::PopID();
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::SetWindowFontScale(t / ImGui::GetFont()->FontSize);
    // Closes the outer two-column layout; the remap table nested in its right cell has ended by
    // now, and both must end before the window does.
    ImGui::EndTable();
    endPanel();
    return choice;
}

}  // namespace frontend
