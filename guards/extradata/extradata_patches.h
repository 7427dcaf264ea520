// Patch records of the guards for the extra-data lists, objects and chain walks: patches 6 to 29.
#pragma once

#include "patch/patch_record.h"

extern "C" {
// A record stores only the address of its stub. The empty parameter list says nothing of the
// registers and stack words a stub works on, so these are not ordinary functions to call from C++.
// C linkage keeps their names unmangled, and a definition elsewhere must use exactly these names.
void Patch6Stub();
void Patch7Stub();
void Patch8Stub();
void Patch9Stub();
void Patch10Stub();
void Patch11Stub();
void Patch12Stub();
void Patch13Stub();
void Patch14Stub();
void Patch15Stub();
void Patch16Stub();
void Patch17Stub();
void Patch18Stub();
void Patch19Stub();
void Patch20Stub();
void Patch21Stub();
void Patch22Stub();
void Patch23Stub();
void Patch24Stub();
void Patch25Stub();
void Patch26Stub();
void Patch27Stub();
void Patch28Stub();
void Patch29Stub();
// The extern matters: a const object at namespace scope has internal linkage in C++ unless an
// earlier declaration says otherwise. The file that defines the records includes this header
// first, which lets the checks and the patch table link to them.
extern const PatchRecord Patch6Record;
extern const PatchRecord Patch7Record;
extern const PatchRecord Patch8Record;
extern const PatchRecord Patch9Record;
extern const PatchRecord Patch10Record;
extern const PatchRecord Patch11Record;
extern const PatchRecord Patch12Record;
extern const PatchRecord Patch13Record;
extern const PatchRecord Patch14Record;
extern const PatchRecord Patch15Record;
extern const PatchRecord Patch16Record;
extern const PatchRecord Patch17Record;
extern const PatchRecord Patch18Record;
extern const PatchRecord Patch19Record;
extern const PatchRecord Patch20Record;
extern const PatchRecord Patch21Record;
extern const PatchRecord Patch22Record;
extern const PatchRecord Patch23Record;
extern const PatchRecord Patch24Record;
extern const PatchRecord Patch25Record;
extern const PatchRecord Patch26Record;
extern const PatchRecord Patch27Record;
extern const PatchRecord Patch28Record;
extern const PatchRecord Patch29Record;
// Counters are not const, unlike the records, since they hold the changing state of a patch. Its
// checks and its row in the patch table must name the same one.
extern PatchCounter Patch6Counter;
extern PatchCounter Patch7Counter;
extern PatchCounter Patch8Counter;
extern PatchCounter Patch9Counter;
extern PatchCounter Patch10Counter;
extern PatchCounter Patch11Counter;
extern PatchCounter Patch12Counter;
extern PatchCounter Patch13Counter;
extern PatchCounter Patch14Counter;
extern PatchCounter Patch15Counter;
extern PatchCounter Patch16Counter;
extern PatchCounter Patch17Counter;
extern PatchCounter Patch18Counter;
extern PatchCounter Patch19Counter;
extern PatchCounter Patch20Counter;
extern PatchCounter Patch21Counter;
extern PatchCounter Patch22Counter;
extern PatchCounter Patch23Counter;
extern PatchCounter Patch24Counter;
extern PatchCounter Patch25Counter;
extern PatchCounter Patch26Counter;
extern PatchCounter Patch27Counter;
extern PatchCounter Patch28Counter;
extern PatchCounter Patch29Counter;
}
