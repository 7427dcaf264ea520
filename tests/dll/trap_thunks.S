// Ways into the plugin's code for the tests of its exception handler: a jump
// to TrapThunkTarget taken with the trap flag set, so that a single-step
// exception is raised at the target before it runs; and an int3 where a
// handler of the test ends a run.
    .intel_syntax noprefix
    .text

    .globl _SingleStepInto, _TrapThunkTarget, _FaultEnded
_SingleStepInto:
    pushfd
    or    dword ptr [esp], 0x100    // TF
    popfd
    jmp   dword ptr [_TrapThunkTarget]

_FaultEnded:
    int3

    .data
_TrapThunkTarget: .long 0
