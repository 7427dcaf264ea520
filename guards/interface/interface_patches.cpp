// Records of patches 30 to 50: crash offset, label, site, resume, skip, stub, report mode.
#include "guards/interface/interface_patches.h"

extern "C" {

// clang-format off
const PatchRecord Patch30Record = {0x11FE90, "sub_51FE90", 0x51FE90, 0x51FE99, 0x51FE99, Patch30Stub, 0};
const PatchRecord Patch31Record = {0x12D448, "sub_52D2C0", 0x52D437, 0x52D44D, 0x52D44D, Patch31Stub, 0};
// The site is the function's first instruction, and the crash address 0x540869 lies past resume
// 0x540863. The stub therefore has to follow the link at +0x10 and test the field at +0x130 ahead
// of the game's own read.
const PatchRecord Patch32Record = {0x140869, "sub_540850", 0x540850, 0x540863, 0x540E7D, Patch32Stub, 0};
const PatchRecord Patch33Record = {0x189645, "sub_589640", 0x589641, 0x589648, 0x58967D, Patch33Stub, 0};
// Skip is 0, so the record names no address for an object that fails the vtable or size test.
const PatchRecord Patch34Record = {0x18B246, "sub_58B220", 0x58B244, 0x58B274, 0, Patch34Stub, 0};
const PatchRecord Patch35Record = {0x18FBA6, "sub_58FBA0", 0x58FBA6, 0x58FBB4, 0x58FD7D, Patch35Stub, 0};
const PatchRecord Patch36Record = {0x191B46, "TileMenu::Unk_06", 0x591B46, 0x591B4D, 0x591B6D, Patch36Stub, 0};
const PatchRecord Patch37Record = {0x1A7BDF, "HUDMainMenu:Unk_0B", 0x5A7BDF, 0x5A7BE7, 0x5A7C59, Patch37Stub, 0};
const PatchRecord Patch38Record = {0x1DBE63, "StatsMenu::HandleMouseover", 0x5DBE60, 0x5DBE68, 0x5DC2F8, Patch38Stub, 0};
const PatchRecord Patch39Record = {0x1E0E65, "sub_5E0E60", 0x5E0E60, 0x5E0E70, 0x5E0E70, Patch39Stub, 0};
// Site and resume are five bytes apart, the length of an x86 near jump and the shortest stretch
// among patches 30 to 50. Skip equals resume, so both outcomes go on at 0x5E66BC.
const PatchRecord Patch40Record = {0x1E66B7, "sub_5E6680", 0x5E66B7, 0x5E66BC, 0x5E66BC, Patch40Stub, 0};
const PatchRecord Patch41Record = {0x1E8F95, "sub_5E8ED0", 0x5E8F95, 0x5E8F9B, 0x5E8FCF, Patch41Stub, 0};
const PatchRecord Patch42Record = {0x1FAECD, "Actor::EquipItem", 0x5FAEC7, 0x5FAED6, 0x5FAF78, Patch42Stub, 0};
// The site comes 0x2A bytes before the crash address 0x5FBFC1, so the object in EDI is tested
// before the code in between runs.
const PatchRecord Patch43Record = {0x1FBFC1, "Actor::Unk_45", 0x5FBF97, 0x5FBF9F, 0x5FC07F, Patch43Stub, 0};
const PatchRecord Patch44Record = {0x240FC4, "sub_640900", 0x640FC4, 0x640FCA, 0, Patch44Stub, 0};
const PatchRecord Patch45Record = {0x2451CE, "LowProcess::Unk_105", 0x6451CB, 0x6451D3, 0x64526E, Patch45Stub, 0};
// The crash address is resume itself, 0x64548B, so a null pointer must not get that far. Skip lies
// 0x13B bytes before the site.
const PatchRecord Patch46Record = {0x24548B, "LowProcess::Unk_106", 0x645484, 0x64548B, 0x645349, Patch46Stub, 0};
// Skip is again behind the site, 0x38 bytes back, so a failed test repeats code that has already
// run.
const PatchRecord Patch47Record = {0x24956E, "LowProcess::Unk_06", 0x64956E, 0x649574, 0x649536, Patch47Stub, 0};
const PatchRecord Patch48Record = {0x24DFB6, "MiddleHighProcess::Unk_156", 0x64DFB6, 0x64DFC0, 0x64DFF0, Patch48Stub, 0};
const PatchRecord Patch49Record = {0x25A27D, "sub_65A050", 0x65A27D, 0x65A289, 0x65A2AE, Patch49Stub, 0};
const PatchRecord Patch50Record = {0x25C640, "sub_65C620", 0x65C640, 0x65C649, 0, Patch50Stub, 0};

// Patch 32 has two checks, one for the link and one for the field behind it, and both report
// through its single counter.
PatchCounter Patch30Counter, Patch31Counter, Patch32Counter, Patch33Counter, Patch34Counter, Patch35Counter, Patch36Counter, Patch37Counter,
    Patch38Counter, Patch39Counter, Patch40Counter, Patch41Counter, Patch42Counter, Patch43Counter, Patch44Counter, Patch45Counter,
    Patch46Counter, Patch47Counter, Patch48Counter, Patch49Counter, Patch50Counter;
// clang-format on

}  // extern "C"
