#include "engine/world/particle_emitter.h"

#include <algorithm>

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

void ParticleEmitter::describe(Fields& f) {
    f.field("rate", rate);
    f.field("lifetime", lifetime);
    f.field("emitting", emitting);
    f.field("maxParticles", maxParticles);
}

void ParticleEmitter::detach() {
    if (attached()) object().setParent(nullptr, true);
}

void ParticleEmitter::stop() {
    emitting = false;
    credit_ = 0.0;
}

void ParticleEmitter::removeWhenDone() { removeWhenDone_ = true; }

void ParticleEmitter::cutLoose() {
    detach();
    stop();
    removeWhenDone();
}

void ParticleEmitter::tick(float dt) {
    clock_ += dt;
    if (emitting && rate > 0.0f) {
        credit_ += double(rate) * dt;
        while (credit_ >= 1.0) {
            credit_ -= 1.0;
            // The moment within this frame at which this particle's share was complete.
            const double birth = clock_ - credit_ / rate;
            if (births_.size() < static_cast<std::size_t>(std::max(maxParticles, 0))) births_.push_back(birth);
        }
    }
    retire();
    if (removeWhenDone_ && !emitting && births_.empty() && !removalAsked_) {
        removalAsked_ = true;
        object().scene().destroy(&object());
    }
}

void ParticleEmitter::retire() {
    while (!births_.empty() && births_.front() + lifetime <= clock_) births_.pop_front();
}

}  // namespace engine
