// What the case rows of the extra-data, object and chain guards cannot say
// on their own: the register lines of stubs that hand a check its own eax or
// open a frame first, and a patch that reports only once. The probes they
// make are in probe_spans_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/dll/report_lines.h"
#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The lookup hands both of its checks the searched type T, zero-extended, in
// eax: the register line shows 0xae, not the game's EAX. The snapshot's esp
// lies 36 bytes below the game's ESP, the stub having pushed nothing.
TEST(ExtraDataReports, LookupShowsTheSearchedTypeInEax) {
    const uint32_t List = WritablePage + 0x144, Entry1 = WritablePage + 0x300,
                   NoAccess = NoAccessPage + 0x100;
    const struct {
        const char* name;
        uint32_t esi;  // the entry the check looked at
    } cases[] = {{"unreadable first entry", NoAccess}, {"first entry's link unreadable", Entry1}};
    for (const auto& c : cases) {
        HostModel host;
        ASSERT_TRUE(host.Start());
        const SiteExit exit = PlayCase(FindCase(9, c.name)).exit;
        ASSERT_TRUE(exit.Trapped()) << c.name << ": " << exit.Describe();
        EXPECT_EQ(FirstRegisterLine(host.CrashLog()),
                  RegisterLine(0xAE, 0xB9, 0xC9, 0xD9, c.esi, 0, exit.entryEsp - 36, List))
            << c.name << "\n"
            << host.CrashLog();
    }
}

// The frame's stub pushes EBP before its check and points EBP at it.
TEST(ExtraDataReports, FrameStubReportsEspFortyBelowTheGamesAndItsNewEbp) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const SiteExit exit = PlayCase(FindCase(13, "unreadable argument")).exit;
    ASSERT_TRUE(exit.Trapped()) << exit.Describe();
    EXPECT_EQ(FirstRegisterLine(host.CrashLog()),
              RegisterLine(0xA13, 0xB13, 0xC13, 0xD13, 0x513, 0xD113, exit.entryEsp - 40,
                           exit.entryEsp - 4))
        << host.CrashLog();
}

// Patch 24 writes one line, without registers, for its first report after a
// load; later reports only count, and beep no more; a second load starts
// afresh.
TEST(ExtraDataReports, Patch24WritesOnlyItsFirstReportAfterALoad) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const GuardCase& c = FindCase(24, "pair linking an object outside the game's vtables");
    for (int run = 1; run <= 3; ++run) {
        const SiteExit exit = PlayCase(c).exit;
        ASSERT_TRUE(exit.Trapped()) << "run " << run << ": " << exit.Describe();
        EXPECT_EQ(Hex(exit.address), "0x004cee14") << "run " << run;
        EXPECT_EQ(host.Reports(), 1) << "after run " << run;
    }
    const std::string log = host.CrashLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(host.Beeps(), 3);
    ASSERT_TRUE(host.Load(AcceptedHost()));
    PlayCase(c);
    EXPECT_EQ(host.Reports(), 2) << "the second load zeroes the count";
    EXPECT_EQ(host.Beeps(), 6);
}

}  // namespace
