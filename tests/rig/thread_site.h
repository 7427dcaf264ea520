// Runs game code from one address on the calling thread, any number of
// threads at once: with the registers and status flags of a CpuState, on a
// stack carved out of the thread's own below its caller, until the first
// exception that reaches the run's own handler (an exit's int3, or a fault).
// It keeps no state outside the thread's stack, so it sets no stack words
// and no x87 stack, and leaves the x87 stack empty.
#pragma once

#include <cstdint>

#include "tests/rig/site_driver.h"

struct ThreadExit {
    uint32_t code;     // EXCEPTION_BREAKPOINT at an exit
    uint32_t address;  // the int3 reached, or the faulting instruction
};

ThreadExit RunSiteOnThisThread(uint32_t address, const CpuState& cpu);
