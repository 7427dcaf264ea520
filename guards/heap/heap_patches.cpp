// Records of patches 0 to 5: crash offset, label, site, resume, skip, stub, report mode.
#include "guards/heap/heap_patches.h"

extern "C" {

// clang-format off
const PatchRecord Patch0Record = {0x16A2, "sub_401690", 0x401698, 0x4016B4, 0, Patch0Stub, 0};
const PatchRecord Patch1Record = {0x21E0, "sub_402190", 0x4021E0, 0x4021F1, 0x4021F1, Patch1Stub, 0};
const PatchRecord Patch2Record = {0x2205, "sub_402190", 0x402203, 0x40222B, 0x40224E, Patch2Stub, 0};
const PatchRecord Patch3Record = {0x25B5, "MemoryHeap::MemoryProblem", 0x4025B5, 0x4025D4, 0x4025F1, Patch3Stub, 0};
const PatchRecord Patch4Record = {0x261B, "sub_402600", 0x40260E, 0x40261D, 0x40261D, Patch4Stub, 0};
const PatchRecord Patch5Record = {0x28C2, "sub_4028B0", 0x4028B9, 0x4028C0, 0x4028CC, Patch5Stub, 0};

PatchCounter Patch0Counter, Patch1Counter, Patch2Counter, Patch3Counter, Patch4Counter, Patch5Counter;
// clang-format on

}  // extern "C"
