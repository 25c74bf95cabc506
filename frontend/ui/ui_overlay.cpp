/*
 * Draws a scene's images, buttons, fields and texts into one ImGui window that covers the display,
 * and turns presses and finished edits into queued events. After setUp has loaded the font, each
 * build clears the last frame's flags, walks the scene's objects and adds to pending_, which
 * deliver later moves into the engine's input. A text being edited lives in editText_ rather than
 * in the scene: typeText and eraseBack change it between builds, build shows it, and finishEditing
 * queues it. Text is measured before it is drawn, so that it can be shrunk, wrapped or shortened
 * to its rectangle.
 */
#include "frontend/ui/ui_overlay.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/world/game_object.h"
#include "engine/world/input.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "frontend/controls/key_map.h"
#include "frontend/ui/award_icons.h"
#include "frontend/ui/pad_signs.h"

namespace frontend {

namespace {

// The canvas covers the whole display, so it must not rise when clicked, or it would cover the
// other ImGui windows.
constexpr ImGuiWindowFlags kCanvasFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                          ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                          ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse;

// Index in the upper half, generation in the lower: index 5 with generation 2 gives
// 0x0000000500000002. An object that reuses an index under a new generation therefore has another
// key.
uint64_t handleKey(const engine::GameObject& o) {
    return (static_cast<uint64_t>(o.id().index) << 32) | o.id().generation;
}

ImVec2 toIm(engine::Vec2 v) { return {v.x, v.y}; }

// The glyphs the interface draws: Latin with its extensions (every European language written
// in it), Greek, Cyrillic, general punctuation (the ellipsis, dashes, quotes), currency signs.
// What the font lacks shows as its missing-glyph box, and is stored all the same.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x1E00, 0x1EFF,
                                    0x2000, 0x206F, 0x20A0, 0x20CF, 0x2100, 0x214F, 0};

// Labels fill a little under half of their button's height.
float labelPixels(float referenceHeight, float scale) {
    // The limits hold in reference pixels, before scaling: a button 200 high gives 90, is held to
    // 48, and at scale 2 is drawn at 96.
    return std::clamp(referenceHeight * 0.45f, 10.0f, 48.0f) * scale;
}

// Splits `text` into lines no wider than `width`, breaking at spaces where it can.
std::vector<std::string> wrap(const ImFont* font, float pixels, const std::string& text, float width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text still gives one empty line, and a text
    // ending in a newline gives an empty last line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::size_t next = paragraph.find(' ', i);
            if (next == std::string::npos) next = paragraph.size();
            const std::string word = paragraph.substr(i, next - i);
            const std::string trial = line.empty() ? word : line + " " + word;
            // A word is put on a line of its own even when it is wider than the width, since words
            // are not split. The caller has to measure the result; drawText does, and tries a
            // smaller size.
            if (!line.empty() && font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, trial.c_str()).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = trial;
            }
            i = next + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A UTF-8 string without its last character.
void dropLastCharacter(std::string& s) {
    // Without this the subtraction below would wrap round on an empty string.
    if (s.empty()) return;
    // Bytes of the form 10xxxxxx continue a character, so the search goes back to its lead byte:
    // for an "é" stored as C3 A9 it stops at C3, and both bytes go.
    std::size_t at = s.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    s.erase(at);
}

}  // namespace

// A line without a space has no tail and is cut from its end. If even the ellipsis with the tail
// is too wide, the loop stops at an empty head and the result is still wider than asked, so
// callers must not rely on the width.
std::string fitLine(const ImFont* font, float pixels, const std::string& line, float width) {
    auto fits = [&](const std::string& s) { return font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, s.c_str()).x <= width; };
    if (fits(line)) return line;
    // The last word (a score, a count) stays whole; what comes before it gives way.
    const std::size_t last = line.find_last_of(' ');
    std::string head = last == std::string::npos ? line : line.substr(0, last);
    const std::string tail = last == std::string::npos ? "" : line.substr(last);
    std::size_t spaces = head.size();
    while (spaces > 0 && head[spaces - 1] == ' ') --spaces;
    // The spaces before the tail are set aside so that the ellipsis follows the last letter kept.
    // "Bartholomew  :12.00" splits into head "Bartholomew", gap " " and tail " :12.00", and only
    // the head is shortened.
    const std::string gap = head.substr(spaces);
    head.erase(spaces);
    const std::string ellipsis = "\u2026";
    while (!head.empty() && !fits(head + ellipsis + gap + tail)) dropLastCharacter(head);
    return head + ellipsis + gap + tail;
}

// Lines are shortened but not wrapped, so the result has one line more than the text has newlines,
// blank ones included.
std::vector<std::string> fitLines(const ImFont* font, float pixels, const std::string& text, float width) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(fitLine(font, pixels, text.substr(start, end - start), width));
        start = end + 1;
    }
    return lines;
}

bool UiOverlay::setUp(float fontPixels) {
    ImGuiIO& io = ImGui::GetIO();
    bool found = false;
    // Tried in order; the first file that both exists and loads is used.
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
        // With an error code, exists reports a path it cannot look at as missing instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        ImFontConfig config;
        // Glyphs this large gain nothing from oversampling, which would quadruple the
        // atlas a software renderer keeps in memory.
        config.OversampleH = 1;
        config.OversampleV = 1;
        // ImGui keeps the pointer to the glyph ranges until it builds the atlas, so the table must
        // have static storage and not be a local.
        if (io.Fonts->AddFontFromFileTTF(path, fontPixels, &config, kGlyphRanges)) {
            found = true;
            break;
        }
    }
    if (!found) io.Fonts->AddFontDefault();

    // Besides ImGui's own buttons, drawField reads the frame colours and rounding from this style,
    // so a change here alters the text fields too.
    ImGuiStyle& style = ImGui::GetStyle();
    style.FrameRounding = 6.0f;
    style.FrameBorderSize = 1.0f;
    style.WindowBorderSize = 0.0f;
    style.Colors[ImGuiCol_Button] = ImVec4(0.07f, 0.16f, 0.30f, 0.88f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.13f, 0.29f, 0.50f, 0.95f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.20f, 0.42f, 0.66f, 1.0f);
    style.Colors[ImGuiCol_FrameBg] = ImVec4(0.96f, 0.96f, 0.94f, 0.92f);
    style.Colors[ImGuiCol_FrameBgHovered] = ImVec4(1.0f, 1.0f, 1.0f, 0.96f);
    style.Colors[ImGuiCol_FrameBgActive] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    style.Colors[ImGuiCol_Border] = ImVec4(0.85f, 0.88f, 0.92f, 0.55f);
    style.Colors[ImGuiCol_TextSelectedBg] = ImVec4(0.35f, 0.55f, 0.85f, 0.5f);
    return found;
}

// Text width grows in proportion to its size, so one division is enough: a label 200 wide at 18
// pixels, with room for 150, comes down to 13.5. The cap of 80% of the height is applied last and
// can only lower it.
float UiOverlay::fittedLabel(const std::string& label, float pixels, engine::Vec2 size, float scale) const {
    const ImFont* font = ImGui::GetFont();
    const float room = size.x - 2.0f * ImGui::GetStyle().FramePadding.x * scale;
    float fitted = pixels * interfaceScale_;
    const float width = font->CalcTextSizeA(fitted, FLT_MAX, 0.0f, label.c_str()).x;
    if (width > room && width > 0.0f) fitted *= room / width;
    return std::min(fitted, size.y * 0.8f);
}

bool UiOverlay::drawText(const std::string& text, float pixels, engine::Vec2 topLeft, engine::Vec2 size, float scale) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImFont* font = ImGui::GetFont();
    // At the interface scale, then smaller until every line fits the rectangle's width and
    // the lines its height; at most a quarter of the scaled size is given up. Lines the game
    // laid out itself (a score screen's) stay one line each: one too long for the width keeps
    // its last word (the score) and gives way before it with an ellipsis (a long name).
    const float wanted = pixels * interfaceScale_;
    const bool laidOut = text.find('\n') != std::string::npos;
    std::vector<std::string> lines;
    float lineHeight = 0.0f;
    bool fits = false;
    // Each try is a tenth smaller than the one before, from the wanted size down to about a
    // quarter of it, and the lines are laid out anew each time because their breaks depend on the
    // size.
    for (pixels = wanted; pixels >= wanted * 0.25f; pixels *= 0.9f) {
        // At least one character size of width goes to the layout, even for a very narrow
        // rectangle. The test below still uses the true width, so such a text counts as not
        // fitting.
        lines = laidOut ? fitLines(font, pixels, text, std::max(size.x, pixels))
                        : wrap(font, pixels, text, std::max(size.x, pixels));
        lineHeight = pixels * 1.15f;
        float widest = 0.0f;
        for (const std::string& line : lines)
            widest = std::max(widest, font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, line.c_str()).x);
        // Game-made lines are already shortened to the width at the first size, so smaller sizes
        // are tried only when the lines are too high together or a last word alone is too wide.
        // Half a pixel of excess is let pass.
        fits = widest <= size.x + 0.5f && lineHeight * static_cast<float>(lines.size()) <= size.y + 0.5f;
        if (fits) break;
    }
    const float total = lineHeight * static_cast<float>(lines.size());
    // Centred in the rectangle; a text taller than it starts at its top and runs on below.
    float y = topLeft.y + std::max((size.y - total) * 0.5f, 0.0f);
    const float shadow = std::max(1.0f, 2.0f * scale);
    for (const std::string& line : lines) {
        const float w = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, line.c_str()).x;
        const ImVec2 at{topLeft.x + (size.x - w) * 0.5f, y + (lineHeight - pixels) * 0.5f};
        // The shadow goes first, so that the white text lies over it.
        draw->AddText(font, pixels, ImVec2(at.x + shadow, at.y + shadow), IM_COL32(0, 0, 0, 170), line.c_str());
        draw->AddText(font, pixels, at, IM_COL32(255, 255, 255, 255), line.c_str());
        y += lineHeight;
    }
    return fits;
}

// ImGui answers these questions for the item submitted last, so this must be called straight after
// the button or field it is about. It can only raise the flag; build lowers it at the start of a
// frame.
void UiOverlay::holdsPointer() {
    // This frame's hover only: a pointer that has just left a button is the scene's again.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) hasPointer_ = true;
}

// The chip is laid out from its right edge, so a longer key name grows to the left. On a button 40
// high the text is 12 pixels and the padding 2.4; below about 33 the text stays at 10.
void UiOverlay::drawKeyHint(const std::string& hint, engine::Vec2 at, engine::Vec2 size) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImFont* font = ImGui::GetFont();
    const float pixels = std::max(size.y * 0.3f, 10.0f);
    const ImVec2 text = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, hint.c_str());
    const float pad = pixels * 0.2f;
    const ImVec2 max{at.x + size.x - pad, at.y + pad + text.y + pad};
    const ImVec2 min{max.x - text.x - 2.0f * pad, at.y + pad};
    draw->AddRectFilled(min, max, IM_COL32(240, 236, 220, 235), pad);
    draw->AddText(font, pixels, ImVec2(min.x + pad, min.y + pad * 0.5f), IM_COL32(10, 20, 40, 255), hint.c_str());
}

void UiOverlay::build(const engine::Scene* scene, const ScreenBox& box, const engine::GameObject* focused,
                      const KeyMap* keys) {
    // These describe one build only. pending_ is deliberately not cleared here: events wait in it
    // until deliver or discard, even over several builds.
    hasPointer_ = false;
    typing_ = false;
    spilled_.clear();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("##screen", nullptr, kCanvasFlags);
    bool stillEditing = false;
    std::optional<uint64_t> pressedField;
    if (scene) drawPadSigns(*scene, box, reference_);
    if (scene) {
        const float scale = box.scale(reference_);
        const float basePixels = ImGui::GetFont()->FontSize;
        // Hints first, so they can be left out of the plain texts.
        std::set<const engine::GameObject*> hints;
        std::map<const engine::TextField*, const engine::Text*> hintOf;
        for (const auto& o : scene->objects()) {
            auto* field = o->getComponent<engine::TextField>();
            if (!field || !field->isLive()) continue;
            for (const engine::GameObject* child : o->children()) {
                const auto* text = child->getComponent<engine::Text>();
                if (!text) continue;
                // The child is kept out of the plain texts even when its own Text is not live;
                // only a live one is shown as the hint. The search ends at the first Text, so
                // further children are drawn as usual.
                hints.insert(child);
                if (text->isLive()) hintOf[field] = text;
                break;
            }
        }
        // How many buttons of each label are shown so far: the second Rocket has a key of its own.
        std::map<std::string, std::size_t> labelsShown;
        for (const auto& owned : scene->objects()) {
            const engine::GameObject& o = *owned;
            if (!o.activeInHierarchy() || o.destroyed()) continue;
            const auto* rect = o.getComponent<engine::RectTransform>();
            if (!rect) continue;
            const engine::Vec2 at = box.fromReference(rect->anchor(), reference_);
            const engine::Vec2 size = rect->size() * scale;
            // All objects share the "##field" and "##button" suffixes, so the handle on the ID
            // stack tells their widgets apart. Every skip of an object comes before these two
            // pushes, which keeps them matched with the two pops at the end of the loop.
            ImGui::PushID(static_cast<int>(o.id().index));
            ImGui::PushID(static_cast<int>(o.id().generation));

            if (const auto* image = o.getComponent<engine::Image>(); image && image->enabled()) {
                const engine::Color c = image->color();
                // When no award icon was drawn for the object's name, the image is a plain
                // rectangle in its colour.
                if (!AwardIcons::draw(ImGui::GetWindowDrawList(), o.name(), toIm(at), toIm(at + size), c))
                    ImGui::GetWindowDrawList()->AddRectFilled(toIm(at), toIm(at + size), IM_COL32(c.r, c.g, c.b, c.a));
            }
            if (auto* button = o.getComponent<engine::Button>(); button && button->enabled()) {
                const float label = fittedLabel(button->label, labelPixels(rect->size().y, scale), size, scale);
                // ImGui::Button takes no text size, so it is set through the window's font scale:
                // with a font loaded at 18 pixels, a label of 27 needs 1.5. It is put back to 1
                // further down.
                ImGui::SetWindowFontScale(label / basePixels);
                ImGui::SetCursorScreenPos(toIm(at));
                // ImGui does not display what follows "##" but counts it in the ID, so a button
                // with an empty label still has a valid one.
                if (ImGui::Button((button->label + "##button").c_str(), toIm(size)))
                    pending_.push_back(Event{engine::ObjectRef(const_cast<engine::GameObject*>(&o)), false, {}});
                holdsPointer();
                // The count before the increment: the first button with a label gets 0, the second
                // 1. It goes up for shown buttons without a key as well, so the order of the
                // scene's objects decides which key a repeated label gets.
                const std::size_t turn = labelsShown[button->label]++;
                if (const std::optional<Control> control = controlForLabel(button->label, turn); control && keys) {
                    const std::vector<std::string> names = keys->namesFor(*control);
                    if (!names.empty()) drawKeyHint(keyTitle(names.front()), at, size);
                }
                if (focused == &o) {
                    // The keyboard's focus: a ring bright on any background, thick enough to see.
                    const float ring = std::max(3.0f, 4.0f * scale);
                    ImGui::GetWindowDrawList()->AddRect(toIm(at - engine::Vec2(ring)),
                                                        toIm(at + size + engine::Vec2(ring)),
                                                        IM_COL32(255, 214, 0, 255), ring, 0, ring);
                }
            }
            if (auto* field = o.getComponent<engine::TextField>(); field && field->enabled()) {
                // A field 40 high at scale 1 has text of 18 pixels; an interface scale of 2 asks
                // for 36 and is held to 32, 80% of the height.
                const float pixels = std::min(labelPixels(rect->size().y, scale) * interfaceScale_, size.y * 0.8f);
                const uint64_t key = handleKey(o);
                ImGui::SetCursorScreenPos(toIm(at));
                // This only catches the mouse; the field's look comes from drawField below.
                ImGui::InvisibleButton("##field", toIm(size));
                holdsPointer();
                if (ImGui::IsItemActivated()) pressedField = key;
                // A click into it, or the keyboard's focus asking to edit it.
                const bool asked = editNext_ == key;
                // Cleared once served. A request for a field that is not drawn stays until that
                // field appears or startEditing replaces it.
                if (asked) editNext_ = 0;
                // A press in the field already being edited must not come in here, or the typed
                // text would be replaced by the scene's older one.
                if ((ImGui::IsItemActivated() || asked) && editingKey_ != key) {
                    // Closes the edit of another field first, while editingObject_ and editText_
                    // still belong to it; after the lines below its text would be lost.
                    finishEditing();
                    editingKey_ = key;
                    editingObject_ = engine::ObjectRef(const_cast<engine::GameObject*>(&o));
                    editText_ = field->text();
                    textBefore_ = editText_;
                }
                if (focused == &o) {
                    const float ring = std::max(3.0f, 4.0f * scale);
                    ImGui::GetWindowDrawList()->AddRect(toIm(at - engine::Vec2(ring)),
                                                        toIm(at + size + engine::Vec2(ring)),
                                                        IM_COL32(255, 214, 0, 255), ring, 0, ring);
                }
                const bool editing = editingKey_ == key;
                if (editing) {
                    // Marks that the edited field was still drawn in this build; the check after
                    // the loop depends on it.
                    stillEditing = true;
                    typing_ = true;
                }
                const auto hint = hintOf.find(field);
                // During an edit the overlay's copy is shown, because the scene's field hears of
                // the new text only through the event at the end.
                drawField(editing ? editText_ : field->text(), hint != hintOf.end() ? hint->second->text() : "", pixels,
                          at, size, scale, editing);
            }
            ImGui::SetWindowFontScale(1.0f);
            if (const auto* text = o.getComponent<engine::Text>();
                text && text->enabled() && !text->text().empty() && !hints.count(&o))
                if (!drawText(text->text(), text->fontSize * scale, at, size, scale)) spilled_.push_back(o.path());

            ImGui::PopID();
            ImGui::PopID();
        }
    }
    // A press anywhere but on the field ends its edit; a field that left the screen takes none.
    if (editingKey_ && !stillEditing) editingKey_.reset();
    // A press on nothing leaves pressedField empty, which differs from any key, so the edit ends.
    // ImGui buttons fire on release, while this acts on the press, so leaving a field by clicking
    // a button queues the edit ahead of the click.
    if (editingKey_ && ImGui::IsMouseClicked(0) && pressedField != editingKey_) finishEditing();
    ImGui::End();
    ImGui::PopStyleVar();
}

void UiOverlay::drawField(const std::string& text, const std::string& hint, float pixels, engine::Vec2 at,
                          engine::Vec2 size, float scale, bool editing) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImFont* font = ImGui::GetFont();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImU32 frame =
        ImGui::GetColorU32(editing ? style.Colors[ImGuiCol_FrameBgActive] : style.Colors[ImGuiCol_FrameBg]);
    draw->AddRectFilled(toIm(at), toIm(at + size), frame, style.FrameRounding * scale);
    draw->AddRect(toIm(at), toIm(at + size), ImGui::GetColorU32(style.Colors[ImGuiCol_Border]),
                  style.FrameRounding * scale, 0, std::max(1.0f, scale));
    const float pad = 8.0f * scale;
    const float room = std::max(size.x - 2.0f * pad, 0.0f);
    const ImVec2 origin{at.x + pad, at.y + std::max((size.y - pixels) * 0.5f, 0.0f)};
    // Long text is cut at the side padding, not at the frame.
    const ImVec4 clip{at.x + pad, at.y, at.x + size.x - pad, at.y + size.y};
    if (text.empty()) {
        draw->AddText(font, pixels, origin, IM_COL32(102, 110, 128, 255), hint.c_str(), nullptr, 0.0f, &clip);
    }
    // While typing, the end of a name longer than the field stays in sight.
    float shift = 0.0f;
    const float width = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text.c_str()).x;
    // Text 260 wide in a room of 200 is moved 60 to the left, so its last 200 pixels show.
    if (editing && width > room) shift = width - room;
    if (!text.empty())
        draw->AddText(font, pixels, ImVec2(origin.x - shift, origin.y), IM_COL32(13, 20, 36, 255), text.c_str(),
                      nullptr, 0.0f, &clip);
    // The caret blinks: visible for the first 0.6 of each second.
    if (editing && std::fmod(ImGui::GetTime(), 1.0) < 0.6) {
        // It stands after the text, or at the right edge of the room once the text is shifted.
        // There is no other caret position, since typing and erasing work on the end of the text.
        const float x = origin.x + std::min(width, room) + 1.0f;
        draw->AddLine(ImVec2(x, origin.y), ImVec2(x, origin.y + pixels), IM_COL32(13, 20, 36, 255),
                      std::max(1.0f, 2.0f * scale));
    }
}

// An edit starts inside build, so characters that arrive before that build are dropped.
void UiOverlay::typeText(std::string_view utf8) {
    if (editingKey_) editText_.append(utf8);
}

void UiOverlay::eraseBack() {
    if (!editingKey_ || editText_.empty()) return;
    // One character: its lead byte and the continuation bytes after it.
    std::size_t at = editText_.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(editText_[at]) & 0xC0) == 0x80) --at;
    editText_.erase(at);
}

// Does nothing without an edit, so callers need not check first. typing_ is lowered here as well,
// so that typing() is right before the next build.
void UiOverlay::finishEditing() {
    if (!editingKey_) return;
    pending_.push_back(Event{editingObject_, true, editText_});
    editingKey_.reset();
    typing_ = false;
}

// The game still gets an edit event, carrying the old text, so it learns that the edit is over.
// The text has to be restored before finishEditing copies it.
void UiOverlay::cancelEditing() {
    editText_ = textBefore_;
    finishEditing();
}
// Only notes the wish, which build carries out when it reaches the field and can read its text. A
// null pointer withdraws an earlier request.
void UiOverlay::startEditing(const engine::GameObject* field) { editNext_ = field ? handleKey(*field) : 0; }

void UiOverlay::deliver(engine::Input& input) {
    for (Event& e : pending_)
        input.queueUi(engine::UiEvent{e.edit ? engine::UiEvent::Kind::Edit : engine::UiEvent::Kind::Click, e.object,
                                      std::move(e.text)});
    // The texts have been moved out above, and clearing the list keeps an event from being queued
    // twice.
    pending_.clear();
}

}  // namespace frontend
