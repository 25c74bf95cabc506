#pragma once
// Small helpers for level-data messages that point the author at what they meant.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Edit distance with case ignored, so "rigidbody" is close to "RigidBody".
inline std::size_t nameDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// ` (did you mean "X"?)` for the nearest candidate within a typo or two, else "".
inline std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        const std::size_t d = nameDistance(name, c);
        if (!best || d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    const std::size_t allowed = std::max<std::size_t>(1, std::min<std::size_t>(3, name.size() / 3));
    if (!best || bestDistance > allowed) return "";
    return " (did you mean \"" + *best + "\"?)";
}

inline std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

}  // namespace engine
