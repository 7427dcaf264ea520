// Cases for the guards of the game's extra-data lists, objects and chain walks, patches 6 to 29.
#include "tests/game/extradata_cases.h"

std::span<const GuardedSite> ExtraDataSites() { return {}; }
std::span<const GuardCase> ExtraDataCases() { return {}; }
