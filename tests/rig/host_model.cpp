#include "tests/rig/host_model.h"

#include <io.h>

#include <cstdio>

#include "tests/rig/import_patch.h"
#include "tests/rig/site_driver.h"

int HostHandleCalls = 0;

namespace {

uint32_t AnswerHandle() {
    ++HostHandleCalls;
    return HostHandleValue;
}

int beeps = 0;
BOOL WINAPI CountBeep(UINT) {
    ++beeps;
    return TRUE;
}

std::string BuiltPluginPath() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    return directory.substr(0, directory.find_last_of('\\') + 1) + "Nuvrel.dll";
}

}  // namespace

HostInterface AcceptedHost() {
    HostInterface host{};
    host.hostVersion = 12;
    host.gameVersion = GameVersion;
    host.handleFunction = AnswerHandle;
    return host;
}

HostModel::HostModel() {
    MakeDirectories("Data\\ZORV\\Plugins");
    const std::string installed = directory.Path() + "\\Data\\ZORV\\Plugins\\Nuvrel.dll";
    CopyFileA(BuiltPluginPath().c_str(), installed.c_str(), FALSE);
    beeps = 0;
    HostHandleCalls = 0;
    plugin = LoadLibraryA(installed.c_str());
    if (plugin)
        ReplaceImport(plugin, "USER32.dll", "MessageBeep", reinterpret_cast<void*>(CountBeep));
}

HostModel::~HostModel() {
    if (plugin) FreeLibrary(plugin);
    RestoreGameImage();
}

template <typename Call>
bool HostModel::WithConsole(Call call) {
    std::fflush(stdout);
    const int saved = _dup(1);
    FILE* console = std::fopen((directory.Path() + "\\console.txt").c_str(), "ab");
    _dup2(_fileno(console), 1);
    const bool answer = call();
    std::fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    std::fclose(console);
    return answer;
}

bool HostModel::Query(const HostInterface& host, PluginDescriptor& descriptor) {
    auto query = reinterpret_cast<decltype(&ZORVPlugin_Query)>(
        reinterpret_cast<void*>(GetProcAddress(plugin, "ZORVPlugin_Query")));
    return WithConsole([&] { return query(&host, &descriptor); });
}

bool HostModel::Load(const HostInterface& host) {
    auto load = reinterpret_cast<decltype(&ZORVPlugin_Load)>(
        reinterpret_cast<void*>(GetProcAddress(plugin, "ZORVPlugin_Load")));
    return WithConsole([&] { return load(&host); });
}

bool HostModel::Start(const HostInterface& host) {
    PluginDescriptor descriptor{};
    return Query(host, descriptor) && Load(host);
}

std::string HostModel::Console() const { return ReadBytes(directory.Path() + "\\console.txt"); }

std::string HostModel::CrashLog() const { return ReadBytes(directory.Path() + "\\Nuvrel.log"); }

int HostModel::Beeps() const { return beeps; }

bool HostModel::InPlugin(uint32_t address) const {
    const uint32_t base = reinterpret_cast<uint32_t>(plugin);
    auto headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    return address >= base && address < base + headers->OptionalHeader.SizeOfImage;
}
