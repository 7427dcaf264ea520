// The scene graph and rendering checks run on whatever the game's registers
// hold: none of them may fault, whichever pointers are bad, and each finds a
// fault exactly where its probe fails.
#include <gtest/gtest.h>
#include <windows.h>

#include "patch/guard.h"
#include "tests/rig/scratch_directory.h"
#include "tests/unit/check_pages.h"

extern "C" {
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot)
CHECK(Patch51Check);
CHECK(Patch52Check);
CHECK(Patch53Check);
CHECK(Patch54Check);
CHECK(Patch55Check);
CHECK(Patch56Check);
CHECK(Patch57Check);
CHECK(Patch58Check);
CHECK(Patch59Check);
CHECK(Patch60Check);
CHECK(Patch61CheckNode);
CHECK(Patch61CheckLink);
CHECK(Patch62Check);
CHECK(Patch63Check);
CHECK(Patch64Check);
CHECK(Patch65Check);
CHECK(Patch66Check);
CHECK(Patch67CheckFirst);
CHECK(Patch67CheckSecond);
CHECK(Patch68Check);
CHECK(Patch69Check);
#undef CHECK
}

namespace {

// Every register holds the same value, one of those below, but the index
// registers of the scaled addresses (EAX at patches 51 and 57, EBX at patch
// 61), which hold 0. The writable page's first word and every word of the
// read-only page lead into the no-access page: links for patch 61's link test
// to cut, and one that cannot be cut.
TEST(RenderChecks, VerdictWhenEveryRegisterHoldsOneValue) {
    ScratchDirectory directory;  // receives the reports
    const uint32_t writable = Page(PAGE_READWRITE), readOnly = Page(PAGE_READWRITE),
                   noAccess = Page(PAGE_NOACCESS);
    WordAt(writable) = noAccess;
    for (uint32_t word = readOnly; word < readOnly + 0x1000; word += 4) WordAt(word) = noAccess;
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(readOnly), 0x1000, PAGE_READONLY, &previous);

    const uint32_t values[] = {0,        4,        0xFFFFFFFF, 0xFFFFFFFC,
                               writable, readOnly, noAccess,   noAccess - 2};
    // A check finds nothing (0) when the bytes it probes from the value on,
    // at its offset (+1 at patch 54, +8 at 55 and 68, +0x28 at 66, +0x48 at
    // 52), are readable; at patches 62, 63, 64, 67 and 69, when the value is
    // also writable; at patch 61's link test, when [value] cannot be read, is
    // 0 or is readable.
    enum Index { None, InEax, InEbx };
    // clang-format off
    const struct {
        const char* name;
        uint32_t(__attribute__((stdcall)) * check)(RegisterSnapshot);
        Index index;
        uint32_t verdicts[8];  // one per value, in the order above
    } checks[] = {
        {"patch 51",       Patch51Check,       InEax, {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 52",       Patch52Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 53",       Patch53Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 54",       Patch54Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 55",       Patch55Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 56",       Patch56Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 57",       Patch57Check,       InEax, {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 58",       Patch58Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 59",       Patch59Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 60",       Patch60Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 61, node", Patch61CheckNode,   InEbx, {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 61, link", Patch61CheckLink,   InEbx, {0, 0, 0, 0, 1, 1, 0, 0}},
        {"patch 62",       Patch62Check,       None,  {1, 1, 1, 1, 0, 1, 1, 1}},
        {"patch 63",       Patch63Check,       None,  {1, 1, 1, 1, 0, 1, 1, 1}},
        {"patch 64",       Patch64Check,       None,  {1, 1, 1, 1, 0, 1, 1, 1}},
        {"patch 65",       Patch65Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 66",       Patch66Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 67, first", Patch67CheckFirst, None,  {1, 1, 1, 1, 0, 1, 1, 1}},
        {"patch 67, second", Patch67CheckSecond, None, {1, 1, 1, 1, 0, 1, 1, 1}},
        {"patch 68",       Patch68Check,       None,  {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 69",       Patch69Check,       None,  {1, 1, 1, 1, 0, 1, 1, 1}},
    };
    // clang-format on
    for (const auto& c : checks)
        for (int i = 0; i < 8; ++i) {
            const uint32_t value = values[i];
            RegisterSnapshot s = {value, value, value, value, value, value, value, value};
            if (c.index == InEax) s.eax = 0;
            if (c.index == InEbx) s.ebx = 0;
            EXPECT_EQ(c.check(s), c.verdicts[i])
                << c.name << " with every register 0x" << std::hex << value;
        }
    // Patch 61's link test cut the writable link and left the read-only one.
    EXPECT_EQ(WordAt(writable), 0u);
    EXPECT_EQ(WordAt(readOnly), noAccess);
    for (uint32_t page : {writable, readOnly, noAccess})
        VirtualFree(reinterpret_cast<void*>(page), 0, MEM_RELEASE);
}

}  // namespace
