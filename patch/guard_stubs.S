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

// The rest of the stubs' test_game_code, for a target outside the game's
// code and the patch's remembered region: CF set when `target` does not lie
// in committed executable memory; otherwise the region is stored in the
// patch's `cell`. Keeps every register.
    .text
    .globl _ProveExecutable@8
_ProveExecutable@8:
    pushad
    push  dword ptr [esp + 36]      // target
    call  _ExecutableRegion@4
    test  eax, eax
    jz    1f
    mov   ecx, [esp + 40]           // cell
    mov   [ecx], eax
    popad
    clc
    ret   8
1:  popad
    stc
    ret   8

// The rest of the stubs' test_small_base: keeps the address an access would
// have faulted at, and whether it writes, for the fixup's report, as the
// handler does for a fault. Keeps every register.
    .globl _KeepSmallAccess@8
_KeepSmallAccess@8:
    pushad
    push  dword ptr [esp + 40]      // write
    push  dword ptr [esp + 40]      // address
    call  _KeepFaultedAccess@8
    popad
    ret   8
