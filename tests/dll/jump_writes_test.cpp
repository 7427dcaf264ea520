// The jump at a site as a thread that runs meanwhile may meet it: every store
// of the installer into patch 0's five bytes is caught (the page it opens for
// the jump gets a guard, and each store that takes the guard is stepped over
// and the guard put back), and after each store the bytes there are the
// game's, a jump to itself before the game's last three, or the whole jump.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"
#include "tests/rig/import_patch.h"

namespace {

constexpr uint32_t Site = 0x401698;  // patch 0
constexpr uint32_t PageOfSite = Site & ~0xFFFu;

std::string Bytes(const uint8_t* bytes) {
    std::string text;
    char byte[4];
    for (int at = 0; at < 5; ++at) {
        std::snprintf(byte, sizeof byte, at ? " %02x" : "%02x", bytes[at]);
        text += byte;
    }
    return text;
}

decltype(&VirtualProtect) systemVirtualProtect;
std::vector<std::string> statesAfterStores;
bool stepping, noting;

// The site's page, opened for the jump, gets a guard as well.
BOOL WINAPI GuardingVirtualProtect(void* address, SIZE_T size, DWORD protection, DWORD* previous) {
    const uint32_t at = reinterpret_cast<uint32_t>(address);
    if ((at & ~0xFFFu) == PageOfSite && protection == PAGE_EXECUTE_READWRITE)
        protection |= PAGE_GUARD;
    return systemVirtualProtect(address, size, protection, previous);
}

void GuardTheSitesPage() {
    DWORD previous;
    systemVirtualProtect(reinterpret_cast<void*>(PageOfSite), 0x1000,
                         PAGE_EXECUTE_READWRITE | PAGE_GUARD, &previous);
}

// A store into the page takes its guard: the store is stepped over, then
// the site's bytes are noted and the guard goes back on.
LONG WINAPI StepOverStores(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode == STATUS_GUARD_PAGE_VIOLATION && record.NumberParameters >= 2 &&
        (record.ExceptionInformation[1] & ~0xFFFu) == PageOfSite) {
        stepping = true;
        noting = record.ExceptionInformation[1] - Site < 5;  // not another site's bytes
        exception->ContextRecord->EFlags |= 0x100;           // the trap flag
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && stepping) {
        stepping = false;
        if (noting) statesAfterStores.push_back(Bytes(reinterpret_cast<const uint8_t*>(Site)));
        GuardTheSitesPage();
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

TEST(JumpWrites, EveryStoreLeavesTheGamesBytesASelfJumpOrTheWholeJump) {
    HostModel host;
    PluginDescriptor descriptor{};
    ASSERT_TRUE(host.Query(AcceptedHost(), descriptor));
    systemVirtualProtect = reinterpret_cast<decltype(&VirtualProtect)>(
        ReplaceImport(host.plugin, "KERNEL32.dll", "VirtualProtect",
                      reinterpret_cast<void*>(GuardingVirtualProtect)));
    ASSERT_NE(systemVirtualProtect, nullptr) << "the plugin imports no VirtualProtect";
    const std::string game = Bytes(&PristineGameImage()[Site - GameCodeBegin]);
    statesAfterStores.clear();
    void* handler = AddVectoredExceptionHandler(1, StepOverStores);
    const bool loaded = host.Load(AcceptedHost());
    RemoveVectoredExceptionHandler(handler);
    ASSERT_TRUE(loaded);

    const uint8_t* const site = reinterpret_cast<const uint8_t*>(Site);
    ASSERT_EQ(site[0], 0xE9) << "patch 0 holds no jump";
    const std::string jump = Bytes(site);
    // Two-byte jump to itself, then the last three bytes one by one, then
    // the first two: each state is one a thread can run.
    const std::vector<std::string> expected = {
        "eb fe" + game.substr(5),
        "eb fe" + jump.substr(5, 3) + game.substr(8),
        "eb fe" + jump.substr(5, 6) + game.substr(11),
        "eb fe" + jump.substr(5),
        jump,
    };
    ASSERT_EQ(statesAfterStores.size(), expected.size()) << "stores into patch 0's site";
    for (size_t store = 0; store < expected.size(); ++store)
        EXPECT_EQ(statesAfterStores[store], expected[store]) << "after store " << store + 1;
}

}  // namespace
