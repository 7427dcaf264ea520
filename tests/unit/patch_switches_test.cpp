// The settings file's [Patches] section as other systems hand it out, and
// the files that document the patch table: the shipped Nuvrel.ini and the
// table of docs/patches.md, both checked against the table itself.
#include "plugin/patch_switches.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/rig/scratch_directory.h"

namespace {

using namespace std::string_literals;

std::string OffPatches(const PatchSwitches& switches) {
    std::string names;
    for (int patch = 0; patch < PatchCount; ++patch)
        if (switches.off[patch]) names += std::to_string(patch) + " ";
    return names;
}

// The profile functions of some systems hand out comment lines and blanks
// with a section's entries; a section that did not fit ends in a cut entry.
TEST(PatchSection, CommentsBlanksAndACutLastEntry) {
    const struct {
        const char* name;
        std::string section;
        bool lastEntryCut;
        const char* off;
        std::string log;
    } cases[] = {
        {"comment entries",
         "; sub_4395D0\0  ; 5=0\0\t;\0"
         "12=0\0"s,
         false, "12 ", "Patch 12 (sub_4395D0) is switched off in Nuvrel.ini\r\n"},
        {"entries with their blanks", "  5 = 0  \0\t6\t=\t1\t\0 7 = yes \0"s, false, "5 ",
         "Nuvrel.ini: ignored ' 7 = yes '\r\n"
         "Patch 5 (sub_4028B0) is switched off in Nuvrel.ini\r\n"},
        {"empty and blank entries are passed over",
         "\0\0 \t\0"
         "5=0\0"s,
         false, "5 ", "Patch 5 (sub_4028B0) is switched off in Nuvrel.ini\r\n"},
        {"a cut last entry",
         "5=0\0"
         "12=0"s,
         true, "5 ",
         "Nuvrel.ini: ignored '12=0...'\r\n"
         "Patch 5 (sub_4028B0) is switched off in Nuvrel.ini\r\n"},
        {"a cut last comment", "5=0\0; sub_4"s, true, "5 ",
         "Patch 5 (sub_4028B0) is switched off in Nuvrel.ini\r\n"},
        // "5=0" and "12=00" read into 6 characters: the system may have cut
        // "5=0" from a longer entry and ended it inside the length.
        {"a cut last entry ended inside the length", "5=0\0"s, true, "",
         "Nuvrel.ini: ignored '5=0...'\r\n"},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        const PatchSwitches switches =
            SwitchesOfSection(c.section.data(), c.section.size(), c.lastEntryCut);
        EXPECT_EQ(OffPatches(switches), c.off) << c.name;
        EXPECT_EQ(ReadBytes("Nuvrel.log"), c.log) << c.name;
    }
    ScratchDirectory scratch;
    const std::string section =
        "5=0\0"
        "12=0\0"s;
    EXPECT_EQ(OffPatches(SwitchesOfSection(section.data(), 4, false)), "5 ")
        << "nothing read past the length";
}

// Keys as the table writes its numbers, 0 to 69, and no other.
TEST(PatchSection, KeysThatNameAPatch) {
    const struct {
        const char* key;
        int patch;
    } cases[] = {
        {"0", 0},    {"9", 9},      {"10", 10},  {"12", 12}, {"69", 69}, {"70", -1},
        {"99", -1},  {"100", -1},   {"069", -1}, {"00", -1}, {"01", -1}, {"", -1},
        {"+5", -1},  {"-1", -1},    {"5 ", -1},  {" 5", -1}, {"5x", -1}, {"x", -1},
        {"0x5", -1}, {"6\x39", 69}, {"/", -1},   {":", -1},  {"1:", -1}, {"/0", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(PatchNumber(c.key), c.patch) << "'" << c.key << "'";
}

std::string BesideThisProgram(const char* name) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program = path;
    return program.substr(0, program.find_last_of('\\') + 1) + name;
}

std::vector<std::string> LinesOf(const std::string& text, const char* end) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t next = text.find(end, at);
        if (next == std::string::npos) next = text.size();
        lines.push_back(text.substr(at, next - at));
        at = next + std::string(end).size();
    }
    return lines;
}

// The shipped file lists every patch of the table in order, on, under a
// comment with its label and crash offset, and holds nothing else but
// comments before [Patches].
TEST(ShippedSettingsFile, ListsEveryPatchOfTheTableOn) {
    const std::string file = ReadBytes(BesideThisProgram("Nuvrel.ini"));
    ASSERT_NE(file, "") << "Nuvrel.ini beside the test program";
    const std::vector<std::string> lines = LinesOf(file, "\r\n");
    size_t at = 0;
    while (at < lines.size() && (lines[at].empty() || lines[at].starts_with(";"))) ++at;
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at++], "[Patches]");
    for (int patch = 0; patch < PatchCount; ++patch) {
        const PatchRecord& record = *PatchTable[patch].record;
        char comment[128];
        std::snprintf(comment, sizeof comment, "; %s, offset 0x%08x", record.label,
                      record.crashOffset);
        ASSERT_LT(at + 1, lines.size()) << "patch " << patch;
        EXPECT_EQ(lines[at++], comment) << "patch " << patch;
        EXPECT_EQ(lines[at++], std::to_string(patch) + "=1") << "patch " << patch;
    }
    EXPECT_EQ(at, lines.size()) << "lines after the last patch";
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" `\"");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" `\"") - first + 1);
}

// The table of the patches in docs/patches.md: a row for every patch in
// order, with the table's label and site.
TEST(DocumentedPatchTable, NamesEveryPatchWithItsLabelAndSite) {
    const std::string page = ReadBytes(BesideThisProgram("patches.md"));
    ASSERT_NE(page, "") << "patches.md beside the test program";
    int patch = 0;
    for (const std::string& line : LinesOf(page, "\n")) {
        if (!line.starts_with("| ")) continue;
        const std::vector<std::string> cells = LinesOf(line.substr(1), "|");
        if (cells.size() < 3 || Trim(cells[0]).find_first_not_of("0123456789") != std::string::npos)
            continue;
        ASSERT_LT(patch, PatchCount) << line;
        const PatchRecord& record = *PatchTable[patch].record;
        char site[16];
        std::snprintf(site, sizeof site, "0x%X", record.site);
        EXPECT_EQ(Trim(cells[0]), std::to_string(patch)) << line;
        EXPECT_EQ(Trim(cells[1]), record.label) << line;
        EXPECT_EQ(Trim(cells[2]), site) << line;
        ++patch;
    }
    EXPECT_EQ(patch, PatchCount) << "rows of the documented patch table";
}

}  // namespace
