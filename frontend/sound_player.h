#pragma once
#include <AL/alc.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/ref.h"
#include "frontend/look_data.h"


namespace engine {
class Scene;
}

namespace frontend {

// Plays what the game asks to hear through OpenAL: the one-shots drained from Audio at
// their points in the world, and the scene's live AudioSource components (looping ones for
// as long as they stay live, the others once each time they come on). The listener is the
// main camera. A clip's look data may name a WAV or Ogg Vorbis file ({"file":
// "sounds/x.ogg"}, relative to `clipDir`); a clip without a file gets a made-up tone (see
// Tone), so every sound the game makes is heard.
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
    // Moves the listener to the main camera and follows the scene's AudioSources.
    void update(const engine::Scene* scene);

    // Clips made up so far (no device: none), for a look at what lacked a file.
    std::size_t toneCount() const { return tones_; }

private:
    struct Voice {
        unsigned source = 0;
        uint64_t order = 0;  // older one-shots give way first when every voice is busy
    };
    struct Follower {
        unsigned source = 0;  // 0 once a one-shot source has been started and left
        bool seen = false;
    };

    unsigned buffer(const std::string& clip, bool looping);
    unsigned freeVoice();
    void stopFollower(Follower& f);

    LookData looks_;
    std::string clipDir_;
    std::function<void(const std::string&)> warn_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<std::string, unsigned> buffers_;  // by clip name and "~loop" for the hum
    std::vector<Voice> voices_;
    uint64_t played_ = 0;
    std::size_t tones_ = 0;
    // AudioSources by object handle and place in the object's component list.
    std::map<std::pair<uint64_t, std::size_t>, Follower> followers_;
};

}  // namespace frontend
