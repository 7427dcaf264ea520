// The crash log: every line opens "Nuvrel.log" (or the fallback), writes,
// flushes and closes it again, so no handle stays open between lines.
#include "patch/crash_log.h"

#include <share.h>
#include <windows.h>

#include <cstdarg>
#include <cstring>

namespace {

// The plugin's build date, handed in by the load entry point.
const char* reportBuildText = "";

constexpr char CrashLogName[] = "Nuvrel.log";
constexpr char FallbackCrashLogName[] = "C:\\Nuvrel.log";

// A patch writes report lines for its first 15 reports only.
constexpr uint32_t ReportLineLimit = 15;

constexpr uint8_t ModeWithRegisters = 0;
constexpr uint8_t ModeFirstLineOnly = 2;
constexpr uint8_t ModeSilent = 3;

bool WritesLine(uint8_t reportMode, uint32_t hits) {
    if (reportMode == ModeSilent) return false;
    if (reportMode == ModeFirstLineOnly && hits > 1) return false;
    return hits <= ReportLineLimit;
}

}  // namespace

// Appended in text mode, so each "\n" reaches the disk as CR LF. Deny-write
// sharing: a line that finds the file held by another writer goes to the
// fallback name.
FILE* OpenCrashLog() {
    FILE* log = _fsopen(CrashLogName, "at", _SH_DENYWR);
    if (!log) log = _fsopen(FallbackCrashLogName, "at", _SH_DENYWR);
    return log;
}

void SetReportBuildText(const char* text) { reportBuildText = text; }

void CrashLogLine(const char* format, ...) {
    FILE* log = OpenCrashLog();
    if (!log) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(log, format, arguments);
    va_end(arguments);
    std::fputs("\n", log);
    std::fflush(log);
    std::fclose(log);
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

// Runs on whichever game thread a guard caught; takes no lock and uses no
// heap of its own. The count is raised atomically and the raised value is the
// one every decision below looks at.
void CrashReport(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& snapshot,
                 const char* format, ...) {
    const uint32_t hits = InterlockedIncrement(reinterpret_cast<volatile LONG*>(&counter.hits));
    if (hits == 1)
        for (int beep = 0; beep < 3; ++beep) MessageBeep(0xFFFFFFFF);
    if (!WritesLine(record.reportMode, hits)) return;

    FILE* log = OpenCrashLog();
    if (!log) return;

    // The asctime form, with a tab where asctime puts its newline.
    const time_t now = std::time(nullptr);
    const tm* local = std::localtime(&now);
    char asctimeText[25];
    FormatAsctime(local ? *local : tm{}, asctimeText);
    char timeText[26];
    std::memcpy(timeText, asctimeText, 24);
    timeText[24] = '\t';
    timeText[25] = '\0';

    std::fprintf(log, "%sNVRL build %s prevented crash at offset 0x%08x (eip: 0x%08x, %s).\t",
                 timeText, reportBuildText, record.crashOffset, record.crashOffset + GameImageBase,
                 record.label);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(log, format, arguments);
    va_end(arguments);
    std::fputs("\n", log);
    if (record.reportMode == ModeWithRegisters)
        std::fprintf(log,
                     "\t\t\t\t\teax=%08x ebx=%08x ecx=%08x edx=%08x esi=%08x edi=%08x esp=%08x "
                     "ebp=%08x\n\n",
                     snapshot.eax, snapshot.ebx, snapshot.ecx, snapshot.edx, snapshot.esi,
                     snapshot.edi, snapshot.esp, snapshot.ebp);
    std::fflush(log);
    std::fclose(log);
}
