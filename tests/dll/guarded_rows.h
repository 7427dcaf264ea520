// The plugin's guarded accesses as the tests of its exception handler reach
// them: a corrupt case that faults at a row, and a row taken out of the
// table for a while, so that its access faults unguarded.
#pragma once

#include <set>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

// The instructions of the memory faults the plugin's code raises while one
// lives: a vectored handler of the test, ahead of the plugin's, notes them.
class FaultsNoted {
public:
    FaultsNoted();
    ~FaultsNoted();
    FaultsNoted(const FaultsNoted&) = delete;
    FaultsNoted& operator=(const FaultsNoted&) = delete;
    std::set<uint32_t> instructions;
    std::set<uint32_t> touched;  // the addresses they name

private:
    void* handler;
};

// The first corrupt case, of a patch other than `otherThan`, whose only
// fault lies at a row's instruction, and that row; no case: null.
struct RowAtFault {
    const GuardCase* c = nullptr;
    HostModel::GuardedRow row = {};
};
RowAtFault FirstRowOfACorruptCase(const HostModel& host, int otherThan = -1);

// The patches with an access on the list of unguarded accesses in
// docs/guards.md: table lines that start with the patch number and the
// instruction.
std::set<int> PatchesWithListedUnguardedAccesses();

// While one lives, the row of `instruction` names no instruction.
class WithoutRow {
public:
    WithoutRow(const HostModel& host, uint32_t instruction);
    ~WithoutRow();
    WithoutRow(const WithoutRow&) = delete;
    WithoutRow& operator=(const WithoutRow&) = delete;

private:
    uint32_t row, instruction;
};
