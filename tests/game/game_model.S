// The game model: the game code at every guarded site, at the game's own
// addresses, as far as the guards re-execute it. Every other byte of the
// game's address space is int3, so each exit of a case traps where it lands.
//
// Conventions for the model of a site:
// - the replaced run stands at its real address and fits its span to the
//   byte: branches to nearby targets are written short, to labels placed at
//   their targets;
// - every exit and every fixed target the code reaches is an int3;
// - game routines and methods that stubs call live far from every site
//   (0xBE0000 on), record their calls in the call log and end as the game's
//   do (`ret` or `ret N`);
// - the model vtables lie inside 0xA2FC50..0xAA3F14, with a distinct word in
//   every slot, so a stub that reads the wrong slot shows it.
    .intel_syntax noprefix
    .section .game,"wx"

    .equ GAME_CODE, 0x401000

// The next instruction stands at a game address; the gap up to it is int3.
.macro at address
    .org \address - GAME_CODE, 0xCC
.endm

// The instruction that faults on corrupt data stands exactly at the crash
// address; the gap up to it is nop, so the code before it still runs through.
.macro crash_at address
    .org \address - GAME_CODE, 0x90
.endm

// An exit the code before it flows into (through nops): the run ends here.
.macro exit_at address
    .org \address - GAME_CODE, 0x90
    int3
.endm

// An exit that only jumps reach.
.macro trap_at address
    .org \address - GAME_CODE, 0xCC
    int3
.endm

// --- list and heap code ---------------------------------------------------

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

// --- model vtables --------------------------------------------------------

// Slots from offset `from` up to `to` of a model vtable, each holding its own
// address plus 0x50000000: a distinct word that names the slot read.
.macro vtable_slots from, to
    .rept (\to - \from) / 4
    .long . + 0x50000000
    .endr
.endm

// The game's vtables begin at 0xA2FC50 and end at 0xAA3F14: objects whose
// first dword is either bound are game objects, and their slots are read too.
    at 0xA2FC50
    vtable_slots 0, 0x2B4
    at 0xA40000
    vtable_slots 0, 0x2B4
    at 0xAA3F14
    vtable_slots 0, 0x2B4

// --- model routines and methods -------------------------------------------

    .equ MODEL_CALLS, 0xBFF000  // count, then 16 bytes a call: this, three arguments

// Records a call to a model routine in the call log: ECX as `this` and the
// `arguments` dwords above the return address. Keeps every register and the
// flags.
.macro record_call arguments
    pushfd
    push  eax
    push  edx
    mov   eax, [MODEL_CALLS]
    shl   eax, 4
    lea   edx, [MODEL_CALLS + 16 + eax]
    mov   [edx], ecx
    .set  argument, 0
    .rept \arguments
    mov   eax, [esp + 16 + 4 * argument]
    mov   [edx + 4 + 4 * argument], eax
    .set  argument, argument + 1
    .endr
    inc   dword ptr [MODEL_CALLS]
    pop   edx
    pop   eax
    popfd
.endm

// A method of one stack argument that answers 0x600D600D, for the frame's
// own test of calls into the game.
    at 0xBE0000
    record_call 1
    mov   eax, 0x600D600D
    ret   4

    at 0xBFF000
    .long 0  // the call log
    at 0xC00000  // end of the game's address space
