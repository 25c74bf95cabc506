#include "frontend/sound/zero_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace frontend {

std::vector<MemoryRange> writableAnonymousMemory() {
    std::vector<MemoryRange> ranges;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // "begin-end perms offset dev inode [name]"; an anonymous mapping has inode 0 and no
        // name ([heap] and [stack] are named and left alone).
        std::istringstream in(line);
        std::string span, perms, offset, device, name;
        unsigned long inode = 0;
        if (!(in >> span >> perms >> offset >> device >> inode) || inode != 0 || (in >> name)) continue;
        if (perms != "rw-p") continue;
        const std::size_t dash = span.find('-');
        if (dash == std::string::npos) continue;
        ranges.push_back({static_cast<std::uintptr_t>(std::stoull(span.substr(0, dash), nullptr, 16)),
                          static_cast<std::uintptr_t>(std::stoull(span.substr(dash + 1), nullptr, 16))});
    }
    return ranges;
}

std::vector<MemoryRange> rangesAdded(const std::vector<MemoryRange>& before, const std::vector<MemoryRange>& after) {
    std::vector<MemoryRange> added;
    for (const MemoryRange& a : after) {
        std::uintptr_t from = a.begin;
        for (const MemoryRange& b : before) {
            if (b.end <= from || b.begin >= a.end) continue;
            if (b.begin > from) added.push_back({from, b.begin});
            from = std::max(from, b.end);
        }
        if (from < a.end) added.push_back({from, a.end});
    }
    return added;
}

namespace {

// The range may hold a library's allocations beside its zeroed block, whose padding a memory
// checker marks unreadable; the pages are only read to see whether they hold anything.
__attribute__((no_sanitize("address"))) bool allZeros(std::uintptr_t at, std::size_t bytes) {
    const auto* words = reinterpret_cast<const volatile std::uint64_t*>(at);
    for (std::size_t i = 0; i < bytes / sizeof(std::uint64_t); ++i)
        if (words[i] != 0) return false;
    return true;
}

}  // namespace

std::size_t releaseZeroPages(const MemoryRange& range) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (range.begin + page - 1) / page * page;
    const std::uintptr_t last = range.end / page * page;
    if (last <= first) return 0;
    // Only resident pages are read: reading one that is not would gain nothing.
    std::vector<unsigned char> resident((last - first) / page);
    if (mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0) return 0;
    std::size_t released = 0;
    std::size_t run = 0;  // pages of zeros just before page i
    const auto giveBack = [&](std::size_t end) {
        if (run && madvise(reinterpret_cast<void*>(first + (end - run) * page), run * page, MADV_DONTNEED) == 0)
            released += run * page;
        run = 0;
    };
    for (std::size_t i = 0; i < resident.size(); ++i) {
        if ((resident[i] & 1) && allZeros(first + i * page, page))
            ++run;
        else
            giveBack(i);
    }
    giveBack(resident.size());
    return released;
}

}  // namespace frontend
