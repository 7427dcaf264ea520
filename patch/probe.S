// The probes in the stubs' register convention.
    .intel_syntax noprefix
    .text

// BOOL ProbeRead(uint32_t address, uint32_t bytes), ProbeWrite(...), stdcall:
// nonzero when the bytes are not all readable (writable). Every register but
// EAX is kept.
    .globl _ProbeRead@8, _ProbeWrite@8
_ProbeRead@8:
    push  ecx
    push  edx
    push  [esp + 16]
    push  [esp + 16]
    call  [__imp__IsBadReadPtr@8]
    pop   edx
    pop   ecx
    ret   8

_ProbeWrite@8:
    push  ecx
    push  edx
    push  [esp + 16]
    push  [esp + 16]
    call  [__imp__IsBadWritePtr@8]
    pop   edx
    pop   ecx
    ret   8
