// The installer: overwrites each record's site with a jump to its stub.
#include "patch/installer.h"

#include <windows.h>

#include <cstddef>

#include "patch/crash_log.h"
#include "patch/guard.h"

namespace {

// The five bytes written at a site.
#pragma pack(push, 1)
struct RelativeJump {
    uint8_t opcode;        // 0xE9: jmp rel32
    int32_t displacement;  // entry - (site + 5)
};
#pragma pack(pop)
static_assert(sizeof(RelativeJump) == 5);

constexpr uint8_t JumpOpcode = 0xE9;
constexpr uint32_t PageSize = 0x1000;

void* At(uint32_t address) { return reinterpret_cast<void*>(address); }

// The jump's five bytes lie in one page or in two. Each page is made
// writable on its own and keeps its own previous protection: one change over
// both pages would report the first page's protection only, and its restore
// would give the second page that protection too.
struct PageChange {
    uint32_t first;  // the jump's first byte in the page
    SIZE_T size;     // the jump's bytes in the page
    DWORD previous;  // the page's protection before the change
};

void RestoreProtection(const PageChange* pages, int count) {
    DWORD ignored;
    for (int page = 0; page < count; ++page)
        VirtualProtect(At(pages[page].first), pages[page].size, pages[page].previous, &ignored);
}

// Writes the jump with every page it touches writable for the whole write, so
// that a failed protection change never leaves half a jump: false, with
// nothing written and every protection as before, when a change fails.
bool WriteJump(uint32_t site, uint32_t entry) {
    const uint32_t end = site + sizeof(RelativeJump);
    const uint32_t lastPage = (end - 1) & ~(PageSize - 1);
    const int pageCount = lastPage > site ? 2 : 1;
    PageChange pages[2] = {{site, end - site, 0}, {lastPage, end - lastPage, 0}};
    if (pageCount == 2) pages[0].size = lastPage - site;

    int changed = 0;
    while (changed < pageCount && VirtualProtect(At(pages[changed].first), pages[changed].size,
                                                 PAGE_EXECUTE_READWRITE, &pages[changed].previous))
        ++changed;
    if (changed < pageCount) {
        RestoreProtection(pages, changed);
        return false;
    }
    // The opcode first, then the displacement: the jump is complete only
    // after the second store, and volatile keeps the two in that order.
    volatile RelativeJump* jump = static_cast<volatile RelativeJump*>(At(site));
    jump->opcode = JumpOpcode;
    jump->displacement = static_cast<int32_t>(entry - end);
    RestoreProtection(pages, pageCount);
    FlushInstructionCache(GetCurrentProcess(), At(site), sizeof(RelativeJump));
    return true;
}

// True when the site already holds a jump that leads elsewhere than `entry`:
// another plugin patched it first, and writing over its jump would break that
// plugin. A jump to `entry` is Nuvrel's own, from an earlier Load.
bool HoldsForeignJump(uint32_t site, uint32_t entry) {
    uint32_t head, displacement;
    if (!SafeRead32(site, &head) || (head & 0xFF) != JumpOpcode) return false;
    if (!SafeRead32(site + offsetof(RelativeJump, displacement), &displacement)) return false;
    return site + sizeof(RelativeJump) + displacement != entry;
}

}  // namespace

void InstallPatches(const PatchEntry* table, int count) {
    for (int index = 0; index < count; ++index) {
        const PatchRecord* record = table[index].record;
        PatchCounter* counter = table[index].counter;
        if (!record || record->site == 0 || !record->entry) continue;
        const uint32_t site = record->site;
        // A resume address inside the jump's five bytes would land in the
        // middle of it.
        const uint32_t resumeDistance = record->resume - site;
        if (resumeDistance != 0 && resumeDistance < sizeof(RelativeJump)) {
            CrashLogLine("Wrong patch address: 0x%08x", site);
            continue;
        }
        const uint32_t entry = reinterpret_cast<uint32_t>(record->entry);
        if (HoldsForeignJump(site, entry)) {
            CrashLogLine("Patch address 0x%08x already holds a jump", site);
            continue;
        }
        if (!WriteJump(site, entry)) {
            CrashLogLine("Patch address 0x%08x is not writable", site);
            continue;
        }
        if (counter) *counter = PatchCounter{};
    }
}
