// A model of the host ZORV for one test: a fresh working directory holding the
// built plugin at Data\ZORV\Plugins\Nuvrel.dll, made current, with the plugin
// loaded from there and its two entry points called as the host calls them.
#pragma once

#include <windows.h>

#include <string>

#include "plugin/host_interface.h"
#include "tests/rig/scratch_directory.h"

// A host the plugin accepts: version 12, the supported game, not the editor.
HostInterface AcceptedHost();

class HostModel {
public:
    HostModel();   // installs and loads the plugin
    ~HostModel();  // unloads it, leaves and removes the directory, restores the game image
    HostModel(const HostModel&) = delete;
    HostModel& operator=(const HostModel&) = delete;

    bool Query(const HostInterface& host, PluginDescriptor& descriptor);
    bool Load(const HostInterface& host);
    // Query, then Load when the query accepts.
    bool Start(const HostInterface& host = AcceptedHost());

    std::string Console() const;            // what the plugin printed during its calls
    std::string CrashLog() const;           // the working directory's Nuvrel.log, empty when absent
    int Beeps() const;                      // MessageBeep calls made by the plugin
    bool InPlugin(uint32_t address) const;  // inside the loaded plugin's image

    ScratchDirectory directory;
    HMODULE plugin = nullptr;

private:
    template <typename Call>
    bool WithConsole(Call call);
};

// Host's handle function: counts its calls and answers HostHandleValue.
constexpr uint32_t HostHandleValue = 0x00C0FFEE;
extern int HostHandleCalls;
