#pragma once
#include <string>

namespace valdora {

// What a replay must match to be played: the build that plays it, and the level data.
// "COMMIT[-dirty] COMPILER": another compiler may round differently, so it counts too.
std::string buildIdentity();
// A hash over every file of the level-data folder, names and contents, in name order.
std::string levelDataFingerprint(const std::string& scenesDir);

}  // namespace valdora
