#include "tests/game/guard_cases.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/extradata_cases.h"
#include "tests/game/heap_cases.h"
#include "tests/game/interface_cases.h"
#include "tests/game/render_cases.h"

namespace {

template <typename T>
std::vector<T> Joined(std::initializer_list<std::span<const T>> parts) {
    std::vector<T> all;
    for (auto part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The game model's call log (game_model.S): a count, then one record a call.
constexpr uint32_t ModelCallLog = 0xBFF000;
constexpr uint32_t MaxModelCalls = 16;

bool InGameSection(uint32_t address) {
    // The whole word must lie inside, since the restore works on four bytes.
    return address >= GameCodeBegin && address + 4 <= GameCodeEnd;
}

}  // namespace

std::span<const GuardedSite> GuardedSites() {
    static const std::vector<GuardedSite> all =
        Joined<GuardedSite>({HeapSites(), ExtraDataSites(), InterfaceSites(), RenderSites()});
    return all;
}

std::span<const GuardCase> GuardCases() {
    // The first call copies the rows for good, so it must come after the static initialization
    // that fills the tables.
    static const std::vector<GuardCase> all =
        Joined<GuardCase>({HeapCases(), ExtraDataCases(), InterfaceCases(), RenderCases()});
    return all;
}

const GuardedSite* FindGuardedSite(int patch) {
    for (const GuardedSite& site : GuardedSites())
        if (site.patch == patch) return &site;
    return nullptr;
}

const GuardCase& FindCase(int patch, const char* name) {
    for (const GuardCase& c : GuardCases())
        if (c.patch == patch && std::string(c.name) == name) return c;
    std::abort();
}

SiteEntry EntryOf(const GuardCase& c) {
    SiteEntry entry{c.cpu, {}, c.x87};
    // Offsets count bytes and slots count words: offset 0x24 fills slot 9.
    for (const StackWord& word : c.stack)
        if (word.offset != NoSlot) entry.stack[word.offset / 4] = word.value;
    return entry;
}

CaseRun PlayCase(const GuardCase& c) {
    PrepareGameData(c.data, CaseDataWords);
    ClearModelCalls();
    // The lookup result is dereferenced at once, so a case's patch needs a row in the site tables.
    CaseRun run{RunSite(FindGuardedSite(c.patch)->site, EntryOf(c)), {}, {}, {}};
    const std::span<const ModelCall> calls = ModelCalls();
    run.calls.assign(calls.begin(), calls.end());
    // Read before the restore below, which would wipe out results in the game section.
    for (int i = 0; i < 8; ++i)
        if (c.after[i].address) run.after[i] = ReadWord(c.after[i].address);
    auto data = reinterpret_cast<const uint8_t*>(WritablePage);
    run.data.assign(data, data + WritableBytes);
    for (const Word& word : c.data)
        if (InGameSection(word.address)) RestoreGameBytes(word.address, 4);
    return run;
}

std::span<const ModelCall> ModelCalls() {
    const uint32_t count = *reinterpret_cast<const uint32_t*>(ModelCallLog);
    // The count takes up a whole 16-byte record, so the first call lies at 0xBFF010. The cap keeps
    // the span within the records that are cleared.
    return {reinterpret_cast<const ModelCall*>(ModelCallLog + sizeof(ModelCall)),
            std::min(count, MaxModelCalls)};
}

// The whole log, records included: a routine records only the arguments it takes.
void ClearModelCalls() {
    std::memset(reinterpret_cast<void*>(ModelCallLog), 0, (1 + MaxModelCalls) * sizeof(ModelCall));
}

uint32_t& RegisterIn(CpuState& cpu, Register name) {
    switch (name) {
        case Eax: return cpu.eax;
        case Ebx: return cpu.ebx;
        case Ecx: return cpu.ecx;
        case Edx: return cpu.edx;
        case Esi: return cpu.esi;
        case Edi: return cpu.edi;
        case Ebp: return cpu.ebp;
        default: return cpu.esp;
    }
}

const char* RegisterName(Register name) {
    static const char* const names[] = {"esp", "eax", "ebx", "ecx", "edx", "esi", "edi", "ebp"};
    return names[name];
}

namespace {
// The no-access page and the pages below and above it.
bool IntoNoAccess(uint32_t value) { return value - BeforeNoAccessPage < 0x3000; }
bool IntoNoAccessPage(uint32_t value) { return value - NoAccessPage < 0x1000; }
// A pointer into the last bytes of the no-access page reaches the read-write
// page above it, which has no counterpart below the lowest mapped address.
bool ReachingThePageAbove(uint32_t value) { return value - (AfterNoAccessPage - 0x10) < 0x10; }
const Register movedRegisters[] = {Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp};
}  // namespace

uint32_t MovedToTheGuardPage(uint32_t value) {
    return IntoNoAccess(value) ? value - NoAccessPage + GuardPage : value;
}

bool MovedToTheGuardPage(const GuardCase& c, GuardCase& moved) {
    moved = c;
    bool any = false;
    for (Register r : movedRegisters) {
        uint32_t& value = RegisterIn(moved.cpu, r);
        any = any || IntoNoAccess(value);
        value = MovedToTheGuardPage(value);
    }
    for (Word& word : moved.data) {
        if (!word.address) break;
        any = any || IntoNoAccess(word.value);
        word = {MovedToTheGuardPage(word.address), MovedToTheGuardPage(word.value)};
    }
    for (StackWord& word : moved.stack) {
        if (word.offset == NoSlot) continue;
        any = any || IntoNoAccess(word.value);
        word.value = MovedToTheGuardPage(word.value);
    }
    return any;
}

uint32_t MovedToTheSmallBasePage(uint32_t value) {
    return IntoNoAccessPage(value) ? value - NoAccessPage + SmallBasePage : value;
}

bool MovedToTheSmallBasePage(const GuardCase& c, GuardCase& moved) {
    moved = c;
    bool any = false, beside = false;
    auto move = [&](uint32_t& value) {
        any = any || IntoNoAccessPage(value);
        beside = beside || (IntoNoAccess(value) && !IntoNoAccessPage(value)) ||
                 ReachingThePageAbove(value);
        value = MovedToTheSmallBasePage(value);
    };
    for (Register r : movedRegisters) move(RegisterIn(moved.cpu, r));
    int kept = 0;
    for (const Word& word : c.data) {
        if (!word.address) break;
        if (IntoNoAccessPage(word.address)) continue;
        moved.data[kept] = word;
        move(moved.data[kept++].value);
    }
    for (int rest = kept; rest < CaseDataWords; ++rest) moved.data[rest] = {};
    for (StackWord& word : moved.stack)
        if (word.offset != NoSlot) move(word.value);
    return any && !beside;
}
