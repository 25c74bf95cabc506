/*
 * Formats the whole error text once, at construction, and keeps its parts separately for callers
 * that need only one of them.
 */
#include "engine/base/level_data_error.h"

#include <ostream>
#include <utility>

namespace engine {

namespace {

// For example, file "a.json", position 3:7, path "/x" and message "bad" give "a.json:3:7: /x:
// bad".
std::string formatLevelDataError(const std::string& file, SourcePos pos, const std::string& jsonPath,
                                 const std::string& message) {
    std::string text = file;
    if (pos.line > 0) {
        text += ':' + std::to_string(pos.line) + ':' + std::to_string(pos.column);
    }
    text += ": ";
    if (!jsonPath.empty()) {
        text += jsonPath + ": ";
    }
    text += message;
    return text;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, SourcePos pos) { return os << pos.line << ':' << pos.column; }

// The base class is initialised first, so the text is built before the moves below empty the
// strings.
LevelDataError::LevelDataError(std::string file, SourcePos pos, std::string jsonPath, std::string message)
    : std::runtime_error(formatLevelDataError(file, pos, jsonPath, message)),
      file_(std::move(file)),
      pos_(pos),
      jsonPath_(std::move(jsonPath)),
      message_(std::move(message)) {}

}  // namespace engine
