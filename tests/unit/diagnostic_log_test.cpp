// The diagnostic log's file names, level thresholds and console echo.
#include "plugin/diagnostic_log.h"

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/rig/read_trap.h"
#include "tests/rig/scratch_directory.h"

namespace {

void EmitTo(DiagnosticLog& log, int level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    log.Emit(level, format, arguments);
    va_end(arguments);
}

// Text mode, so a line end reads as "\n" whichever way it was stored.
std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the process writes to standard output while `call` runs.
template <typename Call>
std::string CaptureStdout(Call call) {
    std::fflush(stdout);
    const int saved = _dup(1);
    FILE* capture = std::fopen("stdout.txt", "wb");
    _dup2(_fileno(capture), 1);
    call();
    std::fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    std::fclose(capture);
    return ReadText("stdout.txt");
}

class DiagnosticLogTest : public testing::Test {
protected:
    ScratchDirectory scratch;
    static DiagnosticLog log;  // the line buffer is too large for a test's stack frame
};
DiagnosticLog DiagnosticLogTest::log;

struct OpenCase {
    const char* name;
    int blockedNames;     // "x", then "x0", "x1", ... exist as folders
    const char* written;  // null: no file takes the line
};

const OpenCase openCases[] = {
    {"name opens", 0, "x"},
    {"name refused", 1, "x0"},
    {"name, 0 and 1 refused", 3, "x2"},
    {"all but the last refused", 5, "x4"},
    {"all six refused", 6, nullptr},
};

// "x", "x0", "x1", ... "x4".
std::string Candidate(int index) {
    std::string name = "x";
    if (index > 0) name += static_cast<char>('0' + index - 1);
    return name;
}

TEST_F(DiagnosticLogTest, OpenTakesTheFirstOfTheNameAndItsNumberedVariantsThatOpens) {
    for (const OpenCase& c : openCases) {
        for (int i = 0; i < 6; ++i) RemovePath(Candidate(i));
        for (int i = 0; i < c.blockedNames; ++i) CreateDirectoryA(Candidate(i).c_str(), nullptr);
        log.Open("x");
        const std::string console = CaptureStdout([] { EmitTo(log, 3, "line %d", 7); });
        log.Close();
        EXPECT_EQ(console, "line 7\n") << c.name << ": the console works regardless";
        for (int i = c.blockedNames; i < 6; ++i) {
            const std::string name = Candidate(i);
            const bool expected = c.written && name == c.written;
            const DWORD attributes = GetFileAttributesA(name.c_str());
            EXPECT_EQ(attributes != INVALID_FILE_ATTRIBUTES, expected)
                << c.name << ": file " << name << (expected ? " expected" : " not expected");
            if (expected) {
                EXPECT_EQ(ReadText(name), "line 7\n") << c.name << ": file " << name;
            }
        }
    }
}

struct LevelCase {
    int level;
    bool toFile;
    bool toConsole;
};

const LevelCase levelCases[] = {
    {-1, true, true}, {1, true, true},   {3, true, true},     {4, true, false},
    {5, true, false}, {6, false, false}, {100, false, false},
};

TEST_F(DiagnosticLogTest, LevelDecidesTheDestinations) {
    for (const LevelCase& c : levelCases) {
        RemovePath("levels.log");
        log.Open("levels.log");
        const std::string console =
            CaptureStdout([&] { EmitTo(log, c.level, "level %d", c.level); });
        log.Close();
        const std::string line = "level " + std::to_string(c.level) + "\n";
        EXPECT_EQ(ReadText("levels.log"), c.toFile ? line : "") << "file at level " << c.level;
        EXPECT_EQ(console, c.toConsole ? line : "") << "console at level " << c.level;
    }
}

TEST_F(DiagnosticLogTest, LevelBelowBothThresholdsFormatsNothing) {
    ReadTrap text("text");
    log.Open("levels.log");
    EmitTo(log, 6, "%s", text.Text());
    EXPECT_FALSE(text.Sprung()) << "level 6: expected the argument unread, it was formatted";
    EmitTo(log, 5, "%s", text.Text());
    EXPECT_TRUE(text.Sprung()) << "level 5: expected the argument formatted, it was not";
    log.Close();
    EXPECT_EQ(ReadText("levels.log"), "text\n") << "file after the level 5 line";
}

TEST_F(DiagnosticLogTest, OverlongTextIsCutAtTheLineBuffer) {
    const std::string longText(10000, 'a');
    log.Open("long.log");
    EmitTo(log, 4, "%s", longText.c_str());
    log.Close();
    EXPECT_EQ(ReadText("long.log"), std::string(8191, 'a') + "\n")
        << "expected 8191 characters and a line end";
}

// A line is on disk as soon as it is written, not when the log closes.
TEST_F(DiagnosticLogTest, EachLineReachesTheFileWhileTheLogIsOpen) {
    log.Open("flushed.log");
    EmitTo(log, 5, "first");
    EXPECT_EQ(ReadText("flushed.log"), "first\n") << "after the first line";
    EmitTo(log, 5, "second");
    EXPECT_EQ(ReadText("flushed.log"), "first\nsecond\n") << "after the second line";
    log.Close();
}

TEST_F(DiagnosticLogTest, ClosedLogWritesNothingAndClosesTwiceSafely) {
    log.Open("closed.log");
    log.Close();
    log.Close();
    log.WriteLine("late");
    EXPECT_EQ(ReadText("closed.log"), "") << "a line written after Close";
}

// The process-wide log: its file is the null device, so only its console
// echo shows; the file side of the same line is the level-1 row above.
TEST_F(DiagnosticLogTest, LogErrorAndLogMessageEchoTheirLinesToStandardOutput) {
    const std::string console = CaptureStdout([] {
        LogError("incorrect Quelmire version (got %08X need %08X)", 0x010201A1, 0x010201A0);
        LogMessage("2NOT");
    });
    EXPECT_EQ(console, "incorrect Quelmire version (got 010201A1 need 010201A0)\n2NOT\n");
}

}  // namespace
