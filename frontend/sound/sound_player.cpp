#include "frontend/sound/sound_player.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/world/camera.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/renderer.h"
#include "engine/world/scene.h"
#include "frontend/base/ship_state.h"
#include "frontend/sound/sound_file.h"
#include "frontend/sound/sound_synth.h"
#include "frontend/sound/zero_pages.h"

namespace frontend {

namespace {

constexpr std::size_t kVoices = 32;
// Distances are metres around a ship a few hundred metres long. Each clip's recipe says
// within how many metres it is heard at full strength (a horn carries, a drip does not);
// beyond this nothing fades further.
constexpr float kMaxDistance = 1500.0f;
// How far ahead the mix looks into each playing voice, a few frames.
constexpr float kMixLookAhead = 0.1f;

// The engine's axes are left-handed, OpenAL's right-handed: mirror the forward axis.
void toAl(const engine::Vec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

uint64_t handleKey(const engine::GameObject& o) {
    return (static_cast<uint64_t>(o.id().index) << 32) | o.id().generation;
}

// A looped clip is made apart from the same clip played once (its recipe says it loops).
std::string clipKey(const std::string& name, bool looping) { return looping ? name + "~loop" : name; }

// One channel of 16-bit samples into an OpenAL buffer.
bool upload(unsigned buffer, const std::vector<int16_t>& samples, int sampleRate) {
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                 sampleRate);
    return alGetError() == AL_NO_ERROR;
}

// Every clip the objects' components name, active or not, so that none is made mid-game.
class ClipNames : public engine::FieldsIgnoringValues {
public:
    using FieldsIgnoringValues::field;
    void field(std::string_view, engine::ClipRef& value) override { add(value); }
    void field(std::string_view, std::vector<engine::ClipRef>& value) override {
        for (engine::ClipRef& c : value) add(c);
    }
    std::vector<std::pair<std::string, bool>> names;  // with whether an AudioSource loops it
    bool looping = false;

private:
    void add(const engine::ClipRef& c) {
        if (c) names.emplace_back(c.name, looping);
    }
};

float distance(const engine::Vec3& a, const engine::Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// OpenAL Soft lays out its voices for every source it could ever play (256) in one zeroed
// block of about 8 MB when a context is made, where the mix plays a few dozen at most. The
// pages no voice has written go back to the system; a voice that starts writes its own again.
constexpr std::size_t kVoiceTableBytes = std::size_t{4} << 20;

// A device whose mixer does not start with its context, so that the table can be gone over
// before any thread mixes from it; one that cannot be held keeps its table whole.
struct MixerHold {
    bool quiet = false;
    LPALCDEVICERESUMESOFT resume = nullptr;  // lets the held mixer start
};

MixerHold holdMixer(ALCdevice* device, bool loopback) {
    if (loopback) return {true, nullptr};  // mixes only when asked to
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return {};
    const auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    const auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    if (!pause || !resume) return {};
    pause(device);
    return {true, resume};
}

void releaseVoiceTable(const std::vector<MemoryRange>& before) {
    for (const MemoryRange& r : rangesAdded(before, writableAnonymousMemory()))
        if (r.bytes() >= kVoiceTableBytes) releaseZeroPages(r);
}

}  // namespace

namespace {
LPALCLOOPBACKOPENDEVICESOFT loopbackOpen() {
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}
LPALCRENDERSAMPLESSOFT loopbackRender(ALCdevice* device) {
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
}
}  // namespace

SoundPlayer::SoundPlayer(LookData looks, std::string clipDir, std::function<void(const std::string&)> warn,
                         SoundOutput output)
    : looks_(std::move(looks)), clipDir_(std::move(clipDir)), output_(output), warn_(std::move(warn)) {
    std::vector<ALCint> attributes;
    if (output_.offline) {
        const LPALCLOOPBACKOPENDEVICESOFT open =
            alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") ? loopbackOpen() : nullptr;
        device_ = open ? open(nullptr) : nullptr;
        if (!device_) {
            if (warn_) warn_("this OpenAL cannot mix into memory (ALC_SOFT_loopback); nothing is mixed");
            return;
        }
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,           ALC_FREQUENCY,   output_.sampleRate};
    } else {
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            if (warn_) warn_("no sound device could be opened; playing without sound");
            return;
        }
    }
    // No effect sends: the mix uses none, and each of OpenAL Soft's voices would carry them.
    attributes.push_back(ALC_MAX_AUXILIARY_SENDS);
    attributes.push_back(0);
    // OpenAL Soft's limiter catches what the mix bus cannot foresee (pitch, phase).
#ifdef ALC_OUTPUT_LIMITER_SOFT
    if (alcIsExtensionPresent(device_, "ALC_SOFT_output_limiter")) {
        attributes.push_back(ALC_OUTPUT_LIMITER_SOFT);
        attributes.push_back(ALC_TRUE);
    }
#endif
    attributes.push_back(0);
    const MixerHold hold = holdMixer(device_, output_.offline);
    const std::vector<MemoryRange> before = hold.quiet ? writableAnonymousMemory() : std::vector<MemoryRange>{};
    context_ = alcCreateContext(device_, attributes.data());
    bool started = context_ && alcMakeContextCurrent(context_);
    if (started && hold.quiet) releaseVoiceTable(before);
    if (started && hold.resume) {
        alcGetError(device_);
        hold.resume(device_);  // a held device starts only here
        started = alcGetError(device_) == ALC_NO_ERROR;
    }
    if (!started) {
        if (warn_) warn_("the sound device would not start; playing without sound");
        alcMakeContextCurrent(nullptr);
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    voices_.reserve(kVoices);
    maker_ = std::make_unique<ClipMaker>();
}

SoundPlayer::~SoundPlayer() {
    if (!context_) return;
    maker_.reset();
    for (auto& [key, f] : followers_) stopFollower(f);
    for (Follower& f : dying_) stopFollower(f);
    for (Bed& b : beds_)
        if (b.source) {
            b.stream.reset();
            alSourceStop(b.source);
            alDeleteSources(1, &b.source);
        }
    for (Voice& v : voices_) {
        v.stream.reset();
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [name, c] : clips_) alDeleteBuffers(1, &c.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

const SoundPlayer::Clip* SoundPlayer::readyClip(const std::string& name, bool looping) {
    prepare({{name, looping}});
    const Clip& c = clips_.at(clipKey(name, looping));
    return c.ready ? &c : nullptr;
}

void SoundPlayer::takeFinishedClips() {
    if (!maker_) return;
    std::vector<MadeClip> made = maker_->takeFinished();
    if (made.empty()) return;
    for (MadeClip& m : made) {
        const auto it = clips_.find(m.key);
        if (it == clips_.end()) continue;  // given back while it was being made
        Clip& c = it->second;
        if (m.streamed)
            c.streamed = std::move(m.streamed);
        else
            upload(c.buffer, m.samples, m.sampleRate);
        c.envelope = std::move(m.envelope);
        c.ready = true;
        ++synthesised_;
    }
    made.clear();
    // The device holds its own copy of every clip; the workers' scratch memory goes back
    // to the system once the last clip asked for is in, rather than staying with the process.
    if (maker_->outstanding() == 0) malloc_trim(0);
    const auto now = std::chrono::steady_clock::now();
    std::vector<Waiting> still;
    for (const Waiting& w : waiting_) {
        const Clip& c = clips_.at(clipKey(w.play.clip, false));
        if (!c.ready)
            still.push_back(w);
        else if (std::chrono::duration<float>(now - w.asked).count() <= kLateOneShot)
            start(w.play, c);
    }
    waiting_ = std::move(still);
}

void SoundPlayer::finishClips() {
    if (!maker_) return;
    maker_->waitIdle();
    takeFinishedClips();
}

const PeakEnvelope* SoundPlayer::envelope(const std::string& name, bool looping) const {
    const auto it = clips_.find(clipKey(name, looping));
    return it == clips_.end() ? nullptr : &it->second.envelope;
}

void SoundPlayer::prepare(const std::vector<std::pair<std::string, bool>>& wanted) {
    for (const auto& [name, looping] : wanted) {
        const std::string key = clipKey(name, looping);
        if (clips_.count(key)) continue;
        Clip& c = clips_[key];
        alGenBuffers(1, &c.buffer);
        const nlohmann::json* look = looks_ ? looks_(engine::AssetKind::Clip, name) : nullptr;
        std::vector<std::string> problems;
        c.recipe = recipeFor(name, look, &problems);
        c.recipe.loop = looping;
        for (const std::string& p : problems)
            if (warn_) warn_(p + "; the family's default stands in");
        if (look && look->is_object()) {
            if (auto file = look->find("file"); file != look->end() && file->is_string()) {
                std::filesystem::path path(file->get<std::string>());
                if (path.is_relative()) path = std::filesystem::path(clipDir_) / path;
                std::error_code ec;
                if (std::filesystem::exists(path, ec)) {
                    const std::optional<FileSound> sound = readSoundFile(path.string());
                    if (sound && upload(c.buffer, sound->samples, sound->sampleRate)) {
                        // The mix weighs a file by what it holds, as it does a synthesised clip.
                        c.envelope = PeakEnvelope(fromPcm16(sound->samples), sound->sampleRate);
                        c.ready = true;
                        continue;
                    }
                    if (warn_)
                        warn_("clip \"" + name + "\": " + path.string() +
                              " cannot be played (WAV and Ogg Vorbis files can); its synthesised sound stands in");
                }
            }
        }
        maker_->submit(key, c.recipe);
    }
    // A mix into memory is rendered against the game's clock, so it waits for its clips
    // rather than leaving out what a player would have heard.
    if (output_.offline) finishClips();
}

void SoundPlayer::prepare(const engine::Scene& scene) {
    ClipNames names;
    for (const auto& o : scene.objects()) {
        for (const auto& component : o->components()) {
            auto* source = dynamic_cast<const engine::AudioSource*>(component.get());
            names.looping = source && source->loop;
            component->describe(names);
        }
    }
    prepare(names.names);
}

SoundPlayer::Voice* SoundPlayer::freeVoice() {
    for (Voice& v : voices_) {
        if (!busy(v)) {
            v.stream.reset();
            v.order = ++played_;
            return &v;
        }
    }
    if (voices_.size() < kVoices) {
        Voice v;
        alGenSources(1, &v.source);
        if (alGetError() == AL_NO_ERROR) {
            v.order = ++played_;
            voices_.push_back(std::move(v));
            return &voices_.back();
        }
        if (voices_.empty()) return nullptr;
    }
    // Every voice busy: the one that started longest ago gives way.
    Voice* oldest = &voices_.front();
    for (Voice& v : voices_)
        if (v.order < oldest->order) oldest = &v;
    oldest->stream.reset();
    alSourceStop(oldest->source);
    oldest->order = ++played_;
    return oldest;
}

bool SoundPlayer::busy(const Voice& v) const {
    if (v.stream) return !v.stream->finished();
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

std::unique_ptr<ClipStream> SoundPlayer::attach(unsigned source, const Clip& c, bool looping) const {
    alSourceStop(source);  // a paused source would refuse a new buffer
    if (c.streamed) {
        // A queue of its own: the source must hold no buffer, nor loop the queue itself.
        alSourcei(source, AL_BUFFER, 0);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        return std::make_unique<ClipStream>(c.streamed, source, looping);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(c.buffer));
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    return nullptr;
}

void SoundPlayer::pumpStreams() {
    for (Voice& v : voices_)
        if (v.stream) v.stream->pump(paused_);
    for (auto& [key, f] : followers_)
        if (f.stream) f.stream->pump(paused_);
    for (Follower& f : dying_)
        if (f.stream) f.stream->pump(paused_);
    for (Bed& b : beds_)
        if (b.stream) b.stream->pump(paused_);
}

void SoundPlayer::play(const std::vector<engine::Audio::Play>& plays) {
    if (!context_) return;
    for (const engine::Audio::Play& p : plays) {
        if (const Clip* c = readyClip(p.clip, false))
            start(p, *c);
        else
            waiting_.push_back({p, std::chrono::steady_clock::now()});
    }
}

void SoundPlayer::start(const engine::Audio::Play& p, const Clip& c) {
    Voice* v = freeVoice();
    if (!v) return;
    v->clip = &c;
    v->gain = std::max(p.volume, 0.0f);
    v->position = p.position;
    const unsigned s = v->source;
    float pos[3];
    toAl(p.position, pos);
    v->stream = attach(s, c, false);
    alSourcefv(s, AL_POSITION, pos);
    alSourcef(s, AL_GAIN, v->gain * level(&c));
    alSourcef(s, AL_PITCH, 1.0f);
    alSourcef(s, AL_REFERENCE_DISTANCE, c.recipe.reach);
    alSourcef(s, AL_MAX_DISTANCE, kMaxDistance);
    alSourcePlay(s);
}

void SoundPlayer::stopFollower(Follower& f) {
    if (!f.source) return;
    f.stream.reset();
    alSourceStop(f.source);
    alDeleteSources(1, &f.source);
    f.source = 0;
}

void SoundPlayer::update(const engine::Scene* scene) { update(scene, scene ? readShipState(*scene) : std::nullopt); }

void SoundPlayer::update(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime) {
    if (!context_) return;
    const auto now = std::chrono::steady_clock::now();
    const float dt = output_.offline ? output_.frameSeconds
                                     : std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0f, 0.25f);
    last_ = now;
    // A new scene: what it names is asked for now, before its first sound is, and whatever
    // hum was running down belonged to the old one.
    const bool sceneChanged = scene != scene_ || (scene && scene->name() != sceneName_);
    if (sceneChanged) {
        for (Follower& f : dying_) stopFollower(f);
        dying_.clear();
        scene_ = scene;
        sceneName_ = scene ? scene->name() : std::string();
        if (scene) prepare(*scene);
    }
    takeFinishedClips();
    pumpStreams();
    for (auto& [key, f] : followers_) f.seen = false;
    if (scene) {
        if (engine::Camera* camera = engine::Camera::main(*scene)) {
            const engine::GameObject& eye = camera->object();
            float pos[3], orientation[6];
            listener_ = eye.position();
            toAl(eye.position(), pos);
            toAl(eye.forward(), orientation);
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
                const std::pair<uint64_t, std::size_t> key{handleKey(*o), i};
                const Clip* ready = nullptr;
                // A source whose clip is still being made starts once it is there.
                if (!followers_.count(key) && !(ready = readyClip(source->clip.name, source->loop))) continue;
                auto [it, fresh] = followers_.try_emplace(key);
                Follower& f = it->second;
                f.seen = true;
                if (fresh) {
                    alGenSources(1, &f.source);
                    if (alGetError() != AL_NO_ERROR) {
                        f.source = 0;
                        continue;
                    }
                    f.clip = ready;
                    f.engine = source->loop && f.clip->recipe.family == SoundFamily::Engine;
                    f.stream = attach(f.source, *f.clip, source->loop);
                    alSourcef(f.source, AL_REFERENCE_DISTANCE, f.clip->recipe.reach);
                    alSourcef(f.source, AL_MAX_DISTANCE, kMaxDistance);
                    alSourcePlay(f.source);
                }
                f.volume = std::max(source->volume, 0.0f);
                f.position = o->position();
                if (f.source) {
                    float pos[3];
                    toAl(o->position(), pos);
                    alSourcefv(f.source, AL_POSITION, pos);
                    alSourcef(f.source, AL_GAIN, f.volume * level(f.clip));
                }
            }
        }
    }
    // Sources that went off fall silent; the engines' hum runs down if its scene goes on.
    for (auto it = followers_.begin(); it != followers_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        if (it->second.engine && it->second.source && !sceneChanged)
            dying_.push_back(std::move(it->second));
        else
            stopFollower(it->second);
        it = followers_.erase(it);
    }
    steerEngines(ship, dt);
    storyTime_ = gameTime >= 0.0 ? gameTime : storyTime_ + dt;
    story_.follow(scene, ship, storyTime_);
    steerBeds(dt);
    mix(dt);
}

void SoundPlayer::steerBeds(float dt) {
    const auto described = [this](const BedLevel& l) { return looks_ && looks_(engine::AssetKind::Clip, l.clip); };
    // Beds glide to their levels, so a new scene or act fades in rather than cuts. Only the
    // beds the story calls for are made and kept: one that has faded out gives its clip back.
    constexpr float kGlidePerSecond = 0.5f;
    const auto levels = AmbienceBeds::levels(story_.act(), story_.sinceActBegan());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Bed& b = beds_[i];
        const bool wanted = levels[i].gain > 0.0f && described(levels[i]);
        if (wanted && !b.clip) startBed(b, levels[i].clip);
        if (!b.source) continue;
        const float step = kGlidePerSecond * dt;
        b.gain = std::clamp(levels[i].gain, b.gain - step, b.gain + step);
        if (!wanted && b.gain <= 0.0f) {
            stopBed(b);
            continue;
        }
        alSourcef(b.source, AL_GAIN, b.gain * level(b.clip));
        alSourcef(b.source, AL_PITCH, levels[i].pitch);
    }
}

void SoundPlayer::startBed(Bed& b, const std::string& clip) {
    const Clip* c = readyClip(clip, true);
    if (!c) return;  // it starts once its clip is made
    alGenSources(1, &b.source);
    if (alGetError() != AL_NO_ERROR) {
        b.source = 0;
        return;
    }
    b.clip = c;
    b.gain = 0.0f;
    // Around the listener rather than at a point: heard the same from every camera.
    alSourcei(b.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(b.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    b.stream = attach(b.source, *b.clip, true);
    alSourcef(b.source, AL_GAIN, 0.0f);
    alSourcePlay(b.source);
}

void SoundPlayer::stopBed(Bed& b) {
    b.stream.reset();
    alSourceStop(b.source);
    alDeleteSources(1, &b.source);
    b.source = 0;
    const Clip* gone = b.clip;
    b.clip = nullptr;
    b.gain = 0.0f;
    // The clip goes too unless another source plays it.
    for (const Voice& v : voices_)
        if (v.clip == gone) return;
    for (const auto& [key, f] : followers_)
        if (f.clip == gone) return;
    for (const Follower& f : dying_)
        if (f.clip == gone) return;
    for (auto it = clips_.begin(); it != clips_.end(); ++it)
        if (&it->second == gone) {
            alDeleteBuffers(1, &it->second.buffer);
            clips_.erase(it);
            return;
        }
}

void SoundPlayer::steerEngines(const std::optional<ShipState>& ship, float dt) {
    float demand = 0.0f;
    if (ship && ship->throttleLimit > 0.0f) demand = -ship->throttle / ship->throttleLimit;
    for (auto& [key, f] : followers_) {
        if (!f.engine || !f.source) continue;
        f.hum.follow(demand, dt);
        alSourcef(f.source, AL_PITCH, f.hum.pitch());
        alSourcef(f.source, AL_GAIN, f.volume * f.hum.gain() * level(f.clip));
    }
    for (auto it = dying_.begin(); it != dying_.end();) {
        it->hum.runDown(dt);
        if (it->hum.silent()) {
            stopFollower(*it);
            it = dying_.erase(it);
            continue;
        }
        alSourcef(it->source, AL_PITCH, it->hum.pitch());
        alSourcef(it->source, AL_GAIN, it->volume * it->hum.gain() * level(it->clip));
        ++it;
    }
}

float SoundPlayer::heard(unsigned source, const ClipStream* stream, const Clip* c, float gain,
                         const engine::Vec3& position, bool looping) const {
    if (!source || !c) return 0.0f;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return 0.0f;
    ALfloat offset = 0.0f;
    if (stream)
        offset = stream->seconds();
    else
        alGetSourcef(source, AL_SEC_OFFSET, &offset);
    float peak = c->envelope.ahead(offset, kMixLookAhead);
    if (looping && offset + kMixLookAhead > c->envelope.length())
        peak = std::max(peak, c->envelope.ahead(0.0f, kMixLookAhead));
    return peak * gain * level(c) * distanceGain(distance(position, listener_), c->recipe.reach, kMaxDistance);
}

float SoundPlayer::level(const Clip* c) const { return c && c->recipe.family == SoundFamily::Band ? music_ : effects_; }

void SoundPlayer::setLevels(float master, float effects, float music, bool muted) {
    master_ = std::clamp(master, 0.0f, 1.0f);
    effects_ = std::clamp(effects, 0.0f, 1.0f);
    music_ = std::clamp(music, 0.0f, 1.0f);
    muted_ = muted;
    if (context_) alListenerf(AL_GAIN, bus_.gain() * kMixLevel * (muted_ ? 0.0f : master_));
}

std::vector<unsigned> SoundPlayer::sources() const {
    std::vector<unsigned> all;
    for (const Voice& v : voices_) all.push_back(v.source);
    for (const auto& [key, f] : followers_)
        if (f.source) all.push_back(f.source);
    for (const Follower& f : dying_)
        if (f.source) all.push_back(f.source);
    for (const Bed& b : beds_)
        if (b.source) all.push_back(b.source);
    return all;
}

void SoundPlayer::setPaused(bool paused) {
    if (!context_ || paused == paused_) return;
    paused_ = paused;
    if (paused) {
        pausedSources_.clear();
        for (unsigned s : sources()) {
            ALint state = 0;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) continue;
            alSourcePause(s);
            pausedSources_.push_back(s);
        }
    } else {
        for (unsigned s : pausedSources_) alSourcePlay(s);
        pausedSources_.clear();
    }
}

void SoundPlayer::mix(float dt) {
    std::vector<float> peaks;
    // Loops (the beds, hums, oars, a crowd that goes on) are steady noises whose peaks rarely
    // meet: they add as powers, one voice in all.
    float steady = 0.0f;
    const auto add = [&](float peak, bool looping) {
        if (looping)
            steady += peak * peak;
        else
            peaks.push_back(peak);
    };
    for (const Voice& v : voices_) add(heard(v.source, v.stream.get(), v.clip, v.gain, v.position, false), false);
    for (const auto& [key, f] : followers_) {
        const bool looping = f.clip && f.clip->recipe.loop;
        add(heard(f.source, f.stream.get(), f.clip, f.engine ? f.volume * f.hum.gain() : f.volume, f.position, looping),
            looping);
    }
    for (const Follower& f : dying_)
        add(heard(f.source, f.stream.get(), f.clip, f.volume * f.hum.gain(), f.position, true), true);
    for (const Bed& b : beds_) add(heard(b.source, b.stream.get(), b.clip, b.gain, listener_, true), true);
    peaks.push_back(std::sqrt(steady));
    for (float& p : peaks) p *= kMixLevel;
    alListenerf(AL_GAIN, bus_.update(peaks, dt) * kMixLevel * (muted_ ? 0.0f : master_));
}

void SoundPlayer::render(double seconds, std::vector<float>& stereo) {
    owedFrames_ += seconds * output_.sampleRate;
    const auto frames = static_cast<std::size_t>(owedFrames_);
    owedFrames_ -= static_cast<double>(frames);
    const std::size_t at = stereo.size();
    stereo.resize(at + 2 * frames, 0.0f);
    if (!context_ || !output_.offline || frames == 0) return;
    if (const LPALCRENDERSAMPLESSOFT renderSamples = loopbackRender(device_))
        renderSamples(device_, stereo.data() + at, static_cast<ALCsizei>(frames));
}

}  // namespace frontend
