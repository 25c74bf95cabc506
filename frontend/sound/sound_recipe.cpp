/*
 * Turns a clip's name and its optional look entry into the SoundRecipe that describes how the clip
 * sounds. The name alone gives a seed and a guessed family, so a clip with no entry still gets a
 * usable recipe. The family then picks a row of defaults, and the entry's own values are laid over
 * that row one key at a time through Reader. A bad value is reported in the caller's problem list
 * and leaves the default in place, so one mistake does not spoil the rest of the recipe.
 */
#include "frontend/sound/sound_recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "frontend/sound/band_tunes.h"

namespace frontend {

namespace {

// One row per family: its spelling in look data and the values a recipe starts from. Names must be
// lower case, because recipeFor lowers the wanted family before comparing.
struct FamilyDefaults {
    SoundFamily family;
    const char* name;
    float seconds;
    float pitch;
    float loudness;  // the impact and the horns lead; ambience sits well below them
    float reach;
};

// Rows are found by searching, so their order is free except for the last one, which defaultsOf
// falls back to. A pitch of 0 here is below the range a look may give, so a look cannot write it
// itself.
constexpr FamilyDefaults kFamilies[] = {
    {SoundFamily::Horn, "horn", 4.5f, 82.0f, -7.0f, 120.0f},
    {SoundFamily::Bell, "bell", 3.0f, 620.0f, -13.0f, 40.0f},
    {SoundFamily::Telegraph, "telegraph", 2.5f, 1250.0f, -13.0f, 20.0f},
    {SoundFamily::Steel, "steel", 4.5f, 38.0f, -12.0f, 60.0f},
    {SoundFamily::Crack, "crack", 3.0f, 45.0f, -11.0f, 60.0f},
    {SoundFamily::Steam, "steam", 5.0f, 0.0f, -17.0f, 30.0f},
    {SoundFamily::Splash, "splash", 1.8f, 0.0f, -14.0f, 25.0f},
    {SoundFamily::Crowd, "crowd", 8.0f, 190.0f, -16.0f, 30.0f},
    {SoundFamily::Screams, "screams", 6.0f, 620.0f, -15.0f, 35.0f},
    {SoundFamily::Band, "band", 40.0f, 0.0f, -18.0f, 25.0f},
    {SoundFamily::Fireworks, "fireworks", 2.5f, 1300.0f, -11.0f, 80.0f},
    {SoundFamily::Sparks, "sparks", 2.5f, 100.0f, -20.0f, 10.0f},
    {SoundFamily::Impact, "impact", 5.0f, 42.0f, -5.0f, 90.0f},
    {SoundFamily::Lifeboat, "lifeboat", 4.0f, 0.0f, -18.0f, 15.0f},
    {SoundFamily::Engine, "engine", 4.0f, 36.0f, -14.0f, 30.0f},
    {SoundFamily::EngineStop, "enginestop", 4.0f, 36.0f, -14.0f, 40.0f},
    {SoundFamily::Bubbles, "bubbles", 4.0f, 0.0f, -18.0f, 25.0f},
    {SoundFamily::Drips, "drips", 5.0f, 0.0f, -22.0f, 8.0f},
    {SoundFamily::Debris, "debris", 2.0f, 0.0f, -13.0f, 25.0f},
    {SoundFamily::Turbulence, "turbulence", 7.0f, 0.0f, -19.0f, 30.0f},
    {SoundFamily::Explosion, "explosion", 3.0f, 40.0f, -7.0f, 90.0f},
    {SoundFamily::Gunshot, "gunshot", 1.2f, 0.0f, -9.0f, 60.0f},
    {SoundFamily::Rocket, "rocket", 2.0f, 0.0f, -12.0f, 40.0f},
    {SoundFamily::Siren, "siren", 4.0f, 520.0f, -12.0f, 150.0f},
    {SoundFamily::Sea, "sea", 30.0f, 0.0f, -23.0f, 15.0f},
    {SoundFamily::Wind, "wind", 30.0f, 420.0f, -28.0f, 15.0f},
    {SoundFamily::Groans, "groans", 30.0f, 55.0f, -22.0f, 15.0f},
    {SoundFamily::Knock, "knock", 0.6f, 240.0f, -16.0f, 15.0f},
};

// The reference points into the constant table, so it stays valid for the whole run.
const FamilyDefaults& defaultsOf(SoundFamily family) {
    for (const FamilyDefaults& d : kFamilies)
        if (d.family == family) return d;
    return kFamilies[std::size(kFamilies) - 1];
}

// What a clip's name suggests, most telling words first ("fallsplash" is a splash,
// "DebrisCrash" debris, "peoplefallsplit" people, "EngStop" the engines stopping, not their hum).
struct NameHint {
    const char* word;
    SoundFamily family;
};
// The first match wins, wherever the word stands in the name: "steamhorn" is a horn because "horn"
// comes before "steam" here. A longer word must therefore precede a shorter one it contains, as
// "enginestop" does "engine". Sea, Wind and Groans have no word of their own, so only a look's
// "family" selects them.
constexpr NameHint kNameHints[] = {
    {"splash", SoundFamily::Splash},     {"engstop", SoundFamily::EngineStop},  {"enginestop", SoundFamily::EngineStop},
    {"allstop", SoundFamily::Telegraph}, {"telegraph", SoundFamily::Telegraph}, {"horn", SoundFamily::Horn},
    {"bell", SoundFamily::Bell},         {"hum", SoundFamily::Engine},          {"engine", SoundFamily::Engine},
    {"scream", SoundFamily::Screams},    {"people", SoundFamily::Crowd},        {"crowd", SoundFamily::Crowd},
    {"spark", SoundFamily::Sparks},      {"debris", SoundFamily::Debris},       {"crack", SoundFamily::Crack},
    {"split", SoundFamily::Crack},       {"steel", SoundFamily::Steel},         {"groan", SoundFamily::Steel},
    {"twist", SoundFamily::Steel},       {"steam", SoundFamily::Steam},         {"band", SoundFamily::Band},
    {"music", SoundFamily::Band},        {"firework", SoundFamily::Fireworks},  {"impact", SoundFamily::Impact},
    {"lifeboat", SoundFamily::Lifeboat}, {"oar", SoundFamily::Lifeboat},        {"bubble", SoundFamily::Bubbles},
    {"drop", SoundFamily::Drips},        {"turbulen", SoundFamily::Turbulence}, {"explo", SoundFamily::Explosion},
    {"blast", SoundFamily::Explosion},   {"boom", SoundFamily::Explosion},      {"gun", SoundFamily::Gunshot},
    {"shot", SoundFamily::Gunshot},      {"shell", SoundFamily::Gunshot},       {"cannon", SoundFamily::Gunshot},
    {"turret", SoundFamily::Gunshot},    {"rocket", SoundFamily::Rocket},       {"missile", SoundFamily::Rocket},
    {"siren", SoundFamily::Siren},       {"alarm", SoundFamily::Siren},         {"sea", SoundFamily::Splash},
    {"water", SoundFamily::Turbulence},
};

std::string lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

SoundFamily guessFamily(const std::string& name) {
    const std::string n = lower(name);
    for (const NameHint& h : kNameHints)
        if (n.find(h.word) != std::string::npos) return h.family;
    // A name with no telling word still gets a sound.
    return SoundFamily::Knock;
}

// Hashes the name as it is spelt, without lowering it, so the same name gives the same seed on
// each run, while a change of case changes the seed but not the guessed family. The product wraps
// at 32 bits, which is well defined for unsigned numbers.
uint32_t nameHash(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Reads one look entry over values that already hold their defaults: a missing or refused key
// leaves its value untouched. It keeps references to the clip name and the entry, so both must
// outlive it.
class Reader {
public:
    Reader(const std::string& clip, const nlohmann::json& look, std::vector<std::string>* problems)
        : clip_(clip), look_(look), problems_(problems) {}

    void number(const char* key, float& value, float lo, float hi) {
        auto it = look_.find(key);
        if (it == look_.end()) return;
        // The type is tested first because get<double>() throws on anything but a number. The
        // finite test is needed as well, since NaN compares false against both bounds and would
        // pass them.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi) {
            complain(key, "must be a number from " + format(lo) + " to " + format(hi));
            return;
        }
        value = it->get<float>();
    }
    void count(const char* key, int& value, int lo, int hi) {
        float v = static_cast<float>(value);
        auto it = look_.find(key);
        // Only the type is checked here, so 3.0 is refused although it is whole; number() then
        // checks the range. If that refuses, v still holds the old value and the cast gives it
        // back unchanged.
        if (it != look_.end() && !(it->is_number_integer() || it->is_number_unsigned())) {
            complain(key, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return;
        }
        number(key, v, static_cast<float>(lo), static_cast<float>(hi));
        value = static_cast<int>(v);
    }
    // The pointer leads into the look entry itself and is null both for a missing key and for one
    // of the wrong type; only the latter is reported.
    const nlohmann::json* text(const char* key) {
        auto it = look_.find(key);
        if (it == look_.end()) return nullptr;
        if (!it->is_string()) {
            complain(key, "must be a text");
            return nullptr;
        }
        return &*it;
    }
    void complain(const char* key, const std::string& why) {
        // With no problem list, bad values are passed over silently.
        if (problems_) problems_->push_back("clip \"" + clip_ + "\": \"" + key + "\" " + why);
    }

private:
    static std::string format(float v) {
        std::string s = std::to_string(v);
        // std::to_string writes six decimals, so the zeros stripped are those after the point:
        // "600.000000" becomes "600." and then "600", while "0.500000" becomes "0.5".
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const std::string& clip_;
    const nlohmann::json& look_;
    std::vector<std::string>* problems_;
};

}  // namespace

const char* familyName(SoundFamily family) { return defaultsOf(family).name; }

const std::vector<std::string>& tuneNames() {
    // Built on the first call and kept, so callers may hold the reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const BandTune& t : bandTunes()) n.emplace_back(t.name);
        return n;
    }();
    return names;
}

// The order matters: the family must be settled before its defaults are copied, and those before
// the look's numbers replace them. For "shiphorn" with {"pitch": 100}, the name gives Horn, the
// row gives 4.5, 82, -7 and 120, and then the pitch becomes 100.
SoundRecipe recipeFor(const std::string& name, const nlohmann::json* look, std::vector<std::string>* problems) {
    SoundRecipe r;
    r.seed = nameHash(name);
    r.family = guessFamily(name);
    const nlohmann::json empty = nlohmann::json::object();
    // A null look, or one that is not an object, reads as an empty entry without complaint. Both
    // choices are const lvalues, so nothing is copied.
    const nlohmann::json& entry = look && look->is_object() ? *look : empty;
    Reader read(name, entry, problems);
    if (const nlohmann::json* family = read.text("family")) {
        const std::string wanted = lower(family->get<std::string>());
        auto it = std::find_if(std::begin(kFamilies), std::end(kFamilies),
                               [&](const FamilyDefaults& d) { return wanted == d.name; });
        if (it == std::end(kFamilies)) {
            std::string known;
            for (const FamilyDefaults& d : kFamilies) known += std::string(known.empty() ? "" : ", ") + d.name;
            // The family guessed from the name stays in force, and the message lists the accepted
            // names.
            read.complain("family", "names no sound family (" + known + ")");
        } else {
            r.family = it->family;
        }
    }
    const FamilyDefaults& d = defaultsOf(r.family);
    r.seconds = d.seconds;
    r.pitch = d.pitch;
    r.loudness = d.loudness;
    r.reach = d.reach;
    read.number("length", r.seconds, 0.05f, 600.0f);
    read.number("pitch", r.pitch, 10.0f, 8000.0f);
    read.number("loudness", r.loudness, -60.0f, -1.0f);
    read.number("reach", r.reach, 0.5f, 2000.0f);
    // Voices and rings have no column in the family table, so without a key they keep
    // SoundRecipe's own initial values.
    read.count("voices", r.voices, 1, 64);
    read.count("rings", r.rings, 1, 64);
    // A band plays the first tune unless the look names another, so the tune list must not be
    // empty.
    if (r.family == SoundFamily::Band) r.tune = bandTunes().front().name;
    if (const nlohmann::json* tune = read.text("tune")) {
        // Unlike the family, the tune must match in case too. It is read for any family, not just
        // the band.
        const std::string wanted = tune->get<std::string>();
        const auto& names = tuneNames();
        if (std::find(names.begin(), names.end(), wanted) == names.end()) {
            std::string known;
            for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
            read.complain("tune", "names no tune the band knows (" + known + ")");
        } else {
            r.tune = wanted;
        }
    }
    return r;
}

}  // namespace frontend
