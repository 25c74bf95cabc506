/*
 * Turns JSON values into component fields and words the complaint when a value does not fit. The
 * read functions in the unnamed namespace return an empty ValueProblem on success and serve two
 * callers: checkFieldValue() converts into a throwaway variable to judge a value, while
 * FieldReader writes into the real component and throws on a problem. A reader is built for one
 * pass and handed to describe(), whose field() calls look up each name in the blueprint. Names are
 * noted as used in both passes, and requireAllUsed(), called after describe(), rejects the
 * leftovers.
 */
#include "engine/world/field_reader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/level_data_error.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/game_object.h"

namespace engine {

namespace {

using json = nlohmann::json;

std::string whatItIs(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return v.get<bool>() ? "true" : "false";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return v.empty() ? "an empty array"
                         : "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " value" : " values");
    case json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

ValueProblem expected(const std::string& what, const json& got, int element = -1) {
    return ValueProblem{"expected " + what + ", got " + whatItIs(got), element};
}

// A JSON number that is a whole number within [lo, hi]; 3.0 counts, 3.5 does not.
bool wholeNumber(const json& v, long long lo, long long hi, long long& out) {
    // Tested first because is_number_integer() is true for unsigned numbers too. The comparison
    // stays unsigned so that 18446744073709551615 is refused here instead of turning into -1 in
    // the cast.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<long long>(u);
        return out >= lo;
    }
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
        return out >= lo && out <= hi;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range is tested before the cast, since converting a double that long long cannot
        // hold is undefined. The bounds used in this file are all exact as doubles.
        if (d != std::trunc(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi)) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

ValueProblem read(const json& v, float& out, int element = -1) {
    if (!v.is_number()) return expected("a number", v, element);
    const double d = v.get<double>();
    // 1e39 is a valid double but has no finite float, so it is refused instead of being converted.
    if (std::abs(d) > FLT_MAX) return ValueProblem{"number too large for a 32-bit float", element};
    out = static_cast<float>(d);
    return {};
}

ValueProblem read(const json& v, int& out) {
    long long n = 0;
    if (!v.is_number()) return expected("a whole number", v);
    if (!wholeNumber(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n)) {
        // Picks the message by what went wrong: 3000000000 is whole but does not fit, while 2.5 is
        // not whole at all. The get is possible because non-numbers have already returned.
        const double d = v.get<double>();
        return ValueProblem{d == std::trunc(d) ? "whole number " + v.dump() + " does not fit in 32 bits"
                                               : "expected a whole number, got " + v.dump()};
    }
    out = static_cast<int>(n);
    return {};
}

ValueProblem read(const json& v, bool& out) {
    if (!v.is_boolean()) return expected("true or false", v);
    out = v.get<bool>();
    return {};
}

ValueProblem read(const json& v, std::string& out) {
    if (!v.is_string()) return expected("a string", v);
    out = v.get<std::string>();
    return {};
}

// Reads exactly N numbers into anything indexable. A failure can leave the first components
// written, as with [1, 2, 1e39]; apply() then throws, and list readers drop their temporary.
template <int N, class V>
ValueProblem readVector(const json& v, V& out, const char* shape, int element = -1) {
    if (!v.is_array() || v.size() != N) return expected(shape, v, element);
    for (int i = 0; i < N; ++i) {
        // Tested here and not left to read(), so that the message shows the whole expected shape
        // and not just "a number".
        if (!v[i].is_number()) return expected(shape, v, element);
        if (auto p = read(v[i], out[i], element)) return p;
    }
    return {};
}

ValueProblem read(const json& v, Vec2& out) { return readVector<2>(v, out, "[x, y] (2 numbers)"); }
ValueProblem read(const json& v, Vec3& out, int element = -1) {
    return readVector<3>(v, out, "[x, y, z] (3 numbers)", element);
}

ValueProblem read(const json& v, Color& out) {
    const char* shape = "[r, g, b, a] (4 whole numbers from 0 to 255)";
    if (!v.is_array() || v.size() != 4) return expected(shape, v);
    std::uint8_t* channels[] = {&out.r, &out.g, &out.b, &out.a};
    for (int i = 0; i < 4; ++i) {
        long long n = 0;
        if (!wholeNumber(v[i], 0, 255, n))
            return ValueProblem{std::string("expected ") + shape + ", got " + v[i].dump() + " at index " +
                                std::to_string(i)};
        *channels[i] = static_cast<std::uint8_t>(n);
    }
    return {};
}

ValueProblem read(const json& v, std::vector<float>& out) {
    if (!v.is_array()) return expected("an array of numbers", v);
    // Filled aside and moved in at the end, so a bad element leaves `out` as it was. For [1, "x"]
    // the problem carries element 1. An empty array is accepted and gives an empty list.
    std::vector<float> values(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        if (auto p = read(v[i], values[i], static_cast<int>(i))) return p;
    out = std::move(values);
    return {};
}

ValueProblem read(const json& v, std::vector<Vec3>& out) {
    if (!v.is_array()) return expected("an array of [x, y, z] points", v);
    std::vector<Vec3> values(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        if (auto p = read(v[i], values[i], static_cast<int>(i))) return p;
    out = std::move(values);
    return {};
}

ValueProblem read(const json& v, LayerMask& out) {
    long long n = 0;
    // A bare number is the mask itself while a list holds bit positions: 9 sets layers 0 and 3,
    // and so does [0, 3], but [9] gives 512.
    if (v.is_number()) {
        if (!wholeNumber(v, 0, 0xFFFFFFFFLL, n))
            return ValueProblem{"expected a bit mask (a whole number from 0 to 4294967295) or a list of layers"};
        out.bits = static_cast<std::uint32_t>(n);
        return {};
    }
    if (!v.is_array()) return expected("a list of layers (0 to 31) or a bit mask", v);
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!wholeNumber(v[i], 0, 31, n))
            return ValueProblem{"expected a layer number from 0 to 31, got " + v[i].dump(), static_cast<int>(i)};
        // The check above keeps n below 32, which the shift needs. OR makes a repeated layer
        // harmless.
        bits |= 1u << n;
    }
    out.bits = bits;
    return {};
}

// Asset and template names: a non-empty string, or null for none.
ValueProblem readName(const json& v, std::string& out, const char* what, int element = -1, bool allowNull = true) {
    // An explicit null clears the name and so overrides a component's default, unlike a field left
    // out of the data, which keeps it.
    if (v.is_null() && allowNull) {
        out.clear();
        return {};
    }
    if (!v.is_string()) return expected(std::string(what) + (allowNull ? " name or null" : " name"), v, element);
    if (v.get_ref<const std::string&>().empty())
        return ValueProblem{std::string("empty ") + what + " name" + (allowNull ? "; write null for none" : ""),
                            element};
    out = v.get<std::string>();
    return {};
}

template <class Ref>
ValueProblem readNames(const json& v, std::vector<Ref>& out, const char* what) {
    if (!v.is_array()) return expected(std::string("a list of ") + what + " names", v);
    std::vector<Ref> values(v.size());
    // Null is refused inside a list (the last argument), though a single name may be null.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (auto p = readName(v[i], values[i].name, what, static_cast<int>(i), false)) return p;
    out = std::move(values);
    return {};
}

// Judges form only. "Ship/hull" passes; "/Ship", "Ship/" and "Ship//hull" do not. The object forms
// that resolve() takes are not accepted here.
ValueProblem checkPath(const json& v) {
    if (v.is_null()) return {};
    if (!v.is_string()) return expected("an object path such as \"Ship/hull\", or null", v);
    const std::string& path = v.get_ref<const std::string&>();
    // Must come before front() and back(), which need a non-empty string.
    if (path.empty()) return ValueProblem{"empty object path; write null for none"};
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        return ValueProblem{"malformed object path \"" + path + "\" (names joined by single '/')"};
    return {};
}

}  // namespace

// The converted value is thrown away; its type only selects the same read function that
// FieldReader uses, so both agree on what is valid. References are the exception, as checkPath()
// has no counterpart there.
ValueProblem checkFieldValue(FieldKind kind, const json& value) {
    switch (kind) {
    case FieldKind::Float: {
        float v;
        return read(value, v);
    }
    case FieldKind::Int: {
        int v;
        return read(value, v);
    }
    case FieldKind::Bool: {
        bool v;
        return read(value, v);
    }
    case FieldKind::String: {
        std::string v;
        return read(value, v);
    }
    case FieldKind::Vec2: {
        Vec2 v;
        return read(value, v);
    }
    case FieldKind::Vec3: {
        Vec3 v;
        return read(value, v);
    }
    case FieldKind::Color: {
        Color v;
        return read(value, v);
    }
    case FieldKind::FloatList: {
        std::vector<float> v;
        return read(value, v);
    }
    case FieldKind::Vec3List: {
        std::vector<Vec3> v;
        return read(value, v);
    }
    case FieldKind::Object:
    case FieldKind::Body:
        return checkPath(value);
    case FieldKind::Layers: {
        LayerMask v;
        return read(value, v);
    }
    case FieldKind::Material: {
        std::string v;
        return readName(value, v, "material");
    }
    case FieldKind::Mesh: {
        std::string v;
        return readName(value, v, "mesh");
    }
    case FieldKind::Clip: {
        std::string v;
        return readName(value, v, "clip");
    }
    case FieldKind::Template: {
        std::string v;
        return readName(value, v, "template");
    }
    case FieldKind::ClipList: {
        std::vector<ClipRef> v;
        return readNames(value, v, "clip");
    }
    case FieldKind::TemplateList: {
        std::vector<TemplateRef> v;
        return readNames(value, v, "template");
    }
    }
    return {};
}

// Only a reference to the blueprint is kept, so it must outlive the reader.
FieldReader::FieldReader(const ComponentBlueprint& layout, Pass pass, Resolver resolver)
    : blueprint_(layout), pass_(pass), resolver_(std::move(resolver)) {}

// Gives the field's JSON if this pass handles it, or null when the data omits it or it belongs to
// the other pass; callers then leave the component's value alone.
const json* FieldReader::valueOf(std::string_view name, Pass pass) {
    if (!blueprint_.fields.is_object()) return nullptr;
    auto it = blueprint_.fields.find(name);
    if (it == blueprint_.fields.end()) return nullptr;
    // Noted before the pass is compared, so that a values pass does not make requireAllUsed()
    // complain about references, or the other way round.
    used_.emplace(name);
    return pass == pass_ ? &*it : nullptr;
}

// Works only after describe() has run with this reader; before that, every field in the data would
// count as unknown.
void FieldReader::requireAllUsed() const {
    if (!blueprint_.fields.is_object()) return;
    for (const auto& [name, value] : blueprint_.fields.items())
        if (!used_.count(name)) fail(name, "no such field on " + blueprint_.type);
}

void FieldReader::fail(std::string_view name, const std::string& message) const {
    // The position is left default, so the text has to locate the value, as in "Type.field:
    // expected a number, got a string".
    throw LevelDataError(blueprint_.source, SourcePos{}, "",
                         blueprint_.type + "." + std::string(name) + ": " + message);
}

template <class T>
void FieldReader::apply(std::string_view name, T& out) {
    const json* v = valueOf(name, Pass::Values);
    if (!v) return;
    if (auto p = read(*v, out)) fail(name, p.message);
}

void FieldReader::field(std::string_view name, float& value) { apply(name, value); }
void FieldReader::field(std::string_view name, int& value) { apply(name, value); }
void FieldReader::field(std::string_view name, bool& value) { apply(name, value); }
void FieldReader::field(std::string_view name, std::string& value) { apply(name, value); }
void FieldReader::field(std::string_view name, Vec2& value) { apply(name, value); }
void FieldReader::field(std::string_view name, Vec3& value) { apply(name, value); }
void FieldReader::field(std::string_view name, Color& value) { apply(name, value); }
void FieldReader::field(std::string_view name, std::vector<float>& value) { apply(name, value); }
void FieldReader::field(std::string_view name, std::vector<Vec3>& value) { apply(name, value); }
void FieldReader::field(std::string_view name, LayerMask& value) { apply(name, value); }

// Asset and template references bypass apply(), because readName() fills their `name` string and
// needs the word for its messages.
void FieldReader::field(std::string_view name, MaterialRef& value) {
    if (const json* v = valueOf(name, Pass::Values))
        if (auto p = readName(*v, value.name, "material")) fail(name, p.message);
}
void FieldReader::field(std::string_view name, MeshRef& value) {
    if (const json* v = valueOf(name, Pass::Values))
        if (auto p = readName(*v, value.name, "mesh")) fail(name, p.message);
}
void FieldReader::field(std::string_view name, ClipRef& value) {
    if (const json* v = valueOf(name, Pass::Values))
        if (auto p = readName(*v, value.name, "clip")) fail(name, p.message);
}
void FieldReader::field(std::string_view name, TemplateRef& value) {
    if (const json* v = valueOf(name, Pass::Values))
        if (auto p = readName(*v, value.name, "template")) fail(name, p.message);
}
void FieldReader::field(std::string_view name, std::vector<ClipRef>& value) {
    if (const json* v = valueOf(name, Pass::Values))
        if (auto p = readNames(*v, value, "clip")) fail(name, p.message);
}
void FieldReader::field(std::string_view name, std::vector<TemplateRef>& value) {
    if (const json* v = valueOf(name, Pass::Values))
        if (auto p = readNames(*v, value, "template")) fail(name, p.message);
}

GameObject* FieldReader::resolve(std::string_view name, const json& reference) const {
    if (reference.is_null()) return nullptr;
    const bool shaped = reference.is_string() || (reference.is_object() && reference.contains("path"));
    if (!shaped) fail(name, "expected an object path or null, got " + whatItIs(reference));
    // A resolver that finds nothing leaves the reference empty: a spawned copy may point at
    // a scene object that is already gone, and that is no reason to stop the game.
    return resolver_ ? resolver_(reference) : nullptr;
}

void FieldReader::field(std::string_view name, ObjectRef& value) {
    // In the values pass `v` is null and the reference stays as it was; a JSON null in the
    // references pass clears it.
    if (const json* v = valueOf(name, Pass::References)) value = ObjectRef(resolve(name, *v));
}

void FieldReader::field(std::string_view name, ComponentRef<RigidBody>& value) {
    const json* v = valueOf(name, Pass::References);
    if (!v) return;
    GameObject* target = resolve(name, *v);
    // A null reference and one the resolver could not find both end as an empty reference, and
    // getComponent() is not called on a null target.
    if (!target) {
        value = ComponentRef<RigidBody>();
        return;
    }
    value = ComponentRef<RigidBody>(target->getComponent<RigidBody>());
}

}  // namespace engine
