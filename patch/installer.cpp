// The installer: overwrites each record's site with a jump to its stub.
#include "patch/installer.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstddef>
#include <vector>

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

// What became of one record of the table. The lines these call for are
// written once every other thread runs again.
enum class Outcome : uint8_t {
    Skipped,  // site or entry 0: no line
    Pending,  // to be written
    Installed,
    WrongAddress,
    ForeignJump,
    NotWritable,
    InUse,
};

// What can be decided before any thread stops, the site's present bytes
// included: a read that faults while the threads are held would wait in the
// exception dispatcher for locks a held thread may own.
Outcome Screen(const PatchRecord* record) {
    if (!record || record->site == 0 || !record->entry) return Outcome::Skipped;
    // A resume address inside the jump's five bytes would land in the middle
    // of it.
    const uint32_t resumeDistance = record->resume - record->site;
    if (resumeDistance != 0 && resumeDistance < sizeof(RelativeJump)) return Outcome::WrongAddress;
    if (HoldsForeignJump(record->site, reinterpret_cast<uint32_t>(record->entry)))
        return Outcome::ForeignJump;
    return Outcome::Pending;
}

// Another thread of the process, held still while the jumps are written.
struct HeldThread {
    HANDLE handle;          // null: it could not be opened
    bool suspended;         // by the installer, which resumes it
    bool instructionKnown;  // false: it may stand anywhere, in every site
    uint32_t instruction;   // its EIP, when known
};

// A thread that has ended stands nowhere.
bool Ended(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

// Reads where the thread stands. SuspendThread only asks the thread to stop;
// GetThreadContext returns once it has.
void Look(HeldThread& thread) {
    CONTEXT context;
    context.ContextFlags = CONTEXT_CONTROL;
    thread.instructionKnown = GetThreadContext(thread.handle, &context);
    thread.instruction = thread.instructionKnown ? context.Eip : 0;
    if (thread.instructionKnown && thread.suspended) return;
    // Not stopped, or not read: only a thread that has ended is harmless.
    thread.instructionKnown = Ended(thread.handle);
    thread.instruction = 0;
}

void Hold(HeldThread& thread) {
    if (!thread.handle) return;
    thread.suspended = SuspendThread(thread.handle) != static_cast<DWORD>(-1);
    Look(thread);
}

void Release(HeldThread& thread) {
    if (thread.suspended) ResumeThread(thread.handle);
    thread.suspended = false;
}

// Every other thread of the process, opened but still running: the list is
// built, and its memory taken, before any thread stops. A thread that the
// list cannot name (no snapshot) or open is taken to stand in every site;
// one that ended since the snapshot is left out. A thread created after the
// snapshot, by one not yet suspended or by one let run to leave a site, is
// out of reach of any snapshot and runs on while the jumps are written.
std::vector<HeldThread> OpenOtherThreads() {
    const HeldThread unknown = {nullptr, false, false, 0};
    std::vector<HeldThread> threads;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {unknown};
    const DWORD process = GetCurrentProcessId(), self = GetCurrentThreadId();
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
        const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | SYNCHRONIZE,
                                         FALSE, entry.th32ThreadID);
        if (thread)
            threads.push_back({thread, false, false, 0});
        else if (GetLastError() != ERROR_INVALID_PARAMETER)  // the id names no thread any more
            threads.push_back(unknown);
    }
    CloseHandle(snapshot);
    return threads;
}

// True when the thread may stand past the first byte of `site`, inside the
// jump's five bytes. A thread at the first byte runs the whole new jump.
bool Inside(const HeldThread& thread, uint32_t site) {
    return !thread.instructionKnown || thread.instruction - (site + 1) < sizeof(RelativeJump) - 1;
}

bool InAPendingSite(const HeldThread& thread, const PatchEntry* table,
                    const std::vector<Outcome>& outcomes) {
    for (size_t index = 0; index < outcomes.size(); ++index)
        if (outcomes[index] == Outcome::Pending && Inside(thread, table[index].record->site))
            return true;
    return false;
}

// A thread inside a site runs on for a moment, alone, and is looked at again;
// each moment is twice as long as the one before, so that a thread that
// waits for a processor gets one. A thread still inside after the last look
// keeps that site from being written.
constexpr int LooksAtAThread = 5;  // moments of 1, 2, 4 and 8 ms between them

void MoveOutOfPendingSites(HeldThread& thread, const PatchEntry* table,
                           const std::vector<Outcome>& outcomes) {
    for (int look = 1;
         look < LooksAtAThread && thread.handle && InAPendingSite(thread, table, outcomes);
         ++look) {
        Release(thread);
        Sleep(1 << (look - 1));
        Hold(thread);
    }
}

void WriteLine(Outcome outcome, uint32_t site) {
    switch (outcome) {
        case Outcome::WrongAddress: CrashLogLine("Wrong patch address: 0x%08x", site); break;
        case Outcome::ForeignJump:
            CrashLogLine("Patch address 0x%08x already holds a jump", site);
            break;
        case Outcome::NotWritable:
            CrashLogLine("Patch address 0x%08x is not writable", site);
            break;
        case Outcome::InUse:
            CrashLogLine("Patch address 0x%08x is in use by a thread", site);
            break;
        default: break;
    }
}

}  // namespace

// The jumps are written with every other thread of the process suspended, and
// none of them inside a site's five bytes, so no thread runs half a jump or
// resumes in the middle of one. A suspended thread may hold the heap's or the
// runtime's locks: from the first suspension to the last resumption nothing
// here allocates, logs or touches a file.
void InstallPatches(const PatchEntry* table, int count) {
    if (count <= 0) return;
    std::vector<Outcome> outcomes(count);
    bool anyPending = false;
    for (int index = 0; index < count; ++index) {
        outcomes[index] = Screen(table[index].record);
        anyPending |= outcomes[index] == Outcome::Pending;
    }
    std::vector<HeldThread> threads;
    if (anyPending) threads = OpenOtherThreads();

    for (HeldThread& thread : threads) Hold(thread);
    for (HeldThread& thread : threads) MoveOutOfPendingSites(thread, table, outcomes);
    for (int index = 0; index < count; ++index) {
        if (outcomes[index] != Outcome::Pending) continue;
        const PatchRecord* record = table[index].record;
        bool inUse = false;
        for (const HeldThread& thread : threads) inUse |= Inside(thread, record->site);
        if (inUse) {
            outcomes[index] = Outcome::InUse;
        } else if (!WriteJump(record->site, reinterpret_cast<uint32_t>(record->entry))) {
            outcomes[index] = Outcome::NotWritable;
        } else {
            outcomes[index] = Outcome::Installed;
            if (table[index].counter) *table[index].counter = PatchCounter{};
        }
    }
    for (HeldThread& thread : threads) Release(thread);

    for (HeldThread& thread : threads)
        if (thread.handle) CloseHandle(thread.handle);
    for (int index = 0; index < count; ++index)
        if (outcomes[index] != Outcome::Skipped)
            WriteLine(outcomes[index], table[index].record->site);
}
