#pragma once
#include <string>
#include <vector>

namespace engine {

class LevelLibrary;
struct SceneBlueprint;

// A script that casts the tap ray through its layer-mask field and acts on what it hits by
// the hit object's tag.
struct TapRule {
    std::string script;
    std::string maskField;
    std::vector<std::string> tags;
};

// What the game means by the things the warnings look for.
struct WarningRules {
    std::vector<TapRule> taps;
    // The first object with this tag sets the sea's height (0 when there is none).
    std::string seaTag;
    // An object placed deeper than this below the sea is probably misplaced.
    float farBelowSea = 50.0f;
    // Objects with this tag are obstacles (icebergs); nothing else should start inside their
    // solid colliders.
    std::string obstacleTag;
};

// Something legal but probably a mistake, at the place in the level data it concerns.
struct LevelWarning {
    std::string where;  // "file:line:col", or the file alone
    std::string message;
    // "WHERE: warning: MESSAGE", as an editor jumps to it.
    std::string text() const { return where + ": warning: " + message; }
    std::string file() const;
};

// The level data's likely mistakes, found in validated scenes: tap targets that no tap can
// hit, objects far below the sea or inside an obstacle at start, the same object placed twice
// in one spot, clips without a recipe family, templates no scene uses.
class LevelWarnings {
public:
    explicit LevelWarnings(WarningRules rules) : rules_(std::move(rules)) {}

    // One validated scene's objects and spawnable templates; a scene built without object
    // places (LevelLibrary::recordObjectPlaces) has its warnings point at its file.
    std::vector<LevelWarning> scene(const SceneBlueprint& blueprint) const;
    // Every scene of the folder, then its clips and its unused templates. Throws
    // LevelDataError when a scene is not sound.
    std::vector<LevelWarning> folder(LevelLibrary& library) const;

private:
    WarningRules rules_;
};

}  // namespace engine
