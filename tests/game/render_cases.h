/*
 * Declares two functions that hand out read-only spans of guarded sites and guard cases.
 */
#pragma once

#include <span>

#include "tests/game/guard_cases.h"

std::span<const GuardedSite> RenderSites();
std::span<const GuardCase> RenderCases();
