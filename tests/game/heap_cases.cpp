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
constexpr uint32_t ReadOnly2 = ReadOnlyPage + 0x200;
constexpr uint32_t NoAccess = NoAccessPage + 0x100;
constexpr uint32_t Unmapped = UnmappedPage + 0x100;
// Nodes and blocks at a page edge: the last word of the writable pages, and a
// block whose previous link lies just before the read-only page.
constexpr uint32_t LastWord = WritablePage + WritableBytes - 4;
constexpr uint32_t StraddlingBlock = ReadOnlyPage - 4;
// The last word before the no-access page: the page below it is read-write,
// and both move onto the guard page and the page below it.
constexpr uint32_t LastWordBeforeNoAccess = NoAccessPage - 4;
// A block whose previous link is the last word of the no-access page and
// whose next link lies on the read-write page above: moved, the same at the
// guard page's end.
constexpr uint32_t BlockEndingTheNoAccessPage = AfterNoAccessPage - 4;

// Status flags.
constexpr uint32_t CF = 0x01, PF = 0x04, AF = 0x10, ZF = 0x40, SF = 0x80;

// Each row gives the patch, its label, the address a run enters at, the crash offset and whether
// the flags matter. The crash offset is the fault address less 0x400000, as in 0x4016A2 and
// 0x16A2; a case may fault elsewhere in the same code, so its own gameFault can differ. Patches 2
// and 5 are marked true, and their sound rows state the flags. For patch 2, 5 - 1 = 4 leaves them
// all clear, 1 - 1 sets ZF and PF, and 0 - 1 sets CF, PF, AF and SF.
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

// Works on its own copy, so the shared register sets above stay as they are and calls can be
// nested to change two registers. It cannot set the flags, which is why "count borrows" spells out
// its whole CpuState. ESP is not worth setting, as the rig chooses it.
CpuState With(CpuState cpu, Register name, uint32_t value) {
    RegisterIn(cpu, name) = value;
    return cpu;
}

const GuardCase cases[] = {
    {.patch = 0, .name = "no neighbours", .cpu = unlink,
     .data = {{Node + 0x08, 0}, {Node + 0x0C, 0}},
     .exit = 0x4016B4, .registers = {{Esi, 0}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .flags = ZF | PF},
    {.patch = 0, .name = "two sound neighbours", .cpu = unlink,
     .data = {{Node + 0x08, Previous}, {Node + 0x0C, Next}, {Previous + 0x0C, Node}, {Next + 0x08, Node}},
     .exit = 0x4016B4, .registers = {{Esi, Previous}, {Edi, Other}, {Edx, Next}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .flags = PF, .after = {{Previous + 0x0C, Other}, {Next + 0x08, Previous}}},
    // The report neither uses nor leaves x87 state.
    {.patch = 0, .name = "read-only previous node", .cpu = unlink,
     .data = {{Node + 0x08, ReadOnly}, {Node + 0x0C, Next}, {Next + 0x08, Node}},
     .x87 = {2, {1.5, -2.25}}, .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, ReadOnly}, {Edi, Other}, {Edx, Next}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x08, 0}, {Next + 0x08, 0}},
     .reports = {"Link to 0x3001010c is faulty!"}},
    {.patch = 0, .name = "unmapped previous node, no next node", .cpu = unlink,
     .data = {{Node + 0x08, Unmapped}}, .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, Unmapped}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x08, 0}},
     .reports = {"Link to 0x3003010c is faulty!"}},
    {.patch = 0, .name = "read-only next node, cut silently", .cpu = unlink,
     .data = {{Node + 0x08, Previous}, {Node + 0x0C, ReadOnly}, {Previous + 0x0C, Node}},
     .corrupt = true, .gameFault = 0x4016B0,
     .exit = 0x4016B4, .registers = {{Esi, Previous}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x0C, 0}, {Previous + 0x0C, Other}}},
    {.patch = 0, .name = "both neighbours read-only", .cpu = unlink,
     .data = {{Node + 0x08, ReadOnly}, {Node + 0x0C, ReadOnly2}}, .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, ReadOnly}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x08, 0}, {Node + 0x0C, 0}},
     .reports = {"Link to 0x3001010c is faulty!"}},
    // Page edges: the probes test the very bytes the stub then stores to.
    {.patch = 0, .name = "previous node at the end of memory", .cpu = unlink,
     .data = {{Node + 0x08, LastWord - 0x08}}, .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, LastWord - 0x08}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x08, 0}},
     .reports = {"Link to 0x30004000 is faulty!"}},
    {.patch = 0, .name = "next node at the end of memory, cut silently", .cpu = unlink,
     .data = {{Node + 0x08, Previous}, {Node + 0x0C, LastWord - 0x04}, {Previous + 0x0C, Node}},
     .corrupt = true, .gameFault = 0x4016B0,
     .exit = 0x4016B4, .registers = {{Esi, Previous}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x0C, 0}, {Previous + 0x0C, Other}}},
    // The links of a read-only node cannot be cut, and stay.
    {.patch = 0, .name = "read-only node, unmapped previous node", .cpu = With(unlink, Eax, ReadOnly),
     .data = {{ReadOnly + 0x08, Unmapped}}, .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, Unmapped}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{ReadOnly + 0x08, Unmapped}},
     .reports = {"Link to 0x3003010c is faulty!"}},
    {.patch = 0, .name = "read-only node, read-only next node", .cpu = With(unlink, Eax, ReadOnly),
     .data = {{ReadOnly + 0x0C, ReadOnly2}}, .corrupt = true, .gameFault = 0x4016B0,
     .exit = 0x4016B4, .registers = {{Esi, 0}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{ReadOnly + 0x0C, ReadOnly2}}},

    // Every load and store of the stub faults on a no-access page, or past
    // the end of memory, in one of these rows.
    {.patch = 0, .name = "no-access previous node", .cpu = unlink,
     .data = {{Node + 0x08, NoAccess}, {Node + 0x0C, Next}, {Next + 0x08, Node}},
     .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, NoAccess}, {Edi, Other}, {Edx, Next}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x08, 0}, {Next + 0x08, 0}},
     .reports = {"Link to 0x3002010c is faulty!"}},
    {.patch = 0, .name = "no-access next node, cut silently", .cpu = unlink,
     .data = {{Node + 0x08, Previous}, {Node + 0x0C, NoAccess}, {Previous + 0x0C, Node}},
     .corrupt = true, .gameFault = 0x4016B0,
     .exit = 0x4016B4, .registers = {{Esi, Previous}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x0C, 0}, {Previous + 0x0C, Other}}},
    {.patch = 0, .name = "no-access previous and next nodes", .cpu = unlink,
     .data = {{Node + 0x08, NoAccess}, {Node + 0x0C, NoAccess + 0x40}}, .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, NoAccess}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{Node + 0x08, 0}, {Node + 0x0C, 0}},
     .reports = {"Link to 0x3002010c is faulty!"}},
    {.patch = 0, .name = "read-only node, no-access previous node", .cpu = With(unlink, Eax, ReadOnly),
     .data = {{ReadOnly + 0x08, NoAccess}}, .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, NoAccess}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{ReadOnly + 0x08, NoAccess}},
     .reports = {"Link to 0x3002010c is faulty!"}},
    {.patch = 0, .name = "read-only node, no-access next node", .cpu = With(unlink, Eax, ReadOnly),
     .data = {{ReadOnly + 0x0C, NoAccess}}, .corrupt = true, .gameFault = 0x4016B0,
     .exit = 0x4016B4, .registers = {{Esi, 0}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{ReadOnly + 0x0C, NoAccess}}},
    // No check of the guard tests the node itself: a node that cannot be read
    // is left in its list, as if it had no neighbours.
    {.patch = 0, .name = "unreadable node", .cpu = With(unlink, Eax, NoAccess),
     .corrupt = true, .gameFault = 0x401699,
     .exit = 0x4016B4, .registers = {{Esi, 0}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .reports = {"Read of 0x30020108 is faulty!"}},
    // The node's previous link is the last word of memory, its next link lies past it.
    {.patch = 0, .name = "next link past the end of memory", .cpu = With(unlink, Eax, LastWord - 0x08),
     .corrupt = true, .gameFault = 0x4016A5,
     .exit = 0x4016B4, .registers = {{Esi, 0}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .reports = {"Read of 0x30004000 is faulty!"}},
    {.patch = 0, .name = "read-only previous node, next link past the end of memory",
     .cpu = With(unlink, Eax, LastWord - 0x08), .data = {{LastWord, ReadOnly}}, .corrupt = true,
     .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, ReadOnly}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{LastWord, 0}},
     .reports = {"Link to 0x3001010c is faulty!", "Read of 0x30004000 is faulty!"}},
    // The same two, the next link on the no-access page.
    {.patch = 0, .name = "next link on the no-access page", .cpu = With(unlink, Eax, LastWordBeforeNoAccess - 0x08),
     .corrupt = true, .gameFault = 0x4016A5,
     .exit = 0x4016B4, .registers = {{Esi, 0}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .reports = {"Read of 0x30020000 is faulty!"}},
    {.patch = 0, .name = "read-only previous node, next link on the no-access page",
     .cpu = With(unlink, Eax, LastWordBeforeNoAccess - 0x08), .data = {{LastWordBeforeNoAccess, ReadOnly}},
     .corrupt = true, .gameFault = 0x4016A2,
     .exit = 0x4016B4, .registers = {{Esi, ReadOnly}, {Edi, Other}, {Edx, 0}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .after = {{LastWordBeforeNoAccess, 0}},
     .reports = {"Link to 0x3001010c is faulty!", "Read of 0x30020000 is faulty!"}},

    // The previous node overlaps the node: its next link is the node's
    // previous link, so the store into it changes what the next node takes.
    {.patch = 0, .name = "previous node whose next link is the node's previous link", .cpu = unlink,
     .data = {{Node + 0x08, Node - 0x04}, {Node + 0x0C, Next}, {Next + 0x08, Node}},
     .exit = 0x4016B4, .registers = {{Esi, Node - 0x04}, {Edi, Other}, {Edx, Next}}, .espMoved = -4,
     .stackAfter = {{-4, 0xD1}}, .flags = PF, .after = {{Node + 0x08, Other}, {Next + 0x08, Other}}},

    {.patch = 1, .name = "list ends", .cpu = walk,
     .data = {{Node + 0x04, Previous}, {Previous + 0x04, Next}},
     .exit = 0x4021F1, .registers = {{Ecx, 0}, {Edi, 0x13}, {Edx, 2}}, .flags = ZF | PF},
    {.patch = 1, .name = "limit reached", .cpu = With(walk, Ebp, 2),
     .data = {{Node + 0x04, Previous}, {Previous + 0x04, Next}, {Next + 0x04, Node}},
     .exit = 0x4021F1, .registers = {{Ecx, Next}, {Edi, 0x12}, {Edx, 2}}, .flags = ZF | PF},
    {.patch = 1, .name = "count already at the limit takes one step", .cpu = With(With(walk, Edx, 3), Ebp, 3),
     .data = {{Node + 0x04, Previous}, {Previous + 0x04, Next}},
     .exit = 0x4021F1, .registers = {{Ecx, Previous}, {Edi, 0x11}, {Edx, 4}}, .flags = 0},
    // The limit is unsigned: above 0x7FFFFFFF it does not stop the walk.
    {.patch = 1, .name = "limit above the signed range", .cpu = With(walk, Ebp, 0x80000000),
     .data = {{Node + 0x04, Previous}, {Previous + 0x04, Next}},
     .exit = 0x4021F1, .registers = {{Ecx, 0}, {Edi, 0x13}, {Edx, 2}}, .flags = ZF | PF},
    {.patch = 1, .name = "walk reaches an unreadable node", .cpu = walk,
     .data = {{Node + 0x04, Previous}, {Previous + 0x04, NoAccess}}, .corrupt = true, .gameFault = 0x4021E0,
     .exit = 0x4021F1, .registers = {{Ecx, 0}, {Edi, 0x12}, {Edx, 2}},
     .reports = {"Link to 0x30020104 is faulty!"}},
    {.patch = 1, .name = "node in the last word", .cpu = With(walk, Ecx, LastWord),
     .corrupt = true, .gameFault = 0x4021E0,
     .exit = 0x4021F1, .registers = {{Ecx, 0}}, .reports = {"Link to 0x30004000 is faulty!"}},
    {.patch = 1, .name = "unreadable node at the site", .cpu = With(walk, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x4021E0,
     .exit = 0x4021F1, .registers = {{Ecx, 0}}, .reports = {"Link to 0x30020104 is faulty!"}},

    {.patch = 2, .name = "one step", .cpu = step, .data = {{Node + 0x04, Previous}},
     .exit = 0x40222B, .registers = {{Ecx, Previous}, {Edx, Node}, {Ebx, 4}}, .flags = 0},
    {.patch = 2, .name = "count reaches zero", .cpu = With(step, Ebx, 1), .data = {{Node + 0x04, 0}},
     .exit = 0x40222B, .registers = {{Ecx, 0}, {Edx, Node}, {Ebx, 0}}, .flags = ZF | PF},
    // A sub, not a dec: the borrow sets the carry, whatever it was.
    {.patch = 2, .name = "count borrows", .cpu = {0xA0, 0, Node, 0xD0, 0x51, 0xD1, 0, 0xBB, CF},
     .data = {{Node + 0x04, Previous}},
     .exit = 0x40222B, .registers = {{Ecx, Previous}, {Edx, Node}, {Ebx, 0xFFFFFFFF}},
     .flags = CF | PF | AF | SF},
    {.patch = 2, .name = "unreadable node", .cpu = With(step, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x402205,
     .exit = 0x40224E, .registers = {{Ecx, 0}, {Edx, NoAccess}},
     .reports = {"Link to 0x30020104 is faulty!"}},
    {.patch = 2, .name = "node in the last word", .cpu = With(step, Ecx, LastWord),
     .corrupt = true, .gameFault = 0x402205,
     .exit = 0x40224E, .registers = {{Ecx, 0}, {Edx, LastWord}},
     .reports = {"Link to 0x30004000 is faulty!"}},
    {.patch = 2, .name = "null node", .cpu = With(step, Ecx, 0), .corrupt = true, .gameFault = 0x402205,
     .exit = 0x40224E, .registers = {{Edx, 0}}, .reports = {"Link to 0x00000004 is faulty!"}},

    {.patch = 3, .name = "block between two blocks", .cpu = remove,
     .data = {{Node, Previous}, {Node + 0x04, Next}, {Previous + 0x04, Node}, {Next, Node}, {Heap + 0x44, Node}},
     .exit = 0x4025D4, .registers = {{Eax, Node}, {Ecx, Previous}, {Edx, Next}, {Edi, Next}},
     .flags = PF, .after = {{Heap + 0x44, Next}, {Previous + 0x04, Next}, {Next, Previous}}},
    // The previous block overlaps the block: its next link is the block's
    // previous link, which the next block then takes, reloaded.
    {.patch = 3, .name = "previous block whose next link is the block's previous link", .cpu = remove,
     .data = {{Node, Node - 0x04}, {Node + 0x04, Next}, {Next, Node}, {Heap + 0x44, Node}},
     .exit = 0x4025D4, .registers = {{Eax, Node}, {Ecx, Next}, {Edx, Next}, {Edi, Next}},
     .flags = PF, .after = {{Heap + 0x44, Next}, {Node, Next}, {Next, Next}}},
    {.patch = 3, .name = "lone block", .cpu = remove, .data = {{Heap + 0x44, Node}},
     .exit = 0x4025D4, .registers = {{Eax, Node}, {Edx, 0}}, .flags = ZF | PF, .after = {{Heap + 0x44, 0}}},
    {.patch = 3, .name = "unreadable block", .cpu = With(remove, Ecx, NoAccess),
     .data = {{Heap + 0x44, Node}}, .corrupt = true, .gameFault = 0x4025B5,
     .exit = 0x4025F1, .registers = {{Ecx, 0}}, .after = {{Heap + 0x44, 0}},
     .reports = {"(#1) Link to 0x30020104 is faulty!"}},
    // The block's next link is readable and its previous link is not: the
    // check proves both, and names the next link as the game's test did.
    {.patch = 3, .name = "block straddling a page edge", .cpu = With(remove, Ecx, StraddlingBlock),
     .data = {{Heap + 0x44, Node}}, .corrupt = true, .gameFault = 0x4025BB,
     .exit = 0x4025F1, .registers = {{Ecx, 0}}, .after = {{Heap + 0x44, 0}},
     .reports = {"(#1) Link to 0x30010000 is faulty!"}},
    {.patch = 3, .name = "block straddling the no-access page's end", .cpu = With(remove, Ecx, BlockEndingTheNoAccessPage),
     .data = {{Heap + 0x44, Node}}, .corrupt = true, .gameFault = 0x4025BB,
     .exit = 0x4025F1, .registers = {{Ecx, 0}}, .after = {{Heap + 0x44, 0}},
     .reports = {"(#1) Link to 0x30021000 is faulty!"}},
    {.patch = 3, .name = "null block", .cpu = With(remove, Ecx, 0),
     .data = {{Heap + 0x44, Node}}, .corrupt = true, .gameFault = 0x4025B5,
     .exit = 0x4025F1, .after = {{Heap + 0x44, 0}}, .reports = {"(#1) Link to 0x00000004 is faulty!"}},
    // The list link of a read-only heap cannot be cut, and stays.
    {.patch = 3, .name = "unreadable block of a read-only heap", .cpu = With(With(remove, Esi, ReadOnly), Ecx, NoAccess),
     .data = {{ReadOnly + 0x44, Node}}, .corrupt = true, .gameFault = 0x4025B5,
     .exit = 0x4025F1, .registers = {{Ecx, 0}}, .after = {{ReadOnly + 0x44, Node}},
     .reports = {"(#1) Link to 0x30020104 is faulty!"}},
    {.patch = 3, .name = "next block in the last word", .cpu = remove,
     .data = {{Node + 0x04, LastWord}, {LastWord, 0x99}, {Heap + 0x44, Node}},
     .exit = 0x4025D4, .registers = {{Eax, Node}, {Ecx, 0}, {Edx, LastWord}},
     .flags = PF, .after = {{Heap + 0x44, LastWord}, {LastWord, 0}}},
    {.patch = 3, .name = "read-only next block", .cpu = remove,
     .data = {{Node, Previous}, {Node + 0x04, ReadOnly}, {Previous + 0x04, Node}, {Heap + 0x44, Node}},
     .corrupt = true, .gameFault = 0x4025D2,
     .exit = 0x4025D4, .registers = {{Eax, Node}, {Edx, 0}, {Edi, ReadOnly}},
     .after = {{Node + 0x04, 0}, {Heap + 0x44, ReadOnly}, {Previous + 0x04, ReadOnly}},
     .reports = {"(#2) Link to 0x30010100 is faulty!"}},
    {.patch = 3, .name = "read-only next block, no previous block", .cpu = remove,
     .data = {{Node + 0x04, ReadOnly}, {Heap + 0x44, Node}}, .corrupt = true, .gameFault = 0x4025D2,
     .exit = 0x4025D4, .registers = {{Eax, Node}, {Edx, 0}},
     .after = {{Node + 0x04, 0}, {Heap + 0x44, ReadOnly}},
     .reports = {"(#2) Link to 0x30010100 is faulty!"}},

    {.patch = 3, .name = "no-access next block", .cpu = remove,
     .data = {{Node, Previous}, {Node + 0x04, NoAccess}, {Previous + 0x04, Node}, {Heap + 0x44, Node}},
     .corrupt = true, .gameFault = 0x4025D2,
     .exit = 0x4025D4, .registers = {{Eax, Node}, {Edx, 0}, {Edi, NoAccess}},
     .after = {{Node + 0x04, 0}, {Heap + 0x44, NoAccess}, {Previous + 0x04, NoAccess}},
     .reports = {"(#2) Link to 0x30020100 is faulty!"}},
    // The next link of a read-only block cannot be cut, and stays.
    {.patch = 3, .name = "read-only block, no-access next block", .cpu = With(remove, Ecx, ReadOnly),
     .data = {{ReadOnly + 0x04, NoAccess}, {Heap + 0x44, ReadOnly}}, .corrupt = true, .gameFault = 0x4025D2,
     .exit = 0x4025D4, .registers = {{Eax, ReadOnly}, {Edx, 0}},
     .after = {{ReadOnly + 0x04, NoAccess}, {Heap + 0x44, NoAccess}},
     .reports = {"(#2) Link to 0x30020100 is faulty!"}},
    {.patch = 3, .name = "unreadable block of a no-access heap", .cpu = With(With(remove, Esi, NoAccess), Ecx, NoAccess + 0x40),
     .corrupt = true, .gameFault = 0x4025B5,
     .exit = 0x4025F1, .registers = {{Ecx, 0}}, .reports = {"(#1) Link to 0x30020144 is faulty!"}},
    // No check of the guard tests the heap or the previous block. A heap that
    // does not take its new first block keeps the block, which is skipped.
    {.patch = 3, .name = "no-access heap", .cpu = With(remove, Esi, NoAccess),
     .data = {{Node, Previous}, {Node + 0x04, Next}, {Previous + 0x04, Node}, {Next, Node}},
     .corrupt = true, .gameFault = 0x4025B8,
     .exit = 0x4025F1, .registers = {{Ecx, 0}},
     .after = {{Node, Previous}, {Node + 0x04, Next}, {Previous + 0x04, Node}, {Next, Node}},
     .reports = {"Write to 0x30020144 is faulty!"}},
    // A previous block that does not take its new next link is left out; the
    // next block still takes its new previous link.
    {.patch = 3, .name = "no-access previous block", .cpu = remove,
     .data = {{Node, NoAccess}, {Node + 0x04, Next}, {Next, Node}, {Heap + 0x44, Node}},
     .corrupt = true, .gameFault = 0x4025C6,
     .exit = 0x4025D4, .registers = {{Eax, Node}, {Ecx, NoAccess}, {Edx, Next}, {Edi, Next}},
     .after = {{Heap + 0x44, Next}, {Next, NoAccess}},
     .reports = {"Write to 0x30020104 is faulty!"}},

    {.patch = 4, .name = "in front of a block", .cpu = prepend,
     .data = {{Heap + 0x44, Next}, {Next, 0x99}},
     .exit = 0x40261D, .registers = {{Edx, Next}}, .flags = PF, .after = {{Node + 0x04, Next}, {Next, Node}}},
    {.patch = 4, .name = "first block in the last word", .cpu = prepend,
     .data = {{Heap + 0x44, LastWord}, {LastWord, 0x99}},
     .exit = 0x40261D, .registers = {{Edx, LastWord}}, .flags = PF, .after = {{Node + 0x04, LastWord}, {LastWord, Node}}},
    {.patch = 4, .name = "empty list", .cpu = prepend,
     .data = {{Heap + 0x44, 0}, {Node + 0x04, 0x99}},
     .exit = 0x40261D, .registers = {{Edx, 0}}, .flags = ZF | PF, .after = {{Node + 0x04, 0}}},
    {.patch = 4, .name = "read-only first block", .cpu = prepend,
     .data = {{Heap + 0x44, ReadOnly}, {Node + 0x04, 0x99}}, .corrupt = true, .gameFault = 0x40261B,
     .exit = 0x40261D, .registers = {{Edx, 0}}, .after = {{Heap + 0x44, 0}, {Node + 0x04, 0}},
     .reports = {"Link to 0x30010100 is faulty!"}},
    // The list of a read-only owner cannot be cut: it is not followed either.
    {.patch = 4, .name = "read-only first block of a read-only owner", .cpu = With(prepend, Ecx, ReadOnly),
     .data = {{ReadOnly + 0x44, ReadOnly2}, {Node + 0x04, 0x99}}, .corrupt = true, .gameFault = 0x40261B,
     .exit = 0x40261D, .registers = {{Edx, 0}}, .after = {{ReadOnly + 0x44, ReadOnly2}, {Node + 0x04, 0}},
     .reports = {"Link to 0x30010200 is faulty!"}},

    {.patch = 4, .name = "no-access first block", .cpu = prepend,
     .data = {{Heap + 0x44, NoAccess}, {Node + 0x04, 0x99}}, .corrupt = true, .gameFault = 0x40261B,
     .exit = 0x40261D, .registers = {{Edx, 0}}, .after = {{Heap + 0x44, 0}, {Node + 0x04, 0}},
     .reports = {"Link to 0x30020100 is faulty!"}},
    {.patch = 4, .name = "no-access first block of a read-only owner", .cpu = With(prepend, Ecx, ReadOnly),
     .data = {{ReadOnly + 0x44, NoAccess}, {Node + 0x04, 0x99}}, .corrupt = true, .gameFault = 0x40261B,
     .exit = 0x40261D, .registers = {{Edx, 0}}, .after = {{ReadOnly + 0x44, NoAccess}, {Node + 0x04, 0}},
     .reports = {"Link to 0x30020100 is faulty!"}},
    // No check of the guard tests the owner or the new block. An owner that
    // cannot be read gives an empty list.
    {.patch = 4, .name = "unreadable owner", .cpu = With(prepend, Ecx, NoAccess),
     .data = {{Node + 0x04, 0x99}}, .corrupt = true, .gameFault = 0x40260E,
     .exit = 0x40261D, .registers = {{Edx, 0}}, .after = {{Node + 0x04, 0}},
     .reports = {"Read of 0x30020144 is faulty!"}},
    {.patch = 4, .name = "unwritable new block", .cpu = With(prepend, Eax, NoAccess),
     .data = {{Heap + 0x44, Next}, {Next, 0x99}}, .corrupt = true, .gameFault = 0x402611,
     .exit = 0x40261D, .registers = {{Edx, Next}}, .after = {{Heap + 0x44, Next}, {Next, 0x99}},
     .reports = {"Write to 0x30020104 is faulty!"}},

    // Behind the resume address the game writes the distance through EAX and
    // reads through ECX.
    {.patch = 5, .name = "backwards", .cpu = distance, .data = {{Previous, 0x77}},
     .exit = 0x4028C6, .registers = {{Esi, 0xFFFFFF00}, {Edx, 0x77}}, .flags = CF | PF | SF,
     .after = {{Node, 0xFFFFFF00}}},
    {.patch = 5, .name = "forwards", .cpu = With(distance, Ecx, Node - 0x40), .data = {{Node - 0x40, 0x66}},
     .exit = 0x4028C6, .registers = {{Esi, 0x40}, {Edx, 0x66}}, .flags = 0, .after = {{Node, 0x40}}},
    {.patch = 5, .name = "both in the last word", .cpu = With(With(distance, Eax, LastWord), Ecx, LastWord),
     .data = {{LastWord, 0x55}},
     .exit = 0x4028C6, .registers = {{Esi, 0}, {Edx, 0}}, .flags = ZF | PF, .after = {{LastWord, 0}}},
    {.patch = 5, .name = "read-only destination, unreadable source", .cpu = With(With(distance, Eax, ReadOnly), Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x4028C2, .exit = 0x4028CC,
     .reports = {"Invalid parameters (param1: 0x30010100, param2: 0x30020100)!"}},
    {.patch = 5, .name = "unreadable source", .cpu = With(distance, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x4028C4, .exit = 0x4028CC,
     .reports = {"Invalid parameters (param1: 0x30000100, param2: 0x30020100)!"}},
    {.patch = 5, .name = "null destination", .cpu = With(distance, Eax, 0),
     .corrupt = true, .gameFault = 0x4028C2, .exit = 0x4028CC,
     .reports = {"Invalid parameters (param1: 0x00000000, param2: 0x30000200)!"}},
};
// clang-format on

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. A patch number
// must stay unique across all the site tables, because the lookup stops at the first match.
std::span<const GuardedSite> HeapSites() { return sites; }
// The array lives as long as the program, so the span stays valid. Its rows are filled during
// static initialization, because With runs then; read them only afterwards.
std::span<const GuardCase> HeapCases() { return cases; }
