// The levelled progress log of the entry points: a file (the null device) and
// the console.
#pragma once

#include <cstdarg>
#include <cstdio>

class DiagnosticLog {
public:
    void Open(const char* name);
    void Close();
    void Emit(int level, const char* format, va_list arguments);
    void WriteLine(const char* text);

private:
    static constexpr int fileThreshold = 5;
    static constexpr int consoleThreshold = 3;
    FILE* file = nullptr;
    char line[8192];
};

void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
