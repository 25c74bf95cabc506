#pragma once
#include "engine/world/script.h"

namespace valdora {

// Kept so older level data that attaches it still loads; it does nothing.
class Preview : public engine::Script {
public:
    const char* typeName() const override { return "Preview"; }
};

}  // namespace valdora
