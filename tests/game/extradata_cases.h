/*
 * Hands the extra-data sites and cases to the joined tables.
 */
#pragma once

#include <span>

#include "tests/game/guard_cases.h"

std::span<const GuardedSite> ExtraDataSites();
std::span<const GuardCase> ExtraDataCases();
