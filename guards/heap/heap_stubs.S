// Guard stubs of the game's list and heap code, patches 0 to 5. Each carries
// out the game instructions it replaced, with its tests in between; a check
// is called only to report a test that failed.
#include "patch/guard_frame.inc"

// patch 0, sub_401690: unlinks the node in EAX from a doubly linked list
// (+0x08 previous, +0x0C next); EDX is the previous node's new next link.
guard_stub 0
    push  edi
    mov   esi, [eax + 0x08]
    mov   edi, edx
    test  esi, esi
    jz    .Lnext0
    test_writable esi + 0x0C, 4, .Lfaulty0
    mov   [esi + 0x0C], edx
.Lnext0:
    mov   edx, [eax + 0x0C]
    test  edx, edx
    jz    .Lexit0
    probe_write edx, 0x08, .Lcut_next0
    push  ebp
    mov   ebp, [eax + 0x08]
    mov   [edx + 0x08], ebp
    pop   ebp
.Lexit0:
    exit_resume 0
.Lfaulty0:                               // the store into it is left out
    report_fault Patch0Check
    jmp   .Lnext0
.Lcut_next0:                             // silently forget the unwritable next node
    xor   edx, edx
    probe_write eax, 0x0C, .Lexit0
    mov   dword ptr [eax + 0x0C], 0
    exit_resume 0

// patch 1, sub_402190: the whole loop that walks a singly linked list (+0x04
// next), counting steps in EDI and EDX up to the limit in EBP.
guard_stub 1
.Lstep1:
    test_readable ecx + 0x04, 4, .Lfaulty1
    mov   ecx, [ecx + 0x04]
    add   edi, 1
    test  ecx, ecx
    jz    .Lexit1
    add   edx, 1
    cmp   edx, ebp
    jb    .Lstep1
.Lexit1:
    exit_resume 1
.Lfaulty1:                               // the list ends before the bad node
    report_fault Patch1Check
    xor   ecx, ecx
    exit_resume 1

// patch 2, sub_402190: one step along the same kind of list.
guard_stub 2
    mov   edx, ecx
    test_readable ecx + 0x04, 4, .Lfaulty2
    mov   ecx, [ecx + 0x04]
    sub   ebx, 1
    exit_resume 2
.Lfaulty2:
    report_fault Patch2Check
    xor   ecx, ecx
    exit_skip 2

// patch 3, MemoryHeap::MemoryProblem: removes the block in ECX from the heap's
// doubly linked list (+0x00 previous, +0x04 next) whose first block is ESI+0x44.
guard_stub 3
    test_readable ecx, 8, .Lfaulty_block3  // both links
    mov   edx, [ecx + 0x04]
    mov   [esi + 0x44], edx
    mov   edx, [ecx]
    mov   eax, ecx
    test  edx, edx
    jz    .Lnext3
    mov   edi, [ecx + 0x04]
    mov   [edx + 0x04], edi
.Lnext3:                                 // a next block must take its new previous link
    push  edx
    mov   edx, [ecx + 0x04]
    test  edx, edx
    jz    .Lsound_next3
    test_writable edx, 4, .Lfaulty_next3
.Lsound_next3:
    pop   edx
    mov   edx, [ecx + 0x04]
    test  edx, edx
    jz    .Lexit3
    mov   ecx, [ecx]
    mov   [edx], ecx
.Lexit3:
    exit_resume 3
.Lfaulty_next3:                          // the check cuts the block's next link
    pop   edx
    report_fault Patch3CheckNext
    xor   edx, edx
    exit_resume 3
.Lfaulty_block3:                         // the list is cut off at the heap
    report_fault Patch3CheckBlock
    xor   ecx, ecx
    probe_write esi, 0x44, .Lskip3
    mov   dword ptr [esi + 0x44], 0
.Lskip3:
    exit_skip 3

// patch 4, sub_402600: puts the block in EAX in front of the first block of the
// list whose link is ECX+0x44.
guard_stub 4
    mov   edx, [ecx + 0x44]
    test  edx, edx
    jz    .Lsound4
    test_writable edx, 4, .Lfaulty4
.Lsound4:
    mov   [eax + 0x04], edx
    mov   edx, [ecx + 0x44]
    test  edx, edx
    jz    .Lexit4
    mov   [edx], eax
.Lexit4:
    exit_resume 4
.Lfaulty4:                               // the list is cut off before the bad block
    report_fault Patch4Check
    xor   edx, edx
    probe_write ecx, 0x44, .Lalone4
    mov   dword ptr [ecx + 0x44], 0
.Lalone4:                                // the new block ends the list; a link that
    mov   [eax + 0x04], edx              // could not be cut is not followed
    exit_resume 4

// patch 5, sub_4028B0: the distance between the pointers in EAX and ECX, which
// the game then writes through and reads through.
guard_stub 5
    test_writable eax, 4, .Lfaulty5
    test_readable ecx, 4, .Lfaulty5
    mov   esi, eax
    sub   esi, ecx
    exit_resume 5
.Lfaulty5:
    report_fault Patch5Check
    exit_skip 5
