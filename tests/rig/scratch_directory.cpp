/*
 * Gives a test its own current directory under the system's temporary folder, with helpers for
 * files and folder trees. The constructor remembers the previous directory, and the destructor
 * returns to it before deleting the tree. Directories of nested lifetime must therefore end in
 * reverse order.
 */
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

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), bytes.size());
}

void RemovePath(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // A read-only file would refuse deletion. The old attributes, read above, still tell a file
    // from a folder.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Following "." or ".." would recurse into the same folder or climb out of it.
            if (name != "." && name != "..") RemovePath(path + "\\" + name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Comes last because a folder must be empty to be removed.
    RemoveDirectoryA(path.c_str());
}
