// The game's data for one case: pages at fixed addresses, so that the rows of
// a case table can name nodes by address. Each page has the protection its
// name says; the unmapped page is never committed.
#pragma once

#include <cstdint>

constexpr uint32_t WritablePage = 0x30000000;  // four pages, read-write
constexpr uint32_t ReadOnlyPage = 0x30010000;  // one page, read-only
constexpr uint32_t NoAccessPage = 0x30020000;  // one page, no access
constexpr uint32_t UnmappedPage = 0x30030000;  // never mapped
constexpr uint32_t GuardPage = 0x30041000;     // one page, read-write behind a guard
constexpr uint32_t WritableBytes = 0x4000;
// Read-write pages just below the no-access page and the guard page, for
// accesses that run from a sound page onto a bad one.
constexpr uint32_t BeforeNoAccessPage = NoAccessPage - 0x1000;
constexpr uint32_t BeforeGuardPage = GuardPage - 0x1000;

struct Word {
    uint32_t address;  // 0 ends a list
    uint32_t value;
};

// Zeroes the pages and writes the words (read-only ones included), then sets
// each page's protection.
void PrepareGameData(const Word* words, int count);
uint32_t ReadWord(uint32_t address);

// Whether the page at `address` is behind a guard: the system says so, and a
// touch meets STATUS_GUARD_PAGE_VIOLATION. The touch takes the guard.
bool Guarded(uint32_t address);
