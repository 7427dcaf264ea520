// The host's view of the plugin: its export and import tables, the version
// handshake with its diagnostic lines, and the load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"
#include "tests/rig/site_driver.h"

namespace {

// Turns a relative virtual address of a loaded module into a typed pointer. An HMODULE is the base
// address of the mapped image, so base plus rva is enough. This holds for the image as the loader
// mapped it, not for the raw bytes of the file, where sections lie at other offsets. Nothing
// checks the range.
template <typename T>
const T* At(HMODULE module, uint32_t rva) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(module) + rva);
}

// Goes from the DOS header through e_lfanew to the NT headers, both reached from offset 0 of the
// image. The reference points into the module itself, so it is good only while the module stays
// loaded.
const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int index) {
    auto dos = At<IMAGE_DOS_HEADER>(module, 0);
    return At<IMAGE_NT_HEADERS32>(module, dos->e_lfanew)->OptionalHeader.DataDirectory[index];
}

std::set<std::string> ExportNames(HMODULE module) {
    auto exports = At<IMAGE_EXPORT_DIRECTORY>(
        module, Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
    std::set<std::string> names;
    // AddressOfNames is the rva of an array that itself holds rvas, hence two At calls for one
    // name. An export with an ordinal but no name is not counted in NumberOfNames and would not
    // show up here.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(At<char>(module, At<DWORD>(module, exports->AddressOfNames)[i]));
    return names;
}

std::set<std::string> ImportedDlls(HMODULE module) {
    std::set<std::string> names;
    // The import table carries no count: a descriptor whose Name is zero ends it.
    for (auto import = At<IMAGE_IMPORT_DESCRIPTOR>(
             module, Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
         import->Name; ++import)
        names.insert(At<char>(module, import->Name));
    return names;
}

// The functions imported by name from `dll`.
std::set<std::string> ImportedFunctions(HMODULE module, const std::string& dll) {
    std::set<std::string> names;
    for (auto import = At<IMAGE_IMPORT_DESCRIPTOR>(
             module, Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
         import->Name; ++import) {
        // Compares the text, case included, so `dll` must be spelled as in the import table. The
        // loop goes on after a match, which also covers a DLL listed in more than one descriptor.
        if (dll != At<char>(module, import->Name)) continue;
        // Names are read through OriginalFirstThunk because the loader overwrites the FirstThunk
        // array with function addresses. A zero entry ends the list. An import by ordinal has its
        // top bit set and holds no rva of a name, so following it would read a stray address.
        for (auto name = At<IMAGE_THUNK_DATA32>(module, import->OriginalFirstThunk);
             name->u1.AddressOfData; ++name)
            if (!IMAGE_SNAP_BY_ORDINAL32(name->u1.Ordinal))
                names.insert(reinterpret_cast<const char*>(
                    At<IMAGE_IMPORT_BY_NAME>(module, name->u1.AddressOfData)->Name));
    }
    return names;
}

std::string Join(const std::set<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += name + " ";
    return text;
}

TEST(Plugin, ExportsExactlyTheTwoEntryPointsAndImportsOnlySystemDlls) {
    HostModel host;
    ASSERT_NE(host.plugin, nullptr) << "LoadLibrary of the installed plugin failed";
    const std::set<std::string> exports = {"ZORVPlugin_Load", "ZORVPlugin_Query"};
    // Comparing whole sets makes a surplus name fail as well as a missing one, whatever the order
    // in the table.
    EXPECT_EQ(ExportNames(host.plugin), exports) << "exports: " << Join(ExportNames(host.plugin));
    const std::set<std::string> imports = {"KERNEL32.dll", "USER32.dll", "msvcrt.dll"};
    EXPECT_EQ(ImportedDlls(host.plugin), imports) << "imports: " << Join(ImportedDlls(host.plugin));
    // The plugin probes memory with touches of its own, which see a guard
    // page; the restore of its guard asks for the page's protection.
    const std::set<std::string> kernel32 = ImportedFunctions(host.plugin, "KERNEL32.dll");
    for (const char* systemProbe : {"IsBadReadPtr", "IsBadWritePtr"})
        EXPECT_EQ(kernel32.count(systemProbe), 0u) << systemProbe << " is imported";
    for (const char* needed : {"VirtualProtect", "VirtualQuery"})
        EXPECT_EQ(kernel32.count(needed), 1u) << needed << " is not imported";
    // Windows runs no exception handler of an image marked NO_SEH: the guarded
    // reads depend on theirs.
    auto dos = At<IMAGE_DOS_HEADER>(host.plugin, 0);
    EXPECT_FALSE(
        At<IMAGE_NT_HEADERS32>(host.plugin, dos->e_lfanew)->OptionalHeader.DllCharacteristics &
        IMAGE_DLLCHARACTERISTICS_NO_SEH);
}

// One offer to the plugin and the answer it must give. The console text is compared as a whole, so
// a line too many fails like a missing one.
struct HandshakeCase {
    const char* name;
    uint32_t hostVersion;
    uint32_t gameVersion;
    uint32_t editorFlag;
    bool accepted;
    const char* console;  // the diagnostic lines echoed to standard output
};

// Versions 12 and 11 sit on either side of the host limit. 0xFFFFFFFF would be -1 in a signed
// comparison and fall below 12. The editor row has both versions wrong as well: its output
// stopping after NOW, with no version line, shows that the editor flag is tested first.
const HandshakeCase handshakeCases[] = {
    {"oldest accepted host", 12, 0x010201A0, 0, true, "query\nextracted\nNOW\nOK\n"},
    {"host version compared unsigned", 0xFFFFFFFF, 0x010201A0, 0, true,
     "query\nextracted\nNOW\nOK\n"},
    {"host too old", 11, 0x010201A0, 0, false,
     "query\nextracted\nNOW\nZORV version too old (got 0000000B expected at least "
     "0000000C)\n1NOT\n"},
    {"next game version", 12, 0x010201A1, 0, false,
     "query\nextracted\nNOW\nincorrect Quelmire version (got 010201A1 need 010201A0)\n2NOT\n"},
    {"editor before the version tests", 11, 0x010201A1, 1, false, "query\nextracted\nNOW\n"},
};

// The build date of the plugin's file, yyyymmdd.
uint32_t FileVersion(HMODULE plugin) {
    auto dos = At<IMAGE_DOS_HEADER>(plugin, 0);
    const time_t stamp = At<IMAGE_NT_HEADERS32>(plugin, dos->e_lfanew)->FileHeader.TimeDateStamp;
    // UTC, so the local time zone cannot move the date to a neighbouring day.
    const tm* date = gmtime(&stamp);
    // tm_year counts from 1900 and tm_mon from 0: 28 March 2009 is 109, 2 and 28, giving 20090000
    // + 300 + 28 = 20090328.
    return (date->tm_year + 1900) * 10000 + (date->tm_mon + 1) * 100 + date->tm_mday;
}

TEST(Plugin, QueryAnswersByEditorHostAndGameVersionInThatOrder) {
    for (const HandshakeCase& c : handshakeCases) {
        // A new host for each row, as Console is expected to hold the lines of a single query.
        HostModel host;
        HostInterface offered = AcceptedHost();
        offered.hostVersion = c.hostVersion;
        offered.gameVersion = c.gameVersion;
        offered.editorFlag = c.editorFlag;
        PluginDescriptor descriptor{};
        EXPECT_EQ(host.Query(offered, descriptor), c.accepted) << c.name;
        EXPECT_EQ(host.Console(), c.console) << c.name;
        // The descriptor is complete whatever the verdict.
        EXPECT_EQ(descriptor.descriptorVersion, 1u) << c.name;
        EXPECT_STREQ(descriptor.pluginName, "Nuvrel") << c.name;
        EXPECT_EQ(descriptor.pluginVersion, FileVersion(host.plugin)) << c.name;
    }
}

// A string of the version resource's US English block, empty when absent.
std::string VersionString(const std::vector<char>& info, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    // The value found is a pointer into `info`, not a copy, so the text is copied out before
    // returning.
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
        return "";
    // The length counts the terminating null, which is dropped. A length of zero is kept apart
    // because the unsigned subtraction would wrap.
    return std::string(value, length ? length - 1 : 0);
}

// What a player sees in the file's properties: the name, and the build date
// the plugin reads from its own file as file and product version.
TEST(Plugin, VersionResourceNamesNuvrelAndCarriesTheBuildDate) {
    HostModel host;
    const std::string file = host.directory.Path() + "\\Data\\ZORV\\Plugins\\Nuvrel.dll";
    const DWORD size = GetFileVersionInfoSizeA(file.c_str(), nullptr);
    ASSERT_NE(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, info.data()));

    PluginDescriptor descriptor{};
    host.Query(AcceptedHost(), descriptor);
    const uint32_t date = descriptor.pluginVersion;  // yyyymmdd
    // 20090328 splits into 2009, 200903 % 100 = 3 and 28, which the format below writes as
    // 2009.03.28.
    const uint32_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    char text[16];
    std::snprintf(text, sizeof text, "%04u.%02u.%02u", year, month, day);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two 16-bit parts, the first in the high word: 2009 and 3 give 0x07D90003.
    // The day fills the third part and the fourth must be zero.
    EXPECT_EQ(fixed->dwFileVersionMS, year << 16 | month) << "file version, year and month";
    EXPECT_EQ(fixed->dwFileVersionLS, day << 16) << "file version, day";
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS) << "product version";
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS) << "product version";
    EXPECT_EQ(VersionString(info, "FileVersion"), text);
    EXPECT_EQ(VersionString(info, "ProductVersion"), text);
    EXPECT_EQ(VersionString(info, "ProductName"), "Nuvrel");
    EXPECT_EQ(VersionString(info, "InternalName"), "Nuvrel");
    EXPECT_EQ(VersionString(info, "OriginalFilename"), "Nuvrel.dll");
    EXPECT_NE(VersionString(info, "FileDescription"), "");
}

// Addresses of the game bytes that differ from the game as it started.
std::vector<uint32_t> ChangedGameBytes() {
    // Addresses come out in ascending order, and a byte rewritten with its old value does not
    // count as changed.
    std::vector<uint32_t> changed;
    auto game = reinterpret_cast<const uint8_t*>(GameCodeBegin);
    const auto pristine = PristineGameImage();
    for (uint32_t offset = 0; offset < pristine.size(); ++offset)
        if (game[offset] != pristine[offset]) changed.push_back(GameCodeBegin + offset);
    return changed;
}

TEST(Plugin, LoadInTheEditorKeepsTheHandleAndLeavesTheGameAlone) {
    HostModel host;
    HostInterface editor = AcceptedHost();
    editor.editorFlag = 1;
    EXPECT_TRUE(host.Load(editor));
    EXPECT_EQ(HostHandleCalls, 1) << "handleFunction calls";
    EXPECT_EQ(ChangedGameBytes().size(), 0u) << "game bytes changed in the editor";
    // Load is called without a query before it, so its own line is all the console holds.
    EXPECT_EQ(host.Console(), "load\n");
}

TEST(Plugin, LoadAnswersTrueAndWritesNoCrashLogLine) {
    HostModel host;
    EXPECT_TRUE(host.Start());
    EXPECT_EQ(HostHandleCalls, 1) << "handleFunction calls";
    EXPECT_EQ(host.Console(), "query\nextracted\nNOW\nOK\nload\n");
    EXPECT_EQ(host.CrashLog(), "") << "no record of the table is misplaced";
}

// Outside the editor every guarded site jumps into the plugin, and no other
// game byte changes.
TEST(Plugin, LoadWritesAJumpIntoThePluginAtEveryGuardedSiteAndNothingElse) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    // Fixes the size of the table, as the loop below would pass on an empty one.
    EXPECT_EQ(GuardedSites().size(), 70u) << "guarded sites in the game model";
    std::vector<uint32_t> expected;
    for (const GuardedSite& site : GuardedSites()) {
        auto code = reinterpret_cast<const uint8_t*>(site.site);
        EXPECT_EQ(code[0], 0xE9) << "patch " << site.patch << ": opcode";
        EXPECT_TRUE(host.InPlugin(JumpTarget(site.site)))
            << "patch " << site.patch << ": jump target outside Nuvrel.dll";
        // The jump takes five bytes, the opcode and a 32-bit displacement. A byte of it may happen
        // to equal the one it replaced, and ChangedGameBytes cannot see that, so only bytes that
        // really differ are expected.
        for (uint32_t byte = site.site; byte < site.site + 5; ++byte)
            if (code[byte - site.site] != PristineGameImage()[byte - GameCodeBegin])
                expected.push_back(byte);
    }
    // The table need not be in address order, while ChangedGameBytes is, and vectors compare
    // element by element. Duplicates stay in, so two overlapping sites would fail the comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ChangedGameBytes(), expected);
}

}  // namespace
