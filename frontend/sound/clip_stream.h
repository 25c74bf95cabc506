#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "frontend/sound/streamed_clip.h"

namespace frontend {

// Plays a StreamedClip on one OpenAL source through a few small buffers, refilled from the
// clip's feed as the source plays them: about a second ahead, so a slow frame or a scene's
// loading never runs it dry, and a source that did run dry is started again where it left
// off. A looping stream opens the clip anew at its end, as a looping buffer would.
class ClipStream {
public:
    static constexpr std::size_t kBuffers = 4;
    static constexpr std::size_t kBufferFrames = 8192;
    // The samples a playing stream holds in the device.
    static constexpr std::size_t kBytes = kBuffers * kBufferFrames * sizeof(int16_t);

    // Queues the clip's start on `source` (stopped, with no buffer of its own); the caller
    // sets the source's other properties and plays it.
    ClipStream(std::shared_ptr<const StreamedClip> clip, unsigned source, bool loop);
    ~ClipStream();  // stops the source and takes its buffers back
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // Refills what the source has played; a source that ran dry starts again unless `paused`.
    void pump(bool paused);
    // A stream that does not loop, played to its end.
    bool finished() const;
    // Where the source is in the clip.
    float seconds() const;

private:
    struct Queued {
        unsigned buffer;
        std::size_t start;  // the clip's frame its first sample is
        std::size_t frames;
    };
    // The next stretch of the clip into `buffer` and onto the queue; false at the clip's end.
    bool feed(unsigned buffer);

    std::shared_ptr<const StreamedClip> clip_;
    std::unique_ptr<SampleFeed> feed_;
    unsigned source_;
    bool loop_;
    bool ended_ = false;
    std::size_t fed_ = 0;  // frames of the clip fed from its start (or its latest loop's)
    std::array<unsigned, kBuffers> buffers_{};
    std::deque<Queued> queue_;
    std::vector<unsigned> spare_;
    std::vector<int16_t> scratch_;
};

}  // namespace frontend
