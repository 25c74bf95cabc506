// Input scripts: any bytes parse into actions sorted by time or give an InputScriptError
// naming the line, and every action parsed carries UTF-8 names and text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/input_script.h"
#include "engine/base/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto actions = engine::parseInputScript(text, "fuzz.input");
        double last = 0.0;
        for (const engine::InputAction& a : actions) {
            const bool utf8 = engine::firstInvalidUtf8(a.name) == std::string_view::npos &&
                              engine::firstInvalidUtf8(a.text) == std::string_view::npos &&
                              engine::firstInvalidUtf8(a.target.name) == std::string_view::npos;
            if (!utf8 || a.time < last || !(a.time >= 0.0) || a.line < 1) {
                std::fprintf(stderr, "bad action from line %d\n", a.line);
                std::abort();
            }
            last = a.time;
        }
    } catch (const engine::InputScriptError& e) {
        if (e.line() < 1) std::abort();  // text always has a line to blame
    }
    return 0;
}
