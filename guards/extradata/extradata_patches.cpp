// Records of patches 6 to 29: crash offset, label, site, resume, skip, stub, report mode.
#include "guards/extradata/extradata_patches.h"

extern "C" {

// clang-format off
const PatchRecord Patch6Record = {0x1E10E, "BaseExtraList::AddExtra", 0x41E0A0, 0x41E0A8, 0x41E10B, Patch6Stub, 0};
// The crash offset counts from 0x400000 while the other addresses are absolute: 0x1E123 is
// 0x41E123, three bytes into the stretch from site 0x41E120 to resume 0x41E129. Skip is 0, as this
// guard cuts the chain and names no other place to go on.
const PatchRecord Patch7Record = {0x1E123, "BaseExtraList::AddExtra", 0x41E120, 0x41E129, 0, Patch7Stub, 0};
const PatchRecord Patch8Record = {0x1E232, "BaseExtraList::GetExtraData", 0x41E212, 0x41E219, 0x41E241, Patch8Stub, 0};
// The stretch from site to resume is 0x28 bytes and holds the crash address 0x41E298. Both checks
// of this patch clear the bad link, at the list's head or in an entry, so no skip address is
// given.
const PatchRecord Patch9Record = {0x1E298, "BaseExtraList::GetExtraData", 0x41E288, 0x41E2B0, 0, Patch9Stub, 0};
// Resume and skip are the same address, so the game goes on at 0x421FE8 whether the test passed or
// failed.
const PatchRecord Patch10Record = {0x21FE5, "ExtraDataList::SaveGame", 0x421FE2, 0x421FE8, 0x421FE8, Patch10Stub, 0};
const PatchRecord Patch11Record = {0x22948, "ExtraDataList::SaveGame", 0x422941, 0x42294B, 0x42294B, Patch11Stub, 0};
const PatchRecord Patch12Record = {0x3962B, "sub_4395D0", 0x43961A, 0x439623, 0x43970C, Patch12Stub, 0};
const PatchRecord Patch13Record = {0x3F3F7, "sub_43F3E0", 0x43F3E0, 0x43F3E9, 0x43F448, Patch13Stub, 0};
const PatchRecord Patch14Record = {0x75EC5, "sub_475D80", 0x475EC3, 0x475EC8, 0x475EC8, Patch14Stub, 0};
const PatchRecord Patch15Record = {0x7AE0E, "sub_47AC20", 0x47AE08, 0x47AE11, 0x47AE11, Patch15Stub, 0};
const PatchRecord Patch16Record = {0x7C8F1, "sub_47C740", 0x47C7D3, 0x47C7D9, 0x47C7D9, Patch16Stub, 0};
const PatchRecord Patch17Record = {0x7C99F, "sub_47C990", 0x47C99F, 0x47C9A6, 0x47CA1C, Patch17Stub, 0};
const PatchRecord Patch18Record = {0x8BE63, "sub_48BDA0", 0x48BE5F, 0x48BE69, 0x48BE71, Patch18Stub, 0};
const PatchRecord Patch19Record = {0x8E384, "sub_48E740", 0x48E834, 0x48E83E, 0x48E92B, Patch19Stub, 0};
// One record serves three tests. The addresses in their messages, 0x48E7F4, 0x48E811 and 0x48E819,
// all lie between site 0x48E7F0 and resume 0x48E820, so a changed range must still cover them.
const PatchRecord Patch20Record = {0x8E7F4, "sub_48E740", 0x48E7F0, 0x48E820, 0x48E824, Patch20Stub, 0};
const PatchRecord Patch21Record = {0xA0CD5, "KXFadeNode::Unk_1F", 0x4A0CD1, 0x4A0CDC, 0x4A0D06, Patch21Stub, 0};
const PatchRecord Patch22Record = {0xB29CE, "sub_4B2980", 0x4B29BB, 0x4B29C8, 0x4B29F7, Patch22Stub, 0};
const PatchRecord Patch23Record = {0xC9A80, "sub_4C9A80", 0x4C9A80, 0x4C9A92, 0, Patch23Stub, 0};
// Alone among patches 6 to 29, this record has report mode 2. The crash address 0x4CEE0B lies
// beyond resume 0x4CEDA1: the object is tested well before the instruction that would fault on it.
const PatchRecord Patch24Record = {0xCEE0B, "sub_4CED70", 0x4CED90, 0x4CEDA1, 0x4CEE14, Patch24Stub, 2};
const PatchRecord Patch25Record = {0xDFA7F, "QRMObjectREFR::DoPostFixup", 0x4DFA75, 0x4DFA83, 0x4DFA83, Patch25Stub, 0};
// Here the crash address equals resume, 0x4F00D5, so the null base object must be caught before
// control gets there. Skip, 0x4F00C7, lies four bytes before the site: a failed test sends the
// game backwards.
const PatchRecord Patch26Record = {0xF00D5, "sub_4F00C0", 0x4F00CB, 0x4F00D5, 0x4F00C7, Patch26Stub, 0};
const PatchRecord Patch27Record = {0xF7C64, "sub_4F7C00", 0x4F7C64, 0x4F7C71, 0x4F7E03, Patch27Stub, 0};
const PatchRecord Patch28Record = {0xFA0F0, "sub_4FA0E0", 0x4FA0E0, 0x4FA100, 0, Patch28Stub, 0};
const PatchRecord Patch29Record = {0xFA940, "sub_4FA910", 0x4FA940, 0x4FA949, 0x4FA9AC, Patch29Stub, 0};

// Static storage starts these at zero before any code runs. A patch with several reporting checks,
// such as 9, 20 or 28, passes the same counter from each of them.
PatchCounter Patch6Counter, Patch7Counter, Patch8Counter, Patch9Counter, Patch10Counter, Patch11Counter, Patch12Counter, Patch13Counter,
    Patch14Counter, Patch15Counter, Patch16Counter, Patch17Counter, Patch18Counter, Patch19Counter, Patch20Counter, Patch21Counter,
    Patch22Counter, Patch23Counter, Patch24Counter, Patch25Counter, Patch26Counter, Patch27Counter, Patch28Counter, Patch29Counter;
// clang-format on

}  // extern "C"
