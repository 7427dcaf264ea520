// What every guard check shares: the register snapshot and memory probes that
// never fault.
#pragma once

#include <windows.h>

#include <cstdint>

// The stub's registers when it calls a check, in the order of the check's
// stack arguments (eax at the lowest address). `esp` is 36 bytes below the
// stub's stack pointer before the check-call frame: where a save of all
// eight registers and a push of ebp would leave it. See GameStackPointer.
struct RegisterSnapshot {
    uint32_t eax, ebx, ecx, edx, esi, edi, esp, ebp;
};

// The game's ESP at the site, for a stub that pushed `stubPushes` dwords of
// its own before the check call.
constexpr uint32_t GameStackPointer(const RegisterSnapshot& snapshot, int stubPushes) {
    return snapshot.esp + 36 + 4 * stubPushes;
}

extern "C" {
// 1 when the `bytes` bytes at `address` are not all readable (writable),
// 0 when they are: IsBadReadPtr's (IsBadWritePtr's) answer, from touches of
// the same bytes, with no exception escaping. A guard page counts as
// unreadable and gets its guard back. No bytes: 0, nothing touched; an address
// below 0x10000 (null or small: nothing is ever mapped there): 1, nothing
// touched, no exception.
// The write probe touches with a locked `or` of 0, which loses no store
// another thread makes meanwhile.
// They change EAX alone and keep every other register, ECX and EDX too
// (unlike a C function), but not the flags: a stub may call them in line
// with only EAX saved.
BOOL __attribute__((stdcall)) ProbeRead(uint32_t address, uint32_t bytes);
BOOL __attribute__((stdcall)) ProbeWrite(uint32_t address, uint32_t bytes);
// Reads the word at `address`; on a fault, or below 0x10000 without a touch,
// stores 0xFFFFFFFF and returns false.
bool SafeRead32(uint32_t address, uint32_t* value);
}

// Puts the thread's last-error value back, when it goes, as it was when it
// came: the game's code may read it after anything the plugin did on its
// thread.
class KeptLastError {
public:
    KeptLastError() : value(GetLastError()) {}
    ~KeptLastError() { SetLastError(value); }
    KeptLastError(const KeptLastError&) = delete;
    KeptLastError& operator=(const KeptLastError&) = delete;

private:
    const DWORD value;
};

// For the handlers of the probes and guarded reads: when the exception is a
// guard page violation, puts PAGE_GUARD back on the one page it names, over
// the protection the page has left.
void RestorePageGuard(const EXCEPTION_RECORD& exception);

// Reads a world object's id and its base object's id; true when the first
// read succeeded. Either result pointer may be null.
bool ReadFormIds(uint32_t object, uint32_t* refId, uint32_t* baseRefId);

// True when the `bytes` bytes at `address` are not all readable, or not all
// writable: the probes, for C++.
inline bool Unreadable(uint32_t address, uint32_t bytes = 4) { return ProbeRead(address, bytes); }
inline bool Unwritable(uint32_t address, uint32_t bytes = 4) { return ProbeWrite(address, bytes); }

// Cuts a link in game memory: writes 0 when the four bytes take it and leaves
// them as they are otherwise.
void ClearLink(uint32_t address);

// A world object's id and its base object's id, for messages; 0xFFFFFFFF for
// each that cannot be read.
struct FormIds {
    uint32_t refId, baseRefId;
};
FormIds ObjectFormIds(uint32_t worldObject);
