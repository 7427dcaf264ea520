// Patch records, their counters, and the record and counter pairs that a
// patch table lists.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t GameImageBase = 0x400000;

// One guarded game site. Stubs read `resume` and `skip` from here when they
// leave, so the field offsets are shared with the assembler (guard_frame.inc).
struct PatchRecord {
    uint32_t crashOffset;  // where the unguarded game code faults, from GameImageBase
    char label[64];        // the game routine that holds the site
    uint32_t site;         // where the jump goes; 0: not installed
    uint32_t resume;       // the guard's normal way back into the game
    uint32_t skip;         // the guard's alternative exit; 0: none
    void (*entry)();       // the guard stub; null: not installed
    uint8_t reportMode;    // 0: line and registers, 2: first line only, 3: no line
};
static_assert(offsetof(PatchRecord, site) == 68);
static_assert(offsetof(PatchRecord, resume) == 72);
static_assert(offsetof(PatchRecord, skip) == 76);
static_assert(offsetof(PatchRecord, entry) == 80);

struct PatchCounter {
    uint32_t hits;  // reports since installation
    uint32_t reserved1;
    uint32_t reserved2;
};

struct PatchEntry {
    const PatchRecord* record;
    PatchCounter* counter;
};
