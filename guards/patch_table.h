// The table of all guarded sites, indexed by patch number, and its installer.
#pragma once

#include "patch/patch_record.h"

constexpr int PatchCount = 70;

extern const PatchEntry PatchTable[PatchCount];

// Which patches stay out of the game: a patch switched off leaves its site
// as the game has it.
struct PatchSwitches {
    bool off[PatchCount] = {};
};

// Installs every record of the table that is not switched off, in order.
void Installer(const PatchSwitches& switches);
