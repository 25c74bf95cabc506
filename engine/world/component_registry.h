#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Script;

// Every component type level data may name, engine components and game scripts alike.
// Filled explicitly: the engine registers its own types and each game folder has one list.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // A type deriving from Script is listed in level data as a script, any other as a
    // component. A script's header has Script complete, so the test below sees it.
    template <class T>
    void add(std::string name) {
        addEntry(std::move(name), std::is_base_of_v<Script, T>, [] { return std::unique_ptr<Component>(new T()); });
    }

    std::unique_ptr<Component> create(std::string_view name) const;
    bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    bool isScript(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    void addEntry(std::string name, bool isScript, Factory factory);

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
