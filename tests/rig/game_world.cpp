#include "tests/rig/game_world.h"

#include <windows.h>

#include <cstring>

#include "tests/rig/probe_calls.h"

namespace {

struct Page {
    uint32_t address;
    uint32_t size;
    DWORD protection;
};

// clang-format off
const Page pages[] = {
    {WritablePage, WritableBytes, PAGE_READWRITE},
    {ReadOnlyPage, 0x1000, PAGE_READONLY},
    {BeforeNoAccessPage, 0x1000, PAGE_READWRITE},
    {NoAccessPage, 0x1000, PAGE_NOACCESS},
    {AfterNoAccessPage, 0x1000, PAGE_READWRITE},
    {BeforeGuardPage, 0x1000, PAGE_READWRITE},
    {GuardPage, 0x1000, PAGE_READWRITE | PAGE_GUARD},
    {AfterGuardPage, 0x1000, PAGE_READWRITE},
};
// clang-format on

// The system reserves address space in blocks of this size, from their start.
constexpr uint32_t ReservationBytes = 0x10000;

void* Map(const Page& page) {
    static const bool mapped = [] {
        for (const Page& p : pages) {
            // A block may hold several pages, reserved once.
            VirtualAlloc(reinterpret_cast<void*>(p.address & ~(ReservationBytes - 1)),
                         ReservationBytes, MEM_RESERVE, PAGE_NOACCESS);
            VirtualAlloc(reinterpret_cast<void*>(p.address), p.size, MEM_COMMIT, PAGE_READWRITE);
        }
        return true;
    }();
    (void)mapped;
    return reinterpret_cast<void*>(page.address);
}

}  // namespace

void PrepareGameData(const Word* words, int count) {
    DWORD old;
    for (const Page& page : pages) {
        // Opening comes first: a page left read-only, inaccessible or guarded by the previous case
        // would fault in memset.
        VirtualProtect(Map(page), page.size, PAGE_READWRITE, &old);
        std::memset(Map(page), 0, page.size);
    }
    for (int i = 0; i < count && words[i].address; ++i)
        *reinterpret_cast<uint32_t*>(words[i].address) = words[i].value;
    for (const Page& page : pages) VirtualProtect(Map(page), page.size, page.protection, &old);
}

uint32_t ReadWord(uint32_t address) { return *reinterpret_cast<const uint32_t*>(address); }

bool Guarded(uint32_t address) {
    MEMORY_BASIC_INFORMATION region;
    // The query does not disturb the guard, so the touch, which does, comes last.
    return VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region) &&
           (region.Protect & PAGE_GUARD) && TouchException(address) == STATUS_GUARD_PAGE_VIOLATION;
}
