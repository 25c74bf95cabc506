#include "frontend/mesh/mesh_closure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace frontend {

namespace {

// Corners closer than `tolerance` are the same corner. The grid's cells are a few times the
// tolerance wide, so a corner's twins mostly lie in its own cell and only a corner near a
// cell's side needs its neighbour looked at.
class CornerWelder {
public:
    CornerWelder(float tolerance, std::size_t corners) : tolerance_(tolerance), cell_(4.0f * tolerance) {
        points_.reserve(corners);
        cells_.reserve(corners);
    }

    uint32_t id(const glm::vec3& p) {
        const glm::vec3 low = glm::floor((p - tolerance_) / cell_), high = glm::floor((p + tolerance_) / cell_);
        for (float x = low.x; x <= high.x; ++x)
            for (float y = low.y; y <= high.y; ++y)
                for (float z = low.z; z <= high.z; ++z) {
                    auto it = cells_.find(key({x, y, z}));
                    if (it == cells_.end()) continue;
                    for (uint32_t known : it->second)
                        if (glm::all(glm::lessThanEqual(glm::abs(points_[known] - p), glm::vec3(tolerance_))))
                            return known;
                }
        const auto fresh = static_cast<uint32_t>(points_.size());
        points_.push_back(p);
        cells_[key(glm::floor(p / cell_))].push_back(fresh);
        return fresh;
    }

private:
    static uint64_t key(const glm::vec3& cell) {
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < 3; ++i) h = (h ^ static_cast<uint64_t>(static_cast<int64_t>(cell[i]))) * 1099511628211ull;
        return h;
    }

    float tolerance_;
    float cell_;
    std::vector<glm::vec3> points_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

uint32_t rootOf(std::vector<uint32_t>& parent, uint32_t t) {
    while (parent[t] != t) t = parent[t] = parent[parent[t]];
    return t;
}

}  // namespace

MeshClosure findClosedSurfaces(const MeshData& mesh) {
    MeshClosure result;
    const std::size_t triangles = mesh.indices.size() / 3;
    result.closed.assign(triangles, true);
    result.surfaceOf.assign(triangles, -1);
    if (triangles == 0) return result;

    const glm::vec3 extent = mesh.boundsMax() - mesh.boundsMin();
    CornerWelder welder(1e-5f * std::max({extent.x, extent.y, extent.z, 1.0f}), mesh.vertices.size());
    std::vector<std::array<uint32_t, 3>> corners(triangles);
    std::vector<bool> usable(triangles, true);
    for (std::size_t t = 0; t < triangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = mesh.indices[3 * t + std::size_t(k)];
            if (index >= mesh.vertices.size()) {
                usable[t] = false;
                break;
            }
            corners[t][std::size_t(k)] = welder.id(mesh.vertices[index].position);
        }
        // A triangle folded onto a line or a point has no side to show; it joins no surface.
        const auto& c = corners[t];
        if (usable[t] && (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])) usable[t] = false;
    }

    // Each edge, by its corners in ascending order: how often it runs each way, and the last
    // triangle seen on it.
    struct EdgeUse {
        int forward = 0, backward = 0;
        uint32_t triangle = 0;
    };
    std::unordered_map<uint64_t, EdgeUse> edges;
    edges.reserve(triangles * 2);
    std::vector<uint32_t> parent(triangles);
    std::iota(parent.begin(), parent.end(), 0u);
    for (std::size_t t = 0; t < triangles; ++t) {
        if (!usable[t]) continue;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = corners[t][std::size_t(k)], b = corners[t][std::size_t((k + 1) % 3)];
            EdgeUse& use = edges[(uint64_t(std::min(a, b)) << 32) | std::max(a, b)];
            (a < b ? use.forward : use.backward)++;
            if (use.forward + use.backward > 1) parent[rootOf(parent, use.triangle)] = rootOf(parent, uint32_t(t));
            use.triangle = uint32_t(t);
        }
    }

    // Per surface: whether every edge is matched, and the volume it encloses.
    struct Surface {
        bool sealed = true;
        double volume = 0.0;
        int number = 0;
    };
    std::unordered_map<uint32_t, Surface> surfaces;
    for (const auto& [key, use] : edges)
        if (use.forward != 1 || use.backward != 1) surfaces[rootOf(parent, use.triangle)].sealed = false;
    const glm::vec3 origin = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
    for (std::size_t t = 0; t < triangles; ++t) {
        if (!usable[t]) continue;
        const auto& i = &mesh.indices[3 * t];
        const glm::dvec3 a(mesh.vertices[i[0]].position - origin), b(mesh.vertices[i[1]].position - origin),
            c(mesh.vertices[i[2]].position - origin);
        surfaces[rootOf(parent, uint32_t(t))].volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    // A sheet with a face each way encloses nothing and is as safe to cull as a solid.
    const double none = -1e-6 * std::pow(double(std::max({extent.x, extent.y, extent.z, 1.0f})), 3.0);
    const auto outward = [none](const Surface& s) { return s.sealed && s.volume > none; };
    int numbered = 0;
    for (std::size_t t = 0; t < triangles; ++t) {
        if (!usable[t]) continue;
        Surface& s = surfaces[rootOf(parent, uint32_t(t))];
        if (s.number == 0) {
            s.number = ++numbered;
            ++(!s.sealed ? result.openSurfaces : outward(s) ? result.closedSurfaces : result.inwardSurfaces);
        }
        result.surfaceOf[t] = s.number - 1;
        result.closed[t] = outward(s);
    }
    return result;
}

}  // namespace frontend
