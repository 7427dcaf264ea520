// Nuvrel.ini: where it lies, how its [Patches] section is read, and what
// its entries mean.
#include "plugin/patch_switches.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string_view>

#include "patch/crash_log.h"

namespace {

constexpr wchar_t SettingsFileName[] = L"Nuvrel.ini";
constexpr wchar_t SectionName[] = L"Patches";

// The section is read into a buffer that grows until it fits, up to a size
// no sound file comes near; beyond that the rest is not read.
constexpr DWORD FirstSectionCharacters = 0x1000;
constexpr DWORD LargestSectionCharacters = 0x100000;

// An ignored entry is quoted up to this many characters, then "...", which
// also marks an entry that the section's size cut.
constexpr size_t QuotedCharacters = 64;

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return std::string_view(text.data() + first, text.find_last_not_of(Blanks) - first + 1);
}

void WriteIgnored(std::string_view entry, bool cut, int& ignoredLines) {
    if (ignoredLines++ >= IgnoredLineLimit) return;
    if (entry.size() > QuotedCharacters) {
        entry = std::string_view(entry.data(), QuotedCharacters);
        cut = true;
    }
    CrashLogLine("Nuvrel.ini: ignored '%.*s%s'", static_cast<int>(entry.size()), entry.data(),
                 cut ? "..." : "");
}

// The full path of Nuvrel.ini in the folder of the module that holds this
// code, in wide characters, as a folder's name may hold any; false when it
// does not fit.
bool SettingsFilePath(wchar_t (&path)[MAX_PATH]) {
    HMODULE self;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&ReadPatchSwitches), &self))
        return false;
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    wchar_t* const name = std::wcsrchr(path, L'\\');
    if (!name) return false;
    const size_t folder = name + 1 - path;
    if (folder + std::size(SettingsFileName) > MAX_PATH) return false;
    std::memcpy(path + folder, SettingsFileName, sizeof SettingsFileName);
    return true;
}

// Whether the profile functions name [Patches] among the file's sections.
bool ListsPatchesSection(const wchar_t* path) {
    wchar_t names[0x1000];
    const DWORD length = GetPrivateProfileSectionNamesW(names, std::size(names), path);
    for (const wchar_t* name = names; name < names + length && *name; name += std::wcslen(name) + 1)
        if (_wcsicmp(name, SectionName) == 0) return true;
    return false;
}

// Some systems' profile functions take a UTF-8 byte order mark for part of
// the file's first line, and so a [Patches] header behind it for none: true
// when the file begins so and they find no such section.
bool MarkHidesTheSection(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char start[64];
    DWORD read = 0;
    const bool wasRead = ReadFile(file, start, sizeof start, &read, nullptr);
    CloseHandle(file);
    constexpr std::string_view Mark = "\xEF\xBB\xBF", Header = "[Patches]";
    const std::string_view text(start, wasRead ? read : 0);
    if (!text.starts_with(Mark)) return false;
    const std::string_view behind(text.data() + Mark.size(), text.size() - Mark.size());
    const std::string_view line = Trimmed(
        std::string_view(behind.data(), std::min(behind.find_first_of("\r\n"), behind.size())));
    return line.size() == Header.size() &&
           _strnicmp(line.data(), Header.data(), Header.size()) == 0 && !ListsPatchesSection(path);
}

// The switches of a section as the wide profile functions hand it out, its
// entries taken in the ANSI code page as the narrow ones would hand them out.
PatchSwitches SwitchesOfWideSection(const wchar_t* section, DWORD length, bool lastEntryCut) {
    if (length == 0) return {};
    const int bytes = WideCharToMultiByte(CP_ACP, 0, section, length, nullptr, 0, nullptr, nullptr);
    char* const text = bytes > 0 ? static_cast<char*>(std::malloc(bytes)) : nullptr;
    if (!text) return {};
    WideCharToMultiByte(CP_ACP, 0, section, length, text, bytes, nullptr, nullptr);
    const PatchSwitches switches = SwitchesOfSection(text, bytes, lastEntryCut);
    std::free(text);
    return switches;
}

}  // namespace

int PatchNumber(std::string_view key) {
    if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] == '0')) return -1;
    int number = 0;
    for (char digit : key) {
        if (digit < '0' || digit > '9') return -1;
        number = number * 10 + (digit - '0');
    }
    return number < PatchCount ? number : -1;
}

// An entry that means nothing is ignored, and so is every entry after the
// first that means something for the same patch: the first one decides, as
// it does for the profile functions' own lookup of a key. Comment lines and
// blank ones, which some systems hand out with the section, are passed over.
PatchSwitches SwitchesOfSection(const char* section, size_t length, bool lastEntryCut) {
    PatchSwitches switches;
    bool decided[PatchCount] = {};
    int ignoredLines = 0;
    for (size_t at = 0; at < length;) {
        const std::string_view entry(section + at, strnlen(section + at, length - at));
        at += entry.size() + 1;
        const std::string_view text = Trimmed(entry);
        if (text.empty() || text.starts_with(';')) continue;
        if (lastEntryCut && at >= length) {
            WriteIgnored(entry, true, ignoredLines);
            continue;
        }
        const size_t equals = text.find('=');
        const int patch = equals == std::string_view::npos
                              ? -1
                              : PatchNumber(Trimmed(std::string_view(text.data(), equals)));
        const std::string_view value =
            equals == std::string_view::npos
                ? std::string_view{}
                : Trimmed(std::string_view(text.data() + equals + 1, text.size() - equals - 1));
        if (patch < 0 || decided[patch] || (value != "0" && value != "1")) {
            WriteIgnored(entry, false, ignoredLines);
            continue;
        }
        decided[patch] = true;
        switches.off[patch] = value == "0";
    }
    for (int patch = 0; patch < PatchCount; ++patch)
        if (switches.off[patch])
            CrashLogLine("Patch %d (%s) is switched off in Nuvrel.ini", patch,
                         PatchTable[patch].record->label);
    return switches;
}

// One call of the profile functions for the whole section, repeated with a
// larger buffer while it does not fit: they answer the size less two then.
// An empty answer may come from a byte order mark they did not read
// through, which the line names.
PatchSwitches ReadPatchSwitches() {
    wchar_t path[MAX_PATH];
    if (!SettingsFilePath(path)) return {};
    wchar_t* buffer = nullptr;
    for (DWORD size = FirstSectionCharacters;; size *= 2) {
        wchar_t* const grown = static_cast<wchar_t*>(std::realloc(buffer, size * sizeof(wchar_t)));
        if (!grown) break;
        buffer = grown;
        const DWORD length = GetPrivateProfileSectionW(SectionName, buffer, size, path);
        if (length + 2 < size || size == LargestSectionCharacters) {
            if (length == 0 && MarkHidesTheSection(path))
                CrashLogLine(
                    "Nuvrel.ini: [Patches] behind a UTF-8 byte order mark is not read; "
                    "save the file without the mark");
            const PatchSwitches switches =
                SwitchesOfWideSection(buffer, length, length + 2 >= size);
            std::free(buffer);
            return switches;
        }
    }
    std::free(buffer);
    return {};
}
