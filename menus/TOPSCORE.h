#pragma once
#include "menus/RecordScreen.h"

namespace valdora {

// The ice levels' score screens: the last finish time against the best one of that level.
class TOPSCORE : public RecordScreen {
public:
    const char* typeName() const override { return "TOPSCORE"; }
    void describe(engine::Fields& f) override;

    // Once, when the score screen starts.
    void start() override;

    bool ICE1 = false;  // judge the first ice level
    bool ICE2 = false;  // judge the second ice level

private:
    void judge(const char* resultKey, const char* recordKey);
};

}  // namespace valdora
