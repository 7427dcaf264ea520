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

#elif MODEL_PART == MODEL_VTABLES
#elif MODEL_PART == MODEL_ROUTINES
#endif
