#pragma once
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// Erase Records asks first: its button shows a Yes/No panel, and only Yes erases every
// stored record and name. Either answer closes the panel.
class EraseRecordsConfirm : public engine::Script {
public:
    const char* typeName() const override { return "EraseRecordsConfirm"; }
    void describe(engine::Fields& f) override;

    // Button handlers.
    void Ask();
    void Yes();
    void No();

    engine::ObjectRef panel;  // the question and its two buttons, hidden until asked
};

}  // namespace valdora
