#pragma once
#include <cstddef>
#include <cstdint>
// Level data as read from the files, before template instances are expanded and references
// resolved. Every value remembers the document and JSON pointer it came from, so a problem
// found late (a reference resolved inside a template copy, say) still points at the text
// that caused it.
#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/level/json_source.h"

namespace engine {

struct ComponentSchema;

using JsonPointer = nlohmann::json::json_pointer;

// Scene objects nested deeper than this (children of children..., counted in the tree as
// templates expand) are refused: the loader, builder and scene all walk the tree
// recursively, and no scene needs more.
constexpr int kMaxObjectDepth = 256;
// The most objects one scene, or one copy of a template, may expand to once templates are
// placed inside templates: the largest shipped scene has a few thousand, while a few kilobytes
// of templates each placing ten of the next would reach millions and exhaust memory.
constexpr std::size_t kMaxSceneObjects = 100'000;
inline std::string objectsTooDeep() {
    return "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep (children of children...)";
}

// A value's place: its document and JSON pointer. The pointer is a chain of links that
// share their parents, so each nested value costs one token, not a copy of its whole path
// (which made a deep level's memory grow with the square of its depth); it is spelt out as
// a json_pointer only when a message needs it.
struct SourceRef {
    // One reference token, already escaped for a JSON pointer, after its parent's.
    struct Link {
        std::shared_ptr<const Link> parent;
        std::string token;
        // Where the chain up to here leads in `placedIn`, kept once found: the values of one
        // object share their links above it, and loading asks the place of every component.
        // `placedExactly` is false when the chain leads nowhere and `placedAt` is then its
        // nearest existing ancestor.
        mutable const JsonSource* placedIn = nullptr;
        mutable std::uint32_t placedAt = 0;
        mutable bool placedExactly = false;
    };

    const JsonSource* doc = nullptr;
    std::shared_ptr<const Link> link;  // null: the document root

    SourceRef() = default;
    SourceRef(const JsonSource* d, std::shared_ptr<const Link> l = nullptr) : doc(d), link(std::move(l)) {}

    std::string text() const {
        std::vector<const Link*> chain;
        for (const Link* l = link.get(); l; l = l->parent.get()) chain.push_back(l);
        std::string out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            out += '/';
            out += (*it)->token;
        }
        return out;
    }
    JsonPointer pointer() const { return JsonPointer(text()); }
    // Where it starts in its document, found from the chain without spelling out a pointer,
    // from the nearest link whose place is already known.
    SourcePos position() const {
        std::vector<const Link*> unplaced;
        const Link* known = link.get();
        for (; known && known->placedIn != doc; known = known->parent.get()) unplaced.push_back(known);
        std::uint32_t node = known ? known->placedAt : 0;
        bool exact = known ? known->placedExactly : true;
        for (auto it = unplaced.rbegin(); it != unplaced.rend(); ++it) {
            if (exact) {
                if (const auto child = doc->childNode(node, (*it)->token))
                    node = *child;
                else
                    exact = false;
            }
            (*it)->placedIn = doc;
            (*it)->placedAt = node;
            (*it)->placedExactly = exact;
        }
        return doc->nodePosition(node);
    }
    [[noreturn]] void fail(const std::string& message) const { doc->fail(pointer(), message); }
    SourceRef operator/(std::string_view key) const {
        std::string token;
        token.reserve(key.size());
        for (char c : key) {
            if (c == '~')
                token += "~0";
            else if (c == '/')
                token += "~1";
            else
                token += c;
        }
        return child(std::move(token));
    }
    SourceRef operator/(std::size_t index) const { return child(std::to_string(index)); }

private:
    SourceRef child(std::string token) const {
        return SourceRef{doc, std::make_shared<const Link>(Link{link, std::move(token)})};
    }
};

// Points into its document, which outlives everything read from it.
struct RawValue {
    const nlohmann::json* value;
    SourceRef where;
};
using RawFields = std::map<std::string, RawValue>;

struct RawComponent {
    const ComponentSchema* schema = nullptr;
    bool enabled = true;
    RawFields fields;
    SourceRef where;
};

// New values for one component on one object of a template copy.
struct RawOverride {
    std::string path;  // inside the template, starting with its root's name
    SourceRef pathWhere;
    const ComponentSchema* schema = nullptr;
    SourceRef typeWhere;
    std::optional<bool> enabled;
    RawFields fields;
};

struct RawObject {
    SourceRef where;
    std::string templateName;  // set: an instance of that template
    std::optional<std::string> name;
    std::string tag = "Untagged";
    int layer = 0;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Vec3> rotation;
    Vec3 scale{1.0f};
    std::vector<RawComponent> components;
    std::vector<RawObject> children;
    std::vector<RawOverride> overrides;

    bool isInstance() const { return !templateName.empty(); }
};

// A template: its root object, whose name is the template's name.
struct RawTemplate {
    std::string name;
    const RawObject* root = nullptr;
};

}  // namespace engine
