// The watch for faults inside the stubs: a vectored exception handler that
// looks at an access violation only where the stubs' code lies.
#include "guards/unguarded_access.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "guards/patch_table.h"
#include "patch/crash_log.h"
#include "patch/guard_stubs.h"

namespace {

// The patches ordered by their stubs' entries: a stub's code runs from its
// entry up to the next one.
struct StubStart {
    uint32_t entry;
    int patch;
};
StubStart stubStarts[PatchCount];
int stubCount = 0;

// One line a patch and session.
volatile LONG lineWritten[PatchCount];

void* watcher = nullptr;

// The patch whose stub holds `address`, which lies between the bounds; -1
// for the alignment before the first stub.
int PatchHolding(uint32_t address) {
    const StubStart* after =
        std::upper_bound(stubStarts, stubStarts + stubCount, address,
                         [](uint32_t a, const StubStart& start) { return a < start.entry; });
    return after == stubStarts ? -1 : after[-1].patch;
}

// Looks at access violations inside the stubs only and changes nothing: the
// exception goes on to the next handler as it came.
LONG WINAPI LogUnguardedAccess(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const uint32_t address = reinterpret_cast<uint32_t>(record.ExceptionAddress);
    const uint32_t begin = reinterpret_cast<uint32_t>(GuardStubsBegin);
    if (address - begin >= reinterpret_cast<uint32_t>(GuardStubsEnd) - begin)
        return EXCEPTION_CONTINUE_SEARCH;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const int patch = PatchHolding(address);
    if (patch < 0 || InterlockedExchange(&lineWritten[patch], 1)) return EXCEPTION_CONTINUE_SEARCH;

    const CONTEXT& context = *exception->ContextRecord;
    const RegisterSnapshot registers = {context.Eax, context.Ebx, context.Ecx, context.Edx,
                                        context.Esi, context.Edi, context.Esp, context.Ebp};
    const PatchRecord& patchRecord = *PatchTable[patch].record;
    CrashLogLineWithRegisters(registers,
                              "Unguarded game access to 0x%08x in the code of patch %d (%s), site "
                              "0x%08x",
                              static_cast<uint32_t>(record.ExceptionInformation[1]), patch,
                              patchRecord.label, patchRecord.site);
    return EXCEPTION_CONTINUE_SEARCH;
}

void StopWatching() {
    RemoveVectoredExceptionHandler(watcher);
    watcher = nullptr;
}

}  // namespace

void WatchUnguardedAccess() {
    if (watcher) return;
    stubCount = 0;
    for (int patch = 0; patch < PatchCount; ++patch) {
        const PatchRecord* record = PatchTable[patch].record;
        if (record && record->entry)
            stubStarts[stubCount++] = {reinterpret_cast<uint32_t>(record->entry), patch};
    }
    std::sort(stubStarts, stubStarts + stubCount,
              [](const StubStart& a, const StubStart& b) { return a.entry < b.entry; });
    // First in line: a handler behind it may end the process.
    watcher = AddVectoredExceptionHandler(1, LogUnguardedAccess);
    if (watcher) std::atexit(StopWatching);
}
