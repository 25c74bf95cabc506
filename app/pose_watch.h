#pragma once
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace valdora {

// Follows named objects through a run for level designers and tests: after every frame, one
// "pose" trace line per watched object that exists then, with its world position, its world
// rotation as Euler degrees and, where it carries a rigid body, its velocity.
class PoseWatch {
public:
    // Paths from the scene root ("Valdora/MoveAll/hull"); looked up afresh every frame, so an
    // object that appears later, or in a later scene, is picked up when it does.
    explicit PoseWatch(std::vector<std::string> paths) : paths_(std::move(paths)) {}

    // "a,b/c" as {"a", "b/c"}; an empty text gives no paths.
    static std::vector<std::string> splitPaths(const std::string& list);
    // What is wrong with such a list (an empty path), or "" when nothing is.
    static std::string problemWithPaths(const std::string& list);

    void record(engine::Application& app) const;
    bool empty() const { return paths_.empty(); }

private:
    std::vector<std::string> paths_;
};

}  // namespace valdora
