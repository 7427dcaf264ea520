// Load while other game threads run: one parked inside a site's five bytes,
// one passing through another site all the while. The parked thread's site
// keeps the game's bytes, with a line; the other site gets its jump; neither
// thread faults, the parked one finishes the game's code when let go, and
// the plugin takes no lock while it holds the other threads. And Load with a
// thread it cannot open, hold or read, or with no list of the threads at all.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"
#include "tests/rig/import_patch.h"

extern "C" {
DWORD WINAPI SpinThroughPatch0(void*);
void SpinnerPass();
volatile uint32_t SpinnerPasses, SpinnerStop, SpinnerNode;
}

namespace {

// Patch 0's site: push edi; mov esi, [eax+8]; mov edi, edx. The spinner's
// node has no links, so the guard calls no check.
constexpr uint32_t SpunSite = 0x401698, SpunExit = 0x4016B4;
// Patch 2's site: mov edx, ecx; then, two bytes in, mov ecx, [ecx+4]; sub
// ebx, 1; on to the exit.
constexpr uint32_t ParkedSite = 0x402203, ParkedAt = 0x402205, ParkedExit = 0x40222B;
constexpr uint32_t ParkedNode = WritablePage + 0x200, ParkedLink = 0x12345678;
constexpr uint32_t ParkedEbx = 0xB0B0;

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// How a game thread ended: at an exception, which ends it (an int3 is an
// exit of the game model), or by returning (code 0).
struct Ending {
    DWORD thread;
    DWORD code;
    uint32_t address, ecx, ebx;
};
Ending parkedEnding, spinnerEnding;

void WINAPI EndThisThread() { ExitThread(0); }

LONG WINAPI EndGameThread(EXCEPTION_POINTERS* exception) {
    for (Ending* ending : {&parkedEnding, &spinnerEnding}) {
        if (ending->thread != GetCurrentThreadId()) continue;
        const CONTEXT& context = *exception->ContextRecord;
        *ending = {ending->thread, exception->ExceptionRecord->ExceptionCode,
                   reinterpret_cast<uint32_t>(exception->ExceptionRecord->ExceptionAddress),
                   context.Ecx, context.Ebx};
        exception->ContextRecord->Eip = reinterpret_cast<DWORD>(EndThisThread);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

std::string Describe(const Ending& ending) {
    if (ending.code == 0) return "returned";
    return "exception " + Hex(ending.code) + " at " + Hex(ending.address);
}

// Waits for a thread that must end soon; false when it never does.
bool Joined(HANDLE thread) {
    const bool ended = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

// Runs until its context is set elsewhere.
volatile bool parkedStarted;
DWORD WINAPI Idle(void*) {
    parkedStarted = true;
    for (;;) YieldProcessor();
}

// A thread stopped at the second instruction of patch 2's site, as if it had
// just run the first: suspended, and with the game's registers there.
HANDLE ParkInPatch2() {
    parkedStarted = false;
    HANDLE thread = CreateThread(nullptr, 0, Idle, nullptr, 0, &parkedEnding.thread);
    while (!parkedStarted) Sleep(0);
    SuspendThread(thread);
    CONTEXT context;
    context.ContextFlags = CONTEXT_FULL;
    GetThreadContext(thread, &context);
    context.Eip = ParkedAt;
    context.Ecx = ParkedNode;
    context.Ebx = ParkedEbx;
    SetThreadContext(thread, &context);
    return thread;
}

// Every pass from patch 0's exit leads back into the spinner.
void LeadSpunExitBack() {
    uint8_t jump[5] = {0xE9};
    const uint32_t displacement = reinterpret_cast<uint32_t>(SpinnerPass) - (SpunExit + 5);
    std::memcpy(jump + 1, &displacement, 4);
    std::memcpy(reinterpret_cast<void*>(SpunExit), jump, sizeof jump);
}

// Waits until the spinner has made `passes` more passes; false when it stops
// passing.
bool SpinnerPassed(uint32_t passes) {
    const uint32_t until = SpinnerPasses + passes;
    for (int wait = 0; wait < 10000 && static_cast<int32_t>(SpinnerPasses - until) < 0; ++wait)
        Sleep(1);
    return static_cast<int32_t>(SpinnerPasses - until) >= 0;
}

// The plugin's calls during Load, watched for when they come: its calls into
// the heap, the crash log's file open and the system's locks must come while
// the spinner runs (a held thread may own the lock such a call waits for),
// and its changes of the game code's protection, which open a site for its
// jump, while the spinner is held.
HANDLE watchedSpinner;
const char* heldCall;  // the first call made while the spinner was held
int heldProtections, runningProtections;

bool SpinnerHeld() {
    const DWORD previous = SuspendThread(watchedSpinner);
    ResumeThread(watchedSpinner);
    return previous != static_cast<DWORD>(-1) && previous > 0;
}

void Watch(const char* call) {
    if (watchedSpinner && !heldCall && SpinnerHeld()) heldCall = call;
}

void* (*systemMalloc)(size_t);
void* (*systemCalloc)(size_t, size_t);
void* (*systemRealloc)(void*, size_t);
void (*systemFree)(void*);
FILE* (*systemFsopen)(const char*, const char*, int);
void(WINAPI* systemEnterCriticalSection)(CRITICAL_SECTION*);
BOOL(WINAPI* systemVirtualProtect)(void*, SIZE_T, DWORD, DWORD*);

void* WatchedMalloc(size_t bytes) {
    Watch("malloc");
    return systemMalloc(bytes);
}
void* WatchedCalloc(size_t count, size_t bytes) {
    Watch("calloc");
    return systemCalloc(count, bytes);
}
void* WatchedRealloc(void* block, size_t bytes) {
    Watch("realloc");
    return systemRealloc(block, bytes);
}
void WatchedFree(void* block) {
    Watch("free");
    systemFree(block);
}
FILE* WatchedFsopen(const char* name, const char* mode, int sharing) {
    Watch("_fsopen");
    return systemFsopen(name, mode, sharing);
}
void WINAPI WatchedEnterCriticalSection(CRITICAL_SECTION* section) {
    Watch("EnterCriticalSection");
    systemEnterCriticalSection(section);
}

BOOL WINAPI WatchedVirtualProtect(void* address, SIZE_T bytes, DWORD protection, DWORD* previous) {
    const uint32_t at = reinterpret_cast<uint32_t>(address);
    if (watchedSpinner && at >= GameCodeBegin && at < GameCodeEnd)
        ++(SpinnerHeld() ? heldProtections : runningProtections);
    return systemVirtualProtect(address, bytes, protection, previous);
}

template <typename Function>
void Replace(HMODULE plugin, const char* dll, const char* name, Function& system,
             Function watched) {
    system = reinterpret_cast<Function>(
        ReplaceImport(plugin, dll, name, reinterpret_cast<void*>(watched)));
    ASSERT_NE(reinterpret_cast<void*>(system), nullptr) << "the plugin imports no " << name;
}

void WatchPluginCalls(HMODULE plugin) {
    Replace(plugin, "msvcrt.dll", "malloc", systemMalloc, WatchedMalloc);
    Replace(plugin, "msvcrt.dll", "calloc", systemCalloc, WatchedCalloc);
    Replace(plugin, "msvcrt.dll", "realloc", systemRealloc, WatchedRealloc);
    Replace(plugin, "msvcrt.dll", "free", systemFree, WatchedFree);
    Replace(plugin, "msvcrt.dll", "_fsopen", systemFsopen, WatchedFsopen);
    Replace(plugin, "KERNEL32.dll", "EnterCriticalSection", systemEnterCriticalSection,
            WatchedEnterCriticalSection);
    Replace(plugin, "KERNEL32.dll", "VirtualProtect", systemVirtualProtect, WatchedVirtualProtect);
}

// Each round a new spinner passes patch 0's site, from the game's own bytes
// on, and a new thread is parked in patch 2's; then Load. The spinner stands
// inside its site's five bytes at a small part of the moments Load can meet
// it, so the rounds are many.
TEST(LoadWithGameThreads, ParkedSiteStaysWholeAndTheSpunSiteGetsItsJump) {
    constexpr int Rounds = 80;
    const Word data[] = {{ParkedNode + 4, ParkedLink}, {}};
    PrepareGameData(data, 2);
    SpinnerNode = WritablePage + 0x100;  // no links
    PVOID handler = AddVectoredExceptionHandler(1, EndGameThread);
    HostModel host;
    PluginDescriptor descriptor{};
    ASSERT_TRUE(host.Query(AcceptedHost(), descriptor));
    WatchPluginCalls(host.plugin);
    LeadSpunExitBack();
    const std::string inUse = "Patch address " + Hex(ParkedSite) + " is in use by a thread\r\n";

    for (int round = 1; round <= Rounds && !HasFailure(); ++round) {
        const std::string where = "round " + std::to_string(round);
        RestoreGameBytes(SpunSite, 5);
        SpinnerStop = 0;
        spinnerEnding = {};
        HANDLE spinner =
            CreateThread(nullptr, 0, SpinThroughPatch0, nullptr, 0, &spinnerEnding.thread);
        ASSERT_TRUE(SpinnerPassed(100)) << where << ": the spinner never passed its site";
        parkedEnding = {};
        HANDLE parked = ParkInPatch2();
        watchedSpinner = spinner;
        heldCall = nullptr;
        heldProtections = runningProtections = 0;
        const std::string logBefore = host.CrashLog();

        EXPECT_TRUE(host.Load(AcceptedHost())) << where;

        watchedSpinner = nullptr;
        EXPECT_EQ(std::string(heldCall ? heldCall : ""), "")
            << where << ": called while the other threads were held";
        EXPECT_EQ(runningProtections, 0) << where << ": game code opened while the spinner ran";
        EXPECT_GT(heldProtections, 0) << where << ": game code opened while the spinner was held";
        EXPECT_EQ(host.CrashLog().substr(logBefore.size()), inUse)
            << where << ": lines of this Load";
        EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(ParkedSite),
                              &PristineGameImage()[ParkedSite - GameCodeBegin], 5),
                  0)
            << where << ": patch 2's site changed under the parked thread";
        EXPECT_EQ(*reinterpret_cast<const uint8_t*>(SpunSite), 0xE9) << where << ": patch 0";
        EXPECT_TRUE(host.InPlugin(JumpTarget(SpunSite))) << where << ": patch 0's jump target";
        EXPECT_TRUE(SpinnerPassed(1000)) << where << ": the spinner stopped passing";

        SpinnerStop = 1;
        EXPECT_TRUE(Joined(spinner)) << where << ": the spinner never ended";
        EXPECT_EQ(spinnerEnding.code, 0u) << where << ": spinner " << Describe(spinnerEnding);
        ResumeThread(parked);
        EXPECT_TRUE(Joined(parked)) << where << ": the parked thread never ended";
        EXPECT_EQ(Hex(parkedEnding.address), Hex(ParkedExit))
            << where << ": parked thread " << Describe(parkedEnding);
        EXPECT_EQ(parkedEnding.code, static_cast<DWORD>(EXCEPTION_BREAKPOINT)) << where;
        EXPECT_EQ(Hex(parkedEnding.ecx), Hex(ParkedLink)) << where << ": parked thread's ecx";
        EXPECT_EQ(Hex(parkedEnding.ebx), Hex(ParkedEbx - 1)) << where << ": parked thread's ebx";
    }
    RemoveVectoredExceptionHandler(handler);
}

}  // namespace

namespace {

// One of the plugin's thread calls fails for one thread of the test, as it
// may for a thread an overlay injected or a protection layer guards: OpenThread
// with access denied, SuspendThread, or GetThreadContext. The plugin's
// handle to that thread cannot tell its id: it is the one its OpenThread
// returned for the thread.
enum class FailingCall { None, OpenThread, SuspendThread, GetThreadContext };
FailingCall failingCall;
DWORD failingThread;
HANDLE failingHandle;
decltype(&OpenThread) systemOpenThread;
decltype(&SuspendThread) systemSuspendThread;
decltype(&GetThreadContext) systemGetThreadContext;

bool Fails(FailingCall call, HANDLE thread) {
    return failingCall == call && thread && thread == failingHandle;
}

HANDLE WINAPI FailingOpenThread(DWORD access, BOOL inherit, DWORD id) {
    if (failingCall == FailingCall::OpenThread && id == failingThread) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const HANDLE thread = systemOpenThread(access, inherit, id);
    if (id == failingThread) failingHandle = thread;
    return thread;
}

DWORD WINAPI FailingSuspendThread(HANDLE thread) {
    if (!Fails(FailingCall::SuspendThread, thread)) return systemSuspendThread(thread);
    SetLastError(ERROR_ACCESS_DENIED);
    return static_cast<DWORD>(-1);
}

BOOL WINAPI FailingGetThreadContext(HANDLE thread, CONTEXT* context) {
    if (!Fails(FailingCall::GetThreadContext, thread))
        return systemGetThreadContext(thread, context);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

void FailThreadCalls(HMODULE plugin) {
    Replace(plugin, "KERNEL32.dll", "OpenThread", systemOpenThread, FailingOpenThread);
    Replace(plugin, "KERNEL32.dll", "SuspendThread", systemSuspendThread, FailingSuspendThread);
    Replace(plugin, "KERNEL32.dll", "GetThreadContext", systemGetThreadContext,
            FailingGetThreadContext);
}

volatile bool runnerStop;
DWORD WINAPI RunUntilStopped(void*) {
    while (!runnerStop) YieldProcessor();
    return 0;
}

std::string LeftOutLine(DWORD thread) {
    return "Thread " + std::to_string(thread) +
           " could not be held and read while the jumps were written\r\n";
}

// The sites of the game model that do not hold the plugin's jump.
std::string SitesWithoutJump(const HostModel& host) {
    std::string sites;
    for (const GuardedSite& site : GuardedSites())
        if (*reinterpret_cast<const uint8_t*>(site.site) != 0xE9 ||
            !host.InPlugin(JumpTarget(site.site)))
            sites += " " + std::to_string(site.patch);
    return sites;
}

// The suspensions a thread has, without changing them; -1 when it cannot
// be suspended (it has ended).
int Suspensions(HANDLE thread) {
    const DWORD previous = SuspendThread(thread);
    if (previous == static_cast<DWORD>(-1)) return -1;
    ResumeThread(thread);
    return static_cast<int>(previous);
}

}  // namespace

// A thread the plugin cannot open, hold or read almost surely stands in none
// of the sites: it is left out, with one line naming it, and the sites are
// written. A thread that is held and known to stand inside a site still
// keeps that site whole. A thread whose suspension failed is not taken for
// held: the plugin neither trusts where it was seen nor resumes it.
TEST(LoadWithGameThreads, AThreadThatCannotBeHeldIsLeftOutAndTheSitesWritten) {
    enum class Parked { No, Held, Failing };
    const struct {
        const char* name;
        FailingCall call;
        Parked parked;  // a thread parked inside patch 2's site, and whose call fails
    } cases[] = {
        {"OpenThread denied for a running thread", FailingCall::OpenThread, Parked::No},
        {"OpenThread denied, and a held thread inside patch 2", FailingCall::OpenThread,
         Parked::Held},
        {"SuspendThread failing for the thread inside patch 2", FailingCall::SuspendThread,
         Parked::Failing},
        {"GetThreadContext failing for the thread inside patch 2", FailingCall::GetThreadContext,
         Parked::Failing},
    };
    const Word data[] = {{ParkedNode + 4, ParkedLink}, {}};
    PVOID handler = AddVectoredExceptionHandler(1, EndGameThread);
    for (const auto& c : cases) {
        PrepareGameData(data, 2);
        HostModel host;
        PluginDescriptor descriptor{};
        ASSERT_TRUE(host.Query(AcceptedHost(), descriptor)) << c.name;
        FailThreadCalls(host.plugin);
        runnerStop = false;
        DWORD runnerId;
        HANDLE runner = CreateThread(nullptr, 0, RunUntilStopped, nullptr, 0, &runnerId);
        parkedEnding = {};
        HANDLE parked = c.parked == Parked::No ? nullptr : ParkInPatch2();
        failingCall = c.call;
        failingThread = c.parked == Parked::Failing ? parkedEnding.thread : runnerId;
        failingHandle = nullptr;

        EXPECT_TRUE(host.Load(AcceptedHost())) << c.name;

        failingThread = 0;
        const bool parkedKeepsItsSite = c.parked == Parked::Held;
        EXPECT_EQ(SitesWithoutJump(host), parkedKeepsItsSite ? " 2" : "")
            << c.name << ": patches without the plugin's jump";
        EXPECT_EQ(
            host.CrashLog(),
            (parkedKeepsItsSite ? "Patch address " + Hex(ParkedSite) + " is in use by a thread\r\n"
                                : "") +
                LeftOutLine(c.parked == Parked::Failing ? parkedEnding.thread : runnerId))
            << c.name << ": lines of the Load";
        runnerStop = true;
        EXPECT_TRUE(Joined(runner)) << c.name << ": the running thread never ended";
        if (!parked) continue;
        // Still parked, with the test's own suspension alone: the plugin let
        // go what it held, and only that.
        EXPECT_EQ(Suspensions(parked), 1) << c.name << ": suspensions of the parked thread";
        if (!parkedKeepsItsSite) {
            // Patch 2 now holds the jump: the thread leaves the game's code.
            CONTEXT context;
            context.ContextFlags = CONTEXT_CONTROL;
            GetThreadContext(parked, &context);
            context.Eip = reinterpret_cast<DWORD>(EndThisThread);
            SetThreadContext(parked, &context);
        }
        while (ResumeThread(parked) > 1) {
        }
        EXPECT_TRUE(Joined(parked)) << c.name << ": the parked thread never ended";
        if (parkedKeepsItsSite)
            EXPECT_EQ(Hex(parkedEnding.address), Hex(ParkedExit))
                << c.name << ": parked thread " << Describe(parkedEnding);
    }
    RemoveVectoredExceptionHandler(handler);
}

namespace {

// The running thread ends between the plugin's snapshot of the threads and
// its OpenThread for it: the plugin opens what is left of it, or nothing.
HANDLE endingRunner;
HANDLE WINAPI OpenThreadAfterItEnded(DWORD access, BOOL inherit, DWORD id) {
    if (id == failingThread) {
        runnerStop = true;
        WaitForSingleObject(endingRunner, 10000);
    }
    return systemOpenThread(access, inherit, id);
}

// Counts the plugin's looks at the parked thread, by its handle.
int looksAtParked;
BOOL WINAPI CountingGetThreadContext(HANDLE thread, CONTEXT* context) {
    if (thread && thread == failingHandle) ++looksAtParked;
    return systemGetThreadContext(thread, context);
}

}  // namespace

// A thread that has ended stands in no site: no line names it.
TEST(LoadWithGameThreads, AThreadThatEndsBeforeItIsOpenedIsNoThreadLeftOut) {
    HostModel host;
    PluginDescriptor descriptor{};
    ASSERT_TRUE(host.Query(AcceptedHost(), descriptor));
    FailThreadCalls(host.plugin);
    ReplaceImport(host.plugin, "KERNEL32.dll", "OpenThread",
                  reinterpret_cast<void*>(OpenThreadAfterItEnded));
    runnerStop = false;
    DWORD runnerId;
    endingRunner = CreateThread(nullptr, 0, RunUntilStopped, nullptr, 0, &runnerId);
    failingThread = runnerId;
    EXPECT_TRUE(host.Load(AcceptedHost()));
    failingThread = 0;
    EXPECT_TRUE(Joined(endingRunner)) << "the running thread never ended";
    EXPECT_EQ(SitesWithoutJump(host), "") << "patches without the plugin's jump";
    EXPECT_EQ(host.CrashLog(), "") << "lines of the Load";
}

// A held thread inside a site is let run for a moment and looked at again,
// four times, before its site is given up.
TEST(LoadWithGameThreads, AThreadInsideASiteIsLookedAtAgainFourTimes) {
    const Word data[] = {{ParkedNode + 4, ParkedLink}, {}};
    PrepareGameData(data, 2);
    PVOID handler = AddVectoredExceptionHandler(1, EndGameThread);
    HostModel host;
    PluginDescriptor descriptor{};
    ASSERT_TRUE(host.Query(AcceptedHost(), descriptor));
    FailThreadCalls(host.plugin);
    ReplaceImport(host.plugin, "KERNEL32.dll", "GetThreadContext",
                  reinterpret_cast<void*>(CountingGetThreadContext));
    parkedEnding = {};
    HANDLE parked = ParkInPatch2();
    failingCall = FailingCall::None;
    failingThread = parkedEnding.thread;
    failingHandle = nullptr;
    looksAtParked = 0;
    EXPECT_TRUE(host.Load(AcceptedHost()));
    failingThread = 0;
    EXPECT_EQ(looksAtParked, 1 + 4) << "looks at the thread parked inside patch 2's site";
    EXPECT_EQ(SitesWithoutJump(host), " 2") << "patches without the plugin's jump";
    ResumeThread(parked);
    EXPECT_TRUE(Joined(parked)) << "the parked thread never ended";
    RemoveVectoredExceptionHandler(handler);
}

namespace {

// The plugin's allocations fail during Load (those of one function, or all),
// or so does its snapshot of the threads.
bool mallocFails, reallocFails, snapshotFails;
void* FailingMalloc(size_t bytes) { return mallocFails ? nullptr : systemMalloc(bytes); }
void* FailingRealloc(void* block, size_t bytes) {
    return reallocFails ? nullptr : systemRealloc(block, bytes);
}
void* FailingCalloc(size_t count, size_t bytes) {
    return mallocFails ? nullptr : systemCalloc(count, bytes);
}
decltype(&CreateToolhelp32Snapshot) systemCreateSnapshot;
HANDLE WINAPI FailingCreateSnapshot(DWORD flags, DWORD process) {
    if (!snapshotFails) return systemCreateSnapshot(flags, process);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// Without memory for its lists, or without a snapshot, the plugin cannot hold
// the game's threads (a running one among them): it writes every jump with
// them running, says so in one line, and the game goes on.
TEST(LoadWithGameThreads, LoadThatCannotListTheThreadsWritesTheJumpsWithThemRunning) {
    const struct {
        const char* name;
        bool malloc, realloc, snapshot;
    } cases[] = {{"malloc failing", true, false, false},
                 {"realloc failing", false, true, false},
                 {"every allocation failing", true, true, false},
                 {"the thread snapshot failing", false, false, true}};
    for (const auto& c : cases) {
        HostModel host;
        PluginDescriptor descriptor{};
        ASSERT_TRUE(host.Query(AcceptedHost(), descriptor)) << c.name;
        Replace(host.plugin, "msvcrt.dll", "malloc", systemMalloc, FailingMalloc);
        Replace(host.plugin, "msvcrt.dll", "realloc", systemRealloc, FailingRealloc);
        Replace(host.plugin, "msvcrt.dll", "calloc", systemCalloc, FailingCalloc);
        Replace(host.plugin, "KERNEL32.dll", "CreateToolhelp32Snapshot", systemCreateSnapshot,
                FailingCreateSnapshot);
        runnerStop = false;
        HANDLE runner = CreateThread(nullptr, 0, RunUntilStopped, nullptr, 0, nullptr);
        mallocFails = c.malloc;
        reallocFails = c.realloc;
        snapshotFails = c.snapshot;

        EXPECT_TRUE(host.Load(AcceptedHost())) << c.name;

        mallocFails = reallocFails = snapshotFails = false;
        runnerStop = true;
        EXPECT_TRUE(Joined(runner)) << c.name << ": the running thread never ended";
        EXPECT_EQ(SitesWithoutJump(host), "") << c.name << ": patches without the plugin's jump";
        EXPECT_EQ(host.CrashLog(),
                  "The threads of the game could not be listed: the jumps were written while "
                  "they ran\r\n")
            << c.name << ": lines of the Load";
    }
}
