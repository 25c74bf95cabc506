#pragma once
#include <AL/alc.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/world/audio.h"
#include "engine/world/ref.h"
#include "frontend/base/look_data.h"
#include "frontend/base/ship_state.h"
#include "frontend/sound/clip_maker.h"
#include "frontend/sound/engine_hum.h"
#include "frontend/sound/sound_mix.h"
#include "frontend/sound/sound_recipe.h"

namespace engine {
class Scene;
}

namespace frontend {

// Plays what the game asks to hear through OpenAL: the one-shots drained from Audio at
// their points in the world, and the scene's live AudioSource components (looping ones for
// as long as they stay live, the others once each time they come on). The listener is the
// main camera. Each clip is synthesised from its recipe in the look data (see SoundRecipe)
// once, on worker threads, from when the first scene that names it loads: the scene plays on
// meanwhile, a sound asked for before its clip is ready starts when it is (a one-shot that
// would start late by more than kLateOneShot is left out), and an AudioSource starts as soon
// as its clip is there. A look that names a WAV or Ogg Vorbis
// file ({"file": "sounds/x.ogg"}, relative to `clipDir`) plays that file instead, and the
// mix weighs it by its own samples.
// An engine hum follows the steered ship's throttle and runs down when its source goes off.
// A mix bus turns everything down together when the voices heard at once would clip.
//
// With no sound device the player says so once and stays silent; the game plays on.
class SoundPlayer {
public:
    SoundPlayer(LookData looks, std::string clipDir, std::function<void(const std::string&)> warn);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool hasDevice() const { return context_ != nullptr; }

    void play(const std::vector<engine::Audio::Play>& plays);
    // Moves the listener to the main camera, follows the scene's AudioSources and sets the mix.
    // `ship`: the steered ship as the frame read it, for the engines' hum.
    void update(const engine::Scene* scene, const std::optional<ShipState>& ship);
    void update(const engine::Scene* scene);

    static constexpr float kLateOneShot = 0.5f;  // seconds

    // How many of the clips made ready so far were synthesised (no device: none).
    std::size_t synthesisedCount() const { return synthesised_; }
    // Waits until every clip asked for is made, and takes them in.
    void finishClips();
    // How loud the mix counts a clip from moment to moment; null until the clip is made.
    const PeakEnvelope* envelope(const std::string& clip, bool looping = false) const;
    float masterGain() const { return bus_.gain(); }

private:
    struct Clip {
        unsigned buffer = 0;
        SoundRecipe recipe;
        PeakEnvelope envelope;
        bool ready = false;
    };
    struct Waiting {  // a one-shot whose clip is still being made
        engine::Audio::Play play;
        std::chrono::steady_clock::time_point asked;
    };
    struct Voice {
        unsigned source = 0;
        uint64_t order = 0;  // older one-shots give way first when every voice is busy
        const Clip* clip = nullptr;
        float gain = 0.0f;
        engine::Vec3 position{};
    };
    struct Follower {
        unsigned source = 0;  // 0 once a one-shot source has been started and left
        bool seen = false;
        const Clip* clip = nullptr;
        float volume = 0.0f;
        engine::Vec3 position{};
        bool engine = false;  // an engine hum, which follows the steered ship's throttle
        EngineHum hum;
    };

    // The clip, asked for if it was not; null while it is being made.
    const Clip* readyClip(const std::string& name, bool looping);
    // Takes in the clips the workers finished, and starts the one-shots that waited for them.
    void takeFinishedClips();
    void start(const engine::Audio::Play& play, const Clip& clip);
    void prepare(const engine::Scene& scene);
    // Makes every clip of the list (name, looped) that is not yet made.
    void prepare(const std::vector<std::pair<std::string, bool>>& clips);
    Voice* freeVoice();
    void stopFollower(Follower& f);
    void steerEngines(const std::optional<ShipState>& ship, float dt);
    void mix(float dt);
    float heard(unsigned source, const Clip* clip, float gain, const engine::Vec3& position, bool looping) const;

    LookData looks_;
    std::string clipDir_;
    std::function<void(const std::string&)> warn_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<std::string, Clip> clips_;  // by clip name, and "~loop" after it for a looped one
    std::size_t synthesised_ = 0;
    std::vector<Waiting> waiting_;
    std::unique_ptr<ClipMaker> maker_;  // made with the device
    std::vector<Voice> voices_;
    uint64_t played_ = 0;
    // AudioSources by object handle and place in the object's component list.
    std::map<std::pair<uint64_t, std::size_t>, Follower> followers_;
    std::vector<Follower> dying_;  // engine hums running down after their source went off
    const engine::Scene* scene_ = nullptr;
    std::string sceneName_;
    engine::Vec3 listener_{};
    MixBus bus_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace frontend
