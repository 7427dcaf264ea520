// Guard stubs of the game's scene graph and rendering, patches 51 to 69. Each carries
// out the game instructions it replaced, with its checks in between.
#include "patch/guard_frame.inc"

// patch 51, sub_66C200: copies the float of element EAX of the array at ECX
// into the stack slot at ESP+0x10.
guard_stub 51
    call_check Patch51Check, .Lfaulty51
    fld   dword ptr [ecx + 4 * eax]
    fstp  dword ptr [esp + 0x10]
    exit_resume 51
.Lfaulty51:                              // nothing loaded, nothing stored
    exit_skip 51

// patch 52, sub_664E60: adds the float at EAX+0x48 to a float of the object
// that ESI+0x5DC points at.
guard_stub 52
    call_check Patch52Check, .Lfaulty52
    mov   ecx, [esi + 0x5DC]
    fld   dword ptr [ecx + 0x94]
    mov   ecx, edi
    fadd  dword ptr [eax + 0x48]
    exit_resume 52
.Lfaulty52:                              // ECX and the x87 stack as at the site
    exit_skip 52

// patch 53, sub_68DD30: takes the routine's two parameters into ESI and EDI,
// then tests the type byte of the object in EAX.
guard_stub 53
    push  esi
    mov   esi, [esp + 0x10]
    push  edi
    mov   edi, [esp + 0x18]
    call_check Patch53Check, .Lfaulty53
    cmp   byte ptr [eax + 0x7C], 0x2A
    exit_if b, 0x68DD6B
    exit_resume 53
.Lfaulty53:                              // the saved registers stay on the stack
    exit_skip 53

// patch 54, sub_6B3240: takes BL bits at bit CL of the window that AX and the
// next byte of the stream at ESI make. The check gets the caller's return
// address, the game's [ESP+0xC], in ECX.
guard_stub 54
    push  ecx
    mov   ecx, [esp + 0x10]
    call_check Patch54Check, .Lfaulty54
    pop   ecx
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
    pop   ecx
    mov   si, 0                          // the byte that cannot be read counts as zero
    jmp   .Lwindow54

// patch 55, sub_6BB6B0: loads the float at EAX+8 and reserves stack space.
guard_stub 55
    call_check Patch55Check, .Lfaulty55
    fld   dword ptr [eax + 8]
    sub   esp, 0x14
    exit_resume 55
.Lfaulty55:                              // the game's way out drops two dwords
    add   esp, 8
    exit_skip 55

// patch 56, sub_6FF9C0: the head of a method of the object in ECX.
guard_stub 56
    call_check Patch56Check, .Lfaulty56
    push  ebp
    push  esi
    push  edi
    push  0xB3F600
    exit_resume 56
.Lfaulty56:                              // back before the site, nothing pushed
    exit_skip 56

// patch 57, NiVertexColorProperty::Unk_0E: entry DI of the table that
// ESI+0x10 points at.
guard_stub 57
    mov   ecx, [esi + 0x10]
    movzx eax, di
    call_check Patch57Check, .Lfaulty57
    mov   ecx, [ecx + 4 * eax]
    exit_resume 57
.Lfaulty57:                              // the entry counts as null
    xor   ecx, ecx
    exit_skip 57
