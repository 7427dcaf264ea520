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

#elif MODEL_PART == MODEL_VTABLES
#elif MODEL_PART == MODEL_ROUTINES
#endif
