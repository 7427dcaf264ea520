// Checks of the guards of the game's scene graph and rendering, patches 51 to 69.
#include "guards/render/render_patches.h"
#include "patch/crash_log.h"
#include "patch/guard.h"
