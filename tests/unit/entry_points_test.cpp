// The load entry point: the host handle, kept from the host's handle function
// at load, in the editor too (until then it reads 0xFFFFFFFF), and the build
// date the reports name.
#include <gtest/gtest.h>

#include <string>

#include "patch/crash_log.h"
#include "plugin/host_interface.h"
#include "tests/rig/scratch_directory.h"

namespace {

uint32_t HandleOfTheHost() { return 0x1234ABCD; }

TEST(HostHandle, UnsetUntilLoadThenTheHostsAnswer) {
    ScratchDirectory directory;
    EXPECT_EQ(HostHandle, 0xFFFFFFFFu) << "before Load";
    HostInterface editor{};
    editor.hostVersion = 12;
    editor.gameVersion = GameVersion;
    editor.editorFlag = 1;  // the editor: nothing is installed into this program
    editor.handleFunction = HandleOfTheHost;
    EXPECT_TRUE(ZORVPlugin_Load(&editor));
    EXPECT_EQ(HostHandle, 0x1234ABCDu) << "after Load";
}

// Without a plugin file the stamp is "0000-00-00"; reports must name what
// this load computed, not what they were given before.
TEST(LoadEntryPoint, ReportsNameTheBuildDateOfTheLoad) {
    ScratchDirectory directory;
    SetReportBuildText("stale");
    HostInterface editor{};
    editor.editorFlag = 1;
    editor.handleFunction = HandleOfTheHost;
    ZORVPlugin_Load(&editor);

    const PatchRecord record = {0x16A2, "sub_401690", 0x401698, 0x4016B4, 0, nullptr, 0};
    PatchCounter counter{};
    counter.hits = 1;  // past the first report, so no beeps
    CrashReport(counter, record, RegisterSnapshot{}, "report");
    EXPECT_NE(ReadBytes("Nuvrel.log").find("\tNVRL build 0000-00-00 prevented"), std::string::npos)
        << "report: " << ReadBytes("Nuvrel.log");
}

}  // namespace
