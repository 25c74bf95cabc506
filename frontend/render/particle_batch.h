#pragma once
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "frontend/base/draw_tally.h"
#include "frontend/gl/gl_functions.h"

namespace frontend {

class ShaderProgram;

// One particle as drawn: a soft round sprite facing the camera.
struct Sprite {
    glm::vec3 at;
    float size;  // diameter in world units
    glm::vec4 color;
};

// The light and air a batch of sprites is drawn in.
struct SpriteLight {
    glm::mat4 viewProjection;
    glm::vec3 eye;
    glm::vec3 cameraRight;
    glm::vec3 cameraUp;
    glm::vec3 ambient;
    glm::vec3 sunColor;
    glm::vec3 horizon;
    float haze;
};

// Draws a whole emitter's particles in one instanced call: each sprite is a quad that
// faces the camera and fades out from its middle, so overlapping puffs of smoke read as
// one soft cloud rather than a heap of balls. Sprites are drawn in the order given; the
// caller sorts them far to near.
class ParticleBatch {
public:
    explicit ParticleBatch(const GlFunctions& gl);
    ~ParticleBatch();
    ParticleBatch(const ParticleBatch&) = delete;
    ParticleBatch& operator=(const ParticleBatch&) = delete;

    // Binds the sprite program; uniforms stay set until the next call.
    void begin(const SpriteLight& light);
    // Draws with the program of the last begin(); blending and depth state are the caller's.
    void draw(const std::vector<Sprite>& sprites, const glm::vec3& emission, DrawTally& tally);

private:
    const GlFunctions& gl_;
    std::unique_ptr<ShaderProgram> shader_;
    GLuint vao_ = 0;
    GLuint instances_ = 0;
};

// Sorts sprites far to near from `eye`, so blending stacks them the right way round.
void sortFarToNear(std::vector<Sprite>& sprites, const glm::vec3& eye);

}  // namespace frontend
