#pragma once
#include <string>

#include "engine/world/script.h"
#include "menus/RecordJudge.h"

namespace valdora {

// Base of the record screens: judges a result by the screen's rules and shows the verdict
// in the object's Text.
class RecordScreen : public engine::Script {
protected:
    void show(float result, const RecordRules& rules);

private:
    float score = 0.0f;
    float highScore = 0.0f;
    std::string space = "  :";
};

}  // namespace valdora
