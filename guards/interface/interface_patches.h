// Patch records of the guards for the interface menus, actors and AI processes: patches 30 to 50.
#pragma once

#include "patch/patch_record.h"

extern "C" {
// Each address is stored in the record of the same number, and pairing a stub with another patch's
// record would give it the wrong site and resume addresses. The compiler cannot notice such a
// mix-up, as all the stubs have the same type.
void Patch30Stub();
void Patch31Stub();
void Patch32Stub();
void Patch33Stub();
void Patch34Stub();
void Patch35Stub();
void Patch36Stub();
void Patch37Stub();
void Patch38Stub();
void Patch39Stub();
void Patch40Stub();
void Patch41Stub();
void Patch42Stub();
void Patch43Stub();
void Patch44Stub();
void Patch45Stub();
void Patch46Stub();
void Patch47Stub();
void Patch48Stub();
void Patch49Stub();
void Patch50Stub();
// These declarations give the const records external linkage, so their defining file must see them
// before the definitions. Without that the records would be private to it and the patch table
// would not link.
extern const PatchRecord Patch30Record;
extern const PatchRecord Patch31Record;
extern const PatchRecord Patch32Record;
extern const PatchRecord Patch33Record;
extern const PatchRecord Patch34Record;
extern const PatchRecord Patch35Record;
extern const PatchRecord Patch36Record;
extern const PatchRecord Patch37Record;
extern const PatchRecord Patch38Record;
extern const PatchRecord Patch39Record;
extern const PatchRecord Patch40Record;
extern const PatchRecord Patch41Record;
extern const PatchRecord Patch42Record;
extern const PatchRecord Patch43Record;
extern const PatchRecord Patch44Record;
extern const PatchRecord Patch45Record;
extern const PatchRecord Patch46Record;
extern const PatchRecord Patch47Record;
extern const PatchRecord Patch48Record;
extern const PatchRecord Patch49Record;
extern const PatchRecord Patch50Record;
// The checks hand a counter and a record to ReportFault as separate arguments, so nothing but the
// matching number ties the two together.
extern PatchCounter Patch30Counter;
extern PatchCounter Patch31Counter;
extern PatchCounter Patch32Counter;
extern PatchCounter Patch33Counter;
extern PatchCounter Patch34Counter;
extern PatchCounter Patch35Counter;
extern PatchCounter Patch36Counter;
extern PatchCounter Patch37Counter;
extern PatchCounter Patch38Counter;
extern PatchCounter Patch39Counter;
extern PatchCounter Patch40Counter;
extern PatchCounter Patch41Counter;
extern PatchCounter Patch42Counter;
extern PatchCounter Patch43Counter;
extern PatchCounter Patch44Counter;
extern PatchCounter Patch45Counter;
extern PatchCounter Patch46Counter;
extern PatchCounter Patch47Counter;
extern PatchCounter Patch48Counter;
extern PatchCounter Patch49Counter;
extern PatchCounter Patch50Counter;
}
