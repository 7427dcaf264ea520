// Guard stubs of the game's menus, actors and AI processes, patches 30 to 50. Each carries
// out the game instructions it replaced, with its checks in between.
#include "patch/guard_frame.inc"
