// Checks of the guards of the game's extra-data lists, objects and chain
// walks, patches 6 to 29. Each is called by its stub when the stub's test of
// the list, object, node or link the game is about to use failed: it reports
// the bad one and, where its guard repairs, cuts the link that leads to it.
// The checks after a vtable test get the word it read. Every word they read
// goes through SafeRead32, every word they clear through ClearLink.
#include "guards/extradata/extradata_patches.h"
#include "patch/check_shapes.h"
#include "patch/guard.h"

namespace {

// An extra-data list lies at +0x44 of the world object that holds it.
FormIds ListOwnerIds(uint32_t list) { return ObjectFormIds(list - 0x44); }

constexpr char InvalidThisUpper[] = "Invalid _THIS_ pointer: 0x%08x (vtbl: 0x%08x)";
constexpr char LinkWithVtableIsFaulty[] = "Link to 0x%08x is faulty (vtbl: 0x%08x)!";

}  // namespace

extern "C" {

// The list in ECX is no game object.
uint32_t __attribute__((stdcall)) Patch6Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch6Counter, Patch6Record, s, InvalidThis, s.ecx, vtable);
}

// The entry that the link at EAX+8 leads to cannot be read at its own link,
// or the link is 0, or the entry in EAX cannot give its link. The stub cuts
// the chain.
uint32_t __attribute__((stdcall)) Patch7Check(RegisterSnapshot s) {
    const FormIds ids = ListOwnerIds(s.esi);
    return ReportFault(Patch7Counter, Patch7Record, s,
                       "Some of object's ExtraData are faulty (pointer: 0x%08x, extraList: 0x%08x; "
                       "object refId: 0x%08x, base refId: 0x%08x)!",
                       s.eax + 0x08, s.esi, ids.refId, ids.baseRefId);
}

// The list in ECX is no game object, or cannot be read.
uint32_t __attribute__((stdcall)) Patch8Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch8Counter, Patch8Record, s, InvalidThisUpper, s.ecx, vtable);
}

// The first entry of the list in EBP, now in ESI, cannot be read up to its
// link, or at its first word where the walk does not read it: the list is
// emptied. The stub hands in the searched type in the
// snapshot's eax, so that the report shows it in its type field and its
// register line.
uint32_t __attribute__((stdcall)) Patch9CheckFirst(RegisterSnapshot s) {
    const FormIds ids = ListOwnerIds(s.ebp);
    ReportFault(Patch9Counter, Patch9Record, s,
                "All of object's ExtraData are faulty (pointer: 0x%08x, extraList: 0x%08x, type: "
                "0x%08x; object refId: 0x%08x, base refId: 0x%08x)!",
                s.esi, s.ebp, s.eax, ids.refId, ids.baseRefId);
    ClearLink(s.ebp + 0x04);
    return 1;
}

// The entry that the link at ESI+8 leads to cannot be read up to its own
// link, or at its first word where the walk stops before it: the chain ends
// at ESI. The type is in the snapshot's eax, as above.
uint32_t __attribute__((stdcall)) Patch9CheckLink(RegisterSnapshot s) {
    const FormIds ids = ListOwnerIds(s.ebp);
    ReportFault(Patch9Counter, Patch9Record, s,
                "Some of object's ExtraData are faulty (pointer: 0x%08x, extraList: 0x%08x, type: "
                "0x%08x; object refId: 0x%08x, base refId: 0x%08x)!",
                s.esi + 0x08, s.ebp, s.eax, ids.refId, ids.baseRefId);
    ClearLink(s.esi + 0x08);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch10Check(RegisterSnapshot s) {
    return ReportFault(Patch10Counter, Patch10Record, s, LinkIsFaulty, s.eax + 0x0C);
}

uint32_t __attribute__((stdcall)) Patch11Check(RegisterSnapshot s) {
    return ReportFault(Patch11Counter, Patch11Record, s, LinkIsFaulty, s.ecx);
}

uint32_t __attribute__((stdcall)) Patch12Check(RegisterSnapshot s) {
    return ReportFault(Patch12Counter, Patch12Record, s, NullReference);
}

// The function's second stack argument, `argument`, which the stub read at
// EBP+0xC once it had opened the frame, does not point to readable memory.
uint32_t __attribute__((stdcall)) Patch13Check(RegisterSnapshot s, uint32_t argument) {
    return ReportFault(Patch13Counter, Patch13Record, s, LinkIsFaulty, argument);
}

uint32_t __attribute__((stdcall)) Patch14Check(RegisterSnapshot s) {
    return ReportFault(Patch14Counter, Patch14Record, s, NullReference);
}

uint32_t __attribute__((stdcall)) Patch15Check(RegisterSnapshot s) {
    return ReportFault(Patch15Counter, Patch15Record, s, LinkIsFaulty, s.eax + 0x1C);
}

// The object in slot EBX of the table in EDX is no game object: the slot
// forgets it.
uint32_t __attribute__((stdcall)) Patch16Check(RegisterSnapshot s, uint32_t vtable) {
    ReportFault(Patch16Counter, Patch16Record, s, LinkWithVtableIsFaulty, s.esi, vtable);
    ClearLink(s.edx + 4 * s.ebx);
    return 1;
}

// The object in EDI is no game object, or cannot be read up to its member at
// +0xC.
uint32_t __attribute__((stdcall)) Patch17Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch17Counter, Patch17Record, s, InvalidThisUpper, s.edi, vtable);
}

// The stub has loaded the object's vtable into EDX.
uint32_t __attribute__((stdcall)) Patch18Check(RegisterSnapshot s) {
    return ReportFault(Patch18Counter, Patch18Record, s, "Wrong vtbl of object (vtbl: 0x%08x)!",
                       s.edx);
}

uint32_t __attribute__((stdcall)) Patch19Check(RegisterSnapshot s) {
    return ReportFault(Patch19Counter, Patch19Record, s, LinkIsFaulty, s.ecx);
}

// P, in EAX, cannot be read.
uint32_t __attribute__((stdcall)) Patch20CheckList(RegisterSnapshot s) {
    return ReportFault(Patch20Counter, Patch20Record, s, "0x0048E7F4. Link is faulty (0x%08x)!",
                       s.eax);
}

// The node in EAX cannot be read. The stub empties the list.
uint32_t __attribute__((stdcall)) Patch20CheckNode(RegisterSnapshot s) {
    return ReportFault(Patch20Counter, Patch20Record, s, "0x0048E811. Link is faulty (0x%08x)!",
                       s.eax);
}

// The node that the link at EAX+4, holding `link`, leads to cannot be read:
// the list ends at EAX.
uint32_t __attribute__((stdcall)) Patch20CheckLink(RegisterSnapshot s, uint32_t link) {
    ReportFault(Patch20Counter, Patch20Record, s, "0x0048E819. Link is faulty (0x%08x)!", link);
    ClearLink(s.eax + 0x04);
    return 1;
}

// The float at +0x50 or the counter at +0x54 of the node in EAX does not
// take the stub's store.
uint32_t __attribute__((stdcall)) Patch21Check(RegisterSnapshot s) {
    return ReportFault(Patch21Counter, Patch21Record, s, NullReference);
}

// The method's argument object, in ESI, is no game object.
uint32_t __attribute__((stdcall)) Patch22Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch22Counter, Patch22Record, s, InvalidObject, s.esi, vtable);
}

// The object in ECX is no game object, or cannot be read up to its dword at
// +0x3C, as the stub reads its byte at +0x24 and that dword.
uint32_t __attribute__((stdcall)) Patch23Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch23Counter, Patch23Record, s, InvalidThis, s.ecx, vtable);
}

// The object the pair at EAX links, in ESI, is no readable game object: the
// pair forgets it.
uint32_t __attribute__((stdcall)) Patch24Check(RegisterSnapshot s, uint32_t vtable) {
    ReportFault(Patch24Counter, Patch24Record, s, LinkWithVtableIsFaulty, s.esi, vtable);
    ClearLink(s.eax);
    return 1;
}

// The object the method returned, in EAX, cannot be read at +4.
uint32_t __attribute__((stdcall)) Patch25Check(RegisterSnapshot s) {
    return ReportFault(Patch25Counter, Patch25Record, s, LinkIsFaulty, s.eax + 0x04);
}

// The world object in ECX has no base object: EAX, its pointer, is 0.
uint32_t __attribute__((stdcall)) Patch26Check(RegisterSnapshot s) {
    const FormIds ids = ObjectFormIds(s.ecx);
    return ReportFault(
        Patch26Counter, Patch26Record, s,
        "BaseForm pointer is NULL (object :0x%08x, refId :0x%08x, refBaseId : 0x%08x)!", s.ecx,
        ids.refId, ids.baseRefId);
}

// The table entry ECX + 4 * EAX, its address computed in 32 bits, cannot be
// read. The table is no world object, so the report has no ids to show.
uint32_t __attribute__((stdcall)) Patch27Check(RegisterSnapshot s) {
    return ReportFault(Patch27Counter, Patch27Record, s,
                       "Link is faulty: 0x%08x (refId: 0x%08x, base refId: 0x%08x)!",
                       s.ecx + 4 * s.eax, 0xFFFFFFFFu, 0xFFFFFFFFu);
}

// The object in ECX cannot be read at its first-node link, +8.
uint32_t __attribute__((stdcall)) Patch28CheckObject(RegisterSnapshot s) {
    return ReportFault(Patch28Counter, Patch28Record, s, "Invalid _THIS_ pointer: 0x%08x!", s.ecx);
}

// The node in EAX cannot be read, its item and its link at +4. The stub cuts
// the link that led to it.
uint32_t __attribute__((stdcall)) Patch28CheckNode(RegisterSnapshot s) {
    return ReportFault(Patch28Counter, Patch28Record, s, LinkIsFaulty, s.eax);
}

// The node's item, in ECX, does not take the store at +4. The stub makes the
// node forget it.
uint32_t __attribute__((stdcall)) Patch28CheckItem(RegisterSnapshot s) {
    return ReportFault(Patch28Counter, Patch28Record, s, LinkIsFaulty, s.ecx + 0x04);
}

// The node in EBX cannot be read, its item and its link at +4.
uint32_t __attribute__((stdcall)) Patch29Check(RegisterSnapshot s) {
    return ReportFault(Patch29Counter, Patch29Record, s, LinkIsFaulty, s.ebx);
}
}
