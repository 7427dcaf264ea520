// A fault at a game access that a stub carries out untested: one crash-log
// line a patch and session, and the exception goes on exactly as it came.
// Every other exception passes untouched and unlogged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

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

// Patch 16 loads the table pointer of the object in EDI and reads the slot
// through it before its check, which tests only the slot's object.
GuardCase UnreadableTable() {
    GuardCase c = FindCase(16, "empty slot");
    for (Word& word : c.data)
        if (word.address == c.cpu.edi + 0x40) word.value = NoAccessPage + 0x100;
    return c;
}

// Patch 18 loads the vtable of the object in EAX, its stub's first
// instruction, before its check tests that vtable.
GuardCase UnreadableObject() {
    GuardCase c = FindCase(18, "lowest game vtable");
    c.cpu.eax = NoAccessPage + 0x100;
    return c;
}

// Patch 20 loads the list pointer through the tested P, and reads the list
// through it untested, past a conditional exit of its stub.
uint32_t PointerP(const GuardCase& c) {
    for (const StackWord& word : c.stack)
        if (word.offset == 0x1C) return word.value;
    return 0;
}
GuardCase UnreadableList() {
    GuardCase c = FindCase(20, "empty list");
    for (Word& word : c.data)
        if (word.address == PointerP(c)) word.value = NoAccessPage + 0x100;
    return c;
}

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

TEST(UnguardedAccess, FaultInAStubIsLoggedOnceAPatchAndGoesOnAsItCame) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    WatchedExceptions exceptions;
    const Watch& seen = exceptions.seen;

    const GuardCase table = UnreadableTable();
    const uint32_t slot = NoAccessPage + 0x100 + 4 * table.cpu.ebx;
    std::string expected;
    for (int run = 1; run <= 2; ++run) {
        const int faultsBefore = seen.faults;
        const SiteExit exit = PlayCase(table).exit;
        ASSERT_EQ(exit.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION))
            << "run " << run << ": " << exit.Describe();
        EXPECT_TRUE(host.InPlugin(exit.address)) << "run " << run << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.dataAddress), Hex(slot)) << "run " << run;
        EXPECT_EQ(seen.faults - faultsBefore, 1) << "run " << run << ": faults that reached the "
                                                 << "test's last handler";
        EXPECT_EQ(Hex(seen.faultAddress), Hex(exit.address)) << "run " << run;
        if (run == 1) {
            // The stub has loaded the table pointer and pushed nothing.
            CpuState at = table.cpu;
            at.edx = NoAccessPage + 0x100;
            at.esp = exit.entryEsp;
            expected = UnguardedLine(16, slot, at);
        }
        EXPECT_EQ(host.CrashLog(), expected) << "after run " << run;
    }

    // Another patch has its own line, also for a fault at its stub's entry.
    const GuardCase object = UnreadableObject();
    const SiteExit exit = PlayCase(object).exit;
    ASSERT_EQ(exit.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION)) << exit.Describe();
    EXPECT_EQ(Hex(exit.address), Hex(JumpTarget(FindGuardedSite(18)->site)))
        << "the fault lies at the stub's entry";
    CpuState at = object.cpu;
    at.esp = exit.entryEsp;
    expected += UnguardedLine(18, NoAccessPage + 0x100, at);
    EXPECT_EQ(host.CrashLog(), expected);

    // The registers of the line are those of the fault.
    EXPECT_EQ(Hex(seen.faultContext.Eax), Hex(at.eax));
    EXPECT_EQ(Hex(seen.faultContext.Esp), Hex(at.esp));

    // A fault past a conditional exit of its stub lies in the stub too.
    const GuardCase list = UnreadableList();
    const SiteExit listExit = PlayCase(list).exit;
    ASSERT_EQ(listExit.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION))
        << listExit.Describe();
    EXPECT_TRUE(host.InPlugin(listExit.address)) << listExit.Describe();
    CpuState inList = list.cpu;
    inList.eax = PointerP(list);
    inList.ebp = NoAccessPage + 0x100;
    inList.esp = listExit.entryEsp;
    expected += UnguardedLine(20, NoAccessPage + 0x100, inList);
    EXPECT_EQ(host.CrashLog(), expected);
    EXPECT_EQ(seen.changed, 0) << "exceptions changed on their way to the test's last handler";
    EXPECT_GE(seen.reached, 4);
    EXPECT_EQ(host.Beeps(), 0) << "the line is not a report";
}

TEST(UnguardedAccess, ExceptionsOutsideTheStubsPassUntouchedAndUnlogged) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    WatchedExceptions exceptions;
    const Watch& seen = exceptions.seen;

    // The game's own fault, at the site of a patch with the game's bytes back.
    const GuardCase table = UnreadableTable();
    const SiteExit game =
        WithSiteUnpatched(FindGuardedSite(16)->site, [&] { return PlayCase(table).exit; });
    ASSERT_EQ(game.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION)) << game.Describe();
    EXPECT_FALSE(host.InPlugin(game.address)) << game.Describe();
    EXPECT_EQ(seen.faults, 1) << "the game's fault reached the test's last handler";

    // Faults inside the plugin but outside the stubs: the guarded read of
    // an unreadable object; and the probes' own faults, of the system.
    const int faultsBefore = seen.faults;
    EXPECT_TRUE(PlayCase(FindCase(16, "unreadable object")).exit.Trapped());
    EXPECT_GT(seen.faults, faultsBefore) << "the guarded read's fault";
    EXPECT_TRUE(host.InPlugin(seen.faultAddress)) << Hex(seen.faultAddress);
    EXPECT_TRUE(PlayCase(FindCase(2, "unreadable node")).exit.Trapped());

    // An exception of another kind, raised by the test.
    const int raisedBefore = seen.raised;
    const ULONG_PTR arguments[2] = {1, 2};
    RaiseException(TestException, 0, 2, arguments);
    EXPECT_EQ(seen.raised, raisedBefore + 1);

    EXPECT_GE(seen.breakpoints, 2) << "the exits' int3";
    EXPECT_EQ(seen.changed, 0) << "exceptions changed on their way to the test's last handler";
    const std::string log = host.CrashLog();
    EXPECT_EQ(log.find("Unguarded"), std::string::npos) << log;
    EXPECT_EQ(host.Reports(), 2) << log;
}

// Load adds the handler once, however often the host calls it, and the
// line stays once a session; the handler leaves with the library, or the
// next exception would run into code that is gone.
TEST(UnguardedAccess, ASecondLoadAddsNoHandlerAndUnloadingRemovesIt) {
    {
        HostModel host;
        ASSERT_TRUE(host.Start());
        ASSERT_TRUE(host.Load(AcceptedHost()));
        const GuardCase table = UnreadableTable();
        PlayCase(table);
        ASSERT_TRUE(host.Load(AcceptedHost()));
        PlayCase(table);
        const std::string log = host.CrashLog();
        size_t lines = 0;
        for (size_t at = log.find("Unguarded"); at != std::string::npos;
             at = log.find("Unguarded", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << log;
    }
    ASSERT_EQ(GetModuleHandleA("Nuvrel.dll"), nullptr) << "the plugin is still loaded";
    WatchedExceptions exceptions;
    RaiseException(TestException, 0, 0, nullptr);
    EXPECT_EQ(exceptions.seen.raised, 1) << "an exception after the plugin left";
}

}  // namespace
