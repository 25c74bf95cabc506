/*
 * Records a running game by hooking the application's inputLatched callback. The constructor opens
 * the file and writes the header, each latched frame adds one line, and finish unhooks the
 * callback and writes the seal. A running check over the lines and a digest of the game end up in
 * that seal, so the order of writes matters. headerFor has to be called earlier, while the store
 * still holds what the game starts from.
 */
#include "app/replay_recorder.h"

#include "app/build_identity.h"
#include "engine/store/prefs_store.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "menus/AppSettings.h"

namespace valdora {

ReplayRecorder::ReplayRecorder(engine::Application& app, const std::string& path, ReplayHeader header)
    : app_(app), path_(path), out_(path, std::ios::binary | std::ios::trunc), digest_(app) {
    if (!out_) throw ReplayError(path, 0, "cannot write the replay");
    write(replayHeaderLine(header));
    // The callback holds `this`, so finish must clear it before the recorder is gone.
    app_.inputLatched = [this](double realDt, const engine::Input& input) {
        ReplayFrame f;
        if (frames_ == 0) digest_.restart();
        // Taken before this frame's line is written, to match ReplayFrames, which compares before
        // it feeds the frame.
        if (replayFrameHasSum(frames_)) f.sum = digest_.value();
        f.dt = realDt;
        f.held = input.pointerHeld();
        f.pointer = input.pointerPosition();
        f.pad = input.pointerPad();
        f.by = input.pointerBy();
        f.escape = input.escapeWentDown();
        for (const engine::UiEvent& e : input.uiEvents()) {
            const engine::GameObject* o = e.target.get();
            if (!o) continue;  // gone before the frame: it would reach nothing in a replay either
            f.ui.push_back(ReplayUi{e.kind, o->path(), o->id().index, o->id().generation, e.text});
        }
        write(replayFrameLine(f));
        ++frames_;
    };
}

ReplayRecorder::~ReplayRecorder() { finish(); }

void ReplayRecorder::write(const std::string& line) {
    // Covers the header and frame lines in order; the seal bypasses this method because it carries
    // the result.
    check_ = replayCheck(check_, line);
    out_ << line;
}

bool ReplayRecorder::finish() {
    // The destructor calls this again after an explicit finish, and a second seal must not be
    // written.
    if (finished_) return static_cast<bool>(out_);
    finished_ = true;
    app_.inputLatched = nullptr;
    // With no frames the callback never restarted the digest, yet a replay restarts its own before
    // comparing the final sum.
    if (frames_ == 0) digest_.restart();
    out_ << replaySealLine(frames_, check_, digest_.value());
    // Closing flushes what is still buffered, so a full disk may show only now.
    out_.close();
    return !out_.fail();
}

ReplayHeader ReplayRecorder::headerFor(engine::Application& app, const std::string& scene,
                                       const std::string& scenesDir) {
    ReplayHeader h;
    h.build = buildIdentity();
    h.levels = levelDataFingerprint(scenesDir);
    h.seed = app.config().seed;
    h.scene = scene;
    const AppSettings& settings = app.state<AppSettings>();
    h.storePageUrl = settings.storePageUrl;
    h.privacyPolicyUrl = settings.privacyPolicyUrl;
    const engine::PrefsStore& store = app.prefs().store();
    for (const std::string& key : store.keys()) {
        ReplayPref p;
        p.key = key;
        p.type = store.typeOf(key).value_or(engine::PrefType::Int);
        p.intValue = store.getInt(key);
        p.floatValue = store.getFloat(key);
        p.stringValue = store.getString(key);
        h.prefs.push_back(std::move(p));
    }
    return h;
}

}  // namespace valdora
