/*
 * Writes the position, rotation and any rigid-body velocity of chosen objects to the application's
 * trace. splitPaths turns the comma-separated text into paths, problemWithPaths uses it to judge
 * such a text, and record looks up each stored path in the current scene, passing over those it
 * does not find.
 */
#include "app/pose_watch.h"

#include "engine/base/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace valdora {

std::vector<std::string> PoseWatch::splitPaths(const std::string& list) {
    std::vector<std::string> paths;
    if (list.empty()) return paths;
    std::size_t from = 0;
    for (;;) {
        // Empty parts are kept, so "a,,b" gives "a", "" and "b", and "a," ends with an empty path.
        // problemWithPaths relies on this to tell which one is empty, counting from 1.
        const std::size_t comma = list.find(',', from);
        paths.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return paths;
        from = comma + 1;
    }
}

std::string PoseWatch::problemWithPaths(const std::string& list) {
    const std::vector<std::string> paths = splitPaths(list);
    if (paths.empty()) return "no object path given";
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (paths[i].empty()) return "object path " + std::to_string(i + 1) + " of \"" + list + "\" is empty";
    return "";
}

void PoseWatch::record(engine::Application& app) const {
    engine::Scene* scene = app.scene();
    // Leaving early spares the lookups when there is nothing to write to.
    if (!scene || paths_.empty() || !app.trace().enabled()) return;
    for (const std::string& path : paths_) {
        const engine::GameObject* o = scene->findByPath(path);
        if (!o) continue;
        auto line = app.trace().event("pose");
        line.obj("obj", *o).vec("pos", o->position()).vec("rot", engine::toEulerDegrees(o->rotation()));
        if (const auto* body = o->getComponent<engine::RigidBody>()) line.vec("v", body->velocity());
    }
}

}  // namespace valdora
