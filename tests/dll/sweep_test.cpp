// The fault sweep: every pointer a patch's checks test, in a register or in
// the game's data, replaced in turn by each kind of bad pointer, alone and in
// pairs. Whatever the game holds, a guard never faults itself, leaves by one
// of its patch's exits and writes at most 15 reports a patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
    const uint32_t site = FindGuardedSite(c.patch)->site;
    uint8_t jump[5];
    std::memcpy(jump, reinterpret_cast<const void*>(site), 5);
    RestoreGameBytes(site, 5);
    const SiteExit exit = PlayCase(c).exit;
    std::memcpy(reinterpret_cast<void*>(site), jump, 5);
    return exit;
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
            for (const GuardCase& variant : variants) {
                ++runs;
                const SiteExit exit = PlayCase(variant).exit;
                const std::string where = "patch " + std::to_string(c.patch) + " (" + c.name + ")";
                if (!exit.Trapped() && host.InPlugin(exit.address)) {
                    // A game instruction the stub carries out faults as it
                    // does in the game, on memory no check of the patch tests.
                    const SiteExit game = Unpatched(variant);
                    if (!game.Trapped() && game.dataAddress == exit.dataAddress &&
                        !prevented.count(game.address)) {
                        ++gamesOwn;
                        continue;
                    }
                    ++pluginFaults;
                    ADD_FAILURE() << where << ", varied: " << exit.Describe()
                                  << " inside Nuvrel.dll";
                } else if (!exit.Trapped()) {
                    ++gameFaults;
                    ADD_FAILURE() << where << ", varied: the guarded game faulted, "
                                  << exit.Describe();
                } else if (!exits.count(exit.address)) {
                    ++wrongExits;
                    ADD_FAILURE() << where << ", varied: " << exit.Describe()
                                  << ", not an exit of the patch";
                }
            }
        }
        // A report writes three lines, or one without registers.
        EXPECT_LE(Lines(host.CrashLog()), 15 * 3) << "patch " << site.patch << ": lines";
    }
    std::printf(
        "fault sweep: %d runs, %d faults in the plugin, %d faults in the guarded game, "
        "%d wrong exits; %d runs fault as the unpatched game does, in game code a stub "
        "carries out on memory no check tests\n",
        runs, pluginFaults, gameFaults, wrongExits, gamesOwn);
    EXPECT_GT(runs, 0);
}

}  // namespace
