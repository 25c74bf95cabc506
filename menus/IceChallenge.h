#pragma once
#include <string>

#include "engine/script.h"

namespace valdora {

// The ice challenge's record screen: the fields passed in the last run against the most ever.
class IceChallenge : public engine::Script {
public:
    const char* typeName() const override { return "IceChallenge"; }

    // Once, when the record screen starts.
    void start() override;

private:
    float score = 0.0f;
    float highScore = 0.0f;
    std::string space = "  :";
};

}  // namespace valdora
