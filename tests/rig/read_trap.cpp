/*
 * Detects reads of a text by keeping its page inaccessible and handling the access violation. The
 * handler runs the callback, marks the trap sprung and makes the page readable, and the faulting
 * instruction is then retried.
 */
#include "tests/rig/read_trap.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr SIZE_T PageBytes = 4096;
ReadTrap* armed = nullptr;  // one trap at a time

}  // namespace

ReadTrap::ReadTrap(const char* text, void (*onRead)())
    : page(static_cast<char*>(VirtualAlloc(nullptr, PageBytes, MEM_COMMIT, PAGE_READWRITE))),
      onRead(onRead) {
    // The text must be copied before Arm closes the page, and it must fit in 4096 bytes with its
    // terminator.
    std::strcpy(page, text);
    armed = this;
    handler = AddVectoredExceptionHandler(1, Handle);
    Arm();
}

ReadTrap::~ReadTrap() {
    // The handler goes first, since it uses the armed trap and its page.
    RemoveVectoredExceptionHandler(handler);
    armed = nullptr;
    VirtualFree(page, 0, MEM_RELEASE);
}

void ReadTrap::Arm() {
    sprung = false;
    DWORD previous;
    VirtualProtect(page, PageBytes, PAGE_NOACCESS, &previous);
}

long __attribute__((stdcall)) ReadTrap::Handle(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    if (!armed || record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
        record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    // For an access violation, the second parameter is the address that was accessed.
    const auto address = static_cast<uintptr_t>(record->ExceptionInformation[1]);
    const auto page = reinterpret_cast<uintptr_t>(armed->page);
    if (address < page || address >= page + PageBytes) return EXCEPTION_CONTINUE_SEARCH;
    // The page is still inaccessible here, so the callback must not read the text itself.
    if (armed->onRead) armed->onRead();
    armed->sprung = true;
    DWORD previous;
    VirtualProtect(armed->page, PageBytes, PAGE_READONLY, &previous);
    return EXCEPTION_CONTINUE_EXECUTION;
}
