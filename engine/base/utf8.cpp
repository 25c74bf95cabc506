/*
 * Judges UTF-8 one sequence at a time: utf8SequenceLength decides, and the other two functions
 * walk the text by its answer. A length of 0 means ill-formed, so a walking caller must stop or
 * step on by itself, or it would never advance.
 */
#include "engine/base/utf8.h"

namespace engine {

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    // Past the end reads as 0, which is no continuation byte, so a cut-off sequence fails without
    // a length check of its own.
    auto byte = [&](std::size_t k) -> unsigned { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto inRange = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
    const unsigned b0 = byte(0);
    if (i < s.size() && b0 < 0x80) return 1;
    if (inRange(b0, 0xC2, 0xDF)) return inRange(byte(1), 0x80, 0xBF) ? 2 : 0;
    if (inRange(b0, 0xE0, 0xEF)) {
        // The lead byte narrows only the second byte: E0 80 would be overlong, and ED A0 would
        // begin a surrogate.
        const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
        return inRange(byte(1), lo, hi) && inRange(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (inRange(b0, 0xF0, 0xF4)) {
        // Likewise F0 80 would be overlong, and F4 90 would lie past U+10FFFF.
        const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return inRange(byte(1), lo, hi) && inRange(byte(2), 0x80, 0xBF) && inRange(byte(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

std::size_t firstInvalidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

std::string validUtf8(std::string_view s) {
    if (firstInvalidUtf8(s) == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Steps a single byte, so a cut-off E2 82 at the end becomes two replacement
            // characters.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace engine
