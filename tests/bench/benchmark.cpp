// The benchmark: what each guard costs the game on the normal path of its
// sound data, measured in one run against the game model's own code and
// against the probes its checks make; then what a report costs, and Load.
// Every exit the timed cases reach jumps straight back into the timing loop,
// so no pass raises an exception. Each repetition times the harness, the
// unpatched pass, the guarded pass and the probes alone one after another,
// so that a drift of the machine's speed touches all four alike.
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

namespace {

constexpr int Repetitions = 15;
constexpr int Passes = 20000;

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

double HarnessPass(int passes) {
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

struct Measured {
    Figure unpatched, guarded, probes, own;
};

// The case's pass guarded and, with the site's own bytes back for the
// moment, unpatched; the probes of the guarded pass alone.
Measured Measure(const GuardCase& c, const std::vector<MemoryProbe>& probes, int passes,
                 bool unpatchedToo) {
    const uint32_t site = FindGuardedSite(c.patch)->site;
    std::vector<double> unpatched, guarded, alone, own;
    for (int repetition = 0; repetition < Repetitions; ++repetition) {
        const double harness = HarnessPass(passes);
        double u = 0;
        if (unpatchedToo) u = WithSiteUnpatched(site, [&] { return Passing(c, passes); }) - harness;
        const double g = Passing(c, passes) - harness, p = Probing(probes, passes);
        unpatched.push_back(u);
        guarded.push_back(g);
        alone.push_back(p);
        own.push_back(g - u - p);
    }
    return {Of(unpatched), Of(guarded), Of(alone), Of(own)};
}

std::vector<MemoryProbe> ProbesOf(const GuardCase& c) {
    PrepareGameData(c.data, CaseDataWords);
    RestoreWritableWords(c);
    PluginProbes.clear();
    RunSite(FindGuardedSite(c.patch)->site, EntryOf(c));
    return PluginProbes;
}

// The tests of one guarded pass, each counted once at an instruction it ends
// with: a test in line of a probe's answer ends with `test eax, eax; pop eax;
// jnz`, a null or vtable test in line with `test esp, 0`, and a full frame
// into a check with the restore `pop edx; pop ecx; pop eax`. For counting, an
// int3 stands in for the counted instruction (the pop or the test), and its
// handler counts it and carries it out.
enum class Counted : uint8_t { PopEax, TestEspZero, PopEdx };
struct CountedAt {
    uint32_t address;
    Counted instruction;
    uint8_t firstByte;
    bool operator<(const CountedAt& other) const { return address < other.address; }
};

bool Matches(const uint8_t* code, uint32_t left, std::initializer_list<uint8_t> bytes) {
    if (left < bytes.size()) return false;
    for (uint8_t byte : bytes)
        if (*code++ != byte) return false;
    return true;
}

std::vector<CountedAt> CountedInstructions(HMODULE plugin) {
    std::vector<CountedAt> found;
    const auto base = reinterpret_cast<uint32_t>(plugin);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (!(section->Characteristics & IMAGE_SCN_MEM_EXECUTE)) continue;
        const uint32_t start = base + section->VirtualAddress, size = section->Misc.VirtualSize;
        auto code = reinterpret_cast<const uint8_t*>(start);
        for (uint32_t at = 0; at < size; ++at) {
            const uint32_t left = size - at;
            if (Matches(code + at, left, {0x85, 0xC0, 0x58, 0x75}) ||
                Matches(code + at, left, {0x85, 0xC0, 0x58, 0x0F, 0x85}))
                found.push_back({start + at + 2, Counted::PopEax, 0x58});
            else if (Matches(code + at, left, {0xF7, 0xC4, 0, 0, 0, 0}))
                found.push_back({start + at, Counted::TestEspZero, 0xF7});
            else if (Matches(code + at, left, {0x5A, 0x59, 0x58}))
                found.push_back({start + at, Counted::PopEdx, 0x5A});
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<CountedAt> counted;
int frames = 0;

LONG CALLBACK CountFrame(EXCEPTION_POINTERS* exception) {
    const auto at = reinterpret_cast<uint32_t>(exception->ExceptionRecord->ExceptionAddress);
    const auto where = std::lower_bound(counted.begin(), counted.end(), CountedAt{at, {}, 0});
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT ||
        where == counted.end() || where->address != at)
        return EXCEPTION_CONTINUE_SEARCH;
    CONTEXT& context = *exception->ContextRecord;
    ++frames;
    switch (where->instruction) {
        case Counted::PopEax:
            context.Eax = *reinterpret_cast<const uint32_t*>(context.Esp);
            context.Esp += 4;
            context.Eip = at + 1;
            break;
        case Counted::TestEspZero:  // ZF and PF set, CF, OF, SF and AF clear
            context.EFlags = (context.EFlags & ~0x8D5u) | 0x44u;
            context.Eip = at + 6;
            break;
        case Counted::PopEdx:
            context.Edx = *reinterpret_cast<const uint32_t*>(context.Esp);
            context.Esp += 4;
            context.Eip = at + 1;
            break;
    }
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Runs `work` with every test counted.
template <typename Work>
void CountingFrames(Work work) {
    const uint8_t int3 = 0xCC;
    for (const CountedAt& c : counted) WriteCode(c.address, &int3, 1);
    void* handler = AddVectoredExceptionHandler(1, CountFrame);
    work();
    RemoveVectoredExceptionHandler(handler);
    for (const CountedAt& c : counted) WriteCode(c.address, &c.firstByte, 1);
}

int FramesOf(const GuardCase& c) {
    PrepareGameData(c.data, CaseDataWords);
    RestoreWritableWords(c);
    frames = 0;
    PrepareRun(FindGuardedSite(c.patch)->site, EntryOf(c));
    RunPrepared();
    return frames;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

    // Each patch by its sound case with the most check calls, and its first
    // corrupt case that reports; their probes as the host model records them.
    struct Row {
        const GuardCase* c;
        int frames;
        std::vector<MemoryProbe> probes;
        Measured figures;
    };
    std::vector<Row> rows, faults;
    counted = CountedInstructions(host.plugin);
    for (const GuardedSite& site : GuardedSites()) {
        Row richest{nullptr, -1, {}, {}};
        for (const GuardCase& c : GuardCases()) {
            if (c.patch != site.patch || c.corrupt || !timeable(c)) continue;
            int calls = 0;
            CountingFrames([&] { calls = FramesOf(c); });
            if (calls > richest.frames) richest = {&c, calls, ProbesOf(c), {}};
        }
        if (richest.c) rows.push_back(richest);
        for (const GuardCase& c : GuardCases()) {
            if (c.patch != site.patch || !c.corrupt || !c.reports[0] || !timeable(c)) continue;
            faults.push_back({&c, 0, ProbesOf(c), {}});
            break;
        }
    }
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.c->patch < b.c->patch; });
    std::sort(faults.begin(), faults.end(),
              [](auto& a, auto& b) { return a.c->patch < b.c->patch; });

    // From here on the plugin's own probes and the system's beep, not the recorders.
    host.StopRecordingProbes();
    HMODULE user32 = GetModuleHandleA("user32.dll");
    ReplaceImport(host.plugin, "USER32.dll", "MessageBeep",
                  reinterpret_cast<void*>(GetProcAddress(user32, "MessageBeep")));

    std::printf(
        "Normal path of each patch's sound case with the most check calls, ns per pass:\n"
        "median [min..max] of %d repetitions of %d passes\n",
        Repetitions, Passes);
    std::printf(
        "patch  unpatched               guarded                 probes                  "
        "   own  checks  own/check  ratio\n");
    std::vector<double> perCheck, ratios, unprobedCosts;
    struct Highest {
        double value = -1e9;
        int patch = -1;
        void Take(double v, int p) {
            if (v > value) *this = {v, p};
        }
    } highestRatio, highestUnprobed;
    for (Row& row : rows) {
        row.figures = Measure(*row.c, row.probes, Passes, true);
        const Measured& m = row.figures;
        const double ownPerCheck = row.frames ? m.own.median / row.frames : 0;
        const double ratio = m.guarded.median / (m.unpatched.median + m.probes.median);
        if (row.frames) perCheck.push_back(ownPerCheck);
        if (!row.probes.empty()) {
            ratios.push_back(ratio);
            highestRatio.Take(ratio, row.c->patch);
        } else {
            unprobedCosts.push_back(m.guarded.median - m.unpatched.median);
            highestUnprobed.Take(unprobedCosts.back(), row.c->patch);
        }
        std::printf("%5d  %s  %s  %s  %6.1f  %6d  %9.2f  %5.2f\n", row.c->patch,
                    Text(m.unpatched).c_str(), Text(m.guarded).c_str(), Text(m.probes).c_str(),
                    m.own.median, row.frames, ownPerCheck, ratio);
    }
    if (!perCheck.empty())
        std::printf("own cost per check call, median over %zu patches: %.2f ns\n", perCheck.size(),
                    Median(perCheck));
    if (!ratios.empty())
        std::printf(
            "ratio of the %zu patches whose pass probes: median %.2f, highest %.2f (patch %d)\n",
            ratios.size(), Median(ratios), highestRatio.value, highestRatio.patch);
    if (!unprobedCosts.empty())
        std::printf(
            "guarded - unpatched of the %zu patches whose pass makes no probe: median %.1f ns, "
            "highest %.1f ns (patch %d)\n",
            unprobedCosts.size(), Median(unprobedCosts), highestUnprobed.value,
            highestUnprobed.patch);

    // A fault after the 15-line cap, counted without a line, against the
    // probes of that pass made alone on the same bad memory.
    constexpr int FaultPasses = 1000;
    std::printf("\nFault path after the 15-line cap (no line written), ns per pass\n");
    std::printf("patch  guarded                 probes                  ratio\n");
    std::vector<double> faultRatios;
    for (Row& row : faults) {
        Passing(*row.c, 16);
        const Measured m = Measure(*row.c, row.probes, FaultPasses, false);
        faultRatios.push_back(m.guarded.median / m.probes.median);
        std::printf("%5d  %s  %s  %5.2f\n", row.c->patch, Text(m.guarded).c_str(),
                    Text(m.probes).c_str(), faultRatios.back());
    }
    if (!faultRatios.empty())
        std::printf("median ratio over %zu patches: %.2f\n", faultRatios.size(),
                    Median(faultRatios));

    // A report's file work, a patch's first report with its beeps, and Load.
    if (!faults.empty()) {
        const GuardCase& c = *faults.front().c;
        std::vector<double> first, lines, loads;
        for (int repetition = 0; repetition < Repetitions; ++repetition) {
            LARGE_INTEGER from, to;
            QueryPerformanceCounter(&from);
            host.Load(AcceptedHost());
            QueryPerformanceCounter(&to);
            loads.push_back(Seconds(from, to) * 1e6);
            const double harness = HarnessPass(1000);
            first.push_back((Passing(c, 1) - harness) / 1e3);
            lines.push_back((Passing(c, 14) - harness) / 1e3);  // reports 2 to 15
        }
        std::printf("\nA report that writes its line (patch %d): %.1f us\n", c.patch,
                    Median(lines));
        std::printf("The first report of a patch, with three beeps: %.1f us\n", Median(first));
        std::printf("Load, with every site installed: %.1f us\n", Median(loads));
    }
    return 0;
}
