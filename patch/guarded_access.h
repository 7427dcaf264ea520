// The table of guarded accesses: every instruction of a stub that reads or
// writes game memory has a row (written beside it by `guarded`,
// patch/guard_frame.inc), and a fault at that instruction goes on at the
// row's fixup instead of ending the game. The normal path is the bare
// instruction.
#pragma once

#include <windows.h>

#include <cstdint>

#include "patch/guard.h"
#include "patch/patch_record.h"

struct GuardedAccess {
    const unsigned char* instruction;
    const unsigned char* fixup;
};

// The rows, from every stub file: GuardedAccessesBegin up to GuardedAccessesEnd
// (patch/guard_stubs.S).
extern "C" const GuardedAccess GuardedAccessesBegin[], GuardedAccessesEnd[];

// Takes the few things the fixups need before the first stub can run: the
// thread slot that hands a fixup the address that faulted, and where the
// game's code lies. Called by Load before the first jump is written.
void PrepareGuardedAccesses();

// An access violation, a guard page violation or an in-page error, with the
// address it touched.
bool IsMemoryFault(const EXCEPTION_RECORD& exception);

// When the exception is a memory fault at a row's instruction, or a stack
// overflow there that is not the stack growing below ESP: gives a guard page
// (or the stack) its guard back, keeps the address that faulted (0xffffffff
// where the system names none) for the fixup, sets the context to go on at
// the fixup and answers true. Anything else: false, with nothing changed.
bool ContinueAtFixup(const EXCEPTION_RECORD& exception, CONTEXT& context);

extern "C" {
// Nonzero once the plugin's vectored handler serves the table's rows: the
// probes then link no exception registration record of their own.
extern uint8_t VectoredHandlerServesRows;

// Keeps the address a guarded access faulted at, or would have (a small base
// tested in line), and whether it writes there, for LastFaultedAccess. Keeps
// the last-error value. Before Load there is nowhere to keep it: only the
// probes and reads run then, whose fixups need no address.
void __attribute__((stdcall)) KeepFaultedAccess(uint32_t address, uint32_t write);
}

// The last fault at a guarded access on this thread: the address it touched
// and whether it wrote there. Keeps the last-error value.
struct FaultedAccess {
    uint32_t address;
    bool write;
};
FaultedAccess LastFaultedAccess();

// The game's code: the first executable section of its image, from its
// headers. Read by the stubs' in-line test (test_game_code).
struct CodeRange {
    uint32_t begin, end;
};
extern "C" CodeRange GameCode;

// Fills GameCode from the headers of the image at `imageBase`; empty when
// they cannot be read.
void ReadGameCode(uint32_t imageBase);

extern "C" {
// The committed executable region that holds `target`, as test_game_code
// remembers it: its first page's address, with its page count (1 to 4095,
// the region clipped around the target) in the low 12 bits; 0 when the
// target is not executable. Keeps the last-error value.
uint32_t __attribute__((stdcall)) ExecutableRegion(uint32_t target);
}

extern "C" {
// The reports of a fault that no check of the patch covers, called by the
// stubs' report_access_fault and report_call_fault like any check: "Read of
// 0x%08x is faulty!" or "Write to 0x%08x is faulty!" with the address that
// faulted, "Call to 0x%08x is faulty!" with the call's target. No repair;
// they answer 1.
uint32_t __attribute__((stdcall))
ReportFaultyAccess(RegisterSnapshot s, const PatchRecord& record, PatchCounter& counter);
uint32_t __attribute__((stdcall)) ReportFaultyCall(RegisterSnapshot s, const PatchRecord& record,
                                                   PatchCounter& counter, uint32_t target);
}
