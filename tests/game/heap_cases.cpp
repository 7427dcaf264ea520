// Cases for the guards of the game's list and heap code, patches 0 to 5.
#include "tests/game/heap_cases.h"

namespace {

// Nodes and blocks of the game's lists.
constexpr uint32_t Node = WritablePage + 0x100;
constexpr uint32_t Previous = WritablePage + 0x200;
constexpr uint32_t Next = WritablePage + 0x300;
constexpr uint32_t Heap = WritablePage + 0x400;  // owns a list at +0x44
constexpr uint32_t Other = WritablePage + 0x500;
constexpr uint32_t ReadOnly = ReadOnlyPage + 0x100;
constexpr uint32_t NoAccess = NoAccessPage + 0x100;
constexpr uint32_t Unmapped = UnmappedPage + 0x100;

const GuardedSite sites[] = {
    {0, "sub_401690", 0x401698, 0x16A2, false},
    {1, "sub_402190", 0x4021E0, 0x21E0, false},
    {2, "sub_402190", 0x402203, 0x2205, true},
    {3, "MemoryHeap::MemoryProblem", 0x4025B5, 0x25B5, false},
    {4, "sub_402600", 0x40260E, 0x261B, false},
    {5, "sub_4028B0", 0x4028B9, 0x28C2, true},
};

// clang-format off
// Registers at each site:       eax   ebx   ecx   edx   esi   edi  esp  ebp  flags
// patch 0: unlink Node; EDX is the previous node's new next link.
constexpr CpuState unlink      = {Node, 0xB0, 0xC0, Other, 0x51, 0xD1, 0, 0xBB, 0};
// patch 1: walk from ECX, counting in EDI and EDX up to EBP.
constexpr CpuState walk        = {0xA0, 0xB0, Node, 0, 0x51, 0x10, 0, 8, 0};
// patch 2: one step from ECX, EBX counting down.
constexpr CpuState step        = {0xA0, 5, Node, 0xD0, 0x51, 0xD1, 0, 0xBB, 0};
// patch 3: remove block ECX from the list of the heap in ESI.
constexpr CpuState remove      = {0xA0, 0xB0, Node, 0xD0, Heap, 0xD1, 0, 0xBB, 0};
// patch 4: put block EAX in front of the list at ECX+0x44.
constexpr CpuState prepend     = {Node, 0xB0, Heap, 0xD0, 0x51, 0xD1, 0, 0xBB, 0};
// patch 5: the distance from ECX to EAX.
constexpr CpuState distance    = {Node, 0xB0, Previous, 0xD0, 0x51, 0xD1, 0, 0xBB, 0};

CpuState With(CpuState cpu, Register name, uint32_t value) {
    RegisterIn(cpu, name) = value;
    return cpu;
}

const GuardCase cases[] = {
    // patch, name, registers, data; corrupt cases: game fault, exit, registers, esp, data after, report
    {0, "no neighbours", unlink, {{Node + 0x08, 0}, {Node + 0x0C, 0}}},
    {0, "two sound neighbours", unlink,
     {{Node + 0x08, Previous}, {Node + 0x0C, Next}, {Previous + 0x0C, Node}, {Next + 0x08, Node}}},
    {0, "read-only previous node", unlink,
     {{Node + 0x08, ReadOnly}, {Node + 0x0C, Next}, {Next + 0x08, Node}}, true,
     0x4016A2, 0x4016B4, {{Esi, ReadOnly}, {Edi, Other}, {Edx, Next}}, -4,
     {{Node + 0x08, 0}, {Next + 0x08, 0}}, "Link to 0x3001010c is faulty!"},
    {0, "unmapped previous node, no next node", unlink, {{Node + 0x08, Unmapped}}, true,
     0x4016A2, 0x4016B4, {{Esi, Unmapped}, {Edi, Other}, {Edx, 0}}, -4,
     {{Node + 0x08, 0}}, "Link to 0x3003010c is faulty!"},
    {0, "read-only next node, cut silently", unlink,
     {{Node + 0x08, Previous}, {Node + 0x0C, ReadOnly}, {Previous + 0x0C, Node}}, true,
     0x4016B0, 0x4016B4, {{Esi, Previous}, {Edi, Other}, {Edx, 0}}, -4,
     {{Node + 0x0C, 0}, {Previous + 0x0C, Other}}, nullptr},
    // The check cannot cut the link in a read-only node, and leaves it.
    {0, "read-only node, unmapped previous node", With(unlink, Eax, ReadOnly),
     {{ReadOnly + 0x08, Unmapped}}, true, 0x4016A2, 0x4016B4, {{Esi, Unmapped}, {Edi, Other}, {Edx, 0}},
     -4, {{ReadOnly + 0x08, Unmapped}}, "Link to 0x3003010c is faulty!"},

    {1, "list ends", walk, {{Node + 0x04, Previous}, {Previous + 0x04, Next}}},
    {1, "limit reached", With(walk, Ebp, 2),
     {{Node + 0x04, Previous}, {Previous + 0x04, Next}, {Next + 0x04, Node}}},
    {1, "count already at the limit takes one step", With(With(walk, Edx, 3), Ebp, 3),
     {{Node + 0x04, Previous}, {Previous + 0x04, Next}}},
    {1, "walk reaches an unreadable node", walk, {{Node + 0x04, Previous}, {Previous + 0x04, NoAccess}},
     true, 0x4021E0, 0x4021F1, {{Ecx, 0}, {Edi, 0x12}, {Edx, 2}}, 0, {},
     "Link to 0x30020104 is faulty!"},
    {1, "unreadable node at the site", With(walk, Ecx, NoAccess), {}, true,
     0x4021E0, 0x4021F1, {{Ecx, 0}}, 0, {}, "Link to 0x30020104 is faulty!"},

    {2, "one step", step, {{Node + 0x04, Previous}}},
    {2, "count reaches zero", With(step, Ebx, 1), {{Node + 0x04, 0}}},
    {2, "unreadable node", With(step, Ecx, NoAccess), {}, true,
     0x402205, 0x40224E, {{Ecx, 0}, {Edx, NoAccess}}, 0, {}, "Link to 0x30020104 is faulty!"},
    {2, "null node", With(step, Ecx, 0), {}, true,
     0x402205, 0x40224E, {{Edx, 0}}, 0, {}, "Link to 0x00000004 is faulty!"},

    {3, "block between two blocks", remove,
     {{Node, Previous}, {Node + 0x04, Next}, {Previous + 0x04, Node}, {Next, Node}, {Heap + 0x44, Node}}},
    {3, "lone block", remove, {{Heap + 0x44, Node}}},
    {3, "unreadable block", With(remove, Ecx, NoAccess), {{Heap + 0x44, Node}}, true,
     0x4025B5, 0x4025F1, {{Ecx, 0}}, 0, {{Heap + 0x44, 0}}, "(#1) Link to 0x30020104 is faulty!"},
    {3, "null block", With(remove, Ecx, 0), {{Heap + 0x44, Node}}, true,
     0x4025B5, 0x4025F1, {}, 0, {{Heap + 0x44, 0}}, "(#1) Link to 0x00000004 is faulty!"},
    {3, "read-only next block", remove,
     {{Node, Previous}, {Node + 0x04, ReadOnly}, {Previous + 0x04, Node}, {Heap + 0x44, Node}}, true,
     0x4025D2, 0x4025D4, {{Eax, Node}, {Edx, 0}, {Edi, ReadOnly}}, 0,
     {{Node + 0x04, 0}, {Heap + 0x44, ReadOnly}, {Previous + 0x04, ReadOnly}},
     "(#2) Link to 0x30010100 is faulty!"},

    {4, "in front of a block", prepend, {{Heap + 0x44, Next}, {Next, 0x99}}},
    {4, "empty list", prepend, {{Heap + 0x44, 0}, {Node + 0x04, 0x99}}},
    {4, "read-only first block", prepend, {{Heap + 0x44, ReadOnly}, {Node + 0x04, 0x99}}, true,
     0x40261B, 0x40261D, {{Edx, 0}}, 0, {{Heap + 0x44, 0}, {Node + 0x04, 0}},
     "Link to 0x30010100 is faulty!"},

    {5, "backwards", distance, {}},
    {5, "forwards", With(distance, Ecx, Node - 0x40), {}},
    // The unpatched game faults only behind the site, at 0x4028C2.
    {5, "read-only destination, unreadable source", With(With(distance, Eax, ReadOnly), Ecx, NoAccess),
     {}, true, 0, 0x4028CC, {}, 0, {},
     "Invalid parameters (param1: 0x30010100, param2: 0x30020100)!"},
    {5, "unreadable source", With(distance, Ecx, NoAccess), {}, true, 0, 0x4028CC, {}, 0, {},
     "Invalid parameters (param1: 0x30000100, param2: 0x30020100)!"},
    {5, "null destination", With(distance, Eax, 0), {}, true, 0, 0x4028CC, {}, 0, {},
     "Invalid parameters (param1: 0x00000000, param2: 0x30000200)!"},
};
// clang-format on

}  // namespace

std::span<const GuardedSite> HeapSites() { return sites; }
std::span<const GuardCase> HeapCases() { return cases; }
