// Checks of the list and heap guards. Each is called by its stub when the
// game's access to a node, or the stub's test of a pointer, failed: it
// reports the bad one; the stub cuts the broken link.
#include "guards/heap/heap_patches.h"
#include "patch/check_shapes.h"
#include "patch/guard.h"

extern "C" {

// The previous node's next link does not take the store; the stub makes the
// node forget its previous node.
uint32_t __attribute__((stdcall)) Patch0Check(RegisterSnapshot s) {
    return ReportFault(Patch0Counter, Patch0Record, s, LinkIsFaulty, s.esi + 0x0C);
}

// The next link of the node in ECX cannot be read.
uint32_t __attribute__((stdcall)) Patch1Check(RegisterSnapshot s) {
    return ReportFault(Patch1Counter, Patch1Record, s, LinkIsFaulty, s.ecx + 0x04);
}

uint32_t __attribute__((stdcall)) Patch2Check(RegisterSnapshot s) {
    return ReportFault(Patch2Counter, Patch2Record, s, LinkIsFaulty, s.ecx + 0x04);
}

// The links of the block about to be removed cannot be read; the message
// names the next link, as the game's own test did.
uint32_t __attribute__((stdcall)) Patch3CheckBlock(RegisterSnapshot s) {
    return ReportFault(Patch3Counter, Patch3Record, s, "(#1) Link to 0x%08x is faulty!",
                       s.ecx + 0x04);
}

// The next block does not take its new previous link; the stub makes the
// removed block forget it.
uint32_t __attribute__((stdcall)) Patch3CheckNext(RegisterSnapshot s) {
    uint32_t next;
    SafeRead32(s.ecx + 0x04, &next);
    return ReportFault(Patch3Counter, Patch3Record, s, "(#2) Link to 0x%08x is faulty!", next);
}

// The list's first block, in EDX, does not take the new previous link.
uint32_t __attribute__((stdcall)) Patch4Check(RegisterSnapshot s) {
    return ReportFault(Patch4Counter, Patch4Record, s, LinkIsFaulty, s.edx);
}

// EAX does not take the distance, or ECX cannot be read.
uint32_t __attribute__((stdcall)) Patch5Check(RegisterSnapshot s) {
    return ReportFault(Patch5Counter, Patch5Record, s,
                       "Invalid parameters (param1: 0x%08x, param2: 0x%08x)!", s.eax, s.ecx);
}
}
