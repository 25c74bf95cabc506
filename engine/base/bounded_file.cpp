/*
 * Opens a path without waiting on it, asks the open descriptor what kind of file it is, and reads
 * the text under a byte limit. Early exits go through fail(), so a result other than Read carries
 * a problem and no text. The limit is tested against the reported size first and against the bytes
 * actually read afterwards, because the two can differ.
 */
#include "engine/base/bounded_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Closes the descriptor on every return path of readBoundedFile; a failed open leaves a negative
// number, which is skipped.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

BoundedRead fail(BoundedRead::Outcome outcome, std::string problem) {
    BoundedRead r;
    r.outcome = outcome;
    r.problem = std::move(problem);
    return r;
}

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

std::string byteSize(std::size_t bytes) {
    // Only exact multiples take the larger unit, so the figure is never rounded: 2048 gives "2
    // KiB", 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

BoundedRead readBoundedFile(const std::string& path, std::size_t maxBytes) {
    using O = BoundedRead::Outcome;
    // Non-blocking, so that opening a pipe with no writer returns at once instead of waiting.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        if (errno == EISDIR) return fail(O::Directory, "it is a directory");
        return fail(O::Unreadable, std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return fail(O::Unreadable, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail(O::Directory, "it is a directory");
    if (!S_ISREG(st.st_mode))
        return fail(O::NotRegular, std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
    const std::string tooLarge = "it is larger than " + byteSize(maxBytes) + ", the most this reads";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return fail(O::TooLarge, tooLarge);

    BoundedRead r;
    r.text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    // The file may grow while it is read: one byte past the limit is enough to know.
    for (;;) {
        // A full buffer must grow before the next read, because a read of zero bytes returns 0 and
        // would look like the end of the file. With a limit of 100, a 10-byte file grows to
        // min(101, 4096) = 101, the next read gives 0, and the text is cut back to 10.
        if (have == r.text.size()) {
            if (r.text.size() > maxBytes) return fail(O::TooLarge, tooLarge);
            r.text.resize(std::min(maxBytes + 1, std::max<std::size_t>(r.text.size() * 2, 4096)));
        }
        const ssize_t got = ::read(file.fd, r.text.data() + have, r.text.size() - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(O::Unreadable, std::strerror(errno));
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    if (have > maxBytes) return fail(O::TooLarge, tooLarge);
    r.text.resize(have);
    r.outcome = O::Read;
    return r;
}

}  // namespace engine
