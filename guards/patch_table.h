// The table of all guarded sites, indexed by patch number, and its installer.
#pragma once

#include "patch/patch_record.h"

constexpr int PatchCount = 70;

extern const PatchEntry PatchTable[PatchCount];

// Installs every record of the table, in order.
void Installer();
