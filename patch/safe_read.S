// Reads of game memory that must not fault. The routine links its own
// exception registration record into this thread's handler chain (fs:[0])
// for the one load, which has its row in the table of guarded accesses:
// GuardedAccessHandler, or the plugin's vectored handler ahead of it, takes
// only a fault raised by that load, gives a guard page its guard back, and
// continues at SafeReadDone with the defaults still in place.
    .intel_syntax noprefix
#include "patch/guarded_access.inc"
    .text

// bool SafeRead32(uint32_t address, uint32_t* value)
    .globl _SafeRead32, _SafeReadLoad, _SafeReadDone
_SafeRead32:
    push  offset _GuardedAccessHandler
    push  dword ptr fs:[0]
    mov   dword ptr fs:[0], esp
    mov   ecx, [esp + 12]         // address
    or    edx, -1                 // the value when the load faults
    xor   eax, eax                // false when the load faults
    cmp   ecx, LOWEST_MAPPED
    jb    _SafeReadDone           // null or small: nothing is mapped there
_SafeReadLoad:
    mov   edx, [ecx]
    access_row _SafeReadLoad, _SafeReadDone
    .text
    mov   al, 1
_SafeReadDone:
    pop   dword ptr fs:[0]
    add   esp, 4
    mov   ecx, [esp + 8]          // value
    mov   [ecx], edx
    ret
