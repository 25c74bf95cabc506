#pragma once
#include <string>
#include <vector>

#include "engine/world/audio.h"
#include "frontend/base/look_data.h"
#include "frontend/base/screen_box.h"

namespace frontend {

// Sound shown as text: each clip the game plays whose entry in the look data has a
// "caption" puts that caption at the bottom of the screen for a few seconds of game time,
// the newest below, at most a few at once; a caption heard again while shown is renewed
// rather than doubled. Clips without one show nothing. Driven by game time, so a paused
// game's captions wait with it.
class CaptionBoard {
public:
    static constexpr double kShownSeconds = 4.0;
    static constexpr std::size_t kMaxShown = 3;

    explicit CaptionBoard(LookData looks) : looks_(std::move(looks)) {}

    // The clips played in the frame that ended at game time `now`.
    void heard(const std::vector<engine::Audio::Play>& plays, double now);
    // One clip heard at `now` that no play asked for (a bed under the scene).
    void heard(const std::string& clip, double now);
    // The captions on show at `now`, oldest first.
    std::vector<std::string> shown(double now) const;
    // The caption of a clip, empty for none.
    std::string captionOf(const std::string& clip) const;

    // Inside an ImGui frame: the captions in white on black at the bottom of `box`, text of
    // `pixels` (the player's interface scale applied by the caller).
    void draw(const ScreenBox& box, float pixels, double now) const;

private:
    void show(const std::string& text, double now);
    void prune(double now);
    struct Shown {
        std::string text;
        double until;
    };
    LookData looks_;
    std::vector<Shown> shown_;
};

}  // namespace frontend
