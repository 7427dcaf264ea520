// Faults inside the stubs' code. A fault at a guarded access goes on at its
// row's fixup (patch/guarded_access.h). A fault anywhere else in a stub is at
// a game access the stub makes unguarded, where the game's own code would
// have faulted: the crash log then tells the patch and the site, once a patch
// and session, and the crash itself goes on as it would without the plugin.
#pragma once

// Adds the process's vectored exception handler that does both, first in
// line; a second call adds nothing. The handler leaves when the library is
// unloaded.
void WatchStubFaults();
