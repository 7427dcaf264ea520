// Probes of game memory that never fault: they answer as IsBadReadPtr and
// IsBadWritePtr do, touching one byte on each page of the span (its first
// byte, then the first byte of every later page: a page is readable or
// writable as a whole, and so is its guard). Each touch has its row in the
// table of guarded accesses: the plugin's vectored handler, from Load on,
// takes a fault of the touch, gives a guard page its guard back, and
// continues at the probe's Failed label. Before Load, when no vectored
// handler stands (VectoredHandlerServesRows), GuardedAccessHandler does, under
// an exception registration record of the probe's own, linked into this
// thread's handler chain (fs:[0]) on the stack, the only place the system
// accepts one. Only EAX changes (see guard.h).
    .intel_syntax noprefix
#include "patch/guarded_access.inc"
    .text

    .equ PAGE_BYTES, 0x1000

// BOOL __stdcall name(uint32_t address, uint32_t bytes), touching each byte
// at [ecx] with `touch`.
.macro probe name, touch:vararg
    .p2align 4
    .globl _\name\()@8, _\name\()Touch, _\name\()Failed
_\name\()@8:
    push  ecx
    push  edx
    mov   ecx, [esp + 12]         // address, then the byte to touch
    mov   edx, [esp + 16]         // bytes, then the last byte
    xor   eax, eax
    test  edx, edx
    jz    3f                      // no bytes: nothing to touch
    inc   eax
    cmp   ecx, LOWEST_MAPPED
    jb    3f                      // null or small: nothing is mapped there
    dec   edx
    add   edx, ecx
    jc    3f                      // the span runs past the top of the address space
    cmp   byte ptr [_VectoredHandlerServesRows], 0
    jne   _\name\()Touch            // no record of its own
    push  offset _GuardedAccessHandler
    push  dword ptr fs:[0]
    mov   dword ptr fs:[0], esp
_\name\()Touch:
    \touch
    access_row _\name\()Touch, _\name\()Failed
    .text
    mov   eax, ecx
    xor   eax, edx
    cmp   eax, PAGE_BYTES
    jb    1f                      // the last byte lies on the page just touched
    or    ecx, PAGE_BYTES - 1
    inc   ecx                     // the next page's first byte, at most the last
    jmp   _\name\()Touch
1:  xor   eax, eax
2:  cmp   byte ptr [_VectoredHandlerServesRows], 0
    jne   3f
    pop   dword ptr fs:[0]
    add   esp, 4
3:  pop   edx
    pop   ecx
    ret   8
_\name\()Failed:
    mov   eax, 1
    jmp   2b
.endm

    probe ProbeRead, cmp byte ptr [ecx], 0
// A locked operation: a store another thread makes to the byte meanwhile is
// not lost.
    probe ProbeWrite, lock or byte ptr [ecx], 0
