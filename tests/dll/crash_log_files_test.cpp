// The crash log files seen from the guards: when neither log can be opened
// the report goes to the temporary folder, and when that fails too it is
// lost, and nothing else is; when game threads report at once, every report
// reaches Nuvrel.log whole; the game thread's last-error value and errno
// come through every report as they went in; a large log is set aside at
// Load; and a session's end counts the reports its lines left out.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/dll/guarded_rows.h"
#include "tests/dll/report_lines.h"
#include "tests/dll/session.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"
#include "tests/rig/import_patch.h"
#include "tests/rig/thread_site.h"

namespace {

const char FallbackLog[] = "C:\\Nuvrel.log";

// Puts a folder where each of the first `count` places of the crash log
// would be (Nuvrel.log, C:\Nuvrel.log, the temporary one), so that it cannot
// be opened; false when one could not be made.
bool CloseLogPlaces(int count, const MovedTemporaryFolder& temporary) {
    const std::string places[3] = {"Nuvrel.log", FallbackLog, temporary.CrashLogPath()};
    bool closed = true;
    for (int place = 0; place < count; ++place) {
        RemovePath(places[place]);
        closed = CreateDirectoryA(places[place].c_str(), nullptr) && closed;
    }
    return closed;
}

TEST(CrashLogFiles, NoLogOpensAndTheGuardStillRepairsAndGoesOn) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const MovedTemporaryFolder temporary;
    ASSERT_TRUE(CloseLogPlaces(3, temporary));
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

// Where a standard user may create neither Nuvrel.log in the game's folder
// nor C:\Nuvrel.log, the report reaches Nuvrel.log in his temporary folder.
TEST(CrashLogFiles, WithBothLogPlacesClosedTheReportReachesTheTemporaryFolder) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const MovedTemporaryFolder temporary;
    ASSERT_TRUE(CloseLogPlaces(2, temporary));
    const GuardCase& c = FindCase(0, "read-only previous node");
    ASSERT_TRUE(PlayCase(c).exit.Trapped());
    const std::string log = ReadBytes(temporary.CrashLogPath());
    EXPECT_NE(log.find(std::string(" prevented crash at offset 0x000016a2 (eip: 0x004016a2, "
                                   "sub_401690).\t") +
                       c.reports[0] + "\r\n\t\t\t\t\teax="),
              std::string::npos)
        << "the temporary Nuvrel.log: " << log;
    EXPECT_EQ(host.Reports(), 0);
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
        EXPECT_TRUE(CountWholeReports(WithoutModuleLines(host.CrashLog()), reports, wrong))
            << name << ": " << wrong;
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

double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * (now.QuadPart - start.QuadPart) / frequency.QuadPart;
}

int Count(const std::string& text, const std::string& piece) {
    int found = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

// A report whose writer is held up in the middle of its file work holds up
// the reports after it only for a while, counted from when it took its turn:
// 50 ms in all, not 50 ms each. They then go on as if there were no turns
// and, the held writer having Nuvrel.log open, go to C:\Nuvrel.log.
TEST(CrashLogFiles, AWriterHeldUpInItsLineDelaysTheOthersOnlyAWhileInAll) {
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
        FAIL() << "the held report never reached its close";
    }
    constexpr int Others = 10;
    double othersMilliseconds = 0;
    HANDLE othersDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread others([&] {
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        for (int other = 0; other < Others; ++other) play(40);
        othersMilliseconds = MillisecondsSince(start);
        SetEvent(othersDone);
    });
    const bool othersWent = WaitForSingleObject(othersDone, 10000) == WAIT_OBJECT_0;
    SetEvent(closeReleased);
    others.join();
    held.join();
    ReplaceImport(host.plugin, "msvcrt.dll", "fclose", reinterpret_cast<void*>(pluginClose));
    CloseHandle(closeReached);
    CloseHandle(closeReleased);
    CloseHandle(othersDone);
    EXPECT_TRUE(othersWent) << "the other reports wait for the held one";
    // Ten waits of 50 ms each would take 500 ms.
    EXPECT_LT(othersMilliseconds, 250.0) << "milliseconds the " << Others << " reports took";

    const std::string local = host.CrashLog(), fallback = ReadBytes(FallbackLog);
    EXPECT_NE(local.find("sub_475D80"), std::string::npos) << "Nuvrel.log: " << local;
    EXPECT_EQ(local.find("sub_5E6680"), std::string::npos) << "Nuvrel.log: " << local;
    EXPECT_EQ(Count(fallback, "sub_5E6680"), Others) << "C:\\Nuvrel.log: " << fallback;
    RemovePath(FallbackLog);
}

// The game's code may read the thread's last-error value and errno after a
// guarded place as it set them before: a guard's pass keeps both, whether it
// writes a report, where the report goes, and when it is past the line cap;
// and so do a fault at a guarded access, with its report, and the line of an
// unguarded access (a row taken out), whose fault goes on.
TEST(CrashLogFiles, AGuardKeepsTheGameThreadsLastErrorAndErrno) {
    const GuardCase sound = FindCase(40, "odd value halved"), corrupt = Firing(40),
                    uncovered = FindCase(0, "unreadable node");
    GuardCase small;
    ASSERT_TRUE(MovedToTheSmallBasePage(uncovered, small));
    enum Access { InLine, AtARow, RowTakenOut };
    const struct {
        const char* name;
        const GuardCase* run;  // null: the first corrupt case whose fault lies at a row
        Access access;
        int runsBefore;  // of the same case, since Load
        int folders;     // of Nuvrel.log, C:\Nuvrel.log and the temporary one, in that order
        int grows;       // the file that gets the line, in that order; -1: none
        bool faults;     // the run ends in the game's fault, not at the case's exit
    } rows[] = {
        {"a sound pass", &sound, InLine, 0, 0, -1, false},
        {"a first report, with its beeps and line", &corrupt, InLine, 0, 0, 0, false},
        {"a report whose Nuvrel.log is a folder", &corrupt, InLine, 1, 1, 1, false},
        {"a report to the temporary folder", &corrupt, InLine, 1, 2, 2, false},
        {"a report lost", &corrupt, InLine, 1, 3, -1, false},
        {"a report past the cap", &corrupt, InLine, 15, 0, -1, false},
        {"a fault at a guarded access, with its report", nullptr, AtARow, 0, 0, 0, false},
        {"a fault no check covers, with its report", &uncovered, AtARow, 0, 0, 0, false},
        {"a small base no check covers, with its report", &small, InLine, 0, 0, 0, false},
        {"the line of an unguarded access", nullptr, RowTakenOut, 0, 0, 0, true},
    };
    for (const auto& row : rows) {
        RemovePath(FallbackLog);
        HostModel host;
        ASSERT_TRUE(host.Start()) << row.name;
        const MovedTemporaryFolder temporary;
        const RowAtFault atARow = row.run ? RowAtFault{} : FirstRowOfACorruptCase(host);
        const GuardCase& run = row.run ? *row.run : *atARow.c;
        ASSERT_NE(&run, nullptr) << row.name << ": no corrupt case faults at a row";
        const WithoutRow unguarded(host, row.access == RowTakenOut ? atARow.row.instruction : 0);
        const uint32_t site = FindGuardedSite(run.patch)->site;
        for (int again = 0; again < row.runsBefore; ++again) {
            PrepareGameData(run.data, CaseDataWords);
            RunSiteOnThisThread(site, run.cpu);
        }
        const std::string files[3] = {"Nuvrel.log", FallbackLog, temporary.CrashLogPath()};
        ASSERT_TRUE(CloseLogPlaces(row.folders, temporary)) << row.name;
        size_t sizes[3];
        for (int file = 0; file < 3; ++file) sizes[file] = ReadBytes(files[file]).size();
        PrepareGameData(run.data, CaseDataWords);
        SetLastError(0x20000123);
        errno = 0x4567;
        const ThreadExit exit = RunSiteOnThisThread(site, run.cpu);
        const DWORD lastError = GetLastError();
        const int error = errno;

        EXPECT_EQ(lastError, 0x20000123u) << row.name << ": last error";
        EXPECT_EQ(error, 0x4567) << row.name << ": errno";
        if (row.faults) {
            EXPECT_EQ(exit.code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION)) << row.name;
        } else {
            EXPECT_EQ(exit.code, static_cast<uint32_t>(EXCEPTION_BREAKPOINT)) << row.name;
            EXPECT_EQ(exit.address, run.exit) << row.name;
        }
        for (int file = 0; file < 3; ++file)
            EXPECT_EQ(ReadBytes(files[file]).size() > sizes[file], file == row.grows)
                << row.name << ": " << files[file];
        for (const std::string& file : files) RemovePath(file);
    }
    RemovePath(FallbackLog);
}

// At Load a log of 1 MiB or more, at whichever place, is set aside as
// Nuvrel.log.1 there, in place of an older one, and the report begins a new
// log; a smaller one is appended to.
TEST(CrashLogFiles, ALargeLogIsSetAsideAtLoadASmallerOneAppendedTo) {
    const struct {
        const char* name;
        int place;  // Nuvrel.log, C:\Nuvrel.log, the temporary one; the ones before are closed
        size_t bytes;
        bool setAside;
    } rows[] = {
        {"1.1 MiB in the game's folder", 0, 1153434, true},
        {"a byte short of 1 MiB in the game's folder", 0, (1 << 20) - 1, false},
        {"1 MiB at C:\\", 1, 1 << 20, true},
        {"1.1 MiB in the temporary folder", 2, 1153434, true},
    };
    for (const auto& row : rows) {
        RemovePath(FallbackLog);
        HostModel host;
        const MovedTemporaryFolder temporary;
        const std::string places[3] = {"Nuvrel.log", FallbackLog, temporary.CrashLogPath()};
        const std::string path = places[row.place], older = path + ".1";
        ASSERT_TRUE(CloseLogPlaces(row.place, temporary)) << row.name;
        const std::string old = std::string(row.bytes - 2, 'x') + "\r\n";
        WriteBytes(path, old);
        WriteBytes(older, "the older log\r\n");
        ASSERT_TRUE(host.Start()) << row.name;
        ASSERT_TRUE(PlayCase(Firing(14)).exit.Trapped()) << row.name;

        const std::string log = ReadBytes(path);
        const size_t report = log.find("\tNVRL build ");
        EXPECT_NE(report, std::string::npos) << row.name;
        EXPECT_EQ(report, (row.setAside ? 0 : old.size()) + 24)
            << row.name << ": the report's place";
        EXPECT_EQ(ReadBytes(older), row.setAside ? old : "the older log\r\n") << row.name;
        RemovePath(older);
    }
    RemovePath(FallbackLog);
}

}  // namespace

// The session of the next test, in a process of its own: 20 reports of patch
// 2, of which 15 write a line, and 3 of patch 14, then the process ends with
// the plugin loaded, as a game's does.
int PlaySessionToItsEnd() {
    HostModel* const host = new HostModel;  // gone with the process
    if (!host->Start()) return 1;
    for (int report = 0; report < 20; ++report) PlayCase(FindCase(2, "unreadable node"));
    for (int report = 0; report < 3; ++report) PlayCase(Firing(14));
    ExitProcess(0);
}

namespace {

TEST(CrashLogFiles, TheSessionsEndCountsThePatchesWhoseReportsPassedTheirLines) {
    const ScratchDirectory scratch;
    // The child's game folder, made in its temporary folder, stays there.
    const MovedTemporaryFolder temporary;
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string command = std::string("\"") + program + "\" " + PlaySessionFlag;
    STARTUPINFOA startup{sizeof startup};
    PROCESS_INFORMATION child;
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child));
    const bool ended = WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0;
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(child.hProcess, &code);
    if (!ended) TerminateProcess(child.hProcess, 1);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    ASSERT_TRUE(ended) << "the session never ended";
    EXPECT_EQ(code, 0u);

    const std::string folder = temporary.CrashLogPath().substr(
        0, temporary.CrashLogPath().size() - std::strlen("Nuvrel.log"));
    const std::string log =
        ReadBytes(folder + "nuvrel-" + std::to_string(child.dwProcessId) + "-0\\Nuvrel.log");
    for (const auto& [patch, lines] : {std::pair{2, 15}, std::pair{14, 3}})
        EXPECT_EQ(Count(log, std::string(FindGuardedSite(patch)->label) + ").\t"), lines)
            << "report lines of patch " << patch << "\n"
            << log;
    const std::string counted = "Patch 2 (" + std::string(FindGuardedSite(2)->label) +
                                ") prevented 20 crashes this session; the first 15 are written "
                                "above\r\n";
    EXPECT_TRUE(log.ends_with("\r\n\r\n" + counted)) << log;
    EXPECT_EQ(Count(log, "this session"), 1) << log;
}

}  // namespace
