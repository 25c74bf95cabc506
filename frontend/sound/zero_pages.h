#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace frontend {

// Private anonymous memory the process may write (its heap, mapped blocks, thread stacks),
// as address ranges [begin, end).
struct MemoryRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    std::size_t bytes() const { return end - begin; }
    bool operator==(const MemoryRange&) const = default;
};

// The process's writable private anonymous mappings, from /proc/self/maps, in address order.
std::vector<MemoryRange> writableAnonymousMemory();

// What `after` holds that `before` did not (both in address order): new mappings, and the
// parts by which old ones grew.
std::vector<MemoryRange> rangesAdded(const std::vector<MemoryRange>& before, const std::vector<MemoryRange>& after);

// Hands every resident page of `range` that holds only zeros back to the system; such a page
// reads back as zeros, so nothing changes but the memory held. No other thread may write to
// the range meanwhile. Returns the bytes given back.
std::size_t releaseZeroPages(const MemoryRange& range);

}  // namespace frontend
