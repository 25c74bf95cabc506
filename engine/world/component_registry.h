#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// Every component type level data may name, engine components and game scripts alike.
// Filled explicitly: the engine registers its own types and each game folder has one list.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    void add(std::string name, bool isScript) {
        add(std::move(name), isScript, [] { return std::unique_ptr<Component>(new T()); });
    }
    void add(std::string name, bool isScript, Factory factory);

    std::unique_ptr<Component> create(std::string_view name) const;
    bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    bool isScript(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        bool isScript;
        Factory factory;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

// The engine's own component types.
void registerEngineComponents(ComponentRegistry& registry);
// Bodies and colliders (part of the above, split out for the physics tests).
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
