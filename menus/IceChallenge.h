#pragma once
#include "menus/RecordScreen.h"

namespace valdora {

// The ice challenge's record screen: the fields passed in the last run against the most ever.
class IceChallenge : public RecordScreen {
public:
    const char* typeName() const override { return "IceChallenge"; }

    // Once, when the record screen starts.
    void start() override;
};

}  // namespace valdora
