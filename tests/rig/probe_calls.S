// The calls of probe_calls.h that C++ cannot make.
    .intel_syntax noprefix

    .data
probe:      .long 0
kept:       .long 0
answer:     .long 0
espBefore:  .long 0

    .text
// uint32_t CallMarked(Probe probe, uint32_t address, uint32_t bytes, uint32_t* after),
// with the marks of RegisterMarks.
    .globl _CallMarked
_CallMarked:
    push  ebp
    push  ebx
    push  esi
    push  edi
    mov   eax, [esp + 20]
    mov   [probe], eax
    mov   eax, [esp + 32]
    mov   [kept], eax
    push  dword ptr [esp + 28]    // bytes
    push  dword ptr [esp + 28]    // address
    mov   [espBefore], esp
    mov   ebx, 0x0B0B0B0B
    mov   ecx, 0x0C0C0C0C
    mov   edx, 0x0D0D0D0D
    mov   esi, 0x51515151
    mov   edi, 0xD1D1D1D1
    mov   ebp, 0xB9B9B9B9
    call  dword ptr [probe]
    mov   [answer], eax
    mov   eax, [kept]
    mov   [eax], ebx
    mov   [eax + 4], ecx
    mov   [eax + 8], edx
    mov   [eax + 12], esi
    mov   [eax + 16], edi
    mov   [eax + 20], ebp
    mov   ecx, esp
    sub   ecx, [espBefore]
    mov   [eax + 24], ecx
    mov   esp, [espBefore]
    add   esp, 8
    pop   edi
    pop   esi
    pop   ebx
    pop   ebp
    mov   eax, [answer]
    ret

// void TouchByte(uint32_t address): reads the byte at TouchByteLoad, for
// TouchException.
    .globl _TouchByte, _TouchByteLoad, _TouchByteDone
_TouchByte:
    mov   ecx, [esp + 4]
_TouchByteLoad:
    mov   al, [ecx]
_TouchByteDone:
    ret
