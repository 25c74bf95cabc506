#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/sound/sound_mix.h"
#include "frontend/sound/sound_recipe.h"
#include "frontend/sound/streamed_clip.h"

namespace frontend {

// A clip synthesised and made ready to hand to the sound device: 16-bit samples, or for a
// long one its streamed form, and the envelope the mix weighs it by (measured on the
// synthesised floats, before rounding).
//
// The device's copies of the clips are most of what the sound holds, so a clip is handed
// over whole only where nothing smaller would do: a band's tune of kScoredSeconds or more
// plays from its score, and a clip of kCompactSeconds or more whose compact form passes for it
// (noise, steel, blasts: its coding noise hides in what it codes) plays from that; one that
// would not but codes without loss in three quarters of its size or less, and by more than a
// stream's buffers, plays from that unless it loops.
struct MadeClip {
    static constexpr float kScoredSeconds = 10.0f;
    static constexpr float kCompactSeconds = 1.0f;

    std::string key;
    std::vector<int16_t> samples;
    std::shared_ptr<const StreamedClip> streamed;
    int sampleRate = 0;
    PeakEnvelope envelope;
};

// Makes clips from their recipes on worker threads, so the window neither waits for a scene's
// sounds nor converts them one by one on its own thread; the synthesised floats are dropped
// in the worker, leaving only what the device needs. Workers run at a lower priority than
// the game, a frame on few cores coming first. Finished clips are collected in the order they
// finish; nothing is made twice only because the caller asks once per key.
//
// A clip's floats are many times what is kept of it, so the clips being made at once hold at
// most `budgetBytes` of them: a long clip waits for the clips before it rather than swelling
// the process beside them, short ones go on side by side, and one larger than the whole
// budget is made alone. Long tunes and beds are made a stretch at a time and hold little.
class ClipMaker {
public:
    static constexpr std::size_t kBudgetBytes = std::size_t{6} << 20;

    // `workers`: 0 picks one fewer than the cores this process may run on (at least one, at
    // most four).
    explicit ClipMaker(unsigned workers = 0, std::size_t budgetBytes = kBudgetBytes);
    ~ClipMaker();  // waits for the clips being made, drops those not started
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    void submit(std::string key, const SoundRecipe& recipe);
    // The clips finished since the last call.
    std::vector<MadeClip> takeFinished();
    // Clips submitted and not yet taken.
    std::size_t outstanding() const;
    // Blocks until every submitted clip is finished (they are then taken as usual).
    void waitIdle();
    // The most the clips being made at once have held, by the bytes their making holds.
    std::size_t peakBytesMaking() const;
    // What making `recipe` holds while it is made.
    static std::size_t makingBytes(const SoundRecipe& recipe);

private:
    struct Job {
        std::string key;
        SoundRecipe recipe;
        std::size_t bytes = 0;
    };
    void work();
    // The first queued job that fits beside those being made; end() if none does.
    std::deque<Job>::iterator nextFitting();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queued_;
    std::vector<MadeClip> finished_;
    std::size_t outstanding_ = 0;  // queued, being made or finished and not taken
    std::size_t making_ = 0;
    std::size_t budget_;
    std::size_t bytesMaking_ = 0;
    std::size_t peakBytesMaking_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace frontend
