// What the extra-data, object and chain checks do beyond their verdicts,
// which the case tables show through the plugin (tests/game/extradata_cases.cpp):
// patch 27's index arithmetic, and the repairs, on pages of each protection.
#include <gtest/gtest.h>
#include <windows.h>

#include "patch/guard.h"
#include "tests/rig/scratch_directory.h"
#include "tests/unit/check_pages.h"

extern "C" {
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot)
CHECK(Patch9CheckFirst);
CHECK(Patch9CheckLink);
CHECK(Patch20CheckLink);
CHECK(Patch24Check);
CHECK(Patch27Check);
CHECK(Patch29Check);
#undef CHECK
}

namespace {

void Fill(uint32_t page, uint32_t word) {
    for (uint32_t at = page; at < page + 0x1000; at += 4) *reinterpret_cast<uint32_t*>(at) = word;
}

class ExtraDataChecks : public testing::Test {
protected:
    void SetUp() override {
        Fill(readOnly, readOnly);
        DWORD previous;
        VirtualProtect(reinterpret_cast<void*>(readOnly), 0x1000, PAGE_READONLY, &previous);
    }
    void TearDown() override {
        for (uint32_t page : {writable, readOnly, noAccess})
            VirtualFree(reinterpret_cast<void*>(page), 0, MEM_RELEASE);
    }

    ScratchDirectory directory;  // receives the reports
    // Zeroes; words that point back into the page; no access.
    const uint32_t writable = Page(PAGE_READWRITE), readOnly = Page(PAGE_READWRITE),
                   noAccess = Page(PAGE_NOACCESS);
};

// Patch 27 tests the entry at ECX + 4 * EAX, the address computed in 32 bits.
TEST_F(ExtraDataChecks, Patch27TestsTheEntryAtTheIndex) {
    const struct {
        uint32_t ecx, eax;
        uint32_t verdict;
    } cases[] = {
        {readOnly, 0, 0},
        {readOnly, 0x3FF, 0},
        {noAccess, 0, 1},
        {writable, 0x400, 1},
        {0, 0, 1},
        {readOnly - 0x1000, 0x400, 0},
        {readOnly, 0x40000000, 0},  // wraps round to the page itself
    };
    for (const auto& c : cases) {
        RegisterSnapshot s = {c.eax, 0, c.ecx, 0, 0, 0, 0, 0};
        EXPECT_EQ(Patch27Check(s), c.verdict)
            << std::hex << "ecx 0x" << c.ecx << ", eax 0x" << c.eax;
    }
}

// The repairs of the checks: each cuts the link it names, and leaves a link
// that cannot be written as it is; patch 29 cuts quietly and leaves a link
// of 0 unwritten.
TEST_F(ExtraDataChecks, RepairsCutTheLinkWhereItTakesTheStore) {
    auto word = [](uint32_t address) -> uint32_t& { return *reinterpret_cast<uint32_t*>(address); };
    const uint32_t node = writable, next = writable + 0x40;

    word(node + 4) = noAccess;  // patch 9: the list's first entry
    EXPECT_EQ(Patch9CheckFirst({0, 0, 0, 0, noAccess, 0, 0, node}), 1u);
    EXPECT_EQ(word(node + 4), 0u) << "patch 9 empties the list";

    word(node + 8) = noAccess;
    EXPECT_EQ(Patch9CheckLink({0, 0, 0, 0, node, 0, 0, 0}), 1u);
    EXPECT_EQ(word(node + 8), 0u) << "patch 9 cuts the link";

    word(node + 4) = noAccess;
    EXPECT_EQ(Patch20CheckLink({node, 0, 0, 0, 0, 0, 0, 0}), 1u);
    EXPECT_EQ(word(node + 4), 0u) << "patch 20 cuts the link";

    word(node) = next;
    EXPECT_EQ(Patch24Check({node, 0, 0, 0, next, 0, 0, 0}), 1u);
    EXPECT_EQ(word(node), 0u) << "patch 24 cuts the pair's link";
    EXPECT_EQ(Patch24Check({readOnly, 0, 0, 0, noAccess, 0, 0, 0}), 1u);
    EXPECT_EQ(word(readOnly), readOnly) << "patch 24 leaves a read-only pair";

    word(node + 4) = noAccess;
    EXPECT_EQ(Patch29Check({0, node, 0, 0, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(word(node + 4), 0u) << "patch 29 cuts the link quietly";
    word(node + 4) = noAccess;
    EXPECT_EQ(Patch29Check({0, node, 0, 0, node + 0x48, 0, 0, 0}), 0u);
    EXPECT_EQ(word(node + 4), noAccess) << "patch 29 spares the node at ESI - 0x48";
    word(node + 4) = next;
    EXPECT_EQ(Patch29Check({0, node, 0, 0, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(word(node + 4), next) << "patch 29 keeps a sound link";
}

}  // namespace
