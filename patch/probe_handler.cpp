// The exception handler of the probes and guarded reads, and what it does
// about a guard page: the system takes a page's guard away as it raises
// STATUS_GUARD_PAGE_VIOLATION.
#include <windows.h>

#include "patch/guard.h"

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
extern const char ProbeReadTouch[], ProbeReadFailed[];
extern const char ProbeWriteTouch[], ProbeWriteFailed[];
extern const char SafeReadLoad[], SafeReadDone[];
extern const char GuardedReadLoad[], GuardedReadFailed[];

// The handler of the registration records of the probes and the guarded
// reads: any exception raised by one of their touches or loads continues
// where that routine takes a failed access, a guard page with its guard
// back; everything else is passed on.
EXCEPTION_DISPOSITION GuardedAccessHandler(EXCEPTION_RECORD* exception, void*, CONTEXT* context,
                                           void*) {
    static const struct {
        const char* access;
        const char* failed;
    } accesses[] = {{ProbeReadTouch, ProbeReadFailed},
                    {ProbeWriteTouch, ProbeWriteFailed},
                    {SafeReadLoad, SafeReadDone},
                    {GuardedReadLoad, GuardedReadFailed}};
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    for (const auto& a : accesses) {
        if (exception->ExceptionAddress != a.access) continue;
        RestorePageGuard(*exception);
        context->Eip = reinterpret_cast<DWORD>(a.failed);
        return ExceptionContinueExecution;
    }
    return ExceptionContinueSearch;
}
}
