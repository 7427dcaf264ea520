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

// Creates each folder of a relative path such as "Data\\ZORV\\Plugins".
void MakeDirectories(const std::string& path);
// The bytes of a file, empty when it cannot be read.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Removes a file or a folder with everything in it; nothing when absent.
void RemovePath(const std::string& path);
