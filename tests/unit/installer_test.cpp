// The installer on a test table whose sites lie in pages of this process.
#include "patch/installer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/rig/import_patch.h"
#include "tests/rig/scratch_directory.h"

namespace {

constexpr uint32_t PageSize = 0x1000;
constexpr uint8_t Filler = 0xCC;

// Four committed pages of code, readable and executable only, then one page
// reserved and never committed, and a region that was released.
class CodePages {
public:
    // The fifth page is reserved with the others but not committed, so it directly follows code
    // that can be written. The filler goes in while the four pages are still writable; after that
    // they get the protection a program's code has.
    CodePages() {
        base = reinterpret_cast<uint32_t>(
            VirtualAlloc(nullptr, 5 * PageSize, MEM_RESERVE, PAGE_NOACCESS));
        VirtualAlloc(At(base), 4 * PageSize, MEM_COMMIT, PAGE_READWRITE);
        std::memset(At(base), Filler, 4 * PageSize);
        DWORD previous;
        VirtualProtect(At(base), 4 * PageSize, PAGE_EXECUTE_READ, &previous);
        released =
            reinterpret_cast<uint32_t>(VirtualAlloc(nullptr, PageSize, MEM_RESERVE, PAGE_NOACCESS));
        VirtualFree(At(released), 0, MEM_RELEASE);
    }
    ~CodePages() { VirtualFree(At(base), 0, MEM_RELEASE); }

    // Index 4 is the reserved page, whose address serves as the end of the committed bytes.
    uint32_t Page(int index) const { return base + index * PageSize; }
    uint32_t Reserved() const { return Page(4); }
    uint32_t Released() const { return released; }

    // The committed bytes differing from the filler, as "address: byte" lines.
    std::string Changes() const {
        std::string changes;
        // The loop must stop at Page(4), since reading the reserved page would fault.
        for (uint32_t address = base; address < Page(4); ++address)
            if (*reinterpret_cast<const uint8_t*>(address) != Filler) {
                char line[32];
                std::snprintf(line, sizeof line, "%08x: %02x\n", address,
                              *reinterpret_cast<const uint8_t*>(address));
                changes += line;
            }
        return changes;
    }

    // Puts the filler back over earlier jumps. VirtualProtect reports the old protection of the
    // first page of the range, and that one value is then given to the four pages, so a page 1
    // that a test made read-only is read-execute again afterwards.
    void Refill() {
        DWORD previous;
        VirtualProtect(At(base), 4 * PageSize, PAGE_READWRITE, &previous);
        std::memset(At(base), Filler, 4 * PageSize);
        VirtualProtect(At(base), 4 * PageSize, previous, &previous);
    }

    static void* At(uint32_t address) { return reinterpret_cast<void*>(address); }

private:
    uint32_t base;
    uint32_t released;
};

using Stub = void (*)();
// Address 0 becomes a null pointer, the table's way of saying that a record has no stub. The tests
// compare entry addresses and never run the code there.
Stub StubAt(uint32_t address) { return reinterpret_cast<Stub>(address); }

// The changes a jump from `site` to `entry` makes, in the form of Changes().
std::string JumpBytes(uint32_t site, uint32_t entry) {
    // 0xE9 is the x86 near jump, followed by a 32-bit displacement counted from the end of the
    // five-byte instruction.
    uint8_t bytes[5] = {0xE9};
    // For a site at base + 0x10 and an entry at base + 0x1000 this is 0x1000 - 0x15 = 0xFEB,
    // stored as eb 0f 00 00. An entry below its site wraps: from base + 0x3010 to base it is
    // 0xFFFFCFEB.
    const uint32_t displacement = entry - (site + 5);
    std::memcpy(bytes + 1, &displacement, 4);
    std::string changes;
    for (int i = 0; i < 5; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%08x: %02x\n", site + i, bytes[i]);
        changes += line;
    }
    return changes;
}

// The format must take exactly one unsigned value. The log is compared byte for byte, so the line
// end is spelled out as the log stores it.
std::string Line(const char* format, uint32_t site) {
    char line[64];
    std::snprintf(line, sizeof line, format, site);
    return std::string(line) + "\r\n";
}

// Comparing the counters as text makes a failure print the three words together.
std::string Words(const PatchCounter& counter) {
    char text[48];
    std::snprintf(text, sizeof text, "{%u, %u, %u}", counter.hits, counter.reserved1,
                  counter.reserved2);
    return text;
}

// Of these, Installed alone changes code and zeroes the counter. The others leave both as they
// were, and the last two also add a line to the log.
enum class Outcome { Installed, SkippedSilently, WrongAddress, NotWritable };

struct InstallCase {
    const char* name;
    uint32_t site;
    // Signed, because a stub may resume before its site. Offsets 1 to 4 would land inside the
    // written jump and are refused; 0, negative offsets and 5 or more are accepted.
    int32_t resumeFromSite;
    uint32_t entry;  // 0: no stub
    Outcome outcome;
};

// Each test gets a new fixture object, hence untouched pages and a log of its own.
class InstallerTest : public testing::Test {
protected:
    ScratchDirectory scratch;  // receives the crash log
    CodePages pages;
};

TEST_F(InstallerTest, WritesEachJumpAndSkipsTheRecordsItMustNotInstall) {
    const uint32_t distant = 0x7FFE0000;  // entries need not be near their sites
    const InstallCase cases[] = {
        {"resume past the jump", pages.Page(0) + 0x10, 5, pages.Page(1), Outcome::Installed},
        {"site 0", 0, 5, pages.Page(1), Outcome::SkippedSilently},
        {"no stub", pages.Page(0) + 0x30, 5, 0, Outcome::SkippedSilently},
        {"resume inside the jump", pages.Page(0) + 0x50, 3, pages.Page(1), Outcome::WrongAddress},
        {"resume one byte in", pages.Page(0) + 0x60, 1, pages.Page(1), Outcome::WrongAddress},
        {"resume at the site", pages.Page(0) + 0x70, 0, distant, Outcome::Installed},
        {"resume before the site", pages.Page(0) + 0x90, -0x40, pages.Page(0), Outcome::Installed},
        {"entry below the site", pages.Page(3) + 0x10, 8, pages.Page(0), Outcome::Installed},
        {"jump across a page end", pages.Page(1) + PageSize - 2, 5, distant, Outcome::Installed},
        {"displacement into a reserved page", pages.Page(4) - 4, 5, distant, Outcome::NotWritable},
        {"jump ending at a reserved page", pages.Page(4) - 5, 5, distant, Outcome::Installed},
        {"site in a reserved page", pages.Reserved() + 0x10, 5, distant, Outcome::NotWritable},
        {"site in released memory", pages.Released() + 0x10, 5, distant, Outcome::NotWritable},
    };
    const int count = sizeof cases / sizeof cases[0];
    std::vector<PatchRecord> records(count);
    std::vector<PatchCounter> counters(count);
    std::vector<PatchEntry> table(count);
    for (int i = 0; i < count; ++i) {
        const InstallCase& c = cases[i];
        records[i] = {0x100, "test", c.site, c.site + c.resumeFromSite, 0, StubAt(c.entry), 0};
        table[i] = {&records[i], &counters[i]};
    }

    std::string expectedChanges;
    std::string expectedLog;
    for (const InstallCase& c : cases) {
        if (c.outcome == Outcome::Installed) expectedChanges += JumpBytes(c.site, c.entry);
        if (c.outcome == Outcome::WrongAddress)
            expectedLog += Line("Wrong patch address: 0x%08x", c.site);
        if (c.outcome == Outcome::NotWritable)
            expectedLog += Line("Patch address 0x%08x is not writable", c.site);
    }
    // Jumps sorted by address, as Changes() lists them.
    std::string sortedChanges;
    {
        std::vector<std::string> lines;
        for (size_t at = 0; at < expectedChanges.size(); at += 13)
            lines.push_back(expectedChanges.substr(at, 13));
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines) sortedChanges += line;
    }

    for (int run = 1; run <= 2; ++run) {
        for (int i = 0; i < count; ++i) counters[i] = {5u + i, 1, 2};
        if (run == 2) pages.Refill();
        InstallPatches(table.data(), count);

        EXPECT_EQ(pages.Changes(), sortedChanges) << "run " << run << ": bytes changed";
        EXPECT_EQ(ReadBytes("Nuvrel.log"), run == 1 ? expectedLog : expectedLog + expectedLog)
            << "run " << run << ": crash log";
        for (int i = 0; i < count; ++i) {
            const bool installed = cases[i].outcome == Outcome::Installed;
            const PatchCounter expected = installed ? PatchCounter{} : PatchCounter{5u + i, 1, 2};
            EXPECT_EQ(Words(counters[i]), Words(expected))
                << "run " << run << ", " << cases[i].name << ": counter words";
        }
        for (int page = 0; page < 4; ++page) {
            MEMORY_BASIC_INFORMATION info;
            VirtualQuery(CodePages::At(pages.Page(page)), &info, sizeof info);
            EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ))
                << "run " << run << ": protection of page " << page << " afterwards";
        }
        MEMORY_BASIC_INFORMATION reserved;
        VirtualQuery(CodePages::At(pages.Reserved()), &reserved, sizeof reserved);
        EXPECT_EQ(reserved.State, static_cast<DWORD>(MEM_RESERVE))
            << "run " << run << ": the reserved page stays uncommitted";
    }
}

// VirtualQuery describes the pages from the given address on that share the same attributes, so a
// caller must ask for each page separately.
DWORD ProtectionOf(uint32_t address) {
    MEMORY_BASIC_INFORMATION info;
    VirtualQuery(CodePages::At(address), &info, sizeof info);
    return info.Protect;
}

// A jump near the end of page 0: from offset 0xFFC on, its bytes run into
// page 1. Each page must end with the protection it had before.
TEST_F(InstallerTest, JumpNearAPageEndKeepsTheProtectionOfEachPage) {
    const uint32_t entry = 0x7FFE0000;
    // With read-only as the second protection the two pages differ, so restoring one saved value
    // over both would be noticed.
    for (DWORD secondProtection : {PAGE_EXECUTE_READ, PAGE_READONLY}) {
        // At 0xFFB the last jump byte is the last byte of page 0, so page 1 is not touched. From
        // 0xFFC to 0xFFF, one to four bytes spill over.
        for (uint32_t offset = 0xFFB; offset <= 0xFFF; ++offset) {
            // Removes the jump of the previous offset and also resets page 1's protection, so the
            // protection under test has to be set after it.
            pages.Refill();
            DWORD previous;
            VirtualProtect(CodePages::At(pages.Page(1)), PageSize, secondProtection, &previous);
            const uint32_t site = pages.Page(0) + offset;
            const PatchRecord record = {0x100, "test", site, site + 5, 0, StubAt(entry), 0};
            PatchCounter counter{};
            const PatchEntry table[] = {{&record, &counter}};
            InstallPatches(table, 1);

            EXPECT_EQ(pages.Changes(), JumpBytes(site, entry)) << "offset 0x" << std::hex << offset;
            EXPECT_EQ(ProtectionOf(pages.Page(0)), static_cast<DWORD>(PAGE_EXECUTE_READ))
                << "offset 0x" << std::hex << offset << ": page 0, expected read-execute";
            EXPECT_EQ(ProtectionOf(pages.Page(1)), secondProtection)
                << "offset 0x" << std::hex << offset << ": page 1, expected 0x" << secondProtection;
        }
    }
    // The log is read once at the end: none of the ten installations may have added a line.
    EXPECT_EQ(ReadBytes("Nuvrel.log"), "") << "crash log";
}

}  // namespace

// A site that already jumps elsewhere was patched by another plugin first:
// writing over its jump would break that plugin, so it stays, with a line.
// A site that holds Nuvrel's own jump, from an earlier Load, is written again.
TEST_F(InstallerTest, JumpOfAnotherPluginStaysAndOwnJumpIsWrittenAgain) {
    const uint32_t entry = 0x7FFE0000, otherPlugin = 0x6FFE0000;
    const uint32_t foreign = pages.Page(0) + 0x10, own = pages.Page(0) + 0x40;
    // The installer itself plants both jumps here, one to a foreign entry and one to the entry the
    // second table uses, so the second call finds the sites already patched.
    const PatchRecord earlier[] = {
        {0x100, "other", foreign, foreign + 5, 0, StubAt(otherPlugin), 0},
        {0x100, "own", own, own + 5, 0, StubAt(entry), 0}};
    PatchCounter counters[2] = {};
    const PatchEntry before[] = {{&earlier[0], &counters[0]}, {&earlier[1], &counters[1]}};
    InstallPatches(before, 2);

    const PatchRecord records[] = {{0x100, "test", foreign, foreign + 5, 0, StubAt(entry), 0},
                                   {0x100, "test", own, own + 5, 0, StubAt(entry), 0}};
    // The first installation zeroed the counters; new values are needed to tell a skipped record
    // from a rewritten one.
    counters[0] = counters[1] = {7, 0, 0};
    const PatchEntry table[] = {{&records[0], &counters[0]}, {&records[1], &counters[1]}};
    InstallPatches(table, 2);

    // The foreign site lies below the own one, so joining the two texts gives the address order of
    // Changes().
    EXPECT_EQ(pages.Changes(), JumpBytes(foreign, otherPlugin) + JumpBytes(own, entry));
    EXPECT_EQ(ReadBytes("Nuvrel.log"), Line("Patch address 0x%08x already holds a jump", foreign));
    EXPECT_EQ(Words(counters[0]), "{7, 0, 0}") << "the skipped record's counter";
    EXPECT_EQ(Words(counters[1]), "{0, 0, 0}") << "the rewritten record's counter";
}

namespace {

// A thread stopped at `instruction`, as if it had run the code up to there:
// suspended, with that EIP. It goes back to where it was, and ends, when
// the test is done with it.
class ParkedThread {
public:
    explicit ParkedThread(uint32_t instruction) {
        thread = CreateThread(nullptr, 0, Idle, this, 0, nullptr);
        while (!started) Sleep(0);
        SuspendThread(thread);
        saved.ContextFlags = CONTEXT_FULL;
        GetThreadContext(thread, &saved);
        CONTEXT parked = saved;
        parked.Eip = instruction;
        SetThreadContext(thread, &parked);
    }
    ~ParkedThread() {
        SetThreadContext(thread, &saved);
        stop = true;
        ResumeThread(thread);
        if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "a parked thread never ended: the installer left it suspended";
            TerminateThread(thread, 1);
        }
        CloseHandle(thread);
    }
    ParkedThread(const ParkedThread&) = delete;
    ParkedThread& operator=(const ParkedThread&) = delete;

private:
    static DWORD WINAPI Idle(void* self) {
        auto* parked = static_cast<ParkedThread*>(self);
        parked->started = true;
        while (!parked->stop) YieldProcessor();
        return 0;
    }
    // Volatile makes the waiting loops on both sides read the flags afresh. Their initial values
    // are set before the constructor's body starts the thread.
    volatile bool started = false, stop = false;
    HANDLE thread;
    CONTEXT saved;
};

}  // namespace

// A thread stopped past a site's first byte would go on inside the jump: that
// site keeps its bytes, with a line, and the others get their jumps. One at
// the first byte runs the whole jump, one just past the five bytes none of
// it. The lines keep the table's order.
TEST_F(InstallerTest, SiteWithAThreadInsideItsFiveBytesStaysWhole) {
    const uint32_t entry = 0x7FFE0000;
    // The offsets run over the five bytes and one step to either side: 0, 5 and -1 are harmless, 1
    // to 4 are inside the jump.
    const struct {
        int32_t threadFromSite;
        bool installed;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, false}, {5, true}, {-1, true}};
    const int count = sizeof cases / sizeof cases[0];
    std::vector<PatchRecord> records;
    // Two more than the cases, for the faulty records placed before and after them.
    std::vector<PatchCounter> counters(count + 2, PatchCounter{9, 9, 9});
    std::vector<std::unique_ptr<ParkedThread>> threads;
    std::string expectedChanges, expectedLog;
    // These two fail for other reasons than a thread. Being first and last in the table, they show
    // that the different kinds of line are not grouped by kind.
    const uint32_t misplaced = pages.Page(2) + 0x10, unwritable = pages.Reserved() + 0x10;
    records.push_back({0x100, "test", misplaced, misplaced + 2, 0, StubAt(entry), 0});
    expectedLog += Line("Wrong patch address: 0x%08x", misplaced);
    for (int i = 0; i < count; ++i) {
        // Sites are 0x20 apart, so a thread one byte before or five bytes after its site is clear
        // of the neighbouring ones. They ascend, so the expected changes need no sorting.
        const uint32_t site = pages.Page(0) + 0x10 + 0x20 * i;
        records.push_back({0x100, "test", site, site + 5, 0, StubAt(entry), 0});
        threads.push_back(std::make_unique<ParkedThread>(site + cases[i].threadFromSite));
        if (cases[i].installed)
            expectedChanges += JumpBytes(site, entry);
        else
            expectedLog += Line("Patch address 0x%08x is in use by a thread", site);
    }
    records.push_back({0x100, "test", unwritable, unwritable + 5, 0, StubAt(entry), 0});
    expectedLog += Line("Patch address 0x%08x is not writable", unwritable);
    std::vector<PatchEntry> table;
    // The table is filled once the records are complete, because adding a record may move the
    // earlier ones and leave its pointers dangling.
    for (size_t i = 0; i < records.size(); ++i) table.push_back({&records[i], &counters[i]});

    InstallPatches(table.data(), table.size());

    EXPECT_EQ(pages.Changes(), expectedChanges);
    EXPECT_EQ(ReadBytes("Nuvrel.log"), expectedLog);
    for (int i = 0; i < count; ++i) {
        // The index is shifted by one because the misplaced record comes first.
        EXPECT_EQ(Words(counters[i + 1]), cases[i].installed ? "{0, 0, 0}" : "{9, 9, 9}")
            << "thread at site" << std::showpos << cases[i].threadFromSite << ": counter words";
    }
}

namespace {

// GetThreadContext failing for one thread, as it may for a thread that
// another program protects. The installer's handle to that thread, which
// cannot tell its id, is the one its OpenThread returned for it.
DWORD unreadableThread;
HANDLE unreadableHandle;
decltype(&OpenThread) systemOpenThread;
decltype(&GetThreadContext) systemGetThreadContext;

HANDLE WINAPI NotedOpenThread(DWORD access, BOOL inherit, DWORD id) {
    const HANDLE thread = systemOpenThread(access, inherit, id);
    if (id == unreadableThread) unreadableHandle = thread;
    return thread;
}

BOOL WINAPI UnreadableContext(HANDLE thread, CONTEXT* context) {
    if (!thread || thread != unreadableHandle) return systemGetThreadContext(thread, context);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// Spins instead of sleeping, so the thread is still executing code while the installer looks at
// it.
DWORD WINAPI RunUntil(void* stop) {
    while (!*static_cast<volatile bool*>(stop)) YieldProcessor();
    return 0;
}

}  // namespace

// A thread whose registers cannot be read almost surely stands in none of
// the sites: it is left out, every site is written, and one line names it.
// The installer held it all the same and lets it go again.
TEST_F(InstallerTest, ThreadThatCannotBeReadIsLeftOutAndEverySiteWritten) {
    const uint32_t entry = 0x7FFE0000;
    const uint32_t first = pages.Page(0) + 0x10, second = pages.Page(1) + 0x10;
    const PatchRecord records[] = {{0x100, "test", first, first + 5, 0, StubAt(entry), 0},
                                   {0x100, "test", second, second + 5, 0, StubAt(entry), 0}};
    PatchCounter counters[2] = {{9, 9, 9}, {9, 9, 9}};
    const PatchEntry table[] = {{&records[0], &counters[0]}, {&records[1], &counters[1]}};
    volatile bool stop = false;
    HANDLE running =
        CreateThread(nullptr, 0, RunUntil, const_cast<bool*>(&stop), 0, &unreadableThread);
    unreadableHandle = nullptr;
    HMODULE program = GetModuleHandleA(nullptr);
    systemOpenThread = reinterpret_cast<decltype(&OpenThread)>(ReplaceImport(
        program, "KERNEL32.dll", "OpenThread", reinterpret_cast<void*>(NotedOpenThread)));
    systemGetThreadContext = reinterpret_cast<decltype(&GetThreadContext)>(ReplaceImport(
        program, "KERNEL32.dll", "GetThreadContext", reinterpret_cast<void*>(UnreadableContext)));

    InstallPatches(table, 2);

    ReplaceImport(program, "KERNEL32.dll", "OpenThread", reinterpret_cast<void*>(systemOpenThread));
    ReplaceImport(program, "KERNEL32.dll", "GetThreadContext",
                  reinterpret_cast<void*>(systemGetThreadContext));
    EXPECT_NE(systemOpenThread, nullptr);
    EXPECT_NE(systemGetThreadContext, nullptr);
    EXPECT_NE(unreadableHandle, nullptr) << "the installer never opened the unreadable thread";
    stop = true;
    const bool ended = WaitForSingleObject(running, 10000) == WAIT_OBJECT_0;
    if (!ended) TerminateThread(running, 1);
    CloseHandle(running);
    EXPECT_TRUE(ended) << "the unreadable thread never ended: the installer left it suspended";
    EXPECT_EQ(pages.Changes(), JumpBytes(first, entry) + JumpBytes(second, entry));
    EXPECT_EQ(ReadBytes("Nuvrel.log"),
              "Thread " + std::to_string(unreadableThread) +
                  " could not be held and read while the jumps were written\r\n");
    EXPECT_EQ(Words(counters[0]), "{0, 0, 0}");
    EXPECT_EQ(Words(counters[1]), "{0, 0, 0}");
}
