// Cases for the guards of the game's menus, actors and AI processes, patches 30 to 50.
#include "tests/game/interface_cases.h"

std::span<const GuardedSite> InterfaceSites() { return {}; }
std::span<const GuardCase> InterfaceCases() { return {}; }
