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
//
// Each group of guards has its own file of model code, included here three
// times: for its sites, then its vtables, then its routines, so that the
// addresses of the whole model ascend. Windows of each group: vtables from
// 0xA40000 (extra data), 0xA50000 (interface), 0xA60000 (render); routines
// from 0xBE1000, 0xBE2000, 0xBE3000. Routines inside the game's code (such
// as 0x41DF90) stand with the group's sites.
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

#define MODEL_CODE 1
#define MODEL_VTABLES 2
#define MODEL_ROUTINES 3

// Slots from offset `from` up to `to` of a model vtable, each holding its own
// address plus 0x50000000: a distinct word that names the slot read.
.macro vtable_slots from, to
    .rept (\to - \from) / 4
    .long . + 0x50000000
    .endr
.endm

// Records a call to a model routine in the call log: ECX as `this` and the
// `arguments` dwords above the return address. Keeps every register and the
// flags.
    .equ MODEL_CALLS, 0xBFF000  // count, then 16 bytes a call: this, three arguments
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

#define MODEL_PART MODEL_CODE
#include "tests/game/model_groups.inc"
#undef MODEL_PART

// The game's vtables begin at 0xA2FC50 and end at 0xAA3F14: objects whose
// first dword is either bound are game objects, and their slots are read too.
    at 0xA2FC50
    vtable_slots 0, 0x2B4
#define MODEL_PART MODEL_VTABLES
#include "tests/game/model_groups.inc"
#undef MODEL_PART
    at 0xAA3F14
    vtable_slots 0, 0x2B4

// A method of one stack argument that answers 0x600D600D, for the frame's
// own test of calls into the game.
    at 0xBE0000
    record_call 1
    mov   eax, 0x600D600D
    ret   4
#define MODEL_PART MODEL_ROUTINES
#include "tests/game/model_groups.inc"
#undef MODEL_PART

    at 0xBFF000
    .long 0  // the call log
    at 0xC00000  // end of the game's address space
