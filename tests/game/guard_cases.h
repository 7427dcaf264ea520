// Cases for the guards, one row each, played on the game model. Every row
// states, by hand, what its guard must leave the game with: the exit, the
// registers, the stack, the flags, the x87 stack, the game data and the
// reports. A sound case must give that on the unpatched game and on the
// guarded one, and both must agree on everything else; a corrupt case makes
// the unpatched game fault, and the guarded one give the row's results.
#pragma once

#include <climits>
#include <span>
#include <vector>

#include "tests/rig/game_world.h"
#include "tests/rig/site_driver.h"

// The modelled site of a patch.
struct GuardedSite {
    int patch;
    const char* label;
    uint32_t site;
    uint32_t crashOffset;
    bool gameSetsFlags;      // the game behind the exit tests the flags of the replaced code
    uint8_t reportMode = 0;  // 2: only the first report, without registers
};

enum Register : uint8_t { NoRegister, Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp };

struct RegisterValue {
    Register name;
    uint32_t value;
    bool fromSiteEsp = false;  // value is an offset from the game's ESP at the site
};

// [ESP + offset], relative to the game's ESP at the site.
constexpr int32_t NoSlot = INT32_MIN;
struct StackWord {
    int32_t offset = NoSlot;
    uint32_t value = 0;
};

// Stack bytes the game reserves without writing (a `sub esp, N`), relative to
// the site's ESP; they are not compared with the unpatched game.
struct StackSpan {
    int32_t offset = 0;
    int32_t bytes = 0;
};

// The x87 stack a case expects at its exit; depth -1: as it was at the site.
struct X87Expected {
    int depth = -1;
    double st0 = 0;
};

// The call log of the game model's routines and methods: each records the
// `this` it got and its stack arguments, never its own return address.
struct ModelCall {
    uint32_t self;
    uint32_t arguments[3];
};

// The calls a case expects the game model's routines to log; count -1: not stated.
struct ExpectedCalls {
    int count = -1;
    ModelCall calls[2] = {};
};

constexpr uint32_t AnyFlags = 0xFFFFFFFF;
constexpr int CaseDataWords = 24;
constexpr int MaxReports = 3;

struct GuardCase {
    int patch;
    const char* name;
    CpuState cpu;                   // at the site; the rig chooses esp
    Word data[CaseDataWords] = {};  // the game's data before the run, game section included
    StackWord stack[8] = {};        // stack words at the site; the others are 0
    X87Load x87 = {};               // the x87 stack at the site, ST0 first
    bool corrupt = false;
    uint32_t gameFault = 0;  // corrupt: where the unpatched game faults; 0: it goes on

    // The results the guard must give.
    uint32_t exit = 0;                // where the game goes on
    RegisterValue registers[7] = {};  // every register left unlike the site's
    int32_t espMoved = 0;
    StackWord stackAfter[8] = {};  // stack words after the run
    StackSpan reserved = {};
    uint32_t flags = AnyFlags;  // the status flags at the exit, where the game tests them
    X87Expected x87After = {};
    Word after[8] = {};                    // game data after the run
    const char* reports[MaxReports] = {};  // the reports' messages, in order
    // The status flags `flags` states: the game's code leaves the others
    // undefined (a shift by more than one, a logical operation's AF), or they
    // hang on where the stack lies.
    uint32_t flagsKnown = StatusFlags;
    // A register the guard leaves unlike the unpatched game on sound data, on
    // purpose: the row states its value for the guarded game only.
    Register unlikeGame = NoRegister;
    ExpectedCalls calls = {};  // what the game model's routines logged
};

const GuardedSite* FindGuardedSite(int patch);
std::span<const GuardedSite> GuardedSites();
std::span<const GuardCase> GuardCases();
const GuardCase& FindCase(int patch, const char* name);

// How a case's run ended, with the game data it left.
struct CaseRun {
    SiteExit exit;
    uint32_t after[8];          // the words the case's `after` names
    std::vector<uint8_t> data;  // the writable data pages
    std::vector<ModelCall> calls;
};

// The registers, flags, stack words and x87 stack a case enters its site with.
SiteEntry EntryOf(const GuardCase& c);

// Lays out the case's game data and runs the game from the case's site, then
// puts the game section's words of the case back as they were.
CaseRun PlayCase(const GuardCase& c);

uint32_t& RegisterIn(CpuState& cpu, Register name);
const char* RegisterName(Register name);

// A value into the no-access page moved to the same place in the guard page,
// one into the page below or above it into the page below or above the guard
// page; other values as they are.
uint32_t MovedToTheGuardPage(uint32_t value);
// The case with every pointer into the no-access page moved into the guard
// page; false when it has none.
bool MovedToTheGuardPage(const GuardCase& c, GuardCase& moved);

// Below the lowest address ever mapped: the no-access page moved to this
// page stands for the game's commonest bad value, a null or small base.
constexpr uint32_t SmallBasePage = 0x1000;
// A value into the no-access page moved to the same place in the small-base
// page; other values as they are.
uint32_t MovedToTheSmallBasePage(uint32_t value);
// The case with every pointer into the no-access page moved into the
// small-base page, and its words on the no-access page left out; false when
// it has none, or a pointer into the pages beside the no-access page or
// into its last bytes, reaching the page above: those have no counterpart
// there.
bool MovedToTheSmallBasePage(const GuardCase& c, GuardCase& moved);

std::span<const ModelCall> ModelCalls();
void ClearModelCalls();
