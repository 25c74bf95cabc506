#pragma once
#include <optional>
#include <string>
#include <vector>

namespace valdora {

// A file named on the command line, with the option that named it ("--trace").
struct NamedPath {
    std::string option;
    std::string path;
};

// The files a command reads and writes, checked before anything is opened: an output that is
// the same file as what the game reads (its store and the store's journals, an input script, a
// replay) or as another output would destroy it, or be cut short by the other. Two names are
// the same file when they resolve to one path or, where the file exists, to one device and
// inode (a hard link, a bind mount). "-" (standard output) and empty names are no file.
class OutputPaths {
public:
    void read(std::string option, std::string path);
    // The preference store the game would open: the file and its journals.
    void store(std::string option, const std::string& path);
    void write(std::string option, std::string path);

    // "--trace /x/t is the same file as --prefs /x/t", or nothing when no two clash.
    std::optional<std::string> clash() const;

private:
    std::vector<NamedPath> inputs_, outputs_;
};

}  // namespace valdora
