// The build stamp read from crafted plugin files in a fresh working directory.
#include "plugin/build_stamp.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "tests/rig/scratch_directory.h"

namespace {

const char PluginFile[] = "Data\\ZORV\\Plugins\\Nuvrel.dll";

void Put32(std::string& bytes, size_t offset, uint32_t value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4, '\0');
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// The smallest file the stamp is read from: a DOS header whose e_lfanew names
// `newHeader`, the four signature bytes there, and a COFF file header with
// the stamp at its offset 4. No signature is written; none is checked.
std::string HeaderFile(uint32_t stamp, uint32_t newHeader = 0x40) {
    std::string bytes(newHeader + 4 + 20, '\0');
    Put32(bytes, 0x3C, newHeader);
    Put32(bytes, newHeader + 4 + 4, stamp);
    return bytes;
}

class BuildStampTest : public testing::Test {
protected:
    void SetUp() override { MakeDirectories("Data\\ZORV\\Plugins"); }
    ScratchDirectory scratch;
};

struct StampCase {
    uint32_t stamp;
    uint32_t newHeader;
    const char* text;
    uint32_t version;
};

const StampCase stampCases[] = {
    {0, 0x40, "1970-01-01", 19700101},
    {0xFFFFFFFF, 0x40, "2106-02-07", 21060207},  // unsigned, past 2038
    {1238249336, 0x40, "2009-03-28", 20090328},  // 14:08:56 UTC: no time of day shows
    {1238249336, 0x80, "2009-03-28", 20090328},  // the header where e_lfanew says
};

TEST_F(BuildStampTest, DateOfTheLinkTimeStampAsTextAndNumber) {
    for (const StampCase& c : stampCases) {
        WriteBytes(PluginFile, HeaderFile(c.stamp, c.newHeader));
        BuildStamp.version = 0;
        ComputeBuildStamp();
        EXPECT_STREQ(BuildStamp.text, c.text)
            << "stamp " << c.stamp << " at e_lfanew " << c.newHeader;
        EXPECT_EQ(BuildStamp.version, c.version)
            << "stamp " << c.stamp << " at e_lfanew " << c.newHeader;
    }
}

struct UnusableCase {
    const char* name;
    std::string bytes;  // written as the plugin file when present
    bool present;
};

std::string WithNewHeader(std::string bytes, uint32_t newHeader) {
    Put32(bytes, 0x3C, newHeader);
    return bytes;
}

// After a successful computation, a file that yields no stamp leaves the
// default text and the earlier version.
TEST_F(BuildStampTest, FileWithoutAStampGivesDefaultTextAndKeepsTheVersion) {
    const std::string good = HeaderFile(1238249336);
    const UnusableCase cases[] = {
        {"missing file", "", false},
        {"empty file", "", true},
        {"shorter than the DOS header", good.substr(0, 63), true},
        {"e_lfanew past the end", WithNewHeader(good, 0x1000), true},
        {"e_lfanew near the top of 32 bits", WithNewHeader(good, 0xFFFFFFF0), true},
        {"file ends inside the COFF header", good.substr(0, 0x40 + 4 + 10), true},
        {"stamp itself cut", good.substr(0, 0x40 + 4 + 6), true},
        {"garbage: every byte 0xFF", std::string(256, '\xFF'), true},
        {"garbage: text", std::string(100, 'x'), true},
    };
    for (const UnusableCase& c : cases) {
        WriteBytes(PluginFile, HeaderFile(0));
        ComputeBuildStamp();
        ASSERT_EQ(BuildStamp.version, 19700101u) << c.name << ": the good file first";
        RemovePath(PluginFile);
        if (c.present) WriteBytes(PluginFile, c.bytes);
        ComputeBuildStamp();
        EXPECT_STREQ(BuildStamp.text, "0000-00-00") << c.name;
        EXPECT_EQ(BuildStamp.version, 19700101u) << c.name << ": version of the earlier success";
    }
    RemovePath(PluginFile);
    CreateDirectoryA(PluginFile, nullptr);
    ComputeBuildStamp();
    EXPECT_STREQ(BuildStamp.text, "0000-00-00") << "a folder in the file's place";
    EXPECT_EQ(BuildStamp.version, 19700101u) << "a folder in the file's place";
}

// Every length a copy cut short can have: the stamp is read once the file
// holds the whole COFF header, never from bytes that are not there.
TEST_F(BuildStampTest, FileCutAtEveryLengthUpTo512Bytes) {
    std::string whole = HeaderFile(1238249336);
    const size_t headerEnd = whole.size();  // DOS header, signature, COFF header
    whole.resize(512, '\x5A');
    for (size_t length = 0; length <= whole.size(); ++length) {
        BuildStamp.version = 19700101;
        WriteBytes(PluginFile, whole.substr(0, length));
        ComputeBuildStamp();
        const bool complete = length >= headerEnd;
        EXPECT_STREQ(BuildStamp.text, complete ? "2009-03-28" : "0000-00-00")
            << "length " << length;
        EXPECT_EQ(BuildStamp.version, complete ? 20090328u : 19700101u) << "length " << length;
    }
}

}  // namespace
