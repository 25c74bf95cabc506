/*
 * Plays the game's sounds through OpenAL in two ways. One-shot plays borrow a source from a shared
 * pool of voices and are not touched again, while live AudioSource components each get a source of
 * their own that update() moves with its object. Both take their sound from buffer(), which loads
 * a clip once or puts a synthesized tone in its place. Without a working device context_ stays
 * null, and playing and updating do nothing.
 */
#include "frontend/sound_player.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "frontend/tone.h"

namespace frontend {

namespace {

// Caps the one-shot pool only; sources that follow objects are made outside it.
constexpr std::size_t kVoices = 32;
// The game's distances are metres of a ship a few hundred metres long: a sound is at full
// strength within a deck's length and fades over the ship's.
constexpr float kReferenceDistance = 15.0f;
// Under the clamped inverse model gain is about 15 / distance: 0.1 at 150 m. Past this distance it
// stops falling, staying near 0.019 rather than reaching silence.
constexpr float kMaxDistance = 800.0f;

// The engine's axes are left-handed, OpenAL's right-handed: mirror the forward axis.
void toAl(const engine::Vec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Index in the high half and generation in the low, so handles that share an index but differ in
// generation get different keys: index 3, generation 2 gives 0x0000000300000002.
uint64_t handleKey(const engine::GameObject& o) {
    return (static_cast<uint64_t>(o.id().index) << 32) | o.id().generation;
}

// A WAV file as one mono 16-bit buffer; positional sound needs one channel.
bool loadWav(const std::string& path, unsigned buffer) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) return false;
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, so only sample format and channel count change. The
    // result is negative when SDL can't convert and 0 when the data already fits.
    const int needed = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, wav.freq);
    if (needed < 0) {
        SDL_FreeWAV(data);
        return false;
    }
    // SDL converts in place, so the buffer must hold the data at its largest: 1000 bytes with a
    // len_mult of 2 need 2000.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy(data, data + length, work.begin());
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (needed > 0 && SDL_ConvertAudio(&cvt) != 0) return false;
    const int bytes = needed > 0 ? cvt.len_cvt : cvt.len;
    alBufferData(buffer, AL_FORMAT_MONO16, work.data(), bytes, wav.freq);
    return alGetError() == AL_NO_ERROR;
}

// An Ogg Vorbis file as one mono 16-bit buffer.
bool loadOgg(const std::string& path, unsigned buffer) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    if (frames <= 0 || channels <= 0 || !samples) {
        std::free(samples);
        return false;
    }
    std::vector<int16_t> mono(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        int sum = 0;
        // Summed as int because 16 bits could overflow: 30000 + 20000 is 50000, which averages to
        // 25000.
        for (int c = 0; c < channels; ++c) sum += samples[f * channels + c];
        mono[static_cast<std::size_t>(f)] = static_cast<int16_t>(sum / channels);
    }
    std::free(samples);
    alBufferData(buffer, AL_FORMAT_MONO16, mono.data(), static_cast<ALsizei>(mono.size() * sizeof(int16_t)), rate);
    return alGetError() == AL_NO_ERROR;
}

// The extension is lowercased first, so "Bell.OGG" is read as Vorbis; whatever isn't ".ogg" is
// tried as WAV.
bool loadSoundFile(const std::string& path, unsigned buffer) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".ogg" ? loadOgg(path, buffer) : loadWav(path, buffer);
}

}  // namespace

SoundPlayer::SoundPlayer(LookData looks, std::string clipDir, std::function<void(const std::string&)> warn)
    : looks_(std::move(looks)), clipDir_(std::move(clipDir)), warn_(std::move(warn)) {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        if (warn_) warn_("no sound device could be opened; playing without sound");
        return;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        if (warn_) warn_("the sound device would not start; playing without sound");
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

// Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
// The context is released before it is destroyed, and the device closes last.
SoundPlayer::~SoundPlayer() {
    if (!context_) return;
    for (auto& [key, f] : followers_) stopFollower(f);
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [name, b] : buffers_) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

unsigned SoundPlayer::buffer(const std::string& clip, bool looping) {
    // A looping tone is synthesized differently from a single one, so the two are cached under
    // separate keys.
    const std::string key = looping ? clip + "~loop" : clip;
    if (auto it = buffers_.find(key); it != buffers_.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    bool loaded = false;
    const nlohmann::json* look = looks_ ? looks_(engine::AssetKind::Clip, clip) : nullptr;
    if (look && look->is_object()) {
        if (auto file = look->find("file"); file != look->end() && file->is_string()) {
            std::filesystem::path path(file->get<std::string>());
            if (path.is_relative()) path = std::filesystem::path(clipDir_) / path;
            // With an error code exists() reports failure instead of throwing. A file that isn't
            // there gets a tone without a warning.
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) {
                loaded = loadSoundFile(path.string(), b);
                if (!loaded && warn_)
                    warn_("clip \"" + clip + "\": " + path.string() +
                          " cannot be played (WAV and Ogg Vorbis files can); a tone stands in");
            }
        }
    }
    if (!loaded) {
        const Tone tone = synthesizeTone(clip, looping);
        alBufferData(b, AL_FORMAT_MONO16, tone.samples.data(), static_cast<ALsizei>(tone.samples.size() * sizeof(int16_t)),
                     tone.sampleRate);
        ++tones_;
    }
    buffers_[key] = b;
    return b;
}

// Tries an idle voice, then a new one, then takes over the oldest. Returns 0 only when there is no
// voice at all and none can be made.
unsigned SoundPlayer::freeVoice() {
    for (Voice& v : voices_) {
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            v.order = ++played_;
            return v.source;
        }
    }
    if (voices_.size() < kVoices) {
        Voice v;
        alGenSources(1, &v.source);
        if (alGetError() == AL_NO_ERROR) {
            v.order = ++played_;
            voices_.push_back(v);
            return v.source;
        }
        // With some voices already made, a failed creation falls through to taking one over.
        if (voices_.empty()) return 0;
    }
    // Every voice busy: the one that started longest ago gives way.
    Voice* oldest = &voices_.front();
    // The lowest order started first: of 40, 33 and 37, the voice with 33 is taken.
    for (Voice& v : voices_)
        if (v.order < oldest->order) oldest = &v;
    // OpenAL won't change the buffer of a playing source, so it must be stopped before the caller
    // attaches another.
    alSourceStop(oldest->source);
    oldest->order = ++played_;
    return oldest->source;
}

void SoundPlayer::play(const std::vector<engine::Audio::Play>& plays) {
    if (!context_) return;
    for (const engine::Audio::Play& p : plays) {
        const unsigned b = buffer(p.clip, false);
        const unsigned s = freeVoice();
        if (!s) return;
        float pos[3];
        toAl(p.position, pos);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(b));
        alSourcefv(s, AL_POSITION, pos);
        // OpenAL rejects a negative gain.
        alSourcef(s, AL_GAIN, std::max(p.volume, 0.0f));
        alSourcef(s, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(s, AL_MAX_DISTANCE, kMaxDistance);
        alSourcei(s, AL_LOOPING, AL_FALSE);
        alSourcePlay(s);
    }
}

void SoundPlayer::stopFollower(Follower& f) {
    if (!f.source) return;
    alSourceStop(f.source);
    alDeleteSources(1, &f.source);
    // Zeroing the handle makes a second call harmless.
    f.source = 0;
}

// Marks each follower unseen, marks again those whose component is still live, then stops and
// erases the rest. A null scene therefore silences them all.
void SoundPlayer::update(const engine::Scene* scene) {
    if (!context_) return;
    for (auto& [key, f] : followers_) f.seen = false;
    if (scene) {
        if (engine::Camera* camera = engine::Camera::main(*scene)) {
            const engine::GameObject& eye = camera->object();
            float pos[3], orientation[6];
            toAl(eye.position(), pos);
            toAl(eye.forward(), orientation);
            // OpenAL takes orientation as six floats, the forward vector and then the up vector.
            toAl(eye.up(), orientation + 3);
            alListenerfv(AL_POSITION, pos);
            alListenerfv(AL_ORIENTATION, orientation);
        }
        for (const auto& o : scene->objects()) {
            if (!o->activeInHierarchy() || o->destroyed()) continue;
            const auto& components = o->components();
            for (std::size_t i = 0; i < components.size(); ++i) {
                auto* source = dynamic_cast<engine::AudioSource*>(components[i].get());
                if (!source || !source->isLive() || !source->clip) continue;
                // The component's index is part of the key, so two AudioSources on one object
                // sound separately.
                auto [it, fresh] = followers_.try_emplace({handleKey(*o), i});
                Follower& f = it->second;
                f.seen = true;
                // Clip and looping are set only when a component is first seen; position and
                // volume are refreshed on each call. A clip that has played out keeps its entry,
                // so it doesn't start again while its component stays live.
                if (fresh) {
                    alGenSources(1, &f.source);
                    if (alGetError() != AL_NO_ERROR) {
                        // The entry stays with source 0, so creation isn't retried on each update.
                        f.source = 0;
                        continue;
                    }
                    alSourcei(f.source, AL_BUFFER, static_cast<ALint>(buffer(source->clip.name, source->loop)));
                    alSourcei(f.source, AL_LOOPING, source->loop ? AL_TRUE : AL_FALSE);
                    alSourcef(f.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
                    alSourcef(f.source, AL_MAX_DISTANCE, kMaxDistance);
                    alSourcePlay(f.source);
                }
                if (f.source) {
                    float pos[3];
                    toAl(o->position(), pos);
                    alSourcefv(f.source, AL_POSITION, pos);
                    alSourcef(f.source, AL_GAIN, std::max(source->volume, 0.0f));
                }
            }
        }
    }
    // Sources that went off, with their object or their scene, fall silent.
    for (auto it = followers_.begin(); it != followers_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        stopFollower(it->second);
        it = followers_.erase(it);
    }
}

}  // namespace frontend
