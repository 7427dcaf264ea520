// The benchmark: what each guard costs the game on the normal path of its
// sound data, measured in one run against the game model's own code and
// against the probes its checks make; then what a report costs, and Load.
// Every exit the timed cases reach jumps straight back into the timing loop,
// so no pass raises an exception.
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

constexpr int Repetitions = 9;

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return (to.QuadPart - from.QuadPart) / frequency;
}

struct Figure {
    double median, low, high;  // over the repetitions
};

// ns per call of `work`, each repetition timing `calls` calls.
template <typename Work>
Figure Time(int calls, Work work) {
    std::vector<double> samples;
    for (int repetition = 0; repetition < Repetitions; ++repetition) {
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        for (int call = 0; call < calls; ++call) work();
        QueryPerformanceCounter(&to);
        samples.push_back(Seconds(from, to) * 1e9 / calls);
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

// ns per call of `work` over `calls` calls, timed once: for what happens only
// once after a Load.
template <typename Work>
double TimeOnce(int calls, Work work) {
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    for (int call = 0; call < calls; ++call) work();
    QueryPerformanceCounter(&to);
    return Seconds(from, to) * 1e9 / calls;
}

Figure Minus(Figure a, double b) { return {a.median - b, a.low - b, a.high - b}; }

void WriteJumpTo(uint32_t from, uint32_t to) {
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(from), 5, PAGE_EXECUTE_READWRITE, &previous);
    auto code = reinterpret_cast<uint8_t*>(from);
    code[0] = 0xE9;
    const uint32_t displacement = to - (from + 5);
    std::memcpy(code + 1, &displacement, 4);
    VirtualProtect(reinterpret_cast<void*>(from), 5, previous, &previous);
}

// The writable words of a case's data, put back before each pass so that
// every pass takes the path of the first.
void RestoreWritableWords(const GuardCase& c) {
    for (const Word& word : c.data) {
        if (!word.address) break;
        const bool writable =
            (word.address >= WritablePage && word.address < WritablePage + WritableBytes) ||
            (word.address >= GameCodeBegin && word.address < GameCodeEnd);
        if (writable) *reinterpret_cast<uint32_t*>(word.address) = word.value;
    }
}

SiteEntry EntryOf(const GuardCase& c) {
    SiteEntry entry{c.cpu, {}, c.x87};
    for (const StackWord& word : c.stack)
        if (word.offset != NoSlot) entry.stack[word.offset / 4] = word.value;
    return entry;
}

// ns per pass of the game from the case's site to its exit, with the
// harness's own cost taken off.
constexpr int Passes = 20000;
double harness = 0;

void Pass(const GuardCase& c) {
    RestoreWritableWords(c);
    RunPrepared();
}

Figure TimePasses(const GuardCase& c, int passes = Passes) {
    PrepareGameData(c.data, CaseDataWords);
    PrepareRun(FindGuardedSite(c.patch)->site, EntryOf(c));
    return Minus(Time(passes, [&] { Pass(c); }), harness);
}

double TimePassesOnce(const GuardCase& c, int passes) {
    PrepareGameData(c.data, CaseDataWords);
    PrepareRun(FindGuardedSite(c.patch)->site, EntryOf(c));
    return TimeOnce(passes, [&] { Pass(c); }) - harness;
}

// The probes the guarded pass makes, made alone with the same arguments.
Figure TimeProbes(const std::vector<MemoryProbe>& probes, int passes = Passes) {
    return Time(passes, [&] {
        for (const MemoryProbe& p : probes) {
            if (p.write)
                IsBadWritePtr(reinterpret_cast<void*>(p.address), p.bytes);
            else
                IsBadReadPtr(reinterpret_cast<const void*>(p.address), p.bytes);
        }
    });
}

std::vector<MemoryProbe> ProbesOf(const GuardCase& c) {
    PrepareGameData(c.data, CaseDataWords);
    PluginProbes.clear();
    RunSite(FindGuardedSite(c.patch)->site, EntryOf(c));
    return PluginProbes;
}

// The check calls of one guarded pass: every frame into a check or a probe
// begins with the one pushad in the plugin's code, counted by stepping
// through the pass once.
HostModel* stepped = nullptr;
int frames = 0;

LONG CALLBACK CountFrames(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP)
        return EXCEPTION_CONTINUE_SEARCH;
    const uint32_t eip = exception->ContextRecord->Eip;
    if (eip == LeaveAddress()) {  // the pass is over
        exception->ContextRecord->EFlags &= ~TrapFlag;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (stepped->InPlugin(eip) && *reinterpret_cast<const uint8_t*>(eip) == 0x60) ++frames;
    exception->ContextRecord->EFlags |= TrapFlag;
    return EXCEPTION_CONTINUE_EXECUTION;
}

int FramesOf(HostModel& host, const GuardCase& c) {
    PrepareGameData(c.data, CaseDataWords);
    stepped = &host;
    frames = 0;
    void* handler = AddVectoredExceptionHandler(1, CountFrames);
    PrepareRun(FindGuardedSite(c.patch)->site, EntryOf(c), true);
    RunPrepared();
    RemoveVectoredExceptionHandler(handler);
    return frames;
}

std::string Text(const Figure& f) {
    char text[48];
    std::snprintf(text, sizeof text, "%7.1f [%6.1f..%6.1f]", f.median, f.low, f.high);
    return text;
}

const GuardCase* FirstCase(int patch, bool corrupt) {
    for (const GuardCase& c : GuardCases())
        if (c.patch == patch && c.corrupt == corrupt) return &c;
    return nullptr;
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    HostModel host;
    if (!host.plugin) {
        std::printf("the host could not load Data\\ZORV\\Plugins\\Nuvrel.dll\n");
        return 1;
    }
    // The system's own probes and beep, not the host model's recorders.
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll"), user32 = GetModuleHandleA("user32.dll");
    auto restoreSystemImports = [&] {
        ReplaceImport(host.plugin, "KERNEL32.dll", "IsBadReadPtr",
                      reinterpret_cast<void*>(GetProcAddress(kernel32, "IsBadReadPtr")));
        ReplaceImport(host.plugin, "KERNEL32.dll", "IsBadWritePtr",
                      reinterpret_cast<void*>(GetProcAddress(kernel32, "IsBadWritePtr")));
        ReplaceImport(host.plugin, "USER32.dll", "MessageBeep",
                      reinterpret_cast<void*>(GetProcAddress(user32, "MessageBeep")));
    };

    // The timed cases: the first sound and the first corrupt case of each patch.
    std::vector<int> patches;
    for (const GuardedSite& site : GuardedSites()) patches.push_back(site.patch);
    std::sort(patches.begin(), patches.end());
    for (const GuardCase& c : GuardCases())
        if (&c == FirstCase(c.patch, c.corrupt)) WriteJumpTo(c.exit, LeaveAddress());
    constexpr uint32_t EmptyPass = 0xBF8000;  // nothing but the way back
    WriteJumpTo(EmptyPass, LeaveAddress());
    PrepareRun(EmptyPass, SiteEntry{});
    harness = Time(Passes, [] { RunPrepared(); }).median;

    struct Row {
        const GuardCase* c;
        Figure unpatched, guarded, probes;
        int frames;
        std::vector<MemoryProbe> probeList;
    };
    std::vector<Row> sound, faults;
    for (const GuardCase& c : GuardCases()) {
        if (!c.corrupt) sound.push_back({&c, TimePasses(c), {}, {}, 0, {}});
        if (c.corrupt && c.reports[0] && &c == FirstCase(c.patch, true))
            faults.push_back({&c, {}, {}, {}, 0, {}});
    }

    // What each guarded pass probes and how many check calls it makes, seen
    // through the host model's recorders; then the system's own functions.
    if (!host.Start()) return 1;
    for (Row& row : sound) {
        row.probeList = ProbesOf(*row.c);
        row.frames = FramesOf(host, *row.c);
    }
    for (Row& row : faults) row.probeList = ProbesOf(*row.c);
    restoreSystemImports();

    // Each patch by its sound case with the most check calls.
    std::vector<Row> rows;
    for (int patch : patches) {
        const Row* richest = nullptr;
        for (const Row& row : sound)
            if (row.c->patch == patch && (!richest || row.frames > richest->frames)) richest = &row;
        if (richest) rows.push_back(*richest);
    }
    for (Row& row : rows) {
        row.guarded = TimePasses(*row.c);
        row.probes = TimeProbes(row.probeList);
    }
    std::printf(
        "Normal path of each patch's sound case with the most check calls, ns per pass: "
        "median [min..max] of %d runs of %d passes\n",
        Repetitions, Passes);
    std::printf(
        "patch  unpatched               guarded                 probes                  "
        "  own  checks  own/check  ratio\n");
    std::vector<double> perCheck;
    for (const Row& row : rows) {
        const double own = row.guarded.median - row.unpatched.median - row.probes.median;
        const double ratio = row.guarded.median / (row.unpatched.median + row.probes.median);
        if (row.frames) perCheck.push_back(own / row.frames);
        std::printf("%5d  %s  %s  %s  %5.1f  %6d  %9.2f  %5.2f\n", row.c->patch,
                    Text(row.unpatched).c_str(), Text(row.guarded).c_str(),
                    Text(row.probes).c_str(), own, row.frames, row.frames ? own / row.frames : 0,
                    ratio);
    }
    std::sort(perCheck.begin(), perCheck.end());
    if (!perCheck.empty())
        std::printf("own cost per check call, median over %zu patches: %.2f ns\n", perCheck.size(),
                    perCheck[perCheck.size() / 2]);

    // A fault after the 15-line cap, counted without a line, against the
    // probes of that pass made alone on the same bad memory.
    constexpr int FaultPasses = 2000;
    std::printf("\nFault path after the 15-line cap (no line written), ns per pass\n");
    std::printf("patch  guarded                 probes                  ratio\n");
    for (Row& row : faults) {
        const GuardCase& c = *row.c;
        TimePassesOnce(c, 16);
        row.guarded = TimePasses(c, FaultPasses);
        row.probes = TimeProbes(row.probeList, FaultPasses);
        std::printf("%5d  %s  %s  %5.2f\n", row.c->patch, Text(row.guarded).c_str(),
                    Text(row.probes).c_str(), row.guarded.median / row.probes.median);
    }

    // A report's file work, a patch's first report with its beeps, and Load.
    if (const GuardCase* c = FirstCase(2, true)) {
        std::vector<double> first, lines;
        for (int repetition = 0; repetition < Repetitions; ++repetition) {
            host.Load(AcceptedHost());
            first.push_back(TimePassesOnce(*c, 1));
            lines.push_back(TimePassesOnce(*c, 14));  // reports 2 to 15
        }
        std::sort(first.begin(), first.end());
        std::sort(lines.begin(), lines.end());
        std::printf("\nA report that writes its line (patch 2): %.1f us\n",
                    lines[Repetitions / 2] / 1e3);
        std::printf("The first report of a patch, with three beeps: %.1f us\n",
                    first[Repetitions / 2] / 1e3);
    }
    const Figure load = Time(1, [&] { host.Load(AcceptedHost()); });  // one Load a repetition
    std::printf("Load, with every site installed: %.1f us [%.1f..%.1f]\n", load.median / 1e3,
                load.low / 1e3, load.high / 1e3);
    return 0;
}
