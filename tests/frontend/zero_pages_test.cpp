// Memory a library zeroed and never wrote is handed back without changing what it reads.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "frontend/sound/zero_pages.h"

namespace {

using frontend::MemoryRange;

// The tests measure in the running system's page size, since mapping and residency both work in
// whole pages and a fixed 4096 would fail where pages are larger.
const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// Asks the kernel, through mincore, which pages are in memory. It writes one byte per page and
// only the lowest bit is defined, hence the mask. The address must lie on a page boundary or the
// call fails.
std::vector<bool> residentPages(const void* at, std::size_t pages) {
    std::vector<unsigned char> in(pages);
    EXPECT_EQ(mincore(const_cast<void*>(at), pages * kPage, in.data()), 0);
    std::vector<bool> out;
    for (unsigned char c : in) out.push_back(c & 1);
    return out;
}

TEST(ZeroPages, GivesBackOnlyResidentPagesOfZerosAndKeepsEveryByte) {
    constexpr std::size_t kPages = 8;
    auto* block = static_cast<unsigned char*>(
        mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(block, MAP_FAILED);
    // Pages 0, 2 and 3 written with zeros (resident, as a zeroed table is); 1 and 5 hold data,
    // 5 only in its last byte; 4, 6 and 7 never touched.
    for (std::size_t p : {0u, 2u, 3u}) std::memset(block + p * kPage, 0, kPage);
    std::memset(block + kPage, 0x5a, kPage);
    // This is the last byte of page 5, so a scan that gave up before the end of the page would
    // take it for zeros and lose the 7.
    block[6 * kPage - 1] = 7;

    const MemoryRange whole{reinterpret_cast<std::uintptr_t>(block),
                            reinterpret_cast<std::uintptr_t>(block + kPages * kPage)};
    // The result is in bytes. Pages 4, 6 and 7 also read as zeros, but they were never resident,
    // so only 0, 2 and 3 count.
    EXPECT_EQ(frontend::releaseZeroPages(whole), 3 * kPage);
    // Residency has to be checked before the loop below, because reading a released page brings it
    // back into memory.
    EXPECT_EQ(residentPages(block, kPages), (std::vector<bool>{false, true, false, false, false, true, false, false}));
    for (std::size_t i = 0; i < kPages * kPage; ++i) {
        const unsigned char want = i / kPage == 1 ? 0x5a : (i == 6 * kPage - 1 ? 7 : 0);
        ASSERT_EQ(block[i], want) << "byte " << i;
    }
    // A range that covers no whole page gives back nothing, even over zeros.
    std::memset(block, 0, kPage);
    // Page 0 is resident and zero again, so only the bounds can stop the release. With 4096-byte
    // pages the range is 1 to 4097: a page long, yet no page lies wholly inside it.
    EXPECT_EQ(frontend::releaseZeroPages({whole.begin + 1, whole.begin + kPage + 1}), 0u);
    munmap(block, kPages * kPage);
}

TEST(ZeroPages, ListsAFreshMappingAmongTheProcesssWritableMemory) {
    void* block = mmap(nullptr, 4 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::vector<MemoryRange> listed = frontend::writableAnonymousMemory();
    // The mapping is looked for inside a listed range, not as one of its own, because the kernel
    // may join it to a neighbour with the same permissions.
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [&](const MemoryRange& r) { return r.begin <= at && at + 4 * kPage <= r.end; }));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                               [](const MemoryRange& a, const MemoryRange& b) { return a.begin < b.begin; }));
    munmap(block, 4 * kPage);
    // Read-only memory is no library's table.
    void* readOnly = mmap(nullptr, kPage, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(readOnly, MAP_FAILED);
    const auto ro = reinterpret_cast<std::uintptr_t>(readOnly);
    const std::vector<MemoryRange> again = frontend::writableAnonymousMemory();
    EXPECT_FALSE(
        std::any_of(again.begin(), again.end(), [&](const MemoryRange& r) { return r.begin <= ro && ro < r.end; }));
    munmap(readOnly, kPage);
}

TEST(ZeroPages, WhatWasAddedIsNewMappingsAndTheWaysOldOnesGrew) {
    struct Case {
        const char* what;
        std::vector<MemoryRange> before, after, added;
    };
    // Ends are exclusive: {10, 20} growing to {10, 35} adds {20, 35}, which starts at the old end.
    const std::vector<Case> cases = {
        {"nothing changed", {{10, 20}, {30, 40}}, {{10, 20}, {30, 40}}, {}},
        {"a new mapping between two", {{10, 20}, {50, 60}}, {{10, 20}, {30, 40}, {50, 60}}, {{30, 40}}},
        {"one grew at its end", {{10, 20}}, {{10, 35}}, {{20, 35}}},
        {"one grew at its start", {{10, 20}}, {{5, 20}}, {{5, 10}}},
        {"two merged across what filled the gap", {{10, 20}, {30, 40}}, {{10, 40}}, {{20, 30}}},
        {"one grew both ways", {{10, 20}}, {{0, 30}}, {{0, 10}, {20, 30}}},
        {"one went away", {{10, 20}, {30, 40}}, {{30, 40}}, {}},
        {"one shrank", {{10, 40}}, {{10, 20}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(frontend::rangesAdded(c.before, c.after), c.added) << c.what;
}

}  // namespace
