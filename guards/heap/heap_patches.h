// Patch records of the guards for the memory heap and linked lists: patches 0 to 5.
#pragma once

#include "patch/patch_record.h"

extern "C" {
void Patch0Stub();
void Patch1Stub();
void Patch2Stub();
void Patch3Stub();
void Patch4Stub();
void Patch5Stub();
extern const PatchRecord Patch0Record;
extern const PatchRecord Patch1Record;
extern const PatchRecord Patch2Record;
extern const PatchRecord Patch3Record;
extern const PatchRecord Patch4Record;
extern const PatchRecord Patch5Record;
extern PatchCounter Patch0Counter;
extern PatchCounter Patch1Counter;
extern PatchCounter Patch2Counter;
extern PatchCounter Patch3Counter;
extern PatchCounter Patch4Counter;
extern PatchCounter Patch5Counter;
}
