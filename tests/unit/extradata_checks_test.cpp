// The extra-data, object and chain checks run on whatever the game's
// registers hold, once their stub's test failed: none of them may fault,
// whichever pointers are bad. Where each finds a fault is the stubs' tests,
// which the case tables show through the plugin
// (tests/game/extradata_cases.cpp); here: patch 27's index arithmetic in its
// report, and the repairs, on pages of each protection.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "guards/extradata/extradata_patches.h"
#include "patch/guard.h"
#include "tests/rig/scratch_directory.h"
#include "tests/unit/check_pages.h"

extern "C" {
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot)
CHECK(Patch7Check);
CHECK(Patch9CheckFirst);
CHECK(Patch9CheckLink);
CHECK(Patch10Check);
CHECK(Patch11Check);
CHECK(Patch12Check);
CHECK(Patch14Check);
CHECK(Patch15Check);
CHECK(Patch18Check);
CHECK(Patch19Check);
CHECK(Patch20CheckList);
CHECK(Patch20CheckNode);
CHECK(Patch21Check);
CHECK(Patch25Check);
CHECK(Patch26Check);
CHECK(Patch27Check);
CHECK(Patch28CheckObject);
CHECK(Patch28CheckNode);
CHECK(Patch28CheckItem);
CHECK(Patch29Check);
#undef CHECK
// The checks after a vtable test, or a test of the target of a word read,
// get that word.
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot, uint32_t)
CHECK(Patch6Check);
CHECK(Patch8Check);
CHECK(Patch13Check);
CHECK(Patch16Check);
CHECK(Patch17Check);
CHECK(Patch20CheckLink);
CHECK(Patch22Check);
CHECK(Patch23Check);
CHECK(Patch24Check);
#undef CHECK
}

namespace {

void Fill(uint32_t page, uint32_t word) {
    for (uint32_t at = page; at < page + 0x1000; at += 4) WordAt(at) = word;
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

// A check is called once its stub's test failed, with whatever the game's
// registers hold and, after a vtable test, whatever word it read: it reports,
// repairs where it may and answers 1, and never faults. The read-only page
// gives the repairs links that read but do not take a store.
TEST_F(ExtraDataChecks, ReportWithoutFaultingWhateverEveryRegisterHolds) {
    const uint32_t values[] = {0,        4,        0xFFFFFFFF, 0xFFFFFFFC,
                               writable, readOnly, noAccess,   noAccess - 2};
    using Check = uint32_t(__attribute__((stdcall))*)(RegisterSnapshot);
    using WordCheck = uint32_t(__attribute__((stdcall))*)(RegisterSnapshot, uint32_t);
    const struct {
        const char* name;
        Check check;
    } checks[] = {
        {"patch 7", Patch7Check},
        {"patch 9, first entry", Patch9CheckFirst},
        {"patch 9, link", Patch9CheckLink},
        {"patch 10", Patch10Check},
        {"patch 11", Patch11Check},
        {"patch 12", Patch12Check},
        {"patch 14", Patch14Check},
        {"patch 15", Patch15Check},
        {"patch 18", Patch18Check},
        {"patch 19", Patch19Check},
        {"patch 20, list", Patch20CheckList},
        {"patch 20, node", Patch20CheckNode},
        {"patch 21", Patch21Check},
        {"patch 25", Patch25Check},
        {"patch 26", Patch26Check},
        {"patch 27", Patch27Check},
        {"patch 28, object", Patch28CheckObject},
        {"patch 28, node", Patch28CheckNode},
        {"patch 28, item", Patch28CheckItem},
        {"patch 29", Patch29Check},
    };
    const struct {
        const char* name;
        WordCheck check;
    } wordChecks[] = {
        {"patch 6", Patch6Check},
        {"patch 8", Patch8Check},
        {"patch 16", Patch16Check},
        {"patch 17", Patch17Check},
        {"patch 20, link", Patch20CheckLink},
        {"patch 22", Patch22Check},
        {"patch 23", Patch23Check},
        {"patch 24", Patch24Check},
    };
    for (const uint32_t value : values) {
        const RegisterSnapshot all = {value, value, value, value, value, value, value, value};
        for (const auto& c : checks)
            EXPECT_EQ(c.check(all), 1u) << c.name << " with every register 0x" << std::hex << value;
        for (const auto& c : wordChecks)
            EXPECT_EQ(c.check(all, value), 1u)
                << c.name << " with every register and the word 0x" << std::hex << value;
    }
}

// Patch 27's report names the entry at ECX + 4 * EAX, the address computed in
// 32 bits, as its stub's test has it.
TEST_F(ExtraDataChecks, Patch27NamesTheEntryAtTheIndex) {
    const struct {
        uint32_t ecx, eax, entry;
    } cases[] = {
        {readOnly, 0, readOnly},
        {readOnly, 0x3FF, readOnly + 0xFFC},
        {readOnly - 0x1000, 0x400, readOnly},
        {noAccess, 0x40000000, noAccess},  // wraps round to the table itself
        {8, 0xFFFFFFFE, 0},
    };
    for (const auto& c : cases) {
        RemovePath("Nuvrel.log");
        Patch27Counter.hits = 0;  // a line for each report
        EXPECT_EQ(Patch27Check({c.eax, 0, c.ecx, 0, 0, 0, 0, 0}), 1u);
        char message[96];
        std::snprintf(message, sizeof message,
                      "Link is faulty: 0x%08x (refId: 0xffffffff, base refId: 0xffffffff)!\r\n",
                      c.entry);
        const std::string log = ReadBytes("Nuvrel.log");
        EXPECT_NE(log.find(message), std::string::npos)
            << std::hex << "ecx 0x" << c.ecx << ", eax 0x" << c.eax << ": expected " << message
            << "in\n"
            << log;
    }
}

// The repairs of the checks: each cuts the link it names, and leaves a link
// that cannot be written as it is.
TEST_F(ExtraDataChecks, RepairsCutTheLinkWhereItTakesTheStore) {
    const struct {
        const char* name;
        uint32_t link;  // its offset in the node
        uint32_t (*repair)(uint32_t node, uint32_t bad);
    } repairs[] = {
        {"patch 9 empties the list", 0x04,
         [](uint32_t list, uint32_t bad) {
             return Patch9CheckFirst({0, 0, 0, 0, bad, 0, 0, list});
         }},
        {"patch 9 cuts the link", 0x08,
         [](uint32_t entry, uint32_t) {
             return Patch9CheckLink({0, 0, 0, 0, entry, 0, 0, 0});
         }},
        {"patch 20 cuts the link", 0x04,
         [](uint32_t node, uint32_t bad) {
             return Patch20CheckLink({node, 0, 0, 0, 0, 0, 0, 0}, bad);
         }},
        {"patch 24 cuts the pair's link", 0x00,
         [](uint32_t pair, uint32_t bad) {
             return Patch24Check({pair, 0, 0, 0, bad, 0, 0, 0}, 0xFFFFFFFF);
         }},
    };
    for (const auto& r : repairs) {
        WordAt(writable + r.link) = noAccess;
        EXPECT_EQ(r.repair(writable, noAccess), 1u) << r.name;
        EXPECT_EQ(WordAt(writable + r.link), 0u) << r.name;
        EXPECT_EQ(r.repair(readOnly, noAccess), 1u) << r.name << ", read-only";
        EXPECT_EQ(WordAt(readOnly + r.link), readOnly) << r.name << ": a read-only link stays";
    }
}

}  // namespace
