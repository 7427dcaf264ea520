/*
 * Reads one byte under a temporary exception handler and reports the exception code. The handler
 * stores the code and resumes past the load, so the touch returns normally.
 */
#include "tests/rig/probe_calls.h"

extern "C" {
void TouchByte(uint32_t address);
extern const char TouchByteLoad[], TouchByteDone[];
}

namespace {

DWORD touchException;

LONG CALLBACK CatchTouch(EXCEPTION_POINTERS* exception) {
    // Faults raised at other instructions are passed on to other handlers.
    if (exception->ExceptionRecord->ExceptionAddress != TouchByteLoad)
        return EXCEPTION_CONTINUE_SEARCH;
    touchException = exception->ExceptionRecord->ExceptionCode;
    exception->ContextRecord->Eip = reinterpret_cast<DWORD>(TouchByteDone);
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

DWORD TouchException(uint32_t address) {
    // Cleared first, so a read that succeeds returns 0.
    touchException = 0;
    void* const handler = AddVectoredExceptionHandler(1, CatchTouch);
    TouchByte(address);
    RemoveVectoredExceptionHandler(handler);
    return touchException;
}
