// Guard stubs of the game's extra-data lists, objects and chain walks, patches 6 to 29. Each carries
// out the game instructions it replaced, with its checks in between.
#include "patch/guard_frame.inc"
