/*
 * Maps a reference-screen point through the letterbox to a window pixel, fetches it as a
 * one-by-one X image and scales its channels to 0..255; without VALDORA_TEST_X11 the result is
 * always empty.
 */
#include "display_pixels.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "frontend/base/screen_box.h"

// Last: X11's headers define names such as None and Status as macros.
#ifdef VALDORA_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace frontend_testing {

std::optional<std::array<int, 3>> shownOnDisplay(engine::Vec2 reference, engine::Vec2 screenSize) {
#ifdef VALDORA_TEST_X11
    SDL_Window* shown = SDL_GL_GetCurrentWindow();
    SDL_SysWMinfo info;
    // SDL reads this version before filling info, so it must be set first.
    SDL_VERSION(&info.version);
    if (!shown || !SDL_GetWindowWMInfo(shown, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    int w = 0, h = 0;
    SDL_GetWindowSize(shown, &w, &h);
    const engine::Vec2 px = frontend::letterbox({float(w), float(h)}, screenSize).fromReference(reference, screenSize);
    XImage* image =
        XGetImage(info.info.x11.display, info.info.x11.window, int(px.x), int(px.y), 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    auto channel = [pixel](unsigned long mask) {
        // Shifts the mask down to bit 0 to find the channel's place and maximum: 0xF800 gives
        // shift 11 and mask 31, so a raw 16 becomes 131.
        int shift = 0;
        while (mask && !(mask & 1ul)) mask >>= 1, ++shift;
        return mask ? int(((pixel >> shift) & mask) * 255 / mask) : 0;
    };
    const std::array<int, 3> rgb{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
    // The masks belong to the image, so rgb is computed before this frees it.
    XDestroyImage(image);
    return rgb;
#else
    (void)reference;
    (void)screenSize;
    return std::nullopt;
#endif
}

}  // namespace frontend_testing
