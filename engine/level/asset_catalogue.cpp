/*
 * Indexes a parsed JSON catalogue by asset kind and name. fromSource checks the shape of the
 * document and stores pointers into it instead of copies, so the catalogue holds a share of the
 * source to keep them valid. The same source later turns an entry's JSON path into a line and
 * column for place().
 */
#include "engine/level/asset_catalogue.h"

#include "engine/level/json_source.h"

namespace engine {

namespace {
// The position in this list is the numeric value of AssetKind: fromSource uses it to pick the
// entry table and place() to get the section name back. Reordering one without the other would mix
// up the kinds.
constexpr const char* kSections[3] = {"materials", "meshes", "clips"};
}

const char* assetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Material:
        return "material";
    case AssetKind::Mesh:
        return "mesh";
    case AssetKind::Clip:
        return "clip";
    }
    return "asset";
}

AssetCatalogue AssetCatalogue::fromSource(std::shared_ptr<const JsonSource> source) {
    AssetCatalogue catalogue;
    const nlohmann::json& root = source->root();
    using Ptr = nlohmann::json::json_pointer;
    if (!root.is_object()) source->fail(Ptr(), "expected an object with \"materials\", \"meshes\" and \"clips\"");
    for (const auto& [key, section] : root.items()) {
        // Stays -1 for an unknown section; the code below relies on fail() not returning, as it
        // would otherwise index entries_ with -1.
        int kind = -1;
        for (int k = 0; k < 3; ++k)
            if (key == kSections[k]) kind = k;
        const Ptr at = Ptr() / key;
        if (kind < 0) source->fail(at, "unknown section \"" + key + "\" (known: materials, meshes, clips)");
        if (!section.is_object()) source->fail(at, "expected an object of " + key + " by name");
        for (const auto& [name, entry] : section.items()) {
            // Free-form look data, but always an object so that it can grow new keys.
            if (!entry.is_object()) source->fail(at / name, "expected an object describing " + name + " ({} will do)");
            if (name.empty()) source->fail(at / name, "empty asset name");
            catalogue.entries_[kind].emplace(name, &entry);
        }
    }
    // The name is copied before the move leaves `source` empty. The stored pointers stay good,
    // because the move hands over the document without relocating it.
    catalogue.fileName_ = source->fileName();
    catalogue.source_ = std::move(source);
    return catalogue;
}

// Gives null for an unknown name. The result points into the shared document, so it should not be
// kept longer than the catalogue.
const nlohmann::json* AssetCatalogue::find(AssetKind kind, std::string_view name) const {
    const auto& entries = entries_[static_cast<int>(kind)];
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
}

std::vector<std::string> AssetCatalogue::names(AssetKind kind) const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_[static_cast<int>(kind)]) out.push_back(name);
    return out;
}

std::string AssetCatalogue::place(AssetKind kind, std::string_view name) const {
    // Without a source or a matching entry there is no position to look up, so the file name alone
    // is returned; otherwise the form is "assets.json:12:5".
    if (!source_ || !find(kind, name)) return fileName_;
    const SourcePos pos =
        source_->positionOf(nlohmann::json::json_pointer() / kSections[static_cast<int>(kind)] / std::string(name));
    return fileName_ + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
}

}  // namespace engine
