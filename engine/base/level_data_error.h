#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace engine {

// A place in a level-data file. Both numbers are 1-based; columns count characters
// (UTF-8 code points, a tab is one), which is what editors show. {0, 0} means the
// problem concerns the file as a whole (it could not be read, for instance).
struct SourcePos {
    int line = 0;
    int column = 0;
    friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

// Writes "LINE:COLUMN".
std::ostream& operator<<(std::ostream& os, SourcePos pos);

// Every problem found in level data is reported through this one type, so the loader,
// `valdora check` and the tests all see the same "FILE:LINE:COL: JSONPATH: MESSAGE" text
// that an editor can jump to. The position is left out when it is {0, 0} and the JSON
// path when it is empty (the document root).
class LevelDataError : public std::runtime_error {
public:
    LevelDataError(std::string file, SourcePos pos, std::string jsonPath, std::string message);

    const std::string& file() const { return file_; }
    SourcePos pos() const { return pos_; }
    const std::string& jsonPath() const { return jsonPath_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    SourcePos pos_;
    std::string jsonPath_;
    std::string message_;
};

}  // namespace engine
