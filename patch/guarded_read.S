// The guarded read of the stubs' in-line vtable tests: SafeRead32 with the
// stubs' register convention.
    .intel_syntax noprefix
    .text

// In: EAX = address. Out: EAX = the word there, or 0xFFFFFFFF with CF set
// when it cannot be read. Every other register is kept.
    .globl _GuardedRead
_GuardedRead:
    push  ecx
    push  edx
    push  eax                   // the value's slot, overwritten in every case
    push  esp
    push  eax
    call  _SafeRead32
    add   esp, 8
    cmp   al, 1                 // CF: the read failed
    pop   eax
    pop   edx
    pop   ecx
    ret
