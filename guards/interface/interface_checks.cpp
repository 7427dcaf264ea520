// Checks of the guards of the game's menus, actors and AI processes, patches 30 to 50.
#include "guards/interface/interface_patches.h"
#include "patch/check_shapes.h"
#include "patch/crash_log.h"
#include "patch/guard.h"

namespace {

// As CheckGameObject, and the object must be readable through its first
// `bytes` bytes, which its stub reads next. The first word and the last one
// read prove every byte between them readable: fewer than a page, they touch
// at most two pages. A failed read of the last word is reported as a bad
// object, with the vtable word that was read.
uint32_t CheckGameObjectThrough(PatchCounter& counter, const PatchRecord& record,
                                const RegisterSnapshot& s, uint32_t object, const char* message,
                                uint32_t bytes) {
    uint32_t vtable, lastWord;
    if (HasGameVtable(object, &vtable) && SafeRead32(object + bytes - 4, &lastWord)) return 0;
    CrashReport(counter, record, s, message, object, vtable);
    return 1;
}

}  // namespace

extern "C" {

uint32_t __attribute__((stdcall)) Patch30Check(RegisterSnapshot s) {
    return CheckReadable(Patch30Counter, Patch30Record, s, s.ecx + 0x48);
}

// The cell the game is about to load, as the stub computed its index.
uint32_t __attribute__((stdcall)) Patch31Check(RegisterSnapshot s) {
    return CheckReadable(Patch31Counter, Patch31Record, s, s.edi + s.edx * 4 + 4);
}

// The object in ECX holds at +0x10 the object whose field +0x130 the game
// reads; an object that cannot even give that link is reported by its own
// field.
uint32_t __attribute__((stdcall)) Patch32Check(RegisterSnapshot s) {
    uint32_t second;
    if (!SafeRead32(s.ecx + 0x10, &second)) {
        CrashReport(Patch32Counter, Patch32Record, s, LinkIsFaulty, s.ecx + 0x10);
        return 1;
    }
    return CheckReadable(Patch32Counter, Patch32Record, s, second + 0x130);
}

uint32_t __attribute__((stdcall)) Patch33Check(RegisterSnapshot s) {
    return CheckGameObject(Patch33Counter, Patch33Record, s, s.ecx, InvalidThis);
}

// The object in ECX, readable up to the list it holds at +0x18.
uint32_t __attribute__((stdcall)) Patch34Check(RegisterSnapshot s) {
    return CheckGameObjectThrough(Patch34Counter, Patch34Record, s, s.ecx, InvalidThis, 0x1C);
}

// The object in EDI, readable up to its byte at +5.
uint32_t __attribute__((stdcall)) Patch35Check(RegisterSnapshot s) {
    return CheckReadable(Patch35Counter, Patch35Record, s, s.edi, LinkIsFaulty, 6);
}

uint32_t __attribute__((stdcall)) Patch36Check(RegisterSnapshot s) {
    return CheckReadable(Patch36Counter, Patch36Record, s, s.ecx);
}

uint32_t __attribute__((stdcall)) Patch37Check(RegisterSnapshot s) {
    return CheckReadable(Patch37Counter, Patch37Record, s, s.ecx);
}

// The object embedded at EAX+0x24, whose vtable the game loads.
uint32_t __attribute__((stdcall)) Patch38Check(RegisterSnapshot s) {
    if (!Unreadable(s.eax + 0x24)) return 0;
    CrashReport(Patch38Counter, Patch38Record, s, NullReference);
    return 1;
}

// The member object the game is about to call, loaded into ECX.
uint32_t __attribute__((stdcall)) Patch39Check(RegisterSnapshot s) {
    return CheckNotNull(Patch39Counter, Patch39Record, s, s.ecx);
}

uint32_t __attribute__((stdcall)) Patch40Check(RegisterSnapshot s) {
    return CheckNotNull(Patch40Counter, Patch40Record, s, s.ebx);
}

uint32_t __attribute__((stdcall)) Patch41Check(RegisterSnapshot s) {
    return CheckReadable(Patch41Counter, Patch41Record, s, s.ebx);
}

// The object the game function was handed, loaded into EDI, readable up to
// its byte at +4.
uint32_t __attribute__((stdcall)) Patch42Check(RegisterSnapshot s) {
    return CheckGameObjectThrough(Patch42Counter, Patch42Record, s, s.edi, InvalidObject, 5);
}

uint32_t __attribute__((stdcall)) Patch43Check(RegisterSnapshot s) {
    return CheckGameObject(Patch43Counter, Patch43Record, s, s.edi, InvalidObject);
}

// Reports a null EAX with the object in ECX; the stub makes its own test.
uint32_t __attribute__((stdcall)) Patch44Check(RegisterSnapshot s) {
    if (s.eax != 0) return 0;
    uint32_t vtable;
    SafeRead32(s.ecx, &vtable);
    CrashReport(Patch44Counter, Patch44Record, s,
                "NULL-pointer reference (this: 0x%08x, vtbl: 0x%08x)!", s.ecx, vtable);
    return 1;
}

// The member object loaded from EDI+0x34.
uint32_t __attribute__((stdcall)) Patch45Check(RegisterSnapshot s) {
    return CheckReadable(Patch45Counter, Patch45Record, s, s.ecx);
}

// The pointer loaded from EDI+0x34; EDI lies 0x58 bytes into the world
// object the report names.
uint32_t __attribute__((stdcall)) Patch46Check(RegisterSnapshot s) {
    if (s.ecx != 0) return 0;
    const FormIds ids = ObjectFormIds(s.edi - 0x58);
    CrashReport(Patch46Counter, Patch46Record, s,
                "NULL-pointer reference (refId: 0x%08x, base refId: 0x%08x)!", ids.refId,
                ids.baseRefId);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch47Check(RegisterSnapshot s) {
    return CheckReadable(Patch47Counter, Patch47Record, s, s.edx + s.ecx * 4);
}

// A null object in EAX, reported with the package of the process in ESI.
uint32_t __attribute__((stdcall)) Patch48Check(RegisterSnapshot s) {
    if (s.eax != 0) return 0;
    uint32_t package;
    SafeRead32(s.esi + 0x08, &package);
    CrashReport(Patch48Counter, Patch48Record, s, "NULL-pointer reference (package: 0x%08x)!",
                package);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch49Check(RegisterSnapshot s) {
    return CheckReadable(Patch49Counter, Patch49Record, s, s.edi);
}

// The node the list walk has reached, its value and its link at +4.
uint32_t __attribute__((stdcall)) Patch50Check(RegisterSnapshot s) {
    return CheckReadable(Patch50Counter, Patch50Record, s, s.eax, LinkIsFaulty, 8);
}
}
