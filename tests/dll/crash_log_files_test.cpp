// The guards when neither crash log can be opened: the report is lost, and
// nothing else is.
#include <gtest/gtest.h>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

const char FallbackLog[] = "C:\\Nuvrel.log";

TEST(CrashLogFiles, NeitherLogOpensAndTheGuardStillRepairsAndGoesOn) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    RemovePath(FallbackLog);
    ASSERT_TRUE(CreateDirectoryA("Nuvrel.log", nullptr));
    ASSERT_TRUE(CreateDirectoryA(FallbackLog, nullptr));
    const GuardCase& c = FindCase(0, "read-only previous node");
    for (int run = 1; run <= 2; ++run) {
        const CaseRun guarded = PlayCase(c);
        ASSERT_TRUE(guarded.exit.Trapped()) << "run " << run << ": " << guarded.exit.Describe();
        EXPECT_EQ(guarded.exit.address, c.exit) << "run " << run;
        for (int i = 0; i < 8; ++i) {
            if (c.after[i].address) {
                EXPECT_EQ(guarded.after[i], c.after[i].value) << "run " << run << ", word " << i;
            }
        }
    }
    EXPECT_EQ(host.Beeps(), 3) << "the first report still beeps";
    RemovePath(FallbackLog);
}

}  // namespace
