// What the guard checks share: the messages several of them print, and the
// report each makes once its stub's test failed.
#pragma once

#include "patch/crash_log.h"
#include "patch/guard.h"
#include "patch/patch_record.h"

constexpr char LinkIsFaulty[] = "Link to 0x%08x is faulty!";
constexpr char NullReference[] = "NULL-pointer reference!";
constexpr char InvalidThis[] = "Invalid _this_ pointer: 0x%08x (vtbl: 0x%08x)!";
constexpr char InvalidObject[] = "Invalid object pointer: 0x%08x (vtbl: 0x%08x)!";

// What a check called on a failed test does first: reports the fault with
// `format` and its arguments, and answers 1, its verdict.
template <typename... Arguments>
uint32_t ReportFault(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& s,
                     const char* format, Arguments... arguments) {
    CrashReport(counter, record, s, format, arguments...);
    return 1;
}
