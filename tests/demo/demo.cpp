// A game session with Nuvrel: the host loads the plugin, the installer writes
// its jumps, and the game plays through every guarded site, first on sound
// data, then on the corrupt data that crashes it without Nuvrel.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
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
    std::vector<std::string> withoutNuvrel;
    for (const GuardCase& c : GuardCases()) withoutNuvrel.push_back(Outcome(PlayCase(c).exit));

    std::printf("== host: load\n");
    if (!host.Load(AcceptedHost())) return 1;
    std::printf("  diagnostic log:\n%s", host.Console().c_str());
    std::printf("== installer\n");
    ShowInstalledJumps(host.plugin);

    std::printf("== game play\n");
    int last = -1, index = 0;
    for (const GuardCase& c : GuardCases()) {
        const GuardedSite& site = *FindGuardedSite(c.patch);
        if (c.patch != last)
            std::printf("  patch %d, %s, site 0x%08x\n", c.patch, site.label, site.site);
        last = c.patch;
        std::printf("    %-7s %s\n", c.corrupt ? "corrupt" : "sound", c.name);
        std::printf("      without Nuvrel: %s\n", withoutNuvrel[index++].c_str());
        const size_t logged = host.CrashLog().size();
        std::printf("      with Nuvrel:    %s\n", Outcome(PlayCase(c).exit).c_str());
        const std::string report = WithoutCarriageReturns(host.CrashLog().substr(logged));
        if (!report.empty()) std::printf("      Nuvrel.log:\n%s", report.c_str());
    }
    std::printf("== %d beeps\n", host.Beeps());
    return 0;
}
