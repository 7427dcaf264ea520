// Nuvrel.ini: where it lies, how its [Patches] section is read, and what
// its entries mean.
#include "plugin/patch_switches.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "patch/crash_log.h"

namespace {

constexpr char SettingsFileName[] = "Nuvrel.ini";

// The section is read into a buffer that grows until it fits, up to a size
// no sound file comes near; beyond that the rest is not read.
constexpr DWORD FirstSectionBytes = 0x1000;
constexpr DWORD LargestSectionBytes = 0x100000;

// An ignored entry is quoted up to this many characters, then "...", which
// also marks an entry that the section's size cut.
constexpr size_t QuotedCharacters = 64;

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return std::string_view(text.data() + first, text.find_last_not_of(Blanks) - first + 1);
}

// A patch number as the table lists it: decimal, without sign, blanks or
// leading zeros.
int PatchNumber(std::string_view key) {
    if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] == '0')) return -1;
    int number = 0;
    for (char digit : key) {
        if (digit < '0' || digit > '9') return -1;
        number = number * 10 + (digit - '0');
    }
    return number < PatchCount ? number : -1;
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
// code; false when it does not fit.
bool SettingsFilePath(char (&path)[MAX_PATH]) {
    HMODULE self;
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(&ReadPatchSwitches), &self))
        return false;
    const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    char* const name = std::strrchr(path, '\\');
    if (!name) return false;
    const size_t folder = name + 1 - path;
    if (folder + sizeof SettingsFileName > MAX_PATH) return false;
    std::memcpy(path + folder, SettingsFileName, sizeof SettingsFileName);
    return true;
}

}  // namespace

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
PatchSwitches ReadPatchSwitches() {
    char path[MAX_PATH];
    if (!SettingsFilePath(path)) return {};
    char* buffer = nullptr;
    for (DWORD size = FirstSectionBytes;; size *= 2) {
        char* const grown = static_cast<char*>(std::realloc(buffer, size));
        if (!grown) break;
        buffer = grown;
        const DWORD length = GetPrivateProfileSectionA("Patches", buffer, size, path);
        if (length + 2 < size || size == LargestSectionBytes) {
            const PatchSwitches switches = SwitchesOfSection(buffer, length, length + 2 >= size);
            std::free(buffer);
            return switches;
        }
    }
    std::free(buffer);
    return {};
}
