/*
 * Collects the paths a command will read and write, then looks for an output that is the same file
 * as an input or an earlier output. The calls to read, store and write only fill two lists, in any
 * order. clash does the comparing, so it has to come after the last of them.
 */
#include "app/output_paths.h"

#include <sys/stat.h>

#include <filesystem>

namespace valdora {

namespace {

namespace fs = std::filesystem;

bool isFile(const std::string& path) { return !path.empty() && path != "-" && path != ":memory:"; }

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    // weakly_canonical also resolves a path whose last parts do not exist yet, so two spellings of
    // a file still to be created compare equal.
    const fs::path ra = fs::weakly_canonical(fs::absolute(a), ec1);
    const fs::path rb = fs::weakly_canonical(fs::absolute(b), ec2);
    if (!ec1 && !ec2 && ra == rb) return true;
    // Comparing inodes catches what path text cannot, such as two hard links. A failed stat on
    // either path counts as not the same file.
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

void OutputPaths::read(std::string option, std::string path) {
    if (isFile(path)) inputs_.push_back({std::move(option), std::move(path)});
}

void OutputPaths::store(std::string option, const std::string& path) {
    if (!isFile(path)) return;
    inputs_.push_back({option, path});
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        inputs_.push_back({"the journal of " + option, path + suffix});
}

void OutputPaths::write(std::string option, std::string path) {
    if (isFile(path)) outputs_.push_back({std::move(option), std::move(path)});
}

std::optional<std::string> OutputPaths::clash() const {
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const NamedPath& out = outputs_[i];
        for (const NamedPath& in : inputs_)
            if (sameFile(out.path, in.path))
                return out.option + " " + out.path + " is the same file as " + in.option + " " + in.path +
                       ", which writing it would destroy";
        // Looking only at earlier outputs tests each pair once and never an output against itself.
        for (std::size_t j = 0; j < i; ++j)
            if (sameFile(out.path, outputs_[j].path))
                return out.option + " " + out.path + " is the same file as " + outputs_[j].option + " " +
                       outputs_[j].path + "; each output needs its own file";
    }
    return std::nullopt;
}

}  // namespace valdora
