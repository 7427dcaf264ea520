// The game's code of the scene graph and rendering at the sites of patches 51 to 69.
#if MODEL_PART == MODEL_CODE

// sub_664E60 (patch 52): adds the float at EAX+0x48 to a float of the object
// that ESI+0x5DC points at.
    at 0x664ED5
    mov   ecx, [esi + 0x5DC]
    fld   dword ptr [ecx + 0x94]
    mov   ecx, edi
    crash_at 0x664EE3
    fadd  dword ptr [eax + 0x48]
    exit_at 0x664EE6
    trap_at 0x664F63

// sub_66C200 (patch 51): copies element EAX of the float array at ECX into the
// stack slot at ESP+0x10.
    at 0x66C26A
    crash_at 0x66C26A
    fld   dword ptr [ecx + 4 * eax]
    fstp  dword ptr [esp + 0x10]
    exit_at 0x66C271
    trap_at 0x66C3C5

// sub_68DD30 (patch 53): the routine's two parameters into ESI and EDI, then
// the type byte of the object in EAX. The game reads through the first
// parameter behind the resume address.
    at 0x68DD38
    push  esi
    mov   esi, [esp + 0x10]
    push  edi
    mov   edi, [esp + 0x18]
    cmp   byte ptr [eax + 0x7C], 0x2A
    jb    1f
    exit_at 0x68DD48
    at 0x68DD6B
1:  int3
    trap_at 0x68DDB8

// sub_6B3240 (patch 54): BL bits at bit CL of the window of AX and the next
// byte of the stream at ESI.
    at 0x6B329A
    crash_at 0x6B329A
    movzx si, byte ptr [esi + 1]
    add   si, ax
    shl   si, cl
    mov   ecx, 16
    sub   cl, bl
    movzx esi, si
    shr   esi, cl
    exit_at 0x6B32B1

// sub_6BB6B0 (patch 55): loads the float at EAX+8 and reserves stack space.
    at 0x6BB6B7
    crash_at 0x6BB6B7
    fld   dword ptr [eax + 8]
    sub   esp, 0x14
    exit_at 0x6BB6BD
    trap_at 0x6BB70F

// sub_6FF9C0 (patch 56): the head of a method of the object in ECX, which the
// game reads behind the resume address. Its way out lies before the site.
    trap_at 0x6FF9CA
    at 0x6FF9D0
    push  ebp
    push  esi
    push  edi
    push  0xB3F600
    exit_at 0x6FF9D8

// NiVertexColorProperty::Unk_0E (patch 57): entry DI of the table that
// ESI+0x10 points at.
    at 0x6FFE27
    mov   ecx, [esi + 0x10]
    movzx eax, di
    crash_at 0x6FFE2D
    mov   ecx, [ecx + 4 * eax]
    exit_at 0x6FFE30

// sub_700610 (patch 58): the method's object into ESI, then slot 0x18 of its
// vtable.
    at 0x700617
    mov   esi, ecx
    crash_at 0x700619
    mov   eax, [esi]
    mov   edx, [eax + 0x18]
    exit_at 0x70061E
    trap_at 0x70062D

// sub_707370 (patch 59): slot 0x60 of the vtable of the object in ESI.
    at 0x70737B
    crash_at 0x70737B
    mov   eax, [esi]
    mov   edx, [eax + 0x60]
    exit_at 0x707380
    trap_at 0x70739C

// sub_73A5E0 (patch 60): the method's object into ESI, then its field at +8.
    at 0x73A5E6
    mov   esi, ecx
    crash_at 0x73A5E8
    mov   edx, [esi + 8]
    xor   eax, eax
    exit_at 0x73A5ED
    trap_at 0x73A636

// sub_749CA0 (patch 61): one step along a chain of nodes (+0 next link, +4 a
// dword for ECX); the chain's head came from slot EBX of the table at EAX.
    at 0x749CC2
    mov   eax, esi
    crash_at 0x749CC4
    mov   ecx, [eax + 4]
    mov   esi, [esi]
    exit_at 0x749CC9
    trap_at 0x749CD6

// sub_76E610 (patches 62, 63, 64): copies of four, three and two dwords from
// EBX to ESI through EAX. The two-dword copy loads its first dword before the
// site.
    at 0x76E760
    mov   eax, [ebx]
    crash_at 0x76E762
    mov   [esi], eax
    mov   eax, [ebx + 4]
    mov   [esi + 4], eax
    mov   eax, [ebx + 8]
    mov   [esi + 8], eax
    mov   eax, [ebx + 0x0C]
    mov   [esi + 0x0C], eax
    exit_at 0x76E776

    at 0x76E7A0
    mov   eax, [ebx]
    crash_at 0x76E7A2
    mov   [esi], eax
    mov   eax, [ebx + 4]
    mov   [esi + 4], eax
    mov   eax, [ebx + 8]
    mov   [esi + 8], eax
    exit_at 0x76E7B0

    at 0x76E7D4
    mov   eax, [ebx]
    crash_at 0x76E7D6
    mov   [esi], eax
    mov   eax, [ebx + 4]
    mov   [esi + 4], eax
    exit_at 0x76E7DE

// sub_776C90 (patch 65): the routine goes on with the pointer in EAX behind
// the resume address.
    at 0x776C96
    mov   ebp, [esp + 0x18]
    push  esi
    push  edi
    exit_at 0x776C9C
    trap_at 0x776CC4

// NiDX9RenderState::Unk_01 (patch 66): the field at EDI+0x28, then slot 0x24
// of the vtable of the object in ESI.
    at 0x780848
    crash_at 0x780848
    mov   ecx, [edi + 0x28]
    mov   eax, [esi]
    mov   edx, [eax + 0x24]
    exit_at 0x780850
    trap_at 0x780896

// KXShaderManager::CreateTangentSpaceSimple (patch 67): two copies of ESI bytes
// through the game's copy routine, the first from [ESP+0x28] to [EBX+0xC], the
// second to [EBX+0x10], set from EAX.
    at 0x7B787F
    mov   ecx, [ebx + 0x0C]
    mov   [ebx + 0x10], eax
    mov   eax, [esp + 0x28]
    push  esi
    push  eax
    push  ecx
    crash_at 0x7B788C
    call  .Lgame_copy
    mov   edx, [esp + 0x4C]
    mov   eax, [ebx + 0x10]
    push  esi
    push  edx
    push  eax
    call  .Lgame_copy
    exit_at 0x7B78A0

// sub_88A7D0 (patch 68): the pointer at ESI, then its field at +8.
    at 0x88A818
    mov   edx, [esi]
    crash_at 0x88A81A
    mov   eax, [edx + 8]
    exit_at 0x88A81D
    trap_at 0x88A860

// The game's copy routine: copies [ESP+0xC] bytes from [ESP+8] to [ESP+4] and
// answers the destination in EAX, with ECX at 0 as the byte move leaves it. It
// keeps EBX, ESI, EDI and EBP and leaves its arguments to the caller. A bad
// block faults at the move, 0x981304.
    at 0x9812C0
.Lgame_copy:
    record_call 3
    push  esi
    push  edi
    mov   edi, [esp + 0x0C]
    mov   esi, [esp + 0x10]
    mov   ecx, [esp + 0x14]
    mov   eax, edi
    crash_at 0x981304
    rep movsb
    pop   edi
    pop   esi
    ret

// unknown_libname_12 (patch 69): the dword loop of a copy of ECX bytes from
// ESI to EDI, EDX & 3 bytes trailing; fewer than 8 dwords take the short way.
    at 0x98130F
    shr   ecx, 2
    and   edx, 3
    cmp   ecx, 8
    jb    1f
    crash_at 0x98131A
    rep movsd
    exit_at 0x98131C
    at 0x981344
1:  int3
    trap_at 0x981453

#elif MODEL_PART == MODEL_VTABLES

// The vtable of the scene graph's objects, slots 0 to 0x60.
    at 0xA60000
    vtable_slots 0, 0x64

#elif MODEL_PART == MODEL_ROUTINES
#endif
