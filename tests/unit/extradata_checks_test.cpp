// The extra-data, object and chain checks run on whatever the game's
// registers hold: none of them may fault, whichever pointers are bad, and
// each finds a fault exactly where its test fails.
#include <gtest/gtest.h>
#include <windows.h>

#include "patch/guard.h"
#include "tests/rig/scratch_directory.h"
#include "tests/unit/check_pages.h"

extern "C" {
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot)
CHECK(Patch6Check);
CHECK(Patch7Check);
CHECK(Patch8Check);
CHECK(Patch9CheckFirst);
CHECK(Patch9CheckLink);
CHECK(Patch10Check);
CHECK(Patch11Check);
CHECK(Patch12Check);
CHECK(Patch13Check);
CHECK(Patch14Check);
CHECK(Patch15Check);
CHECK(Patch16Check);
CHECK(Patch17Check);
CHECK(Patch18Check);
CHECK(Patch19Check);
CHECK(Patch20CheckList);
CHECK(Patch20CheckNode);
CHECK(Patch20CheckLink);
CHECK(Patch21Check);
CHECK(Patch22Check);
CHECK(Patch23Check);
CHECK(Patch24Check);
CHECK(Patch25Check);
CHECK(Patch26Check);
CHECK(Patch27Check);
CHECK(Patch28CheckObject);
CHECK(Patch28CheckNode);
CHECK(Patch28CheckItem);
CHECK(Patch29Check);
#undef CHECK
}

namespace {

using Check = uint32_t(__attribute__((stdcall)) *)(RegisterSnapshot);

void Fill(uint32_t page, uint32_t word) {
    for (uint32_t at = page; at < page + 0x1000; at += 4) *reinterpret_cast<uint32_t*>(at) = word;
}

class ExtraDataChecks : public testing::Test {
protected:
    void SetUp() override {
        Fill(readOnly, readOnly);
        DWORD previous;
        VirtualProtect(reinterpret_cast<void*>(readOnly), 0x1000, PAGE_READONLY, &previous);
        Fill(gameObject, gameObject);
        *reinterpret_cast<uint32_t*>(gameObject) = 0xA2FC50;
    }
    void TearDown() override {
        for (uint32_t page : {writable, readOnly, noAccess, gameObject})
            VirtualFree(reinterpret_cast<void*>(page), 0, MEM_RELEASE);
    }

    ScratchDirectory directory;  // receives the reports
    // Zeroes; words that point back into the page; no access; a game object
    // whose other words point back into it.
    const uint32_t writable = Page(PAGE_READWRITE), readOnly = Page(PAGE_READWRITE),
                   noAccess = Page(PAGE_NOACCESS), gameObject = Page(PAGE_READWRITE);
};

// Every register holds the same value, one of those below.
TEST_F(ExtraDataChecks, VerdictWhenEveryRegisterHoldsOneValue) {
    const uint32_t values[] = {0,        4,        0xFFFFFFFF,   0xFFFFFFFC, writable,
                               readOnly, noAccess, noAccess - 2, gameObject};
    // A check finds nothing (0) when: patches 6, 22 and 23, the object is a
    // game object; 8, 17 and 24, a readable game object; 7, 9's link, 13 and
    // 20's link, the word at +8, +8, +0xC and +4 is a readable address (9's
    // and 20's also 0); 9's first, ESI is 0 or readable; 10, 15, 25 and 28's
    // object, +0xC, +0x1C, +4 and +8 are readable; 11, 12 and 21, the register
    // (21: +0x54) is writable; 14 and 26, the register is not 0; 16, it is 0
    // or a game object; 18, it lies among the game's vtables; 19, 20's list
    // and node, 28's node and 29, it is readable; 28's item, +4 is writable.
    // clang-format off
    const struct {
        const char* name;
        Check check;
        uint32_t verdicts[9];  // one per value, in the order above
    } checks[] = {
        {"patch 6",          Patch6Check,        {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"patch 7",          Patch7Check,        {1, 1, 1, 1, 1, 0, 1, 1, 0}},
        {"patch 8",          Patch8Check,        {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"patch 9, first",   Patch9CheckFirst,   {0, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 9, link",    Patch9CheckLink,    {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 10",         Patch10Check,       {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 11",         Patch11Check,       {1, 1, 1, 1, 0, 1, 1, 1, 0}},
        {"patch 12",         Patch12Check,       {1, 1, 1, 1, 0, 1, 1, 1, 0}},
        {"patch 13",         Patch13Check,       {1, 1, 1, 1, 1, 0, 1, 1, 0}},
        {"patch 14",         Patch14Check,       {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"patch 15",         Patch15Check,       {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 16",         Patch16Check,       {0, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"patch 17",         Patch17Check,       {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"patch 18",         Patch18Check,       {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"patch 19",         Patch19Check,       {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 20, list",   Patch20CheckList,   {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 20, node",   Patch20CheckNode,   {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 20, link",   Patch20CheckLink,   {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 21",         Patch21Check,       {1, 1, 1, 1, 0, 1, 1, 1, 0}},
        {"patch 22",         Patch22Check,       {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"patch 23",         Patch23Check,       {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"patch 24",         Patch24Check,       {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"patch 25",         Patch25Check,       {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 26",         Patch26Check,       {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"patch 28, object", Patch28CheckObject, {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 28, node",   Patch28CheckNode,   {1, 1, 1, 1, 0, 0, 1, 1, 0}},
        {"patch 28, item",   Patch28CheckItem,   {1, 1, 1, 1, 0, 1, 1, 1, 0}},
        {"patch 29",         Patch29Check,       {1, 1, 1, 1, 0, 0, 1, 1, 0}},
    };
    // clang-format on
    for (const auto& c : checks)
        for (int i = 0; i < 9; ++i) {
            const uint32_t value = values[i];
            const RegisterSnapshot all = {value, value, value, value, value, value, value, value};
            EXPECT_EQ(c.check(all), c.verdicts[i])
                << c.name << " with every register 0x" << std::hex << value;
        }
}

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
