#include "frontend/shell/desktop_front_end.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "frontend/base/screen_box.h"
#include "frontend/base/ship_state.h"
#include "frontend/controls/control_router.h"
#include "frontend/controls/screen_point.h"
#include "frontend/gl/gl_functions.h"
#include "frontend/gl/scene_target.h"
#include "frontend/shell/frame_stats.h"
#include "frontend/shell/glyph_texture.h"
#include "frontend/shell/render_scale_governor.h"
#include "frontend/sound/bed_captions.h"
#include "frontend/sound/sound_player.h"
#include "frontend/ui/caption_board.h"
#include "frontend/ui/designer_overlay.h"
#include "frontend/ui/desktop_panels.h"
#include "frontend/ui/device_feed.h"
#include "frontend/ui/pointer_feed.h"
#include "frontend/ui/problem_panel.h"
#include "frontend/ui/settings_button.h"
#include "frontend/ui/telegraph.h"
#include "frontend/ui/ui_overlay.h"

namespace frontend {

namespace {
// Glyphs are baked once at this size and scaled for every text; large enough that the
// menu's titles stay crisp.
constexpr float kFontPixels = 64.0f;
constexpr double kPacedFrame = 1.0 / 60.0;
// A driven run going as fast as it can still shows how far it has got this often, and
// spends at most about a tenth of its time drawing.
constexpr double kFastRunRedraw = 0.25;
constexpr double kFastRunDrawShare = 0.1;
// A paced frame on a software renderer needs few of its threads; the rest would only spin
// waiting for work between frames.
constexpr const char* kPacedSoftwareThreads = "3";
constexpr int kMallocTrimBytes = 256 * 1024;
// A game that cannot keep the display's pace gives up at most half the scene's resolution.
constexpr float kLowestGovernedShare = 0.5f;
}  // namespace

namespace {
// Names the camera a scene is seen through, never the same for another camera or scene; 0
// for none.
uint64_t viewKey(const engine::Scene* scene) {
    const engine::Camera* camera = scene ? engine::Camera::main(*scene) : nullptr;
    if (!camera) return 0;
    const engine::HandleTable::Id id = camera->object().id();
    return (uint64_t{id.generation} << 32) | id.index;
}

// Whether the box leaves any pixel of the drawable area uncovered.
// Whether the scene starts at the window's full resolution: asked for, or a window small
// enough for a software renderer's pixel budget.
bool drawsAtFullScale(const FrontEndOptions& options) {
    if (options.renderScale == FrontEndOptions::kAutoRenderScale)
        return static_cast<float>(options.width) * static_cast<float>(options.height) <=
               FrontEndOptions::kSoftwarePixels;
    return options.renderScale >= 1.0f;
}

bool leavesBars(const ScreenBox& box, const engine::Vec2& drawable) {
    return box.x > 0.0f || box.y > 0.0f || box.x + box.width < drawable.x || box.y + box.height < drawable.y;
}

// The window's text input reaches the field being edited as SDL brings it: text events as
// UTF-8, whole (characters beyond 16 bits and an input method's compositions included),
// and the few keys that edit rather than type.
void typeInto(UiOverlay& overlay, const SDL_Event& e) {
    if (e.type == SDL_TEXTINPUT) {
        overlay.typeText(e.text.text);
        return;
    }
    if (e.type != SDL_KEYDOWN) return;
    switch (e.key.keysym.sym) {
    case SDLK_BACKSPACE:
        overlay.eraseBack();
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        overlay.finishEditing();
        break;
    case SDLK_ESCAPE:
        overlay.cancelEditing();
        break;
    case SDLK_v:
        if (e.key.keysym.mod & KMOD_CTRL) {
            if (char* pasted = SDL_GetClipboardText()) {
                overlay.typeText(pasted);
                SDL_free(pasted);
            }
        }
        break;
    default:
        break;
    }
}

}  // namespace

bool savePng(const std::string& path, const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return false;
    // Encoded in memory and written here, where every write and the close are checked: the
    // encoder's own file writer ignores them, and a full disk left a cut-off picture behind
    // a success.
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4) == 0)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

struct DesktopFrontEnd::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlStarted = false;
    bool imguiContext = false;
    bool imguiSdl = false;
    bool imguiGl = false;
    bool vsync = false;
    bool screenSaverOff = false;
    int multisamples = 0;
    bool windowDepth = true;   // false: the scene is always drawn off screen, see the constructor
    float renderScale = 1.0f;  // as last drawn
    float fixedScale = 0.0f;   // the player's choice; 0 picks by renderer and window
    bool governed = false;     // a game played at the display's pace, without the player's scale
    std::optional<RenderScaleGovernor> governor;
    bool software = false;
    std::string rendererName;
    std::string failure;
    GlFunctions gl;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<SceneTarget> target;  // made when the scene is first drawn below full resolution
    uint64_t lastView = 0;                // the camera the target's last page was drawn through
    std::unique_ptr<SoundPlayer> sound;
    std::unique_ptr<UiOverlay> overlay;
    DesignerOverlay designer;
    bool designerShown = false;
    TimelineReader timeline;
    ProblemPanel problem;
    PointerFeed pointer;
    ControlRouter router;
    std::unique_ptr<DeviceFeed> devices;
    bool soundPaused = false;
    bool fullscreen = false;
    engine::Vec2 padPointer{0.0f};  // where a key's pad was last seen
    PlayerSettings settings;
    std::function<void(const PlayerSettings&)> saveSettings;
    std::unique_ptr<CaptionBoard> captions;
    BedCaptions bedCaptions;
    std::string menuScene;
    std::optional<RemapRequest> remap;  // the settings screen waits for a key or button
    std::string remapMessage;
    Screen lastScreen = Screen::Game;
    double framesPerSecond = 0.0;  // smoothed, for the settings' frame rate corner

    ~Impl() {
        renderer.reset();
        target.reset();
        if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (imguiContext) ImGui::DestroyContext();
        sound.reset();
        close();
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // Opens the window and its OpenGL 3.3 context, with `samples` per pixel when above 0 and
    // a depth buffer when `depth`.
    bool open(const FrontEndOptions& options, int samples, bool depth = true) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window = SDL_CreateWindow(options.title.c_str(), options.x.value_or(SDL_WINDOWPOS_CENTERED),
                                  options.y.value_or(SDL_WINDOWPOS_CENTERED), options.width, options.height, flags);
        if (!window) {
            failure = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            failure = std::string("the display offers no OpenGL 3.3 core context: ") + SDL_GetError();
            close();
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        int got = 0;
        if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) != 0) got = 0;
        multisamples = samples > 0 ? got : 0;
        windowDepth = depth;
        return true;
    }
    void close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
    }
    [[noreturn]] void fail() const { throw FrontEndError(failure); }
    // Loads the GL functions of the context just opened and reads which renderer it has.
    void startGl() {
        if (const char* missing = gl.load()) throw FrontEndError(std::string("the OpenGL driver lacks ") + missing);
        readRenderer();
    }
    void readRenderer() {
        const auto* name = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
        rendererName = name ? name : "";
    }
    bool softwareRenderer() const {
        for (const char* software : {"llvmpipe", "softpipe", "Software", "SWR"})
            if (rendererName.find(software) != std::string::npos) return true;
        return false;
    }

    // Fewer pixels for the scene where each one costs the processor; text stays sharp anyway.
    float ownScale(const ScreenBox& box) const {
        const float pixels = box.width * box.height;
        if (!software || pixels <= FrontEndOptions::kSoftwarePixels) return 1.0f;
        return std::max(std::sqrt(FrontEndOptions::kSoftwarePixels / pixels), 0.25f);
    }
    // The player's scale, or the renderer's own; in a game played at the display's pace, lowered
    // while frames come late and raised again when they keep time.
    float sceneScale(const ScreenBox& box) {
        if (fixedScale > 0.0f) return fixedScale;
        const float own = ownScale(box);
        if (!governed) return own;
        if (!governor || governor->ceiling() != own) governor.emplace(own, own * kLowestGovernedShare);
        return governor->scale();
    }

    engine::Vec2 windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
};

DesktopFrontEnd::DesktopFrontEnd(engine::Application& app, FrontEndOptions options)
    : app_(app), impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // Making the clips in worker threads leaves their large scratch buffers free but kept at
    // the top of each thread's heap, where the allocator's self-adjusting thresholds would keep
    // tens of megabytes for good; fixed thresholds hand them back as they are freed.
    mallopt(M_TRIM_THRESHOLD, kMallocTrimBytes);
    mallopt(M_MMAP_THRESHOLD, kMallocTrimBytes);
    // Read by a software renderer when GL starts; a player's own choice stands.
    if (options.paced) setenv("LP_NUM_THREADS", kPacedSoftwareThreads, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw FrontEndError(std::string("cannot open a window, no display is available (") + SDL_GetError() +
                            "); set DISPLAY, or play headless with `valdora run`");
    m.sdlStarted = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !options.offscreenOk)
        throw FrontEndError(
            "cannot open a window, no display is available; set DISPLAY, or play headless with "
            "`valdora run`");

    const int asked = options.multisamples;
    const int wanted = asked == FrontEndOptions::kAutoMultisamples ? 0 : (asked <= 1 ? 0 : std::min(asked, 16));
    if (!m.open(options, wanted) && (wanted == 0 || !m.open(options, 0))) m.fail();
    m.startGl();
    // Smoothed edges cost a software renderer most of its frame; a real GPU hardly notices.
    if (asked == FrontEndOptions::kAutoMultisamples && !m.softwareRenderer()) {
        m.close();
        if (!m.open(options, 4) && !m.open(options, 0)) m.fail();
        m.startGl();
    } else if (m.softwareRenderer() && !drawsAtFullScale(options)) {
        // A software renderer copies the off-screen scene onto the window by a much cheaper
        // path of its own when the window has no depth buffer, so where the scene is drawn
        // below full resolution it is always drawn off screen (with its own depth and
        // smoothing) and the window gets none. At full resolution no copy is cheaper than
        // that one: the scene is drawn straight into a window with depth.
        m.close();
        if (!m.open(options, 0, false)) m.fail();
        m.startGl();
        m.multisamples = wanted;
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    m.imguiContext = true;
    ImGui::GetIO().IniFilename = nullptr;
    if (!UiOverlay::setUp(kFontPixels))
        app_.warn("no TrueType font found (fonts-dejavu-core); the on-screen texts use ImGui's small built-in font");
    m.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(m.window, m.context);
    m.imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!m.imguiSdl || !m.imguiGl) throw FrontEndError("the on-screen interface could not start on this display");
    // The glyphs live on in their texture; the atlas's own pixels (both the coverage and the
    // colour copy the texture was filled from) would only hold memory.
    if (!ImGui_ImplOpenGL3_CreateDeviceObjects())
        throw FrontEndError("the on-screen interface could not start on this display");
    keepGlyphCoverageOnly(m.gl);
    ImGui::GetIO().Fonts->ClearTexData();

    m.software = m.softwareRenderer();
    if (options.renderScale != FrontEndOptions::kAutoRenderScale)
        m.fixedScale = std::clamp(options.renderScale, 0.25f, 1.0f);

    auto warn = [&app](const std::string& message) { app.warn(message); };
    try {
        m.renderer = std::make_unique<SceneRenderer>(m.gl, options.looks, options.renderer, warn);
    } catch (const std::runtime_error& e) {
        throw FrontEndError(e.what());
    }
    m.overlay = std::make_unique<UiOverlay>(app.config().screenSize);
    m.sound = std::make_unique<SoundPlayer>(options.looks, options.clipDir, warn);
    m.designerShown = options.designerOverlay;
    m.timeline = std::move(options.timeline);

    m.settings = options.settings;
    m.saveSettings = options.saveSettings;
    m.router.setMaps(m.settings.keys, m.settings.pad);
    m.devices = std::make_unique<DeviceFeed>();
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    applySettings();
    if (m.settings.window.fullscreen) setFullscreen(true);

    m.captions = std::make_unique<CaptionBoard>(options.looks);
    m.menuScene = options.menuScene;
    // Kept with or without a device: what is heard is also shown.
    app_.audio().keepQueue(true);
    app_.afterFrame = [this] { afterGameFrame(); };
}

DesktopFrontEnd::~DesktopFrontEnd() {
    app_.afterFrame = nullptr;
    app_.audio().keepQueue(false);
    app_.audio().drain();
}

bool DesktopFrontEnd::soundOn() const { return impl_->sound->hasDevice(); }
const std::string& DesktopFrontEnd::rendererName() const { return impl_->rendererName; }
int DesktopFrontEnd::multisamples() const { return impl_->multisamples; }
float DesktopFrontEnd::renderScale() const { return impl_->renderScale; }
float DesktopFrontEnd::lowestRenderScale() const {
    return impl_->governor ? impl_->governor->lowest() : impl_->renderScale;
}
int DesktopFrontEnd::renderScaleChanges() const { return impl_->governor ? impl_->governor->changes() : 0; }
void DesktopFrontEnd::showProblem(std::string problem) { impl_->problem.show(std::move(problem)); }
void DesktopFrontEnd::forgetLooks() { impl_->renderer->forgetLooks(); }
bool DesktopFrontEnd::designerOverlayShown() const { return impl_->designerShown; }
bool DesktopFrontEnd::paused() const { return impl_->router.paused(); }
bool DesktopFrontEnd::fullscreen() const { return impl_->fullscreen; }

void DesktopFrontEnd::applySettings() {
    Impl& m = *impl_;
    const PlayerSettings& s = m.settings;
    m.sound->setLevels(s.masterVolume, s.effectsVolume, s.musicVolume, s.muted);
}

void DesktopFrontEnd::keepSettings() {
    Impl& m = *impl_;
    PlayerSettings& s = m.settings;
    s.keys = m.router.keys();
    s.pad = m.router.pad();
    s.window.fullscreen = m.fullscreen;
    // A fullscreen window's size is the screen's; the one to come back to is kept.
    if (!m.fullscreen) {
        SDL_GetWindowSize(m.window, &s.window.width, &s.window.height);
        int x = 0, y = 0;
        SDL_GetWindowPosition(m.window, &x, &y);
        s.window.x = x;
        s.window.y = y;
    }
    if (m.saveSettings) m.saveSettings(s);
}

void DesktopFrontEnd::setFullscreen(bool on) {
    Impl& m = *impl_;
    // Desktop fullscreen: the window covers the screen at the screen's own mode.
    if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m.fullscreen = on;
}

void DesktopFrontEnd::handleDesktopControls(const std::vector<Control>& desktop) {
    for (Control c : desktop) {
        if (c == Control::Fullscreen) setFullscreen(!impl_->fullscreen);
        if (c == Control::Mute) {
            impl_->settings.muted = !impl_->settings.muted;
            applySettings();
        }
    }
}

void DesktopFrontEnd::remapTo(const std::string& name) {
    Impl& m = *impl_;
    const RemapRequest r = *m.remap;
    m.remap.reset();
    if (name == "escape" || name == "pad:back") return;
    const bool keyboard = r.device == KeyMap::Device::Keyboard;
    KeyMap map = keyboard ? m.settings.keys : m.settings.pad;
    if (const auto refused = map.rebind(r.control, name)) {
        m.remapMessage = std::string(infoOf(r.control).title) + " stays as it was: " + *refused + ".";
        return;
    }
    (keyboard ? m.settings.keys : m.settings.pad) = map;
    m.router.setMaps(m.settings.keys, m.settings.pad);
    m.remapMessage =
        std::string(infoOf(r.control).title) + " is now " + (keyboard ? keyTitle(name) : padButtonTitle(name)) + ".";
}

bool DesktopFrontEnd::hintShowing() const {
    const engine::Scene* scene = app_.scene();
    return !impl_->settings.steeringHintSeen && scene && !scene->findAllByTag(infoOf(Control::Forward).padTag).empty();
}

void DesktopFrontEnd::dismissHint() {
    Impl& m = *impl_;
    if (!hintShowing()) return;
    m.settings.steeringHintSeen = true;
    if (m.saveSettings) m.saveSettings(m.settings);
}

void DesktopFrontEnd::drawPanels() {
    Impl& m = *impl_;
    const engine::Vec2 reference = app_.config().screenSize;
    const PanelLook look{letterbox(m.windowSize(), reference), reference, m.settings.interfaceScale};
    if (m.settings.showFrameRate && m.framesPerSecond > 0.0) {
        const std::string fps = std::to_string(static_cast<int>(std::lround(m.framesPerSecond))) + " fps";
        const float pixels = look.textPixels() * 0.8f;
        ImDrawList* draw = ImGui::GetForegroundDrawList();
        const ImVec2 at(look.box.x + pixels * 0.5f, look.box.y + look.box.height - pixels * 1.6f);
        draw->AddText(ImGui::GetFont(), pixels, ImVec2(at.x + 1, at.y + 1), IM_COL32(0, 0, 0, 200), fps.c_str());
        draw->AddText(ImGui::GetFont(), pixels, at, IM_COL32(255, 255, 255, 255), fps.c_str());
    }
    if (m.settings.captions) m.captions->draw(look.box, look.textPixels(), app_.time().now);
    if (hintShowing()) drawSteeringHint(look, m.router.keys());
    const Screen screen = driver_ ? driver_->screen() : m.router.screen();
    if (screen == Screen::Game && app_.scene() && !m.menuScene.empty() && app_.scene()->name() == m.menuScene &&
        drawSettingsButton(look.box, reference))
        m.router.show(Screen::Settings);
    if (screen == Screen::Game) return;
    PanelChoice choice = PanelChoice::None;
    if (screen == Screen::Settings) {
        choice = drawSettingsPanel(look, m.settings, m.remap, m.remapMessage, !m.software);
        if (choice == PanelChoice::Changed) {
            applySettings();
            m.router.setMaps(m.settings.keys, m.settings.pad);
            m.fixedScale = m.settings.renderScale.value_or(0.0f);
        }
    } else if (screen == Screen::Help) {
        choice = drawHelpPanel(look, m.router.keys(), m.router.pad());
    } else {
        const engine::Scene* scene = app_.scene();
        bool menuShown = false;
        if (scene)
            for (engine::Button* b : shownButtons(*scene))
                if (controlForLabel(b->label) == Control::Menu) menuShown = true;
        choice = drawPausePanel(look, menuShown);
    }
    switch (choice) {
    case PanelChoice::Resume:
        m.router.setPaused(false);
        break;
    case PanelChoice::Help:
        m.router.show(Screen::Help);
        break;
    case PanelChoice::Settings:
        m.router.show(Screen::Settings);
        break;
    case PanelChoice::Back:
        m.router.show(Screen::Paused);
        break;
    case PanelChoice::Menu:
        // The game's own way to its menu: its Menu button, pressed as its key would.
        m.router.setPaused(false);
        m.router.press(Control::Menu);
        break;
    default:
        break;
    }
}

engine::Vec2 DesktopFrontEnd::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void DesktopFrontEnd::capture() {
    const engine::Vec2 size = drawableSize();
    Pixels p;
    p.width = static_cast<int>(size.x);
    p.height = static_cast<int>(size.y);
    p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    const GlFunctions& gl = impl_->gl;
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // GL counts rows from the bottom; images from the top.
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    for (int y = 0; y < p.height / 2; ++y)
        std::swap_ranges(
            p.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
            p.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
            p.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(p.height - 1 - y)));
    // The framebuffer's alpha is whatever blending left there; a picture is opaque.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    captured_ = std::move(p);
}

bool DesktopFrontEnd::pictureWanted() const {
    return plan_ == FramePlan::DrawKeep || (plan_ == FramePlan::DrawKeepOnQuit && app_.quitRequested());
}

void DesktopFrontEnd::afterGameFrame() {
    const double started = FrameStats::threadCpuSeconds();
    afterGameFrameWork();
    frontEndCpu_ += FrameStats::threadCpuSeconds() - started;
}

void DesktopFrontEnd::afterGameFrameWork() {
    Impl& m = *impl_;
    const std::vector<engine::Audio::Play> plays = app_.audio().drain();
    // One look at the steered ship a frame serves the hum, the wake, the telegraph and the
    // beds' captions.
    const std::optional<ShipState> ship = app_.scene() ? readShipState(*app_.scene()) : std::nullopt;
    m.captions->heard(plays, app_.time().now);
    for (const std::string& bed : m.bedCaptions.follow(app_.scene(), ship, app_.time().now))
        m.captions->heard(bed, app_.time().now);
    // The hint goes at the player's first input in its level: a press, a click, a key.
    const engine::Input& input = app_.input();
    if (input.pointerHeld() || input.escapeWentDown() || !input.uiEvents().empty()) dismissHint();
    m.sound->play(plays);
    m.sound->update(app_.scene(), ship, app_.time().now);
    m.renderer->follow(app_.scene(), ship, app_.time().now);
    if (app_.screenKeptOn() && !m.screenSaverOff) {
        SDL_DisableScreenSaver();
        m.screenSaverOff = true;
    }
    drawFrame(ship);
}

void DesktopFrontEnd::drawFrame(const std::optional<ShipState>& ship) {
    Impl& m = *impl_;
    if (plan_ == FramePlan::Skip) {
        showDrawnFrame();
        return;
    }

    const engine::Vec2 reference = app_.config().screenSize;
    const engine::Vec2 drawable = drawableSize();
    // Letterboxing is symmetric, so the box is the same counted from the top or the bottom.
    const ScreenBox box = letterbox(drawable, reference, true);
    const float aspect = reference.x / reference.y;
    m.renderScale = m.sceneScale(box);

    const double preparing = FrameStats::threadCpuSeconds();
    // The interface is built every frame, so it answers the pointer at once.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const engine::GameObject* focused = driver_ ? driver_->focused() : m.router.focused().get();
    m.overlay->setInterfaceScale(m.settings.interfaceScale);
    m.overlay->build(app_.scene(), letterbox(m.windowSize(), reference), focused, &m.router.keys());
    if (ship) Telegraph::draw(*ship, letterbox(m.windowSize(), reference), reference);
    if (m.designerShown && app_.scene()) {
        const std::optional<TimelineProgress> timeline = m.timeline ? m.timeline(*app_.scene()) : std::nullopt;
        m.designer.draw(app_.scene(), letterbox(m.windowSize(), reference), reference, app_.input().pointerPosition(),
                        timeline, app_.time().now);
    }
    m.problem.draw(letterbox(m.windowSize(), reference));
    drawPanels();
    ImGui::Render();
    const ImDrawData* ui = ImGui::GetDrawData();

    // What is drawn is worked out before the last frame goes on show: the driver finishes
    // that one's pixels meanwhile, where the swap would otherwise wait for them.
    const bool offScreen = m.renderScale < 1.0f || !m.windowDepth;
    m.renderer->prepare(app_.scene(), ship, offScreen ? SceneTarget::pageBox(box, m.renderScale) : box, aspect,
                        app_.time().now);
    prepareCpu_ += FrameStats::threadCpuSeconds() - preparing;
    showDrawnFrame();

    const GlFunctions& gl = m.gl;
    gl.Viewport(0, 0, static_cast<GLsizei>(drawable.x), static_cast<GLsizei>(drawable.y));
    gl.Disable(GL_SCISSOR_TEST);
    // The scene paints every pixel of its box (the sky fills what nothing else does) and
    // clears its own depth, so only the bars of a letterboxed window need a colour: a
    // software renderer pays for each pass over the whole window.
    if (leavesBars(box, drawable)) {
        gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    bool reduced = false;
    if (offScreen) {
        try {
            if (!m.target) m.target = std::make_unique<SceneTarget>(m.gl, m.multisamples);
            m.target->begin(box, m.renderScale);
            reduced = true;
        } catch (const std::runtime_error& e) {
            // Without a depth buffer of its own the window cannot show the scene at all.
            if (!m.windowDepth) throw FrontEndError(e.what());
            // The game goes on at full resolution rather than stopping.
            app_.warn(std::string(e.what()) + "; the scene is drawn at full resolution from now on");
            m.target.reset();
            m.fixedScale = m.renderScale = 1.0f;
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.Viewport(0, 0, static_cast<GLsizei>(drawable.x), static_cast<GLsizei>(drawable.y));
            m.renderer->prepare(app_.scene(), ship, box, aspect, app_.time().now);
        }
    }
    m.renderer->submit();
    if (reduced) {
        // The scene drawn a frame ago goes on show while this one is finished, unless that
        // one was seen through another camera (a new scene or view must not flash the old
        // one) or this frame's picture is kept.
        const uint64_t view = viewKey(app_.scene());
        const bool sameView = view != 0 && view == m.lastView;
        m.lastView = view;
        m.target->present(box,
                          sameView && !pictureWanted() ? SceneTarget::Show::LastFrame : SceneTarget::Show::ThisFrame);
    }

    gl.Viewport(0, 0, static_cast<GLsizei>(drawable.x), static_cast<GLsizei>(drawable.y));
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    drawn_ = m.renderer->tally();
    for (int i = 0; ui && i < ui->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : ui->CmdLists[i]->CmdBuffer)
            if (!cmd.UserCallback) drawn_.add(cmd.ElemCount / 3);

    // Reading pixels back stalls the pipeline, so only the frame that is kept is read; a game
    // that quits ends its run with the frame it quit in.
    if (pictureWanted()) capture();
    // On show at the next frame's swap; meanwhile the driver starts on its pixels.
    gl.Flush();
    drawnNotShown_ = true;
}

void DesktopFrontEnd::showDrawnFrame() {
    if (!drawnNotShown_) return;
    drawnNotShown_ = false;
    SDL_GL_SwapWindow(impl_->window);
    if (stats_) stats_->shown(FrameStats::processAgeSeconds());
    if (impl_->governed && impl_->governor) impl_->governor->frame(FrameStats::wallClockSeconds());
}

uint64_t DesktopFrontEnd::run(const RunLimits& limits) {
    Impl& m = *impl_;
    using Clock = std::chrono::steady_clock;
    FrameDriver* driver = limits.driver;
    driver_ = driver;
    // Screenshot and driven runs go as fast as they can; play waits for the display.
    const bool fast = driver ? !driver->paced() : limits.fixedDelta > 0.0;
    m.vsync = SDL_GL_SetSwapInterval(fast ? 0 : 1) == 0 && !fast;
    // Pictures of a driven run stay at one scale, whatever the machine's load.
    m.governed = !fast && !driver && m.fixedScale <= 0.0f;
    const engine::Vec2 reference = app_.config().screenSize;
    uint64_t played = 0;
    double clock = 0.0;
    auto last = Clock::now();
    auto nextDraw = last;
    bool everyFrameSince = false;
    bool hadFocus = false;
    // Without a frame limit the last frame is not known ahead, so each is kept.
    const bool keepEveryFrame = limits.captureLast && limits.frames == 0;
    stats_ = limits.stats;
    if (limits.stats) limits.stats->start(FrameStats::wallClockSeconds(), FrameStats::processCpuSeconds());
    while (!app_.quitRequested() && (limits.frames == 0 || played < limits.frames) &&
           (limits.seconds <= 0.0 || clock < limits.seconds)) {
        bool open = true;
        const engine::Vec2 window = m.windowSize();
        const ScreenBox box = letterbox(window, reference);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_QUIT) open = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                m.designerShown = !m.designerShown;
            const bool typing = m.overlay->typing();
            m.pointer.handle(e, box, window, reference, m.overlay->hasPointer(), typing);
            if (driver) continue;
            if (typing) typeInto(*m.overlay, e);
            // The settings screen asked for a new key or button: the next one pressed is it.
            if (m.remap && e.type == SDL_KEYDOWN && !e.key.repeat && m.remap->device == KeyMap::Device::Keyboard) {
                remapTo(DeviceFeed::keyName(e.key.keysym.sym));
                continue;
            }
            if (m.remap && e.type == SDL_CONTROLLERBUTTONDOWN && m.remap->device == KeyMap::Device::Gamepad) {
                const char* name =
                    SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
                remapTo(name && std::string(name) == "back" ? "pad:back" : (name ? name : "pad:back"));
                continue;
            }
            if (e.type == SDL_KEYDOWN || e.type == SDL_CONTROLLERBUTTONDOWN) dismissHint();
            m.devices->handle(e, m.router, typing);
            // A player who leaves the window finds the game where it was (a timed run of
            // frames, a screenshot, has no player to leave).
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) hadFocus = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && hadFocus &&
                limits.fixedDelta <= 0.0) {
                m.router.releaseAll();
                m.router.setPaused(true);
            }
        }
        if (!open) break;
        if (limits.betweenFrames) limits.betweenFrames();

        double dt = 0.0;
        bool draw = true;
        bool keep = keepEveryFrame;
        if (driver) {
            m.overlay->discard();
            const std::optional<double> next = driver->beginFrame();
            if (!next) break;
            dt = *next;
            keep = keep || driver->wantsPicture();
            const bool everyFrame = driver->drawsEveryFrame();
            if (everyFrame && !everyFrameSince && limits.stats)
                limits.stats->start(FrameStats::wallClockSeconds(), FrameStats::processCpuSeconds());
            everyFrameSince = everyFrameSince || everyFrame;
            // Drawing only reads the game, so a fast run leaves out the frames nobody will
            // look at; a software-drawn window would otherwise take minutes per game minute.
            draw = driver->paced() || everyFrame || keep || Clock::now() >= nextDraw;
            if (driver->paced()) {
                const double spent = std::chrono::duration<double>(Clock::now() - last).count();
                if (spent < dt) SDL_Delay(static_cast<Uint32>((dt - spent) * 1000.0));
            }
        } else {
            const ControlRouter::Frame keys = m.router.collect(app_);
            handleDesktopControls(keys.desktop);
            if (engine::GameObject* field = m.router.takeEditRequest()) m.overlay->startEditing(field);
            // Leaving the settings screen, by Back or Escape, saves what was changed there.
            if (m.lastScreen == Screen::Settings && m.router.screen() != Screen::Settings) {
                m.remap.reset();
                keepSettings();
            }
            m.lastScreen = m.router.screen();
            m.pointer.feed(app_.input());
            // A key's pad holds the finger where the mouse does not.
            if (!m.pointer.held() && keys.padTag) {
                if (auto p = tagOnScreen(app_, *keys.padTag)) m.padPointer = *p;
                app_.input().setPointer(true, m.padPointer);
                app_.input().setPointerPad(*keys.padTag, keys.by);
            }
            // While paused the screen is the panels'; a press on the game's buttons is lost.
            if (m.router.paused())
                m.overlay->discard();
            else
                m.overlay->deliver(app_.input());
            dt = std::chrono::duration<double>(Clock::now() - last).count();
            if (limits.fixedDelta > 0.0) {
                dt = limits.fixedDelta;
            } else if (!m.vsync && dt < kPacedFrame) {
                SDL_Delay(static_cast<Uint32>((kPacedFrame - dt) * 1000.0));
                dt = std::chrono::duration<double>(Clock::now() - last).count();
            }
        }
        if (dt > 0.0) m.framesPerSecond = m.framesPerSecond > 0.0 ? 0.95 * m.framesPerSecond + 0.05 / dt : 1.0 / dt;
        last = Clock::now();
        keep = keep || (limits.captureLast && limits.frames > 0 && played + 1 == limits.frames);
        plan_ = !draw                ? FramePlan::Skip
                : keep               ? FramePlan::DrawKeep
                : limits.captureLast ? FramePlan::DrawKeepOnQuit
                                     : FramePlan::Draw;
        if (driver) handleDesktopControls(driver->desktopControls());
        const bool standing = driver ? driver->screen() != Screen::Game : m.router.paused();
        if (standing != m.soundPaused) m.sound->setPaused(m.soundPaused = standing);
        frontEndCpu_ = prepareCpu_ = 0.0;
        const double frameStarted = FrameStats::threadCpuSeconds();
        if (standing) {
            // A paused frame is no game frame: the game's time stands, the picture and its
            // panels are drawn again.
            drawFrame(app_.scene() ? readShipState(*app_.scene()) : std::nullopt);
        } else {
            app_.frame(dt);
        }
        // The game's step is the frame's work on this thread less the front end's own.
        const FrameStats::CpuSide side{
            standing ? 0.0 : std::max(0.0, FrameStats::threadCpuSeconds() - frameStarted - frontEndCpu_), prepareCpu_};
        // A frame left undrawn tells nothing about what drawing costs, nor does saving a
        // driven run's pictures.
        if (limits.stats) {
            if (draw)
                limits.stats->frame(FrameStats::wallClockSeconds(), FrameStats::processCpuSeconds(), drawn_, side);
            else
                limits.stats->skipped(FrameStats::wallClockSeconds(), FrameStats::processCpuSeconds());
        }
        if (driver) {
            if (draw) {
                const auto drawn = Clock::now();
                const double cost = std::chrono::duration<double>(drawn - last).count();
                nextDraw = drawn + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                       std::max(kFastRunRedraw, cost / kFastRunDrawShare)));
            }
            driver->endFrame(captured_);
            if (limits.stats) limits.stats->skipped(FrameStats::wallClockSeconds(), FrameStats::processCpuSeconds());
        }
        ++played;
        clock += dt;
    }
    showDrawnFrame();
    stats_ = nullptr;
    plan_ = FramePlan::Draw;
    driver_ = nullptr;
    keepSettings();
    return played;
}

}  // namespace frontend
