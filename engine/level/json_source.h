#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/level_data_error.h"

namespace engine {

// A level-data document together with where each of its values sits in the file.
// nlohmann-json builds the values but forgets positions, and level-data errors must
// point at a line and column, so parsing also runs a small scanner of our own that
// records the position of every value and checks the syntax with plain messages.
//
// Accepted: JSON with `//` and `/* */` comments and an optional UTF-8 byte-order mark.
// Rejected, beyond plain syntax errors: invalid UTF-8 in strings, numbers too large for
// a double, duplicate keys in one object (a later copy would silently win), and nesting
// deeper than kMaxDepth.
class JsonSource {
public:
    // Arrays and objects nested deeper than this are refused: level data needs far less, and
    // every later pass over a document may recurse once per level.
    static constexpr std::size_t kMaxDepth = 1024;
    // A level-data file larger than this is refused unread: the shipped folder is a few
    // hundred KiB in all, and every value of a document keeps its position in memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    // Throws LevelDataError for syntax errors (at the offending character) and for
    // duplicate keys (at the second occurrence).
    static JsonSource parse(std::string fileName, std::string_view text);
    // As parse(); a file that cannot be read (missing, a folder, not a regular file, or
    // larger than kMaxFileBytes) is a LevelDataError without a position.
    static JsonSource load(const std::string& path);

    const nlohmann::json& root() const { return root_; }
    const std::string& fileName() const { return fileName_; }

    // Where the value at `p` starts (for an object member: the value after the colon).
    // A pointer that leads nowhere gives the position of its nearest existing ancestor,
    // so an error about a missing member points at the object that lacks it.
    SourcePos positionOf(const nlohmann::json::json_pointer& p) const;
    // The same for a pointer given as its reference tokens, each escaped as a pointer spells
    // it ("~0", "~1"): loading names the place of every component it builds, and spelling
    // each place out as a pointer first would cost more than finding it.
    SourcePos positionOf(const std::vector<std::string_view>& escapedTokens) const;

    // The same one reference token at a time: the root is node 0, a token (escaped) leads from
    // a node to its member or element, or nowhere, and a node has its position.
    std::optional<std::uint32_t> childNode(std::uint32_t node, std::string_view escapedToken) const;
    SourcePos nodePosition(std::uint32_t node) const { return nodes_[node].pos; }

    // Throws LevelDataError at positionOf(p), naming `p` as the JSON path.
    [[noreturn]] void fail(const nlohmann::json::json_pointer& p, const std::string& message) const;

private:
    class Scanner;

    // One recorded value. Members are sorted by key and elements are in order, so a
    // pointer is resolved one reference token at a time.
    struct Node {
        struct Member {
            std::string key;
            std::uint32_t node;
            std::size_t keyOffset;  // byte offset of the key's opening quote
        };
        SourcePos pos;
        std::vector<Member> members;
        std::vector<std::uint32_t> elements;
    };

    JsonSource(std::string fileName, nlohmann::json root, std::vector<Node> nodes)
        : fileName_(std::move(fileName)), root_(std::move(root)), nodes_(std::move(nodes)) {}

    std::string fileName_;
    nlohmann::json root_;
    std::vector<Node> nodes_;  // nodes_[0] is the root
};

}  // namespace engine
