#include "frontend/render/sea_swell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace frontend {

namespace {

struct Wave {
    float dirX, dirZ;
    float length;  // metres crest to crest; deep-water speed follows from it
    float height;  // metres, at swell height 1
    float growth;  // how much of a heavier swell goes into this wave: the long ones take most
};

// One long swell, a crossing one and two shorter: never in rows. In a heavier sea the long
// swell grows most, so it reads as rolling ridges rather than a blotchy chop.
constexpr std::array<Wave, 4> kWaves{{
    {0.80f, 0.60f, 61.0f, 0.20f, 1.0f},
    {-0.45f, 0.89f, 33.0f, 0.12f, 0.5f},
    {0.97f, -0.24f, 19.0f, 0.06f, 0.15f},
    {0.20f, 0.98f, 11.0f, 0.03f, 0.0f},
}};
constexpr float kFadeFrom = 120.0f;
constexpr float kFadeTo = 700.0f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kGravity = 9.8f;
// Each wave's crest leans toward it by this share of its height, which sharpens crests and
// flattens troughs as a real swell does.
constexpr float kLean = 0.6f;

float fade(float reach) {
    const float x = std::clamp((reach - kFadeFrom) / (kFadeTo - kFadeFrom), 0.0f, 1.0f);
    return 1.0f - x * x * (3.0f - 2.0f * x);
}

}  // namespace

SeaSwell::Point SeaSwell::at(glm::vec2 calm, float time, float reach, float height) {
    Point p;
    const float faded = fade(reach);
    for (const Wave& w : kWaves) {
        const glm::vec2 dir = glm::normalize(glm::vec2(w.dirX, w.dirZ));
        const float k = kTwoPi / w.length;
        const float a = w.height * (1.0f + (height - 1.0f) * w.growth) * faded;
        const float phase = k * (glm::dot(dir, calm) - std::sqrt(kGravity / k) * time);
        const float c = std::cos(phase);
        p.offset.x += dir.x * (kLean * a * c);
        p.offset.z += dir.y * (kLean * a * c);
        p.offset.y += a * std::sin(phase);
        p.slope += dir * (a * k * c);
    }
    return p;
}

float SeaSwell::highestCrest(float height) {
    float sum = 0.0f;
    for (const Wave& w : kWaves) sum += w.height * std::max(1.0f + (height - 1.0f) * w.growth, 0.0f);
    return sum;
}

std::string SeaSwell::shaderSource() {
    std::ostringstream s;
    s.precision(9);
    s << "const vec4 kSwell[" << kWaves.size() << "] = vec4[" << kWaves.size() << "](";
    for (std::size_t i = 0; i < kWaves.size(); ++i)
        s << (i ? ", " : "") << "vec4(" << std::showpoint << kWaves[i].dirX << ", " << kWaves[i].dirZ << ", "
          << kWaves[i].length << ", " << kWaves[i].height << ")";
    s << ");\nconst float kSwellGrowth[" << kWaves.size() << "] = float[" << kWaves.size() << "](";
    for (std::size_t i = 0; i < kWaves.size(); ++i) s << (i ? ", " : "") << std::showpoint << kWaves[i].growth;
    s << ");\n"
      << "float swellFade(float dist) { return 1.0 - smoothstep(" << std::showpoint << kFadeFrom << ", " << kFadeTo
      << ", dist); }\n"
      << "vec3 swell(vec2 p, float t, float fade, float height, inout vec2 slope) {\n"
      << "    vec3 offset = vec3(0.0);\n"
      << "    for (int i = 0; i < " << kWaves.size() << "; ++i) {\n"
      << "        vec2 dir = normalize(kSwell[i].xy);\n"
      << "        float k = " << kTwoPi << " / kSwell[i].z;\n"
      << "        float a = kSwell[i].w * (1.0 + (height - 1.0) * kSwellGrowth[i]) * fade;\n"
      << "        float phase = k * (dot(dir, p) - sqrt(" << kGravity << " / k) * t);\n"
      << "        float c = cos(phase);\n"
      << "        offset.xz += dir * (" << kLean << " * a * c);\n"
      << "        offset.y += a * sin(phase);\n"
      << "        slope += dir * (a * k * c);\n"
      << "    }\n"
      << "    return offset;\n"
      << "}\n";
    return s.str();
}

}  // namespace frontend
