// Guard stubs of the game's menus, actors and AI processes, patches 30 to 50. Each carries
// out the game instructions it replaced; their accesses to game memory are the tests, each
// with its row in the table of guarded accesses. A check is called only to report an access
// or a test that failed. A register the game changes before a later access of the same run is
// kept on the stack until that access is made, for the fault exit that wants it back.
#include "patch/guard_frame.inc"

// patch 30, sub_51FE90: returns bit 3 of the byte at ECX+0x48 in EAX.
guard_stub 30
    guarded_base read, ecx, 0x48, .Lfaulty30, movzx eax, byte ptr [ecx + 0x48]
    shr   eax, 3
    and   al, 1
    exit_resume 30
    far_code
.Lfaulty30:
    report_fault Patch30Check
    xor   eax, eax
    exit_skip 30

// patch 31, sub_52D2C0: loads a 16-bit cell of the record kept at ESP+0x3C,
// at +0x22C + 60 * EAX + 12 * ESI. Only a small record can put the cell
// below the lowest mapped address: its index decides, out of line.
guard_stub 31
    mov   edi, [esp + 0x3C]
    lea   ecx, [esi + eax * 4]
    lea   esi, [eax + ecx]
    lea   edx, [esi + esi * 2 + 0x8A]
    guarded_element read, edi, edx, edi+edx*4+4, .Lfaulty31, movzx ecx, word ptr [edi + edx * 4 + 4]
    exit_resume 31
    far_code
.Lfaulty31:
    report_fault Patch31Check
    xor   ecx, ecx
    exit_skip 31

// patch 32, sub_540850: the function's prologue, and its way out when the
// global at 0xB43070 is zero. The object in ECX links at +0x10 to the object
// whose field at +0x130 the game reads behind the resume address: that
// field is probed. A bad link takes that way out too, with the prologue's
// stack.
guard_stub 32
    push  eax
    guarded_base read, ecx, 0x10, .Lbad_link32, mov eax, [ecx + 0x10]
    test_readable eax + 0x130, 4, .Lbad_field32
    pop   eax
    sub   esp, 0x60
    push  edi
    mov   edi, ecx
    cmp   dword ptr [0xB43070], 0
    exit_if e, 0x540E7D
    exit_resume 32
    far_code
.Lbad_link32:
    pop   eax
    report_fault Patch32CheckLink
    jmp   .Lfaulty32
.Lbad_field32:
    pop   eax
    report_fault Patch32CheckField
.Lfaulty32:
    sub   esp, 0x60
    push  edi
    mov   edi, ecx
    exit_skip 32

// patch 33, sub_589640: loads the second slot of the vtable of the object in
// ECX. The slot lies in the game's vtables, which the test proved.
guard_stub 33
    test_small_base read, ecx, 0, .Lsmall33
    hold_vtable ecx, .Lfaulty33
    test  esp, 0                         // the flags of a passed check, not of the vtable's bounds
    lea   esp, [esp + 4]
    mov   esi, ecx
    mov   edx, [eax + 0x04]
    exit_resume 33
    far_code
.Lsmall33:
    push  -1                             // the word of a read that faulted
.Lfaulty33:
    report_vtable_fault Patch33Check
    exit_skip 33

// patch 34, sub_58B220: the whole search of the object's list (+0x18 first
// node; node +0x00 next, +0x08 entry) for the entry whose 16-bit key at +0x18
// is the key at ESP+0x24. BL = 1: stopped at the first greater key. The
// object must be readable up to its list. A node or entry that cannot be
// read leaves as a bad object does, with the registers the search changed
// back from the stack.
    .equ SEARCH_SAVE_BYTES, 20
guard_stub 34
    mov   ebp, ecx
    test_small_base read, ecx, 0, .Lsmall34
    hold_vtable ecx, .Lfaulty34
    guarded .Lshort34, mov ecx, [ebp + 0x18]
    mov   eax, [esp]
    push  edx
    push  ebx
    push  esi
    push  edi
    mov   esi, [esp + SEARCH_SAVE_BYTES + 0x24]
    mov   bl, 0
    mov   edi, ecx
    test  ecx, ecx
    jz    .Lout34
.Lvisit34:
    mov   edi, ecx
    guarded_base read, edi, 0, .Lbad_node34, mov ecx, [edi]
    guarded .Lbad_node34, mov eax, [edi + 0x08]
    test  eax, eax
    jz    .Lnext34                       // an empty entry is passed over
    guarded_base read, eax, 0x18, .Lbad_node34, movzx edx, word ptr [eax + 0x18]
    cmp   edx, esi
    je    .Lfound34
    jg    .Lgreater34
.Lnext34:
    test  ecx, ecx
    jnz   .Lvisit34
.Lout34:
    lea   esp, [esp + SEARCH_SAVE_BYTES]
    exit_resume 34
.Lgreater34:
    mov   bl, 1
    lea   esp, [esp + SEARCH_SAVE_BYTES]
    exit_resume 34
.Lfound34:
    lea   esp, [esp + SEARCH_SAVE_BYTES]
    exit_to 0x58B2D5
    far_code
.Lshort34:
    span_fault .Lfaulty34
.Lsmall34:
    push  -1                             // the word of a read that faulted
.Lfaulty34:                              // as if the key was found: nothing is searched
    report_vtable_fault Patch34Check
    exit_to 0x58B2D5
.Lbad_node34:
    report_access_fault 34
    pop   edi
    pop   esi
    pop   ebx
    pop   edx
    pop   eax
    mov   ecx, ebp
    exit_to 0x58B2D5

// patch 35, sub_58FBA0: keeps EDI at ESP+8 and leaves when the byte at EDI+5
// is set. The report names the object at EDI.
guard_stub 35
    guarded_base read, edi, 0x05, .Lfaulty35, cmp byte ptr [edi + 0x05], 0
    mov   [esp + 0x08], edi
    exit_if ne, 0x58FD7D
    exit_resume 35
    far_code
.Lfaulty35:
    report_fault Patch35Check
    exit_skip 35

// patch 36, TileMenu::Unk_06: calls slot +0x34 of the vtable of the object in
// ECX, when the slot leads into the game's code.
guard_stub 36
    push  eax
    push  edx
    guarded_base read, ecx, 0, .Lfaulty36, mov eax, [ecx]
    guarded_base read, eax, 0x34, .Lbad_slot36, mov edx, [eax + 0x34]
    test_game_code 36, edx, .Lbad_call36
    lea   esp, [esp + 8]
    call  edx
    exit_resume 36
    far_code
.Lfaulty36:
    pop   edx
    pop   eax
    report_fault Patch36Check
    exit_skip 36
.Lbad_slot36:
    report_access_fault 36
    jmp   .Lnot_called36
.Lbad_call36:
    report_call_fault 36, edx
.Lnot_called36:
    pop   edx
    pop   eax
    exit_skip 36

// patch 37, HUDMainMenu:Unk_0B: loads slot +0xEC of the vtable of the object in ECX.
guard_stub 37
    push  edx
    guarded_base read, ecx, 0, .Lfaulty37, mov edx, [ecx]
    guarded_base read, edx, 0xEC, .Lbad_slot37, mov eax, [edx + 0xEC]
    lea   esp, [esp + 4]
    exit_resume 37
    far_code
.Lfaulty37:
    pop   edx
    report_fault Patch37Check
    exit_skip 37
.Lbad_slot37:
    report_access_fault 37
    pop   edx
    exit_skip 37

// patch 38, StatsMenu::HandleMouseover: loads slot +0x10 of the vtable of the
// object embedded at EAX+0x24.
guard_stub 38
    push  ecx
    lea   ecx, [eax + 0x24]
    guarded_base read, ecx, 0, .Lfaulty38, mov eax, [ecx]
    guarded_base read, eax, 0x10, .Lbad_slot38, mov edx, [eax + 0x10]
    lea   esp, [esp + 4]
    exit_resume 38
    far_code
.Lfaulty38:
    pop   ecx
    report_fault Patch38Check
    exit_skip 38
.Lbad_slot38:
    report_access_fault 38
    lea   eax, [ecx - 0x24]
    pop   ecx
    exit_skip 38

// patch 39, sub_5E0E60: calls slot +0x368 of the member object at ECX+0x58
// with the outer object as its one argument, which the method removes, when
// the slot leads into executable code. The member's small-base test is its
// null test. Without a call, EAX = 0 as if it answered 0.
guard_stub 39
    mov   eax, ecx
    guarded_base read, eax, 0x58, .Lnot_called39, mov ecx, [eax + 0x58]
    guarded_base read, ecx, 0, .Lno_member39, mov edx, [ecx]
    push  eax
    guarded_base read, edx, 0x368, .Lbad_slot39, mov eax, [edx + 0x368]
    test_game_code 39, eax, .Lbad_call39
    call  eax
    exit_resume 39
    far_code
.Lno_member39:
    test  ecx, ecx
    jnz   .Lnot_called39
    report_fault Patch39Check
    jmp   .Lanswer_zero39
.Lbad_call39:
    report_call_fault 39, eax
    jmp   .Lnot_pushed39
.Lbad_slot39:
    report_access_fault 39
.Lnot_pushed39:
    lea   esp, [esp + 4]
    jmp   .Lanswer_zero39
.Lnot_called39:
    report_access_fault 39
.Lanswer_zero39:
    xor   eax, eax
    exit_skip 39

// patch 40, sub_5E6680: the dword at EBX+0x28, halved. The small-base test
// of the read is the null test of EBX.
guard_stub 40
    guarded_base read, ebx, 0x28, .Lunread40, mov eax, [ebx + 0x28]
    shr   eax, 1
    exit_resume 40
    far_code
.Lunread40:
    test  ebx, ebx
    jnz   .Lunreadable40
    report_fault Patch40Check
    jmp   .Lfaulty40
.Lunreadable40:
    report_access_fault 40
.Lfaulty40:
    xor   eax, eax
    exit_skip 40

// patch 41, sub_5E8ED0: the pointer at EBX; zero leaves for 0x5E8FCF.
guard_stub 41
    guarded_base read, ebx, 0, .Lfaulty41, mov esi, [ebx]
    test  esi, esi
    exit_if z, 0x5E8FCF
    exit_resume 41
    far_code
.Lfaulty41:
    report_fault Patch41Check
    exit_skip 41

// patch 42, Actor::EquipItem: takes the object passed at ESP+0x30, clears the
// local byte at ESP+0x17 and compares the object's byte at +4 with 0x22 for
// the branch behind the resume address. The object must be readable up to
// that byte.
guard_stub 42
    mov   esi, ecx
    mov   edi, [esp + 0x30]
    mov   byte ptr [esp + 0x17], 0
    test_small_base read, edi, 0, .Lsmall42
    hold_vtable edi, .Lfaulty42
    guarded .Lshort42, cmp byte ptr [edi + 0x04], 0x22
    pop   eax
    exit_resume 42
    far_code
.Lshort42:
    span_fault .Lfaulty42
.Lsmall42:
    push  -1                             // the word of a read that faulted
.Lfaulty42:
    report_vtable_fault Patch42Check
    exit_skip 42

// patch 43, Actor::Unk_45: loads ECX and the object in EDI from the stack; the
// game uses that object behind the resume address.
guard_stub 43
    mov   ecx, [esp + 0x1C]
    mov   edi, [esp + 0x14]
    test_small_base read, edi, 0, .Lsmall43
    test_vtable edi, .Lfaulty43
    exit_resume 43
    far_code
.Lsmall43:
    push  -1                             // the word of a read that faulted
.Lfaulty43:
    report_vtable_fault Patch43Check
    exit_skip 43

// patch 44, sub_640900: bit 0 of the byte at EAX+0x70 clear leaves for
// 0x640FE1, and so does a null EAX, which the check reports. The small-base
// test of the game's read is the null test.
guard_stub 44
    guarded_base read, eax, 0x70, .Lunread44, test byte ptr [eax + 0x70], 1
    exit_if z, 0x640FE1
    exit_resume 44
    far_code
.Lunread44:
    test  eax, eax
    jnz   .Lunreadable44
    report_fault Patch44Check
    test  eax, eax                       // the flags of the null test
    exit_to 0x640FE1
.Lunreadable44:
    report_access_fault 44
    exit_to 0x640FE1

// patch 45, LowProcess::Unk_105: loads slot +0x18 of the vtable of the member
// object at EDI+0x34. A member that cannot be loaded is taken for none.
guard_stub 45
    guarded_base read, edi, 0x34, .Lno_member45, mov ecx, [edi + 0x34]
    push  edx
    guarded_base read, ecx, 0, .Lfaulty45, mov edx, [ecx]
    guarded_base read, edx, 0x18, .Lbad_slot45, mov eax, [edx + 0x18]
    lea   esp, [esp + 4]
    exit_resume 45
    far_code
.Lno_member45:
    report_access_fault 45
    mov   ecx, 0
    exit_skip 45
.Lfaulty45:
    pop   edx
    report_fault Patch45Check
    exit_skip 45
.Lbad_slot45:
    report_access_fault 45
    pop   edx
    exit_skip 45

// patch 46, LowProcess::Unk_106: loads the pointer at EDI+0x34, which the game
// uses behind the resume address, and the float at ESP+0x20.
guard_stub 46
    guarded_base read, edi, 0x34, .Lno_pointer46, mov ecx, [edi + 0x34]
    test_nonzero ecx, .Lfaulty46
    fld   dword ptr [esp + 0x20]
    exit_resume 46
    far_code
.Lfaulty46:                              // nothing is loaded onto the x87 stack
    report_fault Patch46Check
    exit_skip 46
.Lno_pointer46:                          // the pointer cannot be loaded: ECX = 0, as for a null one
    report_access_fault 46
    mov   ecx, 0
    exit_skip 46

// patch 47, LowProcess::Unk_06: an entry of the table at EDX other than 0x2C
// sends the game back to 0x649536, the skip address; so does an unreadable one.
// Only a small table can put the entry below the lowest mapped address: its
// index decides, out of line.
guard_stub 47
    guarded_element read, edx, ecx, edx+ecx*4, .Lfaulty47, cmp dword ptr [edx + ecx * 4], 0x2C
    jne   .Lskip47
    exit_resume 47
    far_code
.Lfaulty47:
    report_fault Patch47Check
.Lskip47:
    exit_skip 47

// patch 48, MiddleHighProcess::Unk_156: loads slot +0x198 of the vtable of the
// object in EAX, with ECX = the object. The small-base test of the object's
// read is its null test.
guard_stub 48
    push  edx
    guarded_base read, eax, 0, .Lunread48, mov edx, [eax]
    guarded_base read, edx, 0x198, .Lbad_slot48, mov ecx, [edx + 0x198]
    xchg  eax, ecx                       // ECX = the object, EAX = the slot
    lea   esp, [esp + 4]
    exit_resume 48
    far_code
.Lunread48:
    pop   edx
    test  eax, eax
    jnz   .Lunreadable48
    report_fault Patch48Check
    exit_skip 48
.Lunreadable48:
    report_access_fault 48
    exit_skip 48
.Lbad_slot48:
    report_access_fault 48
    pop   edx
    exit_skip 48

// patch 49, sub_65A050: loads slot +0x2B0 of the vtable of the object in EDI,
// with ECX = the object and ESI = EAX.
guard_stub 49
    push  edx
    guarded_base read, edi, 0, .Lfaulty49, mov edx, [edi]
    guarded_base read, edx, 0x2B0, .Lbad_slot49, mov ecx, [edx + 0x2B0]
    mov   esi, eax
    mov   eax, ecx
    mov   ecx, edi
    lea   esp, [esp + 4]
    exit_resume 49
    far_code
.Lfaulty49:
    pop   edx
    report_fault Patch49Check
    exit_skip 49
.Lbad_slot49:
    report_access_fault 49
    pop   edx
    exit_skip 49

// patch 50, sub_65C620: one step of a list walk (node +0x00 value, +0x04
// next); a node whose value is EDI leaves for 0x65C652. The link is read
// into EDX, which keeps the node before until the read is made.
guard_stub 50
    guarded_base read, eax, 0, .Lfaulty50, cmp [eax], edi
    exit_if e, 0x65C652
    guarded .Lfaulty50, mov edx, [eax + 0x04]
    xchg  eax, edx                       // EDX = the node, EAX = the next one
    exit_resume 50
    far_code
.Lfaulty50:                              // the walk ends; the list too, where EDX
    report_fault Patch50Check            // is the node that links to the bad one
    cmp   edx, LOWEST_MAPPED - 0x04      // a small EDX holds no link
    jb    .Lkept50
    guarded .Lkept50, cmp [edx + 0x04], eax
    jne   .Lkept50
    guarded .Lkept50, mov dword ptr [edx + 0x04], 0   // ZF set: the link was cut
    jmp   .Lcut50
.Lkept50:
    test  esp, esp                       // ZF clear: the link stays, whatever the compare left
.Lcut50:
    mov   eax, 0
    exit_resume 50
