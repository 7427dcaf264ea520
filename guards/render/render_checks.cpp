// Checks of the guards of the game's scene graph and rendering, patches 51 to 69.
#include "guards/render/render_patches.h"
#include "patch/check_shapes.h"
#include "patch/crash_log.h"
#include "patch/guard.h"

namespace {

// True when one of the `dwords` dwords from `first` on does not take a store;
// the probes stop at the first that does not.
bool AnyUnwritable(uint32_t first, int dwords) {
    for (int k = 0; k < dwords; ++k)
        if (Unwritable(first + 4 * k)) return true;
    return false;
}

// A copy of `bytes` bytes to `to` from `from`: the source must be readable,
// then the destination writable.
bool CopyFaulty(uint32_t to, uint32_t from, uint32_t bytes = 4) {
    return Unreadable(from, bytes) || Unwritable(to, bytes);
}

}  // namespace

extern "C" {

uint32_t __attribute__((stdcall)) Patch51Check(RegisterSnapshot s) {
    return CheckReadable(Patch51Counter, Patch51Record, s, s.ecx + 4 * s.eax);
}

uint32_t __attribute__((stdcall)) Patch52Check(RegisterSnapshot s) {
    return CheckReadable(Patch52Counter, Patch52Record, s, s.eax + 0x48);
}

// The routine's first parameter, loaded into ESI; the second is in EDI.
uint32_t __attribute__((stdcall)) Patch53Check(RegisterSnapshot s) {
    if (!Unreadable(s.esi)) return 0;
    CrashReport(Patch53Counter, Patch53Record, s,
                "Invalid parameters (param1: 0x%08x, param2: 0x%08x)!", s.esi, s.edi);
    return 1;
}

// The next byte of the stream; the stub hands the caller's return address in
// ECX.
uint32_t __attribute__((stdcall)) Patch54Check(RegisterSnapshot s) {
    if (!Unreadable(s.esi + 1)) return 0;
    CrashReport(Patch54Counter, Patch54Record, s, "Link to 0x%08x is faulty (called from: 0x%08x)!",
                s.esi + 1, s.ecx - 5);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch55Check(RegisterSnapshot s) {
    return CheckReadable(Patch55Counter, Patch55Record, s, s.eax + 8);
}

// The method's object, which the game uses further on.
uint32_t __attribute__((stdcall)) Patch56Check(RegisterSnapshot s) {
    if (!Unreadable(s.ecx)) return 0;
    CrashReport(Patch56Counter, Patch56Record, s, "Wrong _THIS_ pointer: 0x%08x!", s.ecx);
    return 1;
}

// The table entry, once the stub has loaded the table and the index.
uint32_t __attribute__((stdcall)) Patch57Check(RegisterSnapshot s) {
    return CheckReadable(Patch57Counter, Patch57Record, s, s.ecx + 4 * s.eax);
}

// The method's object, copied into ESI by the stub, before its vtable is read.
uint32_t __attribute__((stdcall)) Patch58Check(RegisterSnapshot s) {
    return CheckReadable(Patch58Counter, Patch58Record, s, s.esi);
}

uint32_t __attribute__((stdcall)) Patch59Check(RegisterSnapshot s) {
    return CheckReadable(Patch59Counter, Patch59Record, s, s.esi);
}

// The method's object, copied into ESI by the stub, up to the field at +8
// that the stub reads.
uint32_t __attribute__((stdcall)) Patch60Check(RegisterSnapshot s) {
    if (!Unreadable(s.esi, 12)) return 0;
    CrashReport(Patch60Counter, Patch60Record, s, "Invalid _this_ pointer: 0x%08x!", s.esi);
    return 1;
}

// The current node of a chain walk must be readable: its link and the dword
// at +4 that the stub loads into ECX. The chain is cut at its head only when
// the head slot EAX+4*EBX is writable and still leads to the node: past the
// first step EAX is the previous node, not the table of heads, and its slot is
// the node's own data.
uint32_t __attribute__((stdcall)) Patch61CheckNode(RegisterSnapshot s) {
    if (!Unreadable(s.esi, 8)) return 0;
    CrashReport(Patch61Counter, Patch61Record, s, LinkIsFaulty, s.esi);
    const uint32_t headSlot = s.eax + 4 * s.ebx;
    uint32_t head;
    if (SafeRead32(headSlot, &head) && head == s.esi) ClearLink(headSlot);
    return 1;
}

// The readable node's link must be null or lead to a readable node; a bad
// link is cut where the node takes the store.
uint32_t __attribute__((stdcall)) Patch61CheckLink(RegisterSnapshot s) {
    uint32_t link;
    if (!SafeRead32(s.esi, &link) || link == 0 || !Unreadable(link)) return 0;
    CrashReport(Patch61Counter, Patch61Record, s, LinkIsFaulty, link);
    ClearLink(s.esi);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch65Check(RegisterSnapshot s) {
    return CheckReadable(Patch65Counter, Patch65Record, s, s.eax);
}

uint32_t __attribute__((stdcall)) Patch66Check(RegisterSnapshot s) {
    return CheckReadable(Patch66Counter, Patch66Record, s, s.edi + 0x28);
}

// The field at +8 of what ESI points at, once the stub has loaded it into EDX.
uint32_t __attribute__((stdcall)) Patch68Check(RegisterSnapshot s) {
    return CheckReadable(Patch68Counter, Patch68Record, s, s.edx + 8);
}

// The copies of 4, 3 and 2 dwords to ESI are made whole or not at all.
uint32_t __attribute__((stdcall)) Patch62Check(RegisterSnapshot s) {
    if (!AnyUnwritable(s.esi, 4)) return 0;
    CrashReport(Patch62Counter, Patch62Record, s,
                "Some of those links are faulty : 0x%08x, 0x%08x, 0x%08x, 0x%08x!", s.esi,
                s.esi + 4, s.esi + 8, s.esi + 0x0C);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch63Check(RegisterSnapshot s) {
    if (!AnyUnwritable(s.esi, 3)) return 0;
    CrashReport(Patch63Counter, Patch63Record, s,
                "Some of those links are faulty : 0x%08x, 0x%08x, 0x%08x!", s.esi, s.esi + 4,
                s.esi + 8);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch64Check(RegisterSnapshot s) {
    if (!AnyUnwritable(s.esi, 2)) return 0;
    CrashReport(Patch64Counter, Patch64Record, s,
                "Some of those links are faulty : 0x%08x, 0x%08x!", s.esi, s.esi + 4);
    return 1;
}

// The first copy: from EAX to ECX.
uint32_t __attribute__((stdcall)) Patch67CheckFirst(RegisterSnapshot s) {
    if (!CopyFaulty(s.ecx, s.eax)) return 0;
    CrashReport(Patch67Counter, Patch67Record, s,
                "(#1) Wrong parameters (to: 0x%08x, from: 0x%08x)!", s.ecx, s.eax);
    return 1;
}

// The second copy: from EDX to EAX.
uint32_t __attribute__((stdcall)) Patch67CheckSecond(RegisterSnapshot s) {
    if (!CopyFaulty(s.eax, s.edx)) return 0;
    CrashReport(Patch67Counter, Patch67Record, s,
                "(#2) Wrong parameters (to: 0x%08x, from: 0x%08x)!", s.eax, s.edx);
    return 1;
}

// The move of ECX dwords from ESI to EDI: the stub makes it itself, so both
// blocks are proven whole. The stub hands the caller's return address in EAX.
uint32_t __attribute__((stdcall)) Patch69Check(RegisterSnapshot s) {
    if (!CopyFaulty(s.edi, s.esi, 4 * s.ecx)) return 0;
    CrashReport(Patch69Counter, Patch69Record, s,
                "Wrong parameters (to: 0x%08x, from: 0x%08x, called from: 0x%08x)!", s.edi, s.esi,
                s.eax - 5);
    return 1;
}
}
