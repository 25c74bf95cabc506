#pragma once
#include <string>
#include <vector>

namespace CLI {
class App;
}
namespace engine {
class LevelLibrary;
}

namespace valdora {

// `valdora check`: validates the named level-data files, or every scene of the folder, and
// with --warn names what is legal but probably a mistake.
class CheckCommand {
public:
    explicit CheckCommand(CLI::App& cli);
    CheckCommand(const CheckCommand&) = delete;
    CheckCommand& operator=(const CheckCommand&) = delete;

    bool chosen() const;
    int run(const std::string& scenesDir) const;

private:
    // With --warn: prints the likely mistakes and returns ", N warnings" for the summary.
    std::string warnings(engine::LevelLibrary& library) const;

    CLI::App* command_ = nullptr;
    bool warn_ = false;
    std::vector<std::string> files_;
};

}  // namespace valdora
