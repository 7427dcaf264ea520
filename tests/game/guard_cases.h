// Cases for the guards, one row each, played on the game model: a sound case
// must leave the guarded game exactly as the unpatched game leaves it; a
// corrupt case makes the unpatched game fault and the guarded one report,
// repair and go on.
#pragma once

#include <span>

#include "tests/rig/game_world.h"
#include "tests/rig/site_driver.h"

// The modelled site of a patch.
struct GuardedSite {
    int patch;
    const char* label;
    uint32_t site;
    uint32_t crashOffset;
    bool gameSetsFlags;  // the game behind the exit tests the flags of the replaced code
};

enum Register : uint8_t { NoRegister, Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp };

struct RegisterValue {
    Register name;
    uint32_t value;
};

struct GuardCase {
    int patch;
    const char* name;
    CpuState cpu;       // at the site; the rig chooses esp
    Word data[8] = {};  // the game's data before the run
    bool corrupt = false;
    // Corrupt cases only:
    uint32_t gameFault = 0;           // where the unpatched game faults; 0: behind the site
    uint32_t exit = 0;                // where the guarded game goes on
    RegisterValue registers[4] = {};  // every register the guard leaves unlike the site's
    int32_t espMoved = 0;
    Word after[4] = {};            // game data after the run
    const char* report = nullptr;  // the report's message; null when none is written
};

const GuardedSite* FindGuardedSite(int patch);
std::span<const GuardedSite> GuardedSites();
std::span<const GuardCase> GuardCases();

// Lays out the case's game data and runs the game from the case's site.
SiteExit PlayCase(const GuardCase& c);

uint32_t& RegisterIn(CpuState& cpu, Register name);
const char* RegisterName(Register name);
