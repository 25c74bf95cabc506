/*
 * Mixes bytes into a running 64-bit hash, so feeding a text in pieces gives the same value as
 * feeding it whole.
 */
#include "engine/base/fnv1a.h"

#include <cstdio>

namespace engine {

Fnv1a& Fnv1a::add(std::string_view bytes) {
    for (char c : bytes) {
        // Unsigned first: a negative char would sign-extend and change the upper bits too.
        value_ ^= static_cast<unsigned char>(c);
        value_ *= 1099511628211ull;
    }
    return *this;
}

std::string Fnv1a::hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace engine
