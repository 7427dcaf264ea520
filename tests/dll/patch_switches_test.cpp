// Nuvrel.ini beside the built plugin: which sites Load leaves untouched, and
// the crash-log lines it writes about the file, for files of every kind. No
// file can make Load fail, fault or write anywhere but the crash log.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"
#include "tests/rig/import_patch.h"

namespace {

const char SettingsFile[] = "Data\\ZORV\\Plugins\\Nuvrel.ini";

std::string SwitchedOff(int patch) {
    return "Patch " + std::to_string(patch) + " (" + FindGuardedSite(patch)->label +
           ") is switched off in Nuvrel.ini\r\n";
}

std::string Ignored(const std::string& entry) { return "Nuvrel.ini: ignored '" + entry + "'\r\n"; }

// The lines a Load writes: the ignored entries in the file's order, then the
// patches switched off in the order of their numbers.
std::string LogOf(const std::vector<std::string>& ignored, const std::set<int>& off) {
    std::string log;
    for (const std::string& entry : ignored) log += Ignored(entry);
    for (int patch : off) log += SwitchedOff(patch);
    return log;
}

// The patches whose sites the Load left as the game has them; every other
// site must hold a jump into the plugin.
std::set<int> SitesLeftAlone(const HostModel& host, const std::string& where) {
    std::set<int> alone;
    for (const GuardedSite& site : GuardedSites()) {
        auto code = reinterpret_cast<const uint8_t*>(site.site);
        bool pristine = true;
        for (uint32_t byte = 0; byte < 5; ++byte)
            pristine =
                pristine && code[byte] == PristineGameImage()[site.site + byte - GameCodeBegin];
        if (pristine) {
            alone.insert(site.patch);
            continue;
        }
        EXPECT_TRUE(code[0] == 0xE9 && host.InPlugin(JumpTarget(site.site)))
            << where << ": patch " << site.patch << " is neither untouched nor installed";
    }
    return alone;
}

std::string Names(const std::set<int>& patches) {
    std::string names;
    for (int patch : patches) names += std::to_string(patch) + " ";
    return names;
}

// The files of the working directory, folders included, below `folder`.
std::set<std::string> FilesBelow(const std::string& folder) {
    std::set<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder == "." ? name : folder + "\\" + name;
        files.insert(path);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            for (const std::string& inner : FilesBelow(path)) files.insert(inner);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

// Starts a host with `bytes` as the settings file and checks what the Load
// left: the sites of `off` untouched and every other installed, the crash
// log exactly `log`, the file as it was, and no file made but the crash log
// (and the host model's record of the console).
void ExpectLoad(const std::string& bytes, const std::set<int>& off, const std::string& log,
                const std::string& where) {
    HostModel host;
    WriteBytes(SettingsFile, bytes);
    const std::set<std::string> before = FilesBelow(".");
    ASSERT_TRUE(host.Start()) << where;
    EXPECT_EQ(Names(SitesLeftAlone(host, where)), Names(off)) << where << ": sites left alone";
    EXPECT_EQ(host.CrashLog(), log) << where;
    EXPECT_EQ(ReadBytes(SettingsFile), bytes) << where << ": the settings file changed";
    std::set<std::string> made;
    for (const std::string& file : FilesBelow("."))
        if (!before.count(file) && file != "Nuvrel.log" && file != "console.txt") made.insert(file);
    EXPECT_TRUE(made.empty()) << where << ": made " << *made.begin();
}

struct FileCase {
    const char* name;
    std::string bytes;
    std::set<int> off;
    std::vector<std::string> ignored;  // as the line names them, in the file's order
};

std::string Patches(const std::string& lines) { return "[Patches]\r\n" + lines; }

// The text in UTF-16, little-endian, after a byte order mark.
std::string Utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

const std::string LongKey(100, '7');

const FileCase fileCases[] = {
    {"no settings in the file", "", {}, {}},
    {"an empty section", "[Patches]\r\n", {}, {}},
    {"one patch off", Patches("12=0\r\n"), {12}, {}},
    {"the first and the last patch off, LF line ends", "[Patches]\n0=0\n69=0\n", {0, 69}, {}},
    {"1 leaves a patch on", Patches("12=1\r\n"), {}, {}},
    {"the last line without a line end", Patches("12=0"), {12}, {}},
    // Blanks around a key or a value are not part of it.
    {"blanks around key and value", Patches("  5 = 0  \r\n\t6\t=\t0\t\r\n"), {5, 6}, {}},
    {"keys that are no patch number",
     Patches("012=0\r\n05=0\r\n+5=0\r\n5x=0\r\n70=0\r\n-1=0\r\n100=0\r\nx=0\r\n=0\r\n5 "
             "5=0\r\n0x5=0\r\n"),
     {},
     {"012=0", "05=0", "+5=0", "5x=0", "70=0", "-1=0", "100=0", "x=0", "=0", "5 5=0", "0x5=0"}},
    {"values other than 0 and 1",
     Patches("5=00\r\n6=2\r\n7=\r\n8=yes\r\n9=-0\r\n10=0x0\r\n11=1 0\r\n"),
     {},
     {"5=00", "6=2", "7=", "8=yes", "9=-0", "10=0x0", "11=1 0"}},
    {"a comment after the value is part of it", Patches("5=0 ; off\r\n"), {}, {"5=0 ; off"}},
    {"lines without =", Patches("hello world\r\n5\r\n"), {}, {"hello world", "5"}},
    {"a value holding =", Patches("5=0=0\r\n"), {}, {"5=0=0"}},
    {"comment lines", Patches("; 5=0\r\n  ; 6=0\r\n# 7=0\r\n"), {}, {"# 7=0"}},
    // The first entry that means something for a patch decides.
    {"a patch off, then on", Patches("5=0\r\n5=1\r\n"), {5}, {"5=1"}},
    {"a patch on, then off", Patches("5=1\r\n5=0\r\n"), {}, {"5=0"}},
    {"a patch off twice", Patches("5=0\r\n5=0\r\n"), {5}, {"5=0"}},
    {"an entry that means nothing, then off", Patches("5=yes\r\n5=0\r\n"), {5}, {"5=yes"}},
    {"other sections are not read",
     "[Other]\r\n5=0\r\n[Patches]\r\n6=0\r\n[More]\r\n7=0\r\nrubbish\r\n",
     {6},
     {}},
    {"entries before any section", "5=0\r\n[Patches]\r\n6=0\r\n", {6}, {}},
    {"the section's name in other case", "[patches]\r\n5=0\r\n", {5}, {}},
    {"a second section of the name is not read",
     "[Patches]\r\n5=0\r\n[Other]\r\n[Patches]\r\n6=0\r\n",
     {5},
     {}},
    // Wine's profile functions read through the mark; those of some Windows
    // systems may not (see AByteOrderMarkThatHidesTheSectionIsNamed).
    {"UTF-8 with a byte order mark, read by Wine", "\xEF\xBB\xBF[Patches]\r\n12=0\r\n", {12}, {}},
    {"UTF-16 with a byte order mark", Utf16(Patches("12=0\r\n")), {12}, {}},
    {"a long entry is quoted cut", Patches(LongKey + "=0\r\n"), {}, {std::string(64, '7') + "..."}},
    {"an entry of 64 characters is quoted whole",
     Patches(std::string(62, '7') + "=0\r\n"),
     {},
     {std::string(62, '7') + "=0"}},
    {"an entry of 65 characters is quoted cut",
     Patches(std::string(63, '7') + "=0\r\n"),
     {},
     {std::string(63, '7') + "=..."}},
    {"sixteen entries that mean nothing: fifteen lines",
     Patches("a=0\r\nb=0\r\nc=0\r\nd=0\r\ne=0\r\nf=0\r\ng=0\r\nh=0\r\ni=0\r\nj=0\r\nk=0\r\nl=0\r\n"
             "m=0\r\nn=0\r\no=0\r\np=0\r\n12=0\r\n"),
     {12},
     {"a=0", "b=0", "c=0", "d=0", "e=0", "f=0", "g=0", "h=0", "i=0", "j=0", "k=0", "l=0", "m=0",
      "n=0", "o=0"}},
};

TEST(PatchSwitches, KeysAndValuesOfEveryKind) {
    for (const FileCase& c : fileCases) ExpectLoad(c.bytes, c.off, LogOf(c.ignored, c.off), c.name);
}

TEST(PatchSwitches, WithoutAFileLoadIsAsAlways) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(Names(SitesLeftAlone(host, "no file")), "");
    EXPECT_EQ(host.CrashLog(), "");
}

// A game folder whose name has characters outside the ANSI code page, as
// Polish and Japanese names have: the plugin finds Nuvrel.ini there all the
// same.
TEST(PatchSwitches, AGameFolderNamedOutsideTheAnsiCodePage) {
    const std::wstring name = L"Gra \u0142\u00f3d\u017a \u65e5\u672c\u8a9e";
    BOOL unmapped = FALSE;
    char ansi[64];
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, ansi, sizeof ansi, nullptr,
                        &unmapped);
    ASSERT_TRUE(unmapped) << "the name fits the ANSI code page " << GetACP();
    HostModel host(Placement::Preferred, name);
    WriteBytes(SettingsFile, Patches("12=0\r\n"));
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(Names(SitesLeftAlone(host, "a folder named outside the code page")), "12 ");
    EXPECT_EQ(host.CrashLog(), SwitchedOff(12));
}

// The profile functions of a system that takes a UTF-8 byte order mark for
// part of the file's first line: in a file whose one section stands behind
// the mark, they find no section at all.
DWORD WINAPI NoSection(LPCWSTR, LPWSTR buffer, DWORD size, LPCWSTR) {
    if (size >= 2) buffer[0] = buffer[1] = L'\0';
    return 0;
}
DWORD WINAPI NoSectionNames(LPWSTR buffer, DWORD size, LPCWSTR) {
    if (size >= 2) buffer[0] = buffer[1] = L'\0';
    return 0;
}

// Where such a system hides [Patches] behind the mark, a line says so, and
// every patch stays on; where the mark hides another line, or the system
// reads the section, or there is no mark, no line is written about it.
TEST(PatchSwitches, AByteOrderMarkThatHidesTheSectionIsNamed) {
    const std::string Mark = "\xEF\xBB\xBF";
    const std::string hidden =
        "Nuvrel.ini: [Patches] behind a UTF-8 byte order mark is not read; save the file "
        "without the mark\r\n";
    const struct {
        const char* name;
        std::string bytes;
        bool markHides;  // the profile functions are those of such a system
        std::string log;
    } cases[] = {
        {"the mark before [Patches]", Mark + "[Patches]\r\n12=0\r\n", true, hidden},
        {"the mark before a header in other case, with blanks", Mark + " [patches]\t\n12=0\n", true,
         hidden},
        {"the mark before a comment", Mark + "; Nuvrel\r\n[Patches]\r\n12=0\r\n", true, ""},
        {"the mark before another section", Mark + "[Other]\r\n[Patches]\r\n12=0\r\n", true, ""},
        {"no mark", "[Patches]\r\n12=0\r\n", true, ""},
        {"three other bytes before [Patches]", "abc[Patches]\r\n12=0\r\n", true, ""},
        {"the mark before an empty section that is read", Mark + "[Patches]\r\n", false, ""},
    };
    for (const auto& c : cases) {
        HostModel host;
        WriteBytes(SettingsFile, c.bytes);
        if (c.markHides) {
            ASSERT_NE(ReplaceImport(host.plugin, "KERNEL32.dll", "GetPrivateProfileSectionW",
                                    reinterpret_cast<void*>(NoSection)),
                      nullptr);
            ASSERT_NE(ReplaceImport(host.plugin, "KERNEL32.dll", "GetPrivateProfileSectionNamesW",
                                    reinterpret_cast<void*>(NoSectionNames)),
                      nullptr);
        }
        ASSERT_TRUE(host.Start()) << c.name;
        EXPECT_EQ(Names(SitesLeftAlone(host, c.name)), "") << c.name;
        EXPECT_EQ(host.CrashLog(), c.log) << c.name;
    }
}

// A settings file that cannot be read is no settings file.
TEST(PatchSwitches, AFolderOrAFileThatCannotBeReadIsNoFile) {
    {
        HostModel host;
        ASSERT_TRUE(CreateDirectoryA(SettingsFile, nullptr));
        WriteBytes(std::string(SettingsFile) + "\\Nuvrel.ini", Patches("12=0\r\n"));
        ASSERT_TRUE(host.Start()) << "a folder";
        EXPECT_EQ(Names(SitesLeftAlone(host, "a folder")), "");
        EXPECT_EQ(host.CrashLog(), "") << "a folder";
    }
    {
        HostModel host;
        WriteBytes(SettingsFile, Patches("12=0\r\n"));
        HANDLE held = CreateFileA(SettingsFile, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const bool started = host.Start();
        CloseHandle(held);
        ASSERT_TRUE(started) << "a file held without sharing";
        EXPECT_EQ(Names(SitesLeftAlone(host, "a file held without sharing")), "");
        EXPECT_EQ(host.CrashLog(), "") << "a file held without sharing";
    }
}

// A valid file cut after every number of bytes. Each line of it says what it
// does whole, and whether a line of [Patches] cut short is named as ignored.
// Cut inside its name, a section's header is no header: the profile
// functions take it for an entry of the section before it.
struct CutLine {
    const char* text;
    int offWhole;  // the patch the whole line switches off; -1: none
    bool cutIgnored;
};
const CutLine cutLines[] = {
    {"; Nuvrel.ini", -1, false}, {"[Other]", -1, false},      {"3=0", -1, false},
    {"[Patches]", -1, false},    {"; sub_4395D0", -1, false}, {"12=0", 12, true},
    {"7=1", -1, true},           {"45=0", 45, true},          {"[After]", -1, true},
    {"9=0", -1, false},
};

TEST(PatchSwitches, AValidFileCutAtEveryLength) {
    std::string file;
    for (const CutLine& line : cutLines) file += std::string(line.text) + "\r\n";
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        std::set<int> off;
        std::vector<std::string> ignored;
        size_t at = 0;
        for (const CutLine& line : cutLines) {
            const std::string text = line.text;
            if (at + text.size() <= cut) {
                if (line.offWhole >= 0) off.insert(line.offWhole);
            } else if (at < cut && line.cutIgnored) {
                ignored.push_back(text.substr(0, cut - at));
            }
            if (at + text.size() >= cut) break;
            at += text.size() + 2;
        }
        ExpectLoad(file.substr(0, cut), off, LogOf(ignored, off),
                   "cut after " + std::to_string(cut) + " bytes");
    }
}

// The file the players' zip ships: every patch on, without a line. With one
// patch's 1 turned into 0, that patch alone is off: each key names its own
// patch.
TEST(PatchSwitches, TheShippedFileAndEachOfItsPatchesSwitchedOff) {
    const std::string shipped = ReadBytes(BuiltFile("Nuvrel.ini"));
    ASSERT_NE(shipped, "");
    ExpectLoad(shipped, {}, "", "the shipped file");
    for (int patch = 0; patch < 70; ++patch) {
        const std::string key = "\r\n" + std::to_string(patch) + "=1\r\n";
        std::string bytes = shipped;
        const size_t at = bytes.find(key);
        ASSERT_NE(at, std::string::npos) << "patch " << patch;
        bytes[at + key.size() - 3] = '0';
        ExpectLoad(bytes, {patch}, SwitchedOff(patch), "patch " + std::to_string(patch) + " off");
    }
}

// The fifteen ignored lines a Load writes at most: `first`, then `rest`.
std::vector<std::string> Fifteen(const std::string& first, const std::string& rest) {
    std::vector<std::string> entries(15, rest);
    entries[0] = first;
    return entries;
}

// Files of megabytes: a line longer than any buffer is cut and ignored, and
// what lies behind it is not read; a long section of other entries is read
// up to a bound, the first entry of a patch deciding; a long other section
// costs the switches nothing.
TEST(PatchSwitches, FilesOfMegabytes) {
    const std::string zeros(3 << 20, '0');
    ExpectLoad(Patches("12=" + zeros + "\r\n13=0\r\n"), {},
               Ignored("12=" + zeros.substr(0, 61) + "..."), "a line of 3 MiB");

    std::string repeated;
    while (repeated.size() < (2u << 20)) repeated += "5=0\r\n";
    ExpectLoad(Patches("6=0\r\n" + repeated + "7=0\r\n"), {5, 6},
               LogOf(Fifteen("5=0", "5=0"), {5, 6}), "a section of 2 MiB");

    // The buffer grows to fit a section of a few hundred KiB.
    std::string spaced;
    while (spaced.size() < (300u << 10)) spaced += "x=1\r\n";
    ExpectLoad(Patches(spaced + "12=0\r\n"), {12}, LogOf(Fifteen("x=1", "x=1"), {12}),
               "a section of 300 KiB");

    // At the bound, the section's last entry may be cut short: "12=00",
    // which means nothing, must not be read as "12=0", wherever it is cut.
    for (size_t before = (1u << 20) - 8; before <= (1u << 20) - 4; ++before) {
        std::string filler;
        while (filler.size() + 4 <= before) filler += "x=1\n";
        filler.insert(0, before - filler.size(), 'x');
        ExpectLoad("[Patches]\n" + filler + "12=00\n", {},
                   LogOf(Fifteen(filler.substr(0, filler.find('\n')), "x=1"), {}),
                   "12=00 after " + std::to_string(before) + " bytes of entries");
    }

    std::string other = "[Other]\r\n";
    while (other.size() < (4u << 20)) other += "key=a value that means nothing here\r\n";
    ExpectLoad(other + Patches("12=0\r\n"), {12}, SwitchedOff(12), "an other section of 4 MiB");
}

// Bytes of any kind: Load answers true, installs or leaves each site whole
// and writes only the two kinds of line about the file.
TEST(PatchSwitches, BytesOfAnyKind) {
    std::mt19937 random(16);
    for (int file = 0; file < 40; ++file) {
        std::string bytes = file % 2 ? "[Patches]\r\n" : "";
        const size_t size = random() % 600;
        const char alphabet[] = "0123456789=;[] \t\r\n\0Patches+-x";
        for (size_t i = 0; i < size; ++i)
            bytes += file % 4 < 2 ? alphabet[random() % (sizeof alphabet - 1)]
                                  : static_cast<char>(random());
        const std::string where = "random file " + std::to_string(file);
        HostModel host;
        WriteBytes(SettingsFile, bytes);
        ASSERT_TRUE(host.Start()) << where;
        const std::set<int> off = SitesLeftAlone(host, where);
        const std::string log = host.CrashLog();
        size_t switchedOff = 0;
        for (size_t at = 0; at < log.size();) {
            const size_t end = log.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << where << ": " << log;
            const std::string line = log.substr(at, end - at);
            const bool known = line.starts_with("Nuvrel.ini: ignored '") && line.ends_with("'");
            if (line.starts_with("Patch ")) ++switchedOff;
            EXPECT_TRUE(known || line.ends_with(") is switched off in Nuvrel.ini"))
                << where << ": " << line;
            at = end + 2;
        }
        EXPECT_EQ(switchedOff, off.size()) << where << ": " << log;
    }
}

}  // namespace
