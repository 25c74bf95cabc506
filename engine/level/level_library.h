#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level/asset_catalogue.h"
#include "engine/level/level_builder.h"
#include "engine/world/application.h"
#include "engine/world/component_schema.h"

namespace engine {

class ComponentRegistry;

// The game's level data in one folder:
//
//   <dir>/<SceneName>.json       {"objects": [...], "templates": [...]}  one per scene
//   <dir>/templates/*.json       {"templates": [...]}  shared by every scene
//   <dir>/assets.json            {"materials": {...}, "meshes": {...}, "clips": {...}}
//
// A scene is validated as a whole before anything of it is built; the first problem is
// thrown as a LevelDataError naming file, line, column and JSON path. Validated scenes are
// kept, so loading the same scene again costs only its instantiation.
class LevelLibrary : public SceneSource {
public:
    LevelLibrary(std::string dir, const ComponentRegistry& registry);
    ~LevelLibrary() override;

    // Scripts that pick a random entry from a list field register it here, so a scene that
    // leaves the list empty is refused at load instead of failing when the pick happens.
    // Throws std::logic_error when the type has no such list field.
    void requireNonEmpty(std::string componentType, std::string field);
    // A field that must be set (a reference or asset) or non-empty (a list), either always or
    // only on components whose level data sets the bool field `when`. `why` ends the message.
    // Throws std::logic_error when the type has no such fields.
    void require(std::string componentType, std::string field, std::string when, std::string why);

    std::shared_ptr<const SceneBlueprint> sceneBlueprint(const std::string& name) override;
    // From now on scenes record where each object is written (ObjectBlueprint::source), for
    // messages about objects such as the level warnings; loading needs no such thing.
    void recordObjectPlaces();
    // Reads the folder afresh (templates, assets and the scene's file) and returns the scene's
    // new layout, which later loads of it get. Throws LevelDataError when the scene is not
    // sound, and then keeps everything it held before, so the game plays on with that.
    std::shared_ptr<const SceneBlueprint> reread(const std::string& name);
    // A scene given as text (tests, tools), checked against this folder's templates and assets.
    std::shared_ptr<const SceneBlueprint> sceneFromText(const std::string& name, const std::string& fileName,
                                                        std::string_view text);

    // Every <dir>/*.json except assets.json, by scene name, sorted.
    std::vector<std::string> sceneNames() const;

    // Validates one file as what it is by its place: assets.json as the asset catalogue, a
    // file in a folder named "templates" as a template file, anything else as a scene named
    // after the file. References from a template to scene objects are only settled when a
    // scene that uses the template is checked.
    void check(const std::string& path);

    // Look data of an asset as written in assets.json, or null when there is none by that name.
    const nlohmann::json* asset(AssetKind kind, const std::string& name);

    // The catalogue of assets.json (empty when the folder has none).
    const AssetCatalogue& assets();
    // The shared templates of templates/*.json: name -> "file:line:col" where each is written.
    std::map<std::string, std::string> sharedTemplates();

    const std::string& dir() const { return dir_; }

private:
    struct Shared;
    const Shared& shared();
    std::shared_ptr<const SceneBlueprint> build(const std::string& name, const JsonSource& doc);
    void checkTemplateFile(const std::string& path);

    std::string dir_;
    SchemaCache schemas_;
    RequiredLists required_;
    std::unique_ptr<Shared> shared_;
    std::map<std::string, std::shared_ptr<const SceneBlueprint>, std::less<>> scenes_;
    bool objectPlaces_ = false;
};

}  // namespace engine
