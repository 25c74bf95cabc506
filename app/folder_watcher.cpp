/*
 * Settles at construction on one of two ways to find changed files: inotify events drained on
 * request, or a stored map of sizes and write times compared with a new scan. A valid notifyFd_
 * marks the first way, and changes() chooses by it alone. Both look in the folders that
 * foldersOf() lists and return paths built on the folder the watcher was given. Nothing runs
 * between calls, so the owner has to keep asking.
 */
#include "app/folder_watcher.h"

#include <algorithm>
#include <set>
#include <system_error>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace valdora {

namespace fs = std::filesystem;

namespace {
// The folder and the folders directly in it: level data keeps its templates one level down.
std::vector<fs::path> foldersOf(const fs::path& dir) {
    std::vector<fs::path> out{dir};
    // With the error-code overloads a folder that cannot be opened ends the loop instead of
    // throwing, and the result still holds `dir` itself.
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) out.push_back(it->path());
    return out;
}
}  // namespace

FolderWatcher::FolderWatcher(fs::path dir, Mode mode, std::chrono::milliseconds pollInterval)
    : dir_(std::move(dir)), pollInterval_(pollInterval) {
    if (mode == Mode::Notify && startNotifications()) return;
    // The first scan is the baseline, so files already there at construction are not told as
    // changes.
    stamps_ = scan();
    lastPoll_ = std::chrono::steady_clock::now();
}

FolderWatcher::~FolderWatcher() {
#ifdef __linux__
    if (notifyFd_ >= 0) close(notifyFd_);
#endif
}

bool FolderWatcher::startNotifications() {
#ifdef __linux__
    notifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notifyFd_ < 0) return false;
    // A save is a write that is closed, or (most editors) a new file renamed over the old.
    constexpr uint32_t kSaves = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
    for (const fs::path& folder : foldersOf(dir_)) {
        const int watch = inotify_add_watch(notifyFd_, folder.c_str(), kSaves);
        if (watch < 0) {
            // All or nothing: one folder that cannot be watched closes the descriptor, which also
            // drops the watches added so far. The -1 makes notified() false, and the constructor
            // goes on to set up polling.
            close(notifyFd_);
            notifyFd_ = -1;
            watched_.clear();
            return false;
        }
        watched_.emplace(watch, folder);
    }
    return true;
#else
    return false;
#endif
}

std::vector<fs::path> FolderWatcher::changes() { return notified() ? notifiedChanges() : polledChanges(); }

std::vector<fs::path> FolderWatcher::notifiedChanges() {
    std::set<fs::path> out;
#ifdef __linux__
    // read() hands over whole events, each a fixed header followed by `len` bytes of name, so the
    // buffer is aligned for the header and `at` steps by both sizes.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = read(notifyFd_, buffer, sizeof buffer);
        if (got <= 0) break;  // EAGAIN: nothing more for now
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            auto folder = watched_.find(event->wd);
            // An event without a name concerns a watched folder itself, not a file in it.
            if (folder == watched_.end() || event->len == 0) continue;
            if (event->mask & IN_ISDIR) continue;
            out.insert(folder->second / event->name);
        }
    }
#endif
    return {out.begin(), out.end()};
}

std::vector<fs::path> FolderWatcher::polledChanges() {
    const auto now = std::chrono::steady_clock::now();
    // With the default 250 ms, a call 100 ms after the last scan returns empty without reading the
    // disk. A change made meanwhile is not lost: stamps_ stays as it was, so the next scan finds
    // it.
    if (now - lastPoll_ < pollInterval_) return {};
    lastPoll_ = now;
    Stamps fresh = scan();
    std::vector<fs::path> out;
    for (const auto& [path, stamp] : fresh) {
        auto old = stamps_.find(path);
        if (old == stamps_.end() || !(old->second == stamp)) out.push_back(path);
    }
    for (const auto& [path, stamp] : stamps_)
        if (!fresh.count(path)) out.push_back(path);
    // New and altered files were added first and deleted ones after them, so the joined list needs
    // sorting. A path is either in `fresh` or not, so it cannot come twice.
    std::sort(out.begin(), out.end());
    stamps_ = std::move(fresh);
    return out;
}

FolderWatcher::Stamps FolderWatcher::scan() const {
    Stamps out;
    for (const fs::path& folder : foldersOf(dir_)) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            Stamp s;
            s.size = it->file_size(ec);
            s.written = it->last_write_time(ec);
            out.emplace(it->path(), s);
        }
    }
    return out;
}

}  // namespace valdora
