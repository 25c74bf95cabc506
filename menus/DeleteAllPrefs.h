#pragma once
#include "engine/world/script.h"

namespace valdora {

// Maintenance: while active in a scene, erases every stored record and name.
class DeleteAllPrefs : public engine::Script {
public:
    const char* typeName() const override { return "DeleteAllPrefs"; }

    // Every frame, so anything stored meanwhile is gone within the frame.
    void update() override;
};

}  // namespace valdora
