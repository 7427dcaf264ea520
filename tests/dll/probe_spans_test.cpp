// The probes each patch's pass makes, in order: which probe (read or write),
// the first byte and the number of bytes. A probe four bytes off on the same
// page, one byte short of a span, or a write probe where a read probe
// belongs still passes every case row, since the page answers alike; this
// table does not. Each row is a case row of tests/game, played through the
// built plugin with its probes recorded; the addresses come from the row's
// registers and words. A vtable test reads with a guarded read and a null
// test reads nothing: neither is a probe. A repair writes behind a write
// probe of the word it writes.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "tests/game/guard_cases.h"
#include "tests/rig/host_model.h"

namespace {

struct ProbeRow {
    int patch;
    const char* name;  // the case row
    std::vector<MemoryProbe> probes;
};

MemoryProbe Read(uint32_t address, uint32_t bytes) { return {false, address, bytes}; }
MemoryProbe Write(uint32_t address, uint32_t bytes) { return {true, address, bytes}; }

constexpr uint32_t WritableEnd = WritablePage + WritableBytes;
constexpr uint32_t ReadOnly = ReadOnlyPage + 0x100;
constexpr uint32_t NoAccess = NoAccessPage + 0x100;

// Patches 0 to 5: list nodes and heap blocks (tests/game/heap_cases.cpp).
namespace lists {
constexpr uint32_t Node = WritablePage + 0x100, Previous = WritablePage + 0x200;

const ProbeRow rows[] = {
    // The stubs' own loads and stores are the tests; only patch 5, whose
    // game code behind the exit writes and reads, probes.
    {0, "two sound neighbours", {}},
    {0, "read-only previous node", {}},
    {0, "read-only next node, cut silently", {}},
    {1, "walk reaches an unreadable node", {}},
    {2, "one step", {}},
    {3, "block between two blocks", {}},
    {3, "unreadable block", {}},
    {3, "read-only next block", {}},
    {4, "in front of a block", {}},
    {4, "read-only first block", {}},
    {5, "backwards", {Write(Node, 4), Read(Previous, 4)}},
    // The source is tested only when the destination passed.
    {5, "read-only destination, unreadable source", {Write(ReadOnly, 4)}},
};
}  // namespace lists

// Patches 6 to 29: extra-data lists, objects and chains
// (tests/game/extradata_cases.cpp).
namespace objects {
constexpr uint32_t List = WritablePage + 0x144, Entry1 = WritablePage + 0x300,
                   Object = WritablePage + 0x400, Member = WritablePage + 0x500,
                   Table = WritablePage + 0x600, Node1 = WritablePage + 0x700,
                   Node2 = WritablePage + 0x740, Node3 = WritablePage + 0x780,
                   Item1 = WritablePage + 0x800, Item2 = WritablePage + 0x840,
                   Item3 = WritablePage + 0x880;

const ProbeRow rows[] = {
    {6, "list with the lowest game vtable", {}},
    // The walks' own reads test the entries: no probe.
    {7, "walk to the last of three entries", {}},
    {7, "link of 0 at the site", {}},
    {7, "third link unreadable", {}},
    {8, "list with a game vtable", {}},
    {8, "vtable just above the game's", {}},
    {9, "second entry has the type", {}},
    {9, "empty list", {}},
    {9, "no entry has the type", {}},
    // The checks' repairs write behind a write probe.
    {9, "unreadable first entry", {Write(List + 0x04, 4)}},
    {9, "first entry's link unreadable", {Write(Entry1 + 0x08, 4)}},
    {10, "two links", {}},
    {11, "writable destination", {}},
    // The game writes the object and reads through the argument behind the exit.
    {12, "writable object", {Write(Object, 4)}},
    {13, "readable argument", {Read(Object, 4)}},
    {14, "object", {}},
    {15, "member", {}},
    {16, "object with the lowest game vtable", {}},
    {16, "object with a vtable just below the game's", {Write(Table + 0x08, 4)}},
    {17, "object with a member", {}},
    {17, "vtable just above the game's", {}},
    {18, "lowest game vtable", {}},
    {19, "pointer", {}},
    {20, "items 5, 0 and 7", {}},
    {20, "unreadable first node", {}},
    {20, "empty list", {}},
    // The check cuts the link behind a write probe.
    {20, "second node's link unreadable", {Write(Node2 + 0x04, 4)}},
    // The float is stored after the counter is raised: its word is probed first.
    {21, "counter wraps to 0", {Write(Object + 0x50, 4)}},
    {22, "argument with the highest game vtable", {}},
    {23, "result through the pointer", {}},
    {24, "pair of two zero dwords", {}},
    {24, "pair linking a game object", {}},
    {24, "pair linking an object outside the game's vtables", {Write(Object, 4)}},
    {24, "pair with only its second dword", {Write(Object, 4)}},
    {25, "returned object", {}},
    {26, "world object with a base object", {}},
    // The ids of the report are read guarded, without a probe.
    {26, "base object pointer 0", {}},
    {27, "entry 0x2C", {}},
    {27, "unreadable table", {}},
    {28, "three nodes with writable items", {}},
    {28, "unreadable second node", {}},
    {28, "second node without an item", {}},
    {28, "read-only item", {}},
    {29, "node with an item and a next node", {}},
    {29, "last node", {}},
    {29, "unreadable link", {}},
};
}  // namespace objects

// Patches 30 to 50: menus, actors and AI processes
// (tests/game/interface_cases.cpp).
namespace menus {
constexpr uint32_t Member = WritablePage + 0x200;

const ProbeRow rows[] = {
    // The game's own reads are the tests: no probe.
    {30, "bit 3 set", {}},
    {31, "16-bit cell", {}},
    // The field at +0x130 is read by the game behind the resume address.
    {32, "global set", {Read(Member + 0x130, 4)}},
    // The link at ECX+0x10 is read guarded: an object that cannot give it
    // leaves no field to probe.
    {32, "unreadable object", {}},
    {33, "game vtable", {}},
    {34, "list runs out", {}},
    {35, "byte clear", {}},
    {36, "virtual call", {}},
    {37, "vtable slot", {}},
    {38, "embedded object", {}},
    {39, "member's virtual call", {}},
    {40, "odd value halved", {}},
    {41, "pointer set", {}},
    {42, "byte 0x22", {}},
    {43, "game vtable", {}},
    {44, "bit 0 set", {}},
    {45, "member's vtable slot", {}},
    {46, "pointer set", {}},
    {46, "null pointer", {}},
    {47, "entry 0x2C", {}},
    {48, "vtable slot", {}},
    {49, "vtable slot", {}},
    {50, "step to the next node", {}},
    // The cut of the link that led to the bad node is its own test.
    {50, "unreadable node cut off", {}},
    {50, "unreadable first node, EDX links elsewhere", {}},
    {50, "unreadable first node, EDX null", {}},
};
}  // namespace menus

// Patches 51 to 69: the scene graph and rendering
// (tests/game/render_cases.cpp).
namespace scene {
constexpr uint32_t Other = WritablePage + 0x800, Inner = WritablePage + 0x1000,
                   Table = WritablePage + 0x1800, Node = WritablePage + 0x2000;

const ProbeRow rows[] = {
    // Each access is its own test; a word the game reads behind the exit is
    // read by the stub, guarded: no probe.
    {51, "element into the stack slot", {}},
    {52, "sum of two floats", {}},
    {53, "type below 0x2A", {}},
    {54, "readable byte 0xAB", {}},
    {55, "float loaded, stack reserved", {}},
    {56, "method head", {}},
    {57, "entry 3", {}},
    {58, "vtable slot 0x18", {}},
    {59, "vtable slot 0x60", {}},
    {60, "field at +8", {}},
    {61, "step to the next node", {}},
    {61, "null link ends the chain", {}},
    // The check cuts a link behind a write probe of the word it writes.
    {61, "first node not readable", {Write(Table + 8, 4)}},
    {61, "link not readable", {Write(Node, 4)}},
    // The first store proves its page; the last dword is probed only when it
    // lies on the next page.
    {62, "four dwords", {}},
    {62, "only the last dword unwritable", {Write(WritableEnd, 4)}},
    {62, "read-only destination", {}},
    {63, "three dwords", {}},
    {64, "two dwords", {}},
    {65, "frame word into EBP", {}},
    {66, "field and vtable slot 0x24", {}},
    // The copy routine's blocks: each copy, its source, then its destination.
    {67, "both copies", {Read(Other, 4), Write(Inner, 4), Read(Node, 4), Write(Table, 4)}},
    {67, "null first source", {Read(0, 4), Read(Node, 4), Write(Table, 4)}},
    {67, "both copies faulty", {Read(NoAccess, 4), Read(Node, 4), Write(ReadOnly, 4)}},
    {68, "field at +8", {}},
    // Eight dwords: the whole blocks, before the move starts.
    {69, "eight dwords", {Read(Other, 32), Write(Inner, 32)}},
    {69, "28 bytes from a null source", {}},
    {69, "32 bytes to a read-only destination", {Read(Other, 32), Write(ReadOnly, 32)}},
    {69, "40 bytes from a null source", {Read(0, 40)}},
};
}  // namespace scene

const GuardCase* Find(const ProbeRow& row) {
    for (const GuardCase& c : GuardCases())
        if (c.patch == row.patch && std::string(c.name) == row.name) return &c;
    return nullptr;
}

template <typename Play>
void ForEachRow(Play play) {
    for (const auto& group :
         {std::span<const ProbeRow>(lists::rows), std::span<const ProbeRow>(objects::rows),
          std::span<const ProbeRow>(menus::rows), std::span<const ProbeRow>(scene::rows)})
        for (const ProbeRow& row : group) play(row);
}

TEST(ProbeSpans, EveryPatchHasARow) {
    std::set<int> patches;
    ForEachRow([&](const ProbeRow& row) { patches.insert(row.patch); });
    for (int patch = 0; patch < 70; ++patch) EXPECT_TRUE(patches.count(patch)) << "patch " << patch;
}

TEST(ProbeSpans, EachPassMakesExactlyTheProbesOfItsPatch) {
    HostModel host;
    ASSERT_TRUE(host.Start());
    ForEachRow([&](const ProbeRow& row) {
        const GuardCase* c = Find(row);
        if (!c) {
            ADD_FAILURE() << "patch " << row.patch << " has no case row \"" << row.name << "\"";
            return;
        }
        PluginProbes.clear();
        PlayCase(*c);
        EXPECT_EQ(ProbeText(PluginProbes), ProbeText(row.probes))
            << "patch " << row.patch << " (" << row.name << ")";
    });
}

}  // namespace
