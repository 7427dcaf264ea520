// The two entry points the host calls, and the library's attach routine.
#include <windows.h>

#include "guards/patch_table.h"
#include "guards/stub_faults.h"
#include "patch/crash_log.h"
#include "plugin/build_stamp.h"
#include "plugin/diagnostic_log.h"
#include "plugin/host_interface.h"
#include "plugin/patch_switches.h"

uint32_t HostHandle = 0xFFFFFFFF;

// Nothing to set up or release: the diagnostic log is opened by static
// initialisation and closed by its exit-time handler. At the process's end,
// once its other threads are gone, the session's counts; an unload writes
// none.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID processEnds) {
    if (reason == DLL_PROCESS_DETACH && processEnds) WriteSessionCounts(PatchTable);
    return TRUE;
}

namespace {

// The jumps into the stubs stay for the life of the process: so does the
// plugin, whatever FreeLibrary another module calls.
void StayLoaded() {
    HMODULE self;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&StayLoaded), &self);
}

}  // namespace

extern "C" {

// Describes the plugin, then accepts the host and game or not. The descriptor
// is filled before any test, so a refused host still learns name and version.
bool ZORVPlugin_Query(const HostInterface* host, PluginDescriptor* descriptor) {
    LogMessage("query");
    ComputeBuildStamp();
    LogMessage("extracted");
    descriptor->descriptorVersion = 1;
    descriptor->pluginName = PluginName;
    descriptor->pluginVersion = BuildStamp.version;
    LogMessage("NOW");

    // Inside the editor the plugin stays out of the way, without a word.
    if (host->editorFlag != 0) return false;
    if (host->hostVersion < OldestHostVersion) {
        LogError("ZORV version too old (got %08X expected at least %08X)", host->hostVersion,
                 OldestHostVersion);
        LogMessage("1NOT");
        return false;
    }
    if (host->gameVersion != GameVersion) {
        LogError("incorrect Quelmire version (got %08X need %08X)", host->gameVersion, GameVersion);
        LogMessage("2NOT");
        return false;
    }
    LogMessage("OK");
    return true;
}

// Called only after a query that answered true, so the versions are not
// tested again. The handle is fetched in the editor too; the game's code is
// patched only outside it, with the patches that Nuvrel.ini leaves on, and
// the stubs are watched for faults before the first of them can run; from
// then on the plugin stays loaded. A large crash log is set aside before the
// first line that Load may write.
bool ZORVPlugin_Load(const HostInterface* host) {
    LogMessage("load");
    ComputeBuildStamp();
    SetReportBuildText(BuildStamp.text);
    HostHandle = host->handleFunction();
    if (host->editorFlag == 0) {
        StayLoaded();
        SetAsideLargeCrashLogs();
        WatchStubFaults();
        Installer(ReadPatchSwitches());
    }
    return true;
}

}  // extern "C"
