// The fault sweep: every pointer a patch's checks test, in a register or in
// the game's data, replaced in turn by each kind of bad pointer, alone and in
// pairs, and hostile values in the registers a stub uses as plain values.
// Whatever the game holds, a guard never faults itself, leaves by one of its
// patch's exits and writes at most 15 reports a patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "patch/patch_record.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

const Register swept[] = {Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp};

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

// The unpatched game on the same data, for a fault the guard made: the
// site's own bytes back for the one run.
SiteExit Unpatched(const GuardCase& c) {
    return WithSiteUnpatched(FindGuardedSite(c.patch)->site, [&] { return PlayCase(c).exit; });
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

TEST(FaultSweep, NoGuardFaultsWhateverBadPointersItsChecksMeet) {
    int runs = 0, pluginFaults = 0, gameFaults = 0, wrongExits = 0, gamesOwn = 0;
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
        HostModel host;
        ASSERT_TRUE(host.Start());
        for (const GuardCase& c : GuardCases()) {
            if (c.patch != site.patch) continue;
            // Each place alone with every kind of bad pointer, and each pair.
            std::vector<GuardCase> variants;
            const std::vector<Place>& places = tested.places;
            for (size_t place = 0; place < places.size(); ++place) {
                for (const BadPointer& bad : badPointers) {
                    if (!InScope(tested, places[place], bad)) continue;
                    variants.push_back(With(c, places[place], bad));
                    for (size_t other = place + 1; other < places.size(); ++other)
                        for (const BadPointer& second : badPointers)
                            if (InScope(tested, places[other], second))
                                variants.push_back(
                                    With(With(c, places[place], bad), places[other], second));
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
                    GuardCase variant = c;
                    RegisterIn(variant.cpu, r) = hostile;
                    variants.push_back(variant);
                }
            }
            for (const GuardCase& variant : variants) {
                ++runs;
                PluginProbes.clear();
                const SiteExit exit = PlayCase(variant).exit;
                const std::vector<MemoryProbe> probes = PluginProbes;
                const std::string where = "patch " + std::to_string(c.patch) + " (" + c.name + ")";
                if (exit.Trapped()) {
                    if (!exits.count(exit.address)) {
                        ++wrongExits;
                        ADD_FAILURE() << where << ", varied: " << exit.Describe()
                                      << ", not an exit of the patch";
                    }
                    continue;
                }
                // A game instruction faults on memory no check of the patch
                // tests: carried out by the stub, as it faults in the game and
                // elsewhere than where the patch exists to prevent a crash, or
                // beyond all the bytes the checks probed; or by the game after
                // the stub, beyond those bytes.
                const SiteExit game = Unpatched(variant);
                const bool asInTheGame = !game.Trapped() && game.dataAddress == exit.dataAddress;
                const bool beyondProbes =
                    !probes.empty() && std::none_of(probes.begin(), probes.end(), [&](auto& p) {
                        return exit.dataAddress - p.address < p.bytes;
                    });
                const bool inPlugin = host.InPlugin(exit.address);
                if ((asInTheGame && (!prevented.count(game.address) || beyondProbes)) ||
                    (!inPlugin && beyondProbes)) {
                    ++gamesOwn;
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
        // A report writes three lines, or one without registers.
        EXPECT_LE(Lines(host.CrashLog()), 15 * 3) << "patch " << site.patch << ": lines";
    }
    std::printf(
        "fault sweep: %d runs, %d faults in the plugin, %d faults in the guarded game, "
        "%d wrong exits; %d runs fault in game code on memory no check tests\n",
        runs, pluginFaults, gameFaults, wrongExits, gamesOwn);
    EXPECT_GT(runs, 0);
}

}  // namespace
