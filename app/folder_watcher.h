#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace valdora {

// Tells which files of a folder and its direct sub-folders were saved, created, replaced or
// deleted since the last look, without ever waiting. On Linux the kernel's file notifications
// say so; elsewhere, or when they cannot be had, the folder's files are compared by size and
// modification time at most once per poll interval.
class FolderWatcher {
public:
    enum class Mode { Notify, Poll };
    static constexpr std::chrono::milliseconds kPollInterval{250};

    // Asks for notifications unless `mode` is Poll, and falls back to polling without them.
    explicit FolderWatcher(std::filesystem::path dir, Mode mode = Mode::Notify,
                           std::chrono::milliseconds pollInterval = kPollInterval);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // The files changed since the last call, each once, sorted; empty when nothing changed.
    std::vector<std::filesystem::path> changes();
    // Whether notifications are used (else the folder is polled).
    bool notified() const { return notifyFd_ >= 0; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    using Stamps = std::map<std::filesystem::path, Stamp>;
    bool startNotifications();
    std::vector<std::filesystem::path> notifiedChanges();
    std::vector<std::filesystem::path> polledChanges();
    Stamps scan() const;

    std::filesystem::path dir_;
    std::chrono::milliseconds pollInterval_;
    int notifyFd_ = -1;
    std::map<int, std::filesystem::path> watched_;  // notification watch -> its folder
    Stamps stamps_;
    std::chrono::steady_clock::time_point lastPoll_{};
};

}  // namespace valdora
