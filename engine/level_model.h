#pragma once
// Level data as read from the files, before template instances are expanded and references
// resolved. Every value remembers the document and JSON pointer it came from, so a problem
// found late (a reference resolved inside a template copy, say) still points at the text
// that caused it.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_source.h"
#include "engine/math.h"

namespace engine {

struct ComponentSchema;

using JsonPointer = nlohmann::json::json_pointer;

// A value's place: its document and JSON pointer. The pointer is kept as text and only
// appended to, which is far cheaper than json_pointer's vector of tokens on every nested
// value of a large scene; it becomes a json_pointer only when a message needs it.
struct SourceRef {
    const JsonSource* doc = nullptr;
    std::string at;

    JsonPointer pointer() const { return JsonPointer(at); }
    [[noreturn]] void fail(const std::string& message) const { doc->fail(pointer(), message); }
    SourceRef operator/(std::string_view key) const {
        SourceRef out{doc, at};
        out.at.reserve(at.size() + key.size() + 1);
        out.at += '/';
        for (char c : key) {
            if (c == '~')
                out.at += "~0";
            else if (c == '/')
                out.at += "~1";
            else
                out.at += c;
        }
        return out;
    }
    SourceRef operator/(std::size_t index) const { return SourceRef{doc, at + '/' + std::to_string(index)}; }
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
