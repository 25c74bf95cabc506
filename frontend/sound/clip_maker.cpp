#include "frontend/sound/clip_maker.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "frontend/sound/compact_clip.h"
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

MadeClip make(std::string key, const SoundRecipe& recipe) {
    MadeClip made;
    made.key = std::move(key);
    const SynthSound sound = renderSound(recipe);
    made.sampleRate = sound.sampleRate;
    made.envelope = PeakEnvelope(sound.samples, sound.sampleRate);
    const auto seconds = static_cast<float>(sound.samples.size()) / static_cast<float>(sound.sampleRate);
    if (seconds >= MadeClip::kScoredSeconds && ScoredClip::plays(recipe)) {
        made.streamed = std::make_shared<ScoredClip>(recipe, sound.sampleRate, sound.samples.size(), sound.gain);
        return made;
    }
    if (seconds >= MadeClip::kCompactSeconds) {
        auto compact = std::make_shared<CompactClip>(toPcm16(sound.samples), sound.sampleRate);
        if (compact->passesFor(sound.samples)) {
            made.streamed = std::move(compact);
            return made;
        }
    }
    made.samples = toPcm16(sound.samples);
    return made;
}

}  // namespace

ClipMaker::ClipMaker(unsigned workers) {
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
        queued_.push_back({std::move(key), recipe});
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

void ClipMaker::work() {
    lowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_) return;
        Job job = std::move(queued_.front());
        queued_.pop_front();
        ++making_;
        lock.unlock();
        MadeClip made = make(std::move(job.key), job.recipe);
        lock.lock();
        finished_.push_back(std::move(made));
        --making_;
        if (queued_.empty() && making_ == 0) idle_.notify_all();
    }
}

}  // namespace frontend
