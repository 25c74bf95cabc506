#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"
#include "frontend/gl_functions.h"
#include "frontend/look_data.h"
#include "frontend/material_look.h"
#include "frontend/screen_box.h"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace frontend {

class GpuMesh;
class ShaderProgram;

// The world around the scene: an evening sky, the open sea and the haze between them.
// Level data may recolour the sky and the sea through materials named "Sky" and "Sea" in
// assets.json (their "color"; the sky's "emission" colours its zenith).
struct Environment {
    glm::vec3 skyZenith{0.16f, 0.27f, 0.48f};
    glm::vec3 skyHorizon{0.62f, 0.70f, 0.78f};  // also the colour of the haze
    glm::vec3 sea{0.05f, 0.17f, 0.26f};
    glm::vec3 towardsSun = glm::normalize(glm::vec3(-0.35f, 0.55f, 0.75f));
    glm::vec3 sunColor{1.0f, 0.94f, 0.84f};
    glm::vec3 ambient{0.42f, 0.45f, 0.52f};
    float seaLevel = 0.0f;
    // Distance at which the haze has swallowed two thirds of a colour, as a share of the
    // camera's far plane.
    float hazeShare = 0.45f;
};

struct RendererOptions {
    // The material float the game fades objects with (0 opaque, 1 gone).
    std::string fadeProperty;
    // Objects with this tag mark the sea surface: the first one sets the sea's height.
    std::string seaTag;
};

// Draws a scene as its main camera sees it: sky, sea, the meshes of live MeshRenderers with
// their materials (see-through ones after the solid, far to near), and the particles of live
// emitters. An emitter's own MeshRenderer is the look of each particle rather than of the
// emitter; short-lived particles fly out and fall like sparks and spray, long-lived ones rise,
// spread and thin out like smoke. Look data is read once per asset name; problems are
// reported once per name and the asset shown in the warning colour.
class SceneRenderer {
public:
    SceneRenderer(const GlFunctions& gl, LookData looks, RendererOptions options,
                  std::function<void(const std::string&)> warn);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // `box`: the game's part of the framebuffer, in pixels from the bottom-left corner as GL
    // counts them. `aspect`: the reference screen's width over height.
    void draw(const engine::Scene* scene, const ScreenBox& box, float aspect, double gameTime);

    Environment& environment() { return environment_; }

private:
    struct Item {
        const GpuMesh* mesh;
        std::size_t part;  // index into the mesh's parts, or npos for the whole mesh
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
        glm::vec3 emission;
        float distance;
        bool flat = false;  // evenly lit, as a puff of smoke or spray is
    };

    // `object` tells apart the objects that share a mesh with seeded variants.
    const GpuMesh& mesh(const std::string& name, uint32_t object = 0);
    const MaterialLook& material(const std::string& name);
    void collect(const engine::Scene& scene, const glm::vec3& eye);
    void collectParticles(const engine::GameObject& object, const engine::MeshRenderer* look, const glm::vec3& eye);
    void drawItems(const std::vector<Item>& items, const glm::mat4& viewProjection, const glm::vec3& eye,
                   float hazeDistance);
    void applyLevelColours();

    const GlFunctions& gl_;
    LookData looks_;
    RendererOptions options_;
    std::function<void(const std::string&)> warn_;
    Environment environment_;
    bool levelColoursRead_ = false;

    std::unique_ptr<ShaderProgram> skyShader_;
    std::unique_ptr<ShaderProgram> seaShader_;
    std::unique_ptr<ShaderProgram> meshShader_;
    GLuint emptyVao_ = 0;
    GLuint seaVao_ = 0;
    GLuint seaBuffer_ = 0;
    std::unique_ptr<GpuMesh> puff_;

    std::map<std::string, std::unique_ptr<GpuMesh>> meshes_;
    std::map<std::string, int> variantCounts_;
    std::map<std::string, MaterialLook> materials_;
    MaterialLook plain_;
    MaterialLook missing_;
    std::vector<Item> solid_;
    std::vector<Item> clear_;
};

}  // namespace frontend
