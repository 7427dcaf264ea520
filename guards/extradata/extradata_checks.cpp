// Checks of the guards of the game's extra-data lists, objects and chain
// walks, patches 6 to 29: each probes the list, object, node or link the game
// is about to use, reports a bad one and, where its guard repairs, cuts the
// link that leads to it. Every word they read goes through SafeRead32, every
// word they clear through ClearLink.
#include "guards/extradata/extradata_patches.h"
#include "patch/check_shapes.h"
#include "patch/crash_log.h"
#include "patch/guard.h"

namespace {

// An extra-data list lies at +0x44 of the world object that holds it.
FormIds ListOwnerIds(uint32_t list) { return ObjectFormIds(list - 0x44); }

// The bytes of an extra-data entry that the walks read: its type at +4 and
// the next entry at +8.
constexpr uint32_t EntryBytes = 12;

// As CheckGameObject, and the object's first `bytes` bytes must be readable.
// Both tests are made whatever the first one found.
uint32_t CheckReadableVtable(PatchCounter& counter, const PatchRecord& record,
                             const RegisterSnapshot& s, uint32_t object, const char* message,
                             uint32_t bytes = 4) {
    uint32_t vtable;
    const bool gameVtable = HasGameVtable(object, &vtable);
    const bool readable = !Unreadable(object, bytes);
    if (gameVtable && readable) return 0;
    CrashReport(counter, record, s, message, object, vtable);
    return 1;
}

}  // namespace

extern "C" {

uint32_t __attribute__((stdcall)) Patch6Check(RegisterSnapshot s) {
    return CheckGameObject(Patch6Counter, Patch6Record, s, s.ecx, InvalidThis);
}

// The entry that the link at EAX+8 leads to must be readable up to its own
// link, which the stub reads next; a link of 0 fails too. The stub cuts the
// chain.
uint32_t __attribute__((stdcall)) Patch7Check(RegisterSnapshot s) {
    uint32_t next;
    SafeRead32(s.eax + 0x08, &next);
    if (!Unreadable(next, EntryBytes)) return 0;
    const FormIds ids = ListOwnerIds(s.esi);
    CrashReport(Patch7Counter, Patch7Record, s,
                "Some of object's ExtraData are faulty (pointer: 0x%08x, extraList: 0x%08x; object "
                "refId: 0x%08x, base refId: 0x%08x)!",
                s.eax + 0x08, s.esi, ids.refId, ids.baseRefId);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch8Check(RegisterSnapshot s) {
    return CheckReadableVtable(Patch8Counter, Patch8Record, s, s.ecx,
                               "Invalid _THIS_ pointer: 0x%08x (vtbl: 0x%08x)");
}

// The first entry of the list in EBP, now in ESI, must be readable up to its
// link, as the stub reads its type and its link; if not, the list is emptied.
// The stub hands in the searched type in the snapshot's eax, so that the
// report shows it in its type field and its register line.
uint32_t __attribute__((stdcall)) Patch9CheckFirst(RegisterSnapshot s) {
    if (s.esi == 0 || !Unreadable(s.esi, EntryBytes)) return 0;
    const FormIds ids = ListOwnerIds(s.ebp);
    CrashReport(Patch9Counter, Patch9Record, s,
                "All of object's ExtraData are faulty (pointer: 0x%08x, extraList: 0x%08x, type: "
                "0x%08x; object refId: 0x%08x, base refId: 0x%08x)!",
                s.esi, s.ebp, s.eax, ids.refId, ids.baseRefId);
    ClearLink(s.ebp + 0x04);
    return 1;
}

// The entry that the link at ESI+8 leads to must be readable up to its own
// link; if not, the chain ends at ESI. The type is in the snapshot's eax, as
// above.
uint32_t __attribute__((stdcall)) Patch9CheckLink(RegisterSnapshot s) {
    uint32_t next;
    SafeRead32(s.esi + 0x08, &next);
    if (next == 0 || !Unreadable(next, EntryBytes)) return 0;
    const FormIds ids = ListOwnerIds(s.ebp);
    CrashReport(Patch9Counter, Patch9Record, s,
                "Some of object's ExtraData are faulty (pointer: 0x%08x, extraList: 0x%08x, type: "
                "0x%08x; object refId: 0x%08x, base refId: 0x%08x)!",
                s.esi + 0x08, s.ebp, s.eax, ids.refId, ids.baseRefId);
    ClearLink(s.esi + 0x08);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch10Check(RegisterSnapshot s) {
    return CheckReadable(Patch10Counter, Patch10Record, s, s.eax + 0x0C);
}

uint32_t __attribute__((stdcall)) Patch11Check(RegisterSnapshot s) {
    return CheckWritable(Patch11Counter, Patch11Record, s, s.ecx);
}

uint32_t __attribute__((stdcall)) Patch12Check(RegisterSnapshot s) {
    if (!Unwritable(s.eax)) return 0;
    CrashReport(Patch12Counter, Patch12Record, s, NullReference);
    return 1;
}

// The function's second stack argument, at EBP+0xC once the stub has opened
// the frame, must point to readable memory.
uint32_t __attribute__((stdcall)) Patch13Check(RegisterSnapshot s) {
    uint32_t argument;
    SafeRead32(s.ebp + 0x0C, &argument);
    return CheckReadable(Patch13Counter, Patch13Record, s, argument);
}

uint32_t __attribute__((stdcall)) Patch14Check(RegisterSnapshot s) {
    return CheckNotNull(Patch14Counter, Patch14Record, s, s.eax);
}

uint32_t __attribute__((stdcall)) Patch15Check(RegisterSnapshot s) {
    return CheckReadable(Patch15Counter, Patch15Record, s, s.eax + 0x1C);
}

// The object in the table slot must be a game object; an empty slot passes.
// The stub clears the slot.
uint32_t __attribute__((stdcall)) Patch16Check(RegisterSnapshot s) {
    if (s.esi == 0) return 0;
    return CheckGameObject(Patch16Counter, Patch16Record, s, s.esi,
                           "Link to 0x%08x is faulty (vtbl: 0x%08x)!");
}

// The object in EDI must be readable up to its member at +0xC, which the stub
// loads.
uint32_t __attribute__((stdcall)) Patch17Check(RegisterSnapshot s) {
    return CheckReadableVtable(Patch17Counter, Patch17Record, s, s.edi,
                               "Invalid _THIS_ pointer: 0x%08x (vtbl: 0x%08x)", 0x10);
}

// The stub has loaded the object's vtable into EDX.
uint32_t __attribute__((stdcall)) Patch18Check(RegisterSnapshot s) {
    if (HostVtableRange(s.edx)) return 0;
    CrashReport(Patch18Counter, Patch18Record, s, "Wrong vtbl of object (vtbl: 0x%08x)!", s.edx);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch19Check(RegisterSnapshot s) {
    return CheckReadable(Patch19Counter, Patch19Record, s, s.ecx);
}

// P, in EAX, must be readable.
uint32_t __attribute__((stdcall)) Patch20CheckList(RegisterSnapshot s) {
    return CheckReadable(Patch20Counter, Patch20Record, s, s.eax,
                         "0x0048E7F4. Link is faulty (0x%08x)!");
}

// The node in EAX must be readable. The stub empties the list.
uint32_t __attribute__((stdcall)) Patch20CheckNode(RegisterSnapshot s) {
    return CheckReadable(Patch20Counter, Patch20Record, s, s.eax,
                         "0x0048E811. Link is faulty (0x%08x)!");
}

// The node that the link at EAX+4 leads to must be readable; if not, the list
// ends at EAX.
uint32_t __attribute__((stdcall)) Patch20CheckLink(RegisterSnapshot s) {
    uint32_t next;
    SafeRead32(s.eax + 0x04, &next);
    if (next == 0 || !Unreadable(next)) return 0;
    CrashReport(Patch20Counter, Patch20Record, s, "0x0048E819. Link is faulty (0x%08x)!", next);
    ClearLink(s.eax + 0x04);
    return 1;
}

// The float at +0x50 and the counter at +0x54 of the node in EAX must take
// the stub's stores.
uint32_t __attribute__((stdcall)) Patch21Check(RegisterSnapshot s) {
    if (!Unwritable(s.eax + 0x50, 8)) return 0;
    CrashReport(Patch21Counter, Patch21Record, s, NullReference);
    return 1;
}

// The method's argument object, in ESI, must be a game object.
uint32_t __attribute__((stdcall)) Patch22Check(RegisterSnapshot s) {
    return CheckGameObject(Patch22Counter, Patch22Record, s, s.esi, InvalidObject);
}

// The object in ECX must be a game object, readable up to its dword at +0x3C,
// as the stub reads its byte at +0x24 and that dword. Its first and its last
// word read prove the 64 bytes between them readable: they span at most two
// pages.
uint32_t __attribute__((stdcall)) Patch23Check(RegisterSnapshot s) {
    uint32_t vtable, lastWord;
    if (HasGameVtable(s.ecx, &vtable) && SafeRead32(s.ecx + 0x3C, &lastWord)) return 0;
    CrashReport(Patch23Counter, Patch23Record, s, InvalidThis, s.ecx, vtable);
    return 1;
}

// The object the pair at EAX links, in ESI, must be a readable game object;
// if not, the pair forgets it.
uint32_t __attribute__((stdcall)) Patch24Check(RegisterSnapshot s) {
    if (!CheckReadableVtable(Patch24Counter, Patch24Record, s, s.esi,
                             "Link to 0x%08x is faulty (vtbl: 0x%08x)!"))
        return 0;
    ClearLink(s.eax);
    return 1;
}

// The object the method returned, in EAX, must be readable at +4.
uint32_t __attribute__((stdcall)) Patch25Check(RegisterSnapshot s) {
    return CheckReadable(Patch25Counter, Patch25Record, s, s.eax + 0x04);
}

// EAX holds the base object pointer of the world object in ECX.
uint32_t __attribute__((stdcall)) Patch26Check(RegisterSnapshot s) {
    if (s.eax != 0) return 0;
    const FormIds ids = ObjectFormIds(s.ecx);
    CrashReport(Patch26Counter, Patch26Record, s,
                "BaseForm pointer is NULL (object :0x%08x, refId :0x%08x, refBaseId : 0x%08x)!",
                s.ecx, ids.refId, ids.baseRefId);
    return 1;
}

// The table entry ECX + 4 * EAX must be readable. The table is no world
// object, so the report has no ids to show.
uint32_t __attribute__((stdcall)) Patch27Check(RegisterSnapshot s) {
    const uint32_t entry = s.ecx + 4 * s.eax;
    if (!Unreadable(entry)) return 0;
    CrashReport(Patch27Counter, Patch27Record, s,
                "Link is faulty: 0x%08x (refId: 0x%08x, base refId: 0x%08x)!", entry, 0xFFFFFFFFu,
                0xFFFFFFFFu);
    return 1;
}

// The object in ECX must be readable at its first-node link, +8.
uint32_t __attribute__((stdcall)) Patch28CheckObject(RegisterSnapshot s) {
    if (!Unreadable(s.ecx + 0x08)) return 0;
    CrashReport(Patch28Counter, Patch28Record, s, "Invalid _THIS_ pointer: 0x%08x!", s.ecx);
    return 1;
}

// The node in EAX must be readable, its item and its link at +4. The stub
// cuts the link that led to it.
uint32_t __attribute__((stdcall)) Patch28CheckNode(RegisterSnapshot s) {
    return CheckReadable(Patch28Counter, Patch28Record, s, s.eax, LinkIsFaulty, 8);
}

// The node's item, in ECX, must take the store at +4. The stub makes the node
// forget it.
uint32_t __attribute__((stdcall)) Patch28CheckItem(RegisterSnapshot s) {
    return CheckWritable(Patch28Counter, Patch28Record, s, s.ecx + 0x04);
}

// The node in EBX must be readable, its item and its link at +4. The link
// that leads to unreadable memory is cut without a report, unless ESI is the
// node's address + 0x48; a link of 0 is left as it is.
uint32_t __attribute__((stdcall)) Patch29Check(RegisterSnapshot s) {
    if (CheckReadable(Patch29Counter, Patch29Record, s, s.ebx, LinkIsFaulty, 8)) return 1;
    if (s.esi == s.ebx + 0x48) return 0;
    uint32_t next;
    SafeRead32(s.ebx + 0x04, &next);
    if (next != 0 && Unreadable(next)) ClearLink(s.ebx + 0x04);
    return 0;
}
}
