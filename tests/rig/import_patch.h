// Swaps a module's imported function for another, through its import table.
#pragma once

#include <windows.h>

// Points every import-table slot of `module` that holds `functionName`,
// imported by name from `dllName` (compared without regard to case), at
// `replacement`. Returns the function the first such slot held before, or
// null when the module imports no such function. Calls made through the
// slots from then on reach the replacement.
void* ReplaceImport(HMODULE module, const char* dllName, const char* functionName,
                    void* replacement);
