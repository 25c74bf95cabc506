#pragma once
#include <string>

#include "engine/script.h"

namespace valdora {

// The ice levels' score screens: the last finish time against the best one of that level.
class TOPSCORE : public engine::Script {
public:
    const char* typeName() const override { return "TOPSCORE"; }
    void describe(engine::Fields& f) override;

    // Once, when the score screen starts.
    void start() override;

    bool ICE1 = false;  // judge the first ice level
    bool ICE2 = false;  // judge the second ice level

private:
    void judge(const char* resultKey, const char* recordKey);

    float score = 0.0f;
    float highScore = 0.0f;
    std::string space = "  :";
};

}  // namespace valdora
