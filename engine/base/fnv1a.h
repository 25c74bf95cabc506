#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A 64-bit FNV-1a hash, fed in pieces: what replay seals and level-data fingerprints carry,
// and what tells the window that a picture has not changed.
// Its start value is not the textbook offset basis (a digit short of it); every replay and
// fingerprint ever written holds hashes begun from it, so it stays.
class Fnv1a {
public:
    static constexpr uint64_t kStart = 1469598103934665603ull;

    explicit Fnv1a(uint64_t value = kStart) : value_(value) {}
    Fnv1a& add(std::string_view bytes);
    uint64_t value() const { return value_; }
    // Sixteen lower-case hex digits, as the value is stored.
    std::string hex() const { return hex(value_); }
    static std::string hex(uint64_t value);

private:
    uint64_t value_;
};

}  // namespace engine
