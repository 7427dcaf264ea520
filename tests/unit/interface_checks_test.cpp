// The menu, actor and AI process checks run on whatever the game's registers
// hold: none of them may fault, whichever pointers are bad, and each finds a
// fault exactly where the test of its own register fails.
#include <gtest/gtest.h>
#include <windows.h>

#include "patch/guard.h"
#include "tests/rig/scratch_directory.h"
#include "tests/unit/check_pages.h"

extern "C" {
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot)
CHECK(Patch30Check);
CHECK(Patch31Check);
CHECK(Patch32Check);
CHECK(Patch33Check);
CHECK(Patch34Check);
CHECK(Patch35Check);
CHECK(Patch36Check);
CHECK(Patch37Check);
CHECK(Patch38Check);
CHECK(Patch39Check);
CHECK(Patch40Check);
CHECK(Patch41Check);
CHECK(Patch42Check);
CHECK(Patch43Check);
CHECK(Patch44Check);
CHECK(Patch45Check);
CHECK(Patch46Check);
CHECK(Patch47Check);
CHECK(Patch48Check);
CHECK(Patch49Check);
CHECK(Patch50Check);
#undef CHECK
}

namespace {

void Fill(uint32_t page, uint32_t word) {
    for (uint32_t at = page; at < page + 0x1000; at += 4) WordAt(at) = word;
}

// The register a check tests holds one of the values below, and every other
// register a value of the opposite verdict: where the value passes, the
// no-access page (0 for a null test), far off as an index too; where it
// fails, a sound game object. A check reading the wrong register gives the
// wrong verdict. The index registers of the scaled addresses (EDX at patch
// 31, ECX at patch 47) hold 0. The writable page is all zeroes; the read-only
// page starts with 0 and its other words point back into it; the objects page
// holds four objects, 0x100 bytes apart, whose first words lie just below,
// just above, at the bottom and at the top of the game's vtables, and whose
// other words point back into the page. The cases of the game model show each
// check's address, message and way on at page edges.
TEST(InterfaceChecks, VerdictOfTheTestedRegisterWhateverItHolds) {
    ScratchDirectory directory;  // receives the reports
    const uint32_t writable = Page(PAGE_READWRITE), readOnly = Page(PAGE_READWRITE),
                   noAccess = Page(PAGE_NOACCESS), objects = Page(PAGE_READWRITE);
    Fill(readOnly, readOnly);
    WordAt(readOnly) = 0;
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(readOnly), 0x1000, PAGE_READONLY, &previous);
    Fill(objects, objects);
    const uint32_t below = objects, above = objects + 0x100, bottom = objects + 0x200,
                   top = objects + 0x300;
    WordAt(below) = 0xA2FC4F;
    WordAt(above) = 0xAA3F15;
    WordAt(bottom) = 0xA2FC50;
    WordAt(top) = 0xAA3F14;

    const uint32_t values[] = {0,        4,        0xFFFFFFFF, 0xFFFFFFFC,
                               writable, readOnly, noAccess,   noAccess - 2,
                               below,    above,    bottom,     top};
    // A check finds nothing (0) when: patches 30, 31, 35 to 38, 41, 45, 47,
    // 49 and 50, the bytes it probes from the value on (+0x48 at 30, +4 at 31,
    // +0x24 at 38) are readable; 32, the word at +0x10 can be read and leads,
    // 0x130 bytes on, to readable bytes; 33, 34, 42 and 43, the value is a
    // readable object whose first word lies among the game's vtables; 39, 40,
    // 44, 46 and 48, the value is not 0.
    using Field = uint32_t RegisterSnapshot::*;
    constexpr Field eax = &RegisterSnapshot::eax, ebx = &RegisterSnapshot::ebx,
                    ecx = &RegisterSnapshot::ecx, edx = &RegisterSnapshot::edx,
                    edi = &RegisterSnapshot::edi;
    const Field registers[] = {&RegisterSnapshot::eax, &RegisterSnapshot::ebx,
                               &RegisterSnapshot::ecx, &RegisterSnapshot::edx,
                               &RegisterSnapshot::esi, &RegisterSnapshot::edi,
                               &RegisterSnapshot::esp, &RegisterSnapshot::ebp};
    // clang-format off
    const struct {
        const char* name;
        uint32_t(__attribute__((stdcall)) * check)(RegisterSnapshot);
        Field tested, index;
        bool nullTest;
        uint32_t verdicts[12];  // one per value, in the order above
    } checks[] = {
        {"patch 30", Patch30Check, ecx, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 31", Patch31Check, edi, edx,     false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 32", Patch32Check, ecx, nullptr, false, {1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 33", Patch33Check, ecx, nullptr, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"patch 34", Patch34Check, ecx, nullptr, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"patch 35", Patch35Check, edi, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 36", Patch36Check, ecx, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 37", Patch37Check, ecx, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 38", Patch38Check, eax, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 39", Patch39Check, ecx, nullptr, true,  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"patch 40", Patch40Check, ebx, nullptr, true,  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"patch 41", Patch41Check, ebx, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 42", Patch42Check, edi, nullptr, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"patch 43", Patch43Check, edi, nullptr, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"patch 44", Patch44Check, eax, nullptr, true,  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"patch 45", Patch45Check, ecx, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 46", Patch46Check, ecx, nullptr, true,  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"patch 47", Patch47Check, edx, ecx,     false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 48", Patch48Check, eax, nullptr, true,  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"patch 49", Patch49Check, edi, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"patch 50", Patch50Check, eax, nullptr, false, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const auto& c : checks)
        for (int i = 0; i < 12; ++i) {
            RegisterSnapshot s;
            const uint32_t opposite = c.verdicts[i] ? bottom : c.nullTest ? 0 : noAccess;
            for (Field r : registers) s.*r = opposite;
            s.*c.tested = values[i];
            if (c.index) s.*c.index = 0;
            EXPECT_EQ(c.check(s), c.verdicts[i])
                << c.name << " with the tested register 0x" << std::hex << values[i];
        }
    for (uint32_t page : {writable, readOnly, noAccess, objects})
        VirtualFree(reinterpret_cast<void*>(page), 0, MEM_RELEASE);
}

}  // namespace
