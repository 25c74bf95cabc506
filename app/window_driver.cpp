#include "app/window_driver.h"

#include <algorithm>

#include "frontend/desktop_front_end.h"

namespace valdora {

namespace {
// As for input actions: decimal times must not slip a frame.
constexpr double kClockEpsilon = 1e-9;
}  // namespace

WindowDriver::WindowDriver(FrameSource& source, std::vector<TimedPicture> pictures, bool paced)
    : source_(source), pictures_(std::move(pictures)), paced_(paced) {
    std::stable_sort(pictures_.begin(), pictures_.end(),
                     [](const TimedPicture& a, const TimedPicture& b) { return a.time < b.time; });
}

std::optional<double> WindowDriver::beginFrame() { return source_.beginFrame(); }

bool WindowDriver::wantsPicture() const {
    return next_ < pictures_.size() && pictures_[next_].time <= source_.clock() + kClockEpsilon;
}

void WindowDriver::endFrame(const frontend::Pixels& picture) {
    while (wantsPicture()) {
        const std::string& file = pictures_[next_++].file;
        if (!frontend::savePng(file, picture)) failed_.push_back(file);
    }
    source_.endFrame();
}

}  // namespace valdora
