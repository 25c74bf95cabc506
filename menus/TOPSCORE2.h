#pragma once
#include <string>

#include "engine/script.h"

namespace valdora {

// The rescue score screen: the last rescue result against the best one.
class TOPSCORE2 : public engine::Script {
public:
    const char* typeName() const override { return "TOPSCORE2"; }

    // Once, when the score screen starts.
    void start() override;

private:
    float score = 0.0f;
    float highScore = 0.0f;
    std::string space = "  :";
};

}  // namespace valdora
