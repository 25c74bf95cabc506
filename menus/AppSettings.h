#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace valdora {

// Application settings that outlive every scene: the two web pages the main menu links to.
// The application loads them once at start-up into app().state<AppSettings>().
struct AppSettings {
    std::string storePageUrl;  // the maker's page of products in the application store
    std::string privacyPolicyUrl;
};

// Two web addresses never need more; a larger file (or a device, or a pipe) is not read.
constexpr std::size_t kMaxSettingsBytes = std::size_t{64} << 10;

using SettingsWarn = std::function<void(const std::string&)>;

// Reads the project's settings file, then lets the user's file override the keys it gives.
// Both are JSON objects (comments allowed) with the keys "storePageUrl" and
// "privacyPolicyUrl", each an http or https address. A missing user file is normal and
// silent. A file that cannot be read or holds anything else is reported through `warn`
// (stderr when empty), naming the file and where in it, and contributes nothing: the
// values stand as they were before that file. Only a regular file of at most
// kMaxSettingsBytes is read.
AppSettings loadAppSettings(const std::string& projectFile, const std::string& userFile, const SettingsWarn& warn = {});

}  // namespace valdora
