#pragma once
#include <string>
#include <string_view>

namespace engine {
class Prefs;
}

namespace valdora {

// How one record screen judges a result: where its record lives, which way is better, and
// how its text reads. The three record screens differ only in these.
struct RecordRules {
    const char* recordKey;
    std::string_view bestLabel;  // starts the record line
    std::string_view yourLabel;  // starts the second line, line break included
    bool higherIsBetter;
    std::string (*format)(float);
};

struct RecordVerdict {
    float score = 0.0f;
    float highScore = 0.0f;
    std::string text;
};

// Judges `result` against the stored record. The first result ever, or a strictly better
// one, becomes the record and credits it (in the one holder key shared by every record) to
// the name the player last entered. The text names the holder and the record, and, once a
// record existed before, the player and this result on a second line.
RecordVerdict judgeRecord(engine::Prefs& prefs, float result, const RecordRules& rules, std::string_view space);

}  // namespace valdora
