#pragma once
#include <memory>

#include "frontend/gl_functions.h"
#include "frontend/screen_box.h"

namespace frontend {

class ShaderProgram;

// Somewhere to draw the 3D scene at a share of the window's resolution, then stretched over
// the game's box in the window. A software renderer pays for every pixel it shades, so half
// the width and height costs it about a quarter; the interface is drawn afterwards straight
// into the window and stays sharp. With samples above 0 the scene is smoothed in the target
// and resolved before it is stretched.
class SceneTarget {
public:
    SceneTarget(const GlFunctions& gl, int samples);
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds a target `scale` times the size of `box` (window pixels), as the last frame left
    // it, and returns the box within it to draw the scene in. Throws std::runtime_error when the driver
    // cannot make one.
    ScreenBox begin(const ScreenBox& box, float scale);
    // Binds the window again and stretches the scene over `box` there.
    void present(const ScreenBox& box);

    // The target's size for a box `scale` times as large: whole pixels, at least one each way.
    static int scaledPixels(float length, float scale);

private:
    void resize(int width, int height);
    void release();

    const GlFunctions& gl_;
    int samples_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<ShaderProgram> stretch_;
    GLuint emptyVao_ = 0;
    // What the scene is stretched from: a texture, with a depth buffer when drawn into directly.
    GLuint resolved_ = 0;
    GLuint texture_ = 0;
    GLuint depth_ = 0;
    // With samples: what the scene is drawn into before it is resolved into the texture.
    GLuint multisampled_ = 0;
    GLuint multisampledColour_ = 0;
    GLuint multisampledDepth_ = 0;
};

}  // namespace frontend
