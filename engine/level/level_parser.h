#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/level/level_model.h"

namespace engine {

class AssetCatalogue;
class SchemaCache;

// First pass over one level-data document: its shape, every key, every component type and
// script class, every field name and value type, and every asset name. What depends on
// other documents or on the expanded tree (templates, object references, bindings) is left
// to the LevelBuilder. Throws LevelDataError at the first problem.
class LevelParser {
public:
    LevelParser(SchemaCache& schemas, const AssetCatalogue& assets) : schemas_(schemas), assets_(assets) {}

    // scenes/<Name>.json: {"objects": [...], "templates": [...]}.
    void parseScene(const JsonSource& doc, std::vector<RawObject>& objects, std::vector<RawObject>& templates);
    // scenes/templates/*.json: {"templates": [...]}.
    std::vector<RawObject> parseTemplateFile(const JsonSource& doc);

private:
    std::vector<RawObject> parseObjectList(const nlohmann::json& list, const SourceRef& where, bool templateRoots,
                                           int depth);
    RawObject parseObject(const nlohmann::json& v, const SourceRef& where, bool templateRoot, int depth);
    RawObject parseInstance(const nlohmann::json& v, const SourceRef& where);
    void parseComponents(const nlohmann::json& list, const SourceRef& where, RawObject& out);
    void parseScripts(const nlohmann::json& list, const SourceRef& where, RawObject& out);
    void parseOverrides(const nlohmann::json& v, const SourceRef& where, RawObject& out);
    const ComponentSchema& componentType(const nlohmann::json& v, const SourceRef& where, bool wantScript,
                                         bool eitherKind);
    RawValue fieldValue(const ComponentSchema& schema, const std::string& name, const nlohmann::json& value,
                        const SourceRef& where);

    SchemaCache& schemas_;
    const AssetCatalogue& assets_;
};

}  // namespace engine
