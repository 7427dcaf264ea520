// Nuvrel.ini, an optional file beside the plugin: in its section [Patches],
// a key per patch number switches that patch off with the value 0 and leaves
// it on with 1.
#pragma once

#include <cstddef>
#include <string_view>

#include "guards/patch_table.h"

// The switches of the Nuvrel.ini in the plugin's own folder. Without a file,
// or with one that cannot be read, every patch is on and nothing is written.
PatchSwitches ReadPatchSwitches();

// The switches of a [Patches] section as the profile functions hand it out:
// `length` bytes of entries, each ended by a NUL; `lastEntryCut` when the
// section did not fit and its last entry may be cut short. Writes a
// crash-log line for every entry it ignores (the first IgnoredLineLimit of
// them) and then one for every patch switched off.
PatchSwitches SwitchesOfSection(const char* section, size_t length, bool lastEntryCut);

constexpr int IgnoredLineLimit = 15;

// The patch a key of [Patches] names: its number as the table lists it,
// decimal, without sign, blanks or leading zeros; -1 for every other key.
int PatchNumber(std::string_view key);
