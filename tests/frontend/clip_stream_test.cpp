// Long clips play through a few small buffers refilled as they play: heard through, across a
// bed's loop and after a stall longer than the buffers hold, and gone once a one-shot ends.
// Mixed into memory, so the player's output is what is measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/world/camera.h"
#include "frontend/sound/sound_player.h"
#include "frontend_fixtures.h"

namespace {

constexpr int kRate = 48000;
constexpr float kFrame = 1.0f / 60.0f;

class ClipStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "none", 0);
        engine::GameObject& eye = world_.object("Eye");
        eye.addComponent<engine::Camera>();
        world_.wake(eye);
    }
    std::unique_ptr<frontend::SoundPlayer> player(const nlohmann::json& clips) {
        catalogue_ = {{"clips", clips}};
        return std::make_unique<frontend::SoundPlayer>(
            frontend_testing::looksFrom(catalogue_), "", [](const std::string&) {},
            frontend::SoundOutput{true, kRate, kFrame});
    }
    // `seconds` of play, a frame at a time, the player updated each frame.
    void play(frontend::SoundPlayer& p, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            p.update(&world_.scene(), std::nullopt, now_);
            now_ += kFrame;
            p.render(kFrame, out_);
        }
    }
    // RMS of the left channel over [from, to) seconds of what was mixed.
    float rms(float from, float to) const {
        const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
        double sum = 0.0;
        for (std::size_t i = a; i < b && 2 * i < out_.size(); ++i) sum += double(out_[2 * i]) * out_[2 * i];
        return static_cast<float>(std::sqrt(sum / double(b - a)));
    }
    // The quietest 50 ms over [from, to).
    float quietest(float from, float to) const {
        float q = 1e9f;
        for (float t = from; t + 0.05f <= to; t += 0.05f) q = std::min(q, rms(t, t + 0.05f));
        return q;
    }

    frontend_testing::SceneApp world_;
    nlohmann::json catalogue_;
    std::vector<float> out_;
    double now_ = 0.0;
};

TEST_F(ClipStreamTest, ABedStreamsThroughItsLoopAndComesBackAfterAStall) {
    auto p = player({{"AmbienceSea", {{"family", "sea"}, {"length", 11.0}}}});
    if (!p->hasDevice()) GTEST_SKIP() << "this OpenAL cannot mix into memory";
    play(*p, 25.0f);
    const float level = rms(5.0f, 25.0f);
    EXPECT_GT(level, 0.01f);
    // Past the first loop at 11 s and the second at 22 s without a gap.
    EXPECT_GT(quietest(3.0f, 25.0f), level * 0.2f);
    // No updates for three seconds, far longer than the buffers reach: the bed runs dry...
    const float stalled = 25.0f;
    p->render(3.0, out_);
    EXPECT_LT(rms(stalled + 2.0f, stalled + 3.0f), level * 0.01f);
    // ...and plays on as soon as the player is updated again.
    play(*p, 3.0f);
    EXPECT_GT(quietest(stalled + 3.1f, stalled + 6.0f), level * 0.2f);
}

TEST_F(ClipStreamTest, ALongTunePlaysToItsEndFromItsScoreAndThenFallsSilent) {
    auto p = player({{"Tune", {{"family", "band"}, {"tune", "hymn"}, {"length", 12.0}}}});
    if (!p->hasDevice()) GTEST_SKIP() << "this OpenAL cannot mix into memory";
    play(*p, 0.1f);
    p->play({{"Tune", {0.0f, 0.0f, 2.0f}, 1.0f}});
    play(*p, 16.0f);
    // Heard second after second to the end, the tune's own breaths aside, then nothing.
    for (float t = 0.5f; t < 11.0f; t += 1.0f) EXPECT_GT(rms(t, t + 1.0f), 0.005f) << t;
    EXPECT_EQ(rms(12.6f, 16.0f), 0.0f);
}

TEST_F(ClipStreamTest, OnlyTheBedsTheStoryCallsForAreMadeAndOneThatFadedOutGivesItsClipBack) {
    auto p = player({{"AmbienceSea", {{"family", "sea"}, {"length", 3.0}}},
                     {"AmbienceHull", {{"family", "groans"}, {"length", 3.0}}}});
    if (!p->hasDevice()) GTEST_SKIP() << "this OpenAL cannot mix into memory";
    play(*p, 1.0f);
    EXPECT_NE(p->envelope("AmbienceSea", true), nullptr);
    EXPECT_EQ(p->envelope("AmbienceHull", true), nullptr) << "no hull groans ashore";
    // The liner has struck: the hull groans.
    frontend::ShipState struck;
    struck.liner = true;
    struck.cruise = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        p->update(&world_.scene(), struck, now_);
        now_ += kFrame;
        p->render(kFrame, out_);
    }
    EXPECT_NE(p->envelope("AmbienceHull", true), nullptr);
    // A new scene without a ship: the hull fades out and its clip goes; the sea stays.
    world_.app().emptyScene("Score");
    play(*p, 2.0f);
    EXPECT_EQ(p->envelope("AmbienceHull", true), nullptr);
    EXPECT_NE(p->envelope("AmbienceSea", true), nullptr);
    EXPECT_GT(rms(now_ - 0.5f, now_), 0.001f);
}

}  // namespace
