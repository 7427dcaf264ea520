// The crash log "Nuvrel.log": plain lines and prevented-crash reports.
#pragma once

#include <cstdio>
#include <ctime>
#include <span>

#include "patch/guard.h"
#include "patch/patch_record.h"

FILE* OpenCrashLog();
// The build text every report line names; kept as a pointer, so the text must
// outlive the reports. Empty until set.
void SetReportBuildText(const char* text);
void CrashLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends finished text to the crash log with the system's file functions
// alone, not the C runtime's: for an exception handler, which may run while
// the runtime's locks are held. Keeps the last-error value.
void CrashLogText(const char* text);
// The register line of a report in mode 0, of the eight values in the
// RegisterSnapshot's order; printf's and wsprintf's alike.
constexpr char RegisterLineFormat[] =
    "\t\t\t\t\teax=%08x ebx=%08x ecx=%08x edx=%08x esi=%08x edi=%08x esp=%08x ebp=%08x\n\n";
// A mode-0 report follows its register line with the lines that name the
// modules behind the game's stack and registers (module_names.h), then ends
// with an empty line.
void CrashReport(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& snapshot,
                 const char* format, ...) __attribute__((format(printf, 4, 5)));

// At the process's end, after its other threads: for each patch that
// prevented more crashes than its report lines show, a line with its count.
void WriteSessionCounts(std::span<const PatchEntry> table);
// At Load, before the first line: a log of 1 MiB or more, at any of its
// places, is set aside as Nuvrel.log.1 there, and a new one begins.
void SetAsideLargeCrashLogs();

// The 24 characters of the asctime form, with a two-digit day, and a NUL.
void FormatAsctime(const tm& time, char (&text)[25]);
