// Writes the jump at every installable record of a patch table.
#pragma once

#include "patch/patch_record.h"

void InstallPatches(const PatchEntry* table, int count);
