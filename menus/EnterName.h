#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// The name entry screen: stores the typed name as the player's and as the next record's
// holder, and shows the stored name as the field's hint.
class EnterName : public engine::Script {
public:
    const char* typeName() const override { return "EnterName"; }
    void describe(engine::Fields& f) override;

    // Normal time, the stored name remembered, the name field's end of editing bound here.
    void start() override;
    // The stored name shown as the field's hint, from the frame after it was stored; while it
    // differs from the name the screen opened with, that one is kept as NameStay.
    void update() override;

    // The end of editing of the name field; level data may bind other field events here too.
    void ValueChangeCheck();

    engine::ObjectRef Playername35;  // the object carrying the name field (engine::TextField)

private:
    std::string username = "Enter Name";
    std::string username2;  // the stored name as it stood when the screen opened
    std::string Blank;
    engine::ObjectRef Playername1;
    engine::ObjectRef Playername;
    // The frame whose interface phase delivered the last edit, and what stood before it.
    std::optional<uint64_t> editFrame_;
    std::string nameBeforeEdit_;
    std::string storedBeforeEdit_;
};

}  // namespace valdora
