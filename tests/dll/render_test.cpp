// What the case rows of the scene graph and rendering guards cannot say on
// their own: the register lines of stubs that push or load a register before
// their test, so that the snapshot is not the game's registers at the site.
#include <gtest/gtest.h>

#include "tests/dll/report_lines.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

// Patch 53 pushes ESI and EDI and loads the two parameters into them: the
// snapshot's esp lies 36 and those two pushes below the game's ESP. Patch 54
// pushes ECX and hands its check the caller's return address in it.
TEST(RenderReports, StubsThatPushFirstShowTheirOwnEspAndTheRegistersTheyLoaded) {
    const struct {
        int patch;
        const char* name;
        uint32_t eax, ebx, ecx, edx, esi, edi;
        int32_t espBelowGame;
        uint32_t ebp;
    } cases[] = {
        {53, "null first parameter", 0x30000100, 0xB0, 0xC0, 0xD0, 0, 0x30000F00, 8 + 36, 0xBB},
        {54, "unreadable byte", 0xABCD0012, 0xB08, 0x006B4105, 0xD0, 0x300200FF, 0xD1, 4 + 36,
         0xBB},
    };
    for (const auto& c : cases) {
        HostModel host;
        ASSERT_TRUE(host.Start());
        const SiteExit exit = PlayCase(FindCase(c.patch, c.name)).exit;
        ASSERT_TRUE(exit.Trapped()) << "patch " << c.patch << ": " << exit.Describe();
        EXPECT_EQ(FirstRegisterLine(host.CrashLog()),
                  RegisterLine(c.eax, c.ebx, c.ecx, c.edx, c.esi, c.edi,
                               exit.entryEsp - c.espBelowGame, c.ebp))
            << "patch " << c.patch << " (" << c.name << ")\n"
            << host.CrashLog();
    }
}

}  // namespace
