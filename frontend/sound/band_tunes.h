#pragma once
#include <vector>

namespace frontend {

// The band's repertoire as a score: parts of notes, each part played by one instrument.
enum class Instrument { Violin, Piano, Bass, Organ };

struct TuneNote {
    float midi;  // 0: a rest
    float beats;
};

struct TunePart {
    Instrument instrument;
    float gain;
    std::vector<TuneNote> notes;
};

struct BandTune {
    const char* name;
    float beatSeconds;
    std::vector<TunePart> parts;  // all of the same length in beats
    float beats() const;
};

// Two waltzes and a hymn.
const std::vector<BandTune>& bandTunes();
const BandTune* findTune(const char* name);

}  // namespace frontend
