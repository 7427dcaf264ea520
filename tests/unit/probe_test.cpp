// The probes every check makes and the guarded reads, on guard pages above
// all: a guard page is one more unreadable page, the probe answers and keeps
// every register but EAX, no exception escapes, and the page keeps its guard,
// so that a thread whose stack grows through it still grows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "patch/guard.h"
#include "tests/rig/probe_calls.h"

extern "C" {
extern const char ProbeReadTouch[], ProbeReadFailed[], ProbeWriteTouch[], ProbeWriteFailed[];
extern const char SafeReadLoad[], SafeReadDone[];
EXCEPTION_DISPOSITION GuardedAccessHandler(EXCEPTION_RECORD*, void*, CONTEXT*, void*);
}

namespace {

constexpr uint32_t PageBytes = 0x1000;

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

uint32_t HandlerChainHead() {
    uint32_t head;
    asm volatile("mov %%fs:0, %0" : "=r"(head));
    return head;
}

// Adjacent pages, each with its own protection, set after the words a test
// writes into them (Protect()).
struct Pages {
    explicit Pages(std::vector<DWORD> protections) : protections(std::move(protections)) {
        base = reinterpret_cast<uint32_t>(VirtualAlloc(
            nullptr, this->protections.size() * PageBytes, MEM_COMMIT, PAGE_READWRITE));
    }
    ~Pages() { VirtualFree(reinterpret_cast<void*>(base), 0, MEM_RELEASE); }
    uint32_t operator[](int page) const { return base + page * PageBytes; }
    uint32_t& Word(uint32_t address) { return *reinterpret_cast<uint32_t*>(address); }
    Pages& Protect() {
        DWORD previous;
        for (size_t page = 0; page < protections.size(); ++page)
            VirtualProtect(reinterpret_cast<void*>((*this)[page]), PageBytes, protections[page],
                           &previous);
        return *this;
    }

    std::vector<DWORD> protections;
    uint32_t base;
};

DWORD Protection(uint32_t address) {
    MEMORY_BASIC_INFORMATION region;
    VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region);
    return region.Protect;
}

// The page has the protection it had, its guard included: the system says so,
// and a touch meets the guard.
void ExpectGuardBack(uint32_t page, DWORD protection, const std::string& what) {
    EXPECT_EQ(Hex(Protection(page)), Hex(protection)) << what << ": protection afterwards";
    EXPECT_EQ(Hex(TouchException(page)), Hex(STATUS_GUARD_PAGE_VIOLATION))
        << what << ": a touch afterwards";
}

TEST(Probes, AnswerAsTheSystemsProbesDoOnOrdinaryMemory) {
    // Page 0 starts an allocation, so the even pages are the ones whose
    // address has bit 12 clear: from page 6 to page 7 the last byte's address
    // differs from the first's in that bit alone.
    Pages pages({PAGE_READWRITE, PAGE_READWRITE, PAGE_NOACCESS, PAGE_READWRITE, PAGE_READONLY,
                 PAGE_READWRITE, PAGE_READWRITE, PAGE_NOACCESS});
    pages.Protect();
    const uint32_t noAccess = pages[2], readOnly = pages[4], oddNoAccess = pages[7];
    const struct {
        const char* what;
        uint32_t address, bytes;
        BOOL unreadable, unwritable;
    } cases[] = {
        {"no bytes at null", 0, 0, 0, 0},
        {"no bytes on a no-access page: nothing touched", noAccess, 0, 0, 0},
        {"one byte at null", 0, 1, 1, 1},
        {"a word", pages[0] + 8, 4, 0, 0},
        {"a word on a read-only page", readOnly + 8, 4, 0, 1},
        {"a word on a no-access page", noAccess + 8, 4, 1, 1},
        {"a word whose last byte lies on a no-access page", noAccess - 3, 4, 1, 1},
        {"a word ending at the last sound byte", noAccess - 4, 4, 0, 0},
        {"a byte just behind a no-access page", pages[3], 1, 0, 0},
        {"a span over two sound pages", pages[0] + 0x800, PageBytes, 0, 0},
        {"a span whose first and last bytes are sound, its middle page not", pages[1] + 0x800,
         2 * PageBytes, 1, 1},
        {"a span from a sound page onto a read-only one", pages[3] + 0xFF0, 0x20, 0, 1},
        {"0x1001 bytes whose last byte lies on a no-access page", oddNoAccess - PageBytes, 0x1001,
         1, 1},
        {"0x1001 bytes from mid-page onto a no-access page", oddNoAccess - 0x800, 0x1001, 1, 1},
        {"three pages whose last byte lies on a no-access page", pages[5] + 0x10, 0x1FF1, 1, 1},
        {"0x1000 bytes ending at the last sound byte", oddNoAccess - PageBytes, PageBytes, 0, 0},
        {"the top word of the address space", 0xFFFFFFFC, 4, 1, 1},
        {"a span past the top of the address space", pages[0], 0xFFFFFFFF, 1, 1},
    };
    for (const auto& c : cases) {
        const uint32_t chain = HandlerChainHead();
        EXPECT_EQ(ProbeRead(c.address, c.bytes), c.unreadable) << c.what << ": read probe";
        EXPECT_EQ(ProbeWrite(c.address, c.bytes), c.unwritable) << c.what << ": write probe";
        EXPECT_EQ(!!IsBadReadPtr(reinterpret_cast<void*>(c.address), c.bytes), c.unreadable)
            << c.what << ": IsBadReadPtr";
        EXPECT_EQ(!!IsBadWritePtr(reinterpret_cast<void*>(c.address), c.bytes), c.unwritable)
            << c.what << ": IsBadWritePtr";
        EXPECT_EQ(Unreadable(c.address, c.bytes), !!c.unreadable) << c.what << ": Unreadable";
        EXPECT_EQ(Unwritable(c.address, c.bytes), !!c.unwritable) << c.what << ": Unwritable";
        EXPECT_EQ(HandlerChainHead(), chain) << c.what << ": the handler record stayed linked";
    }
}

// The write probe's touch is one locked operation: a store another thread
// makes to the same bytes meanwhile is never written over with the old value.
struct Counting {
    volatile LONG* counter;
    volatile LONG done = 0;
};
constexpr LONG Increments = 2000000;

DWORD WINAPI Count(void* parameter) {
    Counting& counting = *static_cast<Counting*>(parameter);
    for (LONG i = 0; i < Increments; ++i) InterlockedIncrement(counting.counter);
    counting.done = 1;
    return 0;
}

TEST(Probes, WriteProbeLosesNoStoreOfAnotherThread) {
    Pages pages({PAGE_READWRITE});
    Counting counting{reinterpret_cast<volatile LONG*>(pages[0])};
    HANDLE counter = CreateThread(nullptr, 0, Count, &counting, 0, nullptr);
    while (!counting.done) ProbeWrite(pages[0], 4);
    WaitForSingleObject(counter, INFINITE);
    CloseHandle(counter);
    EXPECT_EQ(*counting.counter, Increments) << "increments lost to the probe's touches";
}

TEST(Probes, KeepEveryRegisterButEax) {
    Pages pages({PAGE_READWRITE, PAGE_NOACCESS, PAGE_READWRITE | PAGE_GUARD});
    pages.Protect();
    const struct {
        const char* what;
        uint32_t address, bytes;
        uint32_t answer;
    } cases[] = {
        {"sound word", pages[0] + 8, 4, 0},
        {"span over two pages", pages[0] + 0xFF0, 0x20, 1},
        {"no-access page", pages[1], 4, 1},
        {"guard page", pages[2], 4, 1},
        {"null", 0, 4, 1},
        {"no bytes", pages[1], 0, 0},
    };
    for (const Probe probe : {ProbeRead, ProbeWrite}) {
        for (const auto& c : cases) {
            const std::string what =
                std::string(probe == ProbeRead ? "read" : "write") + " probe, " + c.what;
            uint32_t after[7] = {};
            EXPECT_EQ(CallMarked(probe, c.address, c.bytes, after), c.answer) << what;
            for (int r = 0; r < 6; ++r)
                EXPECT_EQ(Hex(after[r]), Hex(RegisterMarks[r]))
                    << what << ": " << MarkedRegisters[r];
            EXPECT_EQ(after[6], 8u) << what << ": the probe removes its two arguments";
        }
    }
}

TEST(GuardedAccessHandler, TakesOnlyExceptionsOfTheTouchesAndRestoresOnlyTheNamedGuard) {
    Pages pages({PAGE_READWRITE, PAGE_READWRITE});
    EXCEPTION_RECORD exception{};
    exception.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    exception.NumberParameters = 2;
    exception.ExceptionInformation[1] = pages[0] + 0x10;
    CONTEXT context{};
    context.Eip = 0x1234;

    for (const char* elsewhere :
         {ProbeReadTouch + 1, ProbeReadFailed, ProbeWriteFailed, SafeReadLoad + 2, SafeReadDone}) {
        exception.ExceptionAddress = const_cast<char*>(elsewhere);
        EXPECT_EQ(GuardedAccessHandler(&exception, nullptr, &context, nullptr),
                  ExceptionContinueSearch)
            << "a fault elsewhere is passed on";
        EXPECT_EQ(context.Eip, 0x1234u) << "a passed-on fault's context changed";
    }
    exception.ExceptionAddress = const_cast<char*>(ProbeReadTouch);
    exception.ExceptionFlags = EXCEPTION_UNWINDING;
    EXPECT_EQ(GuardedAccessHandler(&exception, nullptr, &context, nullptr), ExceptionContinueSearch)
        << "an unwind is passed on";
    exception.ExceptionFlags = 0;

    const struct {
        const char* touch;
        const char* failed;
    } touches[] = {{ProbeReadTouch, ProbeReadFailed},
                   {ProbeWriteTouch, ProbeWriteFailed},
                   {SafeReadLoad, SafeReadDone}};
    for (const auto& t : touches) {
        exception.ExceptionAddress = const_cast<char*>(t.touch);
        exception.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
        EXPECT_EQ(GuardedAccessHandler(&exception, nullptr, &context, nullptr),
                  ExceptionContinueExecution);
        EXPECT_EQ(context.Eip, reinterpret_cast<DWORD>(t.failed)) << "continues at the answer 1";
        EXPECT_EQ(Hex(Protection(pages[0])), Hex(PAGE_READWRITE))
            << "an access violation put a guard on its page";
        exception.ExceptionCode = STATUS_GUARD_PAGE_VIOLATION;
        EXPECT_EQ(GuardedAccessHandler(&exception, nullptr, &context, nullptr),
                  ExceptionContinueExecution);
        EXPECT_EQ(Hex(Protection(pages[0])), Hex(PAGE_READWRITE | PAGE_GUARD))
            << "the guard is back on the page the exception names";
        EXPECT_EQ(Hex(Protection(pages[1])), Hex(PAGE_READWRITE)) << "and on no other";
        DWORD previous;
        VirtualProtect(reinterpret_cast<void*>(pages[0]), PageBytes, PAGE_READWRITE, &previous);
    }
}

// Each shape a check tests memory with, on an object at `address`: true when
// it gave the verdict and values of unreadable memory.
struct Shape {
    const char* name;
    std::function<bool(uint32_t address)> unreadable;
};
const Shape shapes[] = {
    {"read probe", [](uint32_t address) { return ProbeRead(address, 4) == 1; }},
    {"write probe", [](uint32_t address) { return ProbeWrite(address, 4) == 1; }},
    {"SafeRead32",
     [](uint32_t address) {
         uint32_t value = 0;
         return !SafeRead32(address + 0x0C, &value) && value == 0xFFFFFFFF;
     }},
    {"ReadFormIds",
     [](uint32_t address) {
         uint32_t refId = 0, baseRefId = 0;
         return !ReadFormIds(address, &refId, &baseRefId) && refId == 0xFFFFFFFF &&
                baseRefId == 0xFFFFFFFF;
     }},
};

// A world object on the guard page: its id, and a base object on a sound page
// whose id a second read that got through the guard would find.
void PlaceObject(Pages& pages, uint32_t object, uint32_t base) {
    pages.Word(object + 0x0C) = 0x00012345;
    pages.Word(object + 0x1C) = base;
    pages.Word(base + 0x0C) = 0x000ABCDE;
}

TEST(GuardPages, CountAsUnreadableForEveryShapeAndKeepTheirGuard) {
    for (DWORD protection : {PAGE_READWRITE | PAGE_GUARD, PAGE_READONLY | PAGE_GUARD,
                             PAGE_EXECUTE_READWRITE | PAGE_GUARD}) {
        for (const Shape& shape : shapes) {
            const std::string what =
                std::string(shape.name) + " on a page of protection " + Hex(protection);
            Pages pages({protection, PAGE_READWRITE});
            PlaceObject(pages, pages[0] + 0x100, pages[1]);
            pages.Protect();
            const uint32_t chain = HandlerChainHead();
            EXPECT_TRUE(shape.unreadable(pages[0] + 0x100)) << what;
            EXPECT_EQ(HandlerChainHead(), chain) << what << ": the handler record stayed linked";
            ExpectGuardBack(pages[0], protection, what);
        }
    }
}

// The guard exception names the page it came from: only that one gets its
// guard back.
TEST(GuardPages, ASpanOntoAGuardPageGuardsOnlyThatPage) {
    for (const Probe probe : {ProbeRead, ProbeWrite}) {
        const std::string what = probe == ProbeRead ? "read probe" : "write probe";
        Pages pages({PAGE_READWRITE, PAGE_READWRITE | PAGE_GUARD});
        pages.Protect();
        EXPECT_EQ(probe(pages[1] - 0x10, 0x20), 1) << what;
        EXPECT_EQ(Hex(Protection(pages[0])), Hex(PAGE_READWRITE))
            << what << ": the span's first page got a guard";
        ExpectGuardBack(pages[1], PAGE_READWRITE | PAGE_GUARD, what);
    }
}

TEST(GuardPages, APageWithoutAGuardGetsNone) {
    for (DWORD protection : {PAGE_READWRITE, PAGE_READONLY, PAGE_NOACCESS}) {
        for (const Shape& shape : shapes) {
            Pages pages({protection, PAGE_READWRITE});
            PlaceObject(pages, pages[0] + 0x100, pages[1]);
            pages.Protect();
            shape.unreadable(pages[0] + 0x100);
            EXPECT_EQ(Hex(Protection(pages[0])), Hex(protection))
                << shape.name << " on a page of protection " << Hex(protection);
        }
    }
}

// A thread's stack as Windows lays it out: committed down to a guard page,
// reserved below it, so that the stack grows a page at a time as the thread
// touches the guard. (Wine commits a thread's stack whole, with one guard near
// its bottom: the thread makes this layout itself, below its current frame.)
// Another thread probes into the guard page; then the thread recurses through
// it, which it survives only if the guard is back.
struct GrowingStack {
    HANDLE guarded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE probed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    uint32_t guard = 0;
    // Without its guard the thread would run into the reserved pages, and the
    // process would end there, in the system's dispatch of that fault: then
    // the thread does not recurse.
    bool recurse = false;
    bool survived = false;
};

constexpr uint32_t FrameBytes = 0x400;
constexpr uint32_t GuardBelowFrame = 0x8000;  // from the thread's frame to its guard page
constexpr uint32_t ReservedBelow = 0x10000;   // the uncommitted stack below the guard

int __attribute__((noinline)) Recurse(int depth) {
    volatile char frame[FrameBytes];
    frame[0] = static_cast<char>(depth);
    frame[FrameBytes - 1] = static_cast<char>(depth);
    return depth ? Recurse(depth - 1) + frame[0] : 0;
}

DWORD WINAPI GrowThroughTheGuard(void* parameter) {
    GrowingStack& stack = *static_cast<GrowingStack*>(parameter);
    volatile char here;
    stack.guard = (reinterpret_cast<uint32_t>(&here) & ~(PageBytes - 1)) - GuardBelowFrame;
    VirtualFree(reinterpret_cast<void*>(stack.guard - ReservedBelow), ReservedBelow, MEM_DECOMMIT);
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(stack.guard), PageBytes, PAGE_READWRITE | PAGE_GUARD,
                   &previous);
    SetEvent(stack.guarded);
    WaitForSingleObject(stack.probed, INFINITE);
    if (!stack.recurse) return 1;
    Recurse((GuardBelowFrame + ReservedBelow / 2) / FrameBytes);
    stack.survived = true;
    return 0;
}

TEST(GuardPages, AThreadStillGrowsItsStackThroughAGuardAnotherThreadProbed) {
    for (const Shape& shape : shapes) {
        GrowingStack stack;
        HANDLE thread = CreateThread(nullptr, 0x100000, GrowThroughTheGuard, &stack, 0, nullptr);
        WaitForSingleObject(stack.guarded, INFINITE);
        EXPECT_TRUE(shape.unreadable(stack.guard + 0x100)) << shape.name;
        stack.recurse = Protection(stack.guard) == (PAGE_READWRITE | PAGE_GUARD);
        EXPECT_TRUE(stack.recurse) << shape.name << ": the thread's guard page lost its guard";
        SetEvent(stack.probed);
        WaitForSingleObject(thread, INFINITE);
        DWORD exitCode = 0;
        GetExitCodeThread(thread, &exitCode);
        EXPECT_TRUE(stack.survived) << shape.name << ": the thread ended with " << Hex(exitCode);
        CloseHandle(thread);
        CloseHandle(stack.guarded);
        CloseHandle(stack.probed);
    }
}

}  // namespace
