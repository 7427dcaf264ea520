// Checks of the guards of the game's menus, actors and AI processes, patches 30 to 50. Each is
// called by its stub when the stub's test of the pointer or object the game is about to use
// failed: it reports the bad one. A check after a vtable test is handed the word the test read.
#include "guards/interface/interface_patches.h"
#include "patch/check_shapes.h"
#include "patch/guard.h"

extern "C" {

// The byte at ECX+0x48 cannot be read.
uint32_t __attribute__((stdcall)) Patch30Check(RegisterSnapshot s) {
    return ReportFault(Patch30Counter, Patch30Record, s, LinkIsFaulty, s.ecx + 0x48);
}

// The cell the game is about to load, as the stub computed its index.
uint32_t __attribute__((stdcall)) Patch31Check(RegisterSnapshot s) {
    return ReportFault(Patch31Counter, Patch31Record, s, LinkIsFaulty, s.edi + s.edx * 4 + 4);
}

// The object in ECX cannot even give its link at +0x10: it is reported by that field.
uint32_t __attribute__((stdcall)) Patch32CheckLink(RegisterSnapshot s) {
    return ReportFault(Patch32Counter, Patch32Record, s, LinkIsFaulty, s.ecx + 0x10);
}

// The object that link leads to cannot be read at +0x130, the field the game reads.
uint32_t __attribute__((stdcall)) Patch32CheckField(RegisterSnapshot s) {
    uint32_t second;
    SafeRead32(s.ecx + 0x10, &second);
    return ReportFault(Patch32Counter, Patch32Record, s, LinkIsFaulty, second + 0x130);
}

uint32_t __attribute__((stdcall)) Patch33Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch33Counter, Patch33Record, s, InvalidThis, s.ecx, vtable);
}

// The object in ECX has no game vtable, or ends before the list it holds at +0x18.
uint32_t __attribute__((stdcall)) Patch34Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch34Counter, Patch34Record, s, InvalidThis, s.ecx, vtable);
}

// The object in EDI cannot be read up to its byte at +5.
uint32_t __attribute__((stdcall)) Patch35Check(RegisterSnapshot s) {
    return ReportFault(Patch35Counter, Patch35Record, s, LinkIsFaulty, s.edi);
}

uint32_t __attribute__((stdcall)) Patch36Check(RegisterSnapshot s) {
    return ReportFault(Patch36Counter, Patch36Record, s, LinkIsFaulty, s.ecx);
}

uint32_t __attribute__((stdcall)) Patch37Check(RegisterSnapshot s) {
    return ReportFault(Patch37Counter, Patch37Record, s, LinkIsFaulty, s.ecx);
}

// The object embedded at EAX+0x24, whose vtable the game loads, cannot be read.
uint32_t __attribute__((stdcall)) Patch38Check(RegisterSnapshot s) {
    return ReportFault(Patch38Counter, Patch38Record, s, NullReference);
}

// The member object the game is about to call, loaded into ECX, is null.
uint32_t __attribute__((stdcall)) Patch39Check(RegisterSnapshot s) {
    return ReportFault(Patch39Counter, Patch39Record, s, NullReference);
}

uint32_t __attribute__((stdcall)) Patch40Check(RegisterSnapshot s) {
    return ReportFault(Patch40Counter, Patch40Record, s, NullReference);
}

uint32_t __attribute__((stdcall)) Patch41Check(RegisterSnapshot s) {
    return ReportFault(Patch41Counter, Patch41Record, s, LinkIsFaulty, s.ebx);
}

// The object the game function was handed, loaded into EDI, has no game
// vtable, or ends before its byte at +4.
uint32_t __attribute__((stdcall)) Patch42Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch42Counter, Patch42Record, s, InvalidObject, s.edi, vtable);
}

uint32_t __attribute__((stdcall)) Patch43Check(RegisterSnapshot s, uint32_t vtable) {
    return ReportFault(Patch43Counter, Patch43Record, s, InvalidObject, s.edi, vtable);
}

// EAX is null; the report names the object in ECX.
uint32_t __attribute__((stdcall)) Patch44Check(RegisterSnapshot s) {
    uint32_t vtable;
    SafeRead32(s.ecx, &vtable);
    return ReportFault(Patch44Counter, Patch44Record, s,
                       "NULL-pointer reference (this: 0x%08x, vtbl: 0x%08x)!", s.ecx, vtable);
}

// The member object loaded from EDI+0x34 cannot be read.
uint32_t __attribute__((stdcall)) Patch45Check(RegisterSnapshot s) {
    return ReportFault(Patch45Counter, Patch45Record, s, LinkIsFaulty, s.ecx);
}

// The pointer loaded from EDI+0x34 is null; EDI lies 0x58 bytes into the
// world object the report names.
uint32_t __attribute__((stdcall)) Patch46Check(RegisterSnapshot s) {
    const FormIds ids = ObjectFormIds(s.edi - 0x58);
    return ReportFault(Patch46Counter, Patch46Record, s,
                       "NULL-pointer reference (refId: 0x%08x, base refId: 0x%08x)!", ids.refId,
                       ids.baseRefId);
}

uint32_t __attribute__((stdcall)) Patch47Check(RegisterSnapshot s) {
    return ReportFault(Patch47Counter, Patch47Record, s, LinkIsFaulty, s.edx + s.ecx * 4);
}

// The object in EAX is null; the report names the package of the process in ESI.
uint32_t __attribute__((stdcall)) Patch48Check(RegisterSnapshot s) {
    uint32_t package;
    SafeRead32(s.esi + 0x08, &package);
    return ReportFault(Patch48Counter, Patch48Record, s,
                       "NULL-pointer reference (package: 0x%08x)!", package);
}

uint32_t __attribute__((stdcall)) Patch49Check(RegisterSnapshot s) {
    return ReportFault(Patch49Counter, Patch49Record, s, LinkIsFaulty, s.edi);
}

// The node the list walk has reached cannot be read up to its link at +4.
uint32_t __attribute__((stdcall)) Patch50Check(RegisterSnapshot s) {
    return ReportFault(Patch50Counter, Patch50Record, s, LinkIsFaulty, s.eax);
}
}
