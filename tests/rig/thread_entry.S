// void ThreadEnter(ThreadRun* run): enters game code at run->address with the
// registers and flags of run->cpu, under an exception record of its own,
// [next, ThreadRunHandler, run], which ThreadRunHandler resumes at
// ThreadReturn with ESP at the record.
    .intel_syntax noprefix
    .text

    .equ GAME_ESP_BELOW, 0x400    // game ESP: this far below the record
    .equ RUN_ADDRESS, 36

    .globl _ThreadEnter, _ThreadReturn
_ThreadEnter:
    push  ebp
    push  ebx
    push  esi
    push  edi
    mov   ecx, [esp + 20]
    push  ecx
    push  offset _ThreadRunHandler
    push  dword ptr fs:[0]
    mov   dword ptr fs:[0], esp

    // Game ESP as at the first instruction of a function called from 16-byte
    // aligned code; the entry address goes just below it, for the ret.
    sub   esp, GAME_ESP_BELOW
    and   esp, -16
    sub   esp, 4
    push  dword ptr [ecx + RUN_ADDRESS]
    push  dword ptr [ecx + 32]
    popfd
    mov   eax, [ecx + 0]
    mov   ebx, [ecx + 4]
    mov   edx, [ecx + 12]
    mov   esi, [ecx + 16]
    mov   edi, [ecx + 20]
    mov   ebp, [ecx + 28]
    mov   ecx, [ecx + 8]
    ret

_ThreadReturn:
    fninit
    pop   dword ptr fs:[0]
    add   esp, 8
    pop   edi
    pop   esi
    pop   ebx
    pop   ebp
    ret
