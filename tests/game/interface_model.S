// The game's code of the menus, actors and AI processes at the sites of patches 30 to 50.
#if MODEL_PART == MODEL_CODE

// sub_51FE90 (patch 30): returns bit 3 of the byte at ECX+0x48.
    at 0x51FE90
    crash_at 0x51FE90
    movzx eax, byte ptr [ecx + 0x48]
    shr   eax, 3
    and   al, 1
    exit_at 0x51FE99

// sub_52D2C0 (patch 31): a 16-bit cell of the record at ESP+0x3C.
    at 0x52D437
    mov   edi, [esp + 0x3C]
    lea   ecx, [esi + eax * 4]
    lea   esi, [eax + ecx]
    lea   edx, [esi + esi * 2 + 0x8A]
    crash_at 0x52D448
    movzx ecx, word ptr [edi + edx * 4 + 4]
    exit_at 0x52D44D

// sub_540850 (patch 32): the prologue, then out when the global is zero. The
// object's link is read behind the resume address.
    at 0x540850
    sub   esp, 0x60
    push  edi
    mov   edi, ecx
    cmp   dword ptr [0xB43070], 0
    jz    1f
    exit_at 0x540863
    at 0x540E7D
1:  int3

// sub_589640 (patch 33): the second slot of the vtable of the object in ECX.
    at 0x589641
    mov   esi, ecx
    mov   eax, [esi]
    crash_at 0x589645
    mov   edx, [eax + 0x04]
    exit_at 0x589648
    trap_at 0x58967D

// sub_58B220 (patch 34): searches the object's list for the key at ESP+0x24.
    at 0x58B244
    mov   ebp, ecx
    crash_at 0x58B246
    mov   ecx, [ebp + 0x18]
    mov   esi, [esp + 0x24]
    xor   bl, bl
    mov   edi, ecx
    test  ecx, ecx
    jz    3f
1:  mov   edi, ecx
    mov   ecx, [edi]
    mov   eax, [edi + 0x08]
    test  eax, eax
    jz    2f
    xor   edx, edx
    mov   dx, word ptr [eax + 0x18]
    cmp   edx, esi
    jz    4f
    jg    5f
2:  test  ecx, ecx
    jnz   1b
    jmp   3f
5:  mov   bl, 1
3:  exit_at 0x58B274
    at 0x58B2D5
4:  int3

// sub_58FBA0 (patch 35): keeps EDI at ESP+8; a set byte at EDI+5 leaves.
    at 0x58FBA6
    crash_at 0x58FBA6
    cmp   byte ptr [edi + 0x05], 0
    mov   [esp + 0x08], edi
    jnz   1f
    exit_at 0x58FBB4
    at 0x58FD7D
1:  int3

// TileMenu::Unk_06 (patch 36): a virtual call through slot +0x34.
    at 0x591B46
    crash_at 0x591B46
    mov   eax, [ecx]
    mov   edx, [eax + 0x34]
    call  edx
    exit_at 0x591B4D
    trap_at 0x591B6D

// HUDMainMenu:Unk_0B (patch 37): slot +0xEC of the vtable of the object in ECX.
    at 0x5A7BDF
    crash_at 0x5A7BDF
    mov   edx, [ecx]
    mov   eax, [edx + 0xEC]
    exit_at 0x5A7BE7
    trap_at 0x5A7C59

// StatsMenu::HandleMouseover (patch 38): slot +0x10 of the vtable of the
// object embedded at EAX+0x24.
    at 0x5DBE60
    lea   ecx, [eax + 0x24]
    crash_at 0x5DBE63
    mov   eax, [ecx]
    mov   edx, [eax + 0x10]
    exit_at 0x5DBE68
    trap_at 0x5DC2F8

// sub_5E0E60 (patch 39): calls slot +0x368 of the member object at ECX+0x58.
    at 0x5E0E60
    mov   eax, ecx
    mov   ecx, [eax + 0x58]
    crash_at 0x5E0E65
    mov   edx, [ecx]
    push  eax
    mov   eax, [edx + 0x368]
    call  eax
    exit_at 0x5E0E70

// sub_5E6680 (patch 40): the dword at EBX+0x28, halved.
    at 0x5E66B7
    crash_at 0x5E66B7
    mov   eax, [ebx + 0x28]
    shr   eax, 1
    exit_at 0x5E66BC

// sub_5E8ED0 (patch 41): the pointer at EBX; zero leaves.
    at 0x5E8F95
    crash_at 0x5E8F95
    mov   esi, [ebx]
    test  esi, esi
    jz    1f
    exit_at 0x5E8F9B
    at 0x5E8FCF
1:  int3

// Actor::EquipItem (patch 42): the object passed at ESP+0x30, its byte at +4
// compared with 0x22, and a local byte cleared.
    at 0x5FAEC7
    mov   esi, ecx
    mov   edi, [esp + 0x30]
    crash_at 0x5FAECD
    cmp   byte ptr [edi + 0x04], 0x22
    mov   byte ptr [esp + 0x17], 0
    exit_at 0x5FAED6
    trap_at 0x5FAF78

// Actor::Unk_45 (patch 43): two stack loads; the object in EDI is used behind
// the resume address.
    at 0x5FBF97
    mov   ecx, [esp + 0x1C]
    mov   edi, [esp + 0x14]
    exit_at 0x5FBF9F
    trap_at 0x5FC07F

// sub_640900 (patch 44): bit 0 of the byte at EAX+0x70 clear leaves.
    at 0x640FC4
    crash_at 0x640FC4
    test  byte ptr [eax + 0x70], 1
    jz    1f
    exit_at 0x640FCA
    at 0x640FE1
1:  int3

// LowProcess::Unk_105 (patch 45): slot +0x18 of the vtable of the member
// object at EDI+0x34.
    at 0x6451CB
    mov   ecx, [edi + 0x34]
    crash_at 0x6451CE
    mov   edx, [ecx]
    mov   eax, [edx + 0x18]
    exit_at 0x6451D3
    trap_at 0x64526E

// LowProcess::Unk_106 (patch 46): the pointer at EDI+0x34, used behind the
// resume address, and a float onto the x87 stack. Its skip address lies
// before the site.
    trap_at 0x645349
    at 0x645484
    mov   ecx, [edi + 0x34]
    fld   dword ptr [esp + 0x20]
    exit_at 0x64548B

// LowProcess::Unk_06 (patch 47): an entry of the table at EDX other than 0x2C
// goes back to 0x649536.
    at 0x649536
1:  int3
    at 0x64956E
    crash_at 0x64956E
    cmp   dword ptr [edx + ecx * 4], 0x2C
    jnz   1b
    exit_at 0x649574

// MiddleHighProcess::Unk_156 (patch 48): slot +0x198 of the vtable of the
// object in EAX.
    at 0x64DFB6
    crash_at 0x64DFB6
    mov   edx, [eax]
    mov   ecx, eax
    mov   eax, [edx + 0x198]
    exit_at 0x64DFC0
    trap_at 0x64DFF0

// sub_65A050 (patch 49): slot +0x2B0 of the vtable of the object in EDI.
    at 0x65A27D
    crash_at 0x65A27D
    mov   edx, [edi]
    mov   esi, eax
    mov   eax, [edx + 0x2B0]
    mov   ecx, edi
    exit_at 0x65A289
    trap_at 0x65A2AE

// sub_65C620 (patch 50): one step of a list walk; a node whose value is EDI
// leaves.
    at 0x65C640
    crash_at 0x65C640
    cmp   [eax], edi
    jz    1f
    mov   edx, eax
    mov   eax, [eax + 0x04]
    exit_at 0x65C649
    at 0x65C652
1:  int3

#elif MODEL_PART == MODEL_VTABLES

// The vtable of every modelled object: a distinct word in each slot, but for
// the two methods that guards call, at +0x34 (patch 36) and +0x368 (patch 39).
    at 0xA50000
    vtable_slots 0, 0x34
    .long 0xBE2000
    vtable_slots 0x38, 0x368
    .long 0xBE2040

#elif MODEL_PART == MODEL_ROUTINES

// The tile menu's method at slot +0x34: no stack argument. It answers in EAX
// and with flags of its own.
    at 0xBE2000
    record_call 0
    mov   eax, 0x36363636
    cmp   eax, 0x36363637
    ret

// The member object's method at slot +0x368: one stack argument, the outer
// object.
    at 0xBE2040
    record_call 1
    mov   eax, 0x39393939
    cmp   eax, 0x40000000
    ret   4

#endif
