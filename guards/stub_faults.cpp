// The handler of faults inside the stubs: a vectored exception handler that
// looks at memory faults only where the stubs' code lies or a guarded access
// has its row.
#include "guards/stub_faults.h"

#include <windows.h>

#include <algorithm>

#include "guards/patch_table.h"
#include "patch/crash_log.h"
#include "patch/guard_stubs.h"
#include "patch/guarded_access.h"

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

bool InStubs(uint32_t address) {
    const uint32_t begin = reinterpret_cast<uint32_t>(GuardStubsBegin);
    return address - begin < reinterpret_cast<uint32_t>(GuardStubsEnd) - begin;
}

// The line for a fault at an unguarded access of patch `patch`, formatted on
// the stack and written without the C runtime, whose locks the faulting
// thread may hold.
void LogUnguardedAccess(int patch, const EXCEPTION_RECORD& record, const CONTEXT& context) {
    if (InterlockedExchange(&lineWritten[patch], 1)) return;
    const PatchRecord& patchRecord = *PatchTable[patch].record;
    char line[1025];  // wsprintf writes at most 1024 characters and a NUL
    const int length = wsprintfA(
        line, "Unguarded game access to 0x%08x in the code of patch %d (%s), site 0x%08x\n",
        static_cast<uint32_t>(record.ExceptionInformation[1]), patch, patchRecord.label,
        patchRecord.site);
    wsprintfA(line + length, RegisterLineFormat, context.Eax, context.Ebx, context.Ecx, context.Edx,
              context.Esi, context.Edi, context.Esp, context.Ebp);
    CrashLogText(line);
}

// A fault at a guarded access goes on at its fixup. Any other memory fault
// inside the stubs is logged and passed on exactly as it came, as is every
// other exception. Both keep the game's last-error value.
LONG WINAPI HandleStubFault(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (ContinueAtFixup(record, *exception->ContextRecord)) return EXCEPTION_CONTINUE_EXECUTION;
    const uint32_t address = reinterpret_cast<uint32_t>(record.ExceptionAddress);
    if (IsMemoryFault(record) && InStubs(address)) {
        const int patch = PatchHolding(address);
        if (patch >= 0) LogUnguardedAccess(patch, record, *exception->ContextRecord);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void WatchStubFaults() {
    if (watcher) return;
    PrepareGuardedAccesses();
    stubCount = 0;
    for (int patch = 0; patch < PatchCount; ++patch) {
        const PatchRecord* record = PatchTable[patch].record;
        if (record && record->entry)
            stubStarts[stubCount++] = {reinterpret_cast<uint32_t>(record->entry), patch};
    }
    std::sort(stubStarts, stubStarts + stubCount,
              [](const StubStart& a, const StubStart& b) { return a.entry < b.entry; });
    // First in line: a handler behind it may end the process. It stays as
    // long as the jumps into the stubs, for the life of the process: another
    // module's exit code may still run the game's code through a site.
    watcher = AddVectoredExceptionHandler(1, HandleStubFault);
    if (watcher) VectoredHandlerServesRows = 1;
}
