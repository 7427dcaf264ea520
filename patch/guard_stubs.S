// The bounds of the guard stubs' code and of the table of their guarded
// accesses. Every stub lies in sections .text$guard_stubs_1_* and every row
// in .rdata$guarded_accesses_1 (guard_stub and guarded,
// patch/guard_frame.inc); the linker sorts the sections .text$* and .rdata$*
// by name, so those lie between these bounds.
    .intel_syntax noprefix

    .section .text$guard_stubs_0, "x"
    .globl _GuardStubsBegin
_GuardStubsBegin:

    .section .text$guard_stubs_2, "x"
    .globl _GuardStubsEnd
_GuardStubsEnd:

    .section .rdata$guarded_accesses_0, "dr"
    .p2align 2
    .globl _GuardedAccessesBegin
_GuardedAccessesBegin:

    .section .rdata$guarded_accesses_2, "dr"
    .globl _GuardedAccessesEnd
_GuardedAccessesEnd:

// The rest of the stubs' test_game_code, for a target outside the
// first of GameCodeRanges: CF set when `target` lies in none of them. Keeps
// every register.
    .text
    .globl _OutsideGameCode@4
_OutsideGameCode@4:
    push  eax
    push  ecx
    mov   eax, [esp + 12]         // target
    mov   ecx, offset _GameCodeRanges
1:  cmp   dword ptr [ecx + 4], 0
    je    3f                      // the end of the ranges
    cmp   eax, [ecx]
    jb    2f
    cmp   eax, [ecx + 4]
    jb    4f
2:  add   ecx, 8
    jmp   1b
3:  pop   ecx
    pop   eax
    stc
    ret   4
4:  pop   ecx
    pop   eax
    clc
    ret   4
