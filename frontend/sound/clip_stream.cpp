/*
 * Keeps a fixed set of device buffers circulating between the source's queue and a spare list.
 * feed() reads the next frames, uploads them and notes in queue_ where in the clip they begin;
 * pump() takes played buffers off, refills the spares and restarts a source that stopped, so it
 * has to be called regularly while the stream plays. queue_ keeps the same order as the source's
 * own queue, which lets seconds() turn a device offset into a clip position.
 */
#include "frontend/sound/clip_stream.h"

#include <AL/al.h>

#include <algorithm>

namespace frontend {

ClipStream::ClipStream(std::shared_ptr<const StreamedClip> clip, unsigned source, bool loop)
    : clip_(std::move(clip)), feed_(clip_->open()), source_(source), loop_(loop), scratch_(kBufferFrames) {
    alGenBuffers(static_cast<ALsizei>(kBuffers), buffers_.data());
    for (unsigned b : buffers_)
        if (!feed(b)) spare_.push_back(b);
}

ClipStream::~ClipStream() {
    alSourceStop(source_);
    // Detaching the queue hands every buffer back, played or not.
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteBuffers(static_cast<ALsizei>(kBuffers), buffers_.data());
}

bool ClipStream::feed(unsigned buffer) {
    if (ended_) return false;
    std::size_t got = feed_->read(scratch_.data(), kBufferFrames);
    // An empty read means the clip is used up. Testing fed_ lets a looping clip reopen only after
    // it has given something, so one with no frames ends instead.
    if (got == 0 && loop_ && fed_ > 0) {
        feed_ = clip_->open();
        fed_ = 0;
        got = feed_->read(scratch_.data(), kBufferFrames);
    }
    if (got == 0) {
        ended_ = true;
        return false;
    }
    alBufferData(buffer, AL_FORMAT_MONO16, scratch_.data(), static_cast<ALsizei>(got * sizeof(int16_t)),
                 clip_->sampleRate());
    alSourceQueueBuffers(source_, 1, &buffer);
    queue_.push_back({buffer, fed_, got});
    fed_ += got;
    return true;
}

void ClipStream::pump(bool paused) {
    ALint played = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &played);
    for (ALint i = 0; i < played && !queue_.empty(); ++i) {
        unsigned buffer = queue_.front().buffer;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        queue_.pop_front();
        spare_.push_back(buffer);
    }
    while (!spare_.empty() && feed(spare_.back())) spare_.pop_back();
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // The played buffers are already off the queue, so play resumes at the first one not yet
    // heard.
    if (state == AL_STOPPED && !queue_.empty() && !paused) alSourcePlay(source_);
}

bool ClipStream::finished() const {
    if (!ended_) return false;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED || state == AL_INITIAL;
}

float ClipStream::seconds() const {
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the first buffer still queued, played or not.
    auto left = static_cast<std::size_t>(std::max(offset, 0));
    // With 8192-frame buffers starting at frames 8192 and 16384, an offset of 10000 leaves 1808 in
    // the second: frame 18192.
    for (const Queued& q : queue_) {
        if (left < q.frames) return static_cast<float>(q.start + left) / static_cast<float>(clip_->sampleRate());
        left -= q.frames;
    }
    return static_cast<float>(fed_) / static_cast<float>(clip_->sampleRate());
}

}  // namespace frontend
