// A game thread that passes patch 0's site again and again: it enters the
// site with the node of SpinnerNode in EAX, runs the game's code there (or,
// once the jump is written, the guard) to the exit at 0x4016B4, where the
// test's jump leads back to SpinnerPass, and counts the pass. It ends when
// SpinnerStop is set.
    .intel_syntax noprefix
    .text

    .equ PATCH0_SITE, 0x401698
    // Steps outside the site between two entries: the spinner stands inside
    // the site's five bytes at about one moment in twenty.
    .equ SPIN_DELAY, 60

// DWORD __stdcall SpinThroughPatch0(void*)
    .globl _SpinThroughPatch0@4, _SpinnerPass
_SpinThroughPatch0@4:
    push  ebp
    push  ebx
    push  esi
    push  edi
    mov   [spinnerEsp], esp
_SpinnerPass:
    mov   esp, [spinnerEsp]        // the site's `push edi` is the game's own
    inc   dword ptr [_SpinnerPasses]
    cmp   dword ptr [_SpinnerStop], 0
    jne   1f
    mov   ecx, SPIN_DELAY
2:  dec   ecx
    jnz   2b
    mov   eax, [_SpinnerNode]
    xor   edx, edx
    mov   ecx, PATCH0_SITE
    jmp   ecx
1:  pop   edi
    pop   esi
    pop   ebx
    pop   ebp
    xor   eax, eax
    ret   4

    .bss
spinnerEsp:
    .long 0
