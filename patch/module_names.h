// Who is behind an address: the loaded image that holds it, named by its
// file, for the lines of a report that follow its register line.
#pragma once

#include <cstdio>

#include "patch/guard.h"

// Writes, each as a line of its own indented as the register line and left
// out when it names nothing: "called from: " with the return addresses on the
// game's stack, innermost first, and "modules: " with the registers that
// point into an image, in the register line's order.
void WriteModuleLines(FILE* log, const RegisterSnapshot& registers);
