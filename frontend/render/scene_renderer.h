#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "frontend/base/draw_tally.h"
#include "frontend/base/look_data.h"
#include "frontend/base/screen_box.h"
#include "frontend/base/ship_state.h"
#include "frontend/gl/gl_functions.h"
#include "frontend/mesh/material_look.h"
#include "frontend/render/environment.h"
#include "frontend/render/particle_batch.h"
#include "frontend/render/sea_surface.h"
#include "frontend/render/sky_clock.h"
#include "frontend/render/strike_effect.h"
#include "frontend/render/wake_trail.h"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace frontend {

class GpuMesh;
class ParticleBatch;
class SolidBatch;
class ShaderProgram;

struct RendererOptions {
    // The material float the game fades objects with (0 opaque, 1 gone).
    std::string fadeProperty;
    // Objects with this tag mark the sea surface: the first one sets the sea's height.
    std::string seaTag;
    // Objects drawn with this mesh are the level's stand-in for the sea; the renderer's own
    // sea, with its waves, takes their place.
    std::string seaMesh;
    // Objects with this tag whose box round their mesh stands between the camera and the steered
    // ship are drawn see-through, so the ship is never lost behind them (the icebergs).
    std::string clearViewTag;
};

// Draws a scene as its main camera sees it: the meshes of live MeshRenderers with their
// materials (solid ones near to far, then the sea and the sky only where nothing hides them,
// then see-through ones far to near), the wake and bow foam of the ship the player steers,
// and the particles of live emitters as soft sprites, one draw call per emitter. An emitter's
// own MeshRenderer gives each particle its colour and size rather than being drawn itself;
// short-lived particles fly out and fall like sparks and spray, long-lived ones rise, spread
// and thin out like smoke. Look data is read once per asset name; problems are reported once
// per name and the asset shown in the warning colour.
class SceneRenderer {
public:
    SceneRenderer(const GlFunctions& gl, LookData looks, RendererOptions options,
                  std::function<void(const std::string&)> warn);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // A frame in two halves: prepare() works out what is drawn and builds it in memory, with
    // no call that draws or waits (it may load a mesh); submit() hands it to GL. A caller can
    // so do the first while the GPU is still finishing the last frame. The scene must not
    // change between the two.
    // `box`: the game's part of the framebuffer, in pixels from the bottom-left corner as GL
    // counts them. `aspect`: the reference screen's width over height.
    // `ship`: the steered ship as the frame read it, for its wake and foam.
    void prepare(const engine::Scene* scene, const std::optional<ShipState>& ship, const ScreenBox& box, float aspect,
                 double gameTime);
    void submit();

    // After every frame, drawn or not: the sky follows the story (see SkyClock).
    void follow(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime) {
        sky_.follow(scene, ship, gameTime);
        strike_.follow(scene, ship, gameTime);
    }
    // What the last draw asked of the GPU.
    const DrawTally& tally() const { return tally_; }
    // Between frames, when the look data was read anew: meshes, materials and the level's
    // sky and sea colours are built again from it as they are next needed.
    void forgetLooks();

private:
    struct Item {
        const GpuMesh* mesh;
        std::size_t part;  // index into the mesh's parts, or npos for the whole mesh
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
        glm::vec3 emission;
        float distance;
        std::size_t batch = static_cast<std::size_t>(-1);  // an emitter's sprites instead of a mesh
    };
    // A lamp's glow round its shape of that extent.
    void addHalo(const MaterialLook& look, const glm::vec3& centre, const glm::vec3& extent, float brightness,
                 const glm::vec3& eye);
    static constexpr std::size_t kNoBatch = static_cast<std::size_t>(-1);
    struct Batch {
        std::vector<Sprite> sprites;
        glm::vec3 emission{0.0f};
    };
    struct FrameLight {
        glm::mat4 viewProjection{1.0f};
        glm::vec3 eye{0.0f};
        glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
        glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
        float haze = 1.0f;
        // What is drawn: the frustum's planes (inside where dot(plane, (p, 1)) >= 0), how
        // wide a pixel is seen, in radians, and below which height the sea hides everything.
        std::array<glm::vec4, 6> frustum{};
        float pixelAngle = 0.0f;
        float hiddenBelow = -std::numeric_limits<float>::infinity();
        float seaLevel = 0.0f;
    };
    // `shake`: how far the camera is thrown off its place this frame.
    FrameLight frameLight(const engine::Scene& scene, const engine::Camera& camera, const ScreenBox& box, float aspect,
                          const glm::vec3& shake) const;
    // Whether a sphere around `centre` could show at all.
    static bool mayShow(const FrameLight& light, const glm::vec3& centre, float radius);

    // `object` tells apart the objects that share a mesh with seeded variants; `build` asks
    // for one with fewer segments (0 the full one, then coarser and coarser), for an object
    // seen only a few pixels wide.
    const GpuMesh& mesh(const std::string& name, uint32_t object = 0, std::size_t build = 0);
    const MaterialLook& material(const std::string& name);
    void collect(const engine::Scene& scene, const FrameLight& light);
    void collectParticles(const engine::GameObject& object, const engine::MeshRenderer* look, const glm::vec3& eye);
    // Whether `o` is one of the objects that must not hide the ship, and stands in the way.
    bool hidesTheShip(const engine::GameObject& o, const GpuMesh& shape, const glm::mat4& model,
                      const glm::vec3& eye) const;
    // One batch of sprites among the see-through items, sorted far to near.
    void addSprites(std::vector<Sprite> sprites, const glm::vec3& emission, const glm::vec3& eye);
    void useMeshShader(ShaderProgram& program, const FrameLight& light);
    void drawItems(const std::vector<Item>& items, const FrameLight& light);
    // Follows the steered ship for its foam and wake; no foam when there is none.
    HullFoam followShip(const std::optional<ShipState>& ship, double gameTime);
    void applyLevelColours();

    const GlFunctions& gl_;
    LookData looks_;
    RendererOptions options_;
    std::function<void(const std::string&)> warn_;
    Environment day_;          // the level's own colours
    Environment environment_;  // this frame's light
    SkyClock sky_;
    StrikeEffect strike_;
    double gameTime_ = 0.0;  // of the frame being prepared
    // The swells' clock, shared by the sea and what floats on it; wrapped to keep a float's
    // precision.
    float seaTime() const { return static_cast<float>(std::fmod(gameTime_, 3600.0)); }
    std::optional<glm::vec3> viewTarget_;  // the steered ship's middle, kept in view
    bool levelColoursRead_ = false;

    std::unique_ptr<ShaderProgram> skyShader_;
    std::unique_ptr<ShaderProgram> meshShader_;
    std::unique_ptr<ShaderProgram> batchShader_;
    std::unique_ptr<SolidBatch> solids_;
    std::unique_ptr<SeaSurface> sea_;
    std::unique_ptr<ParticleBatch> particles_;
    GLuint emptyVao_ = 0;
    WakeTrail wake_;
    const engine::GameObject* wakeShip_ = nullptr;  // compared, never followed
    DrawTally tally_;

    // What prepare() left for submit().
    struct Prepared {
        bool ready = false;
        ScreenBox box;
        bool camera = false;  // none: only the sky's colour is drawn
        GLenum frontFace = GL_CCW;
        FrameLight light;
        std::optional<SeaView> sea;
        double gameTime = 0.0;
    };
    Prepared prepared_;

    // By name, one slot per variant of the look data, then as many for their coarse builds.
    std::map<std::string, std::vector<std::unique_ptr<GpuMesh>>> meshes_;
    std::map<std::string, MaterialLook> materials_;
    MaterialLook plain_;
    MaterialLook missing_;
    std::vector<Item> solid_;
    std::vector<Item> clear_;
    std::vector<Batch> batches_;
};

}  // namespace frontend
