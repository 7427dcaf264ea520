// Every guard case on the game model's real instructions at the real
// addresses, with the built plugin installed by the host model, loaded at its
// preferred base and away from it, one test per patch and placement. Two
// oracles: the unpatched game on sound data, and the results each row states
// by hand.
#include "patch/guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "guards/patch_table.h"
#include "tests/dll/report_lines.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

std::string Where(const GuardCase& c) {
    return "patch " + std::to_string(c.patch) + " (" + c.name + ")";
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

const Register allRegisters[] = {Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp};

X87Expected ExpectedX87(const GuardCase& c) {
    if (c.x87After.depth >= 0) return c.x87After;
    return {c.x87.count, c.x87.count > 0 ? c.x87.values[0] : 0};
}

// The results the row states: exit, registers, stack, flags, x87 stack and
// the game data named; but `unstated`, and the flags where `guardsFlags`
// says they are the guard's alone.
void ExpectStatedResults(const GuardCase& c, const CaseRun& run, const std::string& where,
                         Register unstated = NoRegister, bool guardsFlags = false) {
    const SiteExit& exit = run.exit;
    ASSERT_TRUE(exit.Trapped()) << where << ": " << exit.Describe();
    EXPECT_EQ(Hex(exit.address), Hex(c.exit)) << where << ": exit";
    CpuState expected = c.cpu;
    for (const RegisterValue& changed : c.registers)
        if (changed.name != NoRegister)
            RegisterIn(expected, changed.name) =
                changed.value + (changed.fromSiteEsp ? exit.entryEsp : 0);
    for (Register r : allRegisters) {
        if (r == unstated) continue;
        CpuState left = exit.cpu;
        EXPECT_EQ(Hex(RegisterIn(left, r)), Hex(RegisterIn(expected, r)))
            << where << ": " << RegisterName(r);
    }
    EXPECT_EQ(exit.EspMoved(), c.espMoved) << where << ": esp moved";
    for (const StackWord& word : c.stackAfter) {
        if (word.offset == NoSlot) continue;
        EXPECT_EQ(Hex(exit.StackAt(word.offset)), Hex(word.value))
            << where << ": stack at site esp" << std::showpos << word.offset;
    }
    if (c.flags != AnyFlags && !guardsFlags) {
        EXPECT_EQ(Hex(exit.cpu.eflags & c.flagsKnown), Hex(c.flags))
            << where << ": status flags " << Hex(c.flagsKnown);
    }
    const X87Expected x87 = ExpectedX87(c);
    EXPECT_EQ(exit.x87.depth, x87.depth) << where << ": x87 registers in use";
    EXPECT_EQ(exit.x87.top, (8 - x87.depth) & 7) << where << ": x87 TOP";
    if (x87.depth > 0) {
        EXPECT_EQ(static_cast<double>(exit.x87.st0), x87.st0) << where << ": ST0";
    }
    for (int i = 0; i < 8; ++i) {
        if (!c.after[i].address) continue;
        EXPECT_EQ(Hex(run.after[i]), Hex(c.after[i].value))
            << where << ": game data at " << Hex(c.after[i].address);
    }
    if (c.calls.count < 0) return;
    ASSERT_EQ(run.calls.size(), static_cast<size_t>(c.calls.count)) << where << ": game calls";
    for (int i = 0; i < c.calls.count; ++i) {
        const ModelCall &made = run.calls[i], &stated = c.calls.calls[i];
        EXPECT_EQ(Hex(made.self), Hex(stated.self)) << where << ": call " << i << ", this";
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(Hex(made.arguments[a]), Hex(stated.arguments[a]))
                << where << ": call " << i << ", argument " << a;
    }
}

// Everything else the unpatched game leaves on sound data: the stack it may
// have written, the flags the game behind the exit tests, the x87 stack and
// every byte of the writable data.
void ExpectSameAsUnpatched(const GuardCase& c, const CaseRun& guarded, const CaseRun& game,
                           const std::string& where) {
    for (Register r : allRegisters) {
        if (r == c.unlikeGame) continue;
        CpuState g = guarded.exit.cpu, u = game.exit.cpu;
        EXPECT_EQ(Hex(RegisterIn(g, r)), Hex(RegisterIn(u, r))) << where << ": " << RegisterName(r);
    }
    EXPECT_EQ(guarded.exit.EspMoved(), game.exit.EspMoved()) << where << ": esp moved";
    const int32_t top = EntryStackWords * 4;
    for (int32_t offset = std::max(game.exit.EspMoved(), -StackBelowBytes); offset < top;
         offset += 4) {
        if (offset >= c.reserved.offset && offset < c.reserved.offset + c.reserved.bytes) continue;
        EXPECT_EQ(Hex(guarded.exit.StackAt(offset)), Hex(game.exit.StackAt(offset)))
            << where << ": stack at site esp" << std::showpos << offset;
    }
    if (FindGuardedSite(c.patch)->gameSetsFlags) {
        EXPECT_EQ(Hex(guarded.exit.cpu.eflags & StatusFlags),
                  Hex(game.exit.cpu.eflags & StatusFlags))
            << where << ": status flags";
    }
    EXPECT_EQ(guarded.exit.x87.depth, game.exit.x87.depth) << where << ": x87 registers in use";
    ASSERT_EQ(guarded.calls.size(), game.calls.size()) << where << ": game calls";
    for (size_t i = 0; i < game.calls.size(); ++i)
        EXPECT_EQ(std::memcmp(&guarded.calls[i], &game.calls[i], sizeof(ModelCall)), 0)
            << where << ": call " << i << " differs from the unpatched game's";
    for (uint32_t offset = 0; offset < WritableBytes; offset += 4) {
        if (std::memcmp(&guarded.data[offset], &game.data[offset], 4))
            ADD_FAILURE() << where << ": game data at " << Hex(WritablePage + offset);
    }
}

// On sound data, the guarded game gives the row's results as the unpatched
// game does, and writes nothing.
void ExpectSoundCase(const GuardCase& c, Placement placement) {
    const std::string where = Where(c);
    const CaseRun game = PlayCase(c);
    // Where the game behind the exit tests no flags, those the row states
    // are the guard's: a passed test's, or those of the game instructions
    // it carries out after its tests.
    ExpectStatedResults(c, game, where + ", unpatched", c.unlikeGame,
                        !FindGuardedSite(c.patch)->gameSetsFlags);
    HostModel host(placement);
    ASSERT_TRUE(host.Start()) << where;
    const CaseRun guarded = PlayCase(c);
    ExpectStatedResults(c, guarded, where + ", guarded");
    ExpectSameAsUnpatched(c, guarded, game, where);
    EXPECT_EQ(host.CrashLog(), "") << where;
    EXPECT_EQ(host.Beeps(), 0) << where;
}

// On corrupt data, the guard reports, repairs and lets the game go on at the
// row's exit with the row's results.
void ExpectCorruptCase(const GuardCase& c, Placement placement) {
    const std::string where = Where(c);
    HostModel host(placement);
    ASSERT_TRUE(host.Start()) << where;
    ExpectStatedResults(c, PlayCase(c), where);

    const std::string log = WithoutModuleLines(host.CrashLog());
    const GuardedSite& site = *FindGuardedSite(c.patch);
    char header[160];
    std::snprintf(header, sizeof header, " prevented crash at offset 0x%08x (eip: 0x%08x, %s).\t",
                  site.crashOffset, site.crashOffset + 0x400000, site.label);
    const bool registerLines = site.reportMode == 0;
    size_t from = 0;
    int reports = 0;
    for (const char* report : c.reports) {
        if (!report) continue;
        ++reports;
        const std::string line =
            std::string(header) + report + (registerLines ? "\r\n\t\t\t\t\teax=" : "\r\n");
        const size_t at = log.find(line, from);
        EXPECT_NE(at, std::string::npos)
            << where << ": expected ..." << line << "... (report " << reports << ") in\n"
            << log;
        if (at != std::string::npos) from = at + line.size();
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), (registerLines ? 3 : 1) * reports)
        << where << ": " << reports << " reports\n"
        << log;
    EXPECT_EQ(host.Beeps(), reports ? 3 : 0) << where;
}

// Every case of one patch, with the plugin at one placement: a test of its
// own for each patch and placement, named after them, so that a failing
// guard names itself (Guards/Patch07.AtPreferredBase).
class PatchGuard : public testing::Test {
public:
    PatchGuard(int patch, Placement placement) : patch(patch), placement(placement) {}

    void TestBody() override {
        int cases = 0;
        for (const GuardCase& c : GuardCases()) {
            if (c.patch != patch) continue;
            ++cases;
            if (c.corrupt)
                ExpectCorruptCase(c, placement);
            else
                ExpectSoundCase(c, placement);
        }
        EXPECT_GT(cases, 0) << "patch " << patch << " has no cases";
    }

private:
    int patch;
    Placement placement;
};

const bool patchGuardsRegistered = [] {
    const struct {
        Placement placement;
        const char* name;
    } placements[] = {{Placement::Preferred, "AtPreferredBase"},
                      {Placement::Displaced, "Displaced"}};
    for (int patch = 0; patch < PatchCount; ++patch) {
        char suite[32];
        std::snprintf(suite, sizeof suite, "Guards/Patch%02d", patch);
        for (const auto& p : placements)
            testing::RegisterTest(suite, p.name, nullptr, nullptr, __FILE__, __LINE__,
                                  [patch, placement = p.placement]() -> testing::Test* {
                                      return new PatchGuard(patch, placement);
                                  });
    }
    return true;
}();

// A displaced plugin must really be loaded elsewhere, or its cases prove nothing.
TEST(GuardPlacements, PluginIsLoadedWhereThePlacementSays) {
    for (Placement placement : {Placement::Preferred, Placement::Displaced}) {
        HostModel host(placement);
        ASSERT_NE(host.plugin, nullptr);
        const uint32_t base = reinterpret_cast<uint32_t>(host.plugin);
        if (placement == Placement::Preferred)
            EXPECT_EQ(Hex(base), Hex(host.PreferredBase())) << "at the preferred base";
        else
            EXPECT_NE(Hex(base), Hex(host.PreferredBase())) << "displaced";
    }
}

TEST(UnpatchedGame, CorruptDataCrashesItWhereTheCaseSays) {
    for (const GuardCase& c : GuardCases()) {
        if (!c.corrupt) continue;
        const SiteExit game = PlayCase(c).exit;
        if (c.gameFault == 0) {
            EXPECT_TRUE(game.Trapped())
                << Where(c) << ": the fault lies behind the modelled code, but " << game.Describe();
            continue;
        }
        EXPECT_EQ(game.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION))
            << Where(c) << ": " << game.Describe();
        EXPECT_EQ(Hex(game.address), Hex(c.gameFault)) << Where(c) << ": " << game.Describe();
    }
}

// The probes a guard makes are part of what it costs and of what it may
// touch: patch 5 tests the source only once the destination proved writable.
TEST(GuardProbes, Patch5ProbesTheSourceOnlyBehindAWritableDestination) {
    const struct {
        const char* name;
        std::vector<MemoryProbe> probes;
    } cases[] = {
        {"backwards", {{true, WritablePage + 0x100, 4}, {false, WritablePage + 0x200, 4}}},
        {"read-only destination, unreadable source", {{true, ReadOnlyPage + 0x100, 4}}},
    };
    for (const auto& expected : cases) {
        HostModel host;
        ASSERT_TRUE(host.Start());
        PluginProbes.clear();
        PlayCase(FindCase(5, expected.name));
        EXPECT_EQ(ProbeText(PluginProbes), ProbeText(expected.probes)) << expected.name;
    }
}

// The build date a report shows: the plugin file's link date, as Load reads it.
std::string FileBuildDate(const std::string& path) {
    const std::string file = ReadBytes(path);
    uint32_t lfanew, stamp;
    std::memcpy(&lfanew, file.data() + 0x3C, 4);
    std::memcpy(&stamp, file.data() + lfanew + 8, 4);
    const time_t when = stamp;
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&when));
    return text;
}

const char PluginFile[] = "Data\\ZORV\\Plugins\\Nuvrel.dll";

// The road of one prevented crash, to the byte: the jump at the site, the
// report with the game's registers, the repair and the way back.
TEST(GuardReport, ReadOnlyPreviousNodeAtPatch0) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    auto site = reinterpret_cast<const uint8_t*>(0x401698);
    ASSERT_EQ(site[0], 0xE9) << "opcode at 0x401698";
    const uint32_t stub = JumpTarget(0x401698);
    EXPECT_TRUE(host.InPlugin(stub)) << "jump target " << Hex(stub) << " lies outside Nuvrel.dll";

    const GuardCase& c = FindCase(0, "read-only previous node");
    const SiteExit exit = PlayCase(c).exit;
    ASSERT_TRUE(exit.Trapped()) << exit.Describe();
    EXPECT_EQ(Hex(exit.address), "0x004016b4");

    // The stub pushed EDI before its check: the snapshot's esp lies 40 bytes
    // below the game's ESP at the site.
    RegisterSnapshot snapshot{c.cpu.eax, c.cpu.ebx, c.cpu.ecx, c.cpu.edx, ReadOnlyPage + 0x100,
                              c.cpu.edx, 0,         c.cpu.ebp};
    snapshot.esp = exit.entryEsp - 40;
    ASSERT_EQ(GameStackPointer(snapshot, 1), exit.entryEsp);
    char registers[160];
    std::snprintf(
        registers, sizeof registers,
        "\t\t\t\t\teax=%08x ebx=%08x ecx=%08x edx=%08x esi=%08x edi=%08x esp=%08x ebp=%08x\r\n\r\n",
        snapshot.eax, snapshot.ebx, snapshot.ecx, snapshot.edx, snapshot.esi, snapshot.edi,
        snapshot.esp, snapshot.ebp);
    const std::regex report(
        "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\tNVRL build " +
        FileBuildDate(PluginFile) +
        " prevented crash at offset 0x000016a2 \\(eip: 0x004016a2, sub_401690\\)\\.\t"
        "Link to 0x3001010c is faulty!\r\n");
    const std::string log = WithoutModuleLines(host.CrashLog());
    std::smatch match;
    ASSERT_TRUE(std::regex_search(log, match, report)) << log;
    EXPECT_EQ(match.position(0), 0) << log;
    EXPECT_EQ(log.substr(match.length(0)), registers) << "register line";
    EXPECT_EQ(host.Beeps(), 3);
}

// Load reads the plugin file again: a file replaced after the query shows
// its own date in the reports.
TEST(GuardReport, BuildDateIsThatOfThePluginFileAtLoad) {
    HostModel host;
    PluginDescriptor descriptor{};
    ASSERT_TRUE(host.Query(AcceptedHost(), descriptor));

    std::string file = ReadBytes(PluginFile);
    uint32_t lfanew;
    std::memcpy(&lfanew, file.data() + 0x3C, 4);
    const uint32_t stamp = 1238249336;  // 2009-03-28 14:08:56 UTC
    std::memcpy(&file[lfanew + 8], &stamp, 4);
    ASSERT_TRUE(MoveFileA(PluginFile, "Nuvrel-loaded.dll")) << "rename the loaded plugin";
    WriteBytes(PluginFile, file);
    ASSERT_TRUE(host.Load(AcceptedHost()));

    PlayCase(FindCase(2, "unreadable node"));
    EXPECT_NE(host.CrashLog().find("\tNVRL build 2009-03-28 prevented crash"), std::string::npos)
        << host.CrashLog();
}

// Three beeps and a line at a patch's first report, a line each up to the
// fifteenth, then silence; a second load counts afresh.
TEST(GuardReport, FifteenLinesPerPatchUntilTheNextLoad) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const GuardCase& c = FindCase(2, "unreadable node");
    for (int run = 1; run <= 17; ++run) {
        ASSERT_TRUE(PlayCase(c).exit.Trapped()) << "run " << run;
        EXPECT_EQ(host.Reports(), std::min(run, 15)) << "after run " << run;
    }
    EXPECT_EQ(host.Beeps(), 3);
    ASSERT_TRUE(host.Load(AcceptedHost()));
    PlayCase(c);
    EXPECT_EQ(host.Reports(), 16) << "the second load zeroes the count";
    EXPECT_EQ(host.Beeps(), 6);
}

}  // namespace
