// Guard stubs of the game's scene graph and rendering, patches 51 to 69. Each
// carries out the game instructions it replaced; an access to game memory is
// its own test (guarded), and a check is called only to report one that
// faulted. The first access through a base in a pass tests in line that it
// lies above the lowest mapped address (guarded_base): a null or small
// base takes the path of its fault with no exception. Where the game's access
// lies in its code behind the exit, the stub reads the object's first word
// as the test, with `test dword ptr [base], 0`, which leaves the flags of a
// passed check. Probes remain where a fault part-way would leave a copy half
// made.
#include "patch/guard_frame.inc"

// patch 51, sub_66C200: copies the float of element EAX of the array at ECX
// into the stack slot at ESP+0x10.
guard_stub 51
    guarded_element read, ecx, eax, ecx+4*eax, .Lfaulty51, fld dword ptr [ecx + 4 * eax]
    fstp  dword ptr [esp + 0x10]
    exit_resume 51
    far_code
.Lfaulty51:                              // nothing loaded, nothing stored
    report_fault Patch51Check
    exit_skip 51

// patch 52, sub_664E60: adds the float at EAX+0x48 to a float of the object
// that ESI+0x5DC points at. The float at EAX+0x48 is loaded first and the
// other added to it, the same sum: its load is the test and nothing is done
// before it. ECX of the site waits on the stack for the way out.
guard_stub 52
    guarded_base read, eax, 0x48, .Lfaulty52, fld dword ptr [eax + 0x48]
    push  ecx
    guarded_base read, esi, 0x5DC, .Lunreadable52, mov ecx, [esi + 0x5DC]
    guarded_base read, ecx, 0x94, .Lunreadable52, fadd dword ptr [ecx + 0x94]
    lea   esp, [esp + 4]
    mov   ecx, edi
    exit_resume 52
    far_code
.Lunreadable52:
    report_access_fault 52
    pop   ecx
    fstp  st(0)
    exit_skip 52
.Lfaulty52:                              // ECX and the x87 stack as at the site
    report_fault Patch52Check
    exit_skip 52

// patch 53, sub_68DD30: takes the routine's two parameters into ESI and EDI,
// then tests the type byte of the object in EAX. The game reads through the
// first parameter behind the exit: the stub reads its first word as the test.
guard_stub 53
    push  esi
    mov   esi, [esp + 0x10]
    push  edi
    mov   edi, [esp + 0x18]
    guarded_base read, esi, 0, .Lfaulty53, test dword ptr [esi], 0
    guarded_base read, eax, 0x7C, .Lno_type53, cmp byte ptr [eax + 0x7C], 0x2A
    exit_if b, 0x68DD6B
    exit_resume 53
    far_code
.Lfaulty53:                              // the saved registers stay on the stack
    report_fault Patch53Check
    exit_skip 53
.Lno_type53:                             // as the game's code leaves the parameters
    report_access_fault 53
    exit_skip 53

// patch 54, sub_6B3240: takes BL bits at bit CL of the window that AX and the
// next byte of the stream at ESI make. ESI is the byte's address until the
// byte replaces it, so that a null stream (ESI of -1) is tested in line as
// well. The check gets the caller's return address, the game's [ESP+0xC], in
// ECX.
guard_stub 54
    lea   esi, [esi + 1]
    guarded_base read, esi, 0, .Lfaulty54, movzx si, byte ptr [esi]
.Lwindow54:
    add   si, ax
    shl   si, cl
    mov   ecx, 16
    sub   cl, bl
    movzx esi, si
    shr   esi, cl
    exit_resume 54                       // the skip address is the same
    far_code
.Lfaulty54:
    lea   esi, [esi - 1]                 // the stream as at the site
    push  ecx
    mov   ecx, [esp + 0x10]
    report_fault Patch54Check
    pop   ecx
    mov   si, 0                          // the byte that cannot be read counts as zero
    jmp   .Lwindow54

// patch 55, sub_6BB6B0: loads the float at EAX+8 and reserves stack space.
guard_stub 55
    guarded_base read, eax, 8, .Lfaulty55, fld dword ptr [eax + 8]
    sub   esp, 0x14
    exit_resume 55
    far_code
.Lfaulty55:                              // the game's way out drops two dwords
    report_fault Patch55Check
    add   esp, 8
    exit_skip 55

// patch 56, sub_6FF9C0: the head of a method of the object in ECX, which the
// game reads behind the exit: the stub reads its first word as the test.
guard_stub 56
    guarded_base read, ecx, 0, .Lfaulty56, test dword ptr [ecx], 0
    push  ebp
    push  esi
    push  edi
    push  0xB3F600
    exit_resume 56
    far_code
.Lfaulty56:                              // back before the site, nothing pushed
    report_fault Patch56Check
    exit_skip 56

// patch 57, NiVertexColorProperty::Unk_0E: entry DI of the table that
// ESI+0x10 points at.
guard_stub 57
    guarded_base read, esi, 0x10, .Lno_table57, mov ecx, [esi + 0x10]
    movzx eax, di
    guarded_element read, ecx, eax, ecx+4*eax, .Lfaulty57, mov ecx, [ecx + 4 * eax]
    exit_resume 57
    far_code
.Lno_table57:                            // no table: the entry counts as null
    report_access_fault 57
    movzx eax, di
    jmp   .Lnull_entry57
.Lfaulty57:                              // the entry counts as null
    report_fault Patch57Check
.Lnull_entry57:
    mov   ecx, 0                         // the flags stay those of the verdict
    exit_skip 57

// patch 58, sub_700610: the method's object into ESI, then slot 0x18 of its
// vtable. EAX of the site waits on the stack for the way out.
guard_stub 58
    mov   esi, ecx
    push  eax
    guarded_base read, esi, 0, .Lfaulty58, mov eax, [esi]
    guarded_base read, eax, 0x18, .Lno_slot58, mov edx, [eax + 0x18]
    lea   esp, [esp + 4]
    exit_resume 58
    far_code
.Lno_slot58:
    report_access_fault 58
    pop   eax
    jmp   .Lleave58
.Lfaulty58:
    pop   eax
    report_fault Patch58Check
.Lleave58:
    mov   ebx, 0                         // the flags stay those of the verdict
    exit_skip 58

// patch 59, sub_707370: slot 0x60 of the vtable of the object in ESI. EAX of
// the site waits on the stack for the way out.
guard_stub 59
    push  eax
    guarded_base read, esi, 0, .Lfaulty59, mov eax, [esi]
    guarded_base read, eax, 0x60, .Lno_slot59, mov edx, [eax + 0x60]
    lea   esp, [esp + 4]
    exit_resume 59
    far_code
.Lno_slot59:
    report_access_fault 59
    pop   eax
    exit_skip 59
.Lfaulty59:
    pop   eax
    report_fault Patch59Check
    exit_skip 59

// patch 60, sub_73A5E0: the method's object into ESI, then its field at +8,
// the object's only bytes the game reads.
guard_stub 60
    mov   esi, ecx
    guarded_base read, esi, 8, .Lfaulty60, mov edx, [esi + 8]
    xor   eax, eax
    exit_resume 60
    far_code
.Lfaulty60:
    report_fault Patch60Check
    exit_skip 60

// patch 61, sub_749CA0: one step along a chain whose head lies in the table
// at EAX, slot EBX; ESI is the current node (+0 next link, +4 a dword for
// ECX). The link waits on the stack while the node's dword is loaded, so that
// a node that faults leaves every register as at the site. The game reads
// the next node behind the exit: the stub reads its first word as the test,
// a null link ending the chain and any other below LOWEST_MAPPED bad in line
// (test_nullable_base).
guard_stub 61
    guarded_base read, esi, 0, .Lfaulty61, push dword ptr [esi]
    guarded .Lnode_tail61, mov ecx, [esi + 4]
    mov   eax, esi
    pop   esi
    test_nullable_base read, esi, 0, .Lend_of_chain61, .Lbad_link61
    guarded .Lbad_link61, test dword ptr [esi], 0
.Lend_of_chain61:
    exit_resume 61
    far_code
.Lbad_link61:                            // the walk ends at the current node
    mov   esi, eax
    report_fault Patch61CheckLink
    mov   esi, 0                         // the flags stay those of the verdict
    exit_resume 61
.Lnode_tail61:
    lea   esp, [esp + 4]
.Lfaulty61:
    report_fault Patch61CheckNode
    exit_skip 61

// patch 65, sub_776C90: before the routine goes on with the pointer in EAX,
// which the game reads behind the exit: the stub reads its first word as the
// test.
guard_stub 65
    guarded_base read, eax, 0, .Lfaulty65, test dword ptr [eax], 0
    mov   ebp, [esp + 0x18]
    push  esi
    push  edi
    exit_resume 65
    far_code
.Lfaulty65:                              // nothing loaded, nothing pushed
    report_fault Patch65Check
    exit_skip 65

// patch 66, NiDX9RenderState::Unk_01: the field at EDI+0x28, then slot 0x24
// of the vtable of the object in ESI. The field waits on the stack until the
// slot is loaded, so that ECX is as at the site on every way out.
guard_stub 66
    guarded_base read, edi, 0x28, .Lfaulty66, push dword ptr [edi + 0x28]
    guarded_base read, esi, 0, .Lno_slot66, mov eax, [esi]
    guarded_base read, eax, 0x24, .Lno_slot66, mov edx, [eax + 0x24]
    pop   ecx
    exit_resume 66
    far_code
.Lno_slot66:
    report_access_fault 66
    lea   esp, [esp + 4]
    jmp   .Lleave66
.Lfaulty66:
    report_fault Patch66Check
.Lleave66:
    mov   eax, 0                         // the flags stay those of the verdict
    exit_skip 66

// patch 68, sub_88A7D0: the pointer at ESI, then its field at +8.
guard_stub 68
    guarded_base read, esi, 0, .Lno_pointer68, mov edx, [esi]
    guarded_base read, edx, 8, .Lfaulty68, mov eax, [edx + 8]
    exit_resume 68
    far_code
.Lno_pointer68:                          // the pointer counts as null
    report_access_fault 68
    mov   edx, 0                         // the flags stay those of the verdict
    exit_skip 68
.Lfaulty68:
    report_fault Patch68Check
    exit_skip 68

// patches 62, 63 and 64, sub_76E610: copy `dwords` dwords from EBX to ESI
// through EAX. Both blocks are proven before the first store: the source by
// its first load and a read of its last dword; the destination by its first
// store, and by a write probe of its last dword when that lies on the next
// page. The later loads and stores lie on proven pages: they take no row.
.macro dword_copy patch, dwords
guard_stub \patch
    guarded_base read, ebx, 0, .Lunreadable\patch, mov eax, [ebx]
    guarded .Lunreadable\patch, cmp eax, [ebx + 4*(\dwords-1)]
    push  eax
    lea   eax, [esi + 4*\dwords - 1]     // the copy's last byte
    xor   eax, esi
    cmp   eax, 0x1000
    pop   eax
    jae   .Lcrosses\patch
.Lcopy\patch:
    guarded_base write, esi, 0, .Lfaulty\patch, mov [esi], eax
    .irp k, 1, 2, 3
    .if \k < \dwords
    mov   eax, [ebx + 4*\k]
    mov   [esi + 4*\k], eax
    .endif
    .endr
    exit_resume \patch
    far_code
.Lcrosses\patch:                         // the copy ends on the next page
    test_writable esi + 4*(\dwords-1), 4, .Lfaulty\patch
    jmp   .Lcopy\patch
.Lfaulty\patch:                          // nothing written
    report_fault Patch\patch\()Check
    exit_skip \patch
.Lunreadable\patch:                      // nothing written
    report_access_fault \patch
    exit_skip \patch
.endm

    dword_copy 62, 4
    dword_copy 63, 3
    dword_copy 64, 2

// patch 67, KXShaderManager::CreateTangentSpaceSimple: two copies of ESI
// bytes through the game's copy routine, the first from [ESP+0x28] to
// [EBX+0xC], the second to [EBX+0x10], set from EAX. A copy that is left out
// is still called, with a length of 0: the routine leaves its arguments on the
// stack, and the game behind the copies counts on the stack of two calls. The
// routine's own accesses are the game's: the blocks are probed.
guard_stub 67
    guarded_base read, ebx, 0x0C, .Lno_object67, mov ecx, [ebx + 0x0C]
    guarded .Lno_object67, mov [ebx + 0x10], eax
    mov   eax, [esp + 0x28]
    test_readable eax, 4, .Lfaulty_first67
    test_writable ecx, 4, .Lfaulty_first67
    push  esi
.Lcopy_first67:
    push  eax
    push  ecx
    call_game 0x9812C0
    mov   edx, [esp + 0x4C]
    mov   eax, [ebx + 0x10]              // the word the stub stored: no row
    test_readable edx, 4, .Lfaulty_second67
    test_writable eax, 4, .Lfaulty_second67
    push  esi
.Lcopy_second67:
    push  edx
    push  eax
    call_game 0x9812C0
    exit_resume 67
    far_code
.Lfaulty_first67:
    report_fault Patch67CheckFirst
    push  0
    jmp   .Lcopy_first67
.Lfaulty_second67:
    report_fault Patch67CheckSecond
    push  0
    jmp   .Lcopy_second67
// The object at EBX gives no first destination or does not keep the second:
// both copies are left out.
.Lno_object67:
    report_access_fault 67
    mov   eax, [esp + 0x28]
    push  0
    push  eax
    push  ecx
    call_game 0x9812C0
    mov   edx, [esp + 0x4C]
    push  0
    jmp   .Lcopy_second67

// patch 69, unknown_libname_12: the dword loop of a copy of ECX bytes from ESI
// to EDI, EDX & 3 bytes trailing; fewer than 8 dwords go on untested. The
// check gets the caller's return address, the dword at EBP, in EAX. The move
// is probed whole before it starts: a fault part-way would leave it half made.
guard_stub 69
    shr   ecx, 2
    and   edx, 3
    cmp   ecx, 8
    exit_if b, 0x981344
    guarded_base read, ebp, 0, .Lno_caller69, mov eax, [ebp]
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
    rep movsd                            // probed: no row
    exit_resume 69
    far_code
.Lfaulty69:                              // nothing copied
    report_fault Patch69Check
    jmp   .Lleave69
.Lno_caller69:                           // nothing copied
    report_access_fault 69
.Lleave69:
    mov   eax, 0                         // the flags stay those of the verdict
    exit_skip 69
