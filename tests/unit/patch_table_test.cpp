// The real patch table: one record and counter per patch, the labels of the
// game routines, and sites that leave each other's jumps alone.
#include "guards/patch_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The label of every patch; each number comment names the patch that follows it.
// clang-format off
const char* const labels[PatchCount] = {
    "sub_401690", "sub_402190", "sub_402190", "MemoryHeap::MemoryProblem", "sub_402600",
    "sub_4028B0",
    // 6
    "BaseExtraList::AddExtra", "BaseExtraList::AddExtra", "BaseExtraList::GetExtraData",
    "BaseExtraList::GetExtraData", "ExtraDataList::SaveGame", "ExtraDataList::SaveGame",
    // 12
    "sub_4395D0", "sub_43F3E0", "sub_475D80", "sub_47AC20", "sub_47C740", "sub_47C990",
    "sub_48BDA0", "sub_48E740", "sub_48E740",
    // 21
    "KXFadeNode::Unk_1F", "sub_4B2980", "sub_4C9A80", "sub_4CED70", "QRMObjectREFR::DoPostFixup",
    "sub_4F00C0", "sub_4F7C00", "sub_4FA0E0", "sub_4FA910",
    // 30
    "sub_51FE90", "sub_52D2C0", "sub_540850", "sub_589640", "sub_58B220", "sub_58FBA0",
    "TileMenu::Unk_06", "HUDMainMenu:Unk_0B", "StatsMenu::HandleMouseover",
    // 39
    "sub_5E0E60", "sub_5E6680", "sub_5E8ED0", "Actor::EquipItem", "Actor::Unk_45", "sub_640900",
    // 45
    "LowProcess::Unk_105", "LowProcess::Unk_106", "LowProcess::Unk_06",
    "MiddleHighProcess::Unk_156", "sub_65A050", "sub_65C620",
    // 51
    "sub_66C200", "sub_664E60", "sub_68DD30", "sub_6B3240", "sub_6BB6B0", "sub_6FF9C0",
    "NiVertexColorProperty::Unk_0E",
    // 58
    "sub_700610", "sub_707370", "sub_73A5E0", "sub_749CA0", "sub_76E610", "sub_76E610",
    "sub_76E610", "sub_776C90", "NiDX9RenderState::Unk_01",
    "KXShaderManager::CreateTangentSpaceSimple", "sub_88A7D0", "unknown_libname_12",
};
// clang-format on

TEST(PatchTable, OneRecordAndOneCounterPerPatch) {
    // A set drops duplicates, so its size reaches PatchCount only if no two entries share a
    // pointer. One null pointer would still count as a distinct value, which is why the loop
    // checks for null separately.
    std::set<const PatchRecord*> records;
    std::set<const PatchCounter*> counters;
    for (int patch = 0; patch < PatchCount; ++patch) {
        EXPECT_NE(PatchTable[patch].record, nullptr) << "patch " << patch << ": record";
        EXPECT_NE(PatchTable[patch].counter, nullptr) << "patch " << patch << ": counter";
        records.insert(PatchTable[patch].record);
        counters.insert(PatchTable[patch].counter);
    }
    EXPECT_EQ(records.size(), static_cast<size_t>(PatchCount)) << "distinct records";
    EXPECT_EQ(counters.size(), static_cast<size_t>(PatchCount)) << "distinct counters";
}

// Walks the table and the labels array by the same index, so a record placed out of order shows up
// as a label mismatch. The array is sized by PatchCount: a label missing at its end leaves a null
// there, which EXPECT_STREQ reports as different from any string.
TEST(PatchTable, LabelsModesAndResumeAddresses) {
    for (int patch = 0; patch < PatchCount; ++patch) {
        const PatchRecord* record = PatchTable[patch].record;
        // A null entry already fails the test above; skipping it here keeps the remaining patches
        // checked instead of crashing on the dereference.
        if (!record) continue;
        EXPECT_STREQ(record->label, labels[patch]) << "patch " << patch;
        // Patch 24, labelled sub_4CED70, is the one entry expected to have mode 2.
        EXPECT_EQ(record->reportMode, patch == 24 ? 2 : 0) << "patch " << patch << ": mode";
        EXPECT_NE(record->site, 0u) << "patch " << patch << ": site";
        EXPECT_NE(record->entry, nullptr)
            << "patch " << patch << ": stub, so that Load installs it";
        // A near jump takes one opcode byte and a four-byte displacement. With a site of 0x1000,
        // resuming at 0x1005 passes, while 0x1004 would land in the jump's own last byte.
        EXPECT_GE(record->resume - record->site, 5u)
            << "patch " << patch << ": resume 0x" << std::hex << record->resume
            << " expected at least five bytes past site 0x" << record->site;
    }
}

// The five bytes of one jump never touch another jump nor the game code that
// another guard runs before it resumes.
TEST(PatchTable, SitesLieOutsideEveryOtherRecordsRange) {
    // Both orders of a pair are tested because the roles differ: the first patch counts only with
    // its jump, the second with its whole range up to the resume address.
    for (int a = 0; a < PatchCount; ++a)
        for (int b = 0; b < PatchCount; ++b) {
            const PatchRecord* first = PatchTable[a].record;
            const PatchRecord* second = PatchTable[b].record;
            if (a == b || !first || !second) continue;
            // The range covers at least the jump itself: site 0x1000 with resume 0x1009 ends at
            // 0x1009, with resume 0x1003 at 0x1005.
            const uint32_t end =
                second->resume > second->site + 5 ? second->resume : second->site + 5;
            // Both ranges exclude their end, so neighbours may touch. Against 0x1000..0x1009, a
            // jump at 0xFFB or 0x1009 is accepted, one at 0xFFC or 0x1008 overlaps by a byte or
            // more.
            const bool overlaps = first->site + 5 > second->site && first->site < end;
            EXPECT_FALSE(overlaps) << std::hex << "jump of patch " << std::dec << a << " at 0x"
                                   << std::hex << first->site << " meets patch " << std::dec << b
                                   << "'s range 0x" << std::hex << second->site << "..0x" << end;
        }
}

}  // namespace
