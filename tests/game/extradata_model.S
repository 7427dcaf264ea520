// The game's code of the extra-data lists, objects and chain walks at the
// sites of patches 6 to 29, its vtable of the methods those sites call, and
// the methods themselves.
#if MODEL_PART == MODEL_CODE

// The routine that the extra-data lookup (patch 9) hands the entry it found:
// the list (pushed last) and the entry on the stack, removed by the caller.
// It keeps EBX, ESI, EDI and EBP and leaves its own EAX, ECX and EDX.
    at 0x41DF90
extra_found:
    record_call 2
    mov   eax, 0xDF90EAEA
    mov   ecx, 0xDF90ECEC
    mov   edx, 0xDF90EDED
    ret

// BaseExtraList::AddExtra (patch 6): the entry of the add operation on the
// list in ECX.
    at 0x41E0A0
    push  esi
    mov   esi, ecx
    push  0xA34E28
    exit_at 0x41E0A8
    trap_at 0x41E10B

// BaseExtraList::AddExtra (patch 7): walks from the entry in EAX to the last
// entry of the chain (+0x08 next).
    at 0x41E120
1:  mov   eax, [eax + 0x08]
    crash_at 0x41E123
    cmp   dword ptr [eax + 0x08], 0
    jnz   1b
    exit_at 0x41E129

// BaseExtraList::GetExtraData (patch 8): the lookup's argument byte.
    at 0x41E212
    movzx esi, byte ptr [esp + 0x0C]
    mov   eax, esi
    exit_at 0x41E219
    trap_at 0x41E241

// BaseExtraList::GetExtraData (patch 9): finds the first entry of the list in
// EBP whose type (+0x04) is the byte at [ESP+0x14], while EDI is 0.
    at 0x41E288
    mov   esi, [ebp + 0x04]
    test  esi, esi
    jz    2f
1:  cmp   edi, 0
    jnz   2f
    mov   al, [esp + 0x14]
    crash_at 0x41E298
    cmp   [esi + 0x04], al
    jnz   3f
    push  esi
    push  ebp
    call  extra_found
    add   esp, 8
    mov   edi, esi
3:  mov   esi, [esi + 0x08]
    test  esi, esi
    jnz   1b
2:  exit_at 0x41E2B0

// ExtraDataList::SaveGame (patch 10): two steps along the save chain (+0x0C).
    at 0x421FE2
    mov   eax, [eax + 0x0C]
    crash_at 0x421FE5
    mov   ecx, [eax + 0x0C]
    exit_at 0x421FE8

// ExtraDataList::SaveGame (patch 11): stores AX at the address on the stack.
    at 0x422941
    mov   ecx, [esp + 0xB4]
    crash_at 0x422948
    mov   [ecx], ax
    exit_at 0x42294B

// sub_4395D0 (patch 12): sets up a call on the object in EAX.
    at 0x43961A
    fldz
    push  0
    mov   ebx, eax
    push  ecx
    mov   ecx, ebx
    exit_at 0x439623
    trap_at 0x43970C

// sub_43F3E0 (patch 13): the function's frame.
    at 0x43F3E0
    push  ebp
    mov   ebp, esp
    and   esp, 0xFFFFFFF0
    sub   esp, 0x20
    exit_at 0x43F3E9
    trap_at 0x43F448

// sub_475D80 (patch 14): a field of the object in EAX.
    at 0x475EC3
    mov   esi, eax
    crash_at 0x475EC5
    mov   ecx, [esi + 0x08]
    exit_at 0x475EC8

// sub_47AC20 (patch 15): a field of the member object of ESI.
    at 0x47AE08
    mov   eax, [esi + 0xE8]
    crash_at 0x47AE0E
    mov   eax, [eax + 0x1C]
    exit_at 0x47AE11

// sub_47C740 (patch 16): the object in slot EBX of the table of EDI.
    at 0x47C7D3
    mov   edx, [edi + 0x40]
    mov   esi, [edx + ebx * 4]
    exit_at 0x47C7D9

// sub_47C990 (patch 17): the member of the object in EDI.
    at 0x47C99F
    crash_at 0x47C99F
    mov   esi, [edi + 0x0C]
    test  esi, esi
    jz    1f
    exit_at 0x47C9A6
    at 0x47C9E3
1:  int3
    trap_at 0x47CA1C

// sub_48BDA0 (patch 18): a vtable entry of the object in EAX.
    at 0x48BE5F
    mov   edx, [eax]
    mov   ecx, eax
    crash_at 0x48BE63
    mov   eax, [edx + 0x16C]
    exit_at 0x48BE69
    trap_at 0x48BE71

// sub_48E740 (patch 20): counts the nodes with a nonzero item (+0x00) of the
// list (next at +0x04) whose pointer the dword P at [ESP+0x1C] points to.
    at 0x48E7F0
    mov   eax, [esp + 0x1C]
    crash_at 0x48E7F4
    mov   ebp, [eax]
    test  ebp, ebp
    jz    patch20_no_list
    mov   ecx, [ebp + 0x00]
    xor   edx, edx
    mov   [esp + 0x20], ecx
    mov   [esp + 0x24], edx
    mov   eax, ecx
    test  eax, eax
    jz    2f
1:  cmp   dword ptr [eax], 0
    jz    3f
    add   edx, 1
3:  mov   eax, [eax + 0x04]
    test  eax, eax
    jnz   1b
    exit_at 0x48E820
    at 0x48E824
2:  int3

// sub_48E740 (patch 19): the pointer in the dword at ECX.
    at 0x48E834
    mov   esi, [ecx]
    test  esi, esi
    jz    1f
    exit_at 0x48E83E
    at 0x48E92B
1:  int3
    at 0x48E96F
patch20_no_list:
    int3

// KXFadeNode::Unk_1F (patch 21): sets the node's float from the argument and
// counts the change.
    at 0x4A0CD1
    fld   dword ptr [esp + 0x50]
    crash_at 0x4A0CD5
    add   dword ptr [eax + 0x54], 1
    fstp  dword ptr [eax + 0x50]
    exit_at 0x4A0CDC
    trap_at 0x4A0D06

// sub_4B2980 (patch 22): the method at +0x120 of the object in EDI, with ESI.
    at 0x4B29BB
    mov   eax, [edi]
    mov   edx, [eax + 0x120]
    push  esi
    mov   ecx, edi
    call  edx
    exit_at 0x4B29C8
    trap_at 0x4B29F7

// sub_4C9A80 (patch 23): the whole function: 0 when bit 0 of the byte at
// ECX+0x24 is set, else the dword the pointer at ECX+0x3C points to, or 0.
    at 0x4C9A80
    crash_at 0x4C9A80
    test  byte ptr [ecx + 0x24], 1
    jz    1f
    xor   eax, eax
    ret
1:  mov   eax, [ecx + 0x3C]
    test  eax, eax
    jz    2f
    mov   eax, [eax]
2:  ret

// sub_4CED70 (patch 24): the object linked by the pair at EAX.
    at 0x4CED90
    cmp   dword ptr [eax + 0x04], 0
    jnz   1f
    cmp   dword ptr [eax], 0
    jz    2f
1:  mov   esi, [eax]
    exit_at 0x4CEDA1
    trap_at 0x4CEE14
    at 0x4CEE72
2:  int3

// QRMObjectREFR::DoPostFixup (patch 25): a byte of the object that the method
// at +0x170 of the object in ESI returns.
    at 0x4DFA75
    mov   eax, [esi]
    mov   edx, [eax + 0x170]
    call  edx
    crash_at 0x4DFA7F
    movzx eax, byte ptr [eax + 0x04]
    exit_at 0x4DFA83

// sub_4F00C0 (patch 26): the base object of the world object in ECX. What
// the game does in the five bytes before 0x4F00D5 the guard leaves out; the
// model gives them no effect.
    trap_at 0x4F00C7
    at 0x4F00CB
    mov   eax, ecx
    mov   eax, [eax + 0x1C]
    .byte 0x0F, 0x1F, 0x44, 0x00, 0x00  // five-byte nop
    exit_at 0x4F00D5

// sub_4F7C00 (patch 27): an entry of the table in ECX, EAX its index.
    at 0x4F7C64
    crash_at 0x4F7C64
    mov   eax, [ecx + eax * 4]
    cmp   eax, 0x2C
    pop   ebx
    ja    1f
    exit_at 0x4F7C71
    at 0x4F7E03
1:  int3

// sub_4FA0E0 (patch 28): the function's head: clears the dword at +0x04 of
// the item (+0x00) of each node (next at +0x04) of the chain at ECX+0x08, up
// to the first node without an item.
    at 0x4FA0E0
    lea   edx, [ecx + 0x08]
    mov   eax, [ecx + 0x08]
    test  eax, eax
    jz    2f
1:  mov   ecx, [eax]
    test  ecx, ecx
    jz    2f
    crash_at 0x4FA0F0
    and   dword ptr [ecx + 0x04], 0
    lea   edx, [eax + 0x04]
    mov   eax, [eax + 0x04]
    test  eax, eax
    jnz   1b
2:  xor   edx, edx
    exit_at 0x4FA100

// sub_4FA910 (patch 29): one step along the chain at EBX: item (+0x00) into
// EDI, next node (+0x04) into EBX.
    at 0x4FA940
    crash_at 0x4FA940
    mov   edi, [ebx]
    test  edi, edi
    jz    1f
    mov   ebx, [ebx + 0x04]
    exit_at 0x4FA949
    at 0x4FA9AC
1:  int3

#elif MODEL_PART == MODEL_VTABLES

// The vtable of the objects whose methods patches 22 (+0x120) and 25 (+0x170)
// call.
    at 0xA40000
    vtable_slots 0, 0x120
    .long extra_method_120
    vtable_slots 0x124, 0x170
    .long extra_method_170
    vtable_slots 0x174, 0x180

#elif MODEL_PART == MODEL_ROUTINES

// Method +0x120: one stack argument, removed by the method; answers
// 0x80000000 with OF, SF, AF and PF set.
    at 0xBE1000
extra_method_120:
    record_call 1
    mov   eax, 0x7FFFFFFF
    add   eax, 1
    ret   4

// Method +0x170: no stack argument; answers the pointer in the cell below,
// which a case sets.
    at 0xBE1100
extra_method_170:
    record_call 0
    mov   eax, [0xBE1200]
    ret
    at 0xBE1200
    .long 0

// Where the function of patch 23 returns to.
    trap_at 0xBE1210

#endif
