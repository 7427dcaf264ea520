// Every guard case on the game model's real instructions at the real
// addresses, with the built plugin installed by the host model. The unpatched
// game is the oracle for the sound cases.
#include "patch/guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

struct GameRun {
    SiteExit exit;
    std::vector<uint8_t> data;  // the writable game data afterwards
};

GameRun Play(const GuardCase& c) {
    GameRun run{PlayCase(c), {}};
    auto data = reinterpret_cast<const uint8_t*>(WritablePage);
    run.data.assign(data, data + WritableBytes);
    return run;
}

std::string Where(const GuardCase& c) {
    return "patch " + std::to_string(c.patch) + " (" + c.name + ")";
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

const Register allRegisters[] = {Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp};

TEST(Guards, SoundDataLeavesTheGameAsTheUnpatchedGameDoes) {
    for (const GuardCase& c : GuardCases()) {
        if (c.corrupt) continue;
        const GameRun game = Play(c);
        HostModel host;
        ASSERT_TRUE(host.Start()) << Where(c);
        const GameRun guarded = Play(c);
        const std::string where = Where(c);

        ASSERT_TRUE(game.exit.Trapped()) << where << ": unpatched " << game.exit.Describe();
        ASSERT_TRUE(guarded.exit.Trapped()) << where << ": guarded " << guarded.exit.Describe();
        EXPECT_EQ(Hex(guarded.exit.address), Hex(game.exit.address)) << where << ": exit";
        for (Register r : allRegisters) {
            CpuState g = guarded.exit.cpu, u = game.exit.cpu;
            EXPECT_EQ(Hex(RegisterIn(g, r)), Hex(RegisterIn(u, r)))
                << where << ": " << RegisterName(r);
        }
        EXPECT_EQ(guarded.exit.EspMoved(), game.exit.EspMoved()) << where << ": esp moved";
        for (int32_t offset = std::max(game.exit.EspMoved(), -64); offset < 64; offset += 4)
            EXPECT_EQ(Hex(guarded.exit.StackAt(offset)), Hex(game.exit.StackAt(offset)))
                << where << ": stack at entry esp" << std::showpos << offset;
        if (FindGuardedSite(c.patch)->gameSetsFlags) {
            EXPECT_EQ(Hex(guarded.exit.cpu.eflags & StatusFlags),
                      Hex(game.exit.cpu.eflags & StatusFlags))
                << where << ": status flags";
        }
        for (uint32_t offset = 0; offset < WritableBytes; offset += 4) {
            if (std::memcmp(&guarded.data[offset], &game.data[offset], 4))
                ADD_FAILURE() << where << ": game data at " << Hex(WritablePage + offset);
        }
        EXPECT_EQ(host.CrashLog(), "") << where;
        EXPECT_EQ(host.Beeps(), 0) << where;
    }
}

TEST(Guards, CorruptDataCrashesTheUnpatchedGameWhereTheRecordSays) {
    for (const GuardCase& c : GuardCases()) {
        if (!c.corrupt) continue;
        const GameRun game = Play(c);
        if (c.gameFault == 0) {
            EXPECT_TRUE(game.exit.Trapped())
                << Where(c) << ": the fault lies behind the site, but " << game.exit.Describe();
            continue;
        }
        EXPECT_EQ(game.exit.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION))
            << Where(c) << ": " << game.exit.Describe();
        EXPECT_EQ(Hex(game.exit.address), Hex(c.gameFault))
            << Where(c) << ": " << game.exit.Describe();
    }
}

TEST(Guards, CorruptDataIsReportedRepairedAndTheGameGoesOn) {
    for (const GuardCase& c : GuardCases()) {
        if (!c.corrupt) continue;
        HostModel host;
        ASSERT_TRUE(host.Start()) << Where(c);
        const GameRun guarded = Play(c);
        const std::string where = Where(c);

        ASSERT_TRUE(guarded.exit.Trapped()) << where << ": " << guarded.exit.Describe();
        EXPECT_EQ(Hex(guarded.exit.address), Hex(c.exit)) << where << ": exit";
        CpuState expected = c.cpu;
        for (const RegisterValue& changed : c.registers)
            if (changed.name != NoRegister) RegisterIn(expected, changed.name) = changed.value;
        for (Register r : allRegisters) {
            CpuState g = guarded.exit.cpu;
            EXPECT_EQ(Hex(RegisterIn(g, r)), Hex(RegisterIn(expected, r)))
                << where << ": " << RegisterName(r);
        }
        EXPECT_EQ(guarded.exit.EspMoved(), c.espMoved) << where << ": esp moved";
        for (const Word& word : c.after) {
            if (word.address) {
                EXPECT_EQ(Hex(ReadWord(word.address)), Hex(word.value))
                    << where << ": game data at " << Hex(word.address);
            }
        }

        const std::string log = host.CrashLog();
        if (!c.report) {
            EXPECT_EQ(log, "") << where;
            continue;
        }
        const GuardedSite& site = *FindGuardedSite(c.patch);
        char header[160];
        std::snprintf(header, sizeof header,
                      " prevented crash at offset 0x%08x (eip: 0x%08x, %s).\t", site.crashOffset,
                      site.crashOffset + 0x400000, site.label);
        const std::string line = std::string(header) + c.report + "\r\n\t\t\t\t\teax=";
        EXPECT_NE(log.find(line), std::string::npos)
            << where << ": expected ..." << line << "... in\n"
            << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << where << ": one report\n" << log;
        EXPECT_EQ(host.Beeps(), 3) << where;
    }
}

const GuardCase& FindCase(int patch, const char* name) {
    for (const GuardCase& c : GuardCases())
        if (c.patch == patch && std::string(c.name) == name) return c;
    std::abort();
}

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
    const GameRun run = Play(c);
    ASSERT_TRUE(run.exit.Trapped()) << run.exit.Describe();
    EXPECT_EQ(Hex(run.exit.address), "0x004016b4");

    // The stub pushed EDI before its check: the snapshot's esp lies 40 bytes
    // below the game's ESP at the site.
    RegisterSnapshot snapshot{c.cpu.eax, c.cpu.ebx, c.cpu.ecx, c.cpu.edx, ReadOnlyPage + 0x100,
                              c.cpu.edx, 0,         c.cpu.ebp};
    snapshot.esp = run.exit.entryEsp - 40;
    ASSERT_EQ(GameStackPointer(snapshot, 1), run.exit.entryEsp);
    char registers[160];
    std::snprintf(
        registers, sizeof registers,
        "\t\t\t\t\teax=%08x ebx=%08x ecx=%08x edx=%08x esi=%08x edi=%08x esp=%08x ebp=%08x\r\n\r\n",
        snapshot.eax, snapshot.ebx, snapshot.ecx, snapshot.edx, snapshot.esi, snapshot.edi,
        snapshot.esp, snapshot.ebp);
    const std::regex report(
        "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\tNVRL build "
        "[0-9]{4}-[0-9]{2}-[0-9]{2} "
        "prevented crash at offset 0x000016a2 \\(eip: 0x004016a2, sub_401690\\)\\.\t"
        "Link to 0x3001010c is faulty!\r\n");
    const std::string log = host.CrashLog();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(log, match, report)) << log;
    EXPECT_EQ(match.position(0), 0) << log;
    EXPECT_EQ(log.substr(match.length(0)), registers) << "register line";
    EXPECT_EQ(host.Beeps(), 3);
}

int Reports(const std::string& log) {
    int count = 0;
    for (size_t at = log.find("prevented crash"); at != std::string::npos;
         at = log.find("prevented crash", at + 1))
        ++count;
    return count;
}

// Three beeps and a line at a patch's first report, a line each up to the
// fifteenth, then silence; a second load counts afresh.
TEST(GuardReport, FifteenLinesPerPatchUntilTheNextLoad) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const GuardCase& c = FindCase(2, "unreadable node");
    for (int run = 1; run <= 17; ++run) {
        ASSERT_TRUE(Play(c).exit.Trapped()) << "run " << run;
        EXPECT_EQ(Reports(host.CrashLog()), std::min(run, 15)) << "after run " << run;
    }
    EXPECT_EQ(host.Beeps(), 3);
    ASSERT_TRUE(host.Load(AcceptedHost()));
    Play(c);
    EXPECT_EQ(Reports(host.CrashLog()), 16) << "the second load zeroes the count";
    EXPECT_EQ(host.Beeps(), 6);
}

}  // namespace
