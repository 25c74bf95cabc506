#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// A sound made up for a clip that has no sound file, so every clip is heard and each one
// can be told apart: its pitch follows from its name. One-shots are a short struck note
// that fades out; looping clips are a soft hum whose length holds whole cycles, so the
// loop joins without a click.
struct Tone {
    float frequency = 0.0f;  // Hz of the fundamental
    int sampleRate = 22050;
    std::vector<int16_t> samples;  // mono
};

Tone synthesizeTone(const std::string& clipName, bool looping, int sampleRate = 22050);

}  // namespace frontend
