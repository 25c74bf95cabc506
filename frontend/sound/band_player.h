#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "frontend/sound/band_tunes.h"
#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_recipe.h"

namespace frontend::synth {

// The band playing a tune from its score, a stretch at a time: a long tune need never be
// held whole, yet its stretches join into exactly what playing it at once gives. Each note's
// voice and the room's echoes carry over from one stretch to the next; nothing is kept of a
// note beyond where it has got to.
class BandPlayer {
public:
    // `length`: the samples of the whole clip, whose end fades the tune out.
    BandPlayer(const SoundRecipe& rec, int rate, std::size_t length);
    ~BandPlayer();
    BandPlayer(BandPlayer&&) noexcept;
    BandPlayer(const BandPlayer&) = delete;
    BandPlayer& operator=(const BandPlayer&) = delete;

    // The next `count` samples (silence past the clip's end).
    void render(float* out, std::size_t count);

private:
    struct Note;
    struct Room {
        std::vector<float> line;
    };
    Note score(const TunePart& part, float at, float duration, float midi, Noise& noise);
    void play(Note& n, float* out, std::size_t from, std::size_t to) const;

    int rate_;
    std::size_t length_;
    std::size_t played_ = 0;
    float fadeSeconds_ = 0.0f;
    std::vector<Note> notes_;
    std::vector<Room> rooms_;
};

}  // namespace frontend::synth
