// Guard stubs of the game's scene graph and rendering, patches 51 to 69. Each
// carries out the game instructions it replaced, with its tests in between; a
// check is called only to report a test that failed.
#include "patch/guard_frame.inc"

// patch 51, sub_66C200: copies the float of element EAX of the array at ECX
// into the stack slot at ESP+0x10.
guard_stub 51
    test_readable ecx + 4*eax, 4, .Lfaulty51
    fld   dword ptr [ecx + 4 * eax]
    fstp  dword ptr [esp + 0x10]
    exit_resume 51
.Lfaulty51:                              // nothing loaded, nothing stored
    report_fault Patch51Check
    exit_skip 51

// patch 52, sub_664E60: adds the float at EAX+0x48 to a float of the object
// that ESI+0x5DC points at.
guard_stub 52
    test_readable eax + 0x48, 4, .Lfaulty52
    mov   ecx, [esi + 0x5DC]
    fld   dword ptr [ecx + 0x94]
    mov   ecx, edi
    fadd  dword ptr [eax + 0x48]
    exit_resume 52
.Lfaulty52:                              // ECX and the x87 stack as at the site
    report_fault Patch52Check
    exit_skip 52

// patch 53, sub_68DD30: takes the routine's two parameters into ESI and EDI,
// then tests the type byte of the object in EAX.
guard_stub 53
    push  esi
    mov   esi, [esp + 0x10]
    push  edi
    mov   edi, [esp + 0x18]
    test_readable esi, 4, .Lfaulty53
    cmp   byte ptr [eax + 0x7C], 0x2A
    exit_if b, 0x68DD6B
    exit_resume 53
.Lfaulty53:                              // the saved registers stay on the stack
    report_fault Patch53Check
    exit_skip 53

// patch 54, sub_6B3240: takes BL bits at bit CL of the window that AX and the
// next byte of the stream at ESI make. The check gets the caller's return
// address, the game's [ESP+0xC], in ECX.
guard_stub 54
    test_readable esi + 1, 4, .Lfaulty54
    movzx si, byte ptr [esi + 1]
.Lwindow54:
    add   si, ax
    shl   si, cl
    mov   ecx, 16
    sub   cl, bl
    movzx esi, si
    shr   esi, cl
    exit_resume 54                       // the skip address is the same
.Lfaulty54:
    push  ecx
    mov   ecx, [esp + 0x10]
    report_fault Patch54Check
    pop   ecx
    mov   si, 0                          // the byte that cannot be read counts as zero
    jmp   .Lwindow54

// patch 55, sub_6BB6B0: loads the float at EAX+8 and reserves stack space.
guard_stub 55
    test_readable eax + 8, 4, .Lfaulty55
    fld   dword ptr [eax + 8]
    sub   esp, 0x14
    exit_resume 55
.Lfaulty55:                              // the game's way out drops two dwords
    report_fault Patch55Check
    add   esp, 8
    exit_skip 55

// patch 56, sub_6FF9C0: the head of a method of the object in ECX.
guard_stub 56
    test_readable ecx, 4, .Lfaulty56
    push  ebp
    push  esi
    push  edi
    push  0xB3F600
    exit_resume 56
.Lfaulty56:                              // back before the site, nothing pushed
    report_fault Patch56Check
    exit_skip 56

// patch 57, NiVertexColorProperty::Unk_0E: entry DI of the table that
// ESI+0x10 points at.
guard_stub 57
    mov   ecx, [esi + 0x10]
    movzx eax, di
    test_readable ecx + 4*eax, 4, .Lfaulty57
    mov   ecx, [ecx + 4 * eax]
    exit_resume 57
.Lfaulty57:                              // the entry counts as null
    report_fault Patch57Check
    mov   ecx, 0                         // the flags stay those of the verdict
    exit_skip 57

// patch 58, sub_700610: the method's object into ESI, then slot 0x18 of its
// vtable.
guard_stub 58
    mov   esi, ecx
    test_readable esi, 4, .Lfaulty58
    mov   eax, [esi]
    mov   edx, [eax + 0x18]
    exit_resume 58
.Lfaulty58:
    report_fault Patch58Check
    mov   ebx, 0                         // the flags stay those of the verdict
    exit_skip 58

// patch 59, sub_707370: slot 0x60 of the vtable of the object in ESI.
guard_stub 59
    test_readable esi, 4, .Lfaulty59
    mov   eax, [esi]
    mov   edx, [eax + 0x60]
    exit_resume 59
.Lfaulty59:
    report_fault Patch59Check
    exit_skip 59

// patch 60, sub_73A5E0: the method's object into ESI, then its field at +8.
guard_stub 60
    mov   esi, ecx
    test_readable esi, 12, .Lfaulty60    // up to the field at +8
    mov   edx, [esi + 8]
    xor   eax, eax
    exit_resume 60
.Lfaulty60:
    report_fault Patch60Check
    exit_skip 60

// patch 61, sub_749CA0: one step along a chain whose head lies in the table
// at EAX, slot EBX; ESI is the current node (+0 next link, +4 a dword for ECX).
guard_stub 61
    test_readable esi, 8, .Lfaulty61     // the link and the dword at +4
    mov   eax, esi
    mov   ecx, [eax + 4]
    push  eax                            // the link must be null, the end of
    mov   eax, [esi]                     // the chain, or lead to a readable node
    test  eax, eax
    jz    .Lend_of_chain61
    push  4
    push  eax
    call  _ProbeRead@8                   // keeps every register but EAX
    test  eax, eax
.Lend_of_chain61:
    pop   eax
    jnz   .Lbad_link61
    mov   esi, [esi]
    exit_resume 61
.Lbad_link61:                            // the walk ends at the current node
    report_fault Patch61CheckLink
    mov   esi, 0                         // the flags stay those of the verdict
    exit_resume 61
.Lfaulty61:
    report_fault Patch61CheckNode
    exit_skip 61

// patch 65, sub_776C90: before the routine goes on with the pointer in EAX.
guard_stub 65
    test_readable eax, 4, .Lfaulty65
    mov   ebp, [esp + 0x18]
    push  esi
    push  edi
    exit_resume 65
.Lfaulty65:                              // nothing loaded, nothing pushed
    report_fault Patch65Check
    exit_skip 65

// patch 66, NiDX9RenderState::Unk_01: the field at EDI+0x28, then slot 0x24
// of the vtable of the object in ESI.
guard_stub 66
    test_readable edi + 0x28, 4, .Lfaulty66
    mov   ecx, [edi + 0x28]
    mov   eax, [esi]
    mov   edx, [eax + 0x24]
    exit_resume 66
.Lfaulty66:
    report_fault Patch66Check
    mov   eax, 0                         // the flags stay those of the verdict
    exit_skip 66

// patch 68, sub_88A7D0: the pointer at ESI, then its field at +8.
guard_stub 68
    mov   edx, [esi]
    test_readable edx + 8, 4, .Lfaulty68
    mov   eax, [edx + 8]
    exit_resume 68
.Lfaulty68:
    report_fault Patch68Check
    exit_skip 68

// patch 62, sub_76E610: copies four dwords from EBX to ESI through EAX.
guard_stub 62
    mov   eax, [ebx]
    test_writable esi, 4, .Lfaulty62
    test_writable esi + 4, 4, .Lfaulty62
    test_writable esi + 8, 4, .Lfaulty62
    test_writable esi + 0x0C, 4, .Lfaulty62
    mov   [esi], eax
    mov   eax, [ebx + 4]
    mov   [esi + 4], eax
    mov   eax, [ebx + 8]
    mov   [esi + 8], eax
    mov   eax, [ebx + 0x0C]
    mov   [esi + 0x0C], eax
    exit_resume 62
.Lfaulty62:                              // nothing written
    report_fault Patch62Check
    exit_skip 62

// patch 63, sub_76E610: copies three dwords from EBX to ESI through EAX.
guard_stub 63
    mov   eax, [ebx]
    test_writable esi, 4, .Lfaulty63
    test_writable esi + 4, 4, .Lfaulty63
    test_writable esi + 8, 4, .Lfaulty63
    mov   [esi], eax
    mov   eax, [ebx + 4]
    mov   [esi + 4], eax
    mov   eax, [ebx + 8]
    mov   [esi + 8], eax
    exit_resume 63
.Lfaulty63:
    report_fault Patch63Check
    exit_skip 63

// patch 64, sub_76E610: copies two dwords from EBX to ESI through EAX. The
// game loads the first just before the site; the stub loads it again.
guard_stub 64
    mov   eax, [ebx]
    test_writable esi, 4, .Lfaulty64
    test_writable esi + 4, 4, .Lfaulty64
    mov   [esi], eax
    mov   eax, [ebx + 4]
    mov   [esi + 4], eax
    exit_resume 64
.Lfaulty64:
    report_fault Patch64Check
    exit_skip 64

// patch 67, KXShaderManager::CreateTangentSpaceSimple: two copies of ESI
// bytes through the game's copy routine, the first from [ESP+0x28] to
// [EBX+0xC], the second to [EBX+0x10], set from EAX. A copy that is left out
// is still called, with a length of 0: the routine leaves its arguments on the
// stack, and the game behind the copies counts on the stack of two calls.
guard_stub 67
    mov   ecx, [ebx + 0x0C]
    mov   [ebx + 0x10], eax
    mov   eax, [esp + 0x28]
    test_readable eax, 4, .Lfaulty_first67
    test_writable ecx, 4, .Lfaulty_first67
    push  esi
.Lcopy_first67:
    push  eax
    push  ecx
    call_game 0x9812C0
    mov   edx, [esp + 0x4C]
    mov   eax, [ebx + 0x10]
    test_readable edx, 4, .Lfaulty_second67
    test_writable eax, 4, .Lfaulty_second67
    push  esi
.Lcopy_second67:
    push  edx
    push  eax
    call_game 0x9812C0
    exit_resume 67
.Lfaulty_first67:
    report_fault Patch67CheckFirst
    push  0
    jmp   .Lcopy_first67
.Lfaulty_second67:
    report_fault Patch67CheckSecond
    push  0
    jmp   .Lcopy_second67

// patch 69, unknown_libname_12: the dword loop of a copy of ECX bytes from ESI
// to EDI, EDX & 3 bytes trailing; fewer than 8 dwords go on untested. The
// check gets the caller's return address, the dword at EBP, in EAX.
guard_stub 69
    shr   ecx, 2
    and   edx, 3
    cmp   ecx, 8
    exit_if b, 0x981344
    mov   eax, [ebp]
    push  eax                            // the move's ECX dwords, whole:
    lea   eax, [4 * ecx]                 // the source readable, then the
    push  eax                            // destination writable
    push  esi
    call  _ProbeRead@8                   // keeps every register but EAX
    test  eax, eax
    jnz   .Lprobed69
    lea   eax, [4 * ecx]
    push  eax
    push  edi
    call  _ProbeWrite@8
    test  eax, eax
.Lprobed69:
    pop   eax
    jnz   .Lfaulty69
    rep movsd
    exit_resume 69
.Lfaulty69:                              // nothing copied
    report_fault Patch69Check
    mov   eax, 0                         // the flags stay those of the verdict
    exit_skip 69
