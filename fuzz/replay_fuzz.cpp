// Replays: any bytes, sealed as a recorder would seal them, are refused with a ReplayError
// naming the file, or read into frames whose values are all in range and played on the
// shipped level data until they end or go another way than recorded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "app/replay_file.h"
#include "app/replay_frames.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"

namespace {

// What a seed's header names as its build and level data, so that inputs get past those
// checks to everything after them.
constexpr const char* kBuild = "fuzz";
constexpr const char* kLevels = "fuzz";
constexpr const char* kFile = "fuzz.replay";
// A frame whose digest the input cannot know stops the game at the first checkpoint anyway.
constexpr std::size_t kMostFrames = 2 * valdora::kReplaySumEvery;

// The input's lines with a seal that fits them.
std::string sealed(const std::string& body) {
    uint64_t check = valdora::kReplayCheckStart;
    uint64_t lines = 0;
    for (std::size_t start = 0; start < body.size();) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size() - 1;
        check = valdora::replayCheck(check, body.substr(start, end + 1 - start));
        ++lines;
        start = end + 1;
    }
    return body + valdora::replaySealLine(lines > 0 ? lines - 1 : 0, check, 0);
}

void expectInRange(const valdora::Replay& replay) {
    for (const valdora::ReplayFrame& f : replay.frames) {
        const bool ok = f.dt >= 0.0 && f.dt <= valdora::kMaxReplayFrameSeconds &&
                        std::abs(f.pointer.x) <= valdora::kMaxReplayPointer &&
                        std::abs(f.pointer.y) <= valdora::kMaxReplayPointer;
        if (!ok) {
            std::fprintf(stderr, "a frame out of range was accepted\n");
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static valdora::GameSetup shipped(VALDORA_SOURCE_DIR "/scenes");
    const std::string body(reinterpret_cast<const char*>(data), size);
    valdora::Replay replay;
    try {
        replay = valdora::parseReplay(sealed(body), kFile, kBuild, kLevels);
    } catch (const valdora::ReplayError& e) {
        if (std::string(e.what()).rfind(kFile, 0) != 0) std::abort();  // names the file
        return 0;
    }
    expectInRange(replay);
    if (replay.frames.size() > kMostFrames) replay.frames.resize(kMostFrames);

    std::ostringstream trace, log;
    engine::AppConfig config;
    config.prefsPath = ":memory:";
    config.seed = replay.header.seed;
    config.trace = &trace;
    config.log = &log;
    engine::Application app(config, shipped.registry(), &shipped.library());
    valdora::ReplayFrames::prepare(app, replay.header);
    try {
        app.loadSceneNow(replay.header.scene);
        valdora::ReplayFrames frames(app, replay, kFile);
        valdora::playAll(app, frames);
    } catch (const engine::LevelDataError&) {
        // a scene that is not there
    } catch (const valdora::ReplayError&) {
        // gone another way, as a fuzzed replay does
    }
    return 0;
}
