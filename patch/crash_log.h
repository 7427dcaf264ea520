// The crash log "Nuvrel.log": plain lines and prevented-crash reports.
#pragma once

#include <cstdio>
#include <ctime>

#include "patch/guard.h"
#include "patch/patch_record.h"

FILE* OpenCrashLog();
// The build text every report line names; kept as a pointer, so the text must
// outlive the reports. Empty until set.
void SetReportBuildText(const char* text);
void CrashLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A plain line followed by a register line, as a report in mode 0 has it.
void CrashLogLineWithRegisters(const RegisterSnapshot& registers, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void CrashReport(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& snapshot,
                 const char* format, ...) __attribute__((format(printf, 4, 5)));

// The 24 characters of the asctime form, with a two-digit day, and a NUL.
void FormatAsctime(const tm& time, char (&text)[25]);
