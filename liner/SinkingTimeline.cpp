/*
 * Builds the fixed script of a ship's sinking as a table of steps, each a list of actions and a
 * wait before the next step. The actions do no work here: they record what to do and which
 * UserControl fields to do it with, as pointers to members paired with the fields' names. Small
 * builder functions make the actions, row() turns four light columns plus any extra actions into
 * one step, and buildSteps() lists the rows in order. steps() builds the table on first use and
 * keeps it, while summary() and fieldNames() read the same actions to describe a step in words and
 * to collect the field names the script depends on.
 */
#include "liner/SinkingTimeline.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

#include "liner/UserControl.h"

namespace valdora {

namespace {

using Kind = TimelineAction::Kind;
using engine::ClipRef;
using engine::MaterialRef;
using engine::MeshRef;
using engine::ObjectRef;

// Pairs a name with a pointer to a member, not with a value, so building the table reads no
// UserControl object. T is deduced from the member, so passing a clip field where a material is
// wanted fails to compile.
template <class T>
constexpr TimelineField<T> field(std::string_view name, T UserControl::*member) {
    return {name, member};
}
// The field's own name is its level-data name, so the table names each field once.
#define UC(f) field(#f, &UserControl::f)

// Other folders' scripts and the engine components the steps switch, by type name.
constexpr const char* Fanrotate = "Fanrotate";
// Step 151 hands backend over to this script: the same row disables Fanrotate there and enables
// Fanrotate2.
constexpr const char* Fanrotate2 = "Fanrotate2";
constexpr const char* SinkSpeed = "SinkSpeed";
// Enabled on hull in step 151 and on MoveAll in step 153. The table does not disable SinkSpeed,
// enabled on hull in step 26, when this one starts.
constexpr const char* SinkSpeed2 = "SinkSpeed2";
constexpr const char* SmokeStack = "SmokeStack";
constexpr const char* RESCUEmission = "RESCUEmission";
constexpr const char* AudioSource = "AudioSource";
constexpr const char* Animation = "Animation";

// Common base of the builders that act on an object. The name is kept as a bare pointer in a table
// that lives until the program ends, so pass only literals or constants. It stays null for the
// kinds that need no script name.
TimelineAction onObject(Kind kind, TimelineField<ObjectRef> object, const char* name = nullptr) {
    TimelineAction a{kind};
    a.object = object;
    a.name = name;
    return a;
}
TimelineAction activate(TimelineField<ObjectRef> o) { return onObject(Kind::Activate, o); }
TimelineAction deactivate(TimelineField<ObjectRef> o) { return onObject(Kind::Deactivate, o); }
// The script comes first here so that rows read as "enable this on that", although onObject takes
// it last.
TimelineAction enable(const char* script, TimelineField<ObjectRef> o) { return onObject(Kind::Enable, o, script); }
TimelineAction disable(const char* script, TimelineField<ObjectRef> o) { return onObject(Kind::Disable, o, script); }
TimelineAction release(TimelineField<ObjectRef> o) { return onObject(Kind::Release, o); }
// No action that follows a destroy in the table names the same object again. Keep it so when
// moving rows: Post2, for one, is released in step 140 and destroyed in step 145.
TimelineAction destroy(TimelineField<ObjectRef> o) { return onObject(Kind::Destroy, o); }
// In steps 137 and 142 the row activates the object earlier in its list than it starts the timer.
TimelineAction startTimer(TimelineField<ObjectRef> o) { return onObject(Kind::StartTimer, o); }
TimelineAction colliderOff(TimelineField<ObjectRef> o) { return onObject(Kind::ColliderOff, o); }
// Names two fields, the object to change and the mesh to give it, so both end up in fieldNames().
TimelineAction meshOf(TimelineField<ObjectRef> o, TimelineField<MeshRef> mesh) {
    TimelineAction a = onObject(Kind::SetMesh, o);
    a.mesh = mesh;
    return a;
}
TimelineAction materialOf(TimelineField<ObjectRef> o, TimelineField<MaterialRef> material) {
    TimelineAction a = onObject(Kind::SetMaterial, o);
    a.material = material;
    return a;
}
// Has no object, so summary() writes it without the "object: " prefix.
TimelineAction play(TimelineField<ClipRef> clip) {
    TimelineAction a{Kind::Play};
    a.clip = clip;
    return a;
}
// Records the whole list field and picks nothing. The choice of a clip is left to whoever runs the
// step, so the table itself stays the same from run to run.
TimelineAction playOneOf(TimelineField<std::vector<ClipRef>> clips) {
    TimelineAction a{Kind::PlayOneOf};
    a.clips = clips;
    return a;
}
// The kind alone says everything; the object, asset and name slots stay empty and add nothing to
// fieldNames().
TimelineAction freezeLiner() { return TimelineAction{Kind::FreezeLiner}; }
TimelineAction timeScaleOne() { return TimelineAction{Kind::TimeScaleOne}; }
// Puts the text in the slot that otherwise holds a script name, which is why summary() treats Log
// apart from the other kinds.
TimelineAction logLine(const char* line) {
    TimelineAction a{Kind::Log};
    a.name = line;
    return a;
}

// Column values: 0 leaves a light as it is; the deck lamps go off or on.
constexpr int _ = 0;
// Negative so that it differs from 0, which leaves the lamps alone; row() compares the deck column
// with off and on and ignores other values.
constexpr int off = -1;
constexpr int on = 1;
// Wait of the last step, which has no successor. The other rows wait a positive time, so a
// negative value cannot be mistaken for one of theirs.
constexpr float kEnd = -1.0f;

// hull: ShipHulllights1..5 on hull2; upper: UpperDecklights1..3 on UpperDeckwindows;
// deck: Decklights off or on; funnels: Chimin1 or Chimin2 on all of Chimni1..4.
TimelineStep row(int hull, int upper, int deck, int funnels, std::initializer_list<TimelineAction> other, float wait) {
    // The tables are static so that they are filled once and not again for each row.
    static const std::array<TimelineField<MaterialRef>, 5> hullLights{
        UC(ShipHulllights1), UC(ShipHulllights2), UC(ShipHulllights3), UC(ShipHulllights4), UC(ShipHulllights5)};
    static const std::array<TimelineField<MaterialRef>, 3> upperLights{UC(UpperDecklights1), UC(UpperDecklights2),
                                                                       UC(UpperDecklights3)};
    static const std::array<TimelineField<MaterialRef>, 2> funnelLights{UC(Chimin1), UC(Chimin2)};
    static const std::array<TimelineField<ObjectRef>, 4> funnelObjects{UC(Chimni1), UC(Chimni2), UC(Chimni3),
                                                                       UC(Chimni4)};
    TimelineStep step{{}, wait};
    // Columns count from 1 because 0 means no change, hence the minus one. A number outside the
    // table, such as 6 or -1 for the hull, makes at() throw out_of_range while the steps are being
    // built, so a mistyped column shows on the first call of steps().
    if (hull) step.actions.push_back(materialOf(UC(hull2), hullLights.at(hull - 1)));
    if (upper) step.actions.push_back(materialOf(UC(UpperDeckwindows), upperLights.at(upper - 1)));
    if (deck == off) step.actions.push_back(deactivate(UC(Decklights)));
    if (deck == on) step.actions.push_back(activate(UC(Decklights)));
    // One column drives all four funnels, so they cannot be given different materials through it.
    if (funnels)
        for (const auto& chimney : funnelObjects)
            step.actions.push_back(materialOf(chimney, funnelLights.at(funnels - 1)));
    // The row's own actions go last, in the order written, so they find the lights of this step
    // already listed before them.
    step.actions.insert(step.actions.end(), other);
    return step;
}

// Only the waits are data; the times in the comments are running sums to be kept by hand. Step 5
// at 0.14 waits 0.8, so step 6 stands at 0.94, and changing that wait shifts every later time. An
// underscore keeps what an earlier row set: the hull stays on ShipHulllights1 through step 55
// because step 54 put it there. Step 136 is the last to use the light columns, so its dark deck
// lamps and Chimin2 funnels stand to the end. Order within a row matters too, as in step 142,
// which activates backend before starting its timer.
std::vector<TimelineStep> buildSteps() {
    // Step and game seconds after the impact at which it runs; the columns; the wait after it.
    return {
        /*   0   0.00 */ row(1, _, _, _, {activate(UC(SKIP)), activate(UC(TimeScaleBut))}, 0.03),
        /*   1   0.03 */ row(1, _, _, _, {}, 0.05),
        /*   2   0.08 */ row(1, _, _, _, {}, 0.02),
        /*   3   0.10 */ row(1, _, _, _, {}, 0.03),
        /*   4   0.13 */ row(2, _, _, _, {}, 0.01),
        /*   5   0.14 */ row(1, _, _, _, {}, 0.8),
        /*   6   0.94 */ row(3, _, _, _, {}, 0.02),
        /*   7   0.96 */ row(2, _, _, _, {}, 0.05),
        /*   8   1.01 */ row(1, _, _, _, {}, 5),
        /*   9   6.01 */ row(3, _, _, _, {}, 0.01),
        /*  10   6.02 */ row(1, _, _, _, {}, 0.8),
        /*  11   6.82 */ row(3, _, _, _, {}, 0.02),
        /*  12   6.84 */ row(2, _, _, _, {}, 0.05),
        /*  13   6.89 */ row(1, _, _, _, {}, 15),
        /*  14  21.89 */ row(3, _, _, _, {}, 0.01),
        /*  15  21.90 */ row(1, _, _, _, {}, 0.8),
        /*  16  22.70 */ row(3, 3, off, _, {}, 0.02),
        /*  17  22.72 */ row(2, 2, on, _, {}, 0.05),
        /*  18  22.77 */
        row(1, 1, _, _,
            {disable(Fanrotate, UC(Prop1)), disable(Fanrotate, UC(Prop2)), disable(AudioSource, UC(Prop2)),
             play(UC(EngStop))},
            5),
        /*  19  27.77 */ row(3, 2, _, _, {}, 0.01),
        /*  20  27.78 */ row(1, 1, _, _, {}, 0.8),
        /*  21  28.58 */ row(3, 3, _, _, {}, 0.02),
        /*  22  28.60 */ row(2, 1, _, _, {}, 0.05),
        /*  23  28.65 */ row(1, _, _, _, {}, 24),
        /*  24  52.65 */ row(_, _, _, _, {freezeLiner()}, 5),
        /*  25  57.65 */ row(_, _, _, _, {enable(Fanrotate, UC(hull))}, 2),
        /*  26  59.65 */ row(_, _, _, _, {enable(SinkSpeed, UC(hull))}, 20),
        /*  27  79.65 */ row(3, _, _, _, {}, 0.01),
        /*  28  79.66 */ row(1, _, _, _, {}, 0.8),
        /*  29  80.46 */ row(3, _, _, _, {}, 0.02),
        /*  30  80.48 */ row(2, _, _, _, {}, 0.05),
        /*  31  80.53 */ row(1, _, _, _, {}, 5),
        /*  32  85.53 */ row(_, _, _, _, {activate(UC(waterdrops))}, 15),
        /*  33 100.53 */ row(_, _, _, _, {play(UC(people))}, 10),
        /*  34 110.53 */ row(3, 2, _, _, {}, 0.01),
        /*  35 110.54 */ row(1, 1, _, _, {}, 0.8),
        /*  36 111.34 */ row(3, _, _, _, {}, 0.02),
        /*  37 111.36 */ row(4, _, _, _, {}, 0.05),
        /*  38 111.41 */ row(1, _, _, _, {}, 0.01),
        /*  39 111.42 */ row(4, 2, _, _, {}, 0.8),
        /*  40 112.22 */ row(3, 1, _, _, {}, 0.02),
        /*  41 112.24 */ row(2, _, _, _, {}, 0.05),
        /*  42 112.29 */ row(1, _, _, _, {activate(UC(Raft2)), play(UC(people))}, 8),
        /*  43 120.29 */ row(_, _, _, _, {play(UC(people2))}, 2),
        /*  44 122.29 */ row(_, _, _, _, {play(UC(people))}, 10),
        /*  45 132.29 */ row(3, _, _, _, {play(UC(people2))}, 0.01),
        /*  46 132.30 */ row(1, _, _, _, {}, 0.8),
        /*  47 133.10 */ row(3, _, _, _, {}, 0.02),
        /*  48 133.12 */ row(2, _, _, _, {}, 0.05),
        /*  49 133.17 */ row(1, _, _, _, {}, 5),
        /*  50 138.17 */ row(3, _, _, _, {}, 0.01),
        /*  51 138.18 */ row(1, 2, _, _, {}, 0.8),
        /*  52 138.98 */ row(3, _, _, _, {}, 0.02),
        /*  53 139.00 */ row(2, 3, off, _, {}, 0.05),
        /*  54 139.05 */ row(1, 1, on, _, {activate(UC(Raft0))}, 22),
        /*  55 161.05 */
        row(_, _, _, _,
            {play(UC(people)), activate(UC(PANIC)), deactivate(UC(RocketButton1)), deactivate(UC(RocketButton2))}, 3),
        /*  56 164.05 */ row(3, 2, _, _, {activate(UC(Raft1))}, 0.01),
        /*  57 164.06 */ row(1, _, _, _, {}, 0.8),
        /*  58 164.86 */ row(3, _, _, _, {}, 0.02),
        /*  59 164.88 */ row(4, 1, _, _, {}, 0.05),
        /*  60 164.93 */ row(1, _, _, _, {}, 0.01),
        /*  61 164.94 */ row(4, 2, _, _, {}, 0.8),
        /*  62 165.74 */ row(3, 3, off, _, {}, 0.1),
        /*  63 165.84 */ row(2, 1, on, _, {}, 0.1),
        /*  64 165.94 */ row(1, _, _, _, {play(UC(people)), timeScaleOne()}, 5),
        /*  65 170.94 */ row(_, _, _, _, {playOneOf(UC(BandmusicRANDOM))}, 5),
        /*  66 175.94 */ row(_, _, _, _, {play(UC(people))}, 15),
        /*  67 190.94 */
        row(3, 3, off, _,
            {play(UC(people)), activate(UC(Raft4)), activate(UC(SinkPartical1)), activate(UC(PeopleFall)),
             activate(UC(DEBR1))},
            0.01),
        /*  68 190.95 */ row(1, 1, on, _, {}, 0.8),
        /*  69 191.75 */ row(3, _, _, _, {}, 0.02),
        /*  70 191.77 */ row(4, _, _, _, {}, 0.05),
        /*  71 191.82 */ row(1, _, _, _, {}, 0.01),
        /*  72 191.83 */ row(4, _, _, _, {}, 0.8),
        /*  73 192.63 */ row(3, _, off, _, {playOneOf(UC(Steeltwist2))}, 0.1),
        /*  74 192.73 */ row(2, _, on, _, {play(UC(people2))}, 0.1),
        /*  75 192.83 */ row(1, _, _, _, {}, 0.8),
        /*  76 193.63 */ row(3, _, _, _, {}, 0.02),
        /*  77 193.65 */ row(4, _, _, _, {}, 0.05),
        /*  78 193.70 */ row(1, _, _, _, {}, 0.01),
        /*  79 193.71 */ row(4, _, _, _, {}, 0.8),
        /*  80 194.51 */ row(3, _, _, _, {}, 0.1),
        /*  81 194.61 */ row(2, _, _, _, {}, 0.1),
        /*  82 194.71 */ row(1, _, _, _, {play(UC(people))}, 25),
        /*  83 219.71 */
        row(3, 2, _, _,
            {playOneOf(UC(Steeltwist2)), playOneOf(UC(BandmusicRANDOM)), activate(UC(PANIC2)), activate(UC(Raft3)),
             activate(UC(SinkPartical2))},
            0.02),
        /*  84 219.73 */ row(4, 1, _, _, {}, 0.05),
        /*  85 219.78 */ row(1, 3, off, _, {}, 0.01),
        /*  86 219.79 */ row(4, 1, on, _, {}, 0.8),
        /*  87 220.59 */ row(3, _, _, _, {}, 0.1),
        /*  88 220.69 */ row(2, _, _, _, {}, 0.1),
        /*  89 220.79 */ row(1, _, _, _, {}, 5),
        /*  90 225.79 */ row(4, _, _, _, {play(UC(people2))}, 0.5),
        /*  91 226.29 */ row(3, _, _, _, {}, 0.2),
        /*  92 226.49 */ row(2, _, _, _, {}, 0.1),
        /*  93 226.59 */ row(5, 2, _, _, {}, 0.1),
        /*  94 226.69 */ row(4, 1, _, _, {}, 0.5),
        /*  95 227.19 */ row(3, 2, _, _, {}, 0.2),
        /*  96 227.39 */ row(1, 1, _, _, {}, 10),
        /*  97 237.39 */ row(2, _, _, _, {play(UC(people))}, 0.5),
        /*  98 237.89 */ row(3, _, _, _, {}, 0.2),
        /*  99 238.09 */ row(2, _, _, _, {}, 0.1),
        /* 100 238.19 */ row(5, _, _, _, {}, 0.1),
        /* 101 238.29 */ row(4, _, _, _, {}, 0.5),
        /* 102 238.79 */ row(3, 2, _, _, {}, 0.2),
        /* 103 238.99 */ row(1, 1, _, _, {}, 15),
        /* 104 253.99 */
        row(_, _, _, _, {activate(UC(SinkPartical3)), playOneOf(UC(Steeltwist2)), activate(UC(DEBR2))}, 15),
        /* 105 268.99 */ row(2, _, _, _, {play(UC(people)), enable(SmokeStack, UC(SmokeStack0))}, 0.01),
        /* 106 269.00 */ row(1, _, _, _, {}, 0.8),
        /* 107 269.80 */ row(2, _, _, _, {}, 0.02),
        /* 108 269.82 */ row(2, _, _, _, {}, 0.05),
        /* 109 269.87 */ row(1, 3, off, _, {playOneOf(UC(Steeltwist2))}, 0.01),
        /* 110 269.88 */ row(4, 2, on, _, {}, 0.8),
        /* 111 270.68 */ row(3, 1, _, _, {play(UC(people2))}, 0.1),
        /* 112 270.78 */ row(2, _, _, _, {}, 0.1),
        /* 113 270.88 */ row(1, _, _, _, {activate(UC(PANIC3)), playOneOf(UC(Steam1))}, 5),
        /* 114 275.88 */ row(3, _, _, _, {play(UC(people2))}, 0.02),
        /* 115 275.90 */ row(4, _, _, _, {}, 0.05),
        /* 116 275.95 */ row(1, _, _, _, {}, 0.01),
        /* 117 275.96 */ row(4, _, _, _, {}, 0.8),
        /* 118 276.76 */ row(3, _, _, _, {}, 0.1),
        /* 119 276.86 */ row(2, _, _, _, {}, 0.1),
        /* 120 276.96 */ row(1, _, _, _, {}, 1),
        /* 121 277.96 */ row(4, 2, _, _, {}, 0.5),
        /* 122 278.46 */ row(3, 3, off, _, {}, 0.2),
        /* 123 278.66 */ row(2, 2, _, _, {}, 0.1),
        /* 124 278.76 */ row(5, 1, on, _, {}, 0.1),
        /* 125 278.86 */ row(4, _, _, _, {}, 0.5),
        /* 126 279.36 */ row(3, _, _, _, {}, 0.2),
        /* 127 279.56 */
        row(1, _, _, _, {activate(UC(SinkPartical4)), play(UC(people)), playOneOf(UC(BandmusicRANDOM))}, 5),
        /* 128 284.56 */ row(_, _, _, _, {}, 5),
        /* 129 289.56 */
        row(2, _, _, _,
            {timeScaleOne(), playOneOf(UC(Steeltwist2)), release(UC(SmokeStack1)), enable(SmokeStack, UC(SmokeStack1))},
            0.5),
        /* 130 290.06 */ row(3, 2, off, 2, {}, 0.2),
        /* 131 290.26 */ row(2, 1, on, 1, {}, 0.1),
        /* 132 290.36 */ row(5, 3, off, 2, {}, 0.1),
        /* 133 290.46 */ row(4, 1, on, 1, {}, 0.5),
        /* 134 290.96 */ row(3, 3, off, 2, {}, 0.2),
        /* 135 291.16 */ row(2, 2, on, 1, {play(UC(bubbles))}, 0.3),
        /* 136 291.46 */ row(5, 3, off, 2, {play(UC(people2))}, 3),
        /* 137 294.46 */
        row(_, _, _, _,
            {activate(UC(LightSparkblue1)), activate(UC(LightSparkblueport)), startTimer(UC(LightSparkblueport))}, 2),
        /* 138 296.46 */ row(_, _, _, _, {play(UC(bubbles))}, 1),
        /* 139 297.46 */ row(_, _, _, _, {activate(UC(LightSparkblue2))}, 4),
        /* 140 301.46 */ row(_, _, _, _, {play(UC(people2)), play(UC(Steeltwist)), release(UC(Post2))}, 3),
        /* 141 304.46 */ row(_, _, _, _, {playOneOf(UC(EarlyCrack))}, 2),
        /* 142 306.46 */
        row(_, _, _, _,
            {release(UC(SmokeStack2)), enable(SmokeStack, UC(SmokeStack2)), activate(UC(SinkPartical5)),
             playOneOf(UC(Steeltwist2)), meshOf(UC(hull2), UC(HullSplit)), meshOf(UC(UpperDeckwindows), UC(DeckSplit)),
             meshOf(UC(UpperDeckroof), UC(DeckSplit2)), meshOf(UC(DeckWood), UC(DeckSplit3)), activate(UC(backend)),
             deactivate(UC(BackDisable)), startTimer(UC(backend)), deactivate(UC(FenceDisableBack))},
            0.1),
        /* 143 306.56 */ row(_, _, _, _, {disable(Fanrotate, UC(backend))}, 1),
        /* 144 307.56 */ row(_, _, _, _, {play(UC(split))}, 1),
        /* 145 308.56 */
        row(_, _, _, _,
            {destroy(UC(Post2)), release(UC(SmokeStack3)), enable(SmokeStack, UC(SmokeStack3)),
             enable(Fanrotate, UC(backend))},
            0.05),
        /* 146 308.61 */ row(_, _, _, _, {play(UC(Steeltwist)), disable(Fanrotate, UC(backend))}, 2),
        /* 147 310.61 */ row(_, _, _, _, {play(UC(peoplefallsplit))}, 1),
        /* 148 311.61 */ row(_, _, _, _, {playOneOf(UC(Steeltwist2)), enable(Fanrotate, UC(backend))}, 1),
        /* 149 312.61 */ row(_, _, _, _, {activate(UC(TURB1))}, 0.8),
        /* 150 313.41 */ row(_, _, _, _, {playOneOf(UC(fallsplash))}, 5),
        /* 151 318.41 */
        row(_, _, _, _,
            {playOneOf(UC(Steeltwist2)), activate(UC(SinkPartical6)), enable(Animation, UC(hull)), play(UC(bubbles)),
             enable(SinkSpeed2, UC(hull)), colliderOff(UC(OCEAN)), disable(Fanrotate, UC(backend)),
             enable(Fanrotate2, UC(hull)), enable(Fanrotate2, UC(backend))},
            2),
        /* 152 320.41 */ row(_, _, _, _, {play(UC(bubbles))}, 3),
        /* 153 323.41 */
        row(_, _, _, _,
            {playOneOf(UC(Steeltwist2)), play(UC(bubbles)), enable(SinkSpeed2, UC(MoveAll)), destroy(UC(SmokeStack3)),
             logLine("SPARKS LIGHTS")},
            3),
        /* 154 326.41 */ row(_, _, _, _, {}, 7),
        /* 155 333.41 */
        row(_, _, _, _,
            {destroy(UC(SmokeStack0)), destroy(UC(SmokeStack1)), destroy(UC(SmokeStack2)),
             enable(Fanrotate2, UC(deck))},
            10),
        /* 156 343.41 */ row(_, _, _, _, {disable(Fanrotate2, UC(deck))}, 30),
        /* 157 373.41 */ row(_, _, _, _, {destroy(UC(hull)), enable(RESCUEmission, UC(OCEAN))}, kEnd),
    };
}

#undef UC

}  // namespace

// Joins the actions with commas in the order they are listed. Step 25 gives "hull: enable
// Fanrotate", step 3 gives "hull2: material ShipHulllights1", and step 128, which has no actions,
// gives "nothing".
std::string SinkingTimeline::summary(const TimelineStep& step) {
    // Verbs by kind, in the order of TimelineAction::Kind.
    static constexpr const char* kVerbs[] = {"material", "mesh",        "activate",     "deactivate",   "enable",
                                             "disable",  "release",     "destroy",      "start timer",  "collider off",
                                             "play",     "play one of", "freeze liner", "time scale 1", "log"};
    // Checks the count only, and relies on Log being the last kind. Reordering the kinds still
    // compiles but pairs them with the wrong verbs, so change both lists together.
    static_assert(std::size(kVerbs) == static_cast<std::size_t>(Kind::Log) + 1, "a verb for every kind");
    std::string out;
    for (const TimelineAction& a : step.actions) {
        // Actions without an object, such as play or freeze liner, start straight with the verb.
        std::string part = a.object ? std::string(a.object.name) + ": " : std::string();
        part += kVerbs[static_cast<int>(a.kind)];
        // The builders above fill at most one of these four, so at most one asset name follows the
        // verb; unfilled slots have an empty name and are skipped.
        for (std::string_view name : {a.material.name, a.mesh.name, a.clip.name, a.clips.name})
            if (!name.empty()) part += " " + std::string(name);
        // The script name of an enable or disable. A null name means the kind has none.
        if (a.name && a.kind != Kind::Log) part += std::string(" ") + a.name;
        // The text is quoted to set it apart from names: step 153 ends in log "SPARKS LIGHTS". It
        // is appended without a null check, so a Log action must carry a text, as logLine() gives
        // it.
        if (a.kind == Kind::Log) part += std::string(" \"") + a.name + "\"";
        out += (out.empty() ? "" : ", ") + part;
    }
    return out.empty() ? "nothing" : out;
}

// The table is built on the first call and shared by later ones, so the reference stays valid
// until static objects are destroyed at exit.
const std::vector<TimelineStep>& SinkingTimeline::steps() {
    static const std::vector<TimelineStep> table = buildSteps();
    return table;
}

// Lists each UserControl field the steps use once, in order of first use: hull2, ShipHulllights1,
// SKIP and TimeScaleBut from step 0, then ShipHulllights2 from step 4. Script names and log text
// are left out, since they are not fields. The views point at the literals made by the UC macro,
// so they do not dangle.
const std::vector<std::string_view>& SinkingTimeline::fieldNames() {
    // The lambda is called on the spot, so the list is collected once, when the static is
    // initialised.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        // Drops the empty names of unfilled slots and names already listed. The search is linear,
        // which keeps the order of first use without a second container.
        auto add = [&out](std::string_view name) {
            if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        };
        for (const TimelineStep& step : steps())
            for (const TimelineAction& a : step.actions) {
                // An object's name goes in before the asset it receives, which is why hull2
                // precedes ShipHulllights1. A new kind of field in TimelineAction needs its own
                // line here, and one in summary(), or its name goes unreported.
                add(a.object.name);
                add(a.material.name);
                add(a.mesh.name);
                add(a.clip.name);
                add(a.clips.name);
            }
        return out;
    }();
    return names;
}

}  // namespace valdora
