// The list and heap checks run on whatever the game's registers hold: none of
// them may fault, whichever pointers are bad, and each finds a fault exactly
// where its probe fails.
#include <gtest/gtest.h>
#include <windows.h>

#include "patch/guard.h"
#include "tests/rig/scratch_directory.h"
#include "tests/unit/check_pages.h"

extern "C" {
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot)
CHECK(Patch0Check);
CHECK(Patch1Check);
CHECK(Patch2Check);
CHECK(Patch3CheckBlock);
CHECK(Patch3CheckNext);
CHECK(Patch4Check);
CHECK(Patch5Check);
#undef CHECK
}

namespace {

// Every register holds the same value, one of those below. A read-only page
// whose words all point back into it gives patch 3's next-block test a link
// that reads but does not take a store.
TEST(HeapChecks, VerdictWhenEveryRegisterHoldsOneValue) {
    ScratchDirectory directory;  // receives the reports
    const uint32_t writable = Page(PAGE_READWRITE), readOnly = Page(PAGE_READWRITE),
                   noAccess = Page(PAGE_NOACCESS);
    for (uint32_t word = readOnly; word < readOnly + 0x1000; word += 4)
        *reinterpret_cast<uint32_t*>(word) = readOnly;
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(readOnly), 0x1000, PAGE_READONLY, &previous);

    const uint32_t values[] = {0,        4,        0xFFFFFFFF, 0xFFFFFFFC,
                               writable, readOnly, noAccess,   noAccess - 2};
    // A check finds nothing (0) when: patch 0, ESI+0x0C is writable; patches 1
    // and 2 and patch 3's block test, ECX+4 is readable; patch 3's next-block
    // test, [ECX+4] cannot be read, is 0 or is writable; patch 4, EDX is 0 or
    // writable; patch 5, EAX is writable and ECX readable.
    // clang-format off
    const struct {
        const char* name;
        uint32_t(__attribute__((stdcall)) * check)(RegisterSnapshot);
        uint32_t verdicts[8];  // one per value, in the order above
    } checks[] = {
        {"patch 0",        Patch0Check,      {1, 1, 1, 1, 0, 1, 1, 1}},
        {"patch 1",        Patch1Check,      {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 2",        Patch2Check,      {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 3, block", Patch3CheckBlock, {1, 1, 1, 1, 0, 0, 1, 1}},
        {"patch 3, next",  Patch3CheckNext,  {0, 0, 0, 0, 0, 1, 0, 0}},
        {"patch 4",        Patch4Check,      {0, 1, 1, 1, 0, 1, 1, 1}},
        {"patch 5",        Patch5Check,      {1, 1, 1, 1, 0, 1, 1, 1}},
    };
    // clang-format on
    for (const auto& c : checks)
        for (int i = 0; i < 8; ++i) {
            const uint32_t value = values[i];
            const RegisterSnapshot all = {value, value, value, value, value, value, value, value};
            EXPECT_EQ(c.check(all), c.verdicts[i])
                << c.name << " with every register 0x" << std::hex << value;
        }
    for (uint32_t page : {writable, readOnly, noAccess})
        VirtualFree(reinterpret_cast<void*>(page), 0, MEM_RELEASE);
}

}  // namespace
