#pragma once
#include <functional>
#include <string>

namespace valdora {

// Application settings that outlive every scene: the two web pages the main menu links to.
// The application loads them once at start-up into app().state<AppSettings>().
struct AppSettings {
    std::string storePageUrl;  // the maker's page of products in the application store
    std::string privacyPolicyUrl;
};

using SettingsWarn = std::function<void(const std::string&)>;

// Reads the project's settings file, then lets the user's file override the keys it gives.
// Both are JSON objects (comments allowed) with the keys "storePageUrl" and
// "privacyPolicyUrl", each an http or https address. A missing user file is normal and
// silent. A file that cannot be read or holds anything else is reported through `warn`
// (stderr when empty), naming the file and where in it, and contributes nothing: the
// values stand as they were before that file.
AppSettings loadAppSettings(const std::string& projectFile, const std::string& userFile, const SettingsWarn& warn = {});

}  // namespace valdora
