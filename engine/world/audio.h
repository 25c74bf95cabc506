#pragma once
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Trace;

// One-shot positional sounds. The core only records and traces them; a front end with a
// sound device drains the queue and plays each clip to its end, whatever happens to the
// object that asked for it.
class Audio {
public:
    explicit Audio(Trace& trace) : trace_(&trace) {}

    struct Play {
        std::string clip;
        Vec3 position;
        float volume;
    };
    void playAtPoint(const std::string& clip, const Vec3& position, float volume);
    // Plays asked for since the last drain; only front ends call this.
    std::vector<Play> drain();
    void keepQueue(bool keep) { keepQueue_ = keep; }

private:
    Trace* trace_;
    bool keepQueue_ = false;
    std::vector<Play> queue_;
};

}  // namespace engine
