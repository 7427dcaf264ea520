#include "tests/rig/scratch_directory.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

ScratchDirectory::ScratchDirectory() {
    static int made = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char name[MAX_PATH];
    // The process id separates running programs and the counter separates directories within one,
    // as in "nuvrel-1234-0".
    std::snprintf(name, sizeof name, "%snuvrel-%lu-%d", temp, GetCurrentProcessId(), made++);
    path = name;
    // A process id can be reused, so leftovers under the same name are cleared.
    RemovePath(path);
    CreateDirectoryA(path.c_str(), nullptr);
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    previous = current;
    SetCurrentDirectoryA(path.c_str());
}

ScratchDirectory::~ScratchDirectory() {
    // Windows does not remove a directory that is a process's current one, so it is left first.
    SetCurrentDirectoryA(previous.c_str());
    RemovePath(path);
}

namespace {

const char* const TemporaryVariables[2] = {"TMP", "TEMP"};

void RemoveWidePath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") RemoveWidePath(path + L"\\" + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace

std::wstring WidePath(const std::string& path) {
    std::wstring wide(path.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()),
                                    wide.data(), static_cast<int>(wide.size())));
    return wide;
}

MovedTemporaryFolder::MovedTemporaryFolder(const std::string& name) {
    CreateDirectoryA(name.c_str(), nullptr);
    char full[MAX_PATH];
    GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
    crashLog = std::string(full) + "\\Nuvrel.log";
    for (int variable = 0; variable < 2; ++variable) {
        char value[MAX_PATH];
        const DWORD length = GetEnvironmentVariableA(TemporaryVariables[variable], value, MAX_PATH);
        wasSet[variable] = length > 0 && length < MAX_PATH;
        if (wasSet[variable]) previous[variable] = value;
        SetEnvironmentVariableA(TemporaryVariables[variable], full);
    }
}

MovedTemporaryFolder::~MovedTemporaryFolder() {
    for (int variable = 0; variable < 2; ++variable)
        SetEnvironmentVariableA(TemporaryVariables[variable],
                                wasSet[variable] ? previous[variable].c_str() : nullptr);
}

void MakeDirectories(const std::string& path) {
    for (size_t end = path.find('\\');; end = path.find('\\', end + 1)) {
        // "Data\\ZORV" creates "Data", then "Data\\ZORV": at npos, substr yields the whole path. A
        // folder that already exists is no obstacle.
        CreateDirectoryA(path.substr(0, end).c_str(), nullptr);
        if (end == std::string::npos) break;
    }
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps line endings as they are stored.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ReadBytes(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), bytes.size());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), bytes.size());
}

void RemovePath(const std::string& path) { RemoveWidePath(WidePath(path)); }
