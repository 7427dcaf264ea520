// What the handlers of the probes and guarded reads do about a guard page: the
// system takes a page's guard away as it raises STATUS_GUARD_PAGE_VIOLATION.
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

// The handler of the probes' registration record: any exception raised by a
// touch makes the probe answer 1; everything else is passed on.
EXCEPTION_DISPOSITION ProbeHandler(EXCEPTION_RECORD* exception, void*, CONTEXT* context, void*) {
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    const char* failed;
    if (exception->ExceptionAddress == ProbeReadTouch)
        failed = ProbeReadFailed;
    else if (exception->ExceptionAddress == ProbeWriteTouch)
        failed = ProbeWriteFailed;
    else
        return ExceptionContinueSearch;
    RestorePageGuard(*exception);
    context->Eip = reinterpret_cast<DWORD>(failed);
    return ExceptionContinueExecution;
}
}
