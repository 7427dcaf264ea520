// Stubs that use each form of the guard frame once, for the frame's own
// test: built into a DLL of their own, so that the test can load them away
// from their preferred base, as the plugin may be.
#include "patch/guard_frame.inc"

// A game push, then a check whose verdict decides the exit.
guard_stub FrameBranch
    push  esi
    call_check FrameCheck, .Lfaulty_branch
    exit_resume FrameBranch
.Lfaulty_branch:
    exit_skip FrameBranch

// A check that only reports: the stub goes on whatever it answered.
guard_stub FrameReportOnly
    call_check FrameCheck
    exit_to 0xBE0100

// The game's own conditional jumps to fixed addresses.
guard_stub FrameFixedExits
    cmp   eax, ebx
    exit_if b, 0xBE0110
    exit_if e, 0xBE0120
    exit_to 0xBE0130

// A call into the game: a method of one stack argument.
guard_stub FrameGameCall
    push  edx
    call_game 0xBE0000
    exit_to 0xBE0140

// The tests in line, each after a game push: the check is called only when
// the test fails.
guard_stub FrameReadTest
    push  esi
    test_readable eax + 4, 8, .Lunreadable
    exit_to 0xBE0190
.Lunreadable:
    report_fault FrameCheck
    exit_to 0xBE01A0

guard_stub FrameWriteTest
    push  esi
    test_writable eax + 4, 8, .Lunwritable_test
    exit_to 0xBE0190
.Lunwritable_test:
    report_fault FrameCheck
    exit_to 0xBE01A0

guard_stub FrameNullTest
    push  esi
    test_nonzero eax, .Lnull
    exit_to 0xBE0190
.Lnull:
    report_fault FrameCheck
    exit_to 0xBE01A0

guard_stub FrameVtableTest
    push  esi
    test_vtable eax, .Lnot_an_object
    exit_to 0xBE0190
.Lnot_an_object:
    report_vtable_fault FrameVtableCheck
    exit_to 0xBE01A0

// A game load and its row: a fault goes on at the fixup with every register
// and flag as before the load.
guard_stub FrameGuardedLoad
    push  esi
    guarded .Lload_faulted, mov eax, [ecx + 4]
    exit_to 0xBE0190
.Lload_faulted:
    exit_to 0xBE01A0

// An access no check covers, a read or a write, reported at its fixup.
guard_stub FrameAccessFault
    push  esi
    guarded .Lfaulty_access, cmp eax, [edx]
    guarded .Lfaulty_access, mov [ecx], eax
    exit_to 0xBE0190
.Lfaulty_access:
    report_access_fault FrameAccessFault
    exit_to 0xBE01A0

// A call target tested for the game's code, reported when it lies outside.
guard_stub FrameCallTarget
    push  esi
    test_game_code FrameCallTarget, eax, .Loutside_the_game
    exit_to 0xBE0190
.Loutside_the_game:
    report_call_fault FrameCallTarget, eax
    exit_to 0xBE01A0
