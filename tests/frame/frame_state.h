// What the frame's test check keeps, shared by its DLL and the test.
#pragma once

#include "patch/guard.h"

struct FrameCheckState {
    uint32_t verdict;  // what the check answers
    int calls;
    RegisterSnapshot snapshots[4];  // of the first four calls
    // The game's [ESP+4] and [ESP+0xB4] at the first call, found from the
    // snapshot of a stub that pushed one dword.
    uint32_t gameSlot4, gameSlotB4;
    uint32_t word;  // what a vtable test handed in; 0 for the other tests
};
