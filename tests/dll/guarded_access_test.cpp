// The plugin's table of guarded accesses as it runs: every row is proven by
// a fault of its access, on a no-access page and on a guard page; the
// plugin's handler stands first in line, takes memory faults at its rows
// only, and passes every other exception on as it came.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/dll/guarded_rows.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

extern "C" {
extern const unsigned char SingleStepInto[], FaultEnded[];
extern uint32_t TrapThunkTarget;
}

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The faults of every corrupt case, as it is and moved onto the guard page.
struct FaultsOfTheCorruptCases {
    std::set<uint32_t> noAccess, guardPage;
};

FaultsOfTheCorruptCases PlayEveryCorruptCase() {
    FaultsOfTheCorruptCases faults;
    for (const GuardCase& c : GuardCases()) {
        if (!c.corrupt) continue;
        {
            FaultsNoted noted;
            PlayCase(c);
            faults.noAccess.insert(noted.instructions.begin(), noted.instructions.end());
        }
        GuardCase moved;
        if (!MovedToTheGuardPage(c, moved)) continue;
        FaultsNoted noted;
        PlayCase(moved);
        faults.guardPage.insert(noted.instructions.begin(), noted.instructions.end());
        EXPECT_TRUE(Guarded(GuardPage))
            << "patch " << c.patch << " (" << c.name << ") on the guard page: the guard is gone";
    }
    return faults;
}

// The patch whose stub holds `address`: the stubs' entries, in order, part
// the stubs' code.
int PatchHolding(uint32_t address) {
    int holder = -1;
    uint32_t nearest = 0;
    for (const GuardedSite& site : GuardedSites()) {
        const uint32_t entry = JumpTarget(site.site);
        if (entry <= address && entry > nearest) nearest = entry, holder = site.patch;
    }
    return holder;
}

// Each stub row's access faults in some corrupt case on the no-access page,
// and again with the case moved onto the guard page; what each case then
// gives (report, repair, exit, registers, flags) its row states and the guard
// tests hold. (The rows of the probes and reads the checks use are proven by
// the probes' own tests.)
TEST(GuardedAccesses, EveryRowIsProvenByAFaultOnANoAccessAndOnAGuardPage) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const std::vector<HostModel::GuardedRow> rows = host.GuardedRows();
    ASSERT_FALSE(rows.empty()) << "the link map shows no table of guarded accesses";
    const FaultsOfTheCorruptCases faults = PlayEveryCorruptCase();
    const uint32_t stubsBegin = host.PluginSymbol("GuardStubsBegin"),
                   stubsEnd = host.PluginSymbol("GuardStubsEnd");
    ASSERT_LT(stubsBegin, stubsEnd) << "the link map shows no bounds of the stubs";
    for (const HostModel::GuardedRow& row : rows) {
        if (row.instruction - stubsBegin >= stubsEnd - stubsBegin) continue;
        EXPECT_TRUE(host.InPlugin(row.fixup)) << "row of " << Hex(row.instruction);
        const std::string where = "the row of " + Hex(row.instruction) + " (patch " +
                                  std::to_string(PatchHolding(row.instruction)) + ")";
        EXPECT_TRUE(faults.noAccess.count(row.instruction))
            << where << ": no fault on a no-access page";
        EXPECT_TRUE(faults.guardPage.count(row.instruction))
            << where << ": no fault on a guard page";
    }
}

// A handler that ends every memory fault at FaultEnded, as a crash logger
// or another plugin might.
LONG WINAPI EndEveryFault(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (code != EXCEPTION_ACCESS_VIOLATION && code != STATUS_GUARD_PAGE_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    exception->ContextRecord->Eip = reinterpret_cast<DWORD>(FaultEnded);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Added before the plugin's, first in line then, and removed with the test.
class HandlerBeforeLoad {
public:
    HandlerBeforeLoad() : handler(AddVectoredExceptionHandler(1, EndEveryFault)) {}
    ~HandlerBeforeLoad() { RemoveVectoredExceptionHandler(handler); }

private:
    void* handler;
};

// Load puts the plugin's handler ahead of one already there: the row's fixup
// is taken, and the run gives what the case gives without that handler; and
// a fault at an access without a row is logged before that handler ends it.
TEST(GuardedAccesses, AHandlerAddedBeforeLoadStopsNeitherTheFixupNorTheUnguardedLine) {
    const HandlerBeforeLoad before;
    HostModel host;
    ASSERT_TRUE(host.Start());
    const RowAtFault at = FirstRowOfACorruptCase(host);
    ASSERT_NE(at.c, nullptr) << "no corrupt case faults at a row";
    const std::string where = "patch " + std::to_string(at.c->patch) + " (" + at.c->name + ")";
    const uint32_t hits = host.Hits(at.c->patch);
    const SiteExit exit = PlayCase(*at.c).exit;
    ASSERT_TRUE(exit.Trapped()) << where << ": " << exit.Describe();
    EXPECT_EQ(Hex(exit.address), Hex(at.c->exit)) << where;
    EXPECT_EQ(host.Hits(at.c->patch), hits + 1) << where << ": its report";

    const WithoutRow unguarded(host, at.row.instruction);
    const SiteExit ended = PlayCase(*at.c).exit;
    EXPECT_EQ(Hex(ended.address), Hex(reinterpret_cast<uint32_t>(FaultEnded)))
        << where << ", its row taken out: " << ended.Describe();
    EXPECT_NE(host.CrashLog().find("Unguarded game access to"), std::string::npos)
        << host.CrashLog();
}

// Runs from `entry` into `target` of the plugin's code with the trap flag:
// a single-step exception there, before the instruction runs.
SiteExit SingleStepAt(uint32_t target, const GuardCase& c) {
    TrapThunkTarget = target;
    return RunSite(reinterpret_cast<uint32_t>(SingleStepInto), EntryOf(c));
}

// A breakpoint or a single step at a row's instruction is no fault of its
// access: it goes on to the next handler, here the rig's, at that
// instruction, and nothing is reported.
TEST(GuardedAccesses, ABreakpointOrSingleStepAtARowIsPassedOn) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const RowAtFault at = FirstRowOfACorruptCase(host);
    ASSERT_NE(at.c, nullptr) << "no corrupt case faults at a row";
    const uint32_t hits = host.Hits(at.c->patch);

    const std::string log = host.CrashLog();
    const SiteExit stepped = SingleStepAt(at.row.instruction, *at.c);
    EXPECT_EQ(Hex(stepped.code), Hex(EXCEPTION_SINGLE_STEP)) << stepped.Describe();
    EXPECT_EQ(Hex(stepped.address), Hex(at.row.instruction)) << stepped.Describe();

    const uint8_t first = *reinterpret_cast<const uint8_t*>(at.row.instruction);
    const uint8_t int3 = 0xCC;
    WriteCode(at.row.instruction, &int3, 1);
    const SiteExit broken = PlayCase(*at.c).exit;
    WriteCode(at.row.instruction, &first, 1);
    EXPECT_EQ(Hex(broken.code), Hex(EXCEPTION_BREAKPOINT)) << broken.Describe();
    EXPECT_EQ(Hex(broken.address), Hex(at.row.instruction)) << broken.Describe();
    EXPECT_EQ(host.Hits(at.c->patch), hits) << "reports of patch " << at.c->patch;
    EXPECT_EQ(host.CrashLog(), log) << "a breakpoint or single step is no unguarded access";
}

// The thread's last stack guard page: the lowest page of its stack that is
// behind a guard, with nothing but the stack's bottom below it.
uint32_t LastStackGuardPage() {
    MEMORY_BASIC_INFORMATION region;
    VirtualQuery(&region, &region, sizeof region);
    auto at = static_cast<uint8_t*>(region.AllocationBase);
    for (int step = 0; step < 8 && VirtualQuery(at, &region, sizeof region); ++step) {
        if (region.State == MEM_COMMIT && (region.Protect & PAGE_GUARD))
            return reinterpret_cast<uint32_t>(at);
        at += region.RegionSize;
    }
    return 0;
}

bool BehindAGuard(uint32_t page) {
    MEMORY_BASIC_INFORMATION region;
    return VirtualQuery(reinterpret_cast<void*>(page), &region, sizeof region) &&
           (region.Protect & PAGE_GUARD);
}

// An access through EBP near -1, whose bytes run past 0xFFFFFFFF, and one
// into the thread's own last stack guard page raise a stack overflow under
// Wine, not an access violation: at a row it is a fault of the access, with
// the address it touched (0xffffffff where the system names none), and the
// stack keeps its guard. The bad pointer takes the place of the case's
// pointer into the no-access page, where the access through EBP faults.
TEST(GuardedAccesses, AWildPointerAtAStackBasedRowReportsAndExits) {
    constexpr uint32_t InGuard = 0;  // stands for a pointer into the stack's guard page
    const struct {
        int patch;
        const char* name;
        uint32_t pointer;
        const char* report;  // %08x: the address touched in the guard page
        uint32_t touched;    // its offset from the page
    } cases[] = {
        {9, "unreadable list", 0xFFFFFFFF, "Read of 0x00000003 is faulty!"},
        {9, "unreadable list", 0xFFFFFFFB, "Read of 0xffffffff is faulty!"},
        {9, "unreadable list", InGuard, "Read of 0x%08x is faulty!", 0x104},
        {20, "unreadable list", 0xFFFFFFFF, "Read of 0xffffffff is faulty!"},
        {20, "unreadable list", 0xFFFFFFFB, "Read of 0xfffffffb is faulty!"},
        {20, "unreadable list", InGuard, "Read of 0x%08x is faulty!", 0x100},
        {34, "unreadable object", 0xFFFFFFFF,
         "Invalid _this_ pointer: 0xffffffff (vtbl: 0xffffffff)!"},
        {34, "unreadable object", 0xFFFFFFFB,
         "Invalid _this_ pointer: 0xfffffffb (vtbl: 0xffffffff)!"},
        {69, "return address at EBP not readable", 0xFFFFFFFF, "Read of 0xffffffff is faulty!"},
        {69, "return address at EBP not readable", 0xFFFFFFFB, "Read of 0xfffffffb is faulty!"},
        {69, "return address at EBP not readable", InGuard, "Read of 0x%08x is faulty!", 0x100},
    };
    const uint32_t guardPage = LastStackGuardPage();
    ASSERT_NE(guardPage, 0u) << "the thread's stack shows no guard page";
    const uint32_t noAccess = NoAccessPage + 0x100;
    for (const auto& row : cases) {
        const uint32_t pointer = row.pointer == InGuard ? guardPage + 0x100 : row.pointer;
        char report[96];
        std::snprintf(report, sizeof report, row.report, guardPage + row.touched);
        const std::string where =
            "patch " + std::to_string(row.patch) + " (" + row.name + ") at " + Hex(pointer);
        GuardCase c = FindCase(row.patch, row.name);
        for (Register r : {Ecx, Ebp})
            if (RegisterIn(c.cpu, r) == noAccess) RegisterIn(c.cpu, r) = pointer;
        for (Word& word : c.data)
            if (word.address && word.value == noAccess) word.value = pointer;
        HostModel host;
        ASSERT_TRUE(host.Start()) << where;
        const SiteExit exit = PlayCase(c).exit;
        ASSERT_TRUE(exit.Trapped()) << where << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), Hex(c.exit)) << where << ": exit";
        EXPECT_NE(host.CrashLog().find(std::string(".\t") + report + "\r\n"), std::string::npos)
            << where << ": expected " << report << " in\n"
            << host.CrashLog();
        EXPECT_TRUE(BehindAGuard(guardPage)) << where << ": the stack's guard page is gone";
    }
}

}  // namespace
