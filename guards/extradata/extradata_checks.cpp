// Checks of the guards of the game's extra-data lists, objects and chain walks, patches 6 to 29.
#include "guards/extradata/extradata_patches.h"
#include "patch/crash_log.h"
#include "patch/guard.h"
