// Patch records of the guards for the scene graph and rendering: patches 51 to 69.
#pragma once

#include "patch/patch_record.h"

extern "C" {
// The stubs are entered by the jump written at the site, not by a call, so no return address is
// pushed for them. C++ code only takes their addresses, as the entry of a record.
void Patch51Stub();
void Patch52Stub();
void Patch53Stub();
void Patch54Stub();
void Patch55Stub();
void Patch56Stub();
void Patch57Stub();
void Patch58Stub();
void Patch59Stub();
void Patch60Stub();
// Two checks report for this stub, one for an unreadable node and one for a bad link in a readable
// node.
void Patch61Stub();
void Patch62Stub();
void Patch63Stub();
void Patch64Stub();
void Patch65Stub();
void Patch66Stub();
void Patch67Stub();
void Patch68Stub();
void Patch69Stub();
// The extern here gives the records external linkage; a const defined without it would be private
// to its own source file.
extern const PatchRecord Patch51Record;
extern const PatchRecord Patch52Record;
extern const PatchRecord Patch53Record;
extern const PatchRecord Patch54Record;
extern const PatchRecord Patch55Record;
extern const PatchRecord Patch56Record;
extern const PatchRecord Patch57Record;
extern const PatchRecord Patch58Record;
extern const PatchRecord Patch59Record;
extern const PatchRecord Patch60Record;
extern const PatchRecord Patch61Record;
extern const PatchRecord Patch62Record;
extern const PatchRecord Patch63Record;
extern const PatchRecord Patch64Record;
extern const PatchRecord Patch65Record;
extern const PatchRecord Patch66Record;
extern const PatchRecord Patch67Record;
extern const PatchRecord Patch68Record;
extern const PatchRecord Patch69Record;
// Unlike the records these change while the game runs: CrashReport raises them atomically, since
// guards may fire on several threads at once.
extern PatchCounter Patch51Counter;
extern PatchCounter Patch52Counter;
extern PatchCounter Patch53Counter;
extern PatchCounter Patch54Counter;
extern PatchCounter Patch55Counter;
extern PatchCounter Patch56Counter;
extern PatchCounter Patch57Counter;
extern PatchCounter Patch58Counter;
extern PatchCounter Patch59Counter;
extern PatchCounter Patch60Counter;
extern PatchCounter Patch61Counter;
extern PatchCounter Patch62Counter;
extern PatchCounter Patch63Counter;
extern PatchCounter Patch64Counter;
extern PatchCounter Patch65Counter;
extern PatchCounter Patch66Counter;
extern PatchCounter Patch67Counter;
extern PatchCounter Patch68Counter;
extern PatchCounter Patch69Counter;
}
