/*
 * Looks up captions for clips that were played, keeps them with an expiry time and paints the live
 * ones. Both ways of hearing a clip go through the same steps: find the caption, show it, then
 * prune. Entries are only appended at the back, so the list runs from oldest to newest and is
 * drawn top to bottom in that order. Drawing is const and cannot prune, so reading the list
 * filters by time again.
 */
#include "frontend/ui/caption_board.h"

#include <imgui.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace frontend {

std::string CaptionBoard::captionOf(const std::string& clip) const {
    if (!looks_) return {};
    const nlohmann::json* look = looks_(engine::AssetKind::Clip, clip);
    if (!look || !look->is_object()) return {};
    auto it = look->find("caption");
    return it != look->end() && it->is_string() ? it->get<std::string>() : std::string();
}

void CaptionBoard::heard(const std::vector<engine::Audio::Play>& plays, double now) {
    for (const engine::Audio::Play& p : plays) show(captionOf(p.clip), now);
    prune(now);
}

void CaptionBoard::heard(const std::string& clip, double now) {
    show(captionOf(clip), now);
    prune(now);
}

void CaptionBoard::show(const std::string& text, double now) {
    if (text.empty()) return;
    // Erasing the old entry before appending gives a repeated caption a fresh expiry and moves it
    // to the newest place.
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.text == text; }),
                 shown_.end());
    shown_.push_back({text, now + kShownSeconds});
}

void CaptionBoard::prune(double now) {
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.until <= now; }),
                 shown_.end());
    // Drops from the front: with five entries and a limit of three, the first two go. The size
    // check keeps the subtraction from reaching before the beginning.
    if (shown_.size() > kMaxShown) shown_.erase(shown_.begin(), shown_.end() - static_cast<std::ptrdiff_t>(kMaxShown));
}

std::vector<std::string> CaptionBoard::shown(double now) const {
    std::vector<std::string> out;
    for (const Shown& s : shown_)
        if (s.until > now) out.push_back(s.text);
    return out;
}

void CaptionBoard::draw(const ScreenBox& box, float pixels, double now) const {
    // Expired captions are filtered here even if nothing has been heard since they ran out.
    const std::vector<std::string> lines = shown(now);
    if (lines.empty()) return;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImFont* font = ImGui::GetFont();
    const float pad = pixels * 0.35f;
    const float lineHeight = pixels + 2.0f * pad;
    // Above the bottom row of buttons and the telegraph, centred.
    float y = box.y + box.height * 0.86f - lineHeight * static_cast<float>(lines.size());
    for (const std::string& line : lines) {
        const float width = std::min(font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, line.c_str()).x, box.width * 0.9f);
        const float x = box.x + (box.width - width) * 0.5f;
        draw->AddRectFilled(ImVec2(x - pad, y), ImVec2(x + width + pad, y + lineHeight - pad * 0.5f),
                            IM_COL32(0, 0, 0, 215), pad * 0.5f);
        draw->AddText(font, pixels, ImVec2(x, y + pad * 0.75f), IM_COL32(255, 255, 255, 255), line.c_str(), nullptr,
                      box.width * 0.9f);
        y += lineHeight;
    }
}

}  // namespace frontend
