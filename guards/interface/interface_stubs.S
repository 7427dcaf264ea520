// Guard stubs of the game's menus, actors and AI processes, patches 30 to 50. Each carries
// out the game instructions it replaced, with its tests in between; a check is called only
// to report a test that failed.
#include "patch/guard_frame.inc"

// patch 30, sub_51FE90: returns bit 3 of the byte at ECX+0x48 in EAX.
guard_stub 30
    test_readable ecx + 0x48, 4, .Lfaulty30
    movzx eax, byte ptr [ecx + 0x48]
    shr   eax, 3
    and   al, 1
    exit_resume 30
.Lfaulty30:
    report_fault Patch30Check
    xor   eax, eax
    exit_skip 30

// patch 31, sub_52D2C0: loads a 16-bit cell of the record kept at ESP+0x3C,
// at +0x22C + 60 * EAX + 12 * ESI.
guard_stub 31
    mov   edi, [esp + 0x3C]
    lea   ecx, [esi + eax * 4]
    lea   esi, [eax + ecx]
    lea   edx, [esi + esi * 2 + 0x8A]
    test_readable edi + edx*4 + 4, 4, .Lfaulty31
    movzx ecx, word ptr [edi + edx * 4 + 4]
    exit_resume 31
.Lfaulty31:
    report_fault Patch31Check
    xor   ecx, ecx
    exit_skip 31

// patch 32, sub_540850: the function's prologue, and its way out when the
// global at 0xB43070 is zero. The object in ECX links at +0x10 to the object
// whose field at +0x130 the game reads. A bad link takes that way out too,
// with the prologue's stack.
guard_stub 32
    push  eax
    lea   eax, [ecx + 0x10]
    call  _GuardedRead                   // the link
    jc    .Lbad_link32
    test_readable eax + 0x130, 4, .Lbad_field32
    pop   eax
    sub   esp, 0x60
    push  edi
    mov   edi, ecx
    cmp   dword ptr [0xB43070], 0
    exit_if e, 0x540E7D
    exit_resume 32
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

// patch 33, sub_589640: loads the second slot of the vtable of the object in ECX.
guard_stub 33
    test_vtable ecx, .Lfaulty33
    mov   esi, ecx
    mov   eax, [esi]
    mov   edx, [eax + 0x04]
    exit_resume 33
.Lfaulty33:
    report_vtable_fault Patch33Check
    exit_skip 33

// patch 34, sub_58B220: the whole search of the object's list (+0x18 first
// node; node +0x00 next, +0x08 entry) for the entry whose 16-bit key at +0x18
// is the key at ESP+0x24. BL = 1: stopped at the first greater key. The
// object must be readable up to its list.
guard_stub 34
    mov   ebp, ecx
    test_vtable_span ecx, 0x1C, .Lfaulty34
    mov   ecx, [ebp + 0x18]
    mov   esi, [esp + 0x24]
    mov   bl, 0
    mov   edi, ecx
    test  ecx, ecx
    jz    .Lout34
.Lvisit34:
    mov   edi, ecx
    mov   ecx, [edi]
    mov   eax, [edi + 0x08]
    test  eax, eax
    jz    .Lnext34                       // an empty entry is passed over
    movzx edx, word ptr [eax + 0x18]
    cmp   edx, esi
    exit_if e, 0x58B2D5
    jg    .Lgreater34
.Lnext34:
    test  ecx, ecx
    jnz   .Lvisit34
.Lout34:
    exit_resume 34
.Lgreater34:
    mov   bl, 1
    exit_resume 34
.Lfaulty34:                              // as if the key was found: nothing is searched
    report_vtable_fault Patch34Check
    exit_to 0x58B2D5

// patch 35, sub_58FBA0: keeps EDI at ESP+8 and leaves when the byte at EDI+5 is set.
guard_stub 35
    test_readable edi, 6, .Lfaulty35
    cmp   byte ptr [edi + 0x05], 0
    mov   [esp + 0x08], edi
    exit_if ne, 0x58FD7D
    exit_resume 35
.Lfaulty35:
    report_fault Patch35Check
    exit_skip 35

// patch 36, TileMenu::Unk_06: calls slot +0x34 of the vtable of the object in ECX.
guard_stub 36
    test_readable ecx, 4, .Lfaulty36
    mov   eax, [ecx]
    mov   edx, [eax + 0x34]
    call  edx
    exit_resume 36
.Lfaulty36:
    report_fault Patch36Check
    exit_skip 36

// patch 37, HUDMainMenu:Unk_0B: loads slot +0xEC of the vtable of the object in ECX.
guard_stub 37
    test_readable ecx, 4, .Lfaulty37
    mov   edx, [ecx]
    mov   eax, [edx + 0xEC]
    exit_resume 37
.Lfaulty37:
    report_fault Patch37Check
    exit_skip 37

// patch 38, StatsMenu::HandleMouseover: loads slot +0x10 of the vtable of the
// object embedded at EAX+0x24.
guard_stub 38
    test_readable eax + 0x24, 4, .Lfaulty38
    lea   ecx, [eax + 0x24]
    mov   eax, [ecx]
    mov   edx, [eax + 0x10]
    exit_resume 38
.Lfaulty38:
    report_fault Patch38Check
    exit_skip 38

// patch 39, sub_5E0E60: calls slot +0x368 of the member object at ECX+0x58
// with the outer object as its one argument, which the method removes.
guard_stub 39
    mov   eax, ecx
    mov   ecx, [eax + 0x58]
    test_nonzero ecx, .Lfaulty39
    mov   edx, [ecx]
    push  eax
    mov   eax, [edx + 0x368]
    call  eax
    exit_resume 39
.Lfaulty39:                              // no member: as if the call answered 0
    report_fault Patch39Check
    xor   eax, eax
    exit_skip 39

// patch 40, sub_5E6680: the dword at EBX+0x28, halved.
guard_stub 40
    test_nonzero ebx, .Lfaulty40
    mov   eax, [ebx + 0x28]
    shr   eax, 1
    exit_resume 40
.Lfaulty40:
    report_fault Patch40Check
    xor   eax, eax
    exit_skip 40

// patch 41, sub_5E8ED0: the pointer at EBX; zero leaves for 0x5E8FCF.
guard_stub 41
    test_readable ebx, 4, .Lfaulty41
    mov   esi, [ebx]
    test  esi, esi
    exit_if z, 0x5E8FCF
    exit_resume 41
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
    test_vtable_span edi, 5, .Lfaulty42
    cmp   byte ptr [edi + 0x04], 0x22
    exit_resume 42
.Lfaulty42:
    report_vtable_fault Patch42Check
    exit_skip 42

// patch 43, Actor::Unk_45: loads ECX and the object in EDI from the stack; the
// game uses that object behind the resume address.
guard_stub 43
    mov   ecx, [esp + 0x1C]
    mov   edi, [esp + 0x14]
    test_vtable edi, .Lfaulty43
    exit_resume 43
.Lfaulty43:
    report_vtable_fault Patch43Check
    exit_skip 43

// patch 44, sub_640900: bit 0 of the byte at EAX+0x70 clear leaves for
// 0x640FE1, and so does a null EAX, which the check reports. The game's own
// test of EAX is the stub's.
guard_stub 44
    test  eax, eax
    jz    .Lnull44
    test  byte ptr [eax + 0x70], 1
    exit_if z, 0x640FE1
    exit_resume 44
.Lnull44:
    report_fault Patch44Check
    test  eax, eax                       // the flags of the game's test
    exit_to 0x640FE1

// patch 45, LowProcess::Unk_105: loads slot +0x18 of the vtable of the member
// object at EDI+0x34.
guard_stub 45
    mov   ecx, [edi + 0x34]
    test_readable ecx, 4, .Lfaulty45
    mov   edx, [ecx]
    mov   eax, [edx + 0x18]
    exit_resume 45
.Lfaulty45:
    report_fault Patch45Check
    exit_skip 45

// patch 46, LowProcess::Unk_106: loads the pointer at EDI+0x34, which the game
// uses behind the resume address, and the float at ESP+0x20.
guard_stub 46
    mov   ecx, [edi + 0x34]
    test_nonzero ecx, .Lfaulty46
    fld   dword ptr [esp + 0x20]
    exit_resume 46
.Lfaulty46:                              // nothing is loaded onto the x87 stack
    report_fault Patch46Check
    exit_skip 46

// patch 47, LowProcess::Unk_06: an entry of the table at EDX other than 0x2C
// sends the game back to 0x649536, the skip address; so does an unreadable one.
guard_stub 47
    test_readable edx + ecx*4, 4, .Lfaulty47
    cmp   dword ptr [edx + ecx * 4], 0x2C
    jne   .Lskip47
    exit_resume 47
.Lfaulty47:
    report_fault Patch47Check
.Lskip47:
    exit_skip 47

// patch 48, MiddleHighProcess::Unk_156: loads slot +0x198 of the vtable of the
// object in EAX, with ECX = the object.
guard_stub 48
    test_nonzero eax, .Lfaulty48
    mov   edx, [eax]
    mov   ecx, eax
    mov   eax, [edx + 0x198]
    exit_resume 48
.Lfaulty48:
    report_fault Patch48Check
    exit_skip 48

// patch 49, sub_65A050: loads slot +0x2B0 of the vtable of the object in EDI,
// with ECX = the object and ESI = EAX.
guard_stub 49
    test_readable edi, 4, .Lfaulty49
    mov   edx, [edi]
    mov   esi, eax
    mov   eax, [edx + 0x2B0]
    mov   ecx, edi
    exit_resume 49
.Lfaulty49:
    report_fault Patch49Check
    exit_skip 49

// patch 50, sub_65C620: one step of a list walk (node +0x00 value, +0x04
// next); a node whose value is EDI leaves for 0x65C652.
guard_stub 50
    test_readable eax, 8, .Lfaulty50
    cmp   [eax], edi
    exit_if e, 0x65C652
    mov   edx, eax
    mov   eax, [eax + 0x04]
    exit_resume 50
.Lfaulty50:                              // the walk ends; the list too, where EDX
    report_fault Patch50Check            // is the node that links to the bad one
    probe_write edx, 0x04, .Lkept50
    cmp   [edx + 0x04], eax
    jne   .Lkept50
    mov   dword ptr [edx + 0x04], 0      // ZF set: the link was cut
.Lkept50:
    mov   eax, 0
    exit_resume 50
