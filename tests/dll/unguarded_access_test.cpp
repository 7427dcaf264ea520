// A fault at a game access that a stub carries out untested: one crash-log
// line a patch and session, and the exception goes on exactly as it came.
// Every other exception passes untouched and unlogged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/dll/guarded_rows.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// Vectored handlers of the test's own on both sides of the plugin's, added
// after Load: the first in line copies every exception as it comes, the
// last in line compares what reaches it with that copy. Both let every
// exception go on, but for the test's own raised one, which the last
// resumes.
constexpr DWORD TestException = 0xE0575A01;

struct Seen {
    EXCEPTION_POINTERS pointers;
    EXCEPTION_RECORD record;
    CONTEXT context;
};

struct Watch {
    Seen before;
    int reached = 0;      // exceptions that reached the last handler
    int changed = 0;      // of which with another record or context than they came with
    int faults = 0;       // access violations among them
    int breakpoints = 0;  // int3 among them
    int raised = 0;       // the test's own among them
    uint32_t faultAddress = 0;
    CONTEXT faultContext;
};
Watch* watch;

LONG WINAPI CopyAsItComes(EXCEPTION_POINTERS* exception) {
    watch->before = {*exception, *exception->ExceptionRecord, *exception->ContextRecord};
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI CompareWhatReaches(EXCEPTION_POINTERS* exception) {
    const Seen& before = watch->before;
    ++watch->reached;
    if (exception->ExceptionRecord != before.pointers.ExceptionRecord ||
        exception->ContextRecord != before.pointers.ContextRecord ||
        std::memcmp(exception->ExceptionRecord, &before.record, sizeof before.record) ||
        std::memcmp(exception->ContextRecord, &before.context, sizeof before.context))
        ++watch->changed;
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_ACCESS_VIOLATION) {
        ++watch->faults;
        watch->faultAddress =
            reinterpret_cast<uint32_t>(exception->ExceptionRecord->ExceptionAddress);
        watch->faultContext = *exception->ContextRecord;
    }
    if (code == EXCEPTION_BREAKPOINT) ++watch->breakpoints;
    if (code != TestException) return EXCEPTION_CONTINUE_SEARCH;
    ++watch->raised;
    return EXCEPTION_CONTINUE_EXECUTION;
}

class WatchedExceptions {
public:
    WatchedExceptions() {
        watch = &seen;
        first = AddVectoredExceptionHandler(1, CopyAsItComes);
        last = AddVectoredExceptionHandler(0, CompareWhatReaches);
    }
    ~WatchedExceptions() {
        RemoveVectoredExceptionHandler(first);
        RemoveVectoredExceptionHandler(last);
    }
    Watch seen;

private:
    void* first;
    void* last;
};

std::string UnguardedLine(int patch, uint32_t data, const CpuState& at) {
    const GuardedSite& site = *FindGuardedSite(patch);
    char text[300];
    std::snprintf(text, sizeof text,
                  "Unguarded game access to 0x%08x in the code of patch %d (%s), site 0x%08x\r\n"
                  "\t\t\t\t\teax=%08x ebx=%08x ecx=%08x edx=%08x esi=%08x edi=%08x esp=%08x "
                  "ebp=%08x\r\n\r\n",
                  data, patch, site.label, site.site, at.eax, at.ebx, at.ecx, at.edx, at.esi,
                  at.edi, at.esp, at.ebp);
    return text;
}

std::string UnguardedLine(int patch, uint32_t data, const CONTEXT& at) {
    return UnguardedLine(
        patch, data, CpuState{at.Eax, at.Ebx, at.Ecx, at.Edx, at.Esi, at.Edi, at.Esp, at.Ebp, 0});
}

// An access whose row is taken out faults unguarded: the line, with the
// registers of the fault, once a patch and session; the fault goes on to the
// next handler once, as it came, and ends the run there, not resumed.
TEST(UnguardedAccess, FaultInAStubIsLoggedOnceAPatchAndGoesOnAsItCame) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const RowAtFault first = FirstRowOfACorruptCase(host);
    ASSERT_NE(first.c, nullptr) << "no corrupt case faults at a row";
    const RowAtFault second = FirstRowOfACorruptCase(host, first.c->patch);
    ASSERT_NE(second.c, nullptr) << "no corrupt case of another patch faults at a row";
    const uint32_t hits = host.Hits(first.c->patch);
    const int beeps = host.Beeps();
    const std::string reports = host.CrashLog();

    WatchedExceptions exceptions;
    const Watch& seen = exceptions.seen;
    std::string expected = reports;
    for (const RowAtFault* at : {&first, &first, &second}) {
        const std::string where =
            "patch " + std::to_string(at->c->patch) + " (" + at->c->name + "), its row taken out";
        const WithoutRow unguarded(host, at->row.instruction);
        const int faultsBefore = seen.faults;
        const SiteExit exit = PlayCase(*at->c).exit;
        ASSERT_EQ(exit.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION))
            << where << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), Hex(at->row.instruction)) << where;
        EXPECT_EQ(seen.faults - faultsBefore, 1)
            << where << ": faults that reached the test's last handler";
        EXPECT_EQ(Hex(seen.faultAddress), Hex(exit.address)) << where;
        if (at != &first || expected == reports)
            expected += UnguardedLine(at->c->patch, exit.dataAddress, seen.faultContext);
        EXPECT_EQ(host.CrashLog(), expected) << where;
    }
    EXPECT_EQ(seen.changed, 0) << "exceptions changed on their way to the test's last handler";
    EXPECT_EQ(host.Hits(first.c->patch), hits) << "the line is not a report";
    EXPECT_EQ(host.Beeps(), beeps) << "the line is not a report";
}

TEST(UnguardedAccess, ExceptionsOutsideTheStubsPassUntouchedAndUnlogged) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    WatchedExceptions exceptions;
    const Watch& seen = exceptions.seen;

    // The game's own fault, at the site of a patch with the game's bytes back.
    const GuardCase& node = FindCase(2, "unreadable node");
    const SiteExit game =
        WithSiteUnpatched(FindGuardedSite(2)->site, [&] { return PlayCase(node).exit; });
    ASSERT_EQ(game.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION)) << game.Describe();
    EXPECT_FALSE(host.InPlugin(game.address)) << game.Describe();
    EXPECT_EQ(seen.faults, 1) << "the game's fault reached the test's last handler";

    // A fault inside the plugin but outside the stubs, at the guarded read
    // the checks use: its row takes it, and it goes no further.
    const int faultsBefore = seen.faults;
    using Read = bool (*)(uint32_t, uint32_t*);
    const auto safeRead = reinterpret_cast<Read>(host.PluginSymbol("SafeRead32"));
    ASSERT_TRUE(host.InPlugin(reinterpret_cast<uint32_t>(safeRead)));
    uint32_t value = 0;
    EXPECT_FALSE(safeRead(NoAccessPage + 0x100, &value));
    EXPECT_EQ(Hex(value), Hex(0xFFFFFFFF));
    EXPECT_EQ(seen.faults, faultsBefore) << "the read's fault went on to the test's last handler";

    // A fault the guard prevents ends at the patch's exit, an int3 of the
    // game model.
    EXPECT_TRUE(PlayCase(node).exit.Trapped());

    // An exception of another kind, raised by the test.
    const int raisedBefore = seen.raised;
    const ULONG_PTR arguments[2] = {1, 2};
    RaiseException(TestException, 0, 2, arguments);
    EXPECT_EQ(seen.raised, raisedBefore + 1);

    EXPECT_GE(seen.breakpoints, 1) << "the exit's int3";
    EXPECT_EQ(seen.changed, 0) << "exceptions changed on their way to the test's last handler";
    const std::string log = host.CrashLog();
    EXPECT_EQ(log.find("Unguarded"), std::string::npos) << log;
    EXPECT_EQ(host.Reports(), 1) << log;
}

// Load adds the handler once, however often the host calls it, and the
// line stays once a session. From Load on the plugin stays loaded, with its
// handler, whatever FreeLibrary the host or another module calls: a jump into
// the stubs may be taken until the process ends. Before Load nothing keeps it.
TEST(UnguardedAccess, ASecondLoadAddsNoHandlerAndTheLoadedPluginStays) {
    {
        HostModel host;
        PluginDescriptor descriptor{};
        ASSERT_TRUE(host.Query(AcceptedHost(), descriptor));
    }
    ASSERT_EQ(GetModuleHandleA("Nuvrel.dll"), nullptr) << "a plugin only queried stays loaded";
    const GuardCase* faulting = nullptr;
    uint32_t stub = 0;
    {
        HostModel host;
        ASSERT_TRUE(host.Start());
        ASSERT_TRUE(host.Load(AcceptedHost()));
        const RowAtFault at = FirstRowOfACorruptCase(host);
        ASSERT_NE(at.c, nullptr) << "no corrupt case faults at a row";
        faulting = at.c;
        stub = JumpTarget(FindGuardedSite(at.c->patch)->site);
        const WithoutRow unguarded(host, at.row.instruction);
        PlayCase(*at.c);
        ASSERT_TRUE(host.Load(AcceptedHost()));
        PlayCase(*at.c);
        const std::string log = host.CrashLog();
        size_t lines = 0;
        for (size_t at = log.find("Unguarded"); at != std::string::npos;
             at = log.find("Unguarded", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << log;
    }
    ASSERT_NE(GetModuleHandleA("Nuvrel.dll"), nullptr) << "the loaded plugin was unloaded";
    // The stub, entered as its jump would, still has its fault taken; its
    // report goes to a folder of this test's.
    const ScratchDirectory directory;
    PrepareGameData(faulting->data, CaseDataWords);
    const SiteExit exit = RunSite(stub, EntryOf(*faulting));
    ASSERT_TRUE(exit.Trapped()) << "patch " << faulting->patch << ": " << exit.Describe();
    EXPECT_EQ(Hex(exit.address), Hex(faulting->exit)) << "patch " << faulting->patch;
}

}  // namespace
