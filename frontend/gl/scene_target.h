#pragma once
#include <memory>

#include "frontend/base/screen_box.h"
#include "frontend/gl/gl_functions.h"

namespace frontend {

class ShaderProgram;

// Somewhere to draw the 3D scene at a share of the window's resolution, then stretched over
// the game's box in the window. A software renderer pays for every pixel it shades, so half
// the width and height costs it about a quarter; the interface is drawn afterwards straight
// into the window and stays sharp. With samples above 0 the scene is smoothed in the target
// and resolved before it is stretched.
//
// The target has two pages. While the scene is drawn into one, the window may show the
// other, drawn the frame before: a software renderer then need not finish this frame's scene
// before it starts on the window, and works on both at once. The 3D picture lags one frame
// behind the interface; whoever must see this frame's scene asks for it.
class SceneTarget {
public:
    enum class Show { ThisFrame, LastFrame };

    SceneTarget(const GlFunctions& gl, int samples);
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds a page `scale` times the size of `box` (window pixels), as it was last left, and
    // returns the box within it to draw the scene in. Throws std::runtime_error when the
    // driver cannot make one.
    ScreenBox begin(const ScreenBox& box, float scale);
    // Binds the window again and stretches a scene over `box` there: the one just drawn, or
    // with LastFrame the one drawn the frame before when there is one. The next begin() draws
    // into the other page.
    void present(const ScreenBox& box, Show show);

    // The target's size for a box `scale` times as large: whole pixels, at least one each way.
    static int scaledPixels(float length, float scale);
    // The box within a page that begin() returns for the same `box` and `scale`.
    static ScreenBox pageBox(const ScreenBox& box, float scale);

private:
    struct Page {
        int width = 0;
        int height = 0;
        bool drawn = false;  // holds a whole scene
        // What the scene is stretched from: a texture, with a depth buffer when drawn into directly.
        GLuint resolved = 0;
        GLuint texture = 0;
        GLuint depth = 0;
        // With samples: what the scene is drawn into before it is resolved into the texture.
        GLuint multisampled = 0;
        GLuint multisampledColour = 0;
        GLuint multisampledDepth = 0;
    };
    void resize(Page& page, int width, int height);
    void release(Page& page);

    const GlFunctions& gl_;
    int samples_ = 0;
    std::unique_ptr<ShaderProgram> stretch_;
    GLuint emptyVao_ = 0;
    Page pages_[2];
    int drawing_ = 0;  // the page begin() draws into
};

}  // namespace frontend
