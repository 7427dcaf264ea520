// The lines of a report that name who is behind the game's stack and
// registers, through the built plugin, with ReportCaller.dll as another
// module of the game's process: a return address right after a call in it is
// named with its offset, a pointer into its headers or into code after no
// call is not; a register into its data or headers is named; an unreadable
// page above the stack's first words ends the search without a fault; a
// module's name comes without its folder and in the ANSI code page; and a
// report does not wait while another thread holds the loader lock.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

// ReportCaller.dll, or a copy of it, loaded from a path.
class CallerModule {
public:
    explicit CallerModule(const std::wstring& path)
        : module(LoadLibraryW(path.c_str())), name(AnsiName(path)) {}
    ~CallerModule() {
        if (module) FreeLibrary(module);
    }
    CallerModule(const CallerModule&) = delete;
    CallerModule& operator=(const CallerModule&) = delete;

    uint32_t Base() const { return reinterpret_cast<uint32_t>(module); }
    uint32_t Export(const char* symbol) const {
        return reinterpret_cast<uint32_t>(GetProcAddress(module, symbol));
    }
    uint32_t Size() const {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
        return reinterpret_cast<const IMAGE_NT_HEADERS32*>(Base() + dos->e_lfanew)
            ->OptionalHeader.SizeOfImage;
    }
    // An address in it as a report names it.
    std::string Named(uint32_t address) const {
        char offset[16];
        std::snprintf(offset, sizeof offset, "+0x%x", address - Base());
        return name + offset;
    }

    const HMODULE module;

private:
    // The file's name without its folder, as the ANSI functions hand it out.
    static std::string AnsiName(const std::wstring& path) {
        const std::wstring file = path.substr(path.find_last_of(L'\\') + 1);
        char text[MAX_PATH * 2];
        const int length = WideCharToMultiByte(CP_ACP, 0, file.data(), file.size(), text,
                                               sizeof text, nullptr, nullptr);
        return std::string(text, length);
    }
    const std::string name;
};

// A copy of ReportCaller.dll under a name of its own in the current folder,
// or in a folder there.
std::wstring CopyOfCaller(const std::wstring& relativePath) {
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring path = std::wstring(current) + L"\\" + relativePath;
    const size_t folder = relativePath.find_last_of(L'\\');
    if (folder != std::wstring::npos)
        CreateDirectoryW((std::wstring(current) + L"\\" + relativePath.substr(0, folder)).c_str(),
                         nullptr);
    CopyFileW(WidePath(BuiltFile("ReportCaller.dll")).c_str(), path.c_str(), FALSE);
    return path;
}

// The one report of a log, whole: its register line, then "called from: "
// and "modules: " where it has them, then its empty line.
struct ModuleLines {
    bool whole = false;
    std::string callers, modules;  // without their start and line end; "": none
};
ModuleLines ModuleLinesOf(const std::string& log) {
    static const std::regex report(
        "^[^\r\n]* prevented crash at [^\r\n]*\r\n\t{5}eax=[^\r\n]*\r\n"
        "(?:\t{5}called from: ([^\r\n]*)\r\n)?(?:\t{5}modules: ([^\r\n]*)\r\n)?\r\n$");
    std::smatch match;
    if (!std::regex_match(log, match, report)) return {};
    return {true, match[1], match[2]};
}

// Patch 2's corrupt case, whose stub pushes nothing and whose check reads
// neither the stack nor ESI, EDI and EBP.
const GuardCase& Corrupt() { return FindCase(2, "unreadable node"); }

// Plays the case with its first stack words set, from `target`, and answers
// the report it writes, alone in the log.
ModuleLines Played(HostModel& host, const GuardCase& c, SiteEntry entry, uint32_t target,
                   SiteExit& exit) {
    RemovePath("Nuvrel.log");
    EXPECT_TRUE(host.Load(AcceptedHost())) << "a new count for each run";
    PrepareGameData(c.data, CaseDataWords);
    exit = RunSite(target, entry);
    return ModuleLinesOf(host.CrashLog());
}

TEST(ReportModules, AReturnAddressRightAfterACallInAModuleIsNamedWithItsOffset) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const CallerModule caller(WidePath(BuiltFile("ReportCaller.dll")));
    const CallerModule foreign(CopyOfCaller(L"Mods \u03a9\\K\u00e4fer \u0416.dll"));
    ASSERT_TRUE(caller.module && foreign.module);
    const struct {
        const char* name;
        bool foreign;         // the module in a folder, with a name outside the ANSI code page
        bool byCall;          // entered through the module's call of the site
        const char* planted;  // the export planted at [ESP+12]; null: no word planted
        const char* first;    // the export the first caller names
    } rows[] = {
        {"E8 rel32", false, false, "AfterRelativeCall", "AfterRelativeCall"},
        {"FF D0: call eax", false, false, "AfterRegisterCall", "AfterRegisterCall"},
        {"FF 10: call [eax]", false, false, "AfterIndirectCall", "AfterIndirectCall"},
        {"FF 50 08: call [eax+8]", false, false, "AfterByteOffsetCall", "AfterByteOffsetCall"},
        {"FF 90 disp32", false, false, "AfterWordOffsetCall", "AfterWordOffsetCall"},
        {"FF 14 24: call [esp]", false, false, "AfterIndexedCall", "AfterIndexedCall"},
        {"FF 54 24 08", false, false, "AfterIndexedByteOffsetCall", "AfterIndexedByteOffsetCall"},
        {"FF 94 84 disp32", false, false, "AfterIndexedWordOffsetCall",
         "AfterIndexedWordOffsetCall"},
        {"FF 14 85 disp32", false, false, "AfterScaledCall", "AfterScaledCall"},
        {"FF 15 disp32", false, false, "AfterAbsoluteCall", "AfterAbsoluteCall"},
        {"the module's real call of the site", false, true, nullptr, "AfterSiteCall"},
        {"a module in a folder, named outside the ANSI code page", true, false, "AfterRelativeCall",
         "AfterRelativeCall"},
    };
    for (const auto& row : rows) {
        const CallerModule& module = row.foreign ? foreign : caller;
        SiteEntry entry = EntryOf(Corrupt());
        uint32_t target = FindGuardedSite(2)->site;
        if (row.byCall) {
            *reinterpret_cast<uint32_t*>(module.Export("SiteToEnter")) = target;
            target = module.Export("EnterSite");
        } else {
            // Into the headers, code after no call, and data after a call's
            // bytes: none is a caller.
            entry.stack[0] = module.Base() + 0x40;
            entry.stack[1] = module.Export("AfterNoCall");
            entry.stack[2] = module.Export("AfterCallInData");
            entry.stack[3] = module.Export(row.planted);
        }
        SiteExit exit;
        const ModuleLines lines = Played(host, Corrupt(), entry, target, exit);
        EXPECT_TRUE(exit.Trapped() && exit.address == Corrupt().exit)
            << row.name << ": " << exit.Describe();
        ASSERT_TRUE(lines.whole) << row.name << ": " << host.CrashLog();
        const std::string first = module.Named(module.Export(row.first));
        EXPECT_EQ(lines.callers.substr(0, first.size() + 3), first + " < ")
            << row.name << ": called from " << lines.callers;
    }
}

TEST(ReportModules, ARegisterIntoAModulesHeadersOrDataIsNamedOnePastItsEndIsNot) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const CallerModule caller(WidePath(BuiltFile("ReportCaller.dll")));
    ASSERT_TRUE(caller.module);
    GuardCase c = Corrupt();
    c.cpu.esi = caller.Export("DataWord");
    c.cpu.edi = caller.Base() + caller.Size();
    c.cpu.ebp = caller.Base();
    SiteExit exit;
    const ModuleLines lines = Played(host, c, EntryOf(c), FindGuardedSite(2)->site, exit);
    ASSERT_TRUE(lines.whole) << host.CrashLog();
    EXPECT_EQ(lines.modules, "esi=" + caller.Named(c.cpu.esi) + ", ebp=" + caller.Named(c.cpu.ebp));
}

// The game's stack a page below where the rig puts it, the page above its
// first 48 words made unreadable: a return address among those words is
// named, and the search ends at the page, with no fault.
TEST(ReportModules, AnUnreadablePageAboveTheStacksFirstWordsEndsTheSearchWithoutAFault) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    const CallerModule caller(WidePath(BuiltFile("ReportCaller.dll")));
    ASSERT_TRUE(caller.module);
    SiteEntry entry = EntryOf(Corrupt());
    entry.stack[0] = caller.Export("AfterRelativeCall");
    SiteExit exit;
    Played(host, Corrupt(), entry, FindGuardedSite(2)->site, exit);
    ASSERT_TRUE(exit.Trapped()) << exit.Describe();

    // Nothing but the run may use the stack below the test's own frame while
    // the page is unreadable.
    RemovePath("Nuvrel.log");
    ASSERT_TRUE(host.Load(AcceptedHost()));
    PrepareGameData(Corrupt().data, CaseDataWords);
    const uint32_t page = (exit.entryEsp - 0xC10) & ~0xFFFu;
    RigChosenEntryEsp = page - sizeof entry.stack;
    DWORD protection;
    ASSERT_TRUE(VirtualProtect(reinterpret_cast<void*>(page), 4096, PAGE_NOACCESS, &protection));
    exit = RunSite(FindGuardedSite(2)->site, entry);
    VirtualProtect(reinterpret_cast<void*>(page), 4096, protection, &protection);
    RigChosenEntryEsp = 0;
    const ModuleLines lines = ModuleLinesOf(host.CrashLog());
    EXPECT_TRUE(exit.Trapped() && exit.address == Corrupt().exit) << exit.Describe();
    EXPECT_EQ(exit.entryEsp + sizeof entry.stack, page);
    ASSERT_TRUE(lines.whole) << host.CrashLog();
    EXPECT_EQ(lines.callers, caller.Named(entry.stack[0]));
}

// A copy of ReportCaller.dll whose start-up holds the loader lock on a thread
// of its own while the game's thread reports.
TEST(ReportModules, AReportWhileAnotherThreadHoldsTheLoaderLockDoesNotWaitForIt) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    wchar_t name[64];
    wsprintfW(name, L"NuvrelTestCallerStarted-%lu", GetCurrentProcessId());
    const HANDLE started = CreateEventW(nullptr, TRUE, FALSE, name);
    wsprintfW(name, L"NuvrelTestCallerRelease-%lu", GetCurrentProcessId());
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, name);
    const std::wstring holder = CopyOfCaller(L"LoaderLockHolder.dll");
    HMODULE held = nullptr;
    std::thread loading([&] { held = LoadLibraryW(holder.c_str()); });
    const bool holding = WaitForSingleObject(started, 10000) == WAIT_OBJECT_0;

    const auto start = std::chrono::steady_clock::now();
    const CaseRun run = PlayCase(Corrupt());
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    SetEvent(release);
    loading.join();
    if (held) FreeLibrary(held);
    CloseHandle(started);
    CloseHandle(release);
    ASSERT_TRUE(holding) << "the module's start-up never ran";
    EXPECT_TRUE(run.exit.Trapped()) << run.exit.Describe();
    EXPECT_EQ(host.Reports(), 1);
    EXPECT_LT(took.count(), 100.0) << "milliseconds the report took";
}

}  // namespace
