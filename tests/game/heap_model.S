// The game's list and heap code at the sites of patches 0 to 5.
#if MODEL_PART == MODEL_CODE

// sub_401690 (patch 0): unlinks the node in EAX; EDX is the previous node's
// new next link.
    at 0x401698
    push  edi
    mov   esi, [eax + 0x08]
    mov   edi, edx
    test  esi, esi
    jz    1f
    crash_at 0x4016A2
    mov   [esi + 0x0C], edx
1:  mov   edx, [eax + 0x0C]
    test  edx, edx
    jz    2f
    push  ebp
    mov   ebp, [eax + 0x08]
    mov   [edx + 0x08], ebp
    pop   ebp
2:  exit_at 0x4016B4

// sub_402190 (patch 1): walks the list in ECX, counting in EDI and EDX up to EBP.
    at 0x4021E0
    crash_at 0x4021E0
1:  mov   ecx, [ecx + 0x04]
    add   edi, 1
    test  ecx, ecx
    jz    2f
    add   edx, 1
    cmp   edx, ebp
    jb    1b
2:  exit_at 0x4021F1

// sub_402190 (patch 2): one step along the list.
    at 0x402203
    mov   edx, ecx
    crash_at 0x402205
    mov   ecx, [ecx + 0x04]
    sub   ebx, 1
    exit_at 0x40222B
    trap_at 0x40224E

// MemoryHeap::MemoryProblem (patch 3): removes the block in ECX from the list
// of the heap in ESI.
    at 0x4025B5
    crash_at 0x4025B5
    mov   edx, [ecx + 0x04]
    mov   [esi + 0x44], edx
    mov   edx, [ecx]
    mov   eax, ecx
    test  edx, edx
    jz    1f
    mov   edi, [ecx + 0x04]
    mov   [edx + 0x04], edi
1:  mov   edx, [ecx + 0x04]
    test  edx, edx
    jz    2f
    mov   ecx, [ecx]
    mov   [edx], ecx
2:  exit_at 0x4025D4
    trap_at 0x4025F1

// sub_402600 (patch 4): puts the block in EAX in front of the list at ECX+0x44.
    at 0x40260E
    mov   edx, [ecx + 0x44]
    mov   [eax + 0x04], edx
    mov   edx, [ecx + 0x44]
    test  edx, edx
    jz    1f
    crash_at 0x40261B
    mov   [edx], eax
1:  exit_at 0x40261D

// sub_4028B0 (patch 5): the distance between EAX and ECX; the game writes
// through EAX and reads through ECX behind the site (resume at 0x4028C0).
    at 0x4028B9
    mov   esi, eax
    sub   esi, ecx
    crash_at 0x4028C2
    mov   [eax], esi
    mov   edx, [ecx]
    exit_at 0x4028C6
    trap_at 0x4028CC

#endif
