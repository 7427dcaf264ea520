// A model of the host ZORV for one test: a fresh working directory, the game's
// folder, holding the built plugin at Data\ZORV\Plugins\Nuvrel.dll, made
// current, with the plugin loaded from there and its two entry points called
// as the host calls them.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "patch/guard.h"
#include "plugin/host_interface.h"
#include "tests/rig/probe_calls.h"
#include "tests/rig/scratch_directory.h"

// A host the plugin accepts: version 12, the supported game, not the editor.
HostInterface AcceptedHost();

// Where the plugin is loaded: at the base its file prefers, or elsewhere
// because something already holds that range and the loader relocates it.
enum class Placement { Preferred, Displaced };

// A file built beside this program.
std::string BuiltFile(const std::string& name);
// Loads a DLL as the placement says; null when it cannot be loaded.
HMODULE LoadPlaced(const std::string& path, Placement placement);
HMODULE LoadPlaced(const std::wstring& path, Placement placement);
// The image base a DLL's file names.
uint32_t PreferredImageBase(const std::string& path);

class HostModel {
public:
    // Installs and loads the plugin; the game's folder is the working
    // directory, or a folder of that name in it.
    explicit HostModel(Placement placement = Placement::Preferred,
                       const std::wstring& gameFolderName = L"");
    ~HostModel();  // unloads it, leaves and removes the directory, restores the game image
    HostModel(const HostModel&) = delete;
    HostModel& operator=(const HostModel&) = delete;

    bool Query(const HostInterface& host, PluginDescriptor& descriptor);
    bool Load(const HostInterface& host);
    // Query, then Load when the query accepts.
    bool Start(const HostInterface& host = AcceptedHost());

    std::string Console() const;            // what the plugin printed during its calls
    std::string CrashLog() const;           // the game folder's Nuvrel.log, empty when absent
    int Reports() const;                    // the prevented-crash lines in it
    int Beeps() const;                      // MessageBeep calls made by the plugin
    bool InPlugin(uint32_t address) const;  // inside the loaded plugin's image
    uint32_t PreferredBase() const;         // the image base the plugin's file names

    // Where a symbol of the plugin lies as loaded, by the link map the build
    // writes beside the stripped DLL; 0 when the map does not list it.
    uint32_t PluginSymbol(const std::string& name) const;
    // The plugin's table of guarded accesses as loaded: each row's
    // instruction and fixup; empty when the map does not show it.
    struct GuardedRow {
        uint32_t instruction, fixup;
    };
    std::vector<GuardedRow> GuardedRows() const;
    // Where the table's row for `instruction` lies, as loaded; 0: none.
    uint32_t RowAddress(uint32_t instruction) const;
    // A patch's reports since Load, from its PatchCounter; 0xFFFFFFFF when
    // the map does not show the counter.
    uint32_t Hits(int patch) const;
    // The plugin's own ProbeRead or ProbeWrite; null when the map does not
    // show them. Until StopRecordingProbes, each call is noted in PluginProbes.
    Probe PluginProbe(bool write) const;
    void StopRecordingProbes();

    ScratchDirectory directory;
    HMODULE plugin = nullptr;

private:
    template <typename Call>
    bool WithConsole(Call call);
    std::wstring gameFolder;                  // full path
    std::wstring installed;                   // the plugin's file, full path
    std::map<std::string, uint32_t> symbols;  // Nuvrel.map's, as loaded
    uint32_t probeEntries[2] = {};            // read, write; 0: not recorded
    uint8_t probeBytes[2][5];                 // what each entry held before its jump
};

// Writes bytes into a loaded image, code or read-only data, whatever the
// page's protection, and puts that protection back.
void WriteCode(uint32_t at, const void* bytes, size_t size);

// Host's handle function: counts its calls and answers HostHandleValue.
constexpr uint32_t HostHandleValue = 0x00C0FFEE;
extern int HostHandleCalls;

// Every ProbeRead and ProbeWrite call the plugin makes, in order.
struct MemoryProbe {
    bool write;
    uint32_t address;
    uint32_t bytes;
};
extern std::vector<MemoryProbe> PluginProbes;
// Probes as text for an assertion's message: "read 0x30000104/4 write ...".
std::string ProbeText(const std::vector<MemoryProbe>& probes);
