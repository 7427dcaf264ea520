// The scene graph and rendering checks run on whatever the game's registers
// hold: none of them may fault, whichever pointers are bad. Where each finds
// a fault is the stubs' tests, which the guard cases show.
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

// A check is called once its stub's test failed, with whatever the game's
// registers hold: it reports and answers 1, and the chain walk's repairs
// never fault. A read-only page whose words all point back into it gives
// the repairs a head slot and a link that read but do not take a store.
TEST(RenderChecks, ReportWithoutFaultingWhateverEveryRegisterHolds) {
    ScratchDirectory directory;  // receives the reports
    const uint32_t writable = Page(PAGE_READWRITE), readOnly = Page(PAGE_READWRITE),
                   noAccess = Page(PAGE_NOACCESS);
    for (uint32_t word = readOnly; word < readOnly + 0x1000; word += 4) WordAt(word) = readOnly;
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(readOnly), 0x1000, PAGE_READONLY, &previous);

    const uint32_t values[] = {0,        4,        0xFFFFFFFF, 0xFFFFFFFC,
                               writable, readOnly, noAccess,   noAccess - 2};
    const struct {
        const char* name;
        uint32_t(__attribute__((stdcall)) * check)(RegisterSnapshot);
    } checks[] = {
        {"patch 51", Patch51Check},
        {"patch 52", Patch52Check},
        {"patch 53", Patch53Check},
        {"patch 54", Patch54Check},
        {"patch 55", Patch55Check},
        {"patch 56", Patch56Check},
        {"patch 57", Patch57Check},
        {"patch 58", Patch58Check},
        {"patch 59", Patch59Check},
        {"patch 60", Patch60Check},
        {"patch 61, node", Patch61CheckNode},
        {"patch 61, link", Patch61CheckLink},
        {"patch 62", Patch62Check},
        {"patch 63", Patch63Check},
        {"patch 64", Patch64Check},
        {"patch 65", Patch65Check},
        {"patch 66", Patch66Check},
        {"patch 67, first", Patch67CheckFirst},
        {"patch 67, second", Patch67CheckSecond},
        {"patch 68", Patch68Check},
        {"patch 69", Patch69Check},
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
