// The sound player through a real OpenAL device: OpenAL Soft's wave writer stands in for
// the speakers, so what the player sends out can be measured (skipped where that driver
// is missing).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/world/camera.h"
#include "engine/world/renderer.h"
#include "engine/world/script.h"
#include "frontend/sound/sound_player.h"
#include "frontend/sound/sound_synth.h"
#include "frontend/sound/wav_file.h"
#include "frontend_fixtures.h"

namespace {

namespace fs = std::filesystem;
using frontend_testing::SceneApp;

// The liner's controller as the front end reads it: by its type and field names.
class LinerController : public engine::Script {
public:
    const char* typeName() const override { return "UserControl"; }
    void describe(engine::Fields& f) override {
        f.field("Speed", throttle);
        f.field("Valdora", liner);
    }
    float throttle = 0.0f;
    bool liner = true;
};

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("valdora-sound-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        wav_ = (dir_ / "out.wav").string();
        std::ofstream((dir_ / "alsoft.conf").string())
            << "[general]\ndrivers=wave\nfrequency=32000\nchannels=mono\n[wave]\nfile=" << wav_ << "\n";
        // OpenAL Soft reads its configuration when it first starts, which is here.
        setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").string().c_str(), 1);
        camera_ = &world_.object("Eye");
        camera_->addComponent<engine::Camera>();
        world_.wake(*camera_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<frontend::SoundPlayer> player(const nlohmann::json& clips) {
        catalogue_ = {{"clips", clips}};
        auto p = std::make_unique<frontend::SoundPlayer>(frontend_testing::looksFrom(catalogue_), "",
                                                         [](const std::string&) {});
        return p;
    }
    // Updates the player for `seconds` of wall-clock time, as frames would.
    void run(frontend::SoundPlayer& p, float seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            p.update(&world_.scene());
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    // What reached the "speakers", as mono floats.
    std::vector<float> recorded(int& rate) {
        SDL_AudioSpec format;
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(wav_.c_str(), &format, &data, &length)) return {};
        rate = format.freq;
        std::vector<float> out;
        const int channels = std::max<int>(1, format.channels);
        if (format.format == AUDIO_S16SYS) {
            const auto* s = reinterpret_cast<const int16_t*>(data);
            for (Uint32 i = 0; i + static_cast<Uint32>(channels) <= length / 2; i += static_cast<Uint32>(channels))
                out.push_back(static_cast<float>(s[i]) / 32768.0f);
        } else if (format.format == AUDIO_F32SYS) {
            const auto* s = reinterpret_cast<const float*>(data);
            for (Uint32 i = 0; i + static_cast<Uint32>(channels) <= length / 4; i += static_cast<Uint32>(channels))
                out.push_back(s[i]);
        }
        SDL_FreeWAV(data);
        return out;
    }
    static float rms(const std::vector<float>& s, int rate, float from, float to) {
        const auto a = std::min(s.size(), static_cast<std::size_t>(from * static_cast<float>(rate)));
        const auto b = std::min(s.size(), static_cast<std::size_t>(to * static_cast<float>(rate)));
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
        return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
    }
    // Upward zero crossings a second: follows the hum's pitch.
    static float crossings(const std::vector<float>& s, int rate, float from, float to) {
        const auto a = std::min(s.size(), static_cast<std::size_t>(from * static_cast<float>(rate)));
        const auto b = std::min(s.size(), static_cast<std::size_t>(to * static_cast<float>(rate)));
        int n = 0;
        for (std::size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
        return static_cast<float>(n) / (to - from);
    }

    SceneApp world_;
    engine::GameObject* camera_ = nullptr;
    nlohmann::json catalogue_;
    fs::path dir_;
    std::string wav_;
};

TEST_F(SoundPlayerTest, OneShotsFadeWithDistanceFromTheCamera) {
    std::vector<float> out;
    int rate = 0;
    {
        auto p = player({{"Knock", {{"family", "knock"}, {"reach", 10}}}});
        if (!p->hasDevice()) GTEST_SKIP() << "no OpenAL wave writer here";
        p->update(&world_.scene());
        p->play({{"Knock", {0.0f, 0.0f, 5.0f}, 1.0f}});
        run(*p, 1.0f);
        p->play({{"Knock", {0.0f, 0.0f, 400.0f}, 1.0f}});
        run(*p, 1.0f);
    }
    out = recorded(rate);
    if (out.empty()) GTEST_SKIP() << "the wave writer left nothing to read";
    // Find the two knocks by their onsets: the loudest 0.1 s of each second.
    float near = 0.0f, far = 0.0f;
    for (float t = 0.0f; t < 0.95f; t += 0.05f) near = std::max(near, rms(out, rate, t, t + 0.1f));
    for (float t = 1.0f; t < 1.95f; t += 0.05f) far = std::max(far, rms(out, rate, t, t + 0.1f));
    EXPECT_GT(near, 0.01f) << "the near knock is heard";
    EXPECT_LT(far, near * 0.1f) << "a knock 400 m off is far quieter than one at 5 m (reach 10 m)";
}

TEST_F(SoundPlayerTest, TheEngineHumFollowsTheThrottleAndRunsDownWhenItsSourceGoesOff) {
    engine::GameObject& liner = world_.object("Liner");
    auto& controller = liner.addComponent<LinerController>();
    engine::GameObject& prop = world_.object("Prop2", &liner);
    prop.setPosition({0.0f, 0.0f, 3.0f});
    auto& source = prop.addComponent<engine::AudioSource>();
    source.clip.name = "EngineHum";
    source.loop = true;
    // Heard at its clip's own level, right by the listener: the mix's make-up gain is taken
    // back out, so what is weighed is the hum's own rise and fall rather than the bus.
    source.volume = 1.0f / frontend::SoundPlayer::kMixLevel;
    world_.wake(liner);
    std::vector<float> out;
    int rate = 0;
    float lead = 0.0f;  // the recording runs from the device's start; the timeline from the hum's
    {
        const auto opened = std::chrono::steady_clock::now();
        auto p = player({{"EngineHum", {{"family", "engine"}, {"length", 4.0}}}});
        if (!p->hasDevice()) GTEST_SKIP() << "no OpenAL wave writer here";
        p->update(&world_.scene());
        p->finishClips();
        lead = std::chrono::duration<float>(std::chrono::steady_clock::now() - opened).count();
        run(*p, 1.5f);
        controller.throttle = -1100.0f;  // full ahead
        run(*p, 4.0f);
        source.setEnabled(false);  // the engines stop
        run(*p, 6.0f);
    }
    out = recorded(rate);
    if (out.size() < static_cast<std::size_t>(static_cast<float>(rate) * (11.0f + lead)))
        GTEST_SKIP() << "the wave writer left too little to read";
    const float idle = rms(out, rate, lead + 0.5f, lead + 1.4f), full = rms(out, rate, lead + 4.5f, lead + 5.4f);
    EXPECT_GT(idle, 0.002f) << "an idling engine is heard";
    EXPECT_GT(full, 1.4f * idle) << "louder at full ahead";
    EXPECT_GT(crossings(out, rate, lead + 4.5f, lead + 5.4f), 1.3f * crossings(out, rate, lead + 0.5f, lead + 1.4f))
        << "and higher";
    EXPECT_LT(rms(out, rate, lead + 1.6f, lead + 1.9f), 0.5f * (idle + full)) << "the engines take time to spin up";
    // Not cut off when the engines stop: still sounding half a second on, lower and
    // quieter, then gone.
    EXPECT_GT(rms(out, rate, lead + 5.9f, lead + 6.2f), 0.2f * full);
    EXPECT_LT(rms(out, rate, lead + 6.5f, lead + 6.8f), rms(out, rate, lead + 5.6f, lead + 5.9f));
    EXPECT_LT(crossings(out, rate, lead + 6.3f, lead + 6.8f), crossings(out, rate, lead + 4.5f, lead + 5.4f));
    EXPECT_LT(rms(out, rate, lead + 10.5f, lead + 11.3f), 0.02f * full) << "silent once the shafts have stopped";
}

// A clip from a file is weighed by what the file holds: a short loud one and a long quiet
// one each get their own length and level, and only the loud one makes the mix turn down.
TEST_F(SoundPlayerTest, AFileClipsLoudnessFollowsTheFile) {
    struct File {
        const char* clip;
        float seconds;
        float level;
        int rate;
        bool turnsTheMixDown;
    };
    // The quiet one first: the mix comes back up only slowly once turned down.
    const File files[] = {{"Drone", 3.0f, 0.1f, 16000, false}, {"Shot", 0.25f, 1.0f, 22050, true}};
    nlohmann::json clips;
    for (const File& f : files) {
        std::vector<float> wave(static_cast<std::size_t>(f.seconds * static_cast<float>(f.rate)));
        for (std::size_t i = 0; i < wave.size(); ++i)
            wave[i] =
                f.level * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / static_cast<float>(f.rate));
        const std::string path = (dir_ / (std::string(f.clip) + ".wav")).string();
        ASSERT_TRUE(frontend::writeWav(path, frontend::toPcm16(wave), f.rate));
        clips[f.clip] = {{"file", path}};
    }
    auto p = player(clips);
    if (!p->hasDevice()) GTEST_SKIP() << "no OpenAL wave writer here";
    p->update(&world_.scene());
    for (const File& f : files) {
        SCOPED_TRACE(f.clip);
        p->play({{f.clip, {0.0f, 0.0f, 0.0f}, 1.0f}});  // at the listener
        const frontend::PeakEnvelope* envelope = p->envelope(f.clip);
        ASSERT_NE(envelope, nullptr);
        EXPECT_NEAR(envelope->length(), f.seconds, 0.01f);
        EXPECT_NEAR(envelope->ahead(0.0f, 0.1f), f.level, 0.01f);
        EXPECT_NEAR(envelope->ahead(f.seconds - 0.1f, 0.1f), f.level, 0.01f);
        EXPECT_EQ(envelope->ahead(f.seconds + 0.05f, 0.1f), 0.0f);
        p->update(&world_.scene());
        EXPECT_EQ(p->masterGain() < 1.0f, f.turnsTheMixDown) << p->masterGain();
    }
    EXPECT_EQ(p->synthesisedCount(), 0u);
}

}  // namespace
