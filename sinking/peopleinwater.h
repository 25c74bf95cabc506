#pragma once
#include "engine/world/script.h"
#include "engine/world/turn_memo.h"

namespace valdora {

// A person in the water by the wreck: drifts a fixed distance each physics step and turns
// slowly.
class peopleinwater : public engine::Script {
public:
    const char* typeName() const override { return "peopleinwater"; }
    void describe(engine::Fields& f) override;

    void fixedUpdate() override;

private:
    engine::TurnMemo turn_;
};

}  // namespace valdora
