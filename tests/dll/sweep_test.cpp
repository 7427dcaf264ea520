// The fault sweep: every pointer a patch's checks test, in a register or in
// the game's data, replaced in turn by each kind of bad pointer, alone and in
// pairs, and hostile values in the registers a stub uses as plain values.
// Whatever the game holds, a guard never faults itself, leaves by one of its
// patch's exits, as the unpatched game where that reaches an exit and the
// guard reports nothing, keeps a guard page's guard, and writes the report
// lines its patch's count of reports and report mode make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "patch/patch_record.h"
#include "tests/dll/guarded_rows.h"
#include "tests/dll/report_lines.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

const Register swept[] = {Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp};

// The one guard that repairs without a report where the unpatched game goes
// on: patch 29 clears a link into unreadable memory. (Patch 0's repair
// without a report comes where the game faults.)
constexpr int SilentRepairPatch = 29;

// A register the stub loads itself before its check, as the game did just
// before the site (patch 64: EAX from [EBX]): a hostile value there is one the
// game cannot hold at the site, so its run is not compared with the game's.
const struct {
    int patch;
    Register reg;
} loadedByTheStub[] = {{64, Eax}};

struct Variant {
    GuardCase c;
    Register hostile = NoRegister;  // the register holding a hostile plain value
};

struct BadPointer {
    const char* name;
    uint32_t value;
    uint32_t firstWord = 0;  // an object's first dword, written at `value` when nonzero
};
// Two objects in otherwise unused writable data, for the vtable tests.
constexpr uint32_t ObjectBelow = WritablePage + 0x3F00, ObjectAbove = WritablePage + 0x3F80;
const BadPointer badPointers[] = {
    {"null", 0},
    {"unreadable page", NoAccessPage + 0x100},
    {"read-only page", ReadOnlyPage + 0x100},
    {"unmapped page", UnmappedPage + 0x100},
    {"guard page", GuardPage + 0x100},
    {"four bytes running off a readable page", WritablePage + WritableBytes - 2},
    {"top of the address space", 0xFFFFFFFC},
    {"an object whose vtable lies just below the game's", ObjectBelow, 0xA2FC4F},
    {"an object whose vtable lies just above the game's", ObjectAbove, 0xAA3F15},
};

// Adds a data word to the case, or sets the one already at its address.
void SetWord(GuardCase& c, uint32_t address, uint32_t value) {
    for (Word& word : c.data) {
        if (word.address == address || word.address == 0) {
            word = {address, value};
            return;
        }
    }
}

bool InPage(uint32_t value, uint32_t page) { return value >= page && value < page + 0x1000; }
bool Unreadable(uint32_t value) {
    return value == 0 || InPage(value, NoAccessPage) || InPage(value, UnmappedPage);
}
bool InBadPage(uint32_t value) {
    return InPage(value, ReadOnlyPage) || InPage(value, NoAccessPage) ||
           InPage(value, UnmappedPage);
}

// The pointers a patch's checks test, as its corrupt rows show them: a
// register one sets to an unreadable pointer, or only ever to null (tested
// for null alone; a read-only register may be a game object the game itself
// reads, such as a link's owner), and a data word one sets to any bad
// pointer. Objects whose vtable lies just outside the game's are in scope
// where a row gives one. A word never points at the object that holds it: a
// chain through itself runs forever, in the game as well.
struct Place {
    Register reg;  // NoRegister: the data word at `address`
    uint32_t address;
    bool nullOnly;
};

struct Tested {
    std::vector<Place> places;
    bool vtables = false;
};

bool NextToTheVtables(uint32_t value) {
    return (value >= 0xA2FC00 && value < 0xA2FC50) || (value > 0xAA3F14 && value < 0xAA4000);
}

Tested TestedBy(int patch) {
    Tested tested;
    auto add = [&](Register reg, uint32_t address, bool nullOnly) {
        for (Place& place : tested.places) {
            if (place.reg == reg && place.address == address) {
                place.nullOnly = place.nullOnly && nullOnly;
                return;
            }
        }
        tested.places.push_back({reg, address, nullOnly});
    };
    for (const GuardCase& c : GuardCases()) {
        if (c.patch != patch || !c.corrupt) continue;
        for (Register r : swept) {
            CpuState cpu = c.cpu;
            const uint32_t value = RegisterIn(cpu, r);
            if (Unreadable(value)) add(r, 0, value == 0);
        }
        for (const Word& word : c.data) {
            if (word.address && InBadPage(word.value)) add(NoRegister, word.address, false);
            if (word.address && NextToTheVtables(word.value)) tested.vtables = true;
        }
    }
    return tested;
}

bool InScope(const Tested& tested, const Place& place, const BadPointer& bad) {
    if (place.nullOnly) return bad.value == 0;
    if (place.reg == NoRegister && place.address - bad.value < 0x100) return false;
    return tested.vtables || !bad.firstWord;
}

// The case with one tested place set to a bad pointer.
GuardCase With(const GuardCase& c, const Place& place, const BadPointer& bad) {
    GuardCase variant = c;
    if (place.reg != NoRegister)
        RegisterIn(variant.cpu, place.reg) = bad.value;
    else
        SetWord(variant, place.address, bad.value);
    if (bad.firstWord) SetWord(variant, bad.value, bad.firstWord);
    return variant;
}

// The unpatched game on the same data: the site's own bytes back for the
// one run.
CaseRun Unpatched(const GuardCase& c) {
    return WithSiteUnpatched(FindGuardedSite(c.patch)->site, [&] { return PlayCase(c); });
}

// Whether the case's data links objects (taken 64 bytes a piece) in a cycle.
bool HasCycle(const GuardCase& c) {
    auto object = [](uint32_t address) { return address & ~0x3Fu; };
    for (const Word& start : c.data) {
        if (!start.address) break;
        uint32_t at = object(start.value);
        for (int step = 0; step < CaseDataWords; ++step) {
            const Word* link = nullptr;
            for (const Word& word : c.data)
                if (word.address && object(word.address) == at && object(word.value) != 0)
                    link = &word;
            if (!link) break;
            at = object(link->value);
            if (at == object(start.address)) return true;
        }
    }
    return false;
}

int Lines(const std::string& log) {
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

int Occurrences(const std::string& text, const std::string& part) {
    int found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// The lines `hits` reports write: a line for each of the first 15, with a
// register line and an empty one in mode 0; in mode 2 the first line alone;
// in mode 3 none.
int ReportLines(uint32_t hits, int reportMode) {
    const int written = static_cast<int>(std::min<uint32_t>(hits, reportMode == 2 ? 1 : 15));
    return reportMode == 3 ? 0 : written * (reportMode == 0 ? 3 : 1);
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

TEST(FaultSweep, NoGuardFaultsWhateverBadPointersItsChecksMeet) {
    const std::set<int> listed = PatchesWithListedUnguardedAccesses();
    int runs = 0, pluginFaults = 0, gameFaults = 0, wrongExits = 0, gamesOwn = 0, asTheGame = 0;
    for (const GuardedSite& site : GuardedSites()) {
        // Every exit the patch's rows state, and every fault of the game it
        // exists to prevent.
        std::set<uint32_t> exits, prevented = {GameImageBase + site.crashOffset};
        for (const GuardCase& c : GuardCases()) {
            if (c.patch != site.patch) continue;
            exits.insert(c.exit);
            if (c.gameFault) prevented.insert(c.gameFault);
        }
        const Tested tested = TestedBy(site.patch);
        int untestedInStub = 0;  // the game's own faults at an access a stub makes untested
        HostModel host;
        ASSERT_TRUE(host.Start());
        ASSERT_EQ(host.Hits(site.patch), 0u) << "patch " << site.patch << ": its counter";
        for (const GuardCase& c : GuardCases()) {
            if (c.patch != site.patch) continue;
            // Each place alone with every kind of bad pointer, and each pair.
            std::vector<Variant> variants;
            const std::vector<Place>& places = tested.places;
            for (size_t place = 0; place < places.size(); ++place) {
                for (const BadPointer& bad : badPointers) {
                    if (!InScope(tested, places[place], bad)) continue;
                    variants.push_back({With(c, places[place], bad)});
                    for (size_t other = place + 1; other < places.size(); ++other)
                        for (const BadPointer& second : badPointers)
                            if (InScope(tested, places[other], second))
                                variants.push_back(
                                    {With(With(c, places[place], bad), places[other], second)});
                }
            }
            // Hostile values in the registers the stub uses as plain values
            // (counts, limits, stored values), where the case's data makes
            // no cycle that such a value could keep the game walking forever.
            for (Register r : HasCycle(c)
                                  ? std::vector<Register>{}
                                  : std::vector<Register>(std::begin(swept), std::end(swept))) {
                if (std::any_of(places.begin(), places.end(),
                                [&](const Place& p) { return p.reg == r; }))
                    continue;
                CpuState cpu = c.cpu;
                const uint32_t value = RegisterIn(cpu, r);
                if ((value >= WritablePage && value < UnmappedPage + 0x1000) ||
                    (value >= GameCodeBegin && value < GameCodeEnd))
                    continue;
                for (uint32_t hostile : {0xFFFFFFFFu, 0x80000000u}) {
                    Variant variant{c, r};
                    RegisterIn(variant.c.cpu, r) = hostile;
                    variants.push_back(variant);
                }
            }
            for (const auto& [variant, hostile] : variants) {
                ++runs;
                PluginProbes.clear();
                const uint32_t hitsBefore = host.Hits(site.patch);
                const CaseRun guarded = PlayCase(variant);
                const SiteExit& exit = guarded.exit;
                const bool reported = host.Hits(site.patch) != hitsBefore;
                const std::vector<MemoryProbe> probes = PluginProbes;
                const std::string where = "patch " + std::to_string(c.patch) + " (" + c.name + ")";
                // Only a game instruction can take a guard page's guard, and
                // then the run ends in its exception.
                if (exit.Trapped() && !Guarded(GuardPage))
                    ADD_FAILURE() << where << ", varied: the guard page lost its guard";
                const CaseRun unpatched = Unpatched(variant);
                const SiteExit& game = unpatched.exit;
                if (exit.Trapped()) {
                    if (!exits.count(exit.address)) {
                        ++wrongExits;
                        ADD_FAILURE() << where << ", varied: " << exit.Describe()
                                      << ", not an exit of the patch";
                    }
                    // Where the game goes on, a guard that found nothing goes
                    // on as it does: the same exit, registers, stack pointer
                    // and, where the game behind tests them, flags; unless it
                    // made the repair its guard makes without a report.
                    if (!game.Trapped() || reported ||
                        std::any_of(
                            std::begin(loadedByTheStub), std::end(loadedByTheStub),
                            [&](auto& l) { return l.patch == c.patch && l.reg == hostile; }))
                        continue;
                    if (guarded.data != unpatched.data) {
                        if (c.patch != SilentRepairPatch)
                            ADD_FAILURE()
                                << where << ", varied: game data changed without a report";
                        continue;
                    }
                    ++asTheGame;
                    EXPECT_EQ(Hex(exit.address), Hex(game.address))
                        << where << ", varied: exit unlike the unpatched game's";
                    for (Register r : swept) {
                        if (r == c.unlikeGame) continue;
                        CpuState left = exit.cpu, gameLeft = game.cpu;
                        EXPECT_EQ(Hex(RegisterIn(left, r)), Hex(RegisterIn(gameLeft, r)))
                            << where << ", varied: " << RegisterName(r)
                            << " unlike the unpatched game's";
                    }
                    EXPECT_EQ(exit.EspMoved(), game.EspMoved())
                        << where << ", varied: esp moved unlike the unpatched game's";
                    if (site.gameSetsFlags) {
                        EXPECT_EQ(Hex(exit.cpu.eflags & StatusFlags),
                                  Hex(game.cpu.eflags & StatusFlags))
                            << where << ", varied: status flags unlike the unpatched game's";
                    }
                    continue;
                }
                // A game instruction faults on memory no check of the patch
                // tests: carried out by the stub, as it faults in the game and
                // elsewhere than where the patch exists to prevent a crash, or
                // beyond all the bytes the checks probed; or by the game after
                // the stub, beyond those bytes.
                const bool asInTheGame = !game.Trapped() && game.dataAddress == exit.dataAddress;
                const bool beyondProbes =
                    !probes.empty() && std::none_of(probes.begin(), probes.end(), [&](auto& p) {
                        return exit.dataAddress - p.address < p.bytes;
                    });
                const bool inPlugin = host.InPlugin(exit.address);
                if (inPlugin && !listed.count(c.patch)) {
                    ++pluginFaults;
                    ADD_FAILURE() << where << ", varied: " << exit.Describe()
                                  << " inside Nuvrel.dll, and docs/guards.md lists no unguarded "
                                     "access of the patch";
                    continue;
                }
                if ((asInTheGame && (!prevented.count(game.address) || beyondProbes)) ||
                    (!inPlugin && beyondProbes)) {
                    ++gamesOwn;
                    if (inPlugin && exit.code == EXCEPTION_ACCESS_VIOLATION) ++untestedInStub;
                } else if (inPlugin) {
                    ++pluginFaults;
                    ADD_FAILURE() << where << ", varied: " << exit.Describe()
                                  << " inside Nuvrel.dll";
                } else {
                    ++gameFaults;
                    ADD_FAILURE() << where << ", varied: the guarded game faulted, "
                                  << exit.Describe();
                }
            }
        }
        // Beside the reports, one line with the registers for the first fault
        // at an untested access in the stub.
        const std::string log = WithoutModuleLines(host.CrashLog());
        const int unguardedLines = untestedInStub ? 1 : 0;
        EXPECT_EQ(Occurrences(log, "Unguarded game access to"), unguardedLines)
            << "patch " << site.patch << ": " << untestedInStub
            << " faults at untested accesses in the stub\n"
            << log;
        EXPECT_EQ(Lines(log),
                  ReportLines(host.Hits(site.patch), site.reportMode) + 3 * unguardedLines)
            << "patch " << site.patch << ": lines for " << host.Hits(site.patch) << " reports\n"
            << log;
    }
    std::printf(
        "fault sweep: %d runs, %d faults in the plugin, %d faults in the guarded game, "
        "%d wrong exits; %d runs fault in game code on memory no check tests; %d runs that "
        "report nothing are compared with the unpatched game\n",
        runs, pluginFaults, gameFaults, wrongExits, gamesOwn, asTheGame);
}

}  // namespace
