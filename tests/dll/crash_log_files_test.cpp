// The crash log files seen from the guards: when neither log can be opened
// the report is lost, and nothing else is; when game threads report at
// once, every report reaches Nuvrel.log whole.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"
#include "tests/rig/import_patch.h"
#include "tests/rig/thread_site.h"

namespace {

const char FallbackLog[] = "C:\\Nuvrel.log";

TEST(CrashLogFiles, NeitherLogOpensAndTheGuardStillRepairsAndGoesOn) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    RemovePath(FallbackLog);
    ASSERT_TRUE(CreateDirectoryA("Nuvrel.log", nullptr));
    ASSERT_TRUE(CreateDirectoryA(FallbackLog, nullptr));
    const GuardCase& c = FindCase(0, "read-only previous node");
    for (int run = 1; run <= 2; ++run) {
        const CaseRun guarded = PlayCase(c);
        ASSERT_TRUE(guarded.exit.Trapped()) << "run " << run << ": " << guarded.exit.Describe();
        EXPECT_EQ(guarded.exit.address, c.exit) << "run " << run;
        for (int i = 0; i < 8; ++i) {
            if (c.after[i].address) {
                EXPECT_EQ(guarded.after[i], c.after[i].value) << "run " << run << ", word " << i;
            }
        }
    }
    EXPECT_EQ(host.Beeps(), 3) << "the first report still beeps";
    RemovePath(FallbackLog);
}

// Corrupt cases whose checks test for null and read no memory but through
// guarded reads, and whose data lies in the game's fixed pages alone: any
// number of threads can play them at once.
const GuardCase& Firing(int patch) {
    switch (patch) {
        case 14: return FindCase(14, "null object");
        case 40: return FindCase(40, "null object");
        case 44: return FindCase(44, "null object, unreadable object in ECX");
        default: return FindCase(48, "null object, unreadable process");
    }
}
const int firingPatches[] = {14, 40, 44, 48};

// The whole reports of `log` of each firing patch: a report line with the
// patch's header and message, its register line, and an empty line; false
// when any line is something else.
bool CountWholeReports(const std::string& log, int (&reports)[4], std::string& wrong) {
    const std::regex registers(
        "\\t{5}eax=[0-9a-f]{8} ebx=[0-9a-f]{8} ecx=[0-9a-f]{8} edx=[0-9a-f]{8} esi=[0-9a-f]{8} "
        "edi=[0-9a-f]{8} esp=[0-9a-f]{8} ebp=[0-9a-f]{8}");
    std::vector<std::string> lines;
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find("\r\n", at);
        if (end == std::string::npos) {
            wrong = "a line without its end: " + log.substr(at);
            return false;
        }
        lines.push_back(log.substr(at, end - at));
        at = end + 2;
    }
    for (size_t i = 0; i < lines.size(); i += 3) {
        int patch = -1;
        for (int p = 0; p < 4; ++p) {
            const GuardedSite& site = *FindGuardedSite(firingPatches[p]);
            char header[200];
            std::snprintf(header, sizeof header,
                          " prevented crash at offset 0x%08x (eip: 0x%08x, %s).\t%s",
                          site.crashOffset, site.crashOffset + 0x400000, site.label,
                          Firing(site.patch).reports[0]);
            if (lines[i].size() > 24 && lines[i].substr(24).starts_with("\tNVRL build ") &&
                lines[i].ends_with(header))
                patch = p;
        }
        if (patch < 0 || i + 2 >= lines.size() || !std::regex_match(lines[i + 1], registers) ||
            lines[i + 2] != "") {
            wrong = "line " + std::to_string(i) + ": " + lines[i];
            return false;
        }
        ++reports[patch];
    }
    return true;
}

// Eight game threads meet faults at once, at one patch or spread over four,
// through the built plugin: each patch's first fifteen reports all reach
// Nuvrel.log, whole, and none goes to C:\Nuvrel.log.
TEST(CrashLogFiles, EightThreadsReportingAtOnceLoseNoReport) {
    constexpr int Threads = 8, Faults = 2000;
    for (const bool spread : {false, true}) {
        const char* name = spread ? "four patches" : "one patch";
        RemovePath(FallbackLog);
        HostModel host;
        ASSERT_TRUE(host.Start()) << name;
        PrepareGameData(Firing(14).data, CaseDataWords);
        std::atomic<int> wrongExits = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                const GuardCase& c = Firing(firingPatches[spread ? t % 4 : 0]);
                const uint32_t site = FindGuardedSite(c.patch)->site;
                for (int fault = 0; fault < Faults; ++fault) {
                    const ThreadExit exit = RunSiteOnThisThread(site, c.cpu);
                    if (exit.code != EXCEPTION_BREAKPOINT || exit.address != c.exit) ++wrongExits;
                }
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(wrongExits, 0) << name;

        int reports[4] = {};
        std::string wrong;
        EXPECT_TRUE(CountWholeReports(host.CrashLog(), reports, wrong)) << name << ": " << wrong;
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(reports[p], spread || p == 0 ? 15 : 0)
                << name << ": reports of patch " << firingPatches[p];
        EXPECT_EQ(ReadBytes(FallbackLog), "") << name << ": C:\\Nuvrel.log";
    }
    RemovePath(FallbackLog);
}

// The plugin's file work, held up in its close as if the game had suspended
// the thread there: the first close the plugin makes waits until the test
// lets it go.
decltype(&std::fclose) pluginClose;
HANDLE closeReached, closeReleased;
std::atomic<bool> closeHeld;

int __cdecl HeldClose(FILE* file) {
    if (!closeHeld.exchange(true)) {
        SetEvent(closeReached);
        WaitForSingleObject(closeReleased, INFINITE);
    }
    return pluginClose(file);
}

// A report whose writer is held up in the middle of its file work delays
// another thread's report only for a while: that report then goes on as if
// there were no turns, and, the held writer having Nuvrel.log open, goes to
// C:\Nuvrel.log.
TEST(CrashLogFiles, AWriterHeldUpInItsLineDelaysTheOthersOnlyAWhile) {
    RemovePath(FallbackLog);
    HostModel host;
    ASSERT_TRUE(host.Start());
    // Without its jump a patch's site faults and writes nothing: no close
    // would ever be held.
    for (const int patch : {14, 40})
        ASSERT_TRUE(host.InPlugin(JumpTarget(FindGuardedSite(patch)->site)))
            << "patch " << patch << " is not installed";
    PrepareGameData(Firing(14).data, CaseDataWords);
    closeReached = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    closeReleased = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    closeHeld = false;
    pluginClose = reinterpret_cast<decltype(&std::fclose)>(
        ReplaceImport(host.plugin, "msvcrt.dll", "fclose", reinterpret_cast<void*>(HeldClose)));
    ASSERT_NE(pluginClose, nullptr);

    auto play = [](int patch) {
        const GuardCase& c = Firing(patch);
        RunSiteOnThisThread(FindGuardedSite(patch)->site, c.cpu);
    };
    std::thread held(play, 14);
    if (WaitForSingleObject(closeReached, 10000) != WAIT_OBJECT_0) {
        SetEvent(closeReleased);
        held.join();
        FAIL() << "the first report never reached its close";
    }
    HANDLE otherDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        play(40);
        SetEvent(otherDone);
    });
    EXPECT_EQ(WaitForSingleObject(otherDone, 10000), WAIT_OBJECT_0)
        << "the other report waits for the held one";
    SetEvent(closeReleased);
    other.join();
    held.join();
    ReplaceImport(host.plugin, "msvcrt.dll", "fclose", reinterpret_cast<void*>(pluginClose));
    CloseHandle(closeReached);
    CloseHandle(closeReleased);
    CloseHandle(otherDone);

    const std::string local = host.CrashLog(), fallback = ReadBytes(FallbackLog);
    EXPECT_NE(local.find("sub_475D80"), std::string::npos) << "Nuvrel.log: " << local;
    EXPECT_EQ(local.find("sub_5E6680"), std::string::npos) << "Nuvrel.log: " << local;
    EXPECT_NE(fallback.find("sub_5E6680"), std::string::npos) << "C:\\Nuvrel.log: " << fallback;
    RemovePath(FallbackLog);
}

}  // namespace
