// What the frame's test check keeps, shared by its DLL and the test.
#pragma once

#include "patch/guard.h"

struct FrameCheckState {
    uint32_t verdict;  // what the check answers
    int calls;
    RegisterSnapshot snapshots[4];  // of the first four calls
};
