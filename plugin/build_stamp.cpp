// The build stamp: the link date in the COFF header of the plugin's own file.
#include "plugin/build_stamp.h"

#include <share.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "plugin/host_interface.h"

BuildStampData BuildStamp;

namespace {

constexpr char PluginFolder[] = "Data\\ZORV\\Plugins\\";
constexpr char PluginExtension[] = ".dll";

constexpr int DosHeaderSize = 64;
constexpr int NewHeaderOffset = 0x3C;  // e_lfanew: file offset of the PE signature
constexpr int SignatureSize = 4;       // "PE\0\0", not verified
constexpr int FileHeaderSize = 20;     // the COFF file header
constexpr int TimeDateStampOffset = 4;

uint32_t LittleEndian32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The TimeDateStamp of the file at `path`; false when the file cannot be
// opened or is too short to hold the headers, so that bytes never read are
// never taken for a stamp.
bool ReadTimeDateStamp(const char* path, uint32_t* stamp) {
    FILE* file = _fsopen(path, "rb", _SH_DENYNO);
    if (!file) return false;
    unsigned char dosHeader[DosHeaderSize];
    unsigned char fileHeader[FileHeaderSize];
    bool complete = std::fread(dosHeader, 1, sizeof dosHeader, file) == sizeof dosHeader;
    if (complete) {
        const uint32_t signatureOffset = LittleEndian32(dosHeader + NewHeaderOffset);
        complete =
            signatureOffset <= LONG_MAX - SignatureSize &&
            std::fseek(file, static_cast<long>(signatureOffset + SignatureSize), SEEK_SET) == 0 &&
            std::fread(fileHeader, 1, sizeof fileHeader, file) == sizeof fileHeader;
    }
    std::fclose(file);
    if (complete) *stamp = LittleEndian32(fileHeader + TimeDateStampOffset);
    return complete;
}

}  // namespace

void ComputeBuildStamp() {
    // Every call starts from the default, so a failed call never shows an
    // older date; the version keeps the last one derived.
    std::strcpy(BuildStamp.text, "0000-00-00");

    char path[sizeof PluginFolder + sizeof PluginName + sizeof PluginExtension];
    std::snprintf(path, sizeof path, "%s%s%s", PluginFolder, PluginName, PluginExtension);
    uint32_t stamp;
    if (!ReadTimeDateStamp(path, &stamp)) return;

    // Zero-extended to 64 bits, so stamps from 2038 on are still dates.
    const __time64_t linkTime = stamp;
    const tm* date = _gmtime64(&linkTime);
    if (!date) return;
    const uint16_t year = date->tm_year + 1900;
    const uint8_t month = date->tm_mon + 1;
    const int day = date->tm_mday;
    BuildStamp.version = static_cast<uint32_t>(year * 10000.0 + month * 100.0 + day);
    std::snprintf(BuildStamp.text, sizeof BuildStamp.text, "%04d-%02d-%02d", year, month, day);
}
