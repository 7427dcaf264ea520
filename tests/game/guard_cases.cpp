#include "tests/game/guard_cases.h"

#include <vector>

#include "tests/game/heap_cases.h"

namespace {

template <typename T>
std::vector<T> Joined(std::initializer_list<std::span<const T>> parts) {
    std::vector<T> all;
    for (auto part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

std::span<const GuardedSite> GuardedSites() {
    static const std::vector<GuardedSite> all = Joined<GuardedSite>({HeapSites()});
    return all;
}

std::span<const GuardCase> GuardCases() {
    static const std::vector<GuardCase> all = Joined<GuardCase>({HeapCases()});
    return all;
}

const GuardedSite* FindGuardedSite(int patch) {
    for (const GuardedSite& site : GuardedSites())
        if (site.patch == patch) return &site;
    return nullptr;
}

SiteExit PlayCase(const GuardCase& c) {
    PrepareGameData(c.data, std::size(c.data));
    return RunSite(FindGuardedSite(c.patch)->site, SiteEntry{c.cpu, {}});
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
