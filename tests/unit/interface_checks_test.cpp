// The menu, actor and AI process checks run on whatever the game's registers
// hold: none of them may fault, whichever pointers are bad. Where each finds a
// fault is the stubs' tests, which the guard cases show.
#include <gtest/gtest.h>
#include <windows.h>

#include "guards/interface/interface_patches.h"
#include "patch/guard.h"
#include "tests/rig/scratch_directory.h"
#include "tests/unit/check_pages.h"

extern "C" {
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot)
#define VTABLE_CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot, uint32_t)
CHECK(Patch30Check);
CHECK(Patch31Check);
CHECK(Patch32CheckLink);
CHECK(Patch32CheckField);
VTABLE_CHECK(Patch33Check);
VTABLE_CHECK(Patch34Check);
CHECK(Patch35Check);
CHECK(Patch36Check);
CHECK(Patch37Check);
CHECK(Patch38Check);
CHECK(Patch39Check);
CHECK(Patch40Check);
CHECK(Patch41Check);
VTABLE_CHECK(Patch42Check);
VTABLE_CHECK(Patch43Check);
CHECK(Patch44Check);
CHECK(Patch45Check);
CHECK(Patch46Check);
CHECK(Patch47Check);
CHECK(Patch48Check);
CHECK(Patch49Check);
CHECK(Patch50Check);
#undef VTABLE_CHECK
#undef CHECK
}

namespace {

void Fill(uint32_t page, uint32_t word) {
    for (uint32_t at = page; at < page + 0x1000; at += 4) WordAt(at) = word;
}

// A check is called once its stub's test failed, with whatever the game's
// registers hold: it reports once and answers 1, and the words it reads for
// its message never make it fault. A check after a vtable test gets the word
// the test read, here the register's value. The writable page is all zeroes;
// the read-only page starts with 0 and its other words point back into it;
// the objects page holds four objects, 0x100 bytes apart, whose first words
// lie just below, just above, at the bottom and at the top of the game's
// vtables, and whose other words point back into the page.
TEST(InterfaceChecks, ReportOnceWithoutFaultingWhateverEveryRegisterHolds) {
    ScratchDirectory directory;  // receives the reports
    const uint32_t writable = Page(PAGE_READWRITE), readOnly = Page(PAGE_READWRITE),
                   noAccess = Page(PAGE_NOACCESS), objects = Page(PAGE_READWRITE);
    Fill(readOnly, readOnly);
    WordAt(readOnly) = 0;
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(readOnly), 0x1000, PAGE_READONLY, &previous);
    Fill(objects, objects);
    WordAt(objects) = 0xA2FC4F;
    WordAt(objects + 0x100) = 0xAA3F15;
    WordAt(objects + 0x200) = 0xA2FC50;
    WordAt(objects + 0x300) = 0xAA3F14;

    const uint32_t values[] = {0,
                               4,
                               0xFFFFFFFF,
                               0xFFFFFFFC,
                               writable,
                               readOnly,
                               noAccess,
                               noAccess - 2,
                               objects,
                               objects + 0x100,
                               objects + 0x200,
                               objects + 0x300};
    using Check = uint32_t(__attribute__((stdcall))*)(RegisterSnapshot);
    using VtableCheck = uint32_t(__attribute__((stdcall))*)(RegisterSnapshot, uint32_t);
    const struct {
        const char* name;
        Check check;
        VtableCheck vtableCheck;
        PatchCounter& counter;
    } checks[] = {
        {"patch 30", Patch30Check, nullptr, Patch30Counter},
        {"patch 31", Patch31Check, nullptr, Patch31Counter},
        {"patch 32, link", Patch32CheckLink, nullptr, Patch32Counter},
        {"patch 32, field", Patch32CheckField, nullptr, Patch32Counter},
        {"patch 33", nullptr, Patch33Check, Patch33Counter},
        {"patch 34", nullptr, Patch34Check, Patch34Counter},
        {"patch 35", Patch35Check, nullptr, Patch35Counter},
        {"patch 36", Patch36Check, nullptr, Patch36Counter},
        {"patch 37", Patch37Check, nullptr, Patch37Counter},
        {"patch 38", Patch38Check, nullptr, Patch38Counter},
        {"patch 39", Patch39Check, nullptr, Patch39Counter},
        {"patch 40", Patch40Check, nullptr, Patch40Counter},
        {"patch 41", Patch41Check, nullptr, Patch41Counter},
        {"patch 42", nullptr, Patch42Check, Patch42Counter},
        {"patch 43", nullptr, Patch43Check, Patch43Counter},
        {"patch 44", Patch44Check, nullptr, Patch44Counter},
        {"patch 45", Patch45Check, nullptr, Patch45Counter},
        {"patch 46", Patch46Check, nullptr, Patch46Counter},
        {"patch 47", Patch47Check, nullptr, Patch47Counter},
        {"patch 48", Patch48Check, nullptr, Patch48Counter},
        {"patch 49", Patch49Check, nullptr, Patch49Counter},
        {"patch 50", Patch50Check, nullptr, Patch50Counter},
    };
    for (const auto& c : checks)
        for (const uint32_t value : values) {
            const RegisterSnapshot all = {value, value, value, value, value, value, value, value};
            const uint32_t hits = c.counter.hits;
            EXPECT_EQ(c.check ? c.check(all) : c.vtableCheck(all, value), 1u)
                << c.name << " with every register 0x" << std::hex << value;
            EXPECT_EQ(c.counter.hits, hits + 1)
                << c.name << " with every register 0x" << std::hex << value << ": reports";
        }
    for (uint32_t page : {writable, readOnly, noAccess, objects})
        VirtualFree(reinterpret_cast<void*>(page), 0, MEM_RELEASE);
}

}  // namespace
