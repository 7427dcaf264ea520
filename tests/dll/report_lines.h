// The register line of a report, as the tests of the built plugin expect it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>

inline std::string RegisterLine(uint32_t eax, uint32_t ebx, uint32_t ecx, uint32_t edx,
                                uint32_t esi, uint32_t edi, uint32_t esp, uint32_t ebp) {
    char line[160];
    std::snprintf(
        line, sizeof line,
        "\t\t\t\t\teax=%08x ebx=%08x ecx=%08x edx=%08x esi=%08x edi=%08x esp=%08x ebp=%08x\r\n",
        eax, ebx, ecx, edx, esi, edi, esp, ebp);
    return line;
}

// The register line that follows the first report in the log.
inline std::string FirstRegisterLine(const std::string& log) {
    const size_t at = log.find("\t\t\t\t\teax=");
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) + 1 - at);
}

// A log without the lines a report writes between its register line and its
// empty line to name the modules behind the game's stack and registers
// ("called from: ", "modules: "), for the tests of the other lines.
inline std::string WithoutModuleLines(const std::string& log) {
    static const std::regex moduleLines("\t{5}(called from|modules): [^\r\n]*\r\n");
    return std::regex_replace(log, moduleLines, "");
}
