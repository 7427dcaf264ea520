// The build date, read from the link time stamp of the plugin's own file.
#pragma once

#include <cstdint>

struct BuildStampData {
    char text[100];    // "yyyy-mm-dd", or "0000-00-00" when not derived
    uint32_t version;  // yyyymmdd; 0 until derived once
};
extern BuildStampData BuildStamp;

void ComputeBuildStamp();
