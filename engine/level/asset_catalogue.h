#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonSource;

enum class AssetKind { Material, Mesh, Clip };

// "material", "mesh", "clip": as messages name them.
const char* assetKindName(AssetKind kind);

// scenes/assets.json: materials, meshes and clips by name. Only the names matter to the
// loader; what each entry holds (colours, primitive shapes, sound files) is kept as written
// for the front end to read.
class AssetCatalogue {
public:
    AssetCatalogue() = default;
    // Throws LevelDataError for unknown sections or entries that are not objects.
    static AssetCatalogue fromSource(std::shared_ptr<const JsonSource> source);

    bool has(AssetKind kind, std::string_view name) const { return find(kind, name) != nullptr; }
    const nlohmann::json* find(AssetKind kind, std::string_view name) const;
    const std::string& fileName() const { return fileName_; }
    // Every entry of a kind, sorted by name.
    std::vector<std::string> names(AssetKind kind) const;
    // "file:line:col" of an entry, for messages; the file alone when there is no such entry.
    std::string place(AssetKind kind, std::string_view name) const;

private:
    std::shared_ptr<const JsonSource> source_;
    std::string fileName_ = "assets.json";
    std::map<std::string, const nlohmann::json*, std::less<>> entries_[3];
};

}  // namespace engine
