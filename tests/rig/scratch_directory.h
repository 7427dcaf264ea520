// A fresh, empty working directory for one test: made and entered on
// construction, left and removed with everything in it on destruction.
#pragma once

#include <string>

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return path; }

private:
    std::string path;
    std::string previous;
};

// The user's temporary folder, as GetTempPath finds it, moved to a new folder
// of that name in the current directory while the object lives: the crash
// log's last place lies there, out of the way of other tests.
class MovedTemporaryFolder {
public:
    explicit MovedTemporaryFolder(const std::string& name = "temporary");
    ~MovedTemporaryFolder();
    MovedTemporaryFolder(const MovedTemporaryFolder&) = delete;
    MovedTemporaryFolder& operator=(const MovedTemporaryFolder&) = delete;

    // The full path of the crash log's name there.
    const std::string& CrashLogPath() const { return crashLog; }

private:
    std::string crashLog;
    std::string previous[2];  // TMP and TEMP, which GetTempPath reads in that order
    bool wasSet[2];
};

// Creates each folder of a relative path such as "Data\\ZORV\\Plugins".
void MakeDirectories(const std::string& path);
// A path in the ANSI code page, in wide characters.
std::wstring WidePath(const std::string& path);
// The bytes of a file, empty when it cannot be read.
std::string ReadBytes(const std::string& path);
std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::string& path, const std::string& bytes);
void WriteBytes(const std::wstring& path, const std::string& bytes);
// Removes a file or a folder with everything in it, whatever their names;
// nothing when absent.
void RemovePath(const std::string& path);
