// The shapes most guard checks take: a probe, a vtable test or a null test,
// each reporting through CrashReport and answering 1 when it found a fault.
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

// The `bytes` bytes at `address` must be readable; `message` names the address.
uint32_t CheckReadable(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& s,
                       uint32_t address, const char* message = LinkIsFaulty, uint32_t bytes = 4);

// The `bytes` bytes at `address` must take a store.
uint32_t CheckWritable(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& s,
                       uint32_t address, const char* message = LinkIsFaulty, uint32_t bytes = 4);

// The object's first word must point at one of the game's vtables;
// `message` names the object and that word.
uint32_t CheckGameObject(PatchCounter& counter, const PatchRecord& record,
                         const RegisterSnapshot& s, uint32_t object, const char* message);

uint32_t CheckNotNull(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& s,
                      uint32_t pointer);
