// Frame cost figures: warm-up frames left out, the recent frames told on their own, CPU time
// over wall time as the cores kept busy.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/shell/frame_stats.h"

namespace {

using frontend::DrawTally;
using frontend::FrameStats;

// Frames of `wallMs` each that keep `cores` cores busy and draw `calls` calls of 100 triangles.
void play(FrameStats& stats, int frames, double wallMs, double cores, int calls, double& wall, double& cpu) {
    for (int i = 0; i < frames; ++i) {
        wall += wallMs / 1000.0;
        cpu += cores * wallMs / 1000.0;
        DrawTally drawn;
        // The first of a frame's calls draws the sea.
        for (int c = 0; c < calls; ++c) c == 0 ? drawn.addSea(100) : drawn.add(100);
        stats.frame(wall, cpu, drawn);
    }
}

TEST(FrameStats, LeavesOutTheWarmUpAndTellsTheRecentFramesApart) {
    FrameStats stats(/*warmUpFrames=*/2, /*recentFrames=*/4);
    double wall = 10.0, cpu = 3.0;
    stats.start(wall, cpu);
    play(stats, 2, 500.0, 1.0, 50, wall, cpu);  // shaders compiling: not counted
    play(stats, 6, 20.0, 2.0, 10, wall, cpu);
    play(stats, 4, 10.0, 3.0, 4, wall, cpu);

    const FrameStats::Span& whole = stats.whole();
    EXPECT_EQ(stats.framesSeen(), 12u);
    EXPECT_EQ(whole.frames, 10u);
    EXPECT_NEAR(whole.wallMsPerFrame(), (6 * 20.0 + 4 * 10.0) / 10, 1e-9);
    EXPECT_NEAR(whole.cpuMsPerFrame(), (6 * 40.0 + 4 * 30.0) / 10, 1e-9);
    EXPECT_NEAR(whole.slowestSeconds, 0.020, 1e-9);
    EXPECT_NEAR(whole.drawCallsPerFrame(), (6 * 10 + 4 * 4) / 10.0, 1e-9);
    EXPECT_NEAR(whole.trianglesPerFrame(), whole.drawCallsPerFrame() * 100, 1e-9);

    const FrameStats::Span recent = stats.recent();
    EXPECT_EQ(recent.frames, 4u);
    EXPECT_NEAR(recent.framesPerSecond(), 100.0, 1e-6);
    EXPECT_NEAR(recent.coresBusy(), 3.0, 1e-9);
    EXPECT_NEAR(recent.drawCallsPerFrame(), 4.0, 1e-9);
    EXPECT_NEAR(recent.drawCallsBesideTheSeaPerFrame(), 3.0, 1e-9);

    std::ostringstream out;
    stats.report(out);
    EXPECT_NE(out.str().find("stats: run frames=10 fps=62.5 frame_ms=16.00"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("stats: recent frames=4 fps=100.0 frame_ms=10.00 slowest_ms=10.00 cpu_ms=30.00 "
                             "cores=3.00 draws=4 triangles=400"),
              std::string::npos)
        << out.str();
}

TEST(FrameStats, FramesLeftUndrawnCountNowhere) {
    // A fast run: nine quick frames stepped but not drawn between each drawn one.
    FrameStats stats(/*warmUpFrames=*/1, /*recentFrames=*/10);
    double wall = 0.0, cpu = 0.0;
    stats.start(wall, cpu);
    for (int drawnFrame = 0; drawnFrame < 4; ++drawnFrame) {
        for (int i = 0; i < 9; ++i) {
            wall += 0.001;
            cpu += 0.001;
            stats.skipped(wall, cpu);
        }
        play(stats, 1, drawnFrame == 0 ? 400.0 : 20.0, 2.0, 5, wall, cpu);
    }
    EXPECT_EQ(stats.framesSeen(), 4u);
    EXPECT_EQ(stats.whole().frames, 3u) << "the first drawn frame is the warm-up";
    EXPECT_NEAR(stats.whole().wallMsPerFrame(), 20.0, 1e-9);
    EXPECT_NEAR(stats.recent().coresBusy(), 2.0, 1e-9);
    EXPECT_NEAR(stats.recent().drawCallsPerFrame(), 5.0, 1e-9);
}

TEST(FrameStats, ARunTooShortToMeasureReportsZerosRatherThanNonsense) {
    FrameStats stats(30, 300);
    double wall = 1.0, cpu = 1.0;
    stats.start(wall, cpu);
    // Five frames stay inside the warm-up of 30, so every average has zero frames and zero seconds
    // to divide by and must still come out as 0.
    play(stats, 5, 16.0, 1.0, 3, wall, cpu);
    EXPECT_EQ(stats.whole().frames, 0u);
    EXPECT_EQ(stats.whole().framesPerSecond(), 0.0);
    EXPECT_EQ(stats.recent().cpuMsPerFrame(), 0.0);
    std::ostringstream out;
    stats.report(out);
    EXPECT_NE(out.str().find("stats: run frames=0 fps=0.0"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("nan"), std::string::npos) << out.str();
}

}  // namespace
