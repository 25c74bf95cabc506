/*
 * Traces each request that names a clip and, only while queue keeping is on, holds it until
 * drain() hands over the batch.
 */
#include "engine/world/audio.h"

#include "engine/world/trace.h"

namespace engine {

void Audio::playAtPoint(const std::string& clip, const Vec3& position, float volume) {
    if (clip.empty()) return;
    trace_->event("sound").str("clip", clip).vec("pos", position).num("volume", volume);
    if (keepQueue_) queue_.push_back(Play{clip, position, volume});
}

std::vector<Audio::Play> Audio::drain() {
    std::vector<Audio::Play> out;
    out.swap(queue_);
    return out;
}

}  // namespace engine
