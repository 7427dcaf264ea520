// A game instruction that a stub carries out without a check of its own
// (a value loaded from a tested object, a vtable, a register the guard
// leaves untested) faults in the plugin's code, where the game's own code
// would have faulted. The crash log then tells the patch and the site, once
// a patch and session; the crash itself goes on as it would without the
// plugin.
#pragma once

// Adds the process's vectored exception handler that writes that line; a
// second call adds nothing. The handler leaves when the library is unloaded.
void WatchUnguardedAccess();
