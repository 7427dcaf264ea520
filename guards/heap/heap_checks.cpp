// Checks of the list and heap guards: each probes the node or pointer the
// game is about to use, reports a bad one and cuts the broken link.
#include "guards/heap/heap_patches.h"
#include "patch/check_shapes.h"
#include "patch/crash_log.h"
#include "patch/guard.h"

extern "C" {

// The previous node's next link must take the store; if not, the node
// forgets its previous node.
uint32_t __attribute__((stdcall)) Patch0Check(RegisterSnapshot s) {
    const uint32_t nextLink = s.esi + 0x0C;
    if (!Unwritable(nextLink)) return 0;
    CrashReport(Patch0Counter, Patch0Record, s, LinkIsFaulty, nextLink);
    ClearLink(s.eax + 0x08);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch1Check(RegisterSnapshot s) {
    return CheckReadable(Patch1Counter, Patch1Record, s, s.ecx + 0x04);
}

uint32_t __attribute__((stdcall)) Patch2Check(RegisterSnapshot s) {
    return CheckReadable(Patch2Counter, Patch2Record, s, s.ecx + 0x04);
}

// The block about to be removed must be readable: both its links, which the
// stub reads next. The message names the next link, as the game's own test did.
uint32_t __attribute__((stdcall)) Patch3CheckBlock(RegisterSnapshot s) {
    if (!Unreadable(s.ecx, 8)) return 0;
    CrashReport(Patch3Counter, Patch3Record, s, "(#1) Link to 0x%08x is faulty!", s.ecx + 0x04);
    return 1;
}

// The next block must take its new previous link; if not, the removed block
// forgets it.
uint32_t __attribute__((stdcall)) Patch3CheckNext(RegisterSnapshot s) {
    uint32_t next;
    if (!SafeRead32(s.ecx + 0x04, &next) || next == 0 || !Unwritable(next)) return 0;
    CrashReport(Patch3Counter, Patch3Record, s, "(#2) Link to 0x%08x is faulty!", next);
    ClearLink(s.ecx + 0x04);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch4Check(RegisterSnapshot s) {
    if (s.edx == 0 || !Unwritable(s.edx)) return 0;
    CrashReport(Patch4Counter, Patch4Record, s, LinkIsFaulty, s.edx);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch5Check(RegisterSnapshot s) {
    if (!Unwritable(s.eax) && !Unreadable(s.ecx)) return 0;
    CrashReport(Patch5Counter, Patch5Record, s,
                "Invalid parameters (param1: 0x%08x, param2: 0x%08x)!", s.eax, s.ecx);
    return 1;
}
}
