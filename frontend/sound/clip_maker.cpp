#include "frontend/sound/clip_maker.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "frontend/sound/band_spectrum.h"
#include "frontend/sound/clip_stream.h"
#include "frontend/sound/compact_clip.h"
#include "frontend/sound/lossless_clip.h"
#include "frontend/sound/sound_synth.h"

namespace frontend {

namespace {

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Linux gives each thread its own nice value; the calling thread is the one lowered.
void lowerThisThreadsPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10); }

// A long tune plays from its score and is measured as it plays, never held whole.
bool playsFromScore(const SoundRecipe& recipe) {
    const auto seconds = static_cast<float>(renderedFrames(recipe)) / static_cast<float>(kSynthRate);
    return seconds >= MadeClip::kScoredSeconds && ScoredClip::plays(recipe);
}

// A long bed made a stretch at a time: its envelope, band spectrum and compact form are
// measured and coded as its samples come, and only one that would hiss in four bits is made
// again for its 16-bit samples.
MadeClip makeLoopInStretches(std::string key, const SoundRecipe& recipe) {
    MadeClip made;
    made.key = std::move(key);
    made.sampleRate = kSynthRate;
    const std::size_t frames = renderedFrames(recipe, made.sampleRate);
    const bool compactable =
        static_cast<float>(frames) / static_cast<float>(made.sampleRate) >= MadeClip::kCompactSeconds;
    PeakEnvelope envelope(made.sampleRate);
    BandMeter spectrum(made.sampleRate);
    auto compact = compactable ? std::make_shared<CompactClip>(frames, made.sampleRate) : nullptr;
    streamLoop(recipe, made.sampleRate, [&](const float* samples, std::size_t count) {
        envelope.append(samples, count);
        if (!compact) return;
        spectrum.add(samples, count);
        compact->append(samples, count);
    });
    made.envelope = std::move(envelope);
    if (compact && compact->passesFor(spectrum.spectrum())) {
        made.streamed = std::move(compact);
        return made;
    }
    made.samples.reserve(frames);
    streamLoop(recipe, made.sampleRate, [&](const float* samples, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) made.samples.push_back(toPcm16(samples[i]));
    });
    return made;
}

MadeClip make(std::string key, const SoundRecipe& recipe) {
    if (loopsInStretches(recipe)) return makeLoopInStretches(std::move(key), recipe);
    MadeClip made;
    made.key = std::move(key);
    made.sampleRate = kSynthRate;
    const std::size_t frames = renderedFrames(recipe, made.sampleRate);
    const auto seconds = static_cast<float>(frames) / static_cast<float>(made.sampleRate);
    if (playsFromScore(recipe)) {
        ScoredLevel level = measureScored(recipe, made.sampleRate, frames);
        made.envelope = std::move(level.envelope);
        made.streamed = std::make_shared<ScoredClip>(recipe, made.sampleRate, frames, level.gain);
        return made;
    }
    const SynthSound sound = renderSound(recipe, made.sampleRate);
    made.envelope = PeakEnvelope(sound.samples, sound.sampleRate);
    if (seconds >= MadeClip::kCompactSeconds) {
        auto compact = std::make_shared<CompactClip>(sound.samples, sound.sampleRate);
        if (compact->passesFor(sound.samples)) {
            made.streamed = std::move(compact);
            return made;
        }
    }
    made.samples = toPcm16(sound.samples);
    // What would hiss in four bits may still take fewer bytes sample for sample. Each source
    // streams a clip through buffers of its own where a whole clip's one buffer is shared, so
    // the form must save more than a stream holds, and a loop (the oars of every boat, a hum
    // on each funnel) stays whole.
    if (seconds >= MadeClip::kCompactSeconds && !recipe.loop) {
        auto lossless = std::make_shared<LosslessClip>(made.samples, sound.sampleRate);
        const std::size_t whole = made.samples.size() * sizeof(int16_t);
        if (lossless->bytes() * 4 <= whole * 3 && lossless->bytes() + ClipStream::kBytes <= whole) {
            made.streamed = std::move(lossless);
            made.samples = {};
        }
    }
    return made;
}

}  // namespace

std::size_t ClipMaker::makingBytes(const SoundRecipe& recipe) {
    if (playsFromScore(recipe)) return 0;  // a stretch at a time
    if (loopsInStretches(recipe)) return loopStretchBytes(recipe);
    return synthesisedFrames(recipe) * sizeof(float);
}

ClipMaker::ClipMaker(unsigned workers, std::size_t budgetBytes) : budget_(budgetBytes) {
    if (workers == 0) workers = std::clamp(usableCores() - 1, 1u, 4u);
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ClipMaker::~ClipMaker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queued_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void ClipMaker::submit(std::string key, const SoundRecipe& recipe) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back({std::move(key), recipe, makingBytes(recipe)});
        ++outstanding_;
    }
    wake_.notify_one();
}

std::vector<MadeClip> ClipMaker::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<MadeClip> out;
    out.swap(finished_);
    outstanding_ -= out.size();
    return out;
}

std::size_t ClipMaker::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return outstanding_;
}

void ClipMaker::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queued_.empty() && making_ == 0; });
}

std::size_t ClipMaker::peakBytesMaking() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return peakBytesMaking_;
}

std::deque<ClipMaker::Job>::iterator ClipMaker::nextFitting() {
    if (making_ == 0) return queued_.begin();
    return std::find_if(queued_.begin(), queued_.end(),
                        [this](const Job& j) { return bytesMaking_ + j.bytes <= budget_; });
}

void ClipMaker::work() {
    lowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || nextFitting() != queued_.end(); });
        if (stopping_) return;
        const auto next = nextFitting();
        Job job = std::move(*next);
        queued_.erase(next);
        ++making_;
        bytesMaking_ += job.bytes;
        peakBytesMaking_ = std::max(peakBytesMaking_, bytesMaking_);
        lock.unlock();
        MadeClip made = make(std::move(job.key), job.recipe);
        lock.lock();
        finished_.push_back(std::move(made));
        --making_;
        bytesMaking_ -= job.bytes;
        // What waited for room may fit now.
        if (!queued_.empty()) wake_.notify_all();
        if (queued_.empty() && making_ == 0) idle_.notify_all();
    }
}

}  // namespace frontend
