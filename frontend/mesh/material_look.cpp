/*
 * Turns a material's JSON into a MaterialLook and works out its final alpha. A missing or
 * non-object value gives the warning look at once; otherwise each key is read on its own, so a bad
 * one adds to the problem text and keeps its default while the rest still apply. Colour is read
 * before emission because a single-number emission scales it.
 */
#include "frontend/mesh/material_look.h"

#include <algorithm>

namespace frontend {

float MaterialLook::alpha(std::optional<float> ownTransparency) const {
    // With color.a 0.5 and a transparency of 0.5 the result is 0.25; an own value of 0 gives back
    // 0.5 whatever the material says.
    return color.a * (1.0f - std::clamp(ownTransparency.value_or(transparency), 0.0f, 1.0f));
}

bool readColor(const nlohmann::json& value, glm::vec4& out) {
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
    glm::vec4 c{0.0f, 0.0f, 0.0f, 1.0f};
    bool bytes = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        c[static_cast<int>(i)] = value[i].get<float>();
        // One channel above 1 switches the whole colour to bytes: [255, 128, 0] becomes about (1,
        // 0.5, 0), while [1, 1, 0] is read as it stands.
        if (c[static_cast<int>(i)] > 1.0f) bytes = true;
    }
    // An alpha left out is opaque in either scale.
    if (bytes) {
        c = c / 255.0f;
        if (value.size() == 3) c.a = 1.0f;
    }
    // Written only on success, so a caller's default survives a rejected value.
    out = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return true;
}

MaterialLook readMaterialLook(const nlohmann::json* data, std::string& problem) {
    problem.clear();
    MaterialLook look;
    if (!data || !data->is_object()) {
        look.color = kMissingLookColor;
        look.emission = kMissingLookGlow;
        look.fallback = true;
        problem = "has no look data";
        return look;
    }
    auto note = [&problem](const std::string& text) {
        if (!problem.empty()) problem += "; ";
        problem += text;
    };
    if (auto it = data->find("color"); it != data->end() && !readColor(*it, look.color))
        note("\"color\" must be 3 or 4 numbers");
    if (auto it = data->find("emission"); it != data->end()) {
        if (it->is_number()) {
            // Takes the colour already reduced to 0-1: 2 on (0.5, 0.25, 0) gives (1, 0.5, 0). A
            // negative number counts as 0.
            look.emission = glm::vec3(look.color) * std::max(it->get<float>(), 0.0f);
        } else if (it->is_array() && it->size() == 3 &&
                   std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number(); })) {
            // Emission may exceed 1 to glow harder, so it is never read as bytes.
            for (int i = 0; i < 3; ++i)
                look.emission[i] = std::max((*it)[static_cast<std::size_t>(i)].get<float>(), 0.0f);
        } else {
            note("\"emission\" must be one number or 3 numbers");
        }
    }
    if (auto it = data->find("transparency"); it != data->end()) {
        if (it->is_number())
            look.transparency = std::clamp(it->get<float>(), 0.0f, 1.0f);
        else
            note("\"transparency\" must be a number from 0 to 1");
    }
    if (auto it = data->find("transparent"); it != data->end()) {
        if (it->is_boolean())
            look.transparent = it->get<bool>();
        else
            note("\"transparent\" must be true or false");
    }
    if (auto it = data->find("halo"); it != data->end()) {
        if (it->is_number() && it->get<float>() >= 0.0f)
            look.halo = it->get<float>();
        else
            note("\"halo\" must be a number of 0 or more");
    }
    if (auto it = data->find("flicker"); it != data->end()) {
        if (it->is_boolean())
            look.flicker = it->get<bool>();
        else
            note("\"flicker\" must be true or false");
    }
    return look;
}

}  // namespace frontend
