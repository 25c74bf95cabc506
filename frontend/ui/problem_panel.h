#pragma once
#include <string>

#include "frontend/base/screen_box.h"

namespace frontend {

// Tells the level designer why the file they saved did not load: the checker's message
// (file:line:column and what is wrong) across the top of the game's box, in front of
// everything, until the file is mended.
class ProblemPanel {
public:
    void show(std::string problem) { problem_ = std::move(problem); }
    const std::string& problem() const { return problem_; }
    // Inside an ImGui frame; draws nothing while there is no problem.
    void draw(const ScreenBox& box) const;

private:
    std::string problem_;
};

}  // namespace frontend
