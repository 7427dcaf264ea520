// The host handle: kept from the host's handle function at load, in the editor
// too; until then it reads 0xFFFFFFFF.
#include <gtest/gtest.h>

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

}  // namespace
