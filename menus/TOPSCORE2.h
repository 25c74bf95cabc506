#pragma once
#include "menus/RecordScreen.h"

namespace valdora {

// The rescue score screen: the last rescue result against the best one.
class TOPSCORE2 : public RecordScreen {
public:
    const char* typeName() const override { return "TOPSCORE2"; }

    // Once, when the score screen starts.
    void start() override;
};

}  // namespace valdora
