// Enters game code at RigTarget with the registers, flags, stack words and x87
// stack of RigIn, on a stack carved out of this thread's own stack (the DLL's
// guarded reads link their handler records there, and the system accepts only
// records inside the thread's stack). RigHandler, linked here as the outermost
// record for the game code, captures whatever ends the run and resumes at
// RigReturn, which leaves the x87 stack empty again.
    .intel_syntax noprefix
    .text

    .equ CARVED_PAGES, 32         // 128 KiB: enough for a report's file work
    .equ GAME_ESP_BELOW, 0x400    // game ESP: at least this far below the record
    .equ STACK_BELOW, 0x64        // RigInStack starts this far below game ESP
    .equ STACK_WORDS, 73          // RigInStack's words (StackWindowWords)

// void RigEnter()
    .globl _RigEnter, _RigReturn
_RigEnter:
    push  ebp
    push  ebx
    push  esi
    push  edi
    push  offset _RigHandler
    push  dword ptr fs:[0]
    mov   dword ptr fs:[0], esp
    mov   [_RigSavedEsp], esp

    // Carve page by page, so the stack's guard page commits each in turn;
    // once carved, the pages stay committed for later runs.
    mov   eax, esp
    sub   eax, CARVED_PAGES * 4096
    cmp   eax, [_RigCarvedTo]
    jae   4f
    mov   ecx, CARVED_PAGES
1:  sub   esp, 4096
    mov   dword ptr [esp], 0
    loop  1b
    mov   [_RigCarvedTo], esp
    mov   esp, [_RigSavedEsp]
4:

    // The game's ESP chosen by the test, or as at the first instruction of a function called from
    // 16-byte aligned code (12 modulo 16), so that game code which aligns
    // its stack moves ESP by the same amount in every run.
    mov   edi, [_RigChosenEntryEsp]
    test  edi, edi
    jnz   5f
    mov   edi, [_RigSavedEsp]
    sub   edi, GAME_ESP_BELOW
    and   edi, -16
    sub   edi, 4
    // Above the stack words, up to the rig's frame, nothing is left of earlier
    // calls: a report's search of the stack finds the rig's own callers.
    mov   edx, edi
    add   edi, STACK_WORDS * 4 - STACK_BELOW
    mov   ecx, [_RigSavedEsp]
    sub   ecx, edi
    shr   ecx, 2
    xor   eax, eax
    cld
    rep stosd
    mov   edi, edx
5:  mov   [_RigEntryEsp], edi
    sub   edi, STACK_BELOW
    mov   esi, offset _RigInStack
    mov   ecx, STACK_WORDS
    cld
    rep movsd

    // The x87 stack: values[count - 1] first, so values[0] ends in ST0.
    fninit
    mov   ecx, [_RigX87Count]
2:  jecxz 3f
    fld   qword ptr [_RigX87Values + ecx * 8 - 8]
    dec   ecx
    jmp   2b
3:
    push  dword ptr [_RigIn + 32]
    popfd
    mov   eax, [_RigIn + 0]
    mov   ebx, [_RigIn + 4]
    mov   ecx, [_RigIn + 8]
    mov   edx, [_RigIn + 12]
    mov   esi, [_RigIn + 16]
    mov   edi, [_RigIn + 20]
    mov   ebp, [_RigIn + 28]
    mov   esp, [_RigEntryEsp]
    jmp   dword ptr [_RigTarget]

// An exit that jumps here ends the run as RigHandler would, without an
// exception.
    .globl _RigLeave
_RigLeave:
    mov   esp, [_RigSavedEsp]

// RigHandler sets ESP back to RigSavedEsp, where the record lies.
_RigReturn:
    fninit
    pop   dword ptr fs:[0]
    add   esp, 4
    pop   edi
    pop   esi
    pop   ebx
    pop   ebp
    ret
