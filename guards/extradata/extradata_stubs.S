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
.Lcut7:                                  // the entry in EAX ends the chain; the
    pushfd                               // game gets the flags of the verdict,
    probe_write eax, 0x08, .Lend7        // not those of the write probe
    mov   dword ptr [eax + 0x08], 0
.Lend7:
    popfd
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
    movzx eax, byte ptr [esp + CHECK_SAVE_BYTES + 0x14]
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
    movzx eax, byte ptr [esp + CHECK_SAVE_BYTES + 0x14]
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

// patch 12, sub_4395D0: sets up a call on the object in EAX.
guard_stub 12
    call_check Patch12Check, .Lfaulty12
    fldz
    push  0
    mov   ebx, eax
    push  ecx
    mov   ecx, ebx
    exit_resume 12
.Lfaulty12:                              // nothing pushed, on either stack
    exit_skip 12

// patch 13, sub_43F3E0: the function's frame; its second stack argument must
// be readable.
guard_stub 13
    push  ebp
    mov   ebp, esp
    call_check Patch13Check, .Lfaulty13
    and   esp, 0xFFFFFFF0
    sub   esp, 0x20
    exit_resume 13
.Lfaulty13:                              // with the frame opened, not aligned
    exit_skip 13

// patch 14, sub_475D80: a field of the object in EAX.
guard_stub 14
    call_check Patch14Check, .Lfaulty14
    mov   esi, eax
    mov   ecx, [esi + 0x08]
    exit_resume 14
.Lfaulty14:
    xor   eax, eax
    xor   esi, esi
    xor   ecx, ecx
    exit_skip 14

// patch 15, sub_47AC20: a field of the member object of ESI.
guard_stub 15
    mov   eax, [esi + 0xE8]
    call_check Patch15Check, .Lfaulty15
    mov   eax, [eax + 0x1C]
    exit_resume 15
.Lfaulty15:
    xor   eax, eax
    exit_skip 15

// patch 16, sub_47C740: the object in slot EBX of the table of EDI.
guard_stub 16
    mov   edx, [edi + 0x40]
    mov   esi, [edx + ebx * 4]
    call_check Patch16Check, .Lfaulty16
    exit_resume 16
.Lfaulty16:                              // the slot forgets the bad object
    probe_write edx, ebx*4, .Lforgotten16
    mov   dword ptr [edx + ebx * 4], 0
.Lforgotten16:
    xor   esi, esi
    exit_skip 16

// patch 17, sub_47C990: the member of the object in EDI.
guard_stub 17
    call_check Patch17Check, .Lfaulty17
    mov   esi, [edi + 0x0C]
    test  esi, esi
    exit_if z, 0x47C9E3
    exit_resume 17
.Lfaulty17:
    exit_skip 17

// patch 18, sub_48BDA0: a vtable entry of the object in EAX.
guard_stub 18
    mov   edx, [eax]
    mov   ecx, eax
    call_check Patch18Check, .Lfaulty18
    mov   eax, [edx + 0x16C]
    exit_resume 18
.Lfaulty18:
    exit_skip 18

// patch 19, sub_48E740: the pointer in the dword at ECX.
guard_stub 19
    call_check Patch19Check, .Lnone19
    mov   esi, [ecx]
    test  esi, esi
    jz    .Lnone19
    exit_resume 19
.Lnone19:                                // the game's way for no pointer; on a
    exit_skip 19                         // fault with ESI as at the site

// patch 20, sub_48E740: the whole walk that counts in EDX the nodes with a
// nonzero item (+0x00) of a list (next at +0x04); the dword P at [ESP+0x1C]
// points to the list pointer, EBP. The first node and the count 0 go to the
// game's locals at [ESP+0x20] and [ESP+0x24].
guard_stub 20
    mov   eax, [esp + 0x1C]
    call_check Patch20CheckList, .Lno_list20
    mov   ebp, [eax]
.Llist20:
    test  ebp, ebp
    exit_if z, 0x48E96F
    mov   ecx, [ebp]
    xor   edx, edx
    mov   [esp + 0x20], ecx
    mov   [esp + 0x24], edx
    mov   eax, ecx
    test  eax, eax
    jz    .Lempty20
.Lnode20:
    call_check Patch20CheckNode, .Lbad_node20
    cmp   dword ptr [eax], 0
    jz    .Llink20
    add   edx, 1
.Llink20:
    call_check Patch20CheckLink, .Lend_walk20   // the link is bad, cut or not
    mov   eax, [eax + 0x04]
.Lnext20:
    test  eax, eax
    jnz   .Lnode20
    exit_resume 20
.Lend_walk20:
    xor   eax, eax
    jmp   .Lnext20
.Lno_list20:
    xor   ebp, ebp
    jmp   .Llist20
.Lbad_node20:                            // the whole list is emptied
    probe_write ebp, 0, .Lemptied20
    mov   dword ptr [ebp], 0
.Lemptied20:
    mov   dword ptr [esp + 0x20], 0
    xor   ecx, ecx
    xor   eax, eax
.Lempty20:
    exit_skip 20

// patch 21, KXFadeNode::Unk_1F: sets the node's float from the argument and
// counts the change.
guard_stub 21
    call_check Patch21Check, .Lfaulty21
    fld   dword ptr [esp + 0x50]
    add   dword ptr [eax + 0x54], 1
    fstp  dword ptr [eax + 0x50]
    exit_resume 21
.Lfaulty21:
    exit_skip 21

// patch 22, sub_4B2980: the method at +0x120 of the object in EDI, called
// with the object in ESI; the game goes on with what the method leaves.
guard_stub 22
    call_check Patch22Check, .Lfaulty22
    mov   eax, [edi]
    mov   edx, [eax + 0x120]
    push  esi
    mov   ecx, edi
    call  edx
    exit_resume 22
.Lfaulty22:                              // the method is not called
    exit_skip 22

// patch 23, sub_4C9A80: the function's head: its result is 0 when bit 0 of
// the byte at ECX+0x24 is set, else the dword the pointer at ECX+0x3C points
// to, or 0.
guard_stub 23
    call_check Patch23Check, .Lzero23
    test  byte ptr [ecx + 0x24], 1
    jnz   .Lzero23
    mov   eax, [ecx + 0x3C]
    test  eax, eax
    jz    .Lresult23
    mov   eax, [eax]
.Lresult23:
    exit_resume 23
.Lzero23:                                // also the result of a faulty object
    xor   eax, eax
    exit_resume 23

// patch 24, sub_4CED70: the object that the pair at EAX links.
guard_stub 24
    cmp   dword ptr [eax + 0x04], 0
    jnz   .Llinked24
    cmp   dword ptr [eax], 0
    exit_if z, 0x4CEE72
.Llinked24:
    mov   esi, [eax]
    call_check Patch24Check, .Lfaulty24
    exit_resume 24
.Lfaulty24:                              // the check cut the pair's link
    exit_skip 24

// patch 25, QRMObjectREFR::DoPostFixup: a byte of the object that the method
// at +0x170 of the object in ESI returns.
guard_stub 25
    mov   eax, [esi]
    mov   edx, [eax + 0x170]
    call  edx
    call_check Patch25Check, .Lfaulty25
    movzx eax, byte ptr [eax + 0x04]
    exit_resume 25
.Lfaulty25:
    xor   eax, eax
    exit_skip 25

// patch 26, sub_4F00C0: the base object of the world object in ECX. The five
// bytes of game code between these two instructions and the resume address
// are left out on the normal path too.
guard_stub 26
    mov   eax, ecx
    mov   eax, [eax + 0x1C]
    call_check Patch26Check, .Lfaulty26
    exit_resume 26
.Lfaulty26:                              // back before the site, without object
    xor   ecx, ecx
    exit_skip 26

// patch 27, sub_4F7C00: the entry at index EAX of the table in ECX; the game
// takes its own way for an entry above 0x2C.
guard_stub 27
    call_check Patch27Check, .Lfaulty27
    mov   eax, [ecx + eax * 4]
    cmp   eax, 0x2C
    pop   ebx
    ja    .Labove27
    exit_resume 27
.Lfaulty27:                              // as for an entry above 0x2C, EAX the index
    pop   ebx
.Labove27:
    exit_skip 27

// patch 28, sub_4FA0E0: the function's head: clears the dword at +0x04 of the
// item (+0x00) of each node (next at +0x04) of the chain whose first-node
// link is ECX+0x08, up to the first node without an item. EDX is the link
// that led to the current node, then the node itself.
guard_stub 28
    lea   edx, [ecx + 0x08]
    call_check Patch28CheckObject, .Ldone28
    mov   eax, [edx]
    test  eax, eax
    jz    .Ldone28
.Lnode28:
    call_check Patch28CheckNode, .Lcut28
    mov   ecx, [eax]
    mov   edx, eax
    test  ecx, ecx
    jz    .Ldone28
    call_check Patch28CheckItem, .Lcut28
    lea   edx, [eax + 0x04]
    mov   eax, [edx]
    mov   dword ptr [ecx + 0x04], 0
    test  eax, eax
    jnz   .Lnode28
.Ldone28:
    xor   edx, edx
    exit_resume 28
.Lcut28:                                 // the link to a bad node, or the node's
    xor   ecx, ecx                       // bad item, becomes 0
    probe_write edx, 0, .Ldone28
    mov   dword ptr [edx], 0
    jmp   .Ldone28

// patch 29, sub_4FA910: one step along the chain at EBX: item (+0x00) into
// EDI, next node (+0x04) into EBX.
guard_stub 29
    call_check Patch29Check, .Lno_item29
    mov   edi, [ebx]
    test  edi, edi
    jz    .Lno_item29
    mov   ebx, [ebx + 0x04]
    exit_resume 29
.Lno_item29:                             // the game's way for no item; on a fault
    exit_skip 29                         // with EDI as at the site
