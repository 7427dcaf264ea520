// Checks of the guards of the game's scene graph and rendering, patches 51 to
// 69. Each is called by its stub when the stub's test of the memory the game
// is about to use failed: it reports what failed and, for the chain walk,
// cuts the link that leads there.
#include "guards/render/render_patches.h"
#include "patch/check_shapes.h"
#include "patch/guard.h"

extern "C" {

// The float of element EAX of the array at ECX cannot be read.
uint32_t __attribute__((stdcall)) Patch51Check(RegisterSnapshot s) {
    return ReportFault(Patch51Counter, Patch51Record, s, LinkIsFaulty, s.ecx + 4 * s.eax);
}

uint32_t __attribute__((stdcall)) Patch52Check(RegisterSnapshot s) {
    return ReportFault(Patch52Counter, Patch52Record, s, LinkIsFaulty, s.eax + 0x48);
}

// The routine's first parameter, loaded into ESI, cannot be read; the second
// is in EDI.
uint32_t __attribute__((stdcall)) Patch53Check(RegisterSnapshot s) {
    return ReportFault(Patch53Counter, Patch53Record, s,
                       "Invalid parameters (param1: 0x%08x, param2: 0x%08x)!", s.esi, s.edi);
}

// The next byte of the stream cannot be read; the stub hands the caller's
// return address in ECX.
uint32_t __attribute__((stdcall)) Patch54Check(RegisterSnapshot s) {
    return ReportFault(Patch54Counter, Patch54Record, s,
                       "Link to 0x%08x is faulty (called from: 0x%08x)!", s.esi + 1, s.ecx - 5);
}

uint32_t __attribute__((stdcall)) Patch55Check(RegisterSnapshot s) {
    return ReportFault(Patch55Counter, Patch55Record, s, LinkIsFaulty, s.eax + 8);
}

// The method's object, which the game uses further on, cannot be read.
uint32_t __attribute__((stdcall)) Patch56Check(RegisterSnapshot s) {
    return ReportFault(Patch56Counter, Patch56Record, s, "Wrong _THIS_ pointer: 0x%08x!", s.ecx);
}

// The table entry, once the stub has loaded the table and the index.
uint32_t __attribute__((stdcall)) Patch57Check(RegisterSnapshot s) {
    return ReportFault(Patch57Counter, Patch57Record, s, LinkIsFaulty, s.ecx + 4 * s.eax);
}

// The method's object, copied into ESI by the stub, before its vtable is read.
uint32_t __attribute__((stdcall)) Patch58Check(RegisterSnapshot s) {
    return ReportFault(Patch58Counter, Patch58Record, s, LinkIsFaulty, s.esi);
}

uint32_t __attribute__((stdcall)) Patch59Check(RegisterSnapshot s) {
    return ReportFault(Patch59Counter, Patch59Record, s, LinkIsFaulty, s.esi);
}

// The method's object, copied into ESI by the stub, cannot be read up to the
// field at +8 that the stub reads.
uint32_t __attribute__((stdcall)) Patch60Check(RegisterSnapshot s) {
    return ReportFault(Patch60Counter, Patch60Record, s, "Invalid _this_ pointer: 0x%08x!", s.esi);
}

// The current node of a chain walk cannot be read up to the dword at +4. The
// chain is cut at its head only when the head slot EAX+4*EBX is writable and
// still leads to the node: past the first step EAX is the previous node, not
// the table of heads, and its slot is the node's own data.
uint32_t __attribute__((stdcall)) Patch61CheckNode(RegisterSnapshot s) {
    ReportFault(Patch61Counter, Patch61Record, s, LinkIsFaulty, s.esi);
    const uint32_t headSlot = s.eax + 4 * s.ebx;
    uint32_t head;
    if (SafeRead32(headSlot, &head) && head == s.esi) ClearLink(headSlot);
    return 1;
}

// The readable node's link leads to a node that cannot be read: it is cut
// where the node takes the store.
uint32_t __attribute__((stdcall)) Patch61CheckLink(RegisterSnapshot s) {
    uint32_t link;
    SafeRead32(s.esi, &link);
    ReportFault(Patch61Counter, Patch61Record, s, LinkIsFaulty, link);
    ClearLink(s.esi);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch65Check(RegisterSnapshot s) {
    return ReportFault(Patch65Counter, Patch65Record, s, LinkIsFaulty, s.eax);
}

uint32_t __attribute__((stdcall)) Patch66Check(RegisterSnapshot s) {
    return ReportFault(Patch66Counter, Patch66Record, s, LinkIsFaulty, s.edi + 0x28);
}

// The field at +8 of what ESI points at, once the stub has loaded it into EDX.
uint32_t __attribute__((stdcall)) Patch68Check(RegisterSnapshot s) {
    return ReportFault(Patch68Counter, Patch68Record, s, LinkIsFaulty, s.edx + 8);
}

// One of the 4, 3 and 2 dwords from ESI on does not take a store: the copy is
// left out whole, and the message names every destination dword.
uint32_t __attribute__((stdcall)) Patch62Check(RegisterSnapshot s) {
    return ReportFault(Patch62Counter, Patch62Record, s,
                       "Some of those links are faulty : 0x%08x, 0x%08x, 0x%08x, 0x%08x!", s.esi,
                       s.esi + 4, s.esi + 8, s.esi + 0x0C);
}

uint32_t __attribute__((stdcall)) Patch63Check(RegisterSnapshot s) {
    return ReportFault(Patch63Counter, Patch63Record, s,
                       "Some of those links are faulty : 0x%08x, 0x%08x, 0x%08x!", s.esi, s.esi + 4,
                       s.esi + 8);
}

uint32_t __attribute__((stdcall)) Patch64Check(RegisterSnapshot s) {
    return ReportFault(Patch64Counter, Patch64Record, s,
                       "Some of those links are faulty : 0x%08x, 0x%08x!", s.esi, s.esi + 4);
}

// The first copy's source, EAX, cannot be read, or its destination, ECX, does
// not take the bytes.
uint32_t __attribute__((stdcall)) Patch67CheckFirst(RegisterSnapshot s) {
    return ReportFault(Patch67Counter, Patch67Record, s,
                       "(#1) Wrong parameters (to: 0x%08x, from: 0x%08x)!", s.ecx, s.eax);
}

// The second copy: from EDX to EAX.
uint32_t __attribute__((stdcall)) Patch67CheckSecond(RegisterSnapshot s) {
    return ReportFault(Patch67Counter, Patch67Record, s,
                       "(#2) Wrong parameters (to: 0x%08x, from: 0x%08x)!", s.eax, s.edx);
}

// The move of ECX dwords from ESI to EDI, which the stub makes itself: one of
// the blocks is not whole. The stub hands the caller's return address in EAX.
uint32_t __attribute__((stdcall)) Patch69Check(RegisterSnapshot s) {
    return ReportFault(Patch69Counter, Patch69Record, s,
                       "Wrong parameters (to: 0x%08x, from: 0x%08x, called from: 0x%08x)!", s.edi,
                       s.esi, s.eax - 5);
}
}
