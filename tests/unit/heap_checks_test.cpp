// The list and heap checks run on whatever the game's registers hold: none of
// them may fault, whichever pointers are bad. Where each finds a fault is the
// stubs' tests, which the guard cases show.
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

// A check is called once its stub's test failed, with whatever the game's
// registers hold: it reports and answers 1, and its repairs never fault. A
// read-only page whose words all point back into it gives the repairs links
// that read but do not take a store.
TEST(HeapChecks, ReportWithoutFaultingWhateverEveryRegisterHolds) {
    ScratchDirectory directory;  // receives the reports
    const uint32_t writable = Page(PAGE_READWRITE), readOnly = Page(PAGE_READWRITE),
                   noAccess = Page(PAGE_NOACCESS);
    for (uint32_t word = readOnly; word < readOnly + 0x1000; word += 4)
        *reinterpret_cast<uint32_t*>(word) = readOnly;
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(readOnly), 0x1000, PAGE_READONLY, &previous);

    const uint32_t values[] = {0,        4,        0xFFFFFFFF, 0xFFFFFFFC,
                               writable, readOnly, noAccess,   noAccess - 2};
    const struct {
        const char* name;
        uint32_t(__attribute__((stdcall)) * check)(RegisterSnapshot);
    } checks[] = {
        {"patch 0", Patch0Check},           {"patch 1", Patch1Check},
        {"patch 2", Patch2Check},           {"patch 3, block", Patch3CheckBlock},
        {"patch 3, next", Patch3CheckNext}, {"patch 4", Patch4Check},
        {"patch 5", Patch5Check},
    };
    for (const auto& c : checks)
        for (const uint32_t value : values) {
            const RegisterSnapshot all = {value, value, value, value, value, value, value, value};
            EXPECT_EQ(c.check(all), 1u) << c.name << " with every register 0x" << std::hex << value;
        }
    for (uint32_t page : {writable, readOnly, noAccess})
        VirtualFree(reinterpret_cast<void*>(page), 0, MEM_RELEASE);
}

}  // namespace
