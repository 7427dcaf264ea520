// The installer: overwrites each record's site with a jump to its stub.
#include "patch/installer.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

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
constexpr uint16_t SelfJump = 0xFEEB;  // EB FE: jmp $
typedef uint16_t __attribute__((aligned(1))) UnalignedWord;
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
    // In the order of hot patching, so that a thread the installer could
    // not hold runs the game's bytes, a jump to itself or the whole jump,
    // never half of one: a two-byte jump to itself (EB FE) in one store,
    // then the jump's last three bytes, then its first two in one store.
    // volatile keeps the stores as they stand and in that order; a two-byte
    // store is a single one as long as it does not cross a cache line.
    RelativeJump jump = {JumpOpcode, static_cast<int32_t>(entry - end)};
    uint8_t bytes[sizeof jump];
    std::memcpy(bytes, &jump, sizeof jump);
    volatile UnalignedWord* const head = static_cast<volatile UnalignedWord*>(At(site));
    volatile uint8_t* const tail = static_cast<volatile uint8_t*>(At(site));
    *head = SelfJump;
    for (size_t at = 2; at < sizeof jump; ++at) tail[at] = bytes[at];
    *head = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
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

// Where another thread of the process stands while the jumps are written.
enum class Standing : uint8_t {
    Known,    // held, and its EIP read
    Nowhere,  // it has ended
    LeftOut,  // it could not be opened, held or read: the jumps are written regardless
};

// Another thread of the process, held still while the jumps are written.
struct OtherThread {
    DWORD id;
    HANDLE handle;   // null: it could not be opened
    bool suspended;  // by the installer, which resumes it
    Standing standing;
    uint32_t instruction;  // its EIP, when known
};

// A thread that has ended stands nowhere.
bool Ended(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

// Reads where the thread stands. SuspendThread only asks the thread to stop;
// GetThreadContext returns once it has. Only a thread the installer holds is
// read: the EIP of one that runs is gone by the time it is looked at.
void Look(OtherThread& thread) {
    CONTEXT context;
    context.ContextFlags = CONTEXT_CONTROL;
    if (thread.suspended && GetThreadContext(thread.handle, &context)) {
        thread.standing = Standing::Known;
        thread.instruction = context.Eip;
        return;
    }
    thread.standing = Ended(thread.handle) ? Standing::Nowhere : Standing::LeftOut;
}

void Hold(OtherThread& thread) {
    if (!thread.handle) return;
    thread.suspended = SuspendThread(thread.handle) != static_cast<DWORD>(-1);
    Look(thread);
}

void Release(OtherThread& thread) {
    if (thread.suspended) ResumeThread(thread.handle);
    thread.suspended = false;
}

struct ThreadList {
    OtherThread* threads;
    int count;
};

void CloseThreads(ThreadList& list) {
    for (int index = 0; index < list.count; ++index)
        if (list.threads[index].handle) CloseHandle(list.threads[index].handle);
    std::free(list.threads);
    list = {};
}

// Every other thread of the process, opened but still running: the list is
// built, and its memory taken, before any thread stops. False, with nothing
// left open, when the threads cannot be listed (no snapshot, or no memory for
// the list). A thread that cannot be opened is listed to be left out; one
// that ended since the snapshot is not listed. A thread created after the
// snapshot, by one not yet suspended or by one let run to leave a site, is
// out of reach of any snapshot and runs on while the jumps are written.
bool OpenOtherThreads(ThreadList& list) {
    list = {};
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    const DWORD process = GetCurrentProcessId(), self = GetCurrentThreadId();
    bool listed = true;
    int capacity = 0;
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more && listed;
         more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
        const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | SYNCHRONIZE,
                                         FALSE, entry.th32ThreadID);
        if (!thread && GetLastError() == ERROR_INVALID_PARAMETER) continue;  // it has ended
        if (list.count == capacity) {
            capacity = capacity ? 2 * capacity : 16;
            auto* grown = static_cast<OtherThread*>(
                std::realloc(list.threads, capacity * sizeof(OtherThread)));
            if (!grown) {
                if (thread) CloseHandle(thread);
                listed = false;
                break;
            }
            list.threads = grown;
        }
        list.threads[list.count++] = {entry.th32ThreadID, thread, false, Standing::LeftOut, 0};
    }
    CloseHandle(snapshot);
    if (!listed) CloseThreads(list);
    return listed;
}

// True when the thread stands past the first byte of `site`, inside the
// jump's five bytes. A thread at the first byte runs the whole new jump.
bool Inside(const OtherThread& thread, uint32_t site) {
    return thread.standing == Standing::Known &&
           thread.instruction - (site + 1) < sizeof(RelativeJump) - 1;
}

bool InAPendingSite(const OtherThread& thread, const PatchEntry* table, const Outcome* outcomes,
                    int count) {
    for (int index = 0; index < count; ++index)
        if (outcomes[index] == Outcome::Pending && Inside(thread, table[index].record->site))
            return true;
    return false;
}

// A thread inside a site runs on for a moment, alone, and is looked at again;
// each moment is twice as long as the one before, so that a thread that
// waits for a processor gets one. A thread still inside after the last look
// keeps that site from being written.
constexpr int LooksAtAThread = 5;  // moments of 1, 2, 4 and 8 ms between them

void MoveOutOfPendingSites(OtherThread& thread, const PatchEntry* table, const Outcome* outcomes,
                           int count) {
    for (int look = 1; look < LooksAtAThread && InAPendingSite(thread, table, outcomes, count);
         ++look) {
        Release(thread);
        Sleep(1 << (look - 1));
        Hold(thread);
    }
}

// Writes a screened record's jump and, once it stands, zeroes its counter.
Outcome Install(const PatchEntry& row) {
    if (!WriteJump(row.record->site, reinterpret_cast<uint32_t>(row.record->entry)))
        return Outcome::NotWritable;
    if (row.counter) *row.counter = PatchCounter{};
    return Outcome::Installed;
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

// Without a list of the other threads none can be held: the jumps are written
// while they run, as if each were left out, and each line at once.
void InstallWithThreadsRunning(const PatchEntry* table, int count) {
    bool anyPending = false;
    for (int index = 0; index < count; ++index) {
        Outcome outcome = Screen(table[index].record);
        if (outcome == Outcome::Pending) {
            outcome = Install(table[index]);
            anyPending = true;
        }
        if (outcome != Outcome::Skipped) WriteLine(outcome, table[index].record->site);
    }
    if (anyPending)
        CrashLogLine(
            "The threads of the game could not be listed: the jumps were written while "
            "they ran");
}

}  // namespace

// The jumps are written with every other thread of the process suspended, and
// none of them inside a site's five bytes, so no thread runs half a jump or
// resumes in the middle of one. A suspended thread may hold the heap's or the
// runtime's locks: from the first suspension to the last resumption nothing
// here allocates, logs or touches a file. A thread that cannot be held or read
// is left out, and named in a line: it almost surely stands in none of the
// sites, and keeping every site from it would leave the game unguarded.
void InstallPatches(const PatchEntry* table, int count) {
    if (count <= 0) return;
    auto* outcomes = static_cast<Outcome*>(std::malloc(count * sizeof(Outcome)));
    if (!outcomes) return InstallWithThreadsRunning(table, count);
    bool anyPending = false;
    for (int index = 0; index < count; ++index) {
        outcomes[index] = Screen(table[index].record);
        anyPending |= outcomes[index] == Outcome::Pending;
    }
    ThreadList list = {};
    if (anyPending && !OpenOtherThreads(list)) {
        std::free(outcomes);
        return InstallWithThreadsRunning(table, count);
    }

    for (int thread = 0; thread < list.count; ++thread) Hold(list.threads[thread]);
    for (int thread = 0; thread < list.count; ++thread)
        MoveOutOfPendingSites(list.threads[thread], table, outcomes, count);
    for (int index = 0; index < count; ++index) {
        if (outcomes[index] != Outcome::Pending) continue;
        bool inUse = false;
        for (int thread = 0; thread < list.count; ++thread)
            inUse |= Inside(list.threads[thread], table[index].record->site);
        outcomes[index] = inUse ? Outcome::InUse : Install(table[index]);
    }
    for (int thread = 0; thread < list.count; ++thread) Release(list.threads[thread]);

    for (int index = 0; index < count; ++index)
        if (outcomes[index] != Outcome::Skipped)
            WriteLine(outcomes[index], table[index].record->site);
    for (int thread = 0; thread < list.count; ++thread)
        if (list.threads[thread].standing == Standing::LeftOut)
            CrashLogLine("Thread %lu could not be held and read while the jumps were written",
                         list.threads[thread].id);
    CloseThreads(list);
    std::free(outcomes);
}
