/*
 * Hands the list and heap sites and cases to the joined tables.
 */
#pragma once

#include <span>

#include "tests/game/guard_cases.h"

std::span<const GuardedSite> HeapSites();
std::span<const GuardCase> HeapCases();
