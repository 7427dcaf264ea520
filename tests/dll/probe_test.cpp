// The plugin's own probes as it runs them. They keep every register but EAX,
// and so do the host model's recorders in front of them. A guard page in the
// game's data is one more unreadable page to every guard: each corrupt case
// whose bad pointer leads into the no-access page gives, with that pointer
// moved into the guard page, the same exit, registers, repairs, probes and
// reports, and the page keeps its guard.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/dll/report_lines.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

const Register allRegisters[] = {Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp};

uint32_t Moved(uint32_t value) { return MovedToTheGuardPage(value); }

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The run as the guard page case must repeat it: its addresses and register
// values into the no-access page moved, in the numbers of the log as well.
std::string MovedText(std::string text) {
    for (const std::string prefix : {"0x", "="}) {
        for (const auto& [page, moved] : {std::pair{"30020", "30041"}, std::pair{"3001f", "30040"},
                                          std::pair{"30021", "30042"}}) {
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
};

Played Play(const GuardCase& c, Placement placement) {
    HostModel host(placement);
    EXPECT_TRUE(host.Start());
    PluginProbes.clear();
    Played played{PlayCase(c), "", "", 0};
    played.probes = ProbeText(PluginProbes);
    // The lines naming modules read the test's own frames, unlike in each run.
    played.log = WithoutModuleLines(Untimed(host.CrashLog()));
    played.beeps = host.Beeps();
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

void AGuardPageIsUnreadableToEveryCheckAndKeepsItsGuard(Placement placement) {
    for (const GuardCase& c : GuardCases()) {
        GuardCase onGuardPage;
        if (!c.corrupt || !MovedToTheGuardPage(c, onGuardPage)) continue;
        const std::string where =
            "patch " + std::to_string(c.patch) + " (" + c.name + ") on the guard page";
        const Played noAccess = Play(c, placement);
        const Played guard = Play(onGuardPage, placement);
        EXPECT_TRUE(Guarded(GuardPage)) << where << ": the guard is gone";

        const SiteExit &expected = noAccess.run.exit, &exit = guard.run.exit;
        ASSERT_TRUE(exit.Trapped()) << where << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), Hex(expected.address)) << where << ": exit";
        for (Register r : allRegisters) {
            CpuState left = exit.cpu, wanted = expected.cpu;
            EXPECT_EQ(Hex(RegisterIn(left, r)), Hex(Moved(RegisterIn(wanted, r))))
                << where << ": " << RegisterName(r);
        }
        EXPECT_EQ(Hex(exit.cpu.eflags & StatusFlags), Hex(expected.cpu.eflags & StatusFlags))
            << where << ": status flags";
        EXPECT_EQ(exit.EspMoved(), expected.EspMoved()) << where << ": esp moved";
        for (size_t offset = 0; offset < guard.run.data.size(); offset += 4) {
            uint32_t left, wanted;
            std::memcpy(&left, &guard.run.data[offset], 4);
            std::memcpy(&wanted, &noAccess.run.data[offset], 4);
            EXPECT_EQ(Hex(left), Hex(Moved(wanted)))
                << where << ": game data at " << Hex(WritablePage + offset);
        }
        EXPECT_EQ(guard.probes, MovedText(noAccess.probes)) << where << ": probes";
        EXPECT_EQ(guard.log, MovedText(noAccess.log)) << where << ": reports";
        EXPECT_EQ(guard.beeps, noAccess.beeps) << where << ": beeps";
    }
}

TEST(OwnProbes, KeepEveryRegisterButEaxRecordedOrNotAtPreferredBase) {
    KeepEveryRegisterButEaxRecordedOrNot(Placement::Preferred);
}
TEST(OwnProbes, KeepEveryRegisterButEaxRecordedOrNotDisplaced) {
    KeepEveryRegisterButEaxRecordedOrNot(Placement::Displaced);
}
TEST(GuardPages, AGuardPageIsUnreadableToEveryCheckAndKeepsItsGuardAtPreferredBase) {
    AGuardPageIsUnreadableToEveryCheckAndKeepsItsGuard(Placement::Preferred);
}
TEST(GuardPages, AGuardPageIsUnreadableToEveryCheckAndKeepsItsGuardDisplaced) {
    AGuardPageIsUnreadableToEveryCheckAndKeepsItsGuard(Placement::Displaced);
}

}  // namespace
