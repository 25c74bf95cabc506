#pragma once
#include <string>
#include <vector>

#include "app/scripted_frames.h"

namespace valdora {

// A game played headless with its sound mixed as the window mixes it for a player (the same
// sound player, bus and OpenAL mixer, into memory rather than to a device).
struct OfflineMix {
    std::vector<float> stereo;  // left, right, ...; full scale 1
    int sampleRate = 0;
    std::vector<float> busGains;  // how far the mix bus held the mix down, frame by frame
};

// Plays `options` (scene, input, seconds, fps) over the level data in `scenesDir`. Throws
// std::runtime_error naming what went wrong: a refused scene, or no way to mix offline.
OfflineMix mixOffline(const std::string& scenesDir, const RunOptions& options, int sampleRate = 48000);

}  // namespace valdora
