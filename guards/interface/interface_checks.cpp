// Checks of the guards of the game's menus, actors and AI processes, patches 30 to 50.
#include "guards/interface/interface_patches.h"
#include "patch/crash_log.h"
#include "patch/guard.h"
