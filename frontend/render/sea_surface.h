#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "frontend/base/draw_tally.h"
#include "frontend/gl/gl_functions.h"
#include "frontend/render/wake_trail.h"

namespace frontend {

class ShaderProgram;

// The ship the sea foams around: its hull's footprint on the water and how hard it drives.
struct HullFoam {
    glm::vec2 centre{0.0f};
    glm::vec2 forward{0.0f, 1.0f};
    glm::vec2 halfSize{0.0f};  // half the beam, half the length
    float strength = 0.0f;     // 0 at rest (or no ship), 1 at top speed
};

// Everything the sea needs from the frame.
struct SeaView {
    glm::mat4 viewProjection;
    glm::vec3 eye;
    float level;
    float radius;  // how far out the sea reaches: the camera's far plane, near enough
    float time;
    float haze;
    float pixelAngle;  // how wide a pixel is seen, in radians, near the middle of the screen
    glm::vec3 water;
    glm::vec3 zenith;
    glm::vec3 horizon;
    glm::vec3 towardsSun;
    glm::vec3 sunColor;
    glm::vec3 ambient;
    HullFoam hull;
    float swell = 1.0f;  // the swells' height: 1 a calm evening's, more a heavier sea
};

// The open sea, drawn once per frame as a disc of rings around the eye, fine near it and
// coarse far out: long swells move the surface itself; the sky is reflected more at grazing
// angles; the sun's path glitters in fine specks near the eye that give way to an even sheen
// farther out; and the haze swallows it all toward the horizon. The sea is solid, so what sinks below it is gone from
// view. Foam rings the hull, heaped at the bow, and the wake behind it rides the same waves.
class SeaSurface {
public:
    explicit SeaSurface(const GlFunctions& gl);
    ~SeaSurface();
    SeaSurface(const SeaSurface&) = delete;
    SeaSurface& operator=(const SeaSurface&) = delete;

    // Depth test on and writing: the caller has set that up.
    void draw(const SeaView& view, DrawTally& tally);
    // Blended over the sea, after it.
    void drawWake(const SeaView& view, const std::vector<WakeSection>& wake, DrawTally& tally);

    // The disc is cut into bands of rings from the centre out and each band into sectors,
    // counted from +x toward +z. Which of these cells around `centre` the camera can see, band
    // by band (cell band * kSectors + sector), with room for the swells; only those are drawn.
    static std::vector<bool> cellsInView(const glm::mat4& viewProjection, const glm::vec3& centre, float radius,
                                         float swell = 1.0f);
    // Which of the cells around `centre` the foam round the hull may reach, with room for the
    // swells (none when the ship is at rest or there is none); only those are drawn with it.
    static std::vector<bool> cellsRoundHull(const HullFoam& hull, const glm::vec3& centre, float radius,
                                            float swell = 1.0f);
    // A software renderer works every branch of a shader for every pixel, taken or not, so
    // each part of the sea's look that only some of it shows is in the programs of those
    // parts alone: the foam in the cells round the hull, the dashes on a heavy swell's faces,
    // the flashing specks on a sea not so heavy that they have faded into the sheen.
    struct Kind {
        bool foam = false;
        bool dashes = false;
        bool specks = true;
    };
    static Kind kindFor(float swell, bool foam);
    // Which of the cells in view (`shown`) may hold a speck: those the sun's path can cross,
    // with room for the swells' slopes and for rounding. Only those are drawn with specks.
    static std::vector<bool> cellsOnSunsPath(const SeaView& view, const glm::vec3& centre, float radius,
                                             const std::vector<bool>& shown);
    // How far from the centre a ring lies on a disc of `radius`; the first band starts at 0.
    static float ringRadius(int ring, float radius);
    static constexpr int kSectors = 64;
    static constexpr int kBands = 8;
    static constexpr int kRingsPerBand = 8;
    // How far below the sea's level its lowest trough lies at a swell of that height:
    // whatever is deeper than that all over is hidden from an eye above the water.
    static float troughDepth(float swell);

private:
    void buildGrid(float radius);
    // A cell's outline on the calm sea, from the disc's centre, grown by what the swells push
    // sideways: all of the cell, however the sea moves, lies inside it.
    static std::array<glm::vec2, 4> cellOutline(int band, int sector, float radius, float swell);
    // How far the swells may push the sea sideways, and a little more.
    static float swellReach(float swell);

    const GlFunctions& gl_;
    // Made the first time a sea of that kind is drawn.
    ShaderProgram& seaShader(Kind kind);
    static constexpr std::size_t kKinds = 8;
    static constexpr std::size_t kindIndex(Kind k) {
        return (k.foam ? 1u : 0u) + (k.dashes ? 2u : 0u) + (k.specks ? 4u : 0u);
    }
    void setUniforms(ShaderProgram& program, const SeaView& view, const glm::vec3& centre);
    std::array<std::unique_ptr<ShaderProgram>, kKinds> seaShaders_;
    std::unique_ptr<ShaderProgram> wakeShader_;
    GLuint gridVao_ = 0;
    GLuint gridBuffers_[2] = {0, 0};
    // Where each cell's triangles start in the grid's indices, and one past the last cell.
    std::array<GLsizei, kBands * kSectors + 1> cellFirst_{};
    float gridRadius_ = 0.0f;
    GLuint wakeVao_ = 0;
    GLuint wakeBuffer_ = 0;
    std::vector<float> wakeVertices_;
};

}  // namespace frontend
