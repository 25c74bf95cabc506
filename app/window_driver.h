#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/frame_source.h"
#include "app/timed_picture.h"
#include "frontend/shell/frame_driver.h"

namespace frontend {
struct Pixels;
}

namespace valdora {

// Plays a frame source (an input script, a replay) in the window and takes the pictures
// asked for: each in the first frame that starts at or after its time.
class WindowDriver : public frontend::FrameDriver {
public:
    // Pictures are written `shrink` times smaller than the window, each pixel the mean of
    // its block. From `drawFrom` seconds of the runner's clock on every frame is drawn.
    WindowDriver(FrameSource& source, std::vector<TimedPicture> pictures, bool paced, int shrink = 1,
                 std::optional<double> drawFrom = std::nullopt);

    std::optional<double> beginFrame() override;
    bool wantsPicture() const override;
    void endFrame(const frontend::Pixels& picture) override;
    bool paced() const override { return paced_; }
    frontend::Screen screen() const override { return source_.screen(); }
    std::vector<frontend::Control> desktopControls() const override { return source_.desktopControls(); }
    const engine::GameObject* focused() const override { return source_.focused(); }
    bool drawsEveryFrame() const override;

    // Pictures that could not be written.
    const std::vector<std::string>& failed() const { return failed_; }
    // Pictures whose time the run never reached.
    std::vector<TimedPicture> missed() const {
        return {pictures_.begin() + static_cast<std::ptrdiff_t>(next_), pictures_.end()};
    }

private:
    FrameSource& source_;
    std::vector<TimedPicture> pictures_;  // by time
    std::size_t next_ = 0;
    bool paced_;
    int shrink_;
    std::optional<double> drawFrom_;
    std::vector<std::string> failed_;
};

// `picture` made `factor` times smaller, each pixel the mean of its factor x factor block.
frontend::Pixels shrunk(const frontend::Pixels& picture, int factor);

}  // namespace valdora
