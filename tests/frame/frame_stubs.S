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

guard_stub FrameProbeWrite
    probe_write eax, 4, .Lunwritable
    exit_to 0xBE0150
.Lunwritable:
    exit_to 0xBE0160
