// The guarded read of the stubs' in-line tests: SafeRead32 in the stubs'
// register convention, with a registration record of its own that
// GuardedAccessHandler serves as it serves SafeRead32's.
    .intel_syntax noprefix
    .text

// In: EAX = address. Out: EAX = the word there, CF clear; or 0xFFFFFFFF with
// CF set when it cannot be read. Every other register is kept.
    .globl _GuardedRead, _GuardedReadLoad, _GuardedReadFailed
_GuardedRead:
    push  offset _GuardedAccessHandler
    push  dword ptr fs:[0]
    mov   dword ptr fs:[0], esp
_GuardedReadLoad:
    mov   eax, [eax]
    pop   dword ptr fs:[0]
    lea   esp, [esp + 4]
    clc
    ret
_GuardedReadFailed:
    or    eax, -1
    pop   dword ptr fs:[0]
    lea   esp, [esp + 4]
    stc
    ret
