/*
 * Keeps a name-sorted map of component factories: addEntry() fills it, and lookups by string_view
 * then build a fresh component or answer whether the type is a script.
 */
#include "engine/world/component_registry.h"

#include <stdexcept>

#include "engine/world/component.h"

namespace engine {

void ComponentRegistry::addEntry(std::string name, bool isScript, Factory factory) {
    // Without this test emplace would quietly keep the first factory and drop the second.
    if (entries_.count(name)) throw std::logic_error("component type registered twice: " + name);
    entries_.emplace(std::move(name), Entry{isScript, std::move(factory)});
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    return it->second.factory();
}

bool ComponentRegistry::isScript(std::string_view name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.isScript;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

}  // namespace engine
