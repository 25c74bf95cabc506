/*
 * Keeps the requested pictures sorted by time and walks them with one index that only moves
 * forward. Frames and the clock come from the source; ending a frame saves the pictures that are
 * due, then ends the source's frame.
 */
#include "app/window_driver.h"

#include <algorithm>

#include "frontend/shell/desktop_front_end.h"

namespace valdora {

namespace {
// As for input actions: decimal times must not slip a frame.
constexpr double kClockEpsilon = 1e-9;
}  // namespace

WindowDriver::WindowDriver(FrameSource& source, std::vector<TimedPicture> pictures, bool paced, int shrink,
                           std::optional<double> drawFrom)
    : source_(source), pictures_(std::move(pictures)), paced_(paced), shrink_(shrink), drawFrom_(drawFrom) {
    // The due check looks at the next picture alone, so it relies on this order; equal times keep
    // the order given.
    std::stable_sort(pictures_.begin(), pictures_.end(),
                     [](const TimedPicture& a, const TimedPicture& b) { return a.time < b.time; });
}

std::optional<double> WindowDriver::beginFrame() { return source_.beginFrame(); }

bool WindowDriver::wantsPicture() const {
    return next_ < pictures_.size() && pictures_[next_].time <= source_.clock() + kClockEpsilon;
}

bool WindowDriver::drawsEveryFrame() const { return drawFrom_ && *drawFrom_ <= source_.clock() + kClockEpsilon; }

void WindowDriver::endFrame(const frontend::Pixels& picture) {
    while (wantsPicture()) {
        // Several pictures can be due in one frame and share its pixels. The index moves on before
        // saving, so a failed write is recorded once and not retried.
        const std::string& file = pictures_[next_++].file;
        if (!frontend::savePng(file, shrunk(picture, shrink_))) failed_.push_back(file);
    }
    source_.endFrame();
}

frontend::Pixels shrunk(const frontend::Pixels& picture, int factor) {
    if (factor <= 1) return picture;
    frontend::Pixels out;
    // Division drops the remainder, so blocks stay inside the picture: width 101 at factor 4 gives
    // 25, and the last column is unused.
    out.width = picture.width / factor;
    out.height = picture.height / factor;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    const auto at = [](const frontend::Pixels& p, int x, int y) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4;
    };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += picture.rgba[at(picture, x * factor + dx, y * factor + dy) + c];
                // Rounds down: a 2 x 2 block of 10, 11, 11, 11 sums to 43 and gives 10.
                out.rgba[at(out, x, y) + c] = static_cast<uint8_t>(sum / (factor * factor));
            }
    return out;
}

}  // namespace valdora
