// The exception handler of the probes and guarded reads, and what it does
// about a guard page: the system takes a page's guard away as it raises
// STATUS_GUARD_PAGE_VIOLATION.
#include <windows.h>

#include "patch/guard.h"
#include "patch/guarded_access.h"

void RestorePageGuard(const EXCEPTION_RECORD& exception) {
    if (exception.ExceptionCode != STATUS_GUARD_PAGE_VIOLATION || exception.NumberParameters < 2)
        return;
    void* const page = reinterpret_cast<void*>(exception.ExceptionInformation[1] & ~0xFFFu);
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(page, &region, sizeof region) != sizeof region || region.State != MEM_COMMIT)
        return;
    DWORD previous;
    VirtualProtect(page, 0x1000, region.Protect | PAGE_GUARD, &previous);
}

extern "C" {

// The handler of the registration records of the probes and the guarded
// reads: a fault at a row of the table of guarded accesses continues at its
// fixup, a guard page with its guard back; everything else is passed on.
EXCEPTION_DISPOSITION GuardedAccessHandler(EXCEPTION_RECORD* exception, void*, CONTEXT* context,
                                           void*) {
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    return ContinueAtFixup(*exception, *context) ? ExceptionContinueExecution
                                                 : ExceptionContinueSearch;
}
}
