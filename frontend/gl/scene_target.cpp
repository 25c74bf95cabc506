/*
 * Draws the scene into one of two off-screen pages and stretches a page over the window. Each
 * frame runs begin(), the caller's scene drawing, then present(), which resolves the samples if
 * there are any, picks the page to show and swaps the pages' roles. Pages get their GL objects in
 * begin() and are rebuilt there when the size changes, each on its own turn, so the two may differ
 * in size for a frame.
 */
#include "frontend/gl/scene_target.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "frontend/gl/shader_program.h"

namespace frontend {

namespace {

// Two triangles over the whole viewport, made from the vertex number alone: a software
// renderer copies an upright rectangle with a plain texture read by a fast path of its own.
constexpr const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kStretchFragment = R"(
precision mediump float;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
void main() {
    fragColor = texture(uScene, vUv);
}
)";

}  // namespace

// A negative sample count is treated as 0, which means drawing straight into the texture's
// framebuffer.
SceneTarget::SceneTarget(const GlFunctions& gl, int samples) : gl_(gl), samples_(std::max(samples, 0)) {
    stretch_ = std::make_unique<ShaderProgram>(gl, "stretch", kStretchVertex, kStretchFragment);
    gl.GenVertexArrays(1, &emptyVao_);
}

SceneTarget::~SceneTarget() {
    for (Page& page : pages_) release(page);
    gl_.DeleteVertexArrays(1, &emptyVao_);
}

int SceneTarget::scaledPixels(float length, float scale) {
    // Halves round away from zero: 801 pixels at scale 0.5 give 400.5 and so 401. A negative or
    // zero length still gives 1, as a texture of no size could not be drawn into.
    return std::max(1, static_cast<int>(std::lround(std::max(length, 0.0f) * scale)));
}

ScreenBox SceneTarget::pageBox(const ScreenBox& box, float scale) {
    return {0.0f, 0.0f, static_cast<float>(scaledPixels(box.width, scale)),
            static_cast<float>(scaledPixels(box.height, scale))};
}

// GL ignores the name 0 when deleting, so this also works on a page that was never made or only
// partly made. The reset clears the size and the drawn mark along with the names.
void SceneTarget::release(Page& page) {
    gl_.DeleteFramebuffers(1, &page.resolved);
    gl_.DeleteFramebuffers(1, &page.multisampled);
    gl_.DeleteTextures(1, &page.texture);
    const GLuint buffers[] = {page.depth, page.multisampledColour, page.multisampledDepth};
    gl_.DeleteRenderbuffers(3, buffers);
    page = Page{};
}

void SceneTarget::resize(Page& page, int width, int height) {
    release(page);
    gl_.GenTextures(1, &page.texture);
    gl_.BindTexture(GL_TEXTURE_2D, page.texture);
    // Unsized, with blue first: a software renderer then keeps the page in the window's own
    // byte order, which its fast copy onto the window needs.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.BindTexture(GL_TEXTURE_2D, 0);

    gl_.GenFramebuffers(1, &page.resolved);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, page.resolved);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.texture, 0);
    // Attaches to whichever framebuffer is bound at the call, so the binding has to come first.
    auto renderbuffer = [&](GLuint& name, int samples, GLenum format, GLenum attachment) {
        gl_.GenRenderbuffers(1, &name);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, name);
        gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
    };
    auto complete = [&](const char* what) {
        if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
            release(page);
            throw std::runtime_error(std::string("the OpenGL driver cannot draw the scene off screen (") + what + ")");
        }
    };
    // With samples the depth test happens in the multisampled framebuffer, so the texture's one
    // goes without depth.
    if (samples_ == 0) renderbuffer(page.depth, 0, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    complete("a picture with depth");
    if (samples_ > 0) {
        gl_.GenFramebuffers(1, &page.multisampled);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, page.multisampled);
        renderbuffer(page.multisampledColour, samples_, GL_RGBA8, GL_COLOR_ATTACHMENT0);
        renderbuffer(page.multisampledDepth, samples_, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
        complete("smoothed edges");
    }
    gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
    // The size is recorded last: after a failure the page stays 0 by 0, and the next begin() tries
    // again.
    page.width = width;
    page.height = height;
}

ScreenBox SceneTarget::begin(const ScreenBox& box, float scale) {
    Page& page = pages_[drawing_];
    const ScreenBox inside = pageBox(box, scale);
    const int width = static_cast<int>(inside.width);
    const int height = static_cast<int>(inside.height);
    if (width != page.width || height != page.height) resize(page, width, height);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, page.multisampled ? page.multisampled : page.resolved);
    // Nothing is cleared: the scene renderer clears depth and paints every pixel itself.
    gl_.Viewport(0, 0, width, height);
    return inside;
}

void SceneTarget::present(const ScreenBox& box, Show show) {
    Page& drawn = pages_[drawing_];
    // Resolving must come before the page is shown, because the texture holds nothing of this
    // frame until then. Both rectangles are the same size, as a multisample resolve requires.
    if (drawn.multisampled) {
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, drawn.multisampled);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, drawn.resolved);
        gl_.BlitFramebuffer(0, 0, drawn.width, drawn.height, 0, 0, drawn.width, drawn.height, GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
    }
    drawn.drawn = true;
    const Page& earlier = pages_[1 - drawing_];
    // On the first frame the other page holds no scene, so even LastFrame shows the one just
    // drawn.
    const Page& shown = show == Show::LastFrame && earlier.drawn ? earlier : drawn;
    drawing_ = 1 - drawing_;

    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Viewport(static_cast<GLint>(box.x), static_cast<GLint>(box.y), static_cast<GLsizei>(box.width),
                 static_cast<GLsizei>(box.height));
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_BLEND);
    stretch_->use();
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, shown.texture);
    // The vertex shader reads no attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    gl_.BindVertexArray(emptyVao_);
    // Vertex numbers 0 to 3 become the corners (0,0), (1,0), (0,1) and (1,1), in the order a strip
    // needs.
    gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl_.BindVertexArray(0);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace frontend
