#include "tests/rig/thread_site.h"

#include <windows.h>

#include <cstddef>

// The run's state, on the thread's stack; the assembler entry knows its
// layout.
struct ThreadRun {
    CpuState cpu;
    uint32_t address;
    ThreadExit exit;
};
static_assert(offsetof(ThreadRun, address) == 36);

extern "C" {
void ThreadEnter(ThreadRun* run);
void ThreadReturn();

// The run's exception record holds the run after the handler's address:
// the record is where ThreadReturn finds the stack it left.
EXCEPTION_DISPOSITION ThreadRunHandler(EXCEPTION_RECORD* exception, void* record, CONTEXT* context,
                                       void*) {
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    ThreadRun* run = static_cast<ThreadRun**>(record)[2];
    run->exit = {exception->ExceptionCode, reinterpret_cast<uint32_t>(exception->ExceptionAddress)};
    context->Eip = reinterpret_cast<DWORD>(ThreadReturn);
    context->Esp = reinterpret_cast<DWORD>(record);
    context->EFlags = 0x202;
    return ExceptionContinueExecution;
}
}

ThreadExit RunSiteOnThisThread(uint32_t address, const CpuState& cpu) {
    ThreadRun run{cpu, address, {}};
    run.cpu.eflags = 0x202 | (cpu.eflags & StatusFlags);
    ThreadEnter(&run);
    return run.exit;
}
