/*
 * Feeds a recorded game back into an application one frame at a time and stops with a ReplayError
 * as soon as the two part ways. beginFrame compares the digest, sets the frame's input and returns
 * its frame time, or nothing once the frames run out; endFrame then moves to the next frame. The
 * two must alternate, with the game's own frame run in between. prepare stands apart: it readies a
 * new application before its scene loads.
 */
#include "app/replay_frames.h"

#include "engine/store/prefs_store.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "frontend/controls/screen_point.h"
#include "menus/AppSettings.h"

namespace valdora {

ReplayFrames::ReplayFrames(engine::Application& app, const Replay& replay, std::string file)
    : app_(app), replay_(replay), file_(std::move(file)), digest_(app) {}

std::optional<double> ReplayFrames::beginFrame() {
    // The recorder restarts its digest at its own first frame, so both digests cover the same
    // stretch of the game.
    if (next_ == 0) digest_.restart();
    const bool over = next_ >= replay_.frames.size();
    // A frame recorded without a sum is not compared.
    const std::optional<uint64_t> due = over ? replay_.finalSum : replay_.frames[next_].sum;
    if (due && *due != digest_.value()) {
        const std::string where = "by the end of frame " + std::to_string(next_) + (over ? ", the last one," : "");
        throw ReplayError(file_, static_cast<int>(next_) + 2,
                          "the game went another way than the recorded one: " + where +
                              " what it did differs from the recording (its digest is " +
                              engine::Fnv1a::hex(digest_.value()) + ", recorded " + engine::Fnv1a::hex(*due) + ")");
    }
    if (over) return std::nullopt;
    const ReplayFrame& f = replay_.frames[next_];
    engine::Input& input = app_.input();
    // A key's pad is aimed at as the key aimed at it, through the same projection; where it
    // cannot be found the pointer is where the recording had it.
    std::optional<engine::Vec2> onPad = f.pad.empty() ? std::nullopt : frontend::tagOnScreen(app_, f.pad);
    input.setPointer(f.held, onPad.value_or(f.pointer));
    input.setPointerPad(f.pad, f.by);
    if (f.escape) input.pressEscape();
    for (const ReplayUi& u : f.ui) {
        engine::GameObject* o = app_.handles().get({u.index, u.generation});
        // Once the game has diverged the same handle may belong to another object, so the path
        // must match as well.
        if (!o || o->path() != u.path)
            throw ReplayError(file_, static_cast<int>(next_) + 2,
                              "the game went another way than the recorded one: frame " + std::to_string(next_ + 1) +
                                  " reached " + u.path + ", which is not there now");
        input.queueUi({u.kind, o, u.text});
    }
    return f.dt;
}

// Call it only after beginFrame has returned a time: the index is not checked here.
void ReplayFrames::endFrame() { clock_ += replay_.frames[next_++].dt; }

void ReplayFrames::prepare(engine::Application& app, const ReplayHeader& header) {
    engine::PrefsStore& store = app.prefs().store();
    for (const ReplayPref& p : header.prefs) {
        switch (p.type) {
        case engine::PrefType::Int:
            store.setInt(p.key, p.intValue);
            break;
        case engine::PrefType::Float:
            store.setFloat(p.key, p.floatValue);
            break;
        case engine::PrefType::String:
            store.setString(p.key, p.stringValue);
            break;
        }
    }
    store.commit();
    AppSettings& settings = app.state<AppSettings>();
    settings.storePageUrl = header.storePageUrl;
    settings.privacyPolicyUrl = header.privacyPolicyUrl;
}

}  // namespace valdora
