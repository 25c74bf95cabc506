// Level-data syntax: any bytes either parse or give a LevelDataError with a position, a
// parsed document holds the very values nlohmann-json's own parser reads from the same bytes
// (the dump tells a whole number from a fraction and spells every double exactly), and it
// can report the position of any of its values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/level_data_error.h"
#include "engine/level/json_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::JsonSource doc = engine::JsonSource::parse("fuzz.json", text);
        if (doc.root().dump() != nlohmann::json::parse(text, nullptr, true, true).dump()) std::abort();
        // Walk down the first member or element as far as it goes, asking where each is.
        nlohmann::json::json_pointer at;
        const nlohmann::json* v = &doc.root();
        for (int depth = 0; depth < 64 && !v->empty() && (v->is_object() || v->is_array()); ++depth) {
            at /= v->is_object() ? v->begin().key() : "0";
            v = v->is_object() ? &v->begin().value() : &(*v)[0];
            (void)doc.positionOf(at);
        }
    } catch (const engine::LevelDataError&) {}
    return 0;
}
