// The benchmark: what each guard costs the game on the normal path of its
// sound data, measured in one run against the game model's own code; what
// its fault path costs after the report cap against the same faulting
// accesses caught by a bare handler; what a report costs, and Load; then the
// targets those figures are held to. Every exit the timed cases reach jumps
// straight back into the timing loop, so no pass raises an exception of the
// rig's. Each repetition times the harness and the passes compared one after
// another, so that a drift of the machine's speed touches them alike.
#include <cpuid.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"
#include "tests/rig/import_patch.h"

extern "C" {
void BareRead(uint32_t address);
void BareWrite(uint32_t address);
extern const char BareReadAccess[], BareWriteAccess[], BareAccessDone[];
}

namespace {

constexpr int Repetitions = 15;
constexpr int Passes = 20000;
constexpr int FaultPasses = 1000;

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return (to.QuadPart - from.QuadPart) / frequency;
}

// ns per call of `work` over `calls` calls.
template <typename Work>
double Time(int calls, Work work) {
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    for (int call = 0; call < calls; ++call) work();
    QueryPerformanceCounter(&to);
    return Seconds(from, to) * 1e9 / calls;
}

struct Figure {
    double median, low, high;  // over the repetitions
};

Figure Of(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

std::string Text(const Figure& f) {
    char text[48];
    std::snprintf(text, sizeof text, "%7.1f [%6.1f..%6.1f]", f.median, f.low, f.high);
    return text;
}

// The median of figures over the patches.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Highest {
    double value = -1e9;
    int patch = -1;
    void Take(double v, int p) {
        if (v > value) *this = {v, p};
    }
};

void WriteCode(uint32_t at, const void* bytes, size_t size) {
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(at), size, PAGE_EXECUTE_READWRITE, &previous);
    std::memcpy(reinterpret_cast<void*>(at), bytes, size);
    VirtualProtect(reinterpret_cast<void*>(at), size, previous, &previous);
}

void WriteJumpTo(uint32_t from, uint32_t to) {
    uint8_t jump[5] = {0xE9};
    const uint32_t displacement = to - (from + 5);
    std::memcpy(jump + 1, &displacement, 4);
    WriteCode(from, jump, sizeof jump);
}

constexpr uint32_t ModelCallCount = 0xBFF000;  // the game model's call log

// The writable words of a case's data, put back before each pass so that
// every pass takes the path of the first; the model's call log starts empty
// again, as it holds only a few calls.
void RestoreWritableWords(const GuardCase& c) {
    *reinterpret_cast<uint32_t*>(ModelCallCount) = 0;
    for (const Word& word : c.data) {
        if (!word.address) break;
        const bool writable =
            (word.address >= WritablePage && word.address < WritablePage + WritableBytes) ||
            (word.address >= GameCodeBegin && word.address < GameCodeEnd);
        if (writable) *reinterpret_cast<uint32_t*>(word.address) = word.value;
    }
}

constexpr uint32_t EmptyPass = 0xBF8000;  // holds nothing but the way back

// The cost of a pass that runs no game code: the loop and the rig's way in
// and out.
double Harness(int passes) {
    PrepareRun(EmptyPass, SiteEntry{});
    return Time(passes, [] { RunPrepared(); });
}

// ns per pass of the game from the case's site to its exit, with the
// harness's own cost in it.
double Passing(const GuardCase& c, int passes) {
    PrepareGameData(c.data, CaseDataWords);
    PrepareRun(FindGuardedSite(c.patch)->site, EntryOf(c));
    return Time(passes, [&] {
        RestoreWritableWords(c);
        RunPrepared();
    });
}

// The plugin's own probes, called alone; the loop that calls them is timed
// with a probe that does nothing, and taken off.
Probe pluginProbes[2];

__attribute__((noinline)) BOOL __attribute__((stdcall)) NoProbe(uint32_t, uint32_t) {
    asm volatile("");
    return FALSE;
}
Probe noProbes[2] = {NoProbe, NoProbe};

double Probing(const std::vector<MemoryProbe>& probes, int passes) {
    auto loop = [&](Probe(&made)[2]) {
        return Time(passes, [&] {
            for (const MemoryProbe& p : probes) made[p.write](p.address, p.bytes);
        });
    };
    if (probes.empty()) return 0;
    return loop(pluginProbes) - loop(noProbes);
}

// The guarded accesses a pass makes, counted at the instructions of the
// plugin's table of guarded accesses: an int3 stands in for each one's first
// byte, and its handler counts it, puts the byte back and steps over the
// instruction, then puts the int3 back.
struct AccessRow {
    uint32_t instruction, fixup;
};
struct Breakpoint {
    uint32_t address;
    uint8_t firstByte;
    bool operator<(const Breakpoint& other) const { return address < other.address; }
};
std::vector<Breakpoint> breakpoints;
const Breakpoint* steppingOver = nullptr;
int accessesMade = 0;
constexpr uint8_t Int3 = 0xCC;
constexpr uint32_t TrapFlag = 0x100;

std::vector<Breakpoint> GuardedInstructions(const HostModel& host) {
    const auto begin =
        reinterpret_cast<const AccessRow*>(host.PluginSymbol("GuardedAccessesBegin"));
    const auto end = reinterpret_cast<const AccessRow*>(host.PluginSymbol("GuardedAccessesEnd"));
    std::vector<Breakpoint> found;
    if (!begin || !end) return found;
    for (const AccessRow* row = begin; row < end; ++row)
        found.push_back({row->instruction, *reinterpret_cast<const uint8_t*>(row->instruction)});
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(),
                            [](auto& a, auto& b) { return a.address == b.address; }),
                found.end());
    return found;
}

LONG CALLBACK CountAccess(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    const auto at = reinterpret_cast<uint32_t>(exception->ExceptionRecord->ExceptionAddress);
    CONTEXT& context = *exception->ContextRecord;
    if (code == EXCEPTION_SINGLE_STEP && steppingOver) {
        WriteCode(steppingOver->address, &Int3, 1);
        steppingOver = nullptr;
        context.EFlags &= ~TrapFlag;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    const auto where = std::lower_bound(breakpoints.begin(), breakpoints.end(), Breakpoint{at, 0});
    if (code != EXCEPTION_BREAKPOINT || where == breakpoints.end() || where->address != at)
        return EXCEPTION_CONTINUE_SEARCH;
    ++accessesMade;
    WriteCode(at, &where->firstByte, 1);
    steppingOver = &*where;
    context.Eip = at;
    context.EFlags |= TrapFlag;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Runs `work` with every guarded access counted.
template <typename Work>
void CountingAccesses(Work work) {
    for (const Breakpoint& b : breakpoints) WriteCode(b.address, &Int3, 1);
    void* handler = AddVectoredExceptionHandler(1, CountAccess);
    work();
    RemoveVectoredExceptionHandler(handler);
    for (const Breakpoint& b : breakpoints) WriteCode(b.address, &b.firstByte, 1);
}

// What one guarded pass of a case does: its guarded accesses and its probes,
// as the host model records them.
struct PassMade {
    int accesses;
    std::vector<MemoryProbe> probes;
};

PassMade WhatPassMakes(const GuardCase& c) {
    PrepareGameData(c.data, CaseDataWords);
    RestoreWritableWords(c);
    PluginProbes.clear();
    accessesMade = 0;
    RunSite(FindGuardedSite(c.patch)->site, EntryOf(c));
    return {accessesMade, PluginProbes};
}

int Weight(const PassMade& made) { return made.accesses + static_cast<int>(made.probes.size()); }

// A memory fault as the system raises it.
struct Fault {
    bool guardPage;
    bool write;
    uint32_t address;
};

bool IsMemoryFault(const EXCEPTION_RECORD& record) {
    return (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
            record.ExceptionCode == STATUS_GUARD_PAGE_VIOLATION ||
            record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
           record.NumberParameters >= 2;
}

std::vector<Fault> faultsSeen;

// First in line, before the plugin's handler: notes each memory fault and
// passes it on.
LONG CALLBACK NoteFault(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (IsMemoryFault(record))
        faultsSeen.push_back({record.ExceptionCode == STATUS_GUARD_PAGE_VIOLATION,
                              record.ExceptionInformation[0] == 1,
                              static_cast<uint32_t>(record.ExceptionInformation[1])});
    return EXCEPTION_CONTINUE_SEARCH;
}

// The memory faults of one guarded pass of the case.
std::vector<Fault> FaultsOf(const GuardCase& c) {
    faultsSeen.clear();
    void* noter = AddVectoredExceptionHandler(1, NoteFault);
    Passing(c, 1);
    RemoveVectoredExceptionHandler(noter);
    return faultsSeen;
}

std::string Text(const std::vector<Fault>& faults) {
    std::string text;
    for (const Fault& f : faults) {
        char one[48];
        std::snprintf(one, sizeof one, "%s%s 0x%08x%s", text.empty() ? "" : ", ",
                      f.write ? "write" : "read", f.address, f.guardPage ? " (guard page)" : "");
        text += one;
    }
    return text;
}

// The bare handler: first in line, it takes a fault of the bare accesses only
// and goes on after them. A guard page gets its guard back, as the stub's
// fault path gives it back, so that every pass meets the same fault; the
// world's guard page is read-write behind its guard.
LONG CALLBACK CatchBareFault(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionAddress != BareReadAccess && record.ExceptionAddress != BareWriteAccess)
        return EXCEPTION_CONTINUE_SEARCH;
    if (record.ExceptionCode == STATUS_GUARD_PAGE_VIOLATION) {
        DWORD previous;
        VirtualProtect(reinterpret_cast<void*>(record.ExceptionInformation[1] & ~0xFFFu), 1,
                       PAGE_READWRITE | PAGE_GUARD, &previous);
    }
    exception->ContextRecord->Eip = reinterpret_cast<DWORD>(BareAccessDone);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// ns per pass of the same faulting accesses, each caught by the bare handler.
double BareFaulting(const std::vector<Fault>& faults, int passes) {
    void* handler = AddVectoredExceptionHandler(1, CatchBareFault);
    const double ns = Time(passes, [&] {
        for (const Fault& f : faults) (f.write ? BareWrite : BareRead)(f.address);
    });
    RemoveVectoredExceptionHandler(handler);
    return ns;
}

struct NormalFigures {
    Figure unpatched, guarded, difference, probes;
};

// The case's pass guarded and, with the site's own bytes back for the
// moment, unpatched; the probes of the guarded pass alone.
NormalFigures MeasureNormal(const GuardCase& c, const std::vector<MemoryProbe>& probes) {
    const uint32_t site = FindGuardedSite(c.patch)->site;
    std::vector<double> unpatched, guarded, difference, alone;
    for (int repetition = 0; repetition < Repetitions; ++repetition) {
        const double harness = Harness(Passes);
        const double u = WithSiteUnpatched(site, [&] { return Passing(c, Passes); }) - harness;
        const double g = Passing(c, Passes) - harness;
        unpatched.push_back(u);
        guarded.push_back(g);
        difference.push_back(g - u);
        alone.push_back(Probing(probes, Passes));
    }
    return {Of(unpatched), Of(guarded), Of(difference), Of(alone)};
}

struct FaultFigures {
    Figure guarded, bare;
};

// The case's guarded pass after the cap, and its faults made bare on the
// same memory, laid out by the pass just timed.
FaultFigures MeasureFault(const GuardCase& c, const std::vector<Fault>& faults) {
    std::vector<double> guarded, bare;
    for (int repetition = 0; repetition < Repetitions; ++repetition) {
        const double harness = Harness(FaultPasses);
        guarded.push_back(Passing(c, FaultPasses) - harness);
        bare.push_back(faults.empty() ? 0 : BareFaulting(faults, FaultPasses));
    }
    return {Of(guarded), Of(bare)};
}

// ns per pass of the case's guarded pass after the cap, the harness taken off.
Figure CappedPass(const GuardCase& c) {
    Passing(c, 16);
    std::vector<double> passes;
    for (int repetition = 0; repetition < Repetitions; ++repetition) {
        const double harness = Harness(FaultPasses);
        passes.push_back(Passing(c, FaultPasses) - harness);
    }
    return Of(passes);
}

// Patch 39's call through a slot that another mod hooked: the slot leads to
// a trampoline in memory of its own, which jumps to the game's method.
struct HookedCall {
    GuardCase hooked;
    const GuardCase* game;
};

HookedCall HookPatch39() {
    constexpr uint32_t GameVtable = 0xA50000, Slot = 0x368;
    auto* code = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, 0x1000, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    const uint32_t trampoline = reinterpret_cast<uint32_t>(code);
    const uint32_t displacement =
        *reinterpret_cast<const uint32_t*>(GameVtable + Slot) - (trampoline + 5);
    code[0] = 0xE9;
    std::memcpy(code + 1, &displacement, 4);
    HookedCall call{FindCase(39, "method outside the game's code"),
                    &FindCase(39, "member's virtual call")};
    for (Word& word : call.hooked.data)
        if (word.value == NoAccessPage + 0x100) word.value = trampoline;
    call.hooked.corrupt = false;
    return call;
}

std::string Processor() {
    unsigned words[12] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf)
        if (!__get_cpuid(0x80000002 + leaf, &words[4 * leaf], &words[4 * leaf + 1],
                         &words[4 * leaf + 2], &words[4 * leaf + 3]))
            return "an unnamed processor";
    std::string name(reinterpret_cast<const char*>(words), sizeof words);
    name.resize(std::strlen(name.c_str()));
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    name += " (" + std::to_string(system.dwNumberOfProcessors) + " logical processors)";
    using Version = const char*(__cdecl*)();
    if (auto wine = reinterpret_cast<Version>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))))
        name += std::string(" under Wine ") + wine();
    return name;
}

// One line of the summary: a figure against its target's upper bound.
void Target(const std::string& figure, double measured, double bound, const char* unit) {
    std::printf("  %s: %.2f%s, target at most %.2f%s: ", figure.c_str(), measured, unit, bound,
                unit);
    if (measured <= bound)
        std::printf("met\n");
    else
        std::printf("missed by %.2f%s\n", measured - bound, unit);
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    HostModel host;
    if (!host.plugin || !host.Start()) {
        std::printf("the host could not load and start Data\\ZORV\\Plugins\\Nuvrel.dll\n");
        return 1;
    }
    pluginProbes[0] = host.PluginProbe(false);
    pluginProbes[1] = host.PluginProbe(true);
    if (!pluginProbes[0] || !pluginProbes[1]) {
        std::printf("Nuvrel.map beside the benchmark does not show the plugin's probes\n");
        return 1;
    }
    // Every exit a timed case reaches leads back into the timing loop, where
    // its five bytes are int3 filler that no site or other exit shares.
    std::vector<uint32_t> exits;
    for (const GuardCase& c : GuardCases()) exits.push_back(c.exit);
    std::sort(exits.begin(), exits.end());
    exits.erase(std::unique(exits.begin(), exits.end()), exits.end());
    std::vector<uint32_t> leaving;
    for (size_t i = 0; i < exits.size(); ++i) {
        const uint32_t at = exits[i];
        bool usable =
            (i == 0 || exits[i - 1] + 5 <= at) && (i + 1 == exits.size() || at + 5 <= exits[i + 1]);
        for (uint32_t byte = at; byte < at + 5; ++byte)
            usable = usable && PristineGameImage()[byte - GameCodeBegin] == 0xCC;
        for (const GuardedSite& site : GuardedSites())
            usable = usable && (at + 5 <= site.site || site.site + 5 <= at);
        if (usable) leaving.push_back(at);
    }
    for (uint32_t at : leaving) WriteJumpTo(at, LeaveAddress());
    WriteJumpTo(EmptyPass, LeaveAddress());
    auto timeable = [&](const GuardCase& c) {
        return std::binary_search(leaving.begin(), leaving.end(), c.exit);
    };

    // Each patch by its sound case whose pass makes the most guarded
    // accesses and probes; the probes as the host model records them.
    struct NormalRow {
        const GuardCase* c;
        PassMade made;
        NormalFigures figures;
    };
    std::vector<NormalRow> rows;
    breakpoints = GuardedInstructions(host);
    CountingAccesses([&] {
        for (const GuardedSite& site : GuardedSites()) {
            NormalRow richest{nullptr, {-1, {}}, {}};
            for (const GuardCase& c : GuardCases()) {
                if (c.patch != site.patch || c.corrupt || !timeable(c)) continue;
                PassMade made = WhatPassMakes(c);
                if (!richest.c || Weight(made) > Weight(richest.made)) richest = {&c, made, {}};
            }
            if (richest.c) rows.push_back(richest);
        }
    });
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.c->patch < b.c->patch; });

    // From here on the plugin's own probes and the system's beep, not the recorders.
    host.StopRecordingProbes();
    HMODULE user32 = GetModuleHandleA("user32.dll");
    ReplaceImport(host.plugin, "USER32.dll", "MessageBeep",
                  reinterpret_cast<void*>(GetProcAddress(user32, "MessageBeep")));

    std::printf(
        "Normal path of each patch's sound case with the most guarded accesses and probes, ns per "
        "pass:\n"
        "median [min..max] of %d repetitions of %d passes; probes: those the pass still makes, "
        "and their cost alone\n",
        Repetitions, Passes);
    std::printf(
        "patch  unpatched               guarded                 guarded - unpatched     "
        "probes  probe cost\n");
    double sumGuarded = 0, sumUnpatched = 0;
    std::vector<double> differences;
    Highest highest, highestUnprobed;
    int unprobed = 0;
    const NormalRow* patch0 = nullptr;
    for (NormalRow& row : rows) {
        row.figures = MeasureNormal(*row.c, row.made.probes);
        const NormalFigures& m = row.figures;
        sumGuarded += m.guarded.median;
        sumUnpatched += m.unpatched.median;
        differences.push_back(m.difference.median);
        highest.Take(m.difference.median, row.c->patch);
        if (row.made.probes.empty()) {
            ++unprobed;
            highestUnprobed.Take(m.difference.median, row.c->patch);
        }
        if (row.c->patch == 0) patch0 = &row;
        std::printf("%5d  %s  %s  %s  %6zu  %s\n", row.c->patch, Text(m.unpatched).c_str(),
                    Text(m.guarded).c_str(), Text(m.difference).c_str(), row.made.probes.size(),
                    Text(m.probes).c_str());
    }
    if (!rows.empty()) {
        std::printf("sum over the %zu patches: guarded %.1f ns, unpatched %.1f ns, ratio %.2f\n",
                    rows.size(), sumGuarded, sumUnpatched, sumGuarded / sumUnpatched);
        std::printf(
            "guarded - unpatched over the %zu patches: median %.1f ns, highest %.1f ns "
            "(patch %d)\n",
            rows.size(), Median(differences), highest.value, highest.patch);
    }
    if (unprobed)
        std::printf(
            "guarded - unpatched of the %d patches whose pass makes no probe: highest "
            "%.1f ns (patch %d)\n",
            unprobed, highestUnprobed.value, highestUnprobed.patch);
    if (patch0)
        std::printf("guarded - unpatched of patch 0: %.1f ns\n", patch0->figures.difference.median);

    // Each patch by its first corrupt case that reports and whose guarded
    // pass takes a memory fault, else by its first corrupt case that reports:
    // after the 15-line cap, counted without a line, against the same
    // faults caught by the bare handler.
    struct FaultRow {
        const GuardCase* c;
        std::vector<Fault> faults;
        FaultFigures figures;
    };
    std::vector<FaultRow> faultRows;
    const GuardCase* reporting = nullptr;  // the first patch's first, for the report's figures
    for (const GuardedSite& site : GuardedSites()) {
        std::vector<const GuardCase*> candidates;
        for (const GuardCase& c : GuardCases())
            if (c.patch == site.patch && c.corrupt && c.reports[0] && timeable(c))
                candidates.push_back(&c);
        if (candidates.empty()) continue;
        if (!reporting || site.patch < reporting->patch) reporting = candidates.front();
        Passing(*candidates.front(), 16);
        FaultRow chosen{candidates.front(), {}, {}};
        for (const GuardCase* c : candidates) {
            std::vector<Fault> faults = FaultsOf(*c);
            if (faults.empty()) continue;
            chosen = {c, faults, {}};
            break;
        }
        faultRows.push_back(chosen);
    }
    std::sort(faultRows.begin(), faultRows.end(),
              [](auto& a, auto& b) { return a.c->patch < b.c->patch; });

    std::printf(
        "\nFault path after the 15-line cap (no line written) against the same faulting accesses "
        "caught by a bare\nvectored handler first in line, ns per pass: median [min..max] of %d "
        "repetitions of %d passes\n",
        Repetitions, FaultPasses);
    std::printf("patch  guarded                 bare handler             ratio  faults\n");
    std::vector<double> faultRatios;
    Highest highestFaultRatio;
    for (FaultRow& row : faultRows) {
        row.figures = MeasureFault(*row.c, row.faults);
        const FaultFigures& m = row.figures;
        if (row.faults.empty()) {
            std::printf("%5d  %s  found without a fault (a test in line)\n", row.c->patch,
                        Text(m.guarded).c_str());
            continue;
        }
        faultRatios.push_back(m.guarded.median / m.bare.median);
        highestFaultRatio.Take(faultRatios.back(), row.c->patch);
        std::printf("%5d  %s  %s  %5.2f  %s\n", row.c->patch, Text(m.guarded).c_str(),
                    Text(m.bare).c_str(), faultRatios.back(), Text(row.faults).c_str());
    }
    if (!faultRatios.empty())
        std::printf(
            "ratio over the %zu patches whose fault is a memory fault: median %.2f, highest %.2f "
            "(patch %d)\n",
            faultRatios.size(), Median(faultRatios), highestFaultRatio.value,
            highestFaultRatio.patch);

    // A null or small base, tested in line: each patch by its first corrupt
    // case that reports with its pointer into the no-access page moved below
    // the lowest mapped address, and meets no other bad memory, after the cap.
    std::printf(
        "\nFault path of a small base after the 15-line cap, ns per pass: median [min..max] of %d "
        "repetitions of %d passes\n",
        Repetitions, FaultPasses);
    std::vector<double> smallBases;
    Highest highestSmallBase;
    for (const GuardedSite& site : GuardedSites()) {
        for (const GuardCase& c : GuardCases()) {
            GuardCase moved;
            if (c.patch != site.patch || !c.corrupt || !c.reports[0] || !timeable(c) ||
                !MovedToTheSmallBasePage(c, moved) || !FaultsOf(moved).empty())
                continue;
            const Figure pass = CappedPass(moved);
            smallBases.push_back(pass.median);
            highestSmallBase.Take(pass.median, c.patch);
            std::printf("%5d  %s  %s\n", c.patch, Text(pass).c_str(), c.name);
            break;
        }
    }

    // A call through a hooked slot against the same call through the game's
    // slot.
    const HookedCall hook = HookPatch39();
    std::vector<double> hookedOver;
    for (int repetition = 0; repetition < Repetitions; ++repetition)
        hookedOver.push_back(Passing(hook.hooked, Passes) - Passing(*hook.game, Passes));
    const Figure hookedCall = Of(hookedOver);
    std::printf(
        "\nPatch 39's call through a slot hooked to another module's trampoline, over the call "
        "through the game's slot: %s ns\n",
        Text(hookedCall).c_str());

    // A report's file work, a patch's first report with its beeps, and Load.
    double reportLine = 0, firstReport = 0, load = 0;
    if (reporting) {
        const GuardCase& c = *reporting;
        std::vector<double> first, lines, loads;
        for (int repetition = 0; repetition < Repetitions; ++repetition) {
            LARGE_INTEGER from, to;
            QueryPerformanceCounter(&from);
            host.Load(AcceptedHost());
            QueryPerformanceCounter(&to);
            loads.push_back(Seconds(from, to) * 1e6);
            const double harness = Harness(1000);
            first.push_back((Passing(c, 1) - harness) / 1e3);
            lines.push_back((Passing(c, 14) - harness) / 1e3);  // reports 2 to 15
        }
        reportLine = Median(lines);
        firstReport = Median(first);
        load = Median(loads);
        std::printf(
            "\nA report that writes its lines (patch %d: the report, its registers and the lines "
            "naming modules): %.1f us\n",
            c.patch, reportLine);
        std::printf("The first report of a patch, with three beeps: %.1f us\n", firstReport);
        std::printf("Load, with every site installed: %.1f us\n", load);
    }

    std::printf("\nTargets, on %s:\n", Processor().c_str());
    if (!rows.empty()) {
        const std::string over = " over the " + std::to_string(rows.size()) + " patches";
        Target("guarded - unpatched, median" + over, Median(differences), 1.5, " ns");
        if (unprobed)
            Target("guarded - unpatched, highest of the " + std::to_string(unprobed) +
                       " patches whose pass makes no probe (patch " +
                       std::to_string(highestUnprobed.patch) + ")",
                   highestUnprobed.value, 3, " ns");
        char sums[128];
        std::snprintf(sums, sizeof sums,
                      "guarded passes against unpatched ones, summed%s (%.1f / %.1f ns)",
                      over.c_str(), sumGuarded, sumUnpatched);
        Target(sums, sumGuarded / sumUnpatched, 1.3, "");
    }
    if (patch0)
        Target("guarded - unpatched of patch 0", patch0->figures.difference.median, 3, " ns");
    if (!faultRatios.empty()) {
        const std::string over = " of the " + std::to_string(faultRatios.size()) +
                                 " patches whose fault is a memory fault";
        Target("capped fault path against the bare handler, median" + over, Median(faultRatios),
               1.1, "");
        Target("capped fault path against the bare handler, highest" + over + " (patch " +
                   std::to_string(highestFaultRatio.patch) + ")",
               highestFaultRatio.value, 1.1, "");
    }
    if (!smallBases.empty()) {
        const std::string over =
            " of the " + std::to_string(smallBases.size()) + " patches with a small-base case";
        Target("capped fault path of a small base, median" + over, Median(smallBases), 50, " ns");
        Target("capped fault path of a small base, highest" + over + " (patch " +
                   std::to_string(highestSmallBase.patch) + ")",
               highestSmallBase.value, 50, " ns");
    }
    Target("a call through a hooked slot over the game's (patch 39)", hookedCall.median, 3, " ns");
    // Under Wine these move with the machine's load by more than a build
    // changes them: their target, no worse than the build before, is met or
    // missed only against that build's run in the same hour.
    if (reporting)
        std::printf(
            "  a report that writes its lines: %.1f us, a first report: %.1f us, Load: "
            "%.1f us: against the build before, run in the same hour\n",
            reportLine, firstReport, load);
    return 0;
}
