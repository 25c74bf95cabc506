#pragma once
#include <string>

#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// The hub: the three level buttons, the two web links and the life-jacket award icon.
class MainMenu : public engine::Script {
public:
    const char* typeName() const override { return "MainMenu"; }
    void describe(engine::Fields& f) override;

    // Once, when the menu starts.
    void start() override;

    // Button handlers.
    void OpenULR();
    void OpenPrivcyPolicy();
    void ICE1();
    void ICE2();
    void ICECHA2();

    engine::ObjectRef lifeJacketicon;  // shown only once the award has been earned
    engine::ObjectRef Loadingnow;      // shown from a level button until the scene is replaced
    // Replaced on start by the application's settings, whatever the level data put here.
    std::string url;   // the maker's store page
    std::string url2;  // the privacy policy

private:
    void loadLevel(const char* scene);
};

}  // namespace valdora
