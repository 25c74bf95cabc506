/*
 * Loads the application settings from two JSON files, project first and user second, into one
 * AppSettings. loadAppSettings hands each path to applyFile, which checks the content against
 * kKeys and throws at the first problem. The exception becomes a warning, and loading goes on with
 * the values from before that file.
 */
#include "menus/AppSettings.h"

#include <filesystem>
#include <iostream>

#include "engine/base/bounded_file.h"
#include "engine/base/level_data_error.h"
#include "engine/base/web_address.h"
#include "engine/level/json_source.h"

namespace valdora {

namespace {

using Json = nlohmann::json;

struct Key {
    const char* name;
    std::string AppSettings::*member;
};
// A new setting needs a row here, and the unknown-setting message in applyFile lists the keys by
// hand.
constexpr Key kKeys[] = {
    {"storePageUrl", &AppSettings::storePageUrl},
    {"privacyPolicyUrl", &AppSettings::privacyPolicyUrl},
};

// All of a file or none of it: a half-applied file would leave the player with one page
// from here and one from there and no hint why.
void applyFile(const std::string& path, AppSettings& settings) {
    const engine::BoundedRead file = engine::readBoundedFile(path, kMaxSettingsBytes);
    if (file.outcome != engine::BoundedRead::Outcome::Read)
        throw engine::LevelDataError(path, {}, "", "cannot read settings file: " + file.problem);

    const engine::JsonSource source = engine::JsonSource::parse(path, file.text);
    const Json& root = source.root();
    const Json::json_pointer rootPtr;
    if (!root.is_object()) source.fail(rootPtr, "settings must be a JSON object");

    // Starts from the current values, so a user file giving only privacyPolicyUrl keeps the
    // project's storePageUrl. The checks throw before the copy is moved back.
    AppSettings next = settings;
    for (const auto& [name, value] : root.items()) {
        const Json::json_pointer ptr = rootPtr / name;
        const Key* key = nullptr;
        for (const Key& k : kKeys)
            if (name == k.name) key = &k;
        if (!key) source.fail(ptr, "unknown setting (expected storePageUrl or privacyPolicyUrl)");
        if (!value.is_string()) source.fail(ptr, "must be a string holding an http or https address");
        const std::string address = value.get<std::string>();
        if (!engine::isWebAddress(address))
            source.fail(ptr, "\"" + address +
                                 "\" is not a well-formed http or https address (a host, and no spaces or control "
                                 "characters)");
        next.*(key->member) = address;
    }
    settings = std::move(next);
}

}  // namespace

AppSettings loadAppSettings(const std::string& projectFile, const std::string& userFile, const SettingsWarn& warn) {
    auto report = [&](const std::string& message) {
        if (warn)
            warn(message);
        else
            std::cerr << "valdora: " << message << '\n';
    };
    AppSettings settings;
    auto tryFile = [&](const std::string& path) {
        try {
            applyFile(path, settings);
        } catch (const engine::LevelDataError& e) {
            report(std::string(e.what()) + "; its settings are ignored");
        } catch (const std::exception& e) {
            // LevelDataError is given the path when it is built; other exceptions need it put in
            // front.
            report(path + ": " + e.what() + "; its settings are ignored");
        }
    };
    tryFile(projectFile);
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so it counts
    // as a missing file and stays silent. The project file gets no such test, so its absence is
    // reported.
    if (!userFile.empty() && std::filesystem::exists(userFile, ec)) tryFile(userFile);
    return settings;
}

}  // namespace valdora
