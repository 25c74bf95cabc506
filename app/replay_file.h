#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/fnv1a.h"
#include "engine/store/prefs_store.h"
#include "engine/world/input.h"

namespace valdora {

// A recorded game: everything that made it what it was. The file is JSON lines:
//
//   {"replay":"valdora","format":3,"build":..,"levels":..,"seed":..,"scene":..,
//    "settings":{..},"prefs":[[KEY,TYPE,VALUE],..]}                    the header
//   {"dt":REAL_SECONDS,"held":0|1,"x":X,"y":Y[,"pad":TAG,"by":KEY][,"esc":1][,"ui":[..]]
//    [,"sum":DIGEST]}                                                  one line per frame
//   {"end":FRAMES,"check":HASH,"sum":DIGEST}                           the seal
//
// "pad" is there when a key or gamepad button held the pointer on a control object of tag
// TAG ("by" names the key, "pad:BUTTON" or "stick"); playing it aims the pointer at the pad
// again the way the key did. Format 2, from before keys, has no "pad" and still plays.
//
// "ui" holds the frame's clicks ({"click":PATH,"id":[INDEX,GENERATION]}) and finished
// edits ({"edit":PATH,"id":[..],"text":TEXT}) in the order the game got them. HASH covers
// every byte before the seal, so a file cut short or changed is known. DIGEST is the hash of
// the trace the recorded game wrote from its first frame up to the start of this frame (on
// every kReplaySumEvery-th frame) or to its end (in the seal): a replay that plays another
// game than the recorded one, whatever was changed in the file, is caught at the first.
struct ReplayUi {
    engine::UiEvent::Kind kind = engine::UiEvent::Kind::Click;
    std::string path;
    uint32_t index = 0;
    uint32_t generation = 0;
    std::string text;
};

struct ReplayFrame {
    double dt = 0.0;
    bool held = false;
    engine::Vec2 pointer{0.0f};
    std::string pad;  // the tag a key held the pointer on, or empty
    std::string by;
    bool escape = false;
    std::vector<ReplayUi> ui;
    std::optional<uint64_t> sum;  // on every kReplaySumEvery-th frame after the first
};

// How often a frame carries the digest of the game so far: a replay that goes another way is
// stopped within a second of a game at 60 frames a second, at the cost of a few bytes a second.
constexpr uint64_t kReplaySumEvery = 60;
constexpr bool replayFrameHasSum(uint64_t frameIndex) { return frameIndex > 0 && frameIndex % kReplaySumEvery == 0; }

// Values no real recording holds: a frame time beyond an hour, a pointer beyond a million
// pixels, a file beyond 256 MiB (about a day of play).
constexpr double kMaxReplayFrameSeconds = 3600.0;
constexpr double kMaxReplayPointer = 1e6;
constexpr std::size_t kMaxReplayBytes = std::size_t{256} << 20;

struct ReplayPref {
    std::string key;
    engine::PrefType type = engine::PrefType::Int;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct ReplayHeader {
    std::string build;   // buildIdentity() of the recording
    std::string levels;  // levelDataFingerprint() of its level data
    uint64_t seed = 1;
    std::string scene;
    std::string storePageUrl;
    std::string privacyPolicyUrl;
    std::vector<ReplayPref> prefs;  // the store as the game started
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    uint64_t finalSum = 0;  // the digest at the end of the recorded game
};

// what() is "FILE: MESSAGE" or "FILE:LINE: MESSAGE".
class ReplayError : public std::runtime_error {
public:
    ReplayError(const std::string& file, int line, const std::string& message);
};

// Reads and checks a replay for this build and level data; throws ReplayError for a file
// that is damaged, of another format, recorded by another build or with other level data,
// holds a value out of its range, or is not a regular file of at most kMaxReplayBytes.
Replay loadReplay(const std::string& path, const std::string& build, const std::string& levels);
// The same for the file's contents, `file` naming it in messages.
Replay parseReplay(const std::string& text, const std::string& file, const std::string& build,
                   const std::string& levels);

// Writing: the header line, frame lines and the seal, each with its newline.
std::string replayHeaderLine(const ReplayHeader& header);
std::string replayFrameLine(const ReplayFrame& frame);
std::string replaySealLine(uint64_t frames, uint64_t check, uint64_t sum);
// The hash the seal carries, continued over `text`.
uint64_t replayCheck(uint64_t check, const std::string& text);
constexpr uint64_t kReplayCheckStart = engine::Fnv1a::kStart;

}  // namespace valdora
