// Cases for the guards of the game's scene graph and rendering, patches 51 to 69.
#include "tests/game/render_cases.h"

std::span<const GuardedSite> RenderSites() { return {}; }
std::span<const GuardCase> RenderCases() { return {}; }
