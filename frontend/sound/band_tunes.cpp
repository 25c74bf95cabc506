/*
 * Holds the band's scores as data and hands them out. waltz() builds four parts from a melody and
 * a list of chords, and hymn() splits its chords into four voices. bandTunes() builds the tunes on
 * first use and keeps them, and findTune() searches them by name. Pitches are MIDI numbers and
 * lengths are in beats, with each tune's beatSeconds giving the length of a beat.
 */
#include "frontend/sound/band_tunes.h"

#include <array>
#include <string_view>

namespace frontend {

namespace {

// A waltz bar's chord: the bass note on the downbeat and two chord tones on beats two and three.
struct WaltzChord {
    float bass, low, high;
};

// A waltz from its melody and one chord per bar: the violin sings, the bass plays the
// downbeat and the piano answers "pah, pah".
BandTune waltz(const char* name, float beatSeconds, std::vector<TuneNote> melody, const std::vector<WaltzChord>& bars) {
    TunePart bass{Instrument::Bass, 0.55f, {}};
    // A part is a single line of notes, so the piano's two chord tones need a part each.
    TunePart low{Instrument::Piano, 0.22f, {}};
    TunePart high{Instrument::Piano, 0.22f, {}};
    for (const WaltzChord& c : bars) {
        bass.notes.push_back({c.bass, 1.0f});
        // Resting for the other two beats gives the bass three beats a bar, the same as each piano
        // part, which keeps them in step.
        bass.notes.push_back({0.0f, 2.0f});
        low.notes.push_back({0.0f, 1.0f});
        high.notes.push_back({0.0f, 1.0f});
        for (int beat = 0; beat < 2; ++beat) {
            low.notes.push_back({c.low, 1.0f});
            high.notes.push_back({c.high, 1.0f});
        }
    }
    // The melody is taken as given, so its beats must add up to three for each chord in bars. It
    // goes first, which makes it the part beats() counts.
    return BandTune{name, beatSeconds, {TunePart{Instrument::Violin, 0.5f, std::move(melody)}, bass, low, high}};
}

// Notes by MIDI number: 60 is middle C.
enum : int {
    // One step is a semitone and twelve an octave, so A3 - 12 is 45, an A below the lowest name
    // here.
    C3 = 48,
    D3 = 50,
    E3 = 52,
    F3 = 53,
    G3 = 55,
    A3 = 57,
    B3 = 59,
    C4 = 60,
    D4 = 62,
    E4 = 64,
    F4 = 65,
    G4 = 67,
    Gs4 = 68,
    A4 = 69,
    B4 = 71,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    F5 = 77,
    G5 = 79,
    A5 = 81,
    B5 = 83,
    C6 = 84,
    D6 = 86
};
// The cast is needed because brace initialisation refuses to narrow a non-constant int to float,
// as with notes[voice] in hymn().
constexpr float n(int midi) { return static_cast<float>(midi); }

// The melody's 48 beats fill 16 bars of three, about 20.2 s at 0.42 s a beat.
BandTune firstWaltz() {
    return waltz("waltz", 0.42f,
                 {{n(E5), 2}, {n(G5), 1}, {n(C6), 2}, {n(B5), 1}, {n(A5), 2}, {n(G5), 1}, {n(E5), 3}, {n(F5), 2},
                  {n(A5), 1}, {n(D6), 2}, {n(C6), 1}, {n(B5), 2}, {n(A5), 1}, {n(G5), 3}, {n(G5), 1}, {n(A5), 1},
                  {n(B5), 1}, {n(C6), 2}, {n(E5), 1}, {n(F5), 1}, {n(G5), 1}, {n(A5), 1}, {n(D5), 3}, {n(E5), 2},
                  {n(G5), 1}, {n(C6), 1}, {n(B5), 1}, {n(A5), 1}, {n(G5), 1}, {n(F5), 1}, {n(D5), 1}, {n(C5), 3}},
                 {{n(C3), n(E4), n(G4)},
                  {n(A3) - 12, n(E4), n(A4)},
                  {n(F3), n(F4), n(A4)},
                  {n(C3), n(E4), n(G4)},
                  {n(F3), n(F4), n(A4)},
                  {n(D3), n(F4), n(A4)},
                  {n(G3), n(F4), n(B4)},
                  {n(G3), n(D4), n(G4)},
                  {n(G3), n(D4), n(B4)},
                  {n(C3), n(E4), n(G4)},
                  {n(F3), n(F4), n(A4)},
                  {n(G3), n(D4), n(B4)},
                  {n(C3), n(E4), n(G4)},
                  {n(F3), n(F4), n(A4)},
                  {n(G3), n(F4), n(B4)},
                  {n(C3), n(E4), n(G4)}});
}

// Also 48 beats over 16 bars, which last 24 s at 0.5 s a beat.
BandTune secondWaltz() {
    return waltz(
        "minor_waltz", 0.5f,
        {{n(A4), 1}, {n(C5), 1}, {n(E5), 1}, {n(A5), 2},  {n(G5), 1}, {n(F5), 2}, {n(E5), 1}, {n(D5), 3}, {n(G4), 1},
         {n(B4), 1}, {n(D5), 1}, {n(G5), 2}, {n(F5), 1},  {n(E5), 2}, {n(D5), 1}, {n(C5), 3}, {n(F5), 1}, {n(E5), 1},
         {n(D5), 1}, {n(E5), 2}, {n(A4), 1}, {n(D5), 1},  {n(C5), 1}, {n(B4), 1}, {n(C5), 2}, {n(A4), 1}, {n(B4), 1},
         {n(C5), 1}, {n(D5), 1}, {n(E5), 2}, {n(Gs4), 1}, {n(B4), 2}, {n(E5), 1}, {n(A4), 3}},
        {{n(A3) - 12, n(E4), n(A4)},
         {n(A3) - 12, n(E4), n(A4)},
         {n(D3), n(F4), n(A4)},
         {n(G3) - 12, n(D4), n(B4)},
         {n(G3) - 12, n(D4), n(B4)},
         {n(G3) - 12, n(F4), n(B4)},
         {n(C3), n(E4), n(G4)},
         {n(C3), n(E4), n(G4)},
         {n(D3), n(F4), n(A4)},
         {n(A3) - 12, n(E4), n(A4)},
         {n(G3) - 12, n(D4), n(B4)},
         {n(A3) - 12, n(E4), n(A4)},
         {n(E3), n(D4), n(Gs4)},
         {n(E3), n(D4), n(Gs4)},
         {n(E3), n(D4), n(Gs4)},
         {n(A3) - 12, n(E4), n(A4)}});
}

// A four-part hymn, slow and sustained on the organ; phrase ends are held.
BandTune hymn() {
    struct Chord {
        // MIDI numbers in the order of the voice index used below, 0 to 3.
        int s, a, t, b;
        float beats;
    };
    static constexpr std::array<Chord, 22> kChords{{
        {E4, C4, G3, C3, 1},      {E4, C4, G3, C3, 1},      {F4, C4, A3, F3, 1}, {G4, E4, C4, C3, 1},
        {A4, F4, C4, F3, 1},      {G4, E4, C4, C3, 1},      {F4, D4, B3, G3, 1}, {E4, C4, G3, C3, 2},
        {D4, B3, G3, G3, 1},      {E4, C4, A3, A3 - 12, 1}, {F4, D4, A3, D3, 1}, {E4, C4, G3, C3, 1},
        {D4, B3, G3, G3 - 12, 2}, {E4, C4, G3, C3, 1},      {G4, E4, C4, E3, 1}, {A4, F4, C4, F3, 1},
        {G4, D4, B3, G3, 1},      {A4, E4, C4, A3, 1},      {F4, D4, A3, D3, 1}, {E4, C4, G3, G3 - 12, 1},
        {D4, B3, G3, G3 - 12, 1}, {C4, G3, E3, C3, 3},
    }};
    BandTune tune{"hymn", 0.8f, {}};
    // Each pass walks the whole chord list for one voice. All four voices take their lengths from
    // the same chords, so each part has 22 notes and 26 beats, 20.8 s at 0.8 s a beat.
    for (int voice = 0; voice < 4; ++voice) {
        // The outer voices, at 0.42 and 0.36, stand out over the two inner ones at 0.28.
        TunePart part{Instrument::Organ, voice == 0 ? 0.42f : voice == 3 ? 0.36f : 0.28f, {}};
        for (const Chord& c : kChords) {
            const int notes[4] = {c.s, c.a, c.t, c.b};
            part.notes.push_back({n(notes[voice]), c.beats});
        }
        tune.parts.push_back(std::move(part));
    }
    return tune;
}

}  // namespace

float BandTune::beats() const {
    float total = 0.0f;
    // The first part stands for the whole tune, as the parts are equally long; a tune with no
    // parts gives 0.
    if (!parts.empty())
        for (const TuneNote& note : parts.front().notes) total += note.beats;
    return total;
}

const std::vector<BandTune>& bandTunes() {
    // Built once, even if several threads make the first call together, and never changed
    // afterwards, so the pointers findTune() returns stay valid until the program ends.
    static const std::vector<BandTune> tunes{firstWaltz(), secondWaltz(), hymn()};
    return tunes;
}

const BandTune* findTune(const char* name) {
    // Compares the text rather than the pointers, so name must not be null. An unknown name gives
    // null, which callers have to check for.
    for (const BandTune& t : bandTunes())
        if (std::string_view(t.name) == name) return &t;
    return nullptr;
}

}  // namespace frontend
