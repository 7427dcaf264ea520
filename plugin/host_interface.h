// The records exchanged with the script-extender host ZORV.
#pragma once

#include <cstddef>
#include <cstdint>

// The host's own record; only the named fields are read.
struct HostInterface {
    uint32_t hostVersion;
    uint32_t gameVersion;
    uint32_t unused08;
    uint32_t editorFlag;  // nonzero inside the game's editor
    uint32_t unused10[3];
    uint32_t (*handleFunction)();
};
static_assert(offsetof(HostInterface, editorFlag) == 0x0C);
static_assert(offsetof(HostInterface, handleFunction) == 0x1C);

struct PluginDescriptor {
    uint32_t descriptorVersion;
    const char* pluginName;
    uint32_t pluginVersion;
};
static_assert(sizeof(PluginDescriptor) == 12);

constexpr uint32_t OldestHostVersion = 12;
constexpr uint32_t GameVersion = 0x010201A0;
constexpr const char PluginName[] = "Nuvrel";

// What the host's handleFunction answered at load; 0xFFFFFFFF before.
extern uint32_t HostHandle;

extern "C" {
bool ZORVPlugin_Query(const HostInterface* host, PluginDescriptor* descriptor);
bool ZORVPlugin_Load(const HostInterface* host);
}
