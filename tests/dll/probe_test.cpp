// The plugin's own probes as it runs them. They keep every register but EAX,
// and so do the host model's recorders in front of them. Each corrupt case
// whose bad pointer leads into the no-access page gives, with that pointer
// moved into a guard page or below the lowest mapped address, the same exit,
// registers, repairs, probes and reports: the guard page keeps its guard, and
// a small base raises no exception (a repair into read-only memory still
// raises its own, as on the no-access page).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/dll/guarded_rows.h"
#include "tests/dll/report_lines.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

const Register allRegisters[] = {Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp};

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// Where a case moved from the no-access page runs: the moved case, each
// value it gives, and the hexadecimal page prefixes of the log's numbers.
struct Move {
    const char* where;
    bool (*movedCase)(const GuardCase&, GuardCase&);
    uint32_t (*moved)(uint32_t);
    std::pair<const char*, const char*> pages[3];
};

const Move toTheGuardPage = {"on the guard page",
                             MovedToTheGuardPage,
                             MovedToTheGuardPage,
                             {{"30020", "30041"}, {"3001f", "30040"}, {"30021", "30042"}}};
const Move toTheSmallBasePage = {
    "at a small base", MovedToTheSmallBasePage, MovedToTheSmallBasePage, {{"30020", "00001"}}};

// The run as the moved case must repeat it: its addresses and register
// values into the no-access page moved, in the numbers of the log as well.
std::string MovedText(std::string text, const Move& move) {
    for (const std::string prefix : {"0x", "="}) {
        for (const auto& [page, moved] : move.pages) {
            if (!page) continue;
            const std::string from = prefix + page, to = prefix + moved;
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
                text.replace(at, from.size(), to);
        }
    }
    return text;
}

// The log without its time texts.
std::string Untimed(const std::string& log) {
    std::string lines;
    size_t from = 0;
    for (size_t end = log.find('\n'); end != std::string::npos; end = log.find('\n', from)) {
        const std::string line = log.substr(from, end + 1 - from);
        const size_t product = line.find("NVRL build");
        lines += product == std::string::npos ? line : line.substr(product);
        from = end + 1;
    }
    return lines + log.substr(from);
}

struct Played {
    CaseRun run;
    std::string probes, log;
    int beeps;
    std::set<uint32_t> faultsTouched;  // seen by a handler first in line after Load
};

Played Play(const GuardCase& c, Placement placement) {
    HostModel host(placement);
    EXPECT_TRUE(host.Start());
    PluginProbes.clear();
    const FaultsNoted faults;
    Played played{PlayCase(c), "", "", 0, {}};
    played.probes = ProbeText(PluginProbes);
    // The lines naming modules read the test's own frames, unlike in each run.
    played.log = WithoutModuleLines(Untimed(host.CrashLog()));
    played.beeps = host.Beeps();
    played.faultsTouched = faults.touched;
    return played;
}

// Stubs may call the probes in line with only EAX saved.
void KeepEveryRegisterButEaxRecordedOrNot(Placement placement) {
    HostModel host(placement);
    ASSERT_TRUE(host.Start());
    PrepareGameData(nullptr, 0);
    const struct {
        const char* what;
        uint32_t address, bytes;
        uint32_t unreadable, unwritable;
    } cases[] = {
        {"a word", WritablePage + 8, 4, 0, 0},
        {"a read-only word", ReadOnlyPage + 8, 4, 0, 1},
        {"a span into the no-access page", NoAccessPage - 2, 4, 1, 1},
        {"the guard page", GuardPage + 8, 4, 1, 1},
    };
    for (bool recorded : {true, false}) {
        if (!recorded) host.StopRecordingProbes();
        for (bool write : {false, true}) {
            const Probe probe = host.PluginProbe(write);
            ASSERT_NE(probe, nullptr) << "Nuvrel.map does not show the plugin's probes";
            for (const auto& c : cases) {
                const std::string what = std::string(write ? "write" : "read") + " probe, " +
                                         c.what + (recorded ? ", recorded" : "");
                PluginProbes.clear();
                uint32_t after[7];
                EXPECT_EQ(CallMarked(probe, c.address, c.bytes, after),
                          write ? c.unwritable : c.unreadable)
                    << what;
                for (int r = 0; r < 6; ++r)
                    EXPECT_EQ(Hex(after[r]), Hex(RegisterMarks[r]))
                        << what << ": " << MarkedRegisters[r];
                EXPECT_EQ(after[6], 8u) << what << ": the probe removes its two arguments";
                const std::vector<MemoryProbe> made =
                    recorded ? std::vector<MemoryProbe>{{write, c.address, c.bytes}}
                             : std::vector<MemoryProbe>{};
                EXPECT_EQ(ProbeText(PluginProbes), ProbeText(made)) << what << ": recorded";
            }
            EXPECT_TRUE(Guarded(GuardPage)) << (write ? "write" : "read") << " probe";
            PrepareGameData(nullptr, 0);
        }
    }
}

// Each corrupt case whose bad pointer leads into the no-access page gives,
// with that pointer moved, the same exit, registers, flags, repairs, probes
// and reports.
void ExpectTheSameRunMoved(Placement placement, const Move& move) {
    for (const GuardCase& c : GuardCases()) {
        GuardCase moved;
        if (!c.corrupt || !move.movedCase(c, moved)) continue;
        const std::string where =
            "patch " + std::to_string(c.patch) + " (" + c.name + ") " + move.where;
        const Played noAccess = Play(c, placement);
        const Played there = Play(moved, placement);
        if (&move == &toTheGuardPage) {
            EXPECT_TRUE(Guarded(GuardPage)) << where << ": the guard is gone";
        } else if (!there.faultsTouched.empty()) {
            EXPECT_GE(*there.faultsTouched.begin(), 0x10000u)
                << where << ": an exception at " << Hex(*there.faultsTouched.begin());
        }

        const SiteExit &expected = noAccess.run.exit, &exit = there.run.exit;
        ASSERT_TRUE(exit.Trapped()) << where << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), Hex(expected.address)) << where << ": exit";
        for (Register r : allRegisters) {
            CpuState left = exit.cpu, wanted = expected.cpu;
            EXPECT_EQ(Hex(RegisterIn(left, r)), Hex(move.moved(RegisterIn(wanted, r))))
                << where << ": " << RegisterName(r);
        }
        EXPECT_EQ(Hex(exit.cpu.eflags & StatusFlags), Hex(expected.cpu.eflags & StatusFlags))
            << where << ": status flags";
        EXPECT_EQ(exit.EspMoved(), expected.EspMoved()) << where << ": esp moved";
        for (size_t offset = 0; offset < there.run.data.size(); offset += 4) {
            uint32_t left, wanted;
            std::memcpy(&left, &there.run.data[offset], 4);
            std::memcpy(&wanted, &noAccess.run.data[offset], 4);
            EXPECT_EQ(Hex(left), Hex(move.moved(wanted)))
                << where << ": game data at " << Hex(WritablePage + offset);
        }
        EXPECT_EQ(there.probes, MovedText(noAccess.probes, move)) << where << ": probes";
        EXPECT_EQ(there.log, MovedText(noAccess.log, move)) << where << ": reports";
        EXPECT_EQ(there.beeps, noAccess.beeps) << where << ": beeps";
    }
}

// A null base, as the corrupt cases hand it over, is tested in line: a
// handler first in line after Load sees no exception below 0x10000.
TEST(SmallBases, NoNullBaseRaisesAnException) {
    for (const GuardCase& c : GuardCases()) {
        if (!c.corrupt) continue;
        const Played played = Play(c, Placement::Preferred);
        if (played.faultsTouched.empty()) continue;
        EXPECT_GE(*played.faultsTouched.begin(), 0x10000u)
            << "patch " << c.patch << " (" << c.name << "): an exception at "
            << Hex(*played.faultsTouched.begin());
    }
}

TEST(OwnProbes, KeepEveryRegisterButEaxRecordedOrNotAtPreferredBase) {
    KeepEveryRegisterButEaxRecordedOrNot(Placement::Preferred);
}
TEST(OwnProbes, KeepEveryRegisterButEaxRecordedOrNotDisplaced) {
    KeepEveryRegisterButEaxRecordedOrNot(Placement::Displaced);
}
// A guard page in the game's data is one more unreadable page to every
// guard, and keeps its guard.
TEST(GuardPages, AGuardPageIsUnreadableToEveryCheckAndKeepsItsGuardAtPreferredBase) {
    ExpectTheSameRunMoved(Placement::Preferred, toTheGuardPage);
}
TEST(GuardPages, AGuardPageIsUnreadableToEveryCheckAndKeepsItsGuardDisplaced) {
    ExpectTheSameRunMoved(Placement::Displaced, toTheGuardPage);
}
// A small base takes the path of its fault, in line: no exception.
TEST(SmallBases, ASmallBaseTakesThePathOfItsFaultWithNoException) {
    ExpectTheSameRunMoved(Placement::Preferred, toTheSmallBasePage);
}

}  // namespace
