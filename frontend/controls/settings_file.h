#pragma once
#include <optional>
#include <string>
#include <vector>

#include "frontend/controls/player_settings.h"

namespace frontend {

// The player's settings file, JSON: `$XDG_CONFIG_HOME/valdora/settings.json`, else
// `~/.config/valdora/settings.json`. It is written whole to a temporary file beside it,
// flushed to the disk and renamed over the old one, so a crash leaves the old or the new
// file, never half of one. A file that cannot be read as settings is moved aside (its bytes
// kept as `NAME.damaged`, or `NAME.damaged-2` and on) with a message, and the defaults apply.
class SettingsFile {
public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // The user's file; empty when neither XDG_CONFIG_HOME nor HOME is set.
    static std::string userPath();

    struct Loaded {
        PlayerSettings settings;
        std::optional<std::string> message;  // what was wrong, and where the bytes went
    };
    // A missing file gives the defaults without a message.
    Loaded load() const;
    // The text a file holds for these settings, and back; read throws std::runtime_error
    // naming what is wrong.
    static std::string write(const PlayerSettings& settings);
    // Settings and controls it does not know are left out and, when `unknown` is given,
    // named there.
    static PlayerSettings read(const std::string& text, std::vector<std::string>* unknown = nullptr);
    // Writes atomically, making the folder if needed; the message says why it could not.
    std::optional<std::string> save(const PlayerSettings& settings) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace frontend
