#include "tests/rig/host_model.h"

#include <io.h>

#include <cstdio>

#include "tests/rig/import_patch.h"
#include "tests/rig/site_driver.h"

int HostHandleCalls = 0;
std::vector<MemoryProbe> PluginProbes;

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

decltype(&IsBadReadPtr) systemIsBadReadPtr;
decltype(&IsBadWritePtr) systemIsBadWritePtr;

BOOL WINAPI RecordReadProbe(const void* address, UINT_PTR bytes) {
    PluginProbes.push_back({false, reinterpret_cast<uint32_t>(address), bytes});
    return systemIsBadReadPtr(address, bytes);
}

BOOL WINAPI RecordWriteProbe(void* address, UINT_PTR bytes) {
    PluginProbes.push_back({true, reinterpret_cast<uint32_t>(address), bytes});
    return systemIsBadWritePtr(address, bytes);
}

const IMAGE_NT_HEADERS32* Headers(const void* image) {
    auto base = static_cast<const uint8_t*>(image);
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

// The range the plugin's file asks for, from its headers on disk.
struct ImageRange {
    uint32_t base, size;
};
ImageRange PreferredRange(const std::string& path) {
    const std::string file = ReadBytes(path);
    if (file.size() < 0x400) return {0, 0};
    const IMAGE_NT_HEADERS32* headers = Headers(file.data());
    return {headers->OptionalHeader.ImageBase, headers->OptionalHeader.SizeOfImage};
}

}  // namespace

std::string BuiltFile(const std::string& name) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    return directory.substr(0, directory.find_last_of('\\') + 1) + name;
}

HostInterface AcceptedHost() {
    HostInterface host{};
    host.hostVersion = 12;
    host.gameVersion = GameVersion;
    host.handleFunction = AnswerHandle;
    return host;
}

// Something holding the preferred range makes the loader relocate the DLL.
HMODULE LoadPlaced(const std::string& path, Placement placement) {
    void* taken = nullptr;
    if (placement == Placement::Displaced) {
        const ImageRange preferred = PreferredRange(path);
        taken = VirtualAlloc(reinterpret_cast<void*>(preferred.base), preferred.size, MEM_RESERVE,
                             PAGE_NOACCESS);
    }
    HMODULE module = LoadLibraryA(path.c_str());
    if (taken) VirtualFree(taken, 0, MEM_RELEASE);
    return module;
}

uint32_t PreferredImageBase(const std::string& path) { return PreferredRange(path).base; }

HostModel::HostModel(Placement placement) {
    MakeDirectories("Data\\ZORV\\Plugins");
    const std::string installed = directory.Path() + "\\Data\\ZORV\\Plugins\\Nuvrel.dll";
    CopyFileA(BuiltFile("Nuvrel.dll").c_str(), installed.c_str(), FALSE);
    beeps = 0;
    HostHandleCalls = 0;
    PluginProbes.clear();
    plugin = LoadPlaced(installed, placement);
    if (!plugin) return;
    ReplaceImport(plugin, "USER32.dll", "MessageBeep", reinterpret_cast<void*>(CountBeep));
    systemIsBadReadPtr = reinterpret_cast<decltype(&IsBadReadPtr)>(ReplaceImport(
        plugin, "KERNEL32.dll", "IsBadReadPtr", reinterpret_cast<void*>(RecordReadProbe)));
    systemIsBadWritePtr = reinterpret_cast<decltype(&IsBadWritePtr)>(ReplaceImport(
        plugin, "KERNEL32.dll", "IsBadWritePtr", reinterpret_cast<void*>(RecordWriteProbe)));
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

int HostModel::Reports() const {
    const std::string log = CrashLog();
    int count = 0;
    for (size_t at = log.find("prevented crash"); at != std::string::npos;
         at = log.find("prevented crash", at + 1))
        ++count;
    return count;
}

int HostModel::Beeps() const { return beeps; }

bool HostModel::InPlugin(uint32_t address) const {
    const uint32_t base = reinterpret_cast<uint32_t>(plugin);
    return address >= base && address < base + Headers(plugin)->OptionalHeader.SizeOfImage;
}

uint32_t HostModel::PreferredBase() const {
    return PreferredImageBase(directory.Path() + "\\Data\\ZORV\\Plugins\\Nuvrel.dll");
}
