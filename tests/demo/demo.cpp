// A game session with Nuvrel: the host loads the plugin, the installer writes
// its jumps, and the game plays through every guarded site, first on sound
// data, then on the corrupt data that crashes it without Nuvrel. A summary
// per patch ends it.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

// The jumps the installer wrote: every E9 that differs from the game as it
// started.
void ShowInstalledJumps(HMODULE plugin) {
    const auto pristine = PristineGameImage();
    int written = 0;
    for (uint32_t site = GameCodeBegin; site + 5 <= GameCodeEnd; ++site) {
        auto code = reinterpret_cast<const uint8_t*>(site);
        if (code[0] != 0xE9 || std::memcmp(code, &pristine[site - GameCodeBegin], 5) == 0) continue;
        std::printf("  jump at 0x%08x -> Nuvrel.dll+0x%05x\n", site,
                    JumpTarget(site) - reinterpret_cast<uint32_t>(plugin));
        ++written;
        site += 4;
    }
    std::printf("  %d patch%s installed\n", written, written == 1 ? "" : "es");
}

std::string Outcome(const SiteExit& exit) {
    char text[40];
    std::snprintf(text, sizeof text, "continued at 0x%08x", exit.address);
    return exit.Trapped() ? text : "CRASHED, " + exit.Describe();
}

// The crash log stores CR LF line ends; the demo prints plain LF lines.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

int Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// How the cases of one patch went, without Nuvrel and with it.
struct PatchSummary {
    int cases = 0;
    int crashedWithout = 0;
    std::vector<uint32_t> crashAddresses;  // where, each once
    int crashedWith = 0;
    std::vector<std::string> reports;  // the messages of its report lines
    int logLines = 0;
};

void Count(PatchSummary& summary, const SiteExit& without, const SiteExit& with,
           const std::string& logged) {
    ++summary.cases;
    if (!without.Trapped()) {
        ++summary.crashedWithout;
        auto& where = summary.crashAddresses;
        if (std::find(where.begin(), where.end(), without.address) == where.end())
            where.push_back(without.address);
    }
    if (!with.Trapped()) ++summary.crashedWith;
    summary.logLines += Lines(logged);
    const std::string header = " prevented crash at offset ";
    for (size_t at = logged.find(header); at != std::string::npos;
         at = logged.find(header, at + 1)) {
        const size_t message = logged.find(").\t", at) + 3;
        summary.reports.push_back(logged.substr(message, logged.find('\n', message) - message));
    }
}

void ShowSummary(const GuardedSite& site, const PatchSummary& summary) {
    std::printf("  patch %d, %s\n", site.patch, site.label);
    std::printf("      without Nuvrel: %d of %d cases crashed", summary.crashedWithout,
                summary.cases);
    const char* separator = ", at ";
    for (uint32_t address : summary.crashAddresses) {
        std::printf("%s0x%08x", separator, address);
        separator = ", ";
    }
    if (summary.crashedWithout == 0 && !summary.reports.empty())
        std::printf(" in the modelled code; the game faults behind it, at 0x%08x",
                    site.crashOffset + 0x400000);
    if (summary.crashedWith == 0)
        std::printf("\n      with Nuvrel:    survived all %d", summary.cases);
    else
        std::printf("\n      with Nuvrel:    CRASHED in %d of %d", summary.crashedWith,
                    summary.cases);
    std::printf("; Nuvrel.log: %zu report%s in %d lines\n", summary.reports.size(),
                summary.reports.size() == 1 ? "" : "s", summary.logLines);
    for (const std::string& report : summary.reports) std::printf("        %s\n", report.c_str());
}

}  // namespace

int main() {
    // The console would turn each LF into CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    HostModel host;
    if (!host.plugin) {
        std::printf("the host could not load Data\\ZORV\\Plugins\\Nuvrel.dll\n");
        return 1;
    }
    std::printf("== host: query\n");
    PluginDescriptor descriptor{};
    const bool accepted = host.Query(AcceptedHost(), descriptor);
    std::printf("  plugin \"%s\" version %u, %s\n", descriptor.pluginName, descriptor.pluginVersion,
                accepted ? "accepted" : "refused");
    if (!accepted) return 1;

    // Before the load the game runs as it shipped.
    std::vector<SiteExit> withoutNuvrel;
    for (const GuardCase& c : GuardCases()) withoutNuvrel.push_back(PlayCase(c).exit);

    std::printf("== host: load\n");
    if (!host.Load(AcceptedHost())) return 1;
    std::printf("  diagnostic log:\n%s", host.Console().c_str());
    std::printf("== installer\n");
    ShowInstalledJumps(host.plugin);

    std::printf("== game play\n");
    std::map<int, PatchSummary> summaries;
    int last = -1, index = 0;
    for (const GuardCase& c : GuardCases()) {
        const GuardedSite& site = *FindGuardedSite(c.patch);
        if (c.patch != last)
            std::printf("  patch %d, %s, site 0x%08x\n", c.patch, site.label, site.site);
        last = c.patch;
        std::printf("    %-7s %s\n", c.corrupt ? "corrupt" : "sound", c.name);
        const SiteExit& without = withoutNuvrel[index++];
        std::printf("      without Nuvrel: %s\n", Outcome(without).c_str());
        const size_t logged = host.CrashLog().size();
        const SiteExit with = PlayCase(c).exit;
        std::printf("      with Nuvrel:    %s\n", Outcome(with).c_str());
        const std::string report = WithoutCarriageReturns(host.CrashLog().substr(logged));
        if (!report.empty()) std::printf("      Nuvrel.log:\n%s", report.c_str());
        Count(summaries[c.patch], without, with, report);
    }

    std::printf("== summary\n");
    size_t reports = 0;
    for (const GuardedSite& site : GuardedSites()) {
        ShowSummary(site, summaries[site.patch]);
        reports += summaries[site.patch].reports.size();
    }
    const std::string log = WithoutCarriageReturns(host.CrashLog());
    std::printf("== Nuvrel.log: %zu reports in %d lines\n", reports, Lines(log));
    std::printf("== %d beeps\n", host.Beeps());
    return 0;
}
