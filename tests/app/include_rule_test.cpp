// The rooms of the tree and which rooms each may include, read off every include line. A room
// is a folder that holds code; an include into a room its own rule leaves out fails the test
// with the file and line, so the layering in docs/architecture.md cannot drift silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of the layering table. The room itself need not be listed in mayInclude, because
// includeViolations always lets a file include from its own room; an empty list, as for
// engine/base, therefore means "itself and nothing else of ours".
struct RoomRule {
    std::string room;
    // Each entry is matched by startsWithPath, so "engine" opens every room below engine, while a
    // full header path such as "engine/physics/rigid_body.h" opens that one header. Rights are not
    // inherited: liner must name engine itself, although menus already may include it.
    std::vector<std::string> mayInclude;  // rooms, or single headers of a room
};

// Tests, benchmarks, fuzz targets and tools may include anything; they are not rooms.
const std::vector<RoomRule>& roomRules() {
    // Built once and kept for the whole run, since roomOf hands out pointers into it. The order of
    // the rows does not matter, as the longest matching room wins. A new top folder must also be
    // added to the list in treeSources, or its files are never read.
    static const std::vector<RoomRule> rules = {
        {"engine/base", {}},
        {"engine/store", {"engine/base"}},
        {"engine/world",
         {"engine/base", "engine/store", "engine/physics/physics_world.h", "engine/physics/rigid_body.h"}},
        {"engine/physics", {"engine/base", "engine/world"}},
        {"engine/level", {"engine/base", "engine/world"}},
        {"menus", {"engine"}},
        {"liner", {"engine", "menus"}},
        {"sinking", {"engine", "menus"}},
        {"rescue", {"engine", "menus"}},
        {"combat", {"engine", "menus"}},
        {"frontend/base", {"engine"}},
        {"frontend/mesh", {"engine", "frontend/base"}},
        {"frontend/gl", {"engine", "frontend/base", "frontend/mesh"}},
        {"frontend/render", {"engine", "frontend/base", "frontend/mesh", "frontend/gl"}},
        {"frontend/sound", {"engine", "frontend/base"}},
        {"frontend/controls", {"engine"}},
        {"frontend/ui", {"engine", "frontend/base", "frontend/controls"}},
        {"frontend/shell", {"engine", "frontend"}},
        {"app", {"engine", "menus", "liner", "sinking", "rescue", "combat", "frontend"}},
    };
    return rules;
}

// The libraries outside ours that only one room may reach, so that Bullet, SQLite and the
// desktop's libraries stay behind the engine's and front end's own types.
const std::vector<std::pair<std::string, std::string>>& systemHeaderOwners() {
    // The first string is a plain text prefix of the header name, not a folder path: "bt" catches
    // btBulletDynamicsCommon.h, and "GL/" needs its slash to catch only headers in that folder.
    // The second is the folder whose files may include it. A header that matches no prefix is free
    // to all rooms.
    static const std::vector<std::pair<std::string, std::string>> owners = {
        {"bt", "engine/physics"},
        {"sqlite3", "engine/store"},
        {"SDL", "frontend"},
        {"GL/", "frontend"},
        {"AL/", "frontend"},
        {"imgui", "frontend"},
        {"backends/imgui", "frontend"},
    };
    return owners;
}

// Compares whole folder names: "engine/base" covers itself and "engine/base/math.h", but not
// "engine/basement/x.h", because the character after the prefix must be a slash. The size test
// comes first so that this character exists.
bool startsWithPath(const std::string& path, const std::string& prefix) {
    return path == prefix ||
           (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/');
}

// Returns the deepest room that holds the path, or null when none does, as for "engine/stray.cpp":
// engine is only the parent of rooms. Taking the longest match keeps the answer right if a room is
// ever nested in another.
const RoomRule* roomOf(const std::string& path) {
    const RoomRule* best = nullptr;
    for (const RoomRule& rule : roomRules())
        if (startsWithPath(path, rule.room) && (!best || rule.room.size() > best->room.size())) best = &rule;
    return best;
}

// Tells our own paths from foreign ones by the first folder alone. "engine/stray.cpp" counts,
// because "engine/base" lies below "engine", even though roomOf finds no room for it;
// "tests/app/x.cpp" does not. A path without a slash is compared whole.
bool isTopFolderOfRooms(const std::string& path) {
    const std::string top = path.substr(0, path.find('/'));
    return std::any_of(roomRules().begin(), roomRules().end(),
                       [&](const RoomRule& rule) { return startsWithPath(rule.room, top); });
}

struct SourceFile {
    std::string path;  // relative to the tree's root, with '/'
    std::string text;
};

// One message per include that breaks the rule: "path:line: ...".
std::vector<std::string> includeViolations(const std::vector<SourceFile>& files) {
    // Both patterns are anchored at the line start, so an include behind // is not seen. They read
    // text and know nothing of the preprocessor, so an include inside an inactive #if is judged as
    // well.
    static const std::regex ours(R"(^\s*#\s*include\s+"([^"]+)\")");
    static const std::regex system(R"(^\s*#\s*include\s+<([^>]+)>)");
    std::vector<std::string> violations;
    for (const SourceFile& file : files) {
        // Leaves out files such as those under tests, which no rule binds.
        if (!isTopFolderOfRooms(file.path)) continue;
        const RoomRule* room = roomOf(file.path);
        std::istringstream lines(file.text);
        std::string line;
        // The count advances in the loop header, so the continue below cannot make later line
        // numbers wrong.
        for (int number = 1; std::getline(lines, line); ++number) {
            const std::string where = file.path + ":" + std::to_string(number) + ": ";
            // Checked inside the line loop so that the message carries a line number like the
            // others; the break then keeps it to one message for the whole file.
            if (!room) {
                violations.push_back(where + "the file is in no room; put it in one of its folder's sub-folders");
                break;
            }
            std::smatch match;
            if (std::regex_search(line, match, ours)) {
                const std::string target = match[1];
                if (target.find('/') == std::string::npos || !isTopFolderOfRooms(target)) continue;  // generated
                // For engine/world/scene.cpp, "engine/physics/physics_world.h" passes through its
                // single-header entry, while "engine/physics/collider.h" matches neither the own
                // room nor any entry and is reported.
                const bool allowed =
                    startsWithPath(target, room->room) ||
                    std::any_of(room->mayInclude.begin(), room->mayInclude.end(),
                                [&](const std::string& allowedRoom) { return startsWithPath(target, allowedRoom); });
                if (!allowed)
                    violations.push_back(where + "includes \"" + target + "\", which " + room->room +
                                         " may not include");
            } else if (std::regex_search(line, match, system)) {
                const std::string target = match[1];
                // The owner is compared with the file's path rather than its room, so "frontend"
                // admits every room below it. No prefix in the table begins another, so one
                // include gives at most one message.
                for (const auto& [prefix, owner] : systemHeaderOwners())
                    if (target.compare(0, prefix.size(), prefix) == 0 && !startsWithPath(file.path, owner))
                        violations.push_back(where + "includes <" + target + ">, which only " + owner + " may include");
            }
        }
    }
    return violations;
}

std::vector<SourceFile> treeSources() {
    namespace fs = std::filesystem;
    const fs::path root = VALDORA_SOURCE_DIR;
    std::vector<SourceFile> files;
    // These are the top folders of the table in roomRules. A missing folder makes the iterator
    // throw, which fails the test instead of passing over the folder.
    for (const char* top : {"engine", "frontend", "menus", "liner", "sinking", "rescue", "combat", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // The generic form has '/' on every platform, which the comparisons with the table
            // rely on.
            files.push_back({fs::relative(entry.path(), root).generic_string(), text.str()});
        }
    }
    return files;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(IncludeRuleTest, EveryIncludeOfTheTreeKeepsToItsRoomsRule) {
    const std::vector<SourceFile> files = treeSources();
    // An empty or nearly empty list would yield no violations and let the test pass without
    // checking anything, so it stops here first.
    ASSERT_GT(files.size(), 300u) << "the tree was not found from " << VALDORA_SOURCE_DIR;
    const std::vector<std::string> violations = includeViolations(files);
    EXPECT_TRUE(violations.empty()) << joined(violations);
}

// Runs the judge on made-up one-include files, to show that it both accepts and rejects; a clean
// tree alone could not prove that. The paths need not exist, since nothing is read from disk.
TEST(IncludeRuleTest, PlantedIncludesAreJudgedByTheRule) {
    struct Case {
        const char* file;
        const char* line;
        bool allowed;
    };
    const Case cases[] = {
        {"engine/base/math.h", "#include \"engine/world/scene.h\"", false},
        {"engine/base/math.h", "#include \"engine/base/color.h\"", true},
        {"engine/store/prefs_store.cpp", "#include \"engine/world/trace.h\"", false},
        {"engine/world/scene.cpp", "#include \"engine/physics/physics_world.h\"", true},
        {"engine/world/scene.cpp", "#include \"engine/physics/collider.h\"", false},
        {"engine/world/scene.h", "#include \"engine/level/level_model.h\"", false},
        {"engine/level/level_parser.cpp", "#include \"engine/world/fields.h\"", true},
        {"engine/physics/collider.cpp", "#include \"engine/level/json_source.h\"", false},
        {"engine/world/scene.cpp", "#include \"frontend/base/look_data.h\"", false},
        {"engine/world/scene.cpp", "#include \"menus/vocabulary.h\"", false},
        {"engine/world/scene.cpp", "#include <btBulletDynamicsCommon.h>", false},
        {"engine/physics/physics_world.cpp", "#include <btBulletDynamicsCommon.h>", true},
        {"liner/user_control.cpp", "#include \"menus/vocabulary.h\"", true},
        {"liner/user_control.cpp", "#include \"sinking/timeline.h\"", false},
        {"menus/menu.cpp", "#include \"liner/user_control.h\"", false},
        {"frontend/mesh/hull_loft.cpp", "#include \"frontend/gl/gpu_mesh.h\"", false},
        {"frontend/render/sea_surface.cpp", "#include \"frontend/gl/shader_program.h\"", true},
        {"frontend/sound/sound_player.cpp", "#include \"frontend/render/scene_renderer.h\"", false},
        {"frontend/ui/telegraph.cpp", "#include \"liner/user_control.h\"", false},
        {"frontend/shell/desktop_front_end.cpp", "#include \"frontend/sound/sound_player.h\"", true},
        {"app/main.cpp", "#include \"frontend/shell/desktop_front_end.h\"", true},
        {"engine/stray.cpp", "#include \"engine/base/math.h\"", false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> violations =
            includeViolations({{c.file, std::string("// a file\n") + c.line + "\n"}});
        if (c.allowed) {
            EXPECT_TRUE(violations.empty()) << c.file << ": " << c.line << "\n" << joined(violations);
        } else {
            // Must stop the test on a wrong count, because the next line reads the first element.
            ASSERT_EQ(violations.size(), 1u) << c.file << ": " << c.line;
            EXPECT_EQ(violations[0].rfind(std::string(c.file) + ":", 0), 0u) << violations[0];
        }
    }
    const std::vector<std::string> named =
        includeViolations({{"engine/base/math.h", "#pragma once\n\n#include \"engine/world/scene.h\"\n"}});
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], "engine/base/math.h:3: includes \"engine/world/scene.h\", which engine/base may not include");
}

}  // namespace
