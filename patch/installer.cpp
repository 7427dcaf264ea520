// The installer: overwrites each record's site with a jump to its stub.
#include "patch/installer.h"

#include <windows.h>

#include <cstring>

#include "patch/crash_log.h"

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

// The jump's two parts are each made writable as four bytes: the opcode's
// range at the site and the displacement's range behind it.
constexpr SIZE_T ProtectedBytes = 4;

void* At(uint32_t address) { return reinterpret_cast<void*>(address); }

// Writes the jump with both ranges writable for the whole write, so that a
// failed protection change never leaves half a jump: false, with nothing
// written and every protection as before, when either change fails.
bool WriteJump(uint32_t site, uint32_t entry) {
    const uint32_t displacementAt = site + offsetof(RelativeJump, displacement);
    DWORD opcodeProtection;
    DWORD displacementProtection;
    DWORD ignored;
    if (!VirtualProtect(At(site), ProtectedBytes, PAGE_EXECUTE_READWRITE, &opcodeProtection))
        return false;
    if (!VirtualProtect(At(displacementAt), ProtectedBytes, PAGE_EXECUTE_READWRITE,
                        &displacementProtection)) {
        VirtualProtect(At(site), ProtectedBytes, opcodeProtection, &ignored);
        return false;
    }
    // The opcode first, then the displacement: the jump is complete only
    // after the second write.
    *static_cast<volatile uint8_t*>(At(site)) = JumpOpcode;
    const int32_t displacement = static_cast<int32_t>(entry - (site + sizeof(RelativeJump)));
    std::memcpy(At(displacementAt), &displacement, sizeof displacement);
    // Reverse order: when both ranges share a page, the second change saw the
    // first one's result, and the first restore puts the original back.
    VirtualProtect(At(displacementAt), ProtectedBytes, displacementProtection, &ignored);
    VirtualProtect(At(site), ProtectedBytes, opcodeProtection, &ignored);
    FlushInstructionCache(GetCurrentProcess(), At(site), sizeof(RelativeJump));
    return true;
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
        if (!WriteJump(site, reinterpret_cast<uint32_t>(record->entry))) {
            CrashLogLine("Patch address 0x%08x is not writable", site);
            continue;
        }
        if (counter) *counter = PatchCounter{};
    }
}

void Installer() { InstallPatches(PatchTable, PatchCount); }
