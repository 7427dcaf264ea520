/*
 * Hands out non-owning, read-only views of guarded sites and their test cases.
 */
#pragma once

#include <span>

#include "tests/game/guard_cases.h"

std::span<const GuardedSite> InterfaceSites();
std::span<const GuardCase> InterfaceCases();
