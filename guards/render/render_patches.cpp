// Records of patches 51 to 69: crash offset, label, site, resume, skip, stub, report mode.
#include "guards/render/render_patches.h"

extern "C" {

// clang-format off
const PatchRecord Patch51Record = {0x26C26A, "sub_66C200", 0x66C26A, 0x66C271, 0x66C3C5, Patch51Stub, 0};
// The crash offset is the address less 0x400000: 0x264EE3 stands for 0x664EE3, 14 bytes past this
// site and 3 before the resume address, so the jump goes in ahead of the reported instruction.
const PatchRecord Patch52Record = {0x264EE3, "sub_664E60", 0x664ED5, 0x664EE6, 0x664F63, Patch52Stub, 0};
const PatchRecord Patch53Record = {0x28DD48, "sub_68DD30", 0x68DD38, 0x68DD48, 0x68DDB8, Patch53Stub, 0};
// Resume and skip are one address, 23 bytes past the site, so the record names a single place to
// go on at.
const PatchRecord Patch54Record = {0x2B329A, "sub_6B3240", 0x6B329A, 0x6B32B1, 0x6B32B1, Patch54Stub, 0};
const PatchRecord Patch55Record = {0x2BB6B7, "sub_6BB6B0", 0x6BB6B7, 0x6BB6BD, 0x6BB70F, Patch55Stub, 0};
// The skip address lies 6 bytes before the site, so skip addresses must not be assumed to lie
// ahead.
const PatchRecord Patch56Record = {0x2FF9F0, "sub_6FF9C0", 0x6FF9D0, 0x6FF9D8, 0x6FF9CA, Patch56Stub, 0};
const PatchRecord Patch57Record = {0x2FFE2D, "NiVertexColorProperty::Unk_0E", 0x6FFE27, 0x6FFE30, 0x6FFE30, Patch57Stub, 0};
const PatchRecord Patch58Record = {0x300619, "sub_700610", 0x700617, 0x70061E, 0x70062D, Patch58Stub, 0};
// Resume is exactly 5 bytes past the site, the length of the jump; at a distance of 1 to 4 Screen
// would answer WrongAddress.
const PatchRecord Patch59Record = {0x30737B, "sub_707370", 0x70737B, 0x707380, 0x70739C, Patch59Stub, 0};
const PatchRecord Patch60Record = {0x33A5E8, "sub_73A5E0", 0x73A5E6, 0x73A5ED, 0x73A636, Patch60Stub, 0};
const PatchRecord Patch61Record = {0x349CC4, "sub_749CA0", 0x749CC2, 0x749CC9, 0x749CD6, Patch61Stub, 0};
const PatchRecord Patch62Record = {0x36E762, "sub_76E610", 0x76E760, 0x76E776, 0x76E776, Patch62Stub, 0};
const PatchRecord Patch63Record = {0x36E7A2, "sub_76E610", 0x76E7A0, 0x76E7B0, 0x76E7B0, Patch63Stub, 0};
const PatchRecord Patch64Record = {0x36E7D6, "sub_76E610", 0x76E7D6, 0x76E7DE, 0x76E7DE, Patch64Stub, 0};
const PatchRecord Patch65Record = {0x376CAD, "sub_776C90", 0x776C96, 0x776C9C, 0x776CC4, Patch65Stub, 0};
const PatchRecord Patch66Record = {0x380848, "NiDX9RenderState::Unk_01", 0x780848, 0x780850, 0x780896, Patch66Stub, 0};
// A skip of 0 does not keep the record from being installed: Screen looks at site, entry and
// resume only.
const PatchRecord Patch67Record = {0x3B788C, "KXShaderManager::CreateTangentSpaceSimple", 0x7B787F, 0x7B78A0, 0, Patch67Stub, 0};
const PatchRecord Patch68Record = {0x48A81A, "sub_88A7D0", 0x88A818, 0x88A81D, 0x88A860, Patch68Stub, 0};
const PatchRecord Patch69Record = {0x58131A, "unknown_libname_12", 0x98130F, 0x98131C, 0x981453, Patch69Stub, 0};

// CrashReport raises these and InstallPatches resets them once the jump is written. Patches 61 and
// 67 have two checks on one counter, so both share its 15 report lines.
PatchCounter Patch51Counter, Patch52Counter, Patch53Counter, Patch54Counter, Patch55Counter, Patch56Counter, Patch57Counter, Patch58Counter,
    Patch59Counter, Patch60Counter, Patch61Counter, Patch62Counter, Patch63Counter, Patch64Counter, Patch65Counter, Patch66Counter,
    Patch67Counter, Patch68Counter, Patch69Counter;
// clang-format on

}  // extern "C"
