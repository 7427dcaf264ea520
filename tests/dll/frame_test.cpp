// The guard frame on its own: stubs that use each of its forms once, in a
// DLL loaded away from its preferred base, run on the game model.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

#include "tests/dll/report_lines.h"
#include "tests/frame/frame_state.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"
#include "tests/rig/import_patch.h"

namespace {

// Every value is compared as text of fixed width, so that a failed check prints addresses and
// registers the way a debugger does. Digits are lower case and padded to eight: 0xBE0140 becomes
// "0x00be0140", the form the literal expectations below must keep.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// Bits of the x86 EFLAGS register: carry, parity, zero, sign and overflow.
constexpr uint32_t CF = 0x01, PF = 0x04, ZF = 0x40, SF = 0x80, OF = 0x800;

class FrameStubs {
public:
    FrameStubs() : module(LoadPlaced(BuiltFile("frame_stubs.dll"), Placement::Displaced)) {
        // The export is a variable, not a function, so its address is the state itself. It points
        // into the DLL and is valid only as long as the module stays loaded.
        state = reinterpret_cast<FrameCheckState*>(GetProcAddress(module, "FrameState"));
    }
    ~FrameStubs() { FreeLibrary(module); }

    SiteExit Run(const char* stub, const CpuState& cpu, uint32_t verdict = 0) {
        *state = {verdict, 0, {}, 0, 0, 0};
        ClearModelCalls();
        SiteEntry entry{cpu, {}, {}};
        entry.stack[1] = 0x5107A4;
        entry.stack[0xB4 / 4] = 0x5107B4;
        return RunSite(Entry(stub), entry);
    }

    uint32_t Entry(const char* stub) const {
        const std::string name = std::string("Patch") + stub + "Stub";
        return reinterpret_cast<uint32_t>(GetProcAddress(module, name.c_str()));
    }

    HMODULE module;
    FrameCheckState* state = nullptr;
};

// The seven registers compared below all hold different, nonzero values, so a stub that swaps two
// of them or clears one can't pass unnoticed.
constexpr CpuState game = {0xA1, 0xB1, 0xC1, 0xD1, 0x51, 0xD7, 0, 0xBB, 0};

// Compares seven registers through member pointers and names each one that differs. ESP and the
// flags are left out because what they should be depends on the stub; the tests check them on
// their own.
void ExpectRegistersOf(const SiteExit& exit, const CpuState& expected, const std::string& where) {
    const struct {
        const char* name;
        uint32_t CpuState::*field;
    } registers[] = {{"eax", &CpuState::eax}, {"ebx", &CpuState::ebx}, {"ecx", &CpuState::ecx},
                     {"edx", &CpuState::edx}, {"esi", &CpuState::esi}, {"edi", &CpuState::edi},
                     {"ebp", &CpuState::ebp}};
    for (const auto& r : registers)
        EXPECT_EQ(Hex(exit.cpu.*r.field), Hex(expected.*r.field)) << where << ": " << r.name;
}

// At its preferred base a DLL needs no relocation, and a stub with a wrongly encoded absolute
// address could still work there. The other tests prove more because this one shows that the base
// has moved.
TEST(GuardFrame, StubsAreLoadedAwayFromTheirPreferredBase) {
    FrameStubs stubs;
    ASSERT_NE(stubs.module, nullptr);
    ASSERT_NE(stubs.state, nullptr);
    EXPECT_NE(Hex(reinterpret_cast<uint32_t>(stubs.module)),
              Hex(PreferredImageBase(BuiltFile("frame_stubs.dll"))));
}

// The check gets the registers as the stub holds them, with esp 36 bytes
// below the frame's start, and the registers come back whatever it answers.
TEST(GuardFrame, CheckCallHandsTheSnapshotAndBranchesOnTheVerdict) {
    FrameStubs stubs;
    // 0x100 is nonzero but its low byte is zero: a frame that tested only AL would take it for 0
    // and leave at 0xBE0170.
    const struct {
        uint32_t verdict;
        uint32_t exit;
    } cases[] = {{0, 0xBE0170}, {1, 0xBE0180}, {0x100, 0xBE0180}};
    for (const auto& c : cases) {
        const std::string where = "verdict " + Hex(c.verdict);
        const SiteExit exit = stubs.Run("FrameBranch", game, c.verdict);
        ASSERT_TRUE(exit.Trapped()) << where << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), Hex(c.exit)) << where << ": exit";
        ExpectRegistersOf(exit, game, where);
        EXPECT_EQ(exit.EspMoved(), -4) << where << ": the stub's push";
        EXPECT_EQ(Hex(exit.StackAt(-4)), Hex(game.esi)) << where << ": pushed esi";
        // Restoring the registers must not disturb the flags, since the stub's branch reads the
        // verdict from them after the restore.
        EXPECT_EQ(exit.cpu.eflags & ZF, c.verdict ? 0u : ZF) << where << ": ZF of the verdict";

        ASSERT_EQ(stubs.state->calls, 1) << where;
        const RegisterSnapshot& s = stubs.state->snapshots[0];
        // The expected esp is 40 below the entry: 4 for the stub's own push of ESI and 36 for the
        // frame.
        const RegisterSnapshot expected = {
            game.eax, game.ebx, game.ecx, game.edx, game.esi, game.edi, exit.entryEsp - 4 - 36,
            game.ebp};
        const uint32_t got[] = {s.eax, s.ebx, s.ecx, s.edx, s.esi, s.edi, s.esp, s.ebp};
        const uint32_t want[] = {expected.eax, expected.ebx, expected.ecx, expected.edx,
                                 expected.esi, expected.edi, expected.esp, expected.ebp};
        const char* names[] = {"eax", "ebx", "ecx", "edx", "esi", "edi", "esp", "ebp"};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Hex(got[i]), Hex(want[i])) << where << ": snapshot " << names[i];
        // The 1 counts the words the stub pushed before the check. Adding 36 and 4 to the
        // snapshot's esp must lead back to the game's ESP.
        EXPECT_EQ(Hex(GameStackPointer(s, 1)), Hex(exit.entryEsp)) << where;
        EXPECT_EQ(Hex(stubs.state->gameSlot4), "0x005107a4") << where << ": game [ESP+4]";
        EXPECT_EQ(Hex(stubs.state->gameSlotB4), "0x005107b4") << where << ": game [ESP+0xB4]";
    }
}

// Both verdicts must leave at the same address, with the check called once each time and nothing
// left on the stack.
TEST(GuardFrame, ReportOnlyCheckGoesOnWhateverItAnswers) {
    FrameStubs stubs;
    for (uint32_t verdict : {0u, 1u}) {
        const SiteExit exit = stubs.Run("FrameReportOnly", game, verdict);
        ASSERT_TRUE(exit.Trapped()) << exit.Describe();
        EXPECT_EQ(Hex(exit.address), "0x00be0100") << "verdict " << verdict;
        ExpectRegistersOf(exit, game, "verdict " + std::to_string(verdict));
        EXPECT_EQ(exit.EspMoved(), 0);
        EXPECT_EQ(stubs.state->calls, 1);
    }
}

// Conditional exits take the game's condition, and leave its flags.
TEST(GuardFrame, FixedExitsFollowTheirConditions) {
    FrameStubs stubs;
    // The comparison is unsigned. 0xFFFFFFFF is above 2, but read as signed it is -1 and a signed
    // jump would choose the "below" exit. 1 against 2 borrows and sets CF; 2 against 2 sets ZF.
    const struct {
        const char* name;
        uint32_t eax, ebx;
        uint32_t exit;
        uint32_t flags;  // CF and ZF of the comparison
    } cases[] = {
        {"below", 1, 2, 0xBE0110, CF},
        {"equal", 2, 2, 0xBE0120, ZF},
        {"above", 0xFFFFFFFF, 2, 0xBE0130, 0},
    };
    for (const auto& c : cases) {
        CpuState cpu = game;
        cpu.eax = c.eax;
        cpu.ebx = c.ebx;
        cpu.eflags = CF | ZF;  // the comparison must set both afresh
        const SiteExit exit = stubs.Run("FrameFixedExits", cpu);
        ASSERT_TRUE(exit.Trapped()) << c.name << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), Hex(c.exit)) << c.name;
        EXPECT_EQ(Hex(exit.cpu.eflags & (CF | ZF)), Hex(c.flags)) << c.name << ": flags";
        ExpectRegistersOf(exit, cpu, c.name);
    }
}

// The game's method removes its argument and answers in EAX; the call log
// shows its `this` and argument.
TEST(GuardFrame, CallIntoTheGameComesBackToTheStub) {
    FrameStubs stubs;
    const SiteExit exit = stubs.Run("FrameGameCall", game);
    ASSERT_TRUE(exit.Trapped()) << exit.Describe();
    EXPECT_EQ(Hex(exit.address), "0x00be0140");
    CpuState expected = game;
    // The called method's answer is the one change allowed; the other six registers must survive
    // the call.
    expected.eax = 0x600D600D;
    ExpectRegistersOf(exit, expected, "after the call");
    // An unmoved ESP shows that the argument was pushed once and removed once.
    EXPECT_EQ(exit.EspMoved(), 0);
    ASSERT_EQ(ModelCalls().size(), 1u) << "calls";
    EXPECT_EQ(Hex(ModelCalls()[0].self), Hex(game.ecx)) << "this";
    EXPECT_EQ(Hex(ModelCalls()[0].arguments[0]), Hex(game.edx)) << "argument";
}

// A test in line leaves the flags of a check that answered 0 and builds no
// snapshot; one that fails hands the check the snapshot of the registers at
// the test, and leaves the flags of a check that answered 1.
TEST(GuardFrame, InLineTestsCallTheCheckOnlyWhenTheyFail) {
    FrameStubs stubs;
    constexpr uint32_t Object = WritablePage, Foreign = WritablePage + 0x10,
                       FirstVtable = WritablePage + 0x20, LastVtable = WritablePage + 0x30,
                       BelowVtables = WritablePage + 0x40, AboveVtables = WritablePage + 0x50,
                       Edge = WritablePage + WritableBytes - 10;
    const Word data[] = {{Object, 0xA40000},       {Foreign, 0x12345},
                         {FirstVtable, 0xA2FC50},  {LastVtable, 0xAA3F14},
                         {BelowVtables, 0xA2FC4F}, {AboveVtables, 0xAA3F15}};
    const struct {
        const char* stub;
        const char* name;
        uint32_t eax;  // the object or address the stub tests
        bool faulty;
        uint32_t word;  // handed to the check
    } cases[] = {
        {"FrameReadTest", "readable", Object, false, 0},
        {"FrameReadTest", "read-only", ReadOnlyPage, false, 0},
        {"FrameReadTest", "last of the eight bytes unmapped", Edge, true, 0},
        {"FrameReadTest", "no access", NoAccessPage, true, 0},
        {"FrameReadTest", "null", 0xFFFFFFFC, true, 0},
        {"FrameWriteTest", "writable", Object, false, 0},
        {"FrameWriteTest", "read-only", ReadOnlyPage, true, 0},
        {"FrameWriteTest", "last of the eight bytes unmapped", Edge, true, 0},
        {"FrameNullTest", "nonzero", 1, false, 0},
        {"FrameNullTest", "zero", 0, true, 0},
        {"FrameVtableTest", "game object", Object, false, 0},
        {"FrameVtableTest", "first vtable", FirstVtable, false, 0},
        {"FrameVtableTest", "last vtable", LastVtable, false, 0},
        {"FrameVtableTest", "below the vtables", BelowVtables, true, 0xA2FC4F},
        {"FrameVtableTest", "above the vtables", AboveVtables, true, 0xAA3F15},
        {"FrameVtableTest", "foreign word", Foreign, true, 0x12345},
        {"FrameVtableTest", "unreadable", NoAccessPage, true, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        PrepareGameData(data, sizeof data / sizeof data[0]);
        const std::string where = std::string(c.stub) + ", " + c.name;
        CpuState cpu = game;
        cpu.eax = c.eax;
        cpu.eflags = CF | SF | OF;  // the test must set the flags afresh
        const SiteExit exit = stubs.Run(c.stub, cpu, 1);
        ASSERT_TRUE(exit.Trapped()) << where << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), c.faulty ? "0x00be01a0" : "0x00be0190") << where;
        ExpectRegistersOf(exit, cpu, where);
        EXPECT_EQ(exit.EspMoved(), -4) << where << ": the stub's push";
        EXPECT_EQ(Hex(exit.StackAt(-4)), Hex(game.esi)) << where << ": pushed esi";
        EXPECT_EQ(Hex(exit.cpu.eflags & (CF | PF | ZF | SF | OF)), Hex(c.faulty ? 0 : ZF | PF))
            << where << ": flags";
        ASSERT_EQ(stubs.state->calls, c.faulty ? 1 : 0) << where << ": check calls";
        if (!c.faulty) continue;
        const RegisterSnapshot& s = stubs.state->snapshots[0];
        const uint32_t got[] = {s.eax, s.ebx, s.ecx, s.edx, s.esi, s.edi, s.esp, s.ebp};
        const uint32_t want[] = {
            cpu.eax, cpu.ebx, cpu.ecx, cpu.edx, cpu.esi, cpu.edi, exit.entryEsp - 4 - 36, cpu.ebp};
        const char* names[] = {"eax", "ebx", "ecx", "edx", "esi", "edi", "esp", "ebp"};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Hex(got[i]), Hex(want[i])) << where << ": snapshot " << names[i];
        EXPECT_EQ(Hex(stubs.state->gameSlot4), "0x005107a4") << where << ": game [ESP+4]";
        EXPECT_EQ(Hex(stubs.state->word), Hex(c.word)) << where << ": word handed in";
    }
}

// A guarded access that faults goes on at its fixup with every register and
// flag as before it, a guard page keeping its guard; one that does not is
// the bare access.
TEST(GuardFrame, GuardedAccessGoesOnAtItsFixupAsBeforeTheAccess) {
    FrameStubs stubs;
    const Word data[] = {{WritablePage + 4, 0x5EED}, {ReadOnlyPage + 4, 0x5EED2}};
    const struct {
        const char* name;
        uint32_t ecx;  // the stub loads [ecx + 4]
        bool faults;
        uint32_t loaded;
    } cases[] = {
        {"writable", WritablePage, false, 0x5EED}, {"read-only", ReadOnlyPage, false, 0x5EED2},
        {"no access", NoAccessPage - 4, true, 0},  {"unmapped", UnmappedPage, true, 0},
        {"guard page", GuardPage - 4, true, 0},    {"null", 0xFFFFFFFC, true, 0},
    };
    for (const auto& c : cases) {
        PrepareGameData(data, sizeof data / sizeof data[0]);
        CpuState cpu = game;
        cpu.ecx = c.ecx;
        cpu.eflags = CF | PF | SF | OF;  // none of them the load's, all kept
        const SiteExit exit = stubs.Run("FrameGuardedLoad", cpu);
        ASSERT_TRUE(exit.Trapped()) << c.name << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), c.faults ? "0x00be01a0" : "0x00be0190") << c.name;
        CpuState expected = cpu;
        if (!c.faults) expected.eax = c.loaded;
        ExpectRegistersOf(exit, expected, c.name);
        EXPECT_EQ(exit.EspMoved(), -4) << c.name << ": the stub's push";
        EXPECT_EQ(Hex(exit.StackAt(-4)), Hex(game.esi)) << c.name << ": pushed esi";
        EXPECT_EQ(Hex(exit.cpu.eflags & (CF | PF | ZF | SF | OF)), Hex(cpu.eflags)) << c.name;
        EXPECT_EQ(stubs.state->calls, 0) << c.name;
    }
    EXPECT_TRUE(Guarded(GuardPage)) << "the guard page keeps its guard";
}

// The register line a report writes for a snapshot, and the empty line that
// ends the report.
std::string RegisterLine(const CpuState& cpu, uint32_t esp) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "\t\t\t\t\teax=%08x ebx=%08x ecx=%08x edx=%08x esi=%08x edi=%08x esp=%08x "
                  "ebp=%08x\r\n\r\n",
                  cpu.eax, cpu.ebx, cpu.ecx, cpu.edx, cpu.esi, cpu.edi, esp, cpu.ebp);
    return line;
}

int frameBeeps = 0;
BOOL WINAPI CountFrameBeep(UINT) {
    ++frameBeeps;
    return TRUE;
}

// Each case of a report stub: its registers, and the report it writes, if any.
struct ReportCase {
    const char* name;
    CpuState cpu;
    const char* message;  // null: no report
};

// Plays the cases on `stub`, the crash log and the patch's count fresh for
// each: the fault exit with every register as at the access or the test, the
// flags of a check that found a fault, and one report with the patch's
// header, the message and the snapshot's registers, its esp 36 bytes below
// the stub's push.
void ExpectReports(FrameStubs& stubs, const char* stub, const char* header,
                   std::span<const ReportCase> cases) {
    ReplaceImport(stubs.module, "USER32.dll", "MessageBeep",
                  reinterpret_cast<void*>(CountFrameBeep));
    auto* counter = reinterpret_cast<uint32_t*>(
        GetProcAddress(stubs.module, (std::string("Patch") + stub + "Counter").c_str()));
    ASSERT_NE(counter, nullptr) << stub;
    for (const ReportCase& c : cases) {
        RemovePath("Nuvrel.log");
        frameBeeps = 0;
        *counter = 0;
        CpuState cpu = c.cpu;
        cpu.eflags = CF | ZF | PF | SF | OF;  // the report's flags set afresh
        const SiteExit exit = stubs.Run(stub, cpu);
        const std::string where = std::string(stub) + ", " + c.name;
        ASSERT_TRUE(exit.Trapped()) << where << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), c.message ? "0x00be01a0" : "0x00be0190") << where;
        ExpectRegistersOf(exit, cpu, where);
        EXPECT_EQ(exit.EspMoved(), -4) << where << ": the stub's push";
        const std::string log = WithoutModuleLines(ReadBytes("Nuvrel.log"));
        if (!c.message) {
            EXPECT_EQ(log, "") << where;
            continue;
        }
        EXPECT_EQ(Hex(exit.cpu.eflags & (CF | PF | ZF | SF | OF)), Hex(0)) << where << ": flags";
        const std::string line =
            std::string(header) + c.message + "\r\n" + RegisterLine(cpu, exit.entryEsp - 4 - 36);
        const size_t at = log.find(" prevented crash at offset ");
        EXPECT_NE(at, std::string::npos) << where << ": " << log;
        if (at != std::string::npos) {
            EXPECT_EQ(log.substr(at), line) << where;
        }
        EXPECT_EQ(frameBeeps, 3) << where << ": the patch's first report beeps";
        EXPECT_EQ(stubs.state->calls, 0) << where;
    }
}

CpuState With(uint32_t ecx, uint32_t edx) {
    CpuState cpu = game;
    cpu.ecx = ecx;
    cpu.edx = edx;
    return cpu;
}

// An access that no check covers is reported with the address that faulted,
// as a read or a write, also on a guard page.
TEST(GuardFrame, AccessNoCheckCoversIsReportedWithTheAddressThatFaulted) {
    ScratchDirectory directory;
    FrameStubs stubs;
    // The stub reads [edx], then writes [ecx].
    const ReportCase cases[] = {
        {"sound", With(WritablePage + 8, ReadOnlyPage), nullptr},
        {"read of no access", With(WritablePage, NoAccessPage + 0x10),
         "Read of 0x30020010 is faulty!"},
        {"read of a guard page", With(WritablePage, GuardPage + 0x14),
         "Read of 0x30041014 is faulty!"},
        {"write to read-only", With(ReadOnlyPage + 0x20, WritablePage),
         "Write to 0x30010020 is faulty!"},
        {"write to a guard page", With(GuardPage + 0x24, WritablePage),
         "Write to 0x30041024 is faulty!"},
        {"write to null", With(0, WritablePage), "Write to 0x00000000 is faulty!"},
    };
    for (const ReportCase& c : cases) {
        PrepareGameData(nullptr, 0);
        ExpectReports(stubs, "FrameAccessFault",
                      " prevented crash at offset 0x000001a0 (eip: 0x004001a0, frame access).\t",
                      std::span(&c, 1));
    }
}

// A call target must lie in committed executable memory: the game's code,
// another module's, or a trampoline another mod allocated.
TEST(GuardFrame, CallTargetOutsideExecutableMemoryIsReported) {
    ScratchDirectory directory;
    FrameStubs stubs;
    // Read-only data of the program, in the image but in a section that holds no code.
    static const char programData[] = "not code";
    const uint32_t inData = reinterpret_cast<uint32_t>(programData);
    const std::string dataMessage = "Call to " + Hex(inData) + " is faulty!";
    const auto allocated = [](DWORD protection) {
        return reinterpret_cast<uint32_t>(
            VirtualAlloc(nullptr, 0x1000, MEM_COMMIT | MEM_RESERVE, protection));
    };
    const uint32_t executable = allocated(PAGE_EXECUTE_READ),
                   writableCode = allocated(PAGE_EXECUTE_READWRITE),
                   writableData = allocated(PAGE_READWRITE);
    const std::string writableMessage = "Call to " + Hex(writableData + 8) + " is faulty!";
    const auto target = [](uint32_t eax) {
        CpuState cpu = game;
        cpu.eax = eax;
        return cpu;
    };
    const ReportCase cases[] = {
        {"first byte of the game's code", target(0x401000), nullptr},
        {"a game routine", target(0xBE0000), nullptr},
        {"the program's own code", target(reinterpret_cast<uint32_t>(&RegisterLine)), nullptr},
        {"another module's code", target(stubs.Entry("FrameCallTarget")), nullptr},
        {"execute-read memory", target(executable + 8), nullptr},
        {"execute-read-write memory", target(writableCode + 8), nullptr},
        {"read-write memory", target(writableData + 8), writableMessage.c_str()},
        {"the image's headers", target(0x400FFF), "Call to 0x00400fff is faulty!"},
        {"the image's read-only data", target(inData), dataMessage.c_str()},
        {"game data", target(WritablePage), "Call to 0x30000000 is faulty!"},
        {"null", target(0), "Call to 0x00000000 is faulty!"},
    };
    ExpectReports(stubs, "FrameCallTarget",
                  " prevented crash at offset 0x000001b0 (eip: 0x004001b0, frame call).\t", cases);
    for (const uint32_t region : {executable, writableCode, writableData})
        VirtualFree(reinterpret_cast<void*>(region), 0, MEM_RELEASE);
}

}  // namespace
