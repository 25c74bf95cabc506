#include "app/build_identity.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "build_stamp.h"

namespace valdora {

namespace {

struct Fnv1a {
    uint64_t value = 1469598103934665603ull;
    void add(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            value ^= static_cast<unsigned char>(data[i]);
            value *= 1099511628211ull;
        }
    }
    void add(const std::string& s) { add(s.data(), s.size() + 1); }  // with its end, so names cannot run together
};

}  // namespace

std::string buildIdentity() {
#if defined(__clang__)
    const std::string compiler = "clang-" __clang_version__;
#elif defined(__GNUC__)
    const std::string compiler = "gcc-" __VERSION__;
#else
    const std::string compiler = "unknown-compiler";
#endif
    std::string id = std::string(VALDORA_BUILD_STAMP) + " " + compiler;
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
    Fnv1a hash;
    for (const fs::path& file : files) {
        hash.add(fs::relative(file, scenesDir, ec).generic_string());
        std::ifstream in(file, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        hash.add(content);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value));
    return text;
}

}  // namespace valdora
