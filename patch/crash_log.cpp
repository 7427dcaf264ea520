// The crash log: every line opens "Nuvrel.log" (or a fallback), writes,
// flushes and closes it again, so no handle stays open between lines. The
// plugin's own writers take turns at the file, so that they never refuse
// each other and only another process's writer sends a line to a fallback.
#include "patch/crash_log.h"

#include <share.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <iterator>

#include "patch/module_names.h"

namespace {

// The plugin's build date, handed in by the load entry point.
const char* reportBuildText = "";

constexpr wchar_t CrashLogName[] = L"Nuvrel.log";
constexpr wchar_t FallbackCrashLogName[] = L"C:\\Nuvrel.log";

// A patch writes report lines for its first 15 reports only.
constexpr uint32_t ReportLineLimit = 15;

constexpr uint8_t ModeWithRegisters = 0;
constexpr uint8_t ModeFirstLineOnly = 2;
constexpr uint8_t ModeSilent = 3;

// How many of a patch's reports write a line: its first ones, up to this.
uint32_t LineCap(uint8_t reportMode) {
    if (reportMode == ModeSilent) return 0;
    return reportMode == ModeFirstLineOnly ? 1 : ReportLineLimit;
}

// A log of this size or more is set aside at Load.
constexpr DWORD SetAsideBytes = 1 << 20;
constexpr wchar_t SetAsideSuffix[] = L".1";

// The plugin's writers take turns at the file, in the process alone and
// free of kernel calls while nobody waits: a flag under a slim lock, and a
// condition that wakes the next waiter when a turn ends. A turn held longer
// than this is taken for one the game suspended in the middle of its line:
// the waiters then go on without a turn, as writers did before there were
// turns. A queue that moves keeps them waiting, however long it is.
constexpr DWORD TurnHeldTooLongMilliseconds = 50;
SRWLOCK turnLock = SRWLOCK_INIT;
CONDITION_VARIABLE turnEnded = CONDITION_VARIABLE_INIT;
bool turnTaken = false;
DWORD turnTakenAt;

// Holds the turn for the file work of one line or report, if it comes in time.
// The wait counts from when the turn was taken, so a writer stopped in its
// line holds up the writers after it once, not each of them anew.
class FileTurn {
public:
    FileTurn() {
        AcquireSRWLockExclusive(&turnLock);
        while (turnTaken) {
            const DWORD held = GetTickCount() - turnTakenAt;
            if (held >= TurnHeldTooLongMilliseconds) break;
            SleepConditionVariableSRW(&turnEnded, &turnLock, TurnHeldTooLongMilliseconds - held, 0);
        }
        taken = !turnTaken;
        if (taken) {
            turnTaken = true;
            turnTakenAt = GetTickCount();
        }
        ReleaseSRWLockExclusive(&turnLock);
    }
    ~FileTurn() {
        if (!taken) return;
        AcquireSRWLockExclusive(&turnLock);
        turnTaken = false;
        ReleaseSRWLockExclusive(&turnLock);
        WakeConditionVariable(&turnEnded);
    }
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

private:
    bool taken;
};

// The game thread's last-error value and errno, put back as they were when the
// plugin's work on that thread ends: the game's code after a guarded place,
// or wherever a line was written, may still read them.
class KeptErrorValues {
public:
    KeptErrorValues() : error(errno) {}
    // errno first, then the last-error value as the member goes: reaching
    // errno may touch the last-error value.
    ~KeptErrorValues() { errno = error; }
    KeptErrorValues(const KeptErrorValues&) = delete;
    KeptErrorValues& operator=(const KeptErrorValues&) = delete;

private:
    const KeptLastError lastError;
    const int error;
};

// The places of the crash log, in the order they are tried: the game's
// folder, then C:\, then the user's temporary folder, which a standard user
// may write where the game's folder and C:\ are closed to them. False when
// the place has no path.
constexpr int CrashLogPlaces = 3;
bool CrashLogPath(int place, wchar_t (&path)[MAX_PATH + 1]) {
    if (place < 2) {
        const wchar_t* name = place == 0 ? CrashLogName : FallbackCrashLogName;
        std::memcpy(path, name, (wcslen(name) + 1) * sizeof(wchar_t));
        return true;
    }
    const DWORD folder = GetTempPathW(std::size(path), path);
    if (folder == 0 || folder + std::size(CrashLogName) > std::size(path)) return false;
    std::memcpy(path + folder, CrashLogName, sizeof CrashLogName);
    return true;
}

// The register line, the lines naming the modules behind the game's stack and
// registers, and the empty line that ends the report, which the register
// line's format holds at its end.
void WriteRegisterLines(FILE* log, const RegisterSnapshot& registers) {
    char line[sizeof RegisterLineFormat + 8 * 8];
    const int length = std::snprintf(line, sizeof line, RegisterLineFormat, registers.eax,
                                     registers.ebx, registers.ecx, registers.edx, registers.esi,
                                     registers.edi, registers.esp, registers.ebp);
    std::fwrite(line, 1, length - 1, log);
    WriteModuleLines(log, registers);
    std::fputs("\n", log);
}

// A plain line.
void WritePlainLine(const char* format, va_list arguments) {
    const KeptErrorValues kept;
    const FileTurn turn;
    FILE* log = OpenCrashLog();
    if (!log) return;
    std::vfprintf(log, format, arguments);
    std::fputs("\n", log);
    std::fflush(log);
    std::fclose(log);
}

// The crash log opened by the system alone, for appending with deny-write
// sharing, as OpenCrashLog opens it; INVALID_HANDLE_VALUE when no place opens.
HANDLE OpenCrashLogFile() {
    wchar_t path[MAX_PATH + 1];
    for (int place = 0; place < CrashLogPlaces; ++place) {
        if (!CrashLogPath(place, path)) continue;
        const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Appends `text` with the system's file functions alone.
void AppendText(const char* text) {
    const HANDLE file = OpenCrashLogFile();
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written;
    for (const char* piece = text; *piece;) {
        const char* end = piece;
        while (*end && *end != '\n') ++end;
        WriteFile(file, piece, end - piece, &written, nullptr);
        if (!*end) break;
        WriteFile(file, "\r\n", 2, &written, nullptr);
        piece = end + 1;
    }
    CloseHandle(file);
}

}  // namespace

// Appended in text mode, so each "\n" reaches the disk as CR LF. Deny-write
// sharing: a line that finds the file held by another process's writer goes
// to the fallback name, and from there to the temporary folder.
FILE* OpenCrashLog() {
    wchar_t path[MAX_PATH + 1];
    for (int place = 0; place < CrashLogPlaces; ++place)
        if (CrashLogPath(place, path))
            if (FILE* log = _wfsopen(path, L"at", _SH_DENYWR)) return log;
    return nullptr;
}

void SetReportBuildText(const char* text) { reportBuildText = text; }

void CrashLogLine(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WritePlainLine(format, arguments);
    va_end(arguments);
}

void CrashLogText(const char* text) {
    const KeptLastError kept;
    const FileTurn turn;
    AppendText(text);
}

// Once the process's other threads are gone, no writer is left to take turns
// with, and a turn or the lock of the turns that one of them held when it
// ended is never given back: the lines are written without a turn. Nor with
// the C runtime, whose locks such a thread may hold as well.
void WriteSessionCounts(std::span<const PatchEntry> table) {
    for (size_t patch = 0; patch < table.size(); ++patch) {
        const PatchRecord& record = *table[patch].record;
        const uint32_t hits = table[patch].counter->hits;
        const uint32_t lines = std::min(hits, LineCap(record.reportMode));
        if (hits == lines) continue;
        char line[sizeof record.label + 100];
        wsprintfA(line,
                  "Patch %d (%s) prevented %u crashes this session; the first %u are written "
                  "above\n",
                  static_cast<int>(patch), record.label, hits, lines);
        AppendText(line);
    }
}

// Set aside under the name with the suffix, in place of an older log there.
void SetAsideLargeCrashLogs() {
    wchar_t path[MAX_PATH + 1], setAside[MAX_PATH + std::size(SetAsideSuffix)];
    for (int place = 0; place < CrashLogPlaces; ++place) {
        WIN32_FILE_ATTRIBUTE_DATA file;
        if (!CrashLogPath(place, path) ||
            !GetFileAttributesExW(path, GetFileExInfoStandard, &file) ||
            (file.nFileSizeHigh == 0 && file.nFileSizeLow < SetAsideBytes))
            continue;
        const size_t length = wcslen(path);
        std::memcpy(setAside, path, length * sizeof(wchar_t));
        std::memcpy(setAside + length, SetAsideSuffix, sizeof SetAsideSuffix);
        MoveFileExW(path, setAside, MOVEFILE_REPLACE_EXISTING);
    }
}

void FormatAsctime(const tm& time, char (&text)[25]) {
    static const char weekdays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d",
                  weekdays[static_cast<unsigned>(time.tm_wday) % 7],
                  months[static_cast<unsigned>(time.tm_mon) % 12], time.tm_mday, time.tm_hour,
                  time.tm_min, time.tm_sec, time.tm_year + 1900);
    text[sizeof text - 1] = '\0';
}

// Runs on whichever game thread a guard caught; uses no heap of its own and
// takes its turn at the file only for the file work, after the beeps. The
// count is raised atomically and the raised value is the one every decision
// below looks at.
void CrashReport(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& snapshot,
                 const char* format, ...) {
    const KeptErrorValues kept;
    const uint32_t hits = InterlockedIncrement(reinterpret_cast<volatile LONG*>(&counter.hits));
    if (hits == 1)
        for (int beep = 0; beep < 3; ++beep) MessageBeep(0xFFFFFFFF);
    if (hits > LineCap(record.reportMode)) return;

    // The asctime form, with a tab where asctime puts its newline.
    const time_t now = std::time(nullptr);
    const tm* local = std::localtime(&now);
    char asctimeText[25];
    FormatAsctime(local ? *local : tm{}, asctimeText);
    char timeText[26];
    std::memcpy(timeText, asctimeText, 24);
    timeText[24] = '\t';
    timeText[25] = '\0';

    const FileTurn turn;
    FILE* log = OpenCrashLog();
    if (!log) return;
    std::fprintf(log, "%sNVRL build %s prevented crash at offset 0x%08x (eip: 0x%08x, %s).\t",
                 timeText, reportBuildText, record.crashOffset, record.crashOffset + GameImageBase,
                 record.label);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(log, format, arguments);
    va_end(arguments);
    std::fputs("\n", log);
    if (record.reportMode == ModeWithRegisters) WriteRegisterLines(log, snapshot);
    std::fflush(log);
    std::fclose(log);
}
