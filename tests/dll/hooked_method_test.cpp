// A virtual method that another mod hooked: the vtable slot of patch 39
// leads out of the game's code into a trampoline of the other mod's, which
// goes on to the game's method. The guard calls it as the game would, once
// and without a word; a slot leading into memory that holds no code is still
// refused.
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

// The model's method in the slot 0x368 of its vtable, which patch 39 calls.
constexpr uint32_t GameVtable = 0xA50000, SlotOffset = 0x368;

// Another mod's trampoline in memory of its own: counts its calls, then
// jumps to the game's method. Freed with the test.
class Trampoline {
public:
    explicit Trampoline(DWORD protection) {
        code = static_cast<uint8_t*>(
            VirtualAlloc(nullptr, 0x1000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        const uint32_t method = ReadWord(GameVtable + SlotOffset);
        const uint32_t counter = reinterpret_cast<uint32_t>(&calls);
        uint8_t bytes[11] = {0xFF, 0x05};  // inc dword ptr [counter]; jmp method
        std::memcpy(bytes + 2, &counter, 4);
        bytes[6] = 0xE9;
        const uint32_t displacement = method - (Address() + sizeof bytes);
        std::memcpy(bytes + 7, &displacement, 4);
        std::memcpy(code, bytes, sizeof bytes);
        Protect(protection);
    }
    ~Trampoline() { VirtualFree(code, 0, MEM_RELEASE); }
    Trampoline(const Trampoline&) = delete;
    Trampoline& operator=(const Trampoline&) = delete;

    void Protect(DWORD protection) {
        DWORD previous;
        VirtualProtect(code, 0x1000, protection, &previous);
        FlushInstructionCache(GetCurrentProcess(), code, 0x1000);
    }
    uint32_t Address() const { return reinterpret_cast<uint32_t>(code); }
    volatile uint32_t calls = 0;

private:
    uint8_t* code;
};

// Patch 39's call of a method outside the game's code, with the slot leading
// to `target`.
GuardCase CallingThrough(uint32_t target) {
    GuardCase c = FindCase(39, "method outside the game's code");
    for (Word& word : c.data)
        if (word.value == NoAccessPage + 0x100) word.value = target;
    return c;
}

// On the unpatched game and with Nuvrel, the same run: the exit, the
// registers, the method's call.
void ExpectCalledOnceAsTheGameCallsIt(const HostModel& host, Trampoline& hook, const CaseRun& game,
                                      const std::string& where) {
    hook.calls = 0;
    const int reports = host.Reports();
    const CaseRun guarded = PlayCase(CallingThrough(hook.Address()));
    ASSERT_TRUE(guarded.exit.Trapped()) << where << ": " << guarded.exit.Describe();
    EXPECT_EQ(Hex(guarded.exit.address), Hex(game.exit.address)) << where << ": exit";
    EXPECT_EQ(Hex(guarded.exit.cpu.eax), Hex(game.exit.cpu.eax)) << where << ": the method's EAX";
    EXPECT_EQ(guarded.exit.EspMoved(), game.exit.EspMoved()) << where << ": esp moved";
    ASSERT_EQ(guarded.calls.size(), 1u) << where << ": the game's method";
    EXPECT_EQ(Hex(guarded.calls[0].self), Hex(game.calls[0].self)) << where << ": this";
    EXPECT_EQ(hook.calls, 1u) << where << ": the hook's calls";
    EXPECT_EQ(host.Reports(), reports) << where << "\n" << host.CrashLog();
}

TEST(HookedMethods, AHookInExecutableMemoryIsCalledOnceWithNoReport) {
    for (const DWORD protection : {PAGE_EXECUTE_READ, PAGE_EXECUTE_READWRITE}) {
        const std::string where =
            protection == PAGE_EXECUTE_READ ? "execute-read hook" : "execute-read-write hook";
        Trampoline hook(protection);
        const CaseRun game = PlayCase(CallingThrough(hook.Address()));
        ASSERT_TRUE(game.exit.Trapped()) << where << ", unpatched: " << game.exit.Describe();
        ASSERT_EQ(hook.calls, 1u) << where << ", unpatched";
        HostModel host;
        ASSERT_TRUE(host.Start());
        ExpectCalledOnceAsTheGameCallsIt(host, hook, game, where);
        ExpectCalledOnceAsTheGameCallsIt(host, hook, game, where + ", called again");
    }
}

// Memory that can be read but holds no code is refused as before; so is a
// hook's region once it holds no code, after the slot has led elsewhere.
TEST(HookedMethods, ARegionThatHoldsNoCodeIsRefused) {
    Trampoline first(PAGE_EXECUTE_READ), second(PAGE_EXECUTE_READ), data(PAGE_READWRITE);
    const CaseRun game = PlayCase(CallingThrough(first.Address()));
    first.calls = 0;
    HostModel host;
    ASSERT_TRUE(host.Start());
    const auto expectRefused = [&](Trampoline& hook, const std::string& where) {
        hook.calls = 0;
        const CaseRun run = PlayCase(CallingThrough(hook.Address()));
        ASSERT_TRUE(run.exit.Trapped()) << where << ": " << run.exit.Describe();
        EXPECT_EQ(Hex(run.exit.address), "0x005e0e70") << where << ": exit";
        EXPECT_EQ(Hex(run.exit.cpu.eax), "0x00000000") << where << ": EAX";
        EXPECT_TRUE(run.calls.empty()) << where << ": the game's method was called";
        EXPECT_EQ(hook.calls, 0u) << where << ": the hook was called";
        EXPECT_NE(host.CrashLog().find("Call to " + Hex(hook.Address()) + " is faulty!"),
                  std::string::npos)
            << where << "\n"
            << host.CrashLog();
    };
    expectRefused(data, "read-write memory");
    ExpectCalledOnceAsTheGameCallsIt(host, first, game, "the first hook");
    ExpectCalledOnceAsTheGameCallsIt(host, second, game, "the second hook");
    first.Protect(PAGE_READONLY);
    expectRefused(first, "the first hook's region made read-only");
}

}  // namespace
