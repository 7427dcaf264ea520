#include "tests/rig/host_model.h"

#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "guards/patch_table.h"
#include "tests/rig/import_patch.h"
#include "tests/rig/site_driver.h"

int HostHandleCalls = 0;
std::vector<MemoryProbe> PluginProbes;

extern "C" {
BOOL __attribute__((stdcall)) RecordReadProbe(uint32_t address, uint32_t bytes);
BOOL __attribute__((stdcall)) RecordWriteProbe(uint32_t address, uint32_t bytes);
void RecordProbe(int write, uint32_t address, uint32_t bytes) {
    PluginProbes.push_back({write != 0, address, bytes});
}
}

namespace {

uint32_t AnswerHandle() {
    ++HostHandleCalls;
    return HostHandleValue;
}

// Global because the function put in the import slot receives no pointer to a model.
int beeps = 0;
BOOL WINAPI CountBeep(UINT) {
    ++beeps;
    return TRUE;
}

// The leading bytes of a probe, which hold no address: the same in every copy.
constexpr size_t ProbeCodeCompared = 16;

// The plugin's probes, by their names in its link map (which drops the
// leading underscore), and their recorders (probe_recorder.S).
struct ProbeName {
    const char* symbol;
    Probe ownCopy, recorder;
};
// Index 0 is read and 1 is write, the same order as probeEntries and probeBytes, so PluginProbe
// can index with its bool.
const ProbeName probeNames[2] = {{"ProbeRead@8", ProbeRead, RecordReadProbe},
                                 {"ProbeWrite@8", ProbeWrite, RecordWriteProbe}};

// The symbols of a link map, at the image base its file names: each line that
// holds just an address and a name.
std::map<std::string, uint32_t> MappedSymbols(const std::string& map) {
    std::map<std::string, uint32_t> symbols;
    std::istringstream lines(map);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string address, name, more;
        // For example, "0x10001000 ProbeRead@8" is kept, while a line with a third word is
        // skipped. If a name occurs twice, emplace keeps the first address.
        if (words >> address >> name && !(words >> more) && address.rfind("0x", 0) == 0)
            symbols.emplace(name, std::strtoul(address.c_str(), nullptr, 16));
    }
    return symbols;
}

// Works on a file's bytes as well as on a loaded module, since e_lfanew is an offset from the
// start in both.
const IMAGE_NT_HEADERS32* Headers(const void* image) {
    auto base = static_cast<const uint8_t*>(image);
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

// The range the plugin's file asks for, from its headers on disk.
struct ImageRange {
    uint32_t base, size;
};
ImageRange PreferredRange(const std::wstring& path) {
    const std::string file = ReadBytes(path);
    if (file.size() < 0x400) return {0, 0};
    const IMAGE_NT_HEADERS32* headers = Headers(file.data());
    return {headers->OptionalHeader.ImageBase, headers->OptionalHeader.SizeOfImage};
}

}  // namespace

// Code pages are normally not writable, so the protection is lifted for the copy and then put
// back. The flush keeps the processor from running stale instructions.
void WriteCode(uint32_t at, const void* bytes, size_t size) {
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(at), size, PAGE_EXECUTE_READWRITE, &previous);
    std::memcpy(reinterpret_cast<void*>(at), bytes, size);
    VirtualProtect(reinterpret_cast<void*>(at), size, previous, &previous);
    FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void*>(at), size);
}

// Starts from the program's own path, not the current directory, which a HostModel changes. The +1
// keeps the backslash.
std::string BuiltFile(const std::string& name) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    return directory.substr(0, directory.find_last_of('\\') + 1) + name;
}

HostInterface AcceptedHost() {
    // The braces zero the fields that are not set below.
    HostInterface host{};
    host.hostVersion = 12;
    host.gameVersion = GameVersion;
    host.handleFunction = AnswerHandle;
    return host;
}

// Something holding the preferred range makes the loader relocate the DLL.
HMODULE LoadPlaced(const std::string& path, Placement placement) {
    return LoadPlaced(WidePath(path), placement);
}

HMODULE LoadPlaced(const std::wstring& path, Placement placement) {
    void* taken = nullptr;
    if (placement == Placement::Displaced) {
        const ImageRange preferred = PreferredRange(path);
        taken = VirtualAlloc(reinterpret_cast<void*>(preferred.base), preferred.size, MEM_RESERVE,
                             PAGE_NOACCESS);
    }
    HMODULE module = LoadLibraryW(path.c_str());
    if (taken) VirtualFree(taken, 0, MEM_RELEASE);
    return module;
}

uint32_t PreferredImageBase(const std::string& path) { return PreferredRange(WidePath(path)).base; }

HostModel::HostModel(Placement placement, const std::wstring& gameFolderName)
    : gameFolder(WidePath(directory.Path())) {
    if (!gameFolderName.empty()) {
        gameFolder += L"\\" + gameFolderName;
        CreateDirectoryW(gameFolder.c_str(), nullptr);
        SetCurrentDirectoryW(gameFolder.c_str());
    }
    MakeDirectories("Data\\ZORV\\Plugins");
    installed = gameFolder + L"\\Data\\ZORV\\Plugins\\Nuvrel.dll";
    CopyFileW(WidePath(BuiltFile("Nuvrel.dll")).c_str(), installed.c_str(), FALSE);
    beeps = 0;
    HostHandleCalls = 0;
    PluginProbes.clear();
    plugin = LoadPlaced(installed, placement);
    if (!plugin) return;
    ReplaceImport(plugin, "USER32.dll", "MessageBeep", reinterpret_cast<void*>(CountBeep));
    // The symbols of the link that made the DLL, moved to where it lies.
    const uint32_t rebase = reinterpret_cast<uint32_t>(plugin) - PreferredBase();
    for (const auto& [name, address] : MappedSymbols(ReadBytes(BuiltFile("Nuvrel.map"))))
        symbols.emplace(name, address + rebase);
    // Each probe's entry becomes a jump to its recorder, where the address
    // the map gives holds the probe's own code (and the map is not left over
    // from an older link).
    for (int write = 0; write < 2; ++write) {
        const ProbeName& probe = probeNames[write];
        const uint32_t entry = PluginSymbol(probe.symbol);
        if (!InPlugin(entry) || !InPlugin(entry + ProbeCodeCompared) ||
            std::memcmp(reinterpret_cast<const void*>(entry),
                        reinterpret_cast<const void*>(probe.ownCopy), ProbeCodeCompared) != 0)
            continue;
        probeEntries[write] = entry;
        std::memcpy(probeBytes[write], reinterpret_cast<const void*>(entry), 5);
        uint8_t jump[5] = {0xE9};
        const uint32_t displacement = reinterpret_cast<uint32_t>(probe.recorder) - (entry + 5);
        std::memcpy(jump + 1, &displacement, 4);
        WriteCode(entry, jump, sizeof jump);
    }
}

uint32_t HostModel::PluginSymbol(const std::string& name) const {
    const auto symbol = symbols.find(name);
    return symbol == symbols.end() ? 0 : symbol->second;
}

std::vector<HostModel::GuardedRow> HostModel::GuardedRows() const {
    const uint32_t begin = PluginSymbol("GuardedAccessesBegin"),
                   end = PluginSymbol("GuardedAccessesEnd");
    if (!InPlugin(begin) || end < begin) return {};
    const auto* rows = reinterpret_cast<const GuardedRow*>(begin);
    return {rows, rows + (end - begin) / sizeof(GuardedRow)};
}

uint32_t HostModel::RowAddress(uint32_t instruction) const {
    const uint32_t begin = PluginSymbol("GuardedAccessesBegin");
    const std::vector<GuardedRow> rows = GuardedRows();
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].instruction == instruction) return begin + row * sizeof(GuardedRow);
    return 0;
}

// Patch 3 is looked up as "Patch3Counter". The value is read from the plugin's live memory, so the
// plugin must still be loaded.
uint32_t HostModel::Hits(int patch) const {
    const uint32_t counter = PluginSymbol("Patch" + std::to_string(patch) + "Counter");
    return counter ? *reinterpret_cast<const uint32_t*>(counter) : 0xFFFFFFFF;
}

Probe HostModel::PluginProbe(bool write) const {
    return reinterpret_cast<Probe>(probeEntries[write]);
}

// Puts the saved bytes back but keeps the entries, so PluginProbe still returns the same addresses
// and a second call does no more than write the same bytes again.
void HostModel::StopRecordingProbes() {
    for (int write = 0; write < 2; ++write)
        if (probeEntries[write]) WriteCode(probeEntries[write], probeBytes[write], 5);
}

// The host's session ends here, though a loaded plugin stays in the process:
// its counts go back to 0, so that the process's end reports no session the
// test has already looked at, into whatever folder is current by then.
HostModel::~HostModel() {
    for (int patch = 0; plugin && patch < PatchCount; ++patch)
        if (const uint32_t counter = PluginSymbol("Patch" + std::to_string(patch) + "Counter"))
            *reinterpret_cast<uint32_t*>(counter) = 0;
    if (plugin) FreeLibrary(plugin);
    RestoreGameImage();
}

template <typename Call>
bool HostModel::WithConsole(Call call) {
    // Text already buffered belongs to the real output, so it is flushed before descriptor 1 is
    // switched.
    std::fflush(stdout);
    const int saved = _dup(1);
    // Append mode lets the output of Load follow that of Query.
    FILE* console = std::fopen((directory.Path() + "\\console.txt").c_str(), "ab");
    _dup2(_fileno(console), 1);
    const bool answer = call();
    // This flush must precede the switch back, or buffered text from the call would end up in the
    // real output.
    std::fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    std::fclose(console);
    return answer;
}

// The export is looked up by name, and decltype takes its signature from the declared entry point.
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
    // The descriptor is discarded, and a refused query means Load is not called.
    return Query(host, descriptor) && Load(host);
}

std::string HostModel::Console() const { return ReadBytes(directory.Path() + "\\console.txt"); }

std::string HostModel::CrashLog() const { return ReadBytes(gameFolder + L"\\Nuvrel.log"); }

int HostModel::Reports() const {
    const std::string log = CrashLog();
    int count = 0;
    // Each search resumes one character past the last match. An absent log reads as empty and
    // counts 0.
    for (size_t at = log.find("prevented crash"); at != std::string::npos;
         at = log.find("prevented crash", at + 1))
        ++count;
    return count;
}

int HostModel::Beeps() const { return beeps; }

// The range is half-open: base is inside, base + SizeOfImage is not. The size comes from the
// loaded headers, so this needs a loaded plugin.
bool HostModel::InPlugin(uint32_t address) const {
    const uint32_t base = reinterpret_cast<uint32_t>(plugin);
    return address >= base && address < base + Headers(plugin)->OptionalHeader.SizeOfImage;
}

uint32_t HostModel::PreferredBase() const { return PreferredRange(installed).base; }

std::string ProbeText(const std::vector<MemoryProbe>& probes) {
    std::string text;
    for (const MemoryProbe& p : probes) {
        // The longest entry, "write 0xffffffff/4294967295 ", takes 28 characters and a terminator,
        // so 32 bytes are enough.
        char probe[32];
        std::snprintf(probe, sizeof probe, "%s 0x%08x/%u ", p.write ? "write" : "read", p.address,
                      p.bytes);
        text += probe;
    }
    return text;
}
