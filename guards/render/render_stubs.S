// Guard stubs of the game's scene graph and rendering, patches 51 to 69. Each carries
// out the game instructions it replaced, with its checks in between.
#include "patch/guard_frame.inc"
