// Runs the game model from one address with chosen registers, flags, stack and
// x87 stack, and captures how the run ended: at an int3 (an exit of the case),
// or at a fault, which is a crash of the game.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

constexpr uint32_t GameCodeBegin = 0x401000;
constexpr uint32_t GameCodeEnd = 0xC00000;

struct CpuState {
    uint32_t eax, ebx, ecx, edx, esi, edi, esp, ebp, eflags;
};

// The arithmetic flags a case may choose and compare.
constexpr uint32_t StatusFlags = 0x8D5;  // CF PF AF ZF SF OF

// The stack at entry: [ESP], [ESP+4], ... [ESP+0xBC]; the game reads up to
// [ESP+0xB4]. Below ESP, down to StackBelowBytes, lie filler words: a stub
// may write there, and the game's pushes land there.
constexpr int EntryStackWords = 48;
constexpr int32_t StackBelowBytes = 0x64;
constexpr int StackWindowWords = StackBelowBytes / 4 + EntryStackWords;
constexpr uint32_t StackFiller = 0x5AC5AC5A;

// Values on the x87 stack at entry, ST0 first; the rig starts from fninit.
struct X87Load {
    int count;
    double values[8];
};

// The x87 stack at an exit.
struct X87State {
    int top;          // TOP of the status word
    int depth;        // registers not tagged empty
    long double st0;  // only meaningful when depth > 0
};

struct SiteEntry {
    CpuState cpu;  // esp is set by the rig; only the status flags of eflags count
    uint32_t stack[EntryStackWords];
    X87Load x87;
};

struct SiteExit {
    uint32_t code;         // EXCEPTION_BREAKPOINT at an exit, else the fault's code
    uint32_t address;      // the int3 reached, or the faulting instruction
    uint32_t dataAddress;  // what an access or guard page violation touched
    CpuState cpu;
    X87State x87;
    uint32_t entryEsp;
    uint32_t stack[StackWindowWords];  // from entry ESP - StackBelowBytes upwards

    bool Trapped() const { return code == EXCEPTION_BREAKPOINT; }
    int32_t EspMoved() const { return static_cast<int32_t>(cpu.esp - entryEsp); }
    // The word at entry ESP + offset after the run.
    uint32_t StackAt(int32_t offset) const { return stack[(offset + StackBelowBytes) / 4]; }
    std::string Describe() const;
};

SiteExit RunSite(uint32_t address, const SiteEntry& entry);
// The game's ESP at entry for the runs that follow, in place of the rig's
// choice, which 0 brings back: an address in the stack carved below the
// rig's own frame, at least 4 KiB and a page below a run's entry ESP.
extern "C" uint32_t RigChosenEntryEsp;

// Runs that end without an exception, for timing: an exit that jumps to
// LeaveAddress() ends the run there. PrepareRun sets the state of every run
// that RunPrepared then makes.
void PrepareRun(uint32_t address, const SiteEntry& entry);
void RunPrepared();
uint32_t LeaveAddress();

// Where the five-byte jump written at `site` leads.
uint32_t JumpTarget(uint32_t site);

// The game image as the program started, before any patch was written.
std::span<const uint8_t> PristineGameImage();
void RestoreGameImage();
// Puts the pristine game bytes back at [address, address + bytes).
void RestoreGameBytes(uint32_t address, uint32_t bytes);

// What `run` answers with the game's own five bytes at `site` in place of
// the jump written there, which comes back afterwards.
template <typename Run>
auto WithSiteUnpatched(uint32_t site, Run run) {
    uint8_t jump[5];
    std::memcpy(jump, reinterpret_cast<const void*>(site), sizeof jump);
    RestoreGameBytes(site, sizeof jump);
    const auto answer = run();
    std::memcpy(reinterpret_cast<void*>(site), jump, sizeof jump);
    return answer;
}
