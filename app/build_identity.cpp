#include "app/build_identity.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "build_stamp.h"
#include "engine/base/bounded_file.h"
#include "engine/base/fnv1a.h"

namespace valdora {

namespace {
// Beyond any level data the game reads, which refuses far smaller files, so the limit only
// keeps a stray huge file in the folder from being read into memory whole.
constexpr std::size_t kMaxHashedFileBytes = std::size_t{1} << 30;
}  // namespace

std::string buildIdentity() {
#if defined(__clang__)
    // Clang defines __GNUC__ too, so it has to be tested first.
    const std::string compiler = "clang-" __clang_version__;
#elif defined(__GNUC__)
    const std::string compiler = "gcc-" __VERSION__;
#else
    const std::string compiler = "unknown-compiler";
#endif
    std::string id = std::string(VALDORA_BUILD_STAMP) + " " + compiler;
    // Line breaks become spaces, which keeps the identity on a single line.
    std::replace(id.begin(), id.end(), '\n', ' ');
    return id;
}

std::string levelDataFingerprint(const std::string& scenesDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(scenesDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    engine::Fnv1a hash;
    // Each name and content with its end, so that names and contents cannot run together.
    const std::string_view end("", 1);
    for (const fs::path& file : files) {
        hash.add(fs::relative(file, scenesDir, ec).generic_string()).add(end);
        // A file that cannot be read counts as empty: the scene that needs it is refused anyway,
        // with the reason, when it loads.
        const engine::BoundedRead content = engine::readBoundedFile(file.string(), kMaxHashedFileBytes);
        hash.add(content.text).add(end);
    }
    return hash.hex();
}

}  // namespace valdora
