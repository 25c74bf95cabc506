#pragma once
// One generator per sound family. Each fills `out` (already sized to the clip's length) at
// whatever level suits its own arithmetic; renderSound sets the loudness afterwards.
#include <cstddef>
#include <memory>
#include <vector>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_recipe.h"

namespace frontend::synth {

using Generator = void (*)(const SoundRecipe&, int rate, std::vector<float>& out);

// A family's sound made a stretch at a time, sample for sample what its whole-clip generator
// makes of `frames` samples, so that a long bed is never held whole while it is made.
class Stretches {
public:
    virtual ~Stretches() = default;
    virtual void render(float* out, std::size_t count) = 0;  // the next `count` samples
};
using StretchMaker = std::unique_ptr<Stretches> (*)(const SoundRecipe&, int rate, std::size_t frames);
std::unique_ptr<Stretches> seaStretches(const SoundRecipe&, int, std::size_t);
std::unique_ptr<Stretches> windStretches(const SoundRecipe&, int, std::size_t);
std::unique_ptr<Stretches> turbulenceStretches(const SoundRecipe&, int, std::size_t);
std::unique_ptr<Stretches> groansStretches(const SoundRecipe&, int, std::size_t);

// Ship machinery: synth_ship.cpp
void horn(const SoundRecipe&, int, std::vector<float>&);
void bell(const SoundRecipe&, int, std::vector<float>&);
void telegraph(const SoundRecipe&, int, std::vector<float>&);
void engine(const SoundRecipe&, int, std::vector<float>&);
void engineStop(const SoundRecipe&, int, std::vector<float>&);
// Parts of steel sounds, shared by the families that use them: synth_steel.cpp. A groan of
// inharmonic partials bending over `length` seconds from `at`; a creak's quickening ticks.
void groanInto(std::vector<float>& out, int rate, float at, float hz, float length, float amplitude, Noise& noise);
void creakInto(std::vector<float>& out, int rate, float at, float length, float amplitude, Noise& noise);
// The same, kept to be laid into a clip of `frames` samples a stretch at a time; each draws
// from `noise` what the whole-clip form draws, so that what follows them draws the same.
class Strain {
public:
    virtual ~Strain() = default;
    // Adds its part of samples `from` to `from + count` into `out` (sample `from` first);
    // stretches come in order.
    virtual void addInto(float* out, std::size_t from, std::size_t count) = 0;
};
struct Strains {
    std::size_t frames = 0;
    std::vector<std::unique_ptr<Strain>> list;
};
void groanInto(Strains& into, int rate, float at, float hz, float length, float amplitude, Noise& noise);
void creakInto(Strains& into, int rate, float at, float length, float amplitude, Noise& noise);
// Breaking and striking: synth_steel.cpp
void steel(const SoundRecipe&, int, std::vector<float>&);
void crack(const SoundRecipe&, int, std::vector<float>&);
void impact(const SoundRecipe&, int, std::vector<float>&);
void debris(const SoundRecipe&, int, std::vector<float>&);
void explosion(const SoundRecipe&, int, std::vector<float>&);
void gunshot(const SoundRecipe&, int, std::vector<float>&);
void knock(const SoundRecipe&, int, std::vector<float>&);
// Water and air: synth_water.cpp
void splash(const SoundRecipe&, int, std::vector<float>&);
void bubbles(const SoundRecipe&, int, std::vector<float>&);
void drips(const SoundRecipe&, int, std::vector<float>&);
void turbulence(const SoundRecipe&, int, std::vector<float>&);
void steam(const SoundRecipe&, int, std::vector<float>&);
void lifeboat(const SoundRecipe&, int, std::vector<float>&);
// Beds under a scene: synth_ambience.cpp
void sea(const SoundRecipe&, int, std::vector<float>&);
void wind(const SoundRecipe&, int, std::vector<float>&);
void groans(const SoundRecipe&, int, std::vector<float>&);
// People: synth_voices.cpp
void crowd(const SoundRecipe&, int, std::vector<float>&);
void screams(const SoundRecipe&, int, std::vector<float>&);
// The band: synth_music.cpp
void band(const SoundRecipe&, int, std::vector<float>&);
// Sky: synth_sky.cpp
void fireworks(const SoundRecipe&, int, std::vector<float>&);
void sparks(const SoundRecipe&, int, std::vector<float>&);
void rocket(const SoundRecipe&, int, std::vector<float>&);
void siren(const SoundRecipe&, int, std::vector<float>&);

}  // namespace frontend::synth
