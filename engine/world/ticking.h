#pragma once

namespace engine {

// Engine components that advance with the frame (animation, particles).
class Ticking {
public:
    virtual ~Ticking() = default;
    virtual void tick(float dt) = 0;
};

}  // namespace engine
