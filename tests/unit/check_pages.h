// Pages of each protection for the check tests: the values the game's
// registers may hold, and the words behind them.
#pragma once

#include <windows.h>

#include <cstdint>

// A fresh committed page with `protection`; it lives as long as the test program.
inline uint32_t Page(DWORD protection) {
    return reinterpret_cast<uint32_t>(VirtualAlloc(nullptr, 0x1000, MEM_COMMIT, protection));
}

inline uint32_t& WordAt(uint32_t address) { return *reinterpret_cast<uint32_t*>(address); }
