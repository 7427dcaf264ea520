// The bare faulting accesses the benchmark sets against a stub's fault path:
// one read or one write of a byte, and nothing else. The benchmark's own
// vectored handler goes on at BareAccessDone when the access faults.
    .intel_syntax noprefix
    .text

// void BareRead(uint32_t address), void BareWrite(uint32_t address); cdecl.
    .globl _BareRead, _BareReadAccess, _BareWrite, _BareWriteAccess, _BareAccessDone
_BareRead:
    mov   ecx, [esp + 4]
_BareReadAccess:
    cmp   byte ptr [ecx], 0
    ret

_BareWrite:
    mov   ecx, [esp + 4]
_BareWriteAccess:
    or    byte ptr [ecx], 0
_BareAccessDone:
    ret
