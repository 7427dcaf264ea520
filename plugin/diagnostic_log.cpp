// The diagnostic log: one process-wide instance, opened on the null device
// while the library initialises and closed by an exit-time handler.
#include "plugin/diagnostic_log.h"

#include <share.h>

#include <cstdlib>

namespace {

DiagnosticLog diagnostics;

void CloseDiagnostics() { diagnostics.Close(); }

// Runs during static initialisation, before the host can call an entry point.
struct DiagnosticsStart {
    DiagnosticsStart() {
        diagnostics.Open("NUL");
        std::atexit(CloseDiagnostics);
    }
} diagnosticsStart;

}  // namespace

// Tries the name itself, then the name followed by 0 to 4; keeps the first
// that opens. When none does, only the console receives lines.
void DiagnosticLog::Open(const char* name) {
    file = _fsopen(name, "w", _SH_DENYWR);
    char numbered[1024];
    for (int counter = 0; !file && counter < 5; ++counter) {
        std::snprintf(numbered, sizeof numbered, "%s%d", name, counter);
        file = _fsopen(numbered, "w", _SH_DENYWR);
    }
}

void DiagnosticLog::Close() {
    if (!file) return;
    std::fclose(file);
    file = nullptr;
}

// A text longer than the line buffer is cut at its end. Results of writes
// are not looked at: a failed write loses that text and nothing else.
void DiagnosticLog::Emit(int level, const char* format, va_list arguments) {
    const bool toFile = level <= fileThreshold;
    const bool toConsole = level <= consoleThreshold;
    if (!toFile && !toConsole) return;
    std::vsnprintf(line, sizeof line, format, arguments);
    line[sizeof line - 1] = '\0';
    if (toFile) WriteLine(line);
    if (toConsole) std::printf("%s\n", line);
}

// Flushed after the text and after the line end, so a crash loses nothing.
void DiagnosticLog::WriteLine(const char* text) {
    if (!file) return;
    std::fputs(text, file);
    std::fflush(file);
    std::fputs("\n", file);
    std::fflush(file);
}

void LogMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    diagnostics.Emit(3, format, arguments);
    va_end(arguments);
}

void LogError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    diagnostics.Emit(1, format, arguments);
    va_end(arguments);
}
