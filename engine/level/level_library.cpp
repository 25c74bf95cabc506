/*
 * Loads level data from a folder, checks it and hands out finished scene blueprints. The asset
 * catalogue and the template files are read and checked on first use, then kept for the scenes
 * built after that. A scene is parsed against them, built, and cached when it is asked for by
 * name. New rules and the switch to recording object places empty that cache, while a reread also
 * replaces the shared data and brings the old state back on failure. Single files and text go
 * through the same parsing and building without being cached as scenes.
 */
#include "engine/level/level_library.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/level/json_source.h"
#include "engine/level/level_names.h"
#include "engine/level/level_parser.h"
#include "engine/world/component_registry.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* kAssetsFile = "assets.json";
constexpr const char* kTemplatesDir = "templates";

// *.json files of a folder, sorted by name so every run meets problems in the same order.
std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    // A missing folder sets ec, which ends the loop at once and gives an empty list, so a
    // templates folder is optional.
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// The reference must have a document; it is dereferenced untested.
std::string placeOf(const SourceRef& where) {
    const SourcePos pos = where.position();
    return where.doc->fileName() + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
}

// Compares the files themselves, so a relative and an absolute path to one file match. An error
// counts as different.
bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}
}  // namespace

// What every scene shares: the asset catalogue and the template files, read once.
struct LevelLibrary::Shared {
    std::shared_ptr<const JsonSource> assetsDoc;
    AssetCatalogue assets;
    std::vector<fs::path> templatePaths;
    // Boxed so that a document keeps its address while the list grows, because the parsed objects
    // refer back to it.
    std::vector<std::unique_ptr<JsonSource>> templateDocs;
    std::vector<std::unique_ptr<std::vector<RawObject>>> templateRoots;
    // Points at the objects held in templateRoots, so the two must be replaced together.
    TemplateTable templates;
};

LevelLibrary::LevelLibrary(std::string dir, const ComponentRegistry& registry)
    : dir_(std::move(dir)), schemas_(registry) {}

LevelLibrary::~LevelLibrary() = default;

// Makes sure the field is a list before handing over to require, which accepts a field of any
// kind. A wrong name is a mistake in the calling code, not in level data, hence logic_error.
void LevelLibrary::requireNonEmpty(std::string componentType, std::string field) {
    const ComponentSchema* schema = schemas_.find(componentType);
    if (!schema) throw std::logic_error("requireNonEmpty: no component type " + componentType);
    const FieldSchema* f = schema->field(field);
    if (!f || !isListKind(f->kind))
        throw std::logic_error("requireNonEmpty: " + componentType + " has no list field " + field);
    require(std::move(componentType), std::move(field), {}, "it picks one of its entries at random");
}

// An empty `when` makes the rule unconditional; otherwise it must name a Bool field of the same
// component type.
void LevelLibrary::require(std::string componentType, std::string field, std::string when, std::string why) {
    const ComponentSchema* schema = schemas_.find(componentType);
    if (!schema) throw std::logic_error("require: no component type " + componentType);
    if (!schema->field(field)) throw std::logic_error("require: " + componentType + " has no field " + field);
    if (!when.empty()) {
        const FieldSchema* flag = schema->field(when);
        if (!flag || flag->kind != FieldKind::Bool)
            throw std::logic_error("require: " + componentType + " has no bool field " + when);
    }
    required_.push_back(Requirement{std::move(componentType), std::move(field), std::move(when), std::move(why)});
    scenes_.clear();  // blueprints validated before the rule existed must be checked again
}

// Everything is built in a local object and stored only once all templates have passed, so after a
// failure the next call starts over.
const LevelLibrary::Shared& LevelLibrary::shared() {
    if (shared_) return *shared_;
    auto s = std::make_unique<Shared>();
    const fs::path assetsPath = fs::path(dir_) / kAssetsFile;
    // No catalogue means no assets: any scene that names one is then refused by name.
    if (fs::exists(assetsPath)) {
        s->assetsDoc = std::make_shared<const JsonSource>(JsonSource::load(assetsPath.string()));
        s->assets = AssetCatalogue::fromSource(s->assetsDoc);
    }
    LevelParser parser(schemas_, s->assets);
    s->templatePaths = jsonFiles(fs::path(dir_) / kTemplatesDir);
    for (const fs::path& path : s->templatePaths) {
        auto doc = std::make_unique<JsonSource>(JsonSource::load(path.string()));
        auto roots = std::make_unique<std::vector<RawObject>>(parser.parseTemplateFile(*doc));
        // The table keeps these addresses. They survive the move below, which hands over the
        // pointer and leaves the objects in place.
        for (const RawObject& root : *roots) s->templates.add(root);
        s->templateDocs.push_back(std::move(doc));
        s->templateRoots.push_back(std::move(roots));
    }
    // Checking waits until all files are in the table, because a template may place one from a
    // file read later.
    LevelBuilder builder(s->templates, required_);
    for (const auto& roots : s->templateRoots)
        for (const RawObject& root : *roots) builder.checkTemplate(root);
    shared_ = std::move(s);
    return *shared_;
}

std::shared_ptr<const SceneBlueprint> LevelLibrary::build(const std::string& name, const JsonSource& doc) {
    const Shared& s = shared();
    LevelParser parser(schemas_, s.assets);
    std::vector<RawObject> objects;
    std::vector<RawObject> localTemplates;
    parser.parseScene(doc, objects, localTemplates);
    TemplateTable templates(&s.templates);
    std::vector<std::string> localNames;
    // Addresses are taken only after parsing is done, as a vector that still grew would move its
    // objects.
    for (const RawObject& root : localTemplates) {
        templates.add(root);
        localNames.push_back(*root.name);
    }
    LevelBuilder builder(templates, required_, objectPlaces_);
    // Each name in localNames was added to the table above, as buildScene requires. The result
    // carries copies of the values and may outlive the parsed data here.
    SceneBlueprint blueprint = builder.buildScene(name, doc.fileName(), objects, localNames);
    for (const RawObject& root : localTemplates) blueprint.ownTemplates.emplace(*root.name, placeOf(root.where));
    return std::make_shared<const SceneBlueprint>(std::move(blueprint));
}

std::shared_ptr<const SceneBlueprint> LevelLibrary::sceneBlueprint(const std::string& name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    const fs::path path = fs::path(dir_) / (name + ".json");
    // With a slash, "templates/lamp" would load a template file as a scene, and "assets" would
    // match the catalogue. Both are refused like an unknown name.
    const bool plainName = !name.empty() && name.find('/') == std::string::npos && name != "assets";
    if (!plainName || !fs::is_regular_file(path)) {
        const std::vector<std::string> known = sceneNames();
        throw LevelDataError(
            path.string(), SourcePos{}, "",
            "no scene named \"" + name + "\"" + didYouMean(name, known) + "; scenes: " + joinNames(known));
    }
    const JsonSource doc = JsonSource::load(path.string());
    auto layout = build(name, doc);
    // Reached only after a successful build, so a scene that failed is read again next time.
    scenes_.emplace(name, layout);
    return layout;
}

void LevelLibrary::recordObjectPlaces() {
    if (objectPlaces_) return;
    objectPlaces_ = true;
    scenes_.clear();  // built without them
}

// Sets the cached state aside so that sceneBlueprint has to read scene, templates and catalogue
// from disk. On success the other cached scenes are dropped as well, and a reference obtained
// earlier from assets() no longer holds.
std::shared_ptr<const SceneBlueprint> LevelLibrary::reread(const std::string& name) {
    std::unique_ptr<Shared> kept = std::move(shared_);
    auto keptScenes = std::move(scenes_);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    scenes_.clear();
    try {
        return sceneBlueprint(name);
    } catch (...) {
        // Also discards shared data loaded before the scene failed, so the old scenes stay paired
        // with the templates they were built from.
        shared_ = std::move(kept);
        scenes_ = std::move(keptScenes);
        throw;
    }
}

std::shared_ptr<const SceneBlueprint> LevelLibrary::sceneFromText(const std::string& name, const std::string& fileName,
                                                                  std::string_view text) {
    const JsonSource doc = JsonSource::parse(fileName, text);
    return build(name, doc);
}

std::vector<std::string> LevelLibrary::sceneNames() const {
    std::error_code ec;
    // Tested first because jsonFiles would turn a missing folder into an empty list.
    if (!fs::is_directory(dir_, ec))
        throw LevelDataError(dir_, SourcePos{}, "", "no level-data folder here (expected scene files *.json)");
    std::vector<std::string> out;
    for (const fs::path& p : jsonFiles(dir_))
        if (p.filename() != kAssetsFile) out.push_back(p.stem().string());
    return out;
}

// The path alone decides the kind of check: "levels/templates/lamp.json" is a template file, while
// a bare "lamp.json" has no parent folder and is taken as a scene.
void LevelLibrary::check(const std::string& path) {
    const fs::path p(path);
    std::error_code ec;
    if (fs::is_directory(p, ec))
        throw LevelDataError(path, SourcePos{}, "", "cannot read level data: it is a directory");
    if (!fs::is_regular_file(p)) throw LevelDataError(path, SourcePos{}, "", "no such level-data file");
    if (p.filename() == kAssetsFile) {
        AssetCatalogue::fromSource(std::make_shared<const JsonSource>(JsonSource::load(path)));
        return;
    }
    if (p.parent_path().filename() == kTemplatesDir) {
        checkTemplateFile(path);
        return;
    }
    const JsonSource doc = JsonSource::load(path);
    build(p.stem().string(), doc);
}

void LevelLibrary::checkTemplateFile(const std::string& path) {
    const Shared& s = shared();  // checks every shared template file, this one included if it is one
    for (const fs::path& known : s.templatePaths)
        if (samePath(known, path)) return;
    // A template file from elsewhere, checked as if it joined this folder's templates.
    const JsonSource doc = JsonSource::load(path);
    LevelParser parser(schemas_, s.assets);
    const std::vector<RawObject> roots = parser.parseTemplateFile(doc);
    TemplateTable templates(&s.templates);
    // All roots join before the first check, so they may place each other. A name that is already
    // shared fails here.
    for (const RawObject& root : roots) templates.add(root);
    LevelBuilder builder(templates, required_);
    for (const RawObject& root : roots) builder.checkTemplate(root);
}

const AssetCatalogue& LevelLibrary::assets() { return shared().assets; }

std::map<std::string, std::string> LevelLibrary::sharedTemplates() {
    std::map<std::string, std::string> out;
    for (const auto& roots : shared().templateRoots)
        for (const RawObject& root : *roots) out.emplace(*root.name, placeOf(root.where));
    return out;
}

const nlohmann::json* LevelLibrary::asset(AssetKind kind, const std::string& name) {
    return shared().assets.find(kind, name);
}

}  // namespace engine
