// The settings file: any bytes give either two well-formed web addresses or one warning
// naming the file, and the values that stand are always ones the opener accepts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/web_address.h"
#include "menus/AppSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string project = std::string(VALDORA_SOURCE_DIR) + "/settings/app.json";
    static const std::string user = "/tmp/valdora-settings-fuzz-" + std::to_string(getpid()) + ".json";
    {
        std::ofstream out(user, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int warnings = 0;
    const valdora::AppSettings s = valdora::loadAppSettings(project, user, [&](const std::string& message) {
        ++warnings;
        if (message.find(user) == std::string::npos) {
            std::fprintf(stderr, "warning does not name the file: %s\n", message.c_str());
            std::abort();
        }
    });
    if (warnings > 1 || !engine::isWebAddress(s.storePageUrl) || !engine::isWebAddress(s.privacyPolicyUrl)) {
        std::fprintf(stderr, "settings let through: %s / %s\n", s.storePageUrl.c_str(), s.privacyPolicyUrl.c_str());
        std::abort();
    }
    return 0;
}
