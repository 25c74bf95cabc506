#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"

namespace engine {

// Validated level data, ready to be instantiated any number of times (scene load, spawn).
struct ComponentBlueprint {
    std::string type;  // engine component type or script class
    bool enabled = true;
    nlohmann::json fields;  // field name -> value, already checked against describe()
    std::string source;     // "file:line:col" for messages raised while instantiating
};

struct ObjectBlueprint {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Vec3 rotationDegrees{0.0f};
    Vec3 scale{1.0f};
    std::vector<ComponentBlueprint> components;  // declaration order
    std::vector<ObjectBlueprint> children;
    // "file:line:col" where it is written (a template copy's root: its placing), when the
    // level library was asked to record it; else empty.
    std::string source;
};

struct SceneBlueprint {
    std::string name;
    std::string file;
    std::vector<ObjectBlueprint> objects;
    std::map<std::string, ObjectBlueprint> templates;  // by template name
    // Templates the scene places or names in a field, and those its spawn copies do in turn.
    std::set<std::string> templatesUsed;
    // The scene file's own templates: name -> "file:line:col" of each.
    std::map<std::string, std::string> ownTemplates;
};

}  // namespace engine
