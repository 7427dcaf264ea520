// Guard stubs of the game's extra-data lists, objects and chain walks,
// patches 6 to 29. Each carries out the game instructions it replaced, with
// its checks in between.
#include "patch/guard_frame.inc"

// patch 6, BaseExtraList::AddExtra: the entry of the add operation on the
// list in ECX.
guard_stub 6
    call_check Patch6Check, .Lfaulty6
    push  esi
    mov   esi, ecx
    push  0xA34E28
    exit_resume 6
.Lfaulty6:                               // nothing pushed
    exit_skip 6

// patch 7, BaseExtraList::AddExtra: the whole loop that walks from the entry
// in EAX to the last entry of the chain (+0x08 next).
guard_stub 7
.Lpass7:
    call_check Patch7Check, .Lcut7
    mov   eax, [eax + 0x08]
    cmp   dword ptr [eax + 0x08], 0
    jnz   .Lpass7
    exit_resume 7
.Lcut7:                                  // the entry in EAX ends the chain
    probe_write eax, 0x08, .Lend7
    mov   dword ptr [eax + 0x08], 0
.Lend7:
    exit_resume 7

// patch 8, BaseExtraList::GetExtraData: the lookup's argument byte, on the
// list in ECX.
guard_stub 8
    call_check Patch8Check, .Lfaulty8
    movzx esi, byte ptr [esp + 0x0C]
    mov   eax, esi
    exit_resume 8
.Lfaulty8:
    exit_skip 8

// patch 9, BaseExtraList::GetExtraData: the whole lookup loop. From the first
// entry of the list in EBP on, finds the first entry whose type (+0x04) is
// T, the byte at [ESP+0x14], hands it to the game routine and keeps it in
// EDI; ESI is the current entry (+0x08 next). Both checks get T, zero-extended,
// in the snapshot's eax.
guard_stub 9
    mov   esi, [ebp + 0x04]
    save_for_check
    movzx eax, byte ptr [esp + 32 + 0x14]
    call_saved_check Patch9CheckFirst, .Lend_walk9   // the check emptied the list
.Lhead9:
    test  esi, esi
    jz    .Ldone9
    cmp   edi, 0
    jnz   .Ldone9
    mov   al, [esp + 0x14]
    cmp   [esi + 0x04], al
    jnz   .Llink9
    push  esi
    push  ebp
    call_game 0x41DF90
    add   esp, 8
    mov   edi, esi
.Llink9:
    save_for_check
    movzx eax, byte ptr [esp + 32 + 0x14]
    call_saved_check Patch9CheckLink, .Lend_walk9    // the link is bad, cut or not
    mov   esi, [esi + 0x08]
    jmp   .Lhead9
.Lend_walk9:
    xor   esi, esi
    jmp   .Lhead9
.Ldone9:
    exit_resume 9

// patch 10, ExtraDataList::SaveGame: two steps along the save chain (+0x0C).
guard_stub 10
    mov   eax, [eax + 0x0C]
    call_check Patch10Check, .Lfaulty10
    mov   ecx, [eax + 0x0C]
    exit_resume 10
.Lfaulty10:                              // an unreadable link reads as 0
    xor   ecx, ecx
    exit_skip 10

// patch 11, ExtraDataList::SaveGame: stores AX at the address on the stack.
guard_stub 11
    mov   ecx, [esp + 0xB4]
    call_check Patch11Check, .Lfaulty11
    mov   [ecx], ax
    exit_resume 11
.Lfaulty11:                              // the store is left out
    exit_skip 11
