// Runs the game model from one address with chosen registers, flags and stack,
// and captures how the run ended: at an int3 (an exit of the case), or at a
// fault, which is a crash of the game.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

constexpr uint32_t GameCodeBegin = 0x401000;
constexpr uint32_t GameCodeEnd = 0xC00000;

struct CpuState {
    uint32_t eax, ebx, ecx, edx, esi, edi, esp, ebp, eflags;
};

// The arithmetic flags a case may choose and compare.
constexpr uint32_t StatusFlags = 0x8D5;  // CF PF AF ZF SF OF

constexpr int EntryStackWords = 16;   // [ESP], [ESP+4], ... at entry
constexpr int StackWindowWords = 32;  // captured from entry ESP - 64 upwards

struct SiteEntry {
    CpuState cpu;  // esp is set by the rig; only the status flags of eflags count
    uint32_t stack[EntryStackWords];
};

struct SiteExit {
    uint32_t code;         // EXCEPTION_BREAKPOINT at an exit, else the fault's code
    uint32_t address;      // the int3 reached, or the faulting instruction
    uint32_t dataAddress;  // what an access violation touched
    CpuState cpu;
    uint32_t entryEsp;
    uint32_t stack[StackWindowWords];

    bool Trapped() const { return code == EXCEPTION_BREAKPOINT; }
    int32_t EspMoved() const { return static_cast<int32_t>(cpu.esp - entryEsp); }
    // The word at entry ESP + offset after the run.
    uint32_t StackAt(int32_t offset) const { return stack[(offset + 64) / 4]; }
    std::string Describe() const;
};

SiteExit RunSite(uint32_t address, const SiteEntry& entry);

// Where the five-byte jump written at `site` leads.
uint32_t JumpTarget(uint32_t site);

// The game image as the program started, before any patch was written.
std::span<const uint8_t> PristineGameImage();
void RestoreGameImage();
