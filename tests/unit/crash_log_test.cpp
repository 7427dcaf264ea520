// The crash log file, its plain lines, and the prevented-crash reports.
#include "patch/crash_log.h"

#include <gtest/gtest.h>
#include <share.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/rig/import_patch.h"
#include "tests/rig/read_trap.h"
#include "tests/rig/scratch_directory.h"

namespace {

// An absolute path outside the scratch directory, so SetUp and TearDown both have to delete it.
const char FallbackLog[] = "C:\\Nuvrel.log";

int beeps;
UINT lastBeepType;
// Run at the next beep, as another thread's work would be while it lasts.
void (*duringNextBeep)() = nullptr;
BOOL WINAPI CountBeep(UINT type) {
    ++beeps;
    lastBeepType = type;
    if (void (*const work)() = duringNextBeep) {
        duringNextBeep = nullptr;
        work();
    }
    return TRUE;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& piece) {
    int found = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

// A fresh working directory and temporary folder, no fallback file, and
// MessageBeep counted instead of sounded.
class CrashLogTest : public testing::Test {
protected:
    void SetUp() override {
        RemovePath(FallbackLog);
        beeps = 0;
        lastBeepType = 0;
        duringNextBeep = nullptr;
        originalBeep = ReplaceImport(GetModuleHandleA(nullptr), "USER32.dll", "MessageBeep",
                                     reinterpret_cast<void*>(CountBeep));
        ASSERT_NE(originalBeep, nullptr) << "expected the test program to import MessageBeep";
        SetReportBuildText("2009-03-28");
    }
    void TearDown() override {
        ReplaceImport(GetModuleHandleA(nullptr), "USER32.dll", "MessageBeep", originalBeep);
        RemovePath(FallbackLog);
    }
    ScratchDirectory scratch;
    MovedTemporaryFolder temporary;
    void* originalBeep = nullptr;
};

// Records that differ in the report mode alone. A report shows the first field twice: 0x16A2 as
// the offset, and with 0x400000 added as eip 0x004016a2.
PatchRecord RecordWithMode(uint8_t mode) {
    return {0x16A2, "sub_401690", 0x401698, 0x4016B4, 0, nullptr, mode};
}

// Eight different values, so two registers swapped in the report line would show.
const RegisterSnapshot snapshot = {0x11111111, 0x22222222, 0x33333333, 0x44444444,
                                   0x55555555, 0x66666666, 0x0019FF00, 0x0019FF40};

// Goes through FormatAsctime itself, so a comparison with it checks which time was written; the
// layout of the text has its own test below.
std::string LocalTimeText(time_t when) {
    char text[25];
    FormatAsctime(*std::localtime(&when), text);
    return text;
}

TEST_F(CrashLogTest, ReportLineOfAModeZeroPatch) {
    const PatchRecord record = RecordWithMode(0);
    PatchCounter counter{};
    // The clock may tick during the report, so the times just before and just after it are both
    // accepted.
    const time_t before = std::time(nullptr);
    CrashReport(counter, record, snapshot, "Link to 0x%08x is faulty!", 0x0BADF00Du);
    const time_t after = std::time(nullptr);

    const std::string tail =
        "\tNVRL build 2009-03-28 prevented crash at offset 0x000016a2 (eip: 0x004016a2, "
        "sub_401690).\tLink to 0x0badf00d is faulty!\r\n"
        "\t\t\t\t\teax=11111111 ebx=22222222 ecx=33333333 edx=44444444 esi=55555555 "
        "edi=66666666 esp=0019ff00 ebp=0019ff40\r\n\r\n";
    const std::string written = ReadBytes("Nuvrel.log");
    // Checked first and fatally, because substr(24) throws on a text shorter than the 24
    // characters of the time.
    ASSERT_EQ(written.size(), 24 + tail.size()) << "report: " << written;
    const std::string time = written.substr(0, 24);
    EXPECT_TRUE(time == LocalTimeText(before) || time == LocalTimeText(after))
        << "expected the local time " << LocalTimeText(before) << ", got " << time;
    EXPECT_EQ(written.substr(24), tail);
    EXPECT_EQ(counter.hits, 1u) << "hits after one report";
}

struct ReportCase {
    const char* name;
    uint8_t mode;
    int reports;
    int lines;          // report lines written
    int registerLines;  // of which followed by registers
};

// The modes differ in two ways: how many reports write a line (the first fifteen, the first alone,
// or none) and whether registers follow. Hits and beeps are expected to be the same in all of
// them.
const ReportCase reportCases[] = {
    {"mode 0, first report", 0, 1, 1, 1},
    {"mode 0, fifteen reports", 0, 15, 15, 15},
    {"mode 0, reports 16 and 17 counted silently", 0, 17, 15, 15},
    {"mode 2, first report only", 2, 3, 1, 0},
    {"mode 3, no line", 3, 2, 0, 0},
    {"other mode: mode 0 without registers", 1, 2, 2, 0},
};

TEST_F(CrashLogTest, ReportModeAndCountDecideTheLines) {
    for (const ReportCase& c : reportCases) {
        RemovePath("Nuvrel.log");
        beeps = 0;
        const PatchRecord record = RecordWithMode(c.mode);
        // A new counter makes the first report of each case a first report again, with its own
        // beeps and line limit.
        PatchCounter counter{};
        for (int report = 1; report <= c.reports; ++report) {
            CrashReport(counter, record, snapshot, "report %d", report);
            EXPECT_EQ(counter.hits, static_cast<uint32_t>(report)) << c.name << ": hits";
            // Checked after every report: all three beeps must come from the first one, and later
            // reports must add none, even in a mode that writes no line.
            EXPECT_EQ(beeps, 3) << c.name << ": beeps after report " << report;
        }
        const std::string written = ReadBytes("Nuvrel.log");
        EXPECT_EQ(Count(written, "NVRL build"), c.lines) << c.name << ": report lines\n" << written;
        EXPECT_EQ(Count(written, "\teax="), c.registerLines) << c.name << ": register lines";
        // A report line has one line end, and registers add two more, their own and that of the
        // empty line. Fifteen reports with registers give 15 + 2 * 15 = 45.
        EXPECT_EQ(Count(written, "\r\n"), c.lines + 2 * c.registerLines) << c.name << ": line ends";
        if (c.lines > 0) {
            // The line end in the searched text keeps "report 1" from matching inside "report 15".
            // With 17 reports the text must still contain "report 15", which shows that the later
            // ones were dropped and not the earlier.
            EXPECT_NE(written.find("report " + std::to_string(c.lines) + "\r\n"), std::string::npos)
                << c.name << ": the last line written is that of report " << c.lines;
        }
        EXPECT_EQ(lastBeepType, 0xFFFFFFFFu) << c.name << ": the simple beep";
    }
}

// The beeps depend on the counter alone and on no hidden "already beeped" state: the calls add 3,
// 0 and, after the zeroing, 3 again.
TEST_F(CrashLogTest, FirstReportAfterTheCounterWasZeroedBeepsAgain) {
    const PatchRecord record = RecordWithMode(0);
    PatchCounter counter{};
    CrashReport(counter, record, snapshot, "one");
    CrashReport(counter, record, snapshot, "two");
    counter = PatchCounter{};
    CrashReport(counter, record, snapshot, "three");
    EXPECT_EQ(beeps, 6) << "three beeps at each first report";
}

TEST_F(CrashLogTest, PlainLineHasNoTimeBuildOrRegisters) {
    CrashLogLine("Wrong patch address: 0x%08x", 0x401698u);
    CrashLogLine("second");
    // Comparing the whole file rules out any prefix, and the second line shows that a later call
    // appends instead of overwriting.
    EXPECT_EQ(ReadBytes("Nuvrel.log"), "Wrong patch address: 0x00401698\r\nsecond\r\n");
}

// DenyWriteHolder refuses other writers itself. SharingWriter would admit them, so there the log's
// own open has to be the one that refuses to share.
enum class Blocker { None, Folder, DenyWriteHolder, SharingWriter };

// Holds "Nuvrel.log" open for writing, sharing it as `share` says.
HANDLE HoldForWriting(DWORD share) {
    // OPEN_ALWAYS creates the file when it is missing, so a held log exists but stays empty unless
    // a line gets into it.
    return CreateFileA("Nuvrel.log", GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct FallbackCase {
    const char* name;
    Blocker local;         // what keeps "Nuvrel.log" from opening
    bool fallbackFolder;   // "C:\\Nuvrel.log" is a folder
    bool temporaryFolder;  // so is "Nuvrel.log" in the temporary folder
    const char* inLocal;
    const char* inFallback;
    const char* inTemporary;
};

const FallbackCase fallbackCases[] = {
    {"local log opens", Blocker::None, false, false, "line\r\n", "", ""},
    {"local name is a folder", Blocker::Folder, false, false, "", "line\r\n", ""},
    {"local log held by a deny-write writer", Blocker::DenyWriteHolder, false, false, "",
     "line\r\n", ""},
    {"local log held by a writer that shares writing", Blocker::SharingWriter, false, false, "",
     "line\r\n", ""},
    {"both names are folders", Blocker::Folder, true, false, "", "", "line\r\n"},
    {"all three names are folders", Blocker::Folder, true, true, "", "", ""},
};

TEST_F(CrashLogTest, LineGoesToTheFallbackWhenTheLocalLogCannotBeOpened) {
    for (const FallbackCase& c : fallbackCases) {
        RemovePath("Nuvrel.log");
        RemovePath(FallbackLog);
        RemovePath(temporary.CrashLogPath());
        FILE* holder = nullptr;
        if (c.local == Blocker::Folder) CreateDirectoryA("Nuvrel.log", nullptr);
        if (c.local == Blocker::DenyWriteHolder) holder = _fsopen("Nuvrel.log", "a", _SH_DENYWR);
        HANDLE sharer = INVALID_HANDLE_VALUE;
        if (c.local == Blocker::SharingWriter)
            sharer = HoldForWriting(FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (c.fallbackFolder) CreateDirectoryA(FallbackLog, nullptr);
        if (c.temporaryFolder) CreateDirectoryA(temporary.CrashLogPath().c_str(), nullptr);

        CrashLogLine("line");
        if (holder) std::fclose(holder);
        if (sharer != INVALID_HANDLE_VALUE) CloseHandle(sharer);
        EXPECT_EQ(ReadBytes("Nuvrel.log"), c.inLocal) << c.name << ": Nuvrel.log";
        EXPECT_EQ(ReadBytes(FallbackLog), c.inFallback) << c.name << ": C:\\Nuvrel.log";
        EXPECT_EQ(ReadBytes(temporary.CrashLogPath()), c.inTemporary)
            << c.name << ": Nuvrel.log in the temporary folder";
    }
}

// A report, like a plain line, gives way to any writer that holds the local
// log, whether or not that writer shares writing.
TEST_F(CrashLogTest, ReportGoesToTheFallbackWhileAnotherWriterHoldsTheLocalLog) {
    const struct {
        const char* name;
        DWORD share;
    } holders[] = {
        {"deny-write writer", FILE_SHARE_READ},
        {"writer that shares writing", FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    // Mode 2 writes no registers, so the report line is the end of the file and ends_with can
    // check it without knowing the time in front.
    const PatchRecord record = RecordWithMode(2);
    for (const auto& h : holders) {
        RemovePath("Nuvrel.log");
        RemovePath(FallbackLog);
        HANDLE holder = HoldForWriting(h.share);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE) << h.name;
        // Must be new for each holder: in mode 2 a second report on the same counter would write
        // nothing.
        PatchCounter counter{};
        CrashReport(counter, record, snapshot, "line");
        CloseHandle(holder);
        EXPECT_EQ(ReadBytes("Nuvrel.log"), "") << h.name << ": Nuvrel.log";
        const std::string fallback = ReadBytes(FallbackLog);
        EXPECT_TRUE(fallback.ends_with("(eip: 0x004016a2, sub_401690).\tline\r\n"))
            << h.name << ": expected the report in C:\\Nuvrel.log, got \"" << fallback << '"';
    }
}

// The line's first read of its text, made while the log is open for that
// line, tries to open the log as a second writer.
DWORD secondWriterError;

// Asks for the most permissive sharing, so a refusal comes from the way the log was opened.
// GetLastError is read at once, before another call can change it; ERROR_SUCCESS records that the
// second writer got in.
void TrySecondWriter() {
    HANDLE second = HoldForWriting(FILE_SHARE_READ | FILE_SHARE_WRITE);
    secondWriterError = second == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
}

TEST_F(CrashLogTest, SecondWriterIsRefusedWhileALineIsBeingWritten) {
    const struct {
        const char* name;
        void (*write)(const char* text);
    } writers[] = {
        {"plain line", [](const char* text) { CrashLogLine("%s", text); }},
        {"report",
         [](const char* text) {
             // Local to the call, so each use is a first report, the only one that mode 2 writes.
             PatchCounter counter{};
             CrashReport(counter, RecordWithMode(2), snapshot, "%s", text);
         }},
    };
    // The text is passed as a "%s" argument, so it is first read during formatting. The test
    // therefore also requires the log to be open before the line is formatted.
    ReadTrap held("held", TrySecondWriter);
    for (const auto& w : writers) {
        RemovePath("Nuvrel.log");
        held.Arm();
        // Reset so that the error left by the previous writer cannot satisfy the check below if
        // the trap does not spring.
        secondWriterError = ERROR_SUCCESS;
        w.write(held.Text());
        EXPECT_TRUE(held.Sprung()) << w.name << ": the text was never read";
        EXPECT_EQ(secondWriterError, static_cast<DWORD>(ERROR_SHARING_VIOLATION))
            << w.name << ": expected the second writer refused by sharing";
        EXPECT_EQ(Count(ReadBytes("Nuvrel.log"), "held\r\n"), 1) << w.name << ": the line itself";
    }
}

TEST_F(CrashLogTest, ReportWithNoLogOpenStillCountsAndBeeps) {
    CreateDirectoryA("Nuvrel.log", nullptr);
    CreateDirectoryA(FallbackLog, nullptr);
    CreateDirectoryA(temporary.CrashLogPath().c_str(), nullptr);
    const PatchRecord record = RecordWithMode(0);
    PatchCounter counter{};
    CrashReport(counter, record, snapshot, "lost");
    CrashReport(counter, record, snapshot, "lost");
    EXPECT_EQ(counter.hits, 2u) << "hits";
    EXPECT_EQ(beeps, 3) << "beeps";
}

// Every line and report leaves the thread's last-error value and errno as
// the game had them: whether its line is written, sent on past names that do
// not open (which sets both), lost, or not due at all.
TEST_F(CrashLogTest, LinesAndReportsKeepTheThreadsLastErrorAndErrno) {
    const struct {
        const char* name;
        uint8_t mode;
        uint32_t hitsBefore;  // a report's count before it; plain lines have none
        bool report;
        bool text;  // finished text, written without the C runtime
    } writers[] = {
        {"plain line", 0, 0, false, false},
        {"finished text", 0, 0, false, true},
        {"first report, with beeps", 0, 0, true, false},
        {"report 15, the last with a line", 0, 14, true, false},
        {"report 16, counted only", 0, 15, true, false},
        {"later report of a mode-2 patch", 2, 1, true, false},
    };
    const struct {
        const char* name;
        int folders;  // of Nuvrel.log, C:\Nuvrel.log and the temporary one, in that order
    } places[] = {{"Nuvrel.log opens", 0}, {"the temporary folder's opens", 2}, {"none opens", 3}};
    for (const auto& w : writers)
        for (const auto& p : places) {
            const std::string where = std::string(w.name) + ", " + p.name;
            const std::string names[3] = {"Nuvrel.log", FallbackLog, temporary.CrashLogPath()};
            for (int folder = 0; folder < 3; ++folder) {
                RemovePath(names[folder]);
                if (folder < p.folders) CreateDirectoryA(names[folder].c_str(), nullptr);
            }
            const PatchRecord record = RecordWithMode(w.mode);
            PatchCounter counter{w.hitsBefore, 0, 0};
            SetLastError(0x20000123);
            errno = 0x4567;
            if (w.report)
                CrashReport(counter, record, snapshot, "line");
            else if (w.text)
                CrashLogText("line\n");
            else
                CrashLogLine("line");
            const DWORD lastError = GetLastError();
            const int error = errno;
            EXPECT_EQ(lastError, 0x20000123u) << where << ": last error";
            EXPECT_EQ(error, 0x4567) << where << ": errno";
            for (const std::string& name : names) RemovePath(name);
        }
}

// The turn ends in a writer's close; a writer that waits for it meanwhile
// goes on when it ends, not when its wait runs out.
decltype(&SleepConditionVariableSRW) originalSleep;
HANDLE writerWaits;
BOOL WINAPI NoteWaiting(PCONDITION_VARIABLE condition, PSRWLOCK lock, DWORD milliseconds,
                        ULONG flags) {
    SetEvent(writerWaits);
    return originalSleep(condition, lock, milliseconds, flags);
}

std::thread waitingWriter;
double waitingWriterMilliseconds;
bool writerWaited;

double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * (now.QuadPart - start.QuadPart) / frequency.QuadPart;
}

// Run in the holder's line: another writer comes, and the holder keeps the
// turn 5 ms once that one waits (at most 5 s for it to come).
void HoldTheTurnWhileAnotherWaits() {
    ResetEvent(writerWaits);
    waitingWriter = std::thread([] {
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        CrashLogLine("waiter");
        waitingWriterMilliseconds = MillisecondsSince(start);
    });
    writerWaited = WaitForSingleObject(writerWaits, 5000) == WAIT_OBJECT_0;
    Sleep(5);
}

TEST_F(CrashLogTest, TheEndOfATurnWakesTheWriterThatWaitsForIt) {
    writerWaits = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    originalSleep = reinterpret_cast<decltype(&SleepConditionVariableSRW)>(
        ReplaceImport(GetModuleHandleA(nullptr), "KERNEL32.dll", "SleepConditionVariableSRW",
                      reinterpret_cast<void*>(NoteWaiting)));
    ASSERT_NE(originalSleep, nullptr);
    ReadTrap held("held", HoldTheTurnWhileAnotherWaits);
    // The shortest of a few waits, so that one slow start of a thread does
    // not count: a writer woken waits about the 5 ms, one left to its own
    // timeout about 50.
    double shortest = 1e9;
    for (int round = 0; round < 5; ++round) {
        RemovePath("Nuvrel.log");
        held.Arm();
        CrashLogLine("%s", held.Text());
        waitingWriter.join();
        EXPECT_TRUE(writerWaited) << "round " << round << ": the other writer never waited";
        EXPECT_EQ(ReadBytes("Nuvrel.log"), "held\r\nwaiter\r\n") << "round " << round;
        shortest = std::min(shortest, waitingWriterMilliseconds);
    }
    ReplaceImport(GetModuleHandleA(nullptr), "KERNEL32.dll", "SleepConditionVariableSRW",
                  reinterpret_cast<void*>(originalSleep));
    CloseHandle(writerWaits);
    EXPECT_LT(shortest, 25.0) << "milliseconds the waiting writer took";
}

// Whether a report writes its line is decided on the count it raised: other
// reports of the patch that raise the count meanwhile (here while the first
// report beeps, as other threads would) do not take its line away.
PatchCounter sharedCounter;
PatchRecord sharedRecord;
int reportsDuringTheBeep;

TEST_F(CrashLogTest, AReportsLineIsDecidedOnTheCountItRaised) {
    const struct {
        const char* name;
        uint8_t mode;
        int others;  // reports made while the first one beeps
        int lines;
    } cases[] = {
        {"mode 2: the first report's line", 2, 1, 1},
        {"mode 0: fifteen lines in all, the first report's among them", 0, 15, 15},
    };
    for (const auto& c : cases) {
        RemovePath("Nuvrel.log");
        sharedCounter = {};
        sharedRecord = RecordWithMode(c.mode);
        reportsDuringTheBeep = c.others;
        duringNextBeep = [] {
            for (int other = 0; other < reportsDuringTheBeep; ++other)
                CrashReport(sharedCounter, sharedRecord, snapshot, "other");
        };
        CrashReport(sharedCounter, sharedRecord, snapshot, "first");
        const std::string written = ReadBytes("Nuvrel.log");
        EXPECT_EQ(sharedCounter.hits, static_cast<uint32_t>(1 + c.others)) << c.name;
        EXPECT_EQ(Count(written, "NVRL build"), c.lines) << c.name << "\n" << written;
        EXPECT_EQ(Count(written, "\tfirst\r\n"), 1) << c.name << "\n" << written;
    }
}

struct AsctimeCase {
    tm time;  // only the fields the text shows
    const char* text;
};

// Converts calendar numbers to the offsets of tm: 2009 and 3 become tm_year 109 and tm_mon 2. The
// weekday is taken as given, 0 for Sunday, and not derived from the date, so a case must state the
// right one.
tm Time(int year, int month, int day, int weekday, int hour, int minute, int second) {
    tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_wday = weekday;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// The day is padded with a zero, "Mar 01", where the standard asctime pads it with a space.
TEST(FormatAsctime, TwentyFourCharactersWithATwoDigitDay) {
    const AsctimeCase cases[] = {
        {Time(2009, 3, 1, 0, 9, 5, 7), "Sun Mar 01 09:05:07 2009"},
        {Time(2009, 3, 28, 6, 14, 8, 56), "Sat Mar 28 14:08:56 2009"},
        {Time(1999, 12, 31, 5, 23, 59, 59), "Fri Dec 31 23:59:59 1999"},
        {Time(2024, 1, 1, 1, 0, 0, 0), "Mon Jan 01 00:00:00 2024"},
    };
    for (const AsctimeCase& c : cases) {
        char text[25];
        // Filling the buffer first exposes a character or terminator left unwritten; 25 bytes hold
        // the 24 characters and the terminating null.
        std::memset(text, '#', sizeof text);
        FormatAsctime(c.time, text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace

namespace {

// Checks of the heap guards that report without repairing, each with the
// snapshot that makes it report.
extern "C" {
uint32_t __attribute__((stdcall)) Patch1Check(RegisterSnapshot);
uint32_t __attribute__((stdcall)) Patch2Check(RegisterSnapshot);
uint32_t __attribute__((stdcall)) Patch3CheckBlock(RegisterSnapshot);
uint32_t __attribute__((stdcall)) Patch5Check(RegisterSnapshot);
extern PatchCounter Patch1Counter, Patch2Counter, Patch3Counter, Patch5Counter;
}

struct FiringPatch {
    // Called directly, without the game code around it; the calling convention must match the
    // definition, because under stdcall the callee removes the snapshot from the stack.
    uint32_t(__attribute__((stdcall)) * check)(RegisterSnapshot);
    PatchCounter* counter;
    const char* where;  // the header's offset, eip and label
};
// The order matters: an index here is also the index into the `reports` counts, and entry 1 is the
// one used when all threads fire a single patch. Each `where` runs up to the tab before the
// message, full stop included, to equal the text the report pattern captures.
const FiringPatch firing[] = {
    {Patch1Check, &Patch1Counter, "offset 0x000021e0 (eip: 0x004021e0, sub_402190)."},
    {Patch2Check, &Patch2Counter, "offset 0x00002205 (eip: 0x00402205, sub_402190)."},
    {Patch3CheckBlock, &Patch3Counter,
     "offset 0x000025b5 (eip: 0x004025b5, MemoryHeap::MemoryProblem)."},
    {Patch5Check, &Patch5Counter, "offset 0x000028c2 (eip: 0x004028c2, sub_4028B0)."},
};

// A final line end adds no empty entry, while an unfinished line is marked so that it matches none
// of the expected lines: "a\r\nb" gives "a" and "b<no line end>".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Every report of `text` whole: its line, its register line and the empty
// line, none torn or run into another. Adds the reports of each patch to
// `reports`.
void CountWholeReports(const std::string& text, const char* file, int (&reports)[4]) {
    // The message after the last tab may contain no tab and must end in "!", so the captured group
    // is exactly the part from "offset" to the full stop. Two reports run together on one line
    // would not yield a known `where`.
    const std::regex report(
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\\tNVRL build "
        "2009-03-28 prevented crash at (.*)\\t[^\\t]+!");
    const std::regex registers(
        "\\t{5}eax=[0-9a-f]{8} ebx=[0-9a-f]{8} ecx=[0-9a-f]{8} edx=[0-9a-f]{8} esi=[0-9a-f]{8} "
        "edi=[0-9a-f]{8} esp=[0-9a-f]{8} ebp=[0-9a-f]{8}");
    const std::vector<std::string> lines = Lines(text);
    // Three lines make one report, so fifteen reports are 45 lines. The fatal checks return from
    // this function alone, which is why it is void and hands its counts back through `reports`.
    for (size_t i = 0; i < lines.size(); i += 3) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, report))
            << file << " line " << i << ": " << lines[i];
        // Has to come before lines[i + 1] and lines[i + 2] are read.
        ASSERT_LT(i + 2, lines.size()) << file << ": report cut off";
        EXPECT_TRUE(std::regex_match(lines[i + 1], registers)) << file << ": " << lines[i + 1];
        EXPECT_EQ(lines[i + 2], "") << file << " line " << i + 2;
        for (int patch = 0; patch < 4; ++patch)
            if (match[1] == firing[patch].where) ++reports[patch];
    }
}

enum class Held { Nothing, LocalLog, BothLogs };

// Eight threads fire 10^4 faults each, at one patch or spread over four; the
// logs may be held by another writer, as another process would, meanwhile.
TEST_F(CrashLogTest, EightThreadsFiringKeepCountsExactAndLinesWhole) {
    void* const page = VirtualAlloc(nullptr, 0x1000, MEM_COMMIT, PAGE_NOACCESS);
    const uint32_t bad = reinterpret_cast<uint32_t>(page);
    const RegisterSnapshot hostile = {bad, bad, bad, bad, bad, bad, bad, bad};
    constexpr int Threads = 8, Faults = 10000;
    const struct {
        const char* name;
        bool spread;  // thread t fires patch t % 4, else all fire patch 2
        Held held;
    } cases[] = {
        {"one patch", false, Held::Nothing},
        {"four patches", true, Held::Nothing},
        {"four patches, Nuvrel.log held", true, Held::LocalLog},
        {"four patches, both logs held", true, Held::BothLogs},
    };
    for (const auto& c : cases) {
        RemovePath("Nuvrel.log");
        RemovePath(FallbackLog);
        RemovePath(temporary.CrashLogPath());
        for (const FiringPatch& patch : firing) *patch.counter = {};
        HANDLE local = INVALID_HANDLE_VALUE, fallback = INVALID_HANDLE_VALUE;
        if (c.held != Held::Nothing) local = HoldForWriting(FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (c.held == Held::BothLogs)
            fallback = CreateFileA(FallbackLog, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);

        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                const FiringPatch& patch = firing[c.spread ? t % 4 : 1];
                for (int fault = 0; fault < Faults; ++fault) patch.check(hostile);
            });
        for (std::thread& thread : threads) thread.join();
        if (local != INVALID_HANDLE_VALUE) CloseHandle(local);
        if (fallback != INVALID_HANDLE_VALUE) CloseHandle(fallback);

        int reports[4] = {};
        const std::string inLocal = ReadBytes("Nuvrel.log"), inFallback = ReadBytes(FallbackLog),
                          inTemporary = ReadBytes(temporary.CrashLogPath());
        CountWholeReports(inLocal, "Nuvrel.log", reports);
        CountWholeReports(inFallback, "C:\\Nuvrel.log", reports);
        CountWholeReports(inTemporary, "the temporary Nuvrel.log", reports);
        // The first fifteen reports of each patch write their lines, none
        // lost: all into Nuvrel.log, or all into the fallback while another
        // writer holds Nuvrel.log, or all into the temporary folder while
        // both are held.
        for (int patch = 0; patch < 4; ++patch) {
            const bool fired = c.spread || patch == 1;
            const uint32_t hits = fired ? (c.spread ? Threads / 4 : Threads) * Faults : 0;
            EXPECT_EQ(firing[patch].counter->hits, hits)
                << c.name << ": hits of " << firing[patch].where;
            EXPECT_EQ(reports[patch], fired ? 15 : 0)
                << c.name << ": lines of " << firing[patch].where;
        }
        if (c.held == Held::Nothing) {
            EXPECT_EQ(inFallback, "") << c.name << ": C:\\Nuvrel.log";
        }
        if (c.held != Held::Nothing) {
            EXPECT_EQ(inLocal, "") << c.name << ": the held Nuvrel.log";
        }
        if (c.held != Held::BothLogs) {
            EXPECT_EQ(inTemporary, "") << c.name << ": the temporary Nuvrel.log";
        }
        if (c.held == Held::BothLogs) {
            EXPECT_EQ(inFallback, "") << c.name << ": the held C:\\Nuvrel.log";
        }
    }
    VirtualFree(page, 0, MEM_RELEASE);
}

}  // namespace
