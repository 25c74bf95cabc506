#pragma once
#include <cstdint>
#include <vector>

#include "engine/world/sequence.h"

namespace engine {

class Script;

// Runs the timed sequences of one scene in the order they were started.
class SequenceRunner {
public:
    ~SequenceRunner();

    // Runs the first step at once, inside this call. `frame` and `now` stamp that step.
    void start(Script& owner, Sequence sequence, uint64_t frame, double now);
    // Resumes, in start order, every sequence whose wait has passed and whose last step did
    // not already run in this frame.
    void resumeDue(uint64_t frame, double now);
    // Ends the sequences of one script (its object was deactivated or destroyed).
    void endOwnedBy(const Script& owner);
    void endAll();
    std::size_t running() const;

private:
    struct Entry {
        Script* owner;
        Sequence::Handle handle;
        uint64_t stepFrame;
        double stepTime;
        bool ended;
    };
    void step(std::size_t index, uint64_t frame, double now);
    void compact();

    std::vector<Entry> entries_;
    int depth_ = 0;  // >0 while a step runs; removal then waits until it is safe
};

}  // namespace engine
