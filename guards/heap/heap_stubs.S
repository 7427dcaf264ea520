// Guard stubs of the game's list and heap code, patches 0 to 5. Each carries
// out the game instructions it replaced; the game's own accesses are the
// tests, each with its row in the table of guarded accesses, and a check is
// called only to report an access that faulted.
#include "patch/guard_frame.inc"

// patch 0, sub_401690: unlinks the node in EAX from a doubly linked list
// (+0x08 previous, +0x0C next); EDX is the previous node's new next link.
// The next node takes the node's previous link from ESI, which holds it.
guard_stub 0
    push  edi
    guarded_base read, eax, 0x08, .Lunreadable_node0, mov esi, [eax + 0x08]
    mov   edi, edx
    test  esi, esi
    jz    .Lnext0
    guarded_base write, esi, 0x0C, .Lfaulty0, mov [esi + 0x0C], edx
.Lnext0:
    guarded .Lunreadable_next0, mov edx, [eax + 0x0C]
    test_nullable_base write, edx, 0x08, .Lexit0, .Lcut_next0
    push  ebp                            // the carrier of the node's previous link as it is now
    mov   ebp, [eax + 0x08]
    guarded .Lcut_next_carried0, mov [edx + 0x08], ebp
    pop   ebp
.Lexit0:
    exit_resume 0
    far_code
.Lcut_next_carried0:
    pop   ebp
    jmp   .Lcut_next0
.Lfaulty0:                               // the store into it is left out
    report_fault Patch0Check
    guarded .Lnext0, mov dword ptr [eax + 0x08], 0  // kept: the next node takes ESI
    guarded .Lunreadable_next0, mov edx, [eax + 0x0C]
    test  edx, edx
    jz    .Lexit0
    guarded_base write, edx, 0x08, .Lcut_next0, mov dword ptr [edx + 0x08], 0
    exit_resume 0
.Lcut_next0:                             // silently forget the unwritable next node
    xor   edx, edx
    guarded .Lexit0, mov dword ptr [eax + 0x0C], 0
    exit_resume 0
.Lunreadable_next0:                      // the node ends the list
    report_access_fault 0
    xor   edx, edx
    exit_resume 0
.Lunreadable_node0:                      // the node is left in its list
    report_access_fault 0
    xor   esi, esi
    mov   edi, edx
    xor   edx, edx
    exit_resume 0

// patch 1, sub_402190: the whole loop that walks a singly linked list (+0x04
// next), counting steps in EDI and EDX up to the limit in EBP.
guard_stub 1
.Lstep1:
    guarded_base read, ecx, 0x04, .Lfaulty1, mov ecx, [ecx + 0x04]
    add   edi, 1
    test  ecx, ecx
    jz    .Lexit1
    add   edx, 1
    cmp   edx, ebp
    jb    .Lstep1
.Lexit1:
    exit_resume 1
    far_code
.Lfaulty1:                               // the list ends before the bad node
    report_fault Patch1Check
    xor   ecx, ecx
    exit_resume 1

// patch 2, sub_402190: one step along the same kind of list.
guard_stub 2
    mov   edx, ecx
    guarded_base read, ecx, 0x04, .Lfaulty2, mov ecx, [ecx + 0x04]
    sub   ebx, 1
    exit_resume 2
    far_code
.Lfaulty2:
    report_fault Patch2Check
    xor   ecx, ecx
    exit_skip 2

// patch 3, MemoryHeap::MemoryProblem: removes the block in ECX from the heap's
// doubly linked list (+0x00 previous, +0x04 next) whose first block is ESI+0x44.
// Both links are read before the block is changed; until then the game's EAX
// waits on the stack for a fault's report. EAX then holds the next link for
// the rest of the removal, as the game reads it again.
guard_stub 3
    push  eax
    test_small_base read, ecx, 0x00, .Lfaulty_block3  // the lower of its two links
    guarded .Lfaulty_block3, mov eax, [ecx + 0x04]
    guarded_base write, esi, 0x44, .Lunwritable_heap3, mov [esi + 0x44], eax
    guarded .Lfaulty_block3, mov edx, [ecx]
    lea   esp, [esp + 4]
    mov   eax, ecx
    test  edx, edx
    jz    .Lnext3
    mov   edi, [ecx + 0x04]              // the links are read again after each store,
    guarded_base write, edx, 0x04, .Lunwritable_previous3, mov [edx + 0x04], edi
.Lnext3:                                 // as the game reads them
    mov   edx, [ecx + 0x04]
    test_nullable_base write, edx, 0x00, .Lexit3, .Lsmall_next3
    mov   ecx, [ecx]
    guarded .Lfaulty_next3, mov [edx], ecx
.Lexit3:
    exit_resume 3
    far_code
.Lsmall_next3:                          // as the store's fault, with the link read
    mov   ecx, [ecx]
    jmp   .Lfaulty_next3
.Lfaulty_block3:                         // the list is cut off at the heap
    pop   eax
    report_fault Patch3CheckBlock
    cmp   esi, LOWEST_MAPPED - 0x44      // a small heap, which takes no cut
    jb    .Lsmall_heap3
    xor   ecx, ecx
    guarded .Lskip3, mov dword ptr [esi + 0x44], 0
.Lskip3:
    exit_skip 3
.Lsmall_heap3:
    xor   ecx, ecx
    exit_skip 3
.Lunwritable_heap3:                      // the block stays in the list
    pop   eax
    report_access_fault 3
    xor   ecx, ecx
    exit_skip 3
.Lunwritable_previous3:                  // the store is left out, the removal goes on
    report_access_fault 3
    jmp   .Lnext3
.Lfaulty_next3:                          // the block forgets its next block
    mov   edx, ecx                       // the registers of the test: EDX the previous
    mov   ecx, eax                       // link, ECX the block
    report_fault Patch3CheckNext
    guarded .Lcut3, mov dword ptr [ecx + 0x04], 0
.Lcut3:
    xor   edx, edx
    exit_resume 3

// patch 4, sub_402600: puts the block in EAX in front of the first block of the
// list whose link is ECX+0x44. The old first block takes its previous link
// from EDX, which holds the list's link as the game reads it again.
guard_stub 4
    guarded_base read, ecx, 0x44, .Lunreadable_owner4, mov edx, [ecx + 0x44]
.Lfirst4:
    guarded_base write, eax, 0x04, .Lunwritable_block4, mov [eax + 0x04], edx
    test_nullable_base write, edx, 0x00, .Lexit4, .Lfaulty4
    guarded .Lfaulty4, mov [edx], eax
.Lexit4:
    exit_resume 4
    far_code
.Lfaulty4:                               // the list is cut off before the bad block
    report_fault Patch4Check
    guarded .Lalone4, mov dword ptr [ecx + 0x44], 0
.Lalone4:                                // the new block ends the list; a link that
    xor   edx, edx                       // could not be cut is not followed
    jmp   .Lfirst4
.Lunreadable_owner4:                     // the new block ends the list
    report_access_fault 4
    xor   edx, edx
    jmp   .Lfirst4
.Lunwritable_block4:
    report_access_fault 4
    exit_resume 4

// patch 5, sub_4028B0: the distance between the pointers in EAX and ECX, which
// the game writes through and reads through behind the exit: the probes stay.
guard_stub 5
    test_writable eax, 4, .Lfaulty5
    test_readable ecx, 4, .Lfaulty5
    mov   esi, eax
    sub   esi, ecx
    exit_resume 5
.Lfaulty5:
    report_fault Patch5Check
    exit_skip 5
