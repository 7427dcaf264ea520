// Guard stubs of the game's extra-data lists, objects and chain walks,
// patches 6 to 29. Each carries out the game instructions it replaced, with
// its tests in between; a check is called only to report a test that failed.
#include "patch/guard_frame.inc"

// patch 6, BaseExtraList::AddExtra: the entry of the add operation on the
// list in ECX.
guard_stub 6
    test_small_base read, ecx, 0x00, .Lsmall6
    test_vtable ecx, .Lfaulty6
    push  esi
    mov   esi, ecx
    push  0xA34E28
    exit_resume 6
    far_code
.Lsmall6:                                // the word of a read that faulted
    push  -1
.Lfaulty6:                               // nothing pushed
    report_vtable_fault Patch6Check
    exit_skip 6

// patch 7, BaseExtraList::AddExtra: the whole loop that walks from the entry
// in EAX to the last entry of the chain (+0x08 next). The walk's own reads
// are its tests: the link of the entry in EAX, then the link of the entry it
// leads to. When either faults, the entry in EAX ends the chain.
guard_stub 7
    push  eax                            // the entry, should its link lead nowhere
    test_small_base read, eax, 0x08, .Lsmall_entry7  // later ones: proven by the pass before
.Lpass7:
    guarded .Lbad_link7, mov eax, [eax + 0x08]
    guarded_base read, eax, 0x08, .Lbad_link7, cmp dword ptr [eax + 0x08], 0
    mov   [esp], eax                     // the flags of the comparison stay
    jnz   .Lpass7
    lea   esp, [esp + 4]
    exit_resume 7
    far_code
.Lbad_link7:                             // the game gets the flags of the report
    pop   eax
    report_fault Patch7Check
    guarded .Lend7, mov dword ptr [eax + 0x08], 0
.Lend7:                                  // cut, or left where it cannot be
    exit_resume 7
.Lsmall_entry7:                          // its link cannot be cut either
    pop   eax
    report_fault Patch7Check
    exit_resume 7

// patch 8, BaseExtraList::GetExtraData: the lookup's argument byte, on the
// list in ECX.
guard_stub 8
    test_small_base read, ecx, 0x00, .Lsmall8
    test_vtable ecx, .Lfaulty8
    movzx esi, byte ptr [esp + 0x0C]
    mov   eax, esi
    exit_resume 8
    far_code
.Lsmall8:                                // the word of a read that faulted
    push  -1
.Lfaulty8:
    report_vtable_fault Patch8Check
    exit_skip 8

// patch 9, BaseExtraList::GetExtraData: the whole lookup loop. From the first
// entry of the list in EBP on, finds the first entry whose type (+0x04) is
// T, the byte at [ESP+0x14], hands it to the game routine and keeps it in
// EDI; ESI is the current entry (+0x08 next). A pass reads its entry's link,
// then its type: those reads test the entry before it is handed on. An
// entry no pass reads, where the walk stops at a match, is tested by a read
// of its first word. On the stack lies the entry whose link led to ESI, 0
// for the first: its check reports an entry that cannot be read, the first
// check the first entry. Both checks get T, zero-extended, in the
// snapshot's eax.
guard_stub 9
    guarded_base read, ebp, 0x04, .Lunreadable_list9, mov esi, [ebp + 0x04]
    push  0                              // no link leads to the first entry
    jmp   .Lhead9
.Lpass9:
    test_small_base read, esi, 0x04, .Lbad_entry9  // the type, below the link
    guarded .Lbad_entry9, push dword ptr [esi + 0x08]
    mov   al, [esp + 8 + 0x14]
    guarded .Lbad_type9, cmp [esi + 0x04], al
    jnz   .Lnext9
    push  esi
    push  ebp
    call_game 0x41DF90
    add   esp, 8
    mov   edi, esi
.Lnext9:
    mov   [esp + 4], esi                 // the entry whose link leads on
    pop   esi
.Lhead9:
    test  esi, esi
    jz    .Ldone9
    cmp   edi, 0
    jz    .Lpass9
    guarded_base read, esi, 0x00, .Lbad_entry9, cmp eax, [esi]
    cmp   edi, 0                         // the flags of the loop's test
.Ldone9:
    lea   esp, [esp + 4]
    exit_resume 9
    far_code
.Lunreadable_list9:                      // the list reads as empty
    report_access_fault 9
    jmp   .Lend_walk9
.Lbad_type9:                             // the entry's link waits on the stack
    lea   esp, [esp + 4]
.Lbad_entry9:                            // ESI's entry cannot be read
    cmp   dword ptr [esp], 0
    jnz   .Lbad_link9
    lea   esp, [esp + 4]
    save_for_check                       // the check empties the list
    movzx eax, byte ptr [esp + CHECK_SAVE_BYTES + 0x14]
    report_saved_fault Patch9CheckFirst
    jmp   .Lend_walk9
.Lbad_link9:                             // the link that led to it is bad, cut or not
    pop   esi
    save_for_check
    movzx eax, byte ptr [esp + CHECK_SAVE_BYTES + 0x14]
    report_saved_fault Patch9CheckLink
.Lend_walk9:
    xor   esi, esi
    test  esi, esi                       // the loop's test, which ends the walk
    exit_resume 9

// patch 10, ExtraDataList::SaveGame: two steps along the save chain (+0x0C).
guard_stub 10
    guarded_base read, eax, 0x0C, .Lunreadable_object10, mov eax, [eax + 0x0C]
    guarded_base read, eax, 0x0C, .Lfaulty10, mov ecx, [eax + 0x0C]
    exit_resume 10
    far_code
.Lfaulty10:                              // an unreadable link reads as 0
    report_fault Patch10Check
    xor   ecx, ecx
    exit_skip 10
.Lunreadable_object10:                   // and so do both links of an unreadable object
    report_access_fault 10
    xor   eax, eax
    xor   ecx, ecx
    exit_skip 10

// patch 11, ExtraDataList::SaveGame: stores AX at the address on the stack.
// The store is the test: its two bytes, as the game makes it.
guard_stub 11
    mov   ecx, [esp + 0xB4]
    guarded_base write, ecx, 0x00, .Lfaulty11, mov [ecx], ax
    exit_resume 11
    far_code
.Lfaulty11:                              // the store is left out
    report_fault Patch11Check
    exit_skip 11

// patch 12, sub_4395D0: sets up a call on the object in EAX, which the game
// writes behind the exit: a probe tests it.
guard_stub 12
    test_writable eax, 4, .Lfaulty12
    fldz
    push  0
    mov   ebx, eax
    push  ecx
    mov   ecx, ebx
    exit_resume 12
.Lfaulty12:                              // nothing pushed, on either stack
    report_fault Patch12Check
    exit_skip 12

// patch 13, sub_43F3E0: the function's frame; its second stack argument, A,
// must point to readable memory, which the game reads behind the exit: a
// probe tests it.
guard_stub 13
    push  ebp
    mov   ebp, esp
    push  eax
    mov   eax, [esp + 4 + 0x0C]          // A, at EBP+0xC
    test_readable eax, 4, .Lunreadable13
    pop   eax
    and   esp, 0xFFFFFFF0
    sub   esp, 0x20
    exit_resume 13
.Lunreadable13:                          // with the frame opened, not aligned
    xchg  eax, [esp]                     // A waits on the stack, as a vtable test's word
    report_vtable_fault Patch13Check
    exit_skip 13

// patch 14, sub_475D80: a field of the object in EAX. The load is the test:
// a null object is reported as such, any other it cannot be read from as
// the read that failed.
guard_stub 14
    guarded_base read, eax, 0x08, .Lfaulty14, mov ecx, [eax + 0x08]
    mov   esi, eax
    exit_resume 14
    far_code
.Lfaulty14:
    test  eax, eax
    jnz   .Lunreadable14
    report_fault Patch14Check
    jmp   .Lnone14
.Lunreadable14:
    report_access_fault 14
.Lnone14:
    xor   eax, eax
    xor   esi, esi
    xor   ecx, ecx
    exit_skip 14

// patch 15, sub_47AC20: a field of the member object of ESI.
guard_stub 15
    guarded_base read, esi, 0xE8, .Lunreadable_object15, mov eax, [esi + 0xE8]
    guarded_base read, eax, 0x1C, .Lfaulty15, mov eax, [eax + 0x1C]
    exit_resume 15
    far_code
.Lfaulty15:
    report_fault Patch15Check
    xor   eax, eax
    exit_skip 15
.Lunreadable_object15:                   // no member, no field: 0
    report_access_fault 15
    xor   eax, eax
    exit_skip 15

// patch 16, sub_47C740: the object in slot EBX of the table of EDI.
// A small table is tested in line, the slot's address out of line.
guard_stub 16
    guarded_base read, edi, 0x40, .Lunreadable_owner16, mov edx, [edi + 0x40]
    guarded_element read, edx, ebx, edx+ebx*4, .Lunreadable_table16, mov esi, [edx + ebx * 4]
    test  esi, esi
    jz    .Lsound16                      // an empty slot
    test_small_base read, esi, 0x00, .Lsmall16
    test_vtable esi, .Lfaulty16
.Lsound16:
    exit_resume 16
    far_code
.Lsmall16:                               // the word of a read that faulted
    push  -1
.Lfaulty16:                              // the check clears the slot
    report_vtable_fault Patch16Check
    xor   esi, esi
    exit_skip 16
.Lunreadable_owner16:                    // no table: as an empty slot
    report_access_fault 16
    xor   edx, edx
    xor   esi, esi
    exit_skip 16
.Lunreadable_table16:                    // the slot reads as empty
    report_access_fault 16
    xor   esi, esi
    exit_skip 16

// patch 17, sub_47C990: the member of the object in EDI. The vtable test
// reads the object's first word; the load of the member then proves it
// readable up to there.
guard_stub 17
    test_small_base read, edi, 0x00, .Lsmall17
    hold_vtable edi, .Lfaulty17
    guarded .Lshort17, mov esi, [edi + 0x0C]
    pop   eax
    test  esi, esi
    exit_if z, 0x47C9E3
    exit_resume 17
    far_code
.Lshort17:                               // ESI not loaded
    span_fault .Lfaulty17
.Lsmall17:                               // the word of a read that faulted
    push  -1
.Lfaulty17:
    report_vtable_fault Patch17Check
    exit_skip 17

// patch 18, sub_48BDA0: a vtable entry of the object in EAX; its vtable,
// loaded into EDX, is compared with both ends of the game's. A vtable that
// cannot be read fails them as 0xFFFFFFFF. The entry lies among the game's
// vtables, in the game's image: its load cannot fault.
guard_stub 18
    mov   ecx, eax
    guarded_base read, eax, 0x00, .Lunreadable18, mov edx, [eax]
    cmp   edx, VTABLE_FIRST
    jb    .Lfaulty18
    cmp   edx, VTABLE_FIRST + VTABLE_SPAN
    ja    .Lfaulty18
    test  esp, 0
    mov   eax, [edx + 0x16C]
    exit_resume 18
    far_code
.Lunreadable18:
    mov   edx, -1
.Lfaulty18:
    report_fault Patch18Check
    exit_skip 18

// patch 19, sub_48E740: the pointer in the dword at ECX.
guard_stub 19
    guarded_base read, ecx, 0x00, .Lfaulty19, mov esi, [ecx]
    test  esi, esi
    jz    .Lnone19
    exit_resume 19
.Lnone19:                                // the game's way for no pointer
    exit_skip 19
    far_code
.Lfaulty19:                              // with ESI as at the site
    report_fault Patch19Check
    exit_skip 19

// patch 20, sub_48E740: the whole walk that counts in EDX the nodes with a
// nonzero item (+0x00) of a list (next at +0x04); the dword P at [ESP+0x1C]
// points to the list pointer, EBP. The first node and the count 0 go to the
// game's locals at [ESP+0x20] and [ESP+0x24]. The compare of a node's item
// tests the node; the link L that leads to it was read from the node before,
// so a fault there is the link's. ECX is the link during the walk, and the
// first node again, from its local, at the exits and reports.
guard_stub 20
    mov   eax, [esp + 0x1C]
    guarded_base read, eax, 0x00, .Lbad_list20, mov ebp, [eax]
.Llist20:
    test  ebp, ebp
    exit_if z, 0x48E96F
    guarded_base read, ebp, 0x00, .Lunreadable_list20, mov ecx, [ebp]
    xor   edx, edx
    mov   [esp + 0x20], ecx
    mov   [esp + 0x24], edx
    mov   eax, ecx
    test  eax, eax
    jz    .Lempty20
    guarded_base read, eax, 0x00, .Lbad_node20, cmp dword ptr [eax], 0
.Lcount20:                               // the flags: the item of the node in EAX against 0
    jz    .Llink20
    add   edx, 1
.Llink20:
    guarded .Lunreadable_link20, mov ecx, [eax + 0x04]
    test  ecx, ecx
    jz    .Lend20                        // the end of the list
    guarded_base read, ecx, 0x00, .Lbad_link20, cmp dword ptr [ecx], 0
    mov   eax, ecx
    jmp   .Lcount20
.Lend20:
    mov   eax, ecx
    mov   ecx, [esp + 0x20]
    exit_resume 20
.Lempty20:
    exit_skip 20
    far_code
.Lbad_list20:
    report_fault Patch20CheckList
    xor   ebp, ebp
    jmp   .Llist20
.Lunreadable_list20:                     // as no list
    report_access_fault 20
    xor   ebp, ebp
    jmp   .Llist20
.Lbad_node20:                            // the whole list is emptied
    report_fault Patch20CheckNode
    guarded .Lemptied20, mov dword ptr [ebp], 0
.Lemptied20:
    mov   dword ptr [esp + 0x20], 0
    xor   ecx, ecx
    xor   eax, eax
    exit_skip 20
.Lunreadable_link20:                     // L reads as 0xFFFFFFFF, as a read that faulted
    mov   ecx, [esp + 0x20]
    push  -1
    jmp   .Lreport_link20
.Lbad_link20:                            // the link is bad, cut or not
    push  ecx                            // L waits on the stack, as a vtable test's word
    mov   ecx, [esp + 0x20 + 4]
.Lreport_link20:
    report_vtable_fault Patch20CheckLink
    xor   eax, eax
    exit_resume 20

// patch 21, KXFadeNode::Unk_1F: sets the node's float from the argument and
// counts the change; the float and the counter must take the stores. The
// float's word is probed: it is stored after the counter is raised.
guard_stub 21
    test_writable eax + 0x50, 4, .Lfaulty21
    guarded .Lfaulty21, add dword ptr [eax + 0x54], 1
    fld   dword ptr [esp + 0x50]
    fstp  dword ptr [eax + 0x50]
    exit_resume 21
    far_code
.Lfaulty21:
    report_fault Patch21Check
    exit_skip 21

// patch 22, sub_4B2980: the method at +0x120 of the object in EDI, called
// with the object in ESI; the game goes on with what the method leaves. The
// site's EAX and EDX are kept until the method is found in the game's code.
guard_stub 22
    test_small_base read, esi, 0x00, .Lsmall22
    test_vtable esi, .Lfaulty22
    push  eax
    push  edx
    guarded_base read, edi, 0x00, .Lno_method22, mov eax, [edi]
    guarded_base read, eax, 0x120, .Lno_method22, mov edx, [eax + 0x120]
    test_game_code 22, edx, .Loutside22
    lea   esp, [esp + 4]
    mov   [esp], esi                     // the method's argument
    mov   ecx, edi
    call  edx
    exit_resume 22
    far_code
.Lsmall22:                               // the word of a read that faulted
    push  -1
.Lfaulty22:                              // the method is not called
    report_vtable_fault Patch22Check
    exit_skip 22
.Lno_method22:
    report_access_fault 22
    pop   edx
    pop   eax
    exit_skip 22
.Loutside22:
    report_call_fault 22, edx
    pop   edx
    pop   eax
    exit_skip 22

// patch 23, sub_4C9A80: the function's head: its result is 0 when bit 0 of
// the byte at ECX+0x24 is set, else the dword the pointer at ECX+0x3C points
// to, or 0. The object must be readable where the function reads it: its
// first word, a game vtable, stays in EAX for the report of a field that
// cannot be read.
guard_stub 23
    test_small_base read, ecx, 0x00, .Lsmall23
    hold_vtable ecx, .Lfaulty23          // the site's EAX waits on the stack, for a report
    guarded .Lshort23, test byte ptr [ecx + 0x24], 1
    jnz   .Lzero23
    guarded .Lshort23, mov eax, [ecx + 0x3C]
    test_nullable_base read, eax, 0x00, .Lresult23, .Lno_result23  // no pointer: the result 0
    guarded .Lno_result23, mov eax, [eax]
.Lresult23:
    lea   esp, [esp + 4]
    exit_resume 23
.Lzero23:
    xor   eax, eax
    jmp   .Lresult23
    far_code
.Lshort23:
    span_fault .Lfaulty23
.Lsmall23:                               // the word of a read that faulted
    push  -1
.Lfaulty23:
    report_vtable_fault Patch23Check
    xor   eax, eax                       // the result of a faulty object
    exit_resume 23
.Lno_result23:
    report_access_fault 23
    lea   esp, [esp + 4]
    xor   eax, eax
    exit_resume 23

// patch 24, sub_4CED70: the object that the pair at EAX links.
guard_stub 24
    guarded_base read, eax, 0x04, .Lbad_pair24, cmp dword ptr [eax + 0x04], 0
    jnz   .Llinked24
    guarded .Lbad_pair24, cmp dword ptr [eax], 0
    exit_if z, 0x4CEE72
.Llinked24:
    guarded .Lbad_pair24, mov esi, [eax]
    test_small_base read, esi, 0x00, .Lsmall24
    test_vtable esi, .Lfaulty24
    exit_resume 24
    far_code
.Lsmall24:                               // the word of a read that faulted
    push  -1
.Lfaulty24:                              // the check cuts the pair's link
    report_vtable_fault Patch24Check
    exit_skip 24
.Lbad_pair24:                            // as a pair that links no object
    report_access_fault 24
    xor   esi, esi
    exit_skip 24

// patch 25, QRMObjectREFR::DoPostFixup: a byte of the object that the method
// at +0x170 of the object in ESI returns. Without the method, as without
// that object, the byte is 0.
guard_stub 25
    guarded_base read, esi, 0x00, .Lno_method25, mov eax, [esi]
    guarded_base read, eax, 0x170, .Lno_method25, mov edx, [eax + 0x170]
    test_game_code 25, edx, .Loutside25
    call  edx
    guarded_base read, eax, 0x04, .Lfaulty25, movzx eax, byte ptr [eax + 0x04]
    exit_resume 25
    far_code
.Lfaulty25:
    report_fault Patch25Check
    xor   eax, eax
    exit_skip 25
.Lno_method25:
    report_access_fault 25
    xor   eax, eax
    exit_skip 25
.Loutside25:
    report_call_fault 25, edx
    xor   eax, eax
    exit_skip 25

// patch 26, sub_4F00C0: the base object of the world object in ECX. The five
// bytes of game code between these two instructions and the resume address
// are left out on the normal path too.
guard_stub 26
    mov   eax, ecx
    guarded_base read, eax, 0x1C, .Lunreadable26, mov eax, [eax + 0x1C]
    test_nonzero eax, .Lfaulty26
    exit_resume 26
    far_code
.Lfaulty26:                              // back before the site, without object
    report_fault Patch26Check
    xor   ecx, ecx
    exit_skip 26
.Lunreadable26:                          // as a world object without a base object
    report_access_fault 26
    xor   eax, eax
    xor   ecx, ecx
    exit_skip 26

// patch 27, sub_4F7C00: the entry at index EAX of the table in ECX, its
// address computed in 32 bits; the game takes its own way for an entry
// above 0x2C.
guard_stub 27
    guarded_element read, ecx, eax, ecx+eax*4, .Lfaulty27, mov eax, [ecx + eax * 4]
    cmp   eax, 0x2C
    pop   ebx
    ja    .Labove27
    exit_resume 27
.Labove27:
    exit_skip 27
    far_code
.Lfaulty27:                              // as for an entry above 0x2C, EAX the index
    report_fault Patch27Check
    pop   ebx
    exit_skip 27

// patch 28, sub_4FA0E0: the function's head: clears the dword at +0x04 of the
// item (+0x00) of each node (next at +0x04) of the chain whose first-node
// link is ECX+0x08, up to the first node without an item. EDX is the link
// that led to the current node; the next node is read into it before the
// item's store, so that a node that cannot be read up to its link is cut
// with its item untouched.
guard_stub 28
    lea   edx, [ecx + 0x08]
    guarded_base read, edx, 0x00, .Lbad_object28, mov eax, [edx]
    test  eax, eax
    jz    .Ldone28
.Lnode28:
    guarded_base read, eax, 0x00, .Lbad_node28, mov ecx, [eax]
    test  ecx, ecx
    jz    .Ldone28
    guarded .Lbad_node28, mov edx, [eax + 0x04]
    guarded_base write, ecx, 0x04, .Lbad_item28, mov dword ptr [ecx + 0x04], 0
    xchg  eax, edx
    lea   edx, [edx + 0x04]
    test  eax, eax
    jnz   .Lnode28
.Ldone28:
    xor   edx, edx
    exit_resume 28
    far_code
.Lbad_object28:
    report_fault Patch28CheckObject
    jmp   .Ldone28
.Lbad_node28:                            // the link that led to it becomes 0
    report_fault Patch28CheckNode
    jmp   .Lcut28
.Lbad_item28:                            // the node's item pointer becomes 0
    mov   edx, eax
    report_fault Patch28CheckItem
.Lcut28:
    xor   ecx, ecx
    guarded .Ldone28, mov dword ptr [edx], 0
    jmp   .Ldone28

// patch 29, sub_4FA910: one step along the chain at EBX: item (+0x00) into
// EDI, next node L (+0x04) into EBX. A link to unreadable memory is cut
// without a report, unless ESI is the node's address + 0x48; a link of 0 is
// left as it is. The item is read first, as the game reads it; the site's
// EDI waits on the stack until the link is read, for the fault exit.
guard_stub 29
    push  edi
    guarded_base read, ebx, 0x00, .Lfaulty29, mov edi, [ebx]
    push  eax
    lea   esi, [esi - 0x48]
    cmp   esi, ebx
    lea   esi, [esi + 0x48]
    guarded .Lunreadable_link29, mov eax, [ebx + 0x04]
    je    .Lstep29                       // the link is taken untested
    test  eax, eax
    jz    .Lstep29
    guarded_base read, eax, 0x00, .Lbad_link29, cmp eax, [eax]
.Lstep29:
    test  edi, edi
    jz    .Lno_item29
    mov   ebx, eax
    pop   eax
    lea   esp, [esp + 4]
    exit_resume 29
.Lno_item29:                             // the game's way for no item
    pop   eax
    lea   esp, [esp + 4]
    exit_skip 29
    far_code
.Lbad_link29:                            // the game meets the end of the chain
    guarded .Lstep29, mov dword ptr [ebx + 0x04], 0
    xor   eax, eax
    jmp   .Lstep29
.Lunreadable_link29:                     // read by the game only after an item
    test  edi, edi
    jz    .Lno_item29
    pop   eax
    pop   edi
    report_access_fault 29
    exit_skip 29
.Lfaulty29:                              // with EDI as at the site
    pop   edi
    report_fault Patch29Check
    exit_skip 29
