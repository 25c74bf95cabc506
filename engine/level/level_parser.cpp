/*
 * Turns the JSON of a scene or template file into trees of RawObject, checking shape, names,
 * types, ranges and asset names on the way down. parseScene and parseTemplateFile hand their lists
 * to parseObjectList, which recurses through parseObject for children, while an instance is read
 * by parseInstance and keeps its template's name and overrides unexpanded. Each field value of a
 * component, script or override ends in fieldValue. The first problem throws through
 * SourceRef::fail, which never returns, so code after a check may rely on it. The results hold
 * pointers into the document and to the schemas, so both must outlive them.
 */
#include "engine/level/level_parser.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/level/asset_catalogue.h"
#include "engine/level/level_names.h"
#include "engine/world/component_registry.h"
#include "engine/world/component_schema.h"
#include "engine/world/field_reader.h"

namespace engine {

namespace {

using json = nlohmann::json;

// 10000 rather than 10000.0: how a limit reads in a message.
std::string boundText(double v) {
    // The size test also guards the cast, since converting a double outside the range of long long
    // is undefined. So 10000.0 reads "10000", while 0.5 goes through the JSON writer and reads
    // "0.5".
    return v == std::trunc(v) && std::abs(v) < 1e15 ? std::to_string(static_cast<long long>(v)) : json(v).dump();
}

// "template" is not listed because parseObject sends an object with that key to parseInstance
// before it checks against this list.
constexpr std::initializer_list<const char*> kObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                                                            "rotation", "scale", "components", "scripts", "children"};
// A copy takes tag, layer, scale, components and children from nowhere but its template, so
// writing one of them on an instance is refused as an unknown key.
constexpr std::initializer_list<const char*> kInstanceKeys = {"template", "name",   "position",
                                                              "rotation", "active", "overrides"};

std::string keyList(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* k : keys) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// Fails at the first key outside the list, placing the error on that key rather than on the
// object. "postion" in an object is one edit from "position" and within the two allowed for seven
// letters, so the message suggests it. `hint` is appended as it stands and brings its own
// separator.
void allowOnly(const json& object, const SourceRef& where, std::initializer_list<const char*> keys, const char* what,
               const char* hint = "") {
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        // std::string against const char* compares the text, not the addresses.
        const bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
        if (known) continue;
        std::vector<std::string> names(keys.begin(), keys.end());
        where.operator/(key).fail("unknown key \"" + key + "\" in " + what + didYouMean(key, names) +
                                  "; known keys: " + keyList(keys) + hint);
    }
}

// Null means the key is absent. A key written with the value null still gives a pointer, so it
// reaches the caller's type check instead of counting as left out. The result points into the
// object and lives as long as it does.
const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The check must come first: indexing a const JSON array past its end is undefined, and
// get<float>() throws the JSON library's own error, without a file position, on anything but a
// number.
Vec3 vec3Of(const json& v, const SourceRef& where) {
    if (auto problem = checkFieldValue(FieldKind::Vec3, v)) where.fail(problem.message);
    return Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

bool boolOf(const json& v, const SourceRef& where) {
    if (!v.is_boolean()) where.fail("expected true or false");
    return v.get<bool>();
}

// `what` completes both messages, as in "expected tag as a string" and "empty tag".
std::string nonEmptyString(const json& v, const SourceRef& where, const char* what) {
    if (!v.is_string()) where.fail(std::string("expected ") + what + " as a string");
    std::string s = v.get<std::string>();
    if (s.empty()) where.fail(std::string("empty ") + what);
    return s;
}

std::string objectName(const json& v, const SourceRef& where) {
    std::string name = nonEmptyString(v, where, "object name");
    // Paths join names with '/', so a name holding one could never be referred to.
    if (name.find('/') != std::string::npos) where.fail("object name \"" + name + "\" must not contain '/'");
    return name;
}

// A float with no fraction counts as whole, so 3.0 gives layer 3 while 3.5 is refused.
int layerOf(const json& v, const SourceRef& where) {
    const bool whole = v.is_number_integer() || v.is_number_unsigned() ||
                       (v.is_number_float() && v.get<double>() == std::trunc(v.get<double>()));
    // `whole` is tested first because get<double>() would throw on a string or list. The range is
    // compared as double, before the narrowing to int, so a huge number is refused rather than
    // wrapped into range.
    if (!whole || v.get<double>() < 0 || v.get<double>() > 31)
        where.fail("layer must be a whole number from 0 to 31, got " + v.dump());
    return v.get<int>();
}

}  // namespace

// Objects are parsed before templates whatever their order in the file, so a problem in "objects"
// is the one reported when both have one. Without a "templates" key the caller's vector is left as
// it was. A failure in the templates comes after `objects` has been replaced.
void LevelParser::parseScene(const JsonSource& doc, std::vector<RawObject>& objects,
                             std::vector<RawObject>& templates) {
    const SourceRef top{&doc};
    const json& root = doc.root();
    if (!root.is_object()) top.fail("expected a scene: an object with \"objects\" (and optionally \"templates\")");
    allowOnly(root, top, {"objects", "templates"}, "a scene file");
    const json* list = member(root, "objects");
    if (!list) top.fail("missing \"objects\": the scene's list of root objects");
    objects = parseObjectList(*list, top / "objects", false, 1);
    if (const json* t = member(root, "templates")) templates = parseObjectList(*t, top / "templates", true, 1);
}

// Accepts the same template list a scene may carry, but an "objects" key here is an unknown key.
std::vector<RawObject> LevelParser::parseTemplateFile(const JsonSource& doc) {
    const SourceRef top{&doc};
    const json& root = doc.root();
    if (!root.is_object()) top.fail("expected a template file: an object with \"templates\"");
    allowOnly(root, top, {"templates"}, "a template file");
    const json* list = member(root, "templates");
    if (!list) top.fail("missing \"templates\": the list of template objects");
    return parseObjectList(*list, top / "templates", true, 1);
}

// Keeps the file's order, and each element's index becomes part of its place, as in /objects/2.
// `depth` is that of the elements themselves, starting at 1 for roots.
std::vector<RawObject> LevelParser::parseObjectList(const json& list, const SourceRef& where, bool templateRoots,
                                                    int depth) {
    if (!list.is_array()) where.fail("expected a list of objects");
    std::vector<RawObject> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(parseObject(list[i], where / i, templateRoots, depth));
    return out;
}

RawObject LevelParser::parseObject(const json& v, const SourceRef& where, bool templateRoot, int depth) {
    if (!v.is_object()) where.fail("expected an object (a scene object with at least a \"name\")");
    // Checked before going any deeper, which bounds the recursion: depth 256 passes and 257 fails.
    // This counts nesting as written in the file; what an instance will expand to is not known
    // here.
    if (depth > kMaxObjectDepth) where.fail(objectsTooDeep());
    if (v.contains("template")) {
        if (templateRoot)
            (where / "template").fail("a template's root must be a plain object, not an instance of another template");
        return parseInstance(v, where);
    }
    allowOnly(v, where, kObjectKeys, "a scene object");
    RawObject out;
    out.where = where;
    const json* name = member(v, "name");
    if (!name) where.fail("missing \"name\": every object needs one");
    out.name = objectName(*name, where / "name");
    // Absent keys leave RawObject's defaults for tag, layer and scale. Active, position and
    // rotation stay empty instead, so unset remains distinct from any written value.
    if (const json* tag = member(v, "tag")) out.tag = nonEmptyString(*tag, where / "tag", "tag");
    if (const json* layer = member(v, "layer")) out.layer = layerOf(*layer, where / "layer");
    if (const json* active = member(v, "active")) out.active = boolOf(*active, where / "active");
    if (const json* p = member(v, "position")) out.position = vec3Of(*p, where / "position");
    if (const json* r = member(v, "rotation")) out.rotation = vec3Of(*r, where / "rotation");
    if (const json* s = member(v, "scale")) out.scale = vec3Of(*s, where / "scale");
    // Components and scripts share one vector, components first even when the file lists the
    // scripts before them.
    if (const json* c = member(v, "components")) parseComponents(*c, where / "components", out);
    if (const json* s = member(v, "scripts")) parseScripts(*s, where / "scripts", out);
    // Passing false lets a template hold instances of other templates below its root, though the
    // root itself must be plain.
    if (const json* c = member(v, "children")) out.children = parseObjectList(*c, where / "children", false, depth + 1);
    return out;
}

// The caller must have seen the "template" key, since operator[] on a const object may not be used
// with a missing one. The name is only stored; whether such a template exists is not checked here.
RawObject LevelParser::parseInstance(const json& v, const SourceRef& where) {
    allowOnly(v, where, kInstanceKeys, "a template instance", "; a copy's own objects change through \"overrides\"");
    RawObject out;
    out.where = where;
    out.templateName = nonEmptyString(v["template"], where / "template", "template name");
    if (const json* name = member(v, "name")) out.name = objectName(*name, where / "name");
    if (const json* active = member(v, "active")) out.active = boolOf(*active, where / "active");
    if (const json* p = member(v, "position")) out.position = vec3Of(*p, where / "position");
    if (const json* r = member(v, "rotation")) out.rotation = vec3Of(*r, where / "rotation");
    if (const json* o = member(v, "overrides")) parseOverrides(*o, where / "overrides", out);
    return out;
}

// Finds the schema for a type name and checks that it stands in the right list. With `eitherKind`
// set, as for overrides, components and scripts are both accepted and `wantScript` has no effect.
// Callers keep the address of the returned schema.
const ComponentSchema& LevelParser::componentType(const json& v, const SourceRef& where, bool wantScript,
                                                  bool eitherKind) {
    const char* what = eitherKind ? "component type or script class" : wantScript ? "script class" : "component type";
    const std::string type = nonEmptyString(v, where, what);
    const ComponentSchema* schema = schemas_.find(type);
    if (!schema) {
        std::vector<std::string> known;
        // Suggestions come only from the kind that fits this place, so a mistyped script class is
        // not answered with a component's name.
        for (const std::string& n : schemas_.registry().names())
            if (eitherKind || schemas_.registry().isScript(n) == wantScript) known.push_back(n);
        where.fail(std::string("unknown ") + what + " \"" + type + "\"" + didYouMean(type, known));
    }
    // The type exists but is in the wrong list, so the message names the list and key it belongs
    // under.
    if (!eitherKind && schema->isScript != wantScript) {
        if (schema->isScript) where.fail("\"" + type + "\" is a script; list it under \"scripts\" with \"class\"");
        where.fail("\"" + type + "\" is an engine component, not a script; list it under \"components\" with \"type\"");
    }
    return *schema;
}

// Field values sit directly beside "type" and "enabled", so there is no allowOnly here: any other
// key is taken as a field, and fieldValue refuses those the schema lacks. Two entries of the same
// type stay two components.
void LevelParser::parseComponents(const json& list, const SourceRef& where, RawObject& out) {
    if (!list.is_array()) where.fail("expected a list of components such as {\"type\": \"BoxCollider\"}");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const SourceRef at = where / i;
        if (!entry.is_object()) at.fail("expected a component such as {\"type\": \"BoxCollider\"}");
        const json* type = member(entry, "type");
        if (!type) at.fail("missing \"type\": which engine component this is");
        RawComponent c;
        c.where = at;
        // Looked up before the loop over the keys, because each field is checked against this
        // schema wherever "type" stands in the entry.
        c.schema = &componentType(*type, at / "type", false, false);
        for (const auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                c.enabled = boolOf(value, at / key);
                continue;
            }
            c.fields.emplace(key, fieldValue(*c.schema, key, value, at / key));
        }
        out.components.push_back(std::move(c));
    }
}

// Unlike components, scripts keep their values inside "fields", so the entry's own keys can be
// checked against a fixed list and a script field may itself be called "enabled" or "class".
void LevelParser::parseScripts(const json& list, const SourceRef& where, RawObject& out) {
    if (!list.is_array()) where.fail("expected a list of scripts such as {\"class\": \"UserControl\"}");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const SourceRef at = where / i;
        if (!entry.is_object()) at.fail("expected a script such as {\"class\": \"UserControl\", \"fields\": {}}");
        allowOnly(entry, at, {"class", "enabled", "fields"}, "a script entry", "; field values go inside \"fields\"");
        const json* cls = member(entry, "class");
        if (!cls) at.fail("missing \"class\": which script this is");
        RawComponent c;
        c.where = at;
        c.schema = &componentType(*cls, at / "class", true, false);
        if (const json* enabled = member(entry, "enabled")) c.enabled = boolOf(*enabled, at / "enabled");
        if (const json* fields = member(entry, "fields")) {
            if (!fields->is_object()) (at / "fields").fail("expected an object of field values by name");
            for (const auto& [key, value] : fields->items())
                c.fields.emplace(key, fieldValue(*c.schema, key, value, at / "fields" / key));
        }
        out.components.push_back(std::move(c));
    }
}

// Makes one RawOverride for each pair of path and type. {"Car/Wheel": {"BoxCollider": {"enabled":
// false}}} gives one with path "Car/Wheel", enabled set to false and no fields. The path is not
// matched against the template here; its place is kept so a later error can still point at it.
void LevelParser::parseOverrides(const json& v, const SourceRef& where, RawObject& out) {
    if (!v.is_object())
        where.fail("expected {\"<path in the template>\": {\"<script or component>\": {field: value}}}");
    for (const auto& [path, byType] : v.items()) {
        // The path is a single key, so its slashes are escaped in the place: "Car/Wheel" becomes
        // the one token Car~1Wheel.
        const SourceRef pathAt = where / path;
        if (!byType.is_object()) pathAt.fail("expected an object of components by type, each with its new values");
        for (const auto& [type, values] : byType.items()) {
            const SourceRef typeAt = pathAt / type;
            RawOverride o;
            o.path = path;
            o.pathWhere = pathAt;
            o.typeWhere = typeAt;
            // The type is a key here, not a value, so it is wrapped in a temporary JSON string to
            // share the lookup. The temporary may go after the call because the result refers to
            // the schema.
            o.schema = &componentType(json(type), typeAt, false, true);
            if (!values.is_object()) typeAt.fail("expected an object of new field values");
            for (const auto& [key, value] : values.items()) {
                if (key == "enabled") {
                    // Stays empty when not written, which keeps "leave it alone" apart from an
                    // explicit true or false.
                    o.enabled = boolOf(value, typeAt / key);
                    continue;
                }
                o.fields.emplace(key, fieldValue(*o.schema, key, value, typeAt / key));
            }
            out.overrides.push_back(std::move(o));
        }
    }
}

// Checks run from name to kind to range to asset, each relying on those before it. `value` must be
// an element of the document and not a copy, because its address is what gets returned.
RawValue LevelParser::fieldValue(const ComponentSchema& schema, const std::string& name, const json& value,
                                 const SourceRef& where) {
    const FieldSchema* field = schema.field(name);
    if (!field) {
        std::vector<std::string> known;
        for (const FieldSchema& f : schema.fields) known.push_back(f.name);
        std::string message = "unknown field \"" + name + "\" on " + schema.type + didYouMean(name, known);
        // Up to 12 fields are listed in full; with 13 or more only the suggestion, if there is
        // one, is shown.
        if (known.empty())
            message += "; " + schema.type + " has no fields";
        else if (known.size() <= 12)
            message += "; its fields: " + joinNames(known);
        where.fail(message);
    }
    if (auto problem = checkFieldValue(field->kind, value)) {
        // A problem in one element of a list is placed on that element; a negative index means the
        // value as a whole is at fault.
        const SourceRef at = problem.element >= 0 ? where / static_cast<std::size_t>(problem.element) : where;
        at.fail(problem.message + " for " + schema.type + "." + name);
    }
    if (field->range && value.is_number()) {
        const auto [low, high] = *field->range;
        const double v = value.get<double>();
        // Both bounds are allowed. With a range of 0 to 10000, the value 10000 passes and 10001
        // fails with "must be from 0 to 10000, got 10001".
        if (!(v >= low && v <= high))
            where.fail(schema.type + "." + name + " must be from " + boundText(low) + " to " + boundText(high) +
                       ", got " + value.dump());
    }
    // A value that is not a string names no asset and passes; whether its kind allows that was
    // settled by checkFieldValue above.
    auto checkAsset = [&](AssetKind kind, const json& v, const SourceRef& at) {
        if (!v.is_string() || assets_.has(kind, v.get_ref<const std::string&>())) return;
        at.fail(std::string("no ") + assetKindName(kind) + " named \"" + v.get<std::string>() + "\" in " +
                assets_.fileName());
    };
    switch (field->kind) {
    case FieldKind::Material:
        checkAsset(AssetKind::Material, value, where);
        break;
    case FieldKind::Mesh:
        checkAsset(AssetKind::Mesh, value, where);
        break;
    case FieldKind::Clip:
        checkAsset(AssetKind::Clip, value, where);
        break;
    case FieldKind::ClipList:
        // Each clip is checked at its own index, so the error points at the missing name and not
        // at the whole list.
        for (std::size_t i = 0; i < value.size(); ++i) checkAsset(AssetKind::Clip, value[i], where / i);
        break;
    default:
        break;
    }
    return RawValue{&value, where};
}

}  // namespace engine
