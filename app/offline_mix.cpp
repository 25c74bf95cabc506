/*
 * Plays a scene headless and collects its sound in memory, for as long as the options ask. The
 * game and an offline SoundPlayer are set up first; then HeadlessRunner drives the frames, and the
 * afterFrame hook passes each frame's queued sounds to the player and appends one frame of samples
 * to the mix.
 */
#include "app/offline_mix.h"

#include <sstream>
#include <stdexcept>

#include "app/game_start.h"
#include "app/headless_runner.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "frontend/base/ship_state.h"
#include "frontend/sound/sound_player.h"

namespace valdora {

OfflineMix mixOffline(const std::string& scenesDir, const RunOptions& options, int sampleRate) {
    std::ostringstream err;
    GameStart start("valdora-mix", scenesDir, err);
    engine::Application& app = start.makeApplication(":memory:", options.seed);
    if (!start.loadScene(options.scene)) throw std::runtime_error(err.str());
    engine::LevelLibrary& library = start.game().library();
    frontend::SoundOutput output;
    output.offline = true;
    output.sampleRate = sampleRate;
    output.frameSeconds = static_cast<float>(1.0 / options.fps);
    std::string warnings;
    frontend::SoundPlayer player(
        [&library](engine::AssetKind kind, const std::string& name) { return library.asset(kind, name); }, scenesDir,
        [&warnings](const std::string& w) { warnings += w + "\n"; }, output);
    if (!player.hasDevice()) throw std::runtime_error(warnings);

    OfflineMix mix;
    mix.sampleRate = sampleRate;
    // Two floats per sample moment: 10 seconds at 48000 need 960000, plus one spare pair.
    mix.stereo.reserve(static_cast<std::size_t>(options.seconds * sampleRate * 2.0) + 2);
    // The queue must be kept, because the hook drains it after each frame.
    app.audio().keepQueue(true);
    // A frame's sound is the runner's frame, whatever the time scale: it is heard in real time.
    app.afterFrame = [&] {
        player.play(app.audio().drain());
        const engine::Scene* scene = app.scene();
        player.update(scene, scene ? frontend::readShipState(*scene) : std::nullopt, app.time().now);
        player.render(1.0 / options.fps, mix.stereo);
        mix.busGains.push_back(player.masterGain());
    };
    HeadlessRunner runner(app, options);
    runner.run();
    // The hook refers to locals of this function, so it is removed before they go.
    app.afterFrame = nullptr;
    app.audio().keepQueue(false);
    return mix;
}

}  // namespace valdora
