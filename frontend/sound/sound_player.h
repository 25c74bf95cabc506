#pragma once
#include <AL/alc.h>

#include <array>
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
#include "frontend/base/story_clock.h"
#include "frontend/sound/ambience_beds.h"
#include "frontend/sound/clip_maker.h"
#include "frontend/sound/clip_stream.h"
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
// Beds of ambience (see AmbienceBeds) loop under every scene whose look data describes them,
// following the story. Everything is mixed kMixLevel louder than the clips' own levels, and
// a mix bus turns everything down together when the voices heard at once would pass
// kMixCeiling.
//
// With no sound device the player says so once and stays silent; the game plays on.
//
// Offline, the same mix goes into memory instead of a device (OpenAL Soft's loopback): a
// tool plays a game headless and asks for each frame's samples, so what it writes is what a
// player hears, bus, distances and limiter included.
struct SoundOutput {
    bool offline = false;
    int sampleRate = 48000;
    float frameSeconds = 1.0f / 60.0f;  // offline: the game time between two updates
};

class SoundPlayer {
public:
    SoundPlayer(LookData looks, std::string clipDir, std::function<void(const std::string&)> warn,
                SoundOutput output = {});
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool hasDevice() const { return context_ != nullptr; }

    void play(const std::vector<engine::Audio::Play>& plays);
    // Moves the listener to the main camera, follows the scene's AudioSources and sets the mix.
    // `ship`: the steered ship as the frame read it, for the engines' hum. `gameTime` dates
    // the story for the beds; without it the player's own clock stands in.
    void update(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime = -1.0);
    void update(const engine::Scene* scene);

    // How much louder than their own levels the clips are mixed, and the peak the bus holds
    // the mix under (-1.4 dBFS). The level leaves room for the loudest one-shots, so the bus
    // turns the mix down at its real peaks (the strike, blasts, the ship breaking) rather than
    // under every nearby sound.
    static constexpr float kMixLevel = 1.4f;
    static constexpr float kMixCeiling = 0.85f;
    static constexpr float kLateOneShot = 0.5f;  // seconds

    // How many of the clips made ready so far were synthesised (no device: none).
    std::size_t synthesisedCount() const { return synthesised_; }
    // Waits until every clip asked for is made, and takes them in.
    void finishClips();
    // How loud the mix counts a clip from moment to moment; null until the clip is made.
    const PeakEnvelope* envelope(const std::string& clip, bool looping = false) const;
    float masterGain() const { return bus_.gain(); }
    // Offline only: the next `seconds` of the mix appended to `stereo` (left, right, ...;
    // full scale 1). Frames that do not fill a whole sample carry over to the next call.
    void render(double seconds, std::vector<float>& stereo);
    int sampleRate() const { return output_.sampleRate; }

    // The player's levels, 0 to 1: the band's tunes are the music, every other clip an
    // effect; `master` and mute weigh everything. The mix bus still guards the sum.
    void setLevels(float master, float effects, float music, bool muted);
    // Every voice holds where it is (the game is paused) and goes on from there.
    void setPaused(bool paused);

private:
    struct Clip {
        unsigned buffer = 0;
        std::shared_ptr<const StreamedClip> streamed;  // played through a ClipStream instead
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
        std::unique_ptr<ClipStream> stream;  // for a streamed clip
        uint64_t order = 0;                  // older one-shots give way first when every voice is busy
        const Clip* clip = nullptr;
        float gain = 0.0f;
        engine::Vec3 position{};
    };
    struct Follower {
        unsigned source = 0;  // 0 once a one-shot source has been started and left
        std::unique_ptr<ClipStream> stream;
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
    // Puts `clip` on `source` (stopped), whole or as a stream.
    std::unique_ptr<ClipStream> attach(unsigned source, const Clip& clip, bool looping) const;
    void pumpStreams();
    bool busy(const Voice& v) const;
    void prepare(const engine::Scene& scene);
    // Makes every clip of the list (name, looped) that is not yet made.
    void prepare(const std::vector<std::pair<std::string, bool>>& clips);
    Voice* freeVoice();
    void stopFollower(Follower& f);
    void steerEngines(const std::optional<ShipState>& ship, float dt);
    void steerBeds(float dt);
    struct Bed;
    void startBed(Bed& b, const std::string& clip);
    void stopBed(Bed& b);
    void mix(float dt);
    // What the player's levels make of a clip's gain.
    float level(const Clip* clip) const;
    std::vector<unsigned> sources() const;
    float heard(unsigned source, const ClipStream* stream, const Clip* clip, float gain, const engine::Vec3& position,
                bool looping) const;

    LookData looks_;
    std::string clipDir_;
    SoundOutput output_;
    double owedFrames_ = 0.0;  // offline: a part of a sample not yet rendered
    std::function<void(const std::string&)> warn_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<std::string, Clip> clips_;  // by clip name, and "~loop" after it for a looped one
    std::size_t synthesised_ = 0;
    std::vector<Waiting> waiting_;
    std::unique_ptr<ClipMaker> maker_;  // made with the device
    std::vector<Voice> voices_;
    uint64_t played_ = 0;
    float master_ = 1.0f;
    float effects_ = 1.0f;
    float music_ = 1.0f;
    bool muted_ = false;
    bool paused_ = false;
    std::vector<unsigned> pausedSources_;
    // AudioSources by object handle and place in the object's component list.
    std::map<std::pair<uint64_t, std::size_t>, Follower> followers_;
    std::vector<Follower> dying_;  // engine hums running down after their source went off
    struct Bed {
        unsigned source = 0;
        std::unique_ptr<ClipStream> stream;
        const Clip* clip = nullptr;
        float gain = 0.0f;
    };
    std::array<Bed, AmbienceBeds::kBeds> beds_{};
    StoryClock story_;
    double storyTime_ = 0.0;
    const engine::Scene* scene_ = nullptr;
    std::string sceneName_;
    engine::Vec3 listener_{};
    MixBus bus_{kMixCeiling};
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace frontend
