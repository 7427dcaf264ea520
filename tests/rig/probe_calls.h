// Calls for the probe tests that C++ cannot make: a probe called with a known
// value in every register, and a plain one-byte read whose exception is seen.
#pragma once

#include <windows.h>

#include <cstdint>

// A probe: the plugin's, this program's copy of it (patch/probe.S), or a
// stand-in with the same contract.
using Probe = BOOL(__attribute__((stdcall)) *)(uint32_t address, uint32_t bytes);

// What CallMarked puts in EBX, ECX, EDX, ESI, EDI and EBP before the call.
constexpr uint32_t RegisterMarks[6] = {0x0B0B0B0B, 0x0C0C0C0C, 0x0D0D0D0D,
                                       0x51515151, 0xD1D1D1D1, 0xB9B9B9B9};
constexpr const char* MarkedRegisters[6] = {"ebx", "ecx", "edx", "esi", "edi", "ebp"};

extern "C" {
// Calls probe(address, bytes) with the marks in the registers; stores the six
// registers as the call left them in after[0..5], and in after[6] how far ESP
// moved over the call. Returns EAX.
uint32_t CallMarked(Probe probe, uint32_t address, uint32_t bytes, uint32_t* after);
}

// The code of the exception that one plain read of the byte at `address`
// raises; 0 when the read goes through.
DWORD TouchException(uint32_t address);
