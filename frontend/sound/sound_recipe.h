#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// The kinds of sound the game makes, each with a generator of its own (see sound_synth).
enum class SoundFamily {
    Horn,        // a ship's horn: deep, harmonic, swelling and fading
    Bell,        // inharmonic partials that ring out
    Telegraph,   // the engine-order telegraph's ratchet and double ring
    Steel,       // steel twisting and groaning: low, noisy, slow
    Crack,       // steel cracking: sharp reports over a groan
    Steam,       // a hiss
    Splash,      // filtered noise bursts and droplets
    Crowd,       // many detuned voices
    Screams,     // a few high voices in fear
    Band,        // the band's tunes
    Fireworks,   // a whistle and a bang
    Sparks,      // electric crackle
    Impact,      // the iceberg strike: a heavy crunch
    Lifeboat,    // oars and creaking timber
    Engine,      // the engines' hum, played in a loop
    EngineStop,  // the engines winding down
    Bubbles,     // air escaping under water
    Drips,       // water dripping
    Debris,      // timber and metal falling
    Turbulence,  // water rushing
    Explosion,   // a blast
    Gunshot,     // a gun's report
    Rocket,      // a rocket's roar
    Siren,       // a wailing alarm
    Sea,         // waves breaking and running back, a bed to loop
    Wind,        // wind in gusts with a whistle in the rigging, a bed to loop
    Groans,      // a hull under strain: groans and creaks, a bed to loop
    Knock,       // a plain wooden knock, for clips nobody has described
};

// How one clip is to be made, from its entry in the "clips" of assets.json:
//   {"family": "horn", "length": 4.5, "pitch": 82, "loudness": -7, "reach": 120, "tune": "hymn",
//    "voices": 20, "rings": 2}
// Every key is optional. Without "family" the clip's name suggests one ("ShipHorn2" is a
// horn, "Splash1" a splash) and a knock stands in for a name that suggests nothing.
struct SoundRecipe {
    SoundFamily family = SoundFamily::Knock;
    float seconds = 1.0f;     // length of the clip
    float pitch = 0.0f;       // Hz of the fundamental, where the family has one
    float loudness = -16.0f;  // dBFS of the clip's loudest 0.3 s (RMS)
    float reach = 15.0f;      // metres within which it is heard at full strength
    std::string tune;         // the band's tune
    int voices = 0;           // crowd size
    int rings = 1;            // bell strikes
    uint32_t seed = 1;        // from the clip's name: clips of one family differ
    bool loop = false;        // joins end to start without a click
};

const char* familyName(SoundFamily family);

// The recipe of clip `name` from its look data (null: none). What cannot be used is named
// in `problems` (clip, key and why) and left at the family's default.
SoundRecipe recipeFor(const std::string& name, const nlohmann::json* look,
                      std::vector<std::string>* problems = nullptr);

// The band's tunes by the names "tune" takes.
const std::vector<std::string>& tuneNames();

}  // namespace frontend
