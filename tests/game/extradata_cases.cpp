// Cases for the guards of the game's extra-data lists, objects and chain
// walks, patches 6 to 29.
#include "tests/game/extradata_cases.h"

namespace {

// A world object with its extra-data list at +0x44, and its base object.
constexpr uint32_t World = WritablePage + 0x100;
// The list sits 0x44 into the world object, so its address is 0x30000144, and the reports expected
// of patches 6 to 9 spell that number out. Patches 7 and 9 also report the ids of the object
// around the list, which can only be found by going back 0x44 from the list: 0x30000144 - 0x44 +
// 0x0C = 0x3000010C, where the cases put WorldId. Moving World or changing this offset therefore
// breaks literal report texts as well as the lookup. The list's own fields used here are its
// vtable at +0 and the link to its first entry at +0x04.
constexpr uint32_t List = World + 0x44;
// A case that wants a base object stores this address at World + 0x1C and BaseId at Base + 0x0C;
// the object alone, without that link, counts for nothing. Cases that leave the link out expect
// the base id to be reported as 0xffffffff, as patch 26 does for "base object pointer 0". Patch 26
// also expects this address itself in EAX when the link is in place. It lies 0x100 above World,
// clear of the world object's own fields, the highest of which the cases use is the list's first
// link at +0x48.
constexpr uint32_t Base = WritablePage + 0x200;
// The two ids differ so that a report which mixed up the object and its base would not match. Both
// are stored at +0x0C of their object, and the expected reports hold them as literal text, "object
// refId: 0x000a0007, base refId: 0x000b0007", so a change here has to be made in those strings
// too. An id that cannot be found is reported as 0xffffffff, which neither of these values can be
// taken for.
constexpr uint32_t WorldId = 0x000A0007, BaseId = 0x000B0007;
// Extra-data entries: type byte at +0x04, next entry at +0x08.
constexpr uint32_t Entry1 = WritablePage + 0x300;
// Entries lie 0x40 apart, which leaves room for the type at +0x04 and the link at +0x08. When a
// link is bad, the reports of patches 7 and 9 that begin with "Some of" give the address of the
// link, not that of the entry it leads to. In patch 7, for example, Entry2's link to an entry that
// ends too early is reported as pointer 0x30000348, which is Entry2 + 0x08; that link is then
// expected to be cut to 0 while Entry1's link to Entry2 stays.
constexpr uint32_t Entry2 = WritablePage + 0x340;
// Patch 7's walk of three entries ends here because the case sets no link for this entry and an
// unset word reads as 0. In patch 9's "second entry has the type" it has the wanted type too and
// links back to Entry1: a walk that did not stop at the first match would go round this loop. EDI
// is expected to hold the match, Entry2, and ESI the entry behind it, this one. It also serves as
// the value of EDI when an entry was found before the walk begins.
constexpr uint32_t Entry3 = WritablePage + 0x380;
// Objects, nodes of the chains and their items.
constexpr uint32_t Object = WritablePage + 0x400;
// In patch 10 this is the first link's target, reached through Object + 0x0C, and its own +0x0C
// leads to Object3. In patches 22 and 25 it is used as a vtable instead: Object's first word
// points here, and the method pointer is set at +0x120 or +0x170, that is at 0x30000560 or
// 0x300005B0. Those words lie between Member, whose highest field used is at +0x1C, and Table, so
// they overlap nothing a case sets. This address is outside the game's vtable bounds, which is
// accepted there because neither patch tests the called object's vtable.
constexpr uint32_t Object2 = WritablePage + 0x440;
// Only its address matters: patch 10 expects it in ECX after two steps, with Object2 left in EAX,
// and no case sets a word inside it. The two registers show how the walk runs: EAX takes Object's
// link at +0x0C, then ECX takes the link at +0x0C of what EAX now points to. When the second step
// fails, ECX is expected to be 0 while EAX keeps the bad address it was given.
constexpr uint32_t Object3 = WritablePage + 0x480;
// This address takes several parts, one at a time: the thing another object points to (patches 15,
// 16, 17, 23 and 24), the cell that holds a pointer (19 and 20), the argument of a call (22) and
// the object a method returns (25). The reports of patches 16, 22 and 24 spell it out as
// 0x30000500. Where its first word is tested as a vtable, values on the bounds pass and those one
// off them fail: 0xA2FC50 and 0xAA3F14 are sound, 0xA2FC4F and 0xAA3F15 are not.
constexpr uint32_t Member = WritablePage + 0x500;
// A table of dwords, indexed by a register. Patch 16 has EBX = 2, so its slot is at Table + 0x08;
// patch 27 has EAX = 3, so its entry is at Table + 0x0C. The same sums give the reported addresses
// when the table is unreadable: 0x30020108 and 0x3002010c. In patch 27 the entry is compared with
// 0x2C: 0x2C goes on at 0x4F7C71 with ZF and PF set, while 0x2D and 0xFFFFFFFF both go to
// 0x4F7E03, since the comparison is unsigned.
constexpr uint32_t Table = WritablePage + 0x600;
// A node holds its item at +0x00 and the link to the next node at +0x04. The chains start in
// different places: patch 20 finds the first node at +0x00 of its list, patch 28 at +0x08 of its
// object, and patch 29 is handed the node in EBX. Patch 29 makes an exception of the node at ESI -
// 0x48: with ESI = Node1 + 0x48, an unreadable link is neither cut nor reported and arrives in EBX
// as it is, while with another ESI the same link is cut to 0.
constexpr uint32_t Node1 = WritablePage + 0x700;
// The middle node shows how the walks differ on a node without an item. Patch 20 counts only items
// that are not 0 but walks on, so items 5, 0 and 7 give EDX = 2. Patch 28 stops at such a node,
// with EAX = Node2 and ECX = 0, and leaves the nodes behind it alone. Patch 29 takes a single step
// from Node1, so there Node2 is just the value expected in EBX and its words are not set.
constexpr uint32_t Node2 = WritablePage + 0x740;
// The last node of the three-node chains; no case sets its link, which therefore reads as 0 and
// ends the walk. Its item tells how far a walk came: in patch 20 its item 7 is the second one
// counted, which proves that the walk passed Node2 and its item of 0. In patch 28, Item3 is
// cleared when all three nodes have items and keeps its value when Node2 has none.
constexpr uint32_t Node3 = WritablePage + 0x780;
// Patch 28 stores 0 at +0x04 of each item it reaches, so the cases fill that word first: 0x1111
// turning into 0 proves the store. The word also shows the order of steps. With an unreadable
// second node it is already 0, because the first node was finished before its link was followed.
// With a first node that ends before its link it is still 0x1111, because the node is refused
// before its item is touched. Patch 29 does not look inside the item and just expects its address
// in EDI.
constexpr uint32_t Item1 = WritablePage + 0x800;
// Its own starting value, 0x2222, keeps the three items apart. In "last node ending behind its
// link" it belongs to the node at 0x30003FF8, whose item word and link fill the last eight bytes
// of the writable pages. The item lies here, away from that edge, so that the word to be cleared
// at +0x04 is mapped and the case depends on the node's extent alone: the node counts as sound,
// and this item is cleared.
constexpr uint32_t Item2 = WritablePage + 0x840;
// At the end of a complete walk patch 28 leaves the last item in ECX, so this address is expected
// there, with EAX = 0 from the last link. In "second node without an item" its word at +0x04 must
// still be 0x3333 afterwards: the walk ended before it, and a stub that skipped the empty node and
// went on would clear it.
constexpr uint32_t Item3 = WritablePage + 0x880;
// A word whose last two bytes lie past the end of the writable pages.
constexpr uint32_t HalfWritable = WritablePage + WritableBytes - 2;
// An object whose bytes from `offset` on lie past the end of the writable
// pages, where nothing is mapped: readable up to there.
constexpr uint32_t EndingBefore(uint32_t offset) { return WritablePage + WritableBytes - offset; }
// The same at the no-access page, whose page below is read-write: moved onto
// the guard page, the object ends before it.
constexpr uint32_t EndingBeforeNoAccess(uint32_t offset) { return NoAccessPage - offset; }
// An object whose bytes below `offset` lie at the end of the no-access page
// and the others on the read-write page above: moved onto the guard page, it
// begins at the guard page's end.
constexpr uint32_t ReachingBackOntoNoAccess(uint32_t offset) { return AfterNoAccessPage - offset; }
// The read-only page follows unmapped memory: the writable pages' 64 KB
// allocation block, past their end, which no other allocation can share.
constexpr uint32_t AfterUnmapped = ReadOnlyPage;
// The game image's header page, read-only, lies just below its first
// section, which is writable: a word there takes a store, the one below not.
constexpr uint32_t FirstGameWord = GameCodeBegin;
// Reads here succeed and stores fail, which separates checks that need to read from checks that
// need to write. Patch 11 must leave 0x11112222 in place, although a store of AX would have made
// it 0x1111BEEF, and patch 12 refuses an object here even though it can be read. It also covers
// links that cannot be cut: the stub has to end the walk without the store, so the same bad link
// is expected under both .data and .after. Being at 0x30010100, it appears in reports as
// 0x30010100, 0x30010104 or 0x30010108, depending on the field.
constexpr uint32_t ReadOnly = ReadOnlyPage + 0x100;
// Patch 28 needs two separate read-only places at once: a node here whose item is at ReadOnly.
// Clearing the item's word at ReadOnly + 0x04 fails, and so does cutting the item pointer in the
// node itself, so the pointer is expected to stay. ECX is still 0 at the exit and EAX still names
// this node. The distance of 0x100 keeps the node's item and link apart from the item's fields.
constexpr uint32_t ReadOnly2 = ReadOnlyPage + 0x200;
// This is ReadOnly + 0x44, the same distance as from World to List, so ReadOnly serves as the
// world object around this list. The case in patch 9 puts WorldId at ReadOnly + 0x0C and no base
// object, which is why its report shows the object's id but 0xffffffff for the base. The link to
// the first entry, at 0x30010148, cannot be cut and must still be there afterwards, although the
// walk reports an empty result with ESI = 0. If ReadOnly moves, this has to move with it.
constexpr uint32_t ReadOnlyList = ReadOnlyPage + 0x144;
// Any access here faults, yet the address is not null, so the cases can tell an unreadable pointer
// from a missing one: patch 14 reports "Read of 0x30020108" for this object but "NULL-pointer
// reference!" for 0. Reports add the field's offset, as in 0x3002011c for +0x1C and 0x300201e8 for
// +0xE8, which shows which read failed. In patches 22 and 25 it is also the address of a method
// outside the game's code; there .gameFault is this address itself, since the fault comes from
// running code at the target rather than from reading the pointer.
constexpr uint32_t NoAccess = NoAccessPage + 0x100;

// The bounds of the game's vtables, and the model vtable whose slots +0x120
// and +0x170 hold the model's methods (extradata_model.S).
constexpr uint32_t LowestVtable = 0xA2FC50, HighestVtable = 0xAA3F14;
// The value lies between LowestVtable and HighestVtable, so it would pass a range test as well.
// Patches 22 and 25 store it as the first word of Object, and the stub then reads its method from
// 0xA40120 or 0xA40170. The cases set neither slot themselves, so this number has to agree with
// the model that fills them. Cases that need a bad method use Object2 as the vtable instead, where
// they can write the slot.
constexpr uint32_t MethodsVtable = 0xA40000;
// Both are expected in EDX at the exit, because the method's address is loaded there for the call.
// Method120 is called with Object in ECX and Member as its one argument; it removes that argument,
// so ESP ends where it began and Member is still found at -4. Method170 is called without
// arguments and with ECX as it was, 0xC25. Both must lie within the game's code, or the stub
// refuses the call; the refused cases expect .calls to be 0.
constexpr uint32_t Method120 = 0xBE1000, Method170 = 0xBE1100;
// Setting this cell decides what patch 25 gets back; left alone it is 0, which is the case "method
// returns 0" and gives the report for address 0x00000004. The byte at +0x04 of the returned object
// is widened to fill EAX: 0xFFFFFF97 there gives 0x97. For an object that ends with its byte, the
// cell holds 0x30003FFB, so the byte is the very last mapped one, 0x30003FFF. That is the top byte
// of the dword 0x97000000 stored at 0x30003FFC, because the lowest byte comes first in memory.
constexpr uint32_t Method170Answer = 0xBE1200;  // the cell whose pointer it returns
// Patch 23's site is the first instruction of its function, so [ESP] still holds the return
// address, and each of its cases has to put this value there. The exit is the same for sound and
// corrupt objects: the stub returns to the caller either way, with .espMoved = 4 for the address
// taken off the stack. What tells the results apart is EAX, which is 0 for a refused object and
// 0x23232323 when the result is read through the pointer.
constexpr uint32_t ReturnAddress = 0xBE1210;    // an int3: where patch 23's function returns
// What the routine at 0x41DF90 leaves in EAX, ECX and EDX.
constexpr uint32_t FoundEax = 0xDF90EAEA, FoundEcx = 0xDF90ECEC, FoundEdx = 0xDF90EDED;

// Status flags.
constexpr uint32_t CF = 0x01, PF = 0x04, AF = 0x10, ZF = 0x40, SF = 0x80, OF = 0x800;

// The rows are in the order of the patch numbers, which is not always the order of the addresses:
// patch 20's site, 0x48E7F0, comes before patch 19's, 0x48E834, in the same function. There is one
// row for each number from 6 to 29 that the cases below name in .patch, so a case for a new patch
// needs a row here too. Values are given by position, and a row that stops early leaves the last
// member at its default; only patch 24 gives a sixth value. Sites are full addresses, while the
// fourth column is written without the 0x400000: patch 17 has 0x47C99F and 0x7C99F.
const GuardedSite sites[] = {
    {6, "BaseExtraList::AddExtra", 0x41E0A0, 0x1E10E, false},
    {7, "BaseExtraList::AddExtra", 0x41E120, 0x1E123, true},
    {8, "BaseExtraList::GetExtraData", 0x41E212, 0x1E232, false},
    {9, "BaseExtraList::GetExtraData", 0x41E288, 0x1E298, true},
    {10, "ExtraDataList::SaveGame", 0x421FE2, 0x21FE5, false},
    {11, "ExtraDataList::SaveGame", 0x422941, 0x22948, false},
    {12, "sub_4395D0", 0x43961A, 0x3962B, false},
    {13, "sub_43F3E0", 0x43F3E0, 0x3F3F7, false},
    {14, "sub_475D80", 0x475EC3, 0x75EC5, false},
    {15, "sub_47AC20", 0x47AE08, 0x7AE0E, false},
    {16, "sub_47C740", 0x47C7D3, 0x7C8F1, false},
    {17, "sub_47C990", 0x47C99F, 0x7C99F, true},
    {18, "sub_48BDA0", 0x48BE5F, 0x8BE63, false},
    {19, "sub_48E740", 0x48E834, 0x8E384, true},
    {20, "sub_48E740", 0x48E7F0, 0x8E7F4, true},
    {21, "KXFadeNode::Unk_1F", 0x4A0CD1, 0xA0CD5, true},
    {22, "sub_4B2980", 0x4B29BB, 0xB29CE, true},
    {23, "sub_4C9A80", 0x4C9A80, 0xC9A80, true},
    // At its resume address the flags are those of the check's test.
    {24, "sub_4CED70", 0x4CED90, 0xCEE0B, false, 2},
    {25, "QRMObjectREFR::DoPostFixup", 0x4DFA75, 0xDFA7F, false},
    {26, "sub_4F00C0", 0x4F00CB, 0xF00D5, false},
    {27, "sub_4F7C00", 0x4F7C64, 0xF7C64, true},
    {28, "sub_4FA0E0", 0x4FA0E0, 0xFA0F0, true},
    {29, "sub_4FA910", 0x4FA940, 0xFA940, true},
};

// Gives a case its own starting registers without a new row in the table above: With(addExtra,
// Ecx, NoAccess) is patch 6's state with only the list made unreadable, and EAX is still 0xA6.
// Calls can be nested to change two registers, as patch 27 does for ECX and EAX. A case that
// changes a register must state its expected values from the changed one. The function is not
// constexpr, so the case table may be filled in only during static initialization.
CpuState With(CpuState cpu, Register name, uint32_t value) {
    // The assignment goes into the parameter, which is this function's own copy, so the named
    // state that many cases share stays as it is. Two cases in a row can thus start from toLast,
    // one with EAX = ReadOnly and the next with EAX = NoAccess, and the cases that use toLast
    // directly still begin at Entry1. Taking the state by reference would not compile for these
    // constants, or would need a copy made here.
    RegisterIn(cpu, name) = value;
    return cpu;
}

// The states above have 0 in their ESP column, so a register that ends up pointing into the stack
// cannot be expected as a plain number; it is given as a distance from ESP at the site. Patch 13
// uses it for the frame it opens: the push stores the old EBP, 0xBB13, at -4, and EBP then points
// there, hence AtSiteEsp(Ebp, -4). In the sound case ESP goes on down to -0x2C: 4 bytes for the
// push, 8 for the alignment and 0x20 for the frame. The refused cases stop at -4 with the same
// EBP.
constexpr RegisterValue AtSiteEsp(Register name, int32_t offset) {
    // Distances are negative when they lie below the site's ESP. The cast turns -4 into
    // 0xFFFFFFFC, and adding that in 32 bits gives an address 4 lower, as the wrap-around cancels
    // out. It has to be explicit, because braces do not allow a variable int32_t to be narrowed to
    // uint32_t. The true marks the value as relative; expected registers written as a pair, such
    // as {Esi, List}, leave it out and are plain values.
    return {name, static_cast<uint32_t>(offset), true};
}

// clang-format off
// Registers at each site:          eax         ebx    ecx     edx    esi     edi     esp ebp     flags
// patch 6: add to the list in ECX.
constexpr CpuState addExtra     = {0xA6,       0xB6,  List,   0xD6,  0x56,   0xD16,  0, 0xBB,   0};
// patch 7: walk from the entry in EAX; ESI is the list.
constexpr CpuState toLast       = {Entry1,     0xB7,  0xC7,   0xD7,  List,   0xD17,  0, 0xBB,   0};
// patch 8: look up in the list in ECX.
constexpr CpuState lookUp       = {0xA8,       0xB8,  List,   0xD8,  0x58,   0xD18,  0, 0xBB,   0};
// patch 9: look up type T = [ESP+0x14] in the list in EBP; nothing found yet.
constexpr CpuState findType     = {0xA0A0A0A0, 0xB9,  0xC9,   0xD9,  0x59,   0,      0, List,   0};
// patch 10: two steps along the save chain from EAX.
constexpr CpuState saveChain    = {Object,     0xB10, 0xC10,  0xD10, 0x510,  0xD110, 0, 0xBB,   0};
// patch 11: store AX at [ESP+0xB4].
constexpr CpuState store        = {0x1234BEEF, 0xB11, 0xC11,  0xD11, 0x511,  0xD111, 0, 0xBB,   0};
// patch 12: a call on the object in EAX.
constexpr CpuState callSetup    = {Object,     0xB12, 0xC12,  0xD12, 0x512,  0xD112, 0, 0xBB,   0};
// patch 13: the function's frame.
constexpr CpuState openFrame    = {0xA13,      0xB13, 0xC13,  0xD13, 0x513,  0xD113, 0, 0xBB13, 0};
// patch 14: the field at +8 of the object in EAX.
constexpr CpuState field        = {Object,     0xB14, 0xC14,  0xD14, 0x514,  0xD114, 0, 0xBB,   0};
// patch 15: the member of the object in ESI.
constexpr CpuState member       = {0xA15,      0xB15, 0xC15,  0xD15, Object, 0xD115, 0, 0xBB,   0};
// patch 16: slot EBX of the table of the object in EDI.
constexpr CpuState slot         = {0xA16,      2,     0xC16,  0xD16, 0x516,  Object, 0, 0xBB,   0};
// patch 17: the member of the object in EDI.
constexpr CpuState memberOfThis = {0xA17,      0xB17, 0xC17,  0xD17, 0x517,  Object, 0, 0xBB,   0};
// patch 18: a vtable entry of the object in EAX.
constexpr CpuState vtableEntry  = {Object,     0xB18, 0xC18,  0xD18, 0x518,  0xD118, 0, 0xBB,   0};
// patch 19: the pointer in the dword at ECX.
constexpr CpuState pointerCell  = {0xA19,      0xB19, Member, 0xD19, 0x519,  0xD119, 0, 0xBB,   0};
// patch 20: count the list whose pointer P, [ESP+0x1C], points to.
constexpr CpuState countItems   = {0xA20,      0xB20, 0xC20,  0xD20, 0x520,  0xD120, 0, 0xBB20, 0};
// patch 21: the node in EAX takes the float at [ESP+0x50].
constexpr CpuState fade         = {Object,     0xB21, 0xC21,  0xD21, 0x521,  0xD121, 0, 0xBB,   0};
// The same state as fade but with the carry flag, 0x01, set on entry. The pair catches a counter
// raised by an inc, which leaves the carry alone. With fade, 0xFFFFFFFF + 1 gives 0 and must set a
// carry that was clear. With this state, 0x7FFFFFFF + 1 gives 0x80000000 and must clear a carry
// that was set, so CF is missing from the expected OF, SF, AF and PF. Either case alone would
// check only one direction.
constexpr CpuState fadeWithCarry = {Object,    0xB21, 0xC21,  0xD21, 0x521,  0xD121, 0, 0xBB,   0x01};
// patch 22: the method +0x120 of the object in EDI, with the object in ESI.
constexpr CpuState callWith     = {0xA22,      0xB22, 0xC22,  0xD22, Member, Object, 0, 0xBB,   0};
// patch 23: the function on the object in ECX, returning to [ESP].
constexpr CpuState result       = {0xA23,      0xB23, Object, 0xD23, 0x523,  0xD123, 0, 0xBB,   0};
// patch 24: the object the pair at EAX links.
constexpr CpuState pair         = {Object,     0xB24, 0xC24,  0xD24, 0x524,  0xD124, 0, 0xBB,   0};
// patch 25: the method +0x170 of the object in ESI.
constexpr CpuState postFixup    = {0xA25,      0xB25, 0xC25,  0xD25, Object, 0xD125, 0, 0xBB,   0};
// patch 26: the base object of the world object in ECX.
constexpr CpuState baseObject   = {0xA26,      0xB26, World,  0xD26, 0x526,  0xD126, 0, 0xBB,   0};
// patch 27: entry EAX of the table in ECX; [ESP] is popped into EBX.
constexpr CpuState tableEntry   = {3,          0xB27, Table,  0xD27, 0x527,  0xD127, 0, 0xBB,   0};
// patch 28: clear the items of the chain at ECX+8.
constexpr CpuState clearItems   = {0xA28,      0xB28, Object, 0xD28, 0x528,  0xD128, 0, 0xBB,   0};
// patch 29: one step from the node in EBX.
constexpr CpuState chainStep    = {0xA29,      Node1, 0xC29,  0xD29, 0x529,  0xD129, 0, 0xBB,   0};

const GuardCase cases[] = {
    {.patch = 6, .name = "list with the lowest game vtable", .cpu = addExtra, .data = {{List, LowestVtable}},
     .exit = 0x41E0A8, .registers = {{Esi, List}}, .espMoved = -8, .stackAfter = {{-4, 0x56}, {-8, 0xA34E28}}, .flags = ZF | PF},
    {.patch = 6, .name = "list with the highest game vtable", .cpu = addExtra, .data = {{List, HighestVtable}},
     .exit = 0x41E0A8, .registers = {{Esi, List}}, .espMoved = -8, .stackAfter = {{-4, 0x56}, {-8, 0xA34E28}}, .flags = ZF | PF},
    {.patch = 6, .name = "vtable just below the game's", .cpu = addExtra, .data = {{List, 0xA2FC4F}},
     .corrupt = true, .exit = 0x41E10B, .reports = {"Invalid _this_ pointer: 0x30000144 (vtbl: 0x00a2fc4f)!"}},
    {.patch = 6, .name = "vtable just above the game's", .cpu = addExtra, .data = {{List, 0xAA3F15}},
     .corrupt = true, .exit = 0x41E10B, .reports = {"Invalid _this_ pointer: 0x30000144 (vtbl: 0x00aa3f15)!"}},
    {.patch = 6, .name = "unreadable list", .cpu = With(addExtra, Ecx, NoAccess),
     .corrupt = true, .exit = 0x41E10B, .reports = {"Invalid _this_ pointer: 0x30020100 (vtbl: 0xffffffff)!"}},

    {.patch = 7, .name = "walk to the last of three entries", .cpu = toLast,
     .data = {{Entry1 + 0x08, Entry2}, {Entry2 + 0x08, Entry3}},
     .exit = 0x41E129, .registers = {{Eax, Entry3}}, .flags = ZF | PF},
    // Each check proves exactly the bytes its stub goes on to touch: an
    // object that ends right behind them is sound.
    {.patch = 7, .name = "last entry ending behind its link", .cpu = toLast, .data = {{Entry1 + 0x08, EndingBefore(0x0C)}},
     .exit = 0x41E129, .registers = {{Eax, EndingBefore(0x0C)}}, .flags = ZF | PF},
    {.patch = 7, .name = "third link unreadable", .cpu = toLast,
     .data = {{Entry1 + 0x08, Entry2}, {Entry2 + 0x08, Entry3}, {Entry3 + 0x08, NoAccess},
              {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .corrupt = true, .gameFault = 0x41E123, .exit = 0x41E129, .registers = {{Eax, Entry3}}, .flags = 0,
     .after = {{Entry3 + 0x08, 0}, {Entry2 + 0x08, Entry3}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30000388, extraList: 0x30000144; "
                 "object refId: 0x000a0007, base refId: 0x000b0007)!"}},
    {.patch = 7, .name = "link of 0 at the site", .cpu = toLast,
     .data = {{World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .corrupt = true, .gameFault = 0x41E123, .exit = 0x41E129, .flags = 0, .after = {{Entry1 + 0x08, 0}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30000308, extraList: 0x30000144; "
                 "object refId: 0x000a0007, base refId: 0x000b0007)!"}},
    // The walk reads the link of the entry it moves to: the entry must be
    // readable up to that link.
    {.patch = 7, .name = "second link to an entry ending before its link", .cpu = toLast,
     .data = {{Entry1 + 0x08, Entry2}, {Entry2 + 0x08, EndingBefore(0x08)},
              {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .corrupt = true, .gameFault = 0x41E123, .exit = 0x41E129, .registers = {{Eax, Entry2}}, .flags = 0,
     .after = {{Entry2 + 0x08, 0}, {Entry1 + 0x08, Entry2}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30000348, extraList: 0x30000144; "
                 "object refId: 0x000a0007, base refId: 0x000b0007)!"}},
    // The link cannot be cut and stays; the walk still ends at the entry.
    {.patch = 7, .name = "read-only entry with an unreadable link", .cpu = With(toLast, Eax, ReadOnly),
     .data = {{ReadOnly + 0x08, NoAccess}, {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .corrupt = true, .gameFault = 0x41E123, .exit = 0x41E129, .after = {{ReadOnly + 0x08, NoAccess}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30010108, extraList: 0x30000144; "
                 "object refId: 0x000a0007, base refId: 0x000b0007)!"}},
    {.patch = 7, .name = "unreadable entry at the site", .cpu = With(toLast, Eax, NoAccess),
     .data = {{World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .corrupt = true, .gameFault = 0x41E120, .exit = 0x41E129,
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30020108, extraList: 0x30000144; "
                 "object refId: 0x000a0007, base refId: 0x000b0007)!"}},

    {.patch = 8, .name = "list with a game vtable", .cpu = lookUp, .data = {{List, LowestVtable}},
     .stack = {{0x0C, 0x123456AE}}, .exit = 0x41E219, .registers = {{Esi, 0xAE}, {Eax, 0xAE}}, .flags = ZF | PF},
    {.patch = 8, .name = "list ending behind its vtable", .cpu = With(lookUp, Ecx, EndingBefore(0x04)),
     .data = {{EndingBefore(0x04), LowestVtable}}, .stack = {{0x0C, 0x123456AE}},
     .exit = 0x41E219, .registers = {{Esi, 0xAE}, {Eax, 0xAE}}, .flags = ZF | PF},
    {.patch = 8, .name = "unreadable list", .cpu = With(lookUp, Ecx, NoAccess), .stack = {{0x0C, 0x123456AE}},
     .corrupt = true, .exit = 0x41E241, .reports = {"Invalid _THIS_ pointer: 0x30020100 (vtbl: 0xffffffff)"}},
    {.patch = 8, .name = "vtable just above the game's", .cpu = lookUp, .data = {{List, 0xAA3F15}},
     .stack = {{0x0C, 0x123456AE}},
     .corrupt = true, .exit = 0x41E241, .reports = {"Invalid _THIS_ pointer: 0x30000144 (vtbl: 0x00aa3f15)"}},

    {.patch = 9, .name = "empty list", .cpu = findType, .stack = {{0x14, 0x123456AE}},
     .exit = 0x41E2B0, .registers = {{Esi, 0}}, .flags = ZF | PF, .calls = {0}},
    // The walk ends at the first entry of type T: the third one, of type T
    // too and linked back to the first, is not looked at.
    {.patch = 9, .name = "second entry has the type", .cpu = findType,
     .data = {{List + 0x04, Entry1}, {Entry1 + 0x04, 0x10}, {Entry1 + 0x08, Entry2},
              {Entry2 + 0x04, 0x777777AE}, {Entry2 + 0x08, Entry3}, {Entry3 + 0x04, 0xAE},
              {Entry3 + 0x08, Entry1}},
     .stack = {{0x14, 0x123456AE}},
     .exit = 0x41E2B0,
     .registers = {{Esi, Entry3}, {Edi, Entry2}, {Eax, FoundEax}, {Ecx, FoundEcx}, {Edx, FoundEdx}},
     .flags = 0, .calls = {1, {{0xC9, {List, Entry2}}}}},
    {.patch = 9, .name = "no entry has the type", .cpu = findType,
     .data = {{List + 0x04, Entry1}, {Entry1 + 0x04, 0x10}, {Entry1 + 0x08, Entry2}, {Entry2 + 0x04, 0x2E}},
     .stack = {{0x14, 0x123456AE}},
     .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}}, .flags = ZF | PF, .calls = {0}},
    {.patch = 9, .name = "first entry ending behind its link", .cpu = findType,
     .data = {{List + 0x04, EndingBefore(0x0C)}, {EndingBefore(0x0C) + 0x04, 0x10}}, .stack = {{0x14, 0x123456AE}},
     .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}}, .flags = ZF | PF, .calls = {0}},
    {.patch = 9, .name = "link to an entry ending behind its link", .cpu = findType,
     .data = {{List + 0x04, Entry1}, {Entry1 + 0x04, 0x10}, {Entry1 + 0x08, EndingBefore(0x0C)},
              {EndingBefore(0x0C) + 0x04, 0x10}},
     .stack = {{0x14, 0x123456AE}},
     .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}}, .flags = ZF | PF, .calls = {0}},
    {.patch = 9, .name = "unreadable first entry", .cpu = findType,
     .data = {{List + 0x04, NoAccess}, {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E298, .exit = 0x41E2B0, .registers = {{Esi, 0}}, .flags = ZF | PF,
     .after = {{List + 0x04, 0}},
     .reports = {"All of object's ExtraData are faulty (pointer: 0x30020100, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    {.patch = 9, .name = "first entry's link unreadable", .cpu = findType,
     .data = {{List + 0x04, Entry1}, {Entry1 + 0x04, 0x10}, {Entry1 + 0x08, NoAccess},
              {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E298, .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}},
     .flags = ZF | PF, .after = {{Entry1 + 0x08, 0}, {List + 0x04, Entry1}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30000308, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    // The game stops at the match and would fault behind the site; the link
    // is tested on the matching pass too.
    {.patch = 9, .name = "matching entry with an unreadable link", .cpu = findType,
     .data = {{List + 0x04, Entry1}, {Entry1 + 0x04, 0xAE}, {Entry1 + 0x08, NoAccess},
              {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .exit = 0x41E2B0,
     .registers = {{Esi, 0}, {Edi, Entry1}, {Eax, FoundEax}, {Ecx, FoundEcx}, {Edx, FoundEdx}},
     .flags = ZF | PF, .after = {{Entry1 + 0x08, 0}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30000308, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {1, {{0xC9, {List, Entry1}}}}},
    // A link that cannot be cut is not followed: the walk ends at the entry.
    {.patch = 9, .name = "read-only entry with an unreadable link", .cpu = findType,
     .data = {{List + 0x04, ReadOnly}, {ReadOnly + 0x04, 0x10}, {ReadOnly + 0x08, NoAccess},
              {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E298, .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}},
     .flags = ZF | PF, .after = {{ReadOnly + 0x08, NoAccess}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30010108, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    // The walk reads an entry's type and its link: each entry must be
    // readable up to the link.
    {.patch = 9, .name = "first entry ending before its type", .cpu = findType,
     .data = {{List + 0x04, EndingBefore(0x04)}, {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E298, .exit = 0x41E2B0, .registers = {{Esi, 0}}, .flags = ZF | PF,
     .after = {{List + 0x04, 0}},
     .reports = {"All of object's ExtraData are faulty (pointer: 0x30003ffc, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    {.patch = 9, .name = "first entry ending before its link", .cpu = findType,
     .data = {{List + 0x04, EndingBefore(0x08)}, {EndingBefore(0x08) + 0x04, 0x10},
              {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E2A9, .exit = 0x41E2B0, .registers = {{Esi, 0}}, .flags = ZF | PF,
     .after = {{List + 0x04, 0}},
     .reports = {"All of object's ExtraData are faulty (pointer: 0x30003ff8, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    {.patch = 9, .name = "link to an entry ending before its type", .cpu = findType,
     .data = {{List + 0x04, Entry1}, {Entry1 + 0x04, 0x10}, {Entry1 + 0x08, EndingBefore(0x04)},
              {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E298, .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}},
     .flags = ZF | PF, .after = {{Entry1 + 0x08, 0}, {List + 0x04, Entry1}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30000308, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    {.patch = 9, .name = "link to an entry ending before its link", .cpu = findType,
     .data = {{List + 0x04, Entry1}, {Entry1 + 0x04, 0x10}, {Entry1 + 0x08, EndingBefore(0x08)},
              {EndingBefore(0x08) + 0x04, 0x10}, {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E2A9, .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}},
     .flags = ZF | PF, .after = {{Entry1 + 0x08, 0}, {List + 0x04, Entry1}},
     .reports = {"Some of object's ExtraData are faulty (pointer: 0x30000308, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    // A read-only world object without a base object: its list stays as it was.
    {.patch = 9, .name = "read-only list with an unreadable first entry",
     .cpu = With(findType, Ebp, ReadOnlyList),
     .data = {{ReadOnlyList + 0x04, NoAccess}, {ReadOnly + 0x0C, WorldId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E298, .exit = 0x41E2B0, .registers = {{Esi, 0}}, .flags = ZF | PF,
     .after = {{ReadOnlyList + 0x04, NoAccess}},
     .reports = {"All of object's ExtraData are faulty (pointer: 0x30020100, extraList: 0x30010144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0xffffffff)!"},
     .calls = {0}},
    // The game takes the list as readable; the stub reads it as empty.
    {.patch = 9, .name = "unreadable list", .cpu = With(findType, Ebp, NoAccess), .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E288, .exit = 0x41E2B0, .registers = {{Esi, 0}}, .flags = ZF | PF,
     .reports = {"Read of 0x30020104 is faulty!"}, .calls = {0}},
    // An entry is read at its link before its type: one that reaches back
    // into unmapped memory fails at its type, once the pass has put T in AL.
    {.patch = 9, .name = "first entry reaching back before its type", .cpu = findType,
     .data = {{List + 0x04, AfterUnmapped - 0x08}, {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E298, .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}},
     .flags = ZF | PF,
     .after = {{List + 0x04, 0}},
     .reports = {"All of object's ExtraData are faulty (pointer: 0x3000fff8, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    {.patch = 9, .name = "first entry reaching back onto the no-access page before its type", .cpu = findType,
     .data = {{List + 0x04, ReachingBackOntoNoAccess(0x08)}, {World + 0x0C, WorldId}, {World + 0x1C, Base},
              {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .gameFault = 0x41E298, .exit = 0x41E2B0, .registers = {{Esi, 0}, {Eax, 0xA0A0A0AE}},
     .flags = ZF | PF,
     .after = {{List + 0x04, 0}},
     .reports = {"All of object's ExtraData are faulty (pointer: 0x30020ff8, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},
    // With an entry found before the site the walk reads nothing, and the
    // first check still tests the first entry.
    {.patch = 9, .name = "entry found before the walk", .cpu = With(findType, Edi, Entry3),
     .data = {{List + 0x04, Entry1}, {Entry1 + 0x04, 0xAE}}, .stack = {{0x14, 0x123456AE}},
     .exit = 0x41E2B0, .registers = {{Esi, Entry1}}, .flags = 0, .calls = {0}},
    {.patch = 9, .name = "entry found before the walk, unreadable first entry", .cpu = With(findType, Edi, Entry3),
     .data = {{List + 0x04, NoAccess}, {World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .stack = {{0x14, 0x123456AE}},
     .corrupt = true, .exit = 0x41E2B0, .registers = {{Esi, 0}}, .flags = ZF | PF, .after = {{List + 0x04, 0}},
     .reports = {"All of object's ExtraData are faulty (pointer: 0x30020100, extraList: 0x30000144, "
                 "type: 0x000000ae; object refId: 0x000a0007, base refId: 0x000b0007)!"},
     .calls = {0}},

    {.patch = 10, .name = "two links", .cpu = saveChain,
     .data = {{Object + 0x0C, Object2}, {Object2 + 0x0C, Object3}},
     .exit = 0x421FE8, .registers = {{Eax, Object2}, {Ecx, Object3}}, .flags = ZF | PF},
    {.patch = 10, .name = "unreadable second link", .cpu = saveChain, .data = {{Object + 0x0C, NoAccess}},
     .corrupt = true, .gameFault = 0x421FE5, .exit = 0x421FE8, .registers = {{Eax, NoAccess}, {Ecx, 0}},
     .flags = ZF | PF, .reports = {"Link to 0x3002010c is faulty!"}},
    {.patch = 10, .name = "first link 0", .cpu = saveChain,
     .corrupt = true, .gameFault = 0x421FE5, .exit = 0x421FE8, .registers = {{Eax, 0}, {Ecx, 0}},
     .flags = ZF | PF, .reports = {"Link to 0x0000000c is faulty!"}},
    // Both links of an object that cannot be read read as 0.
    {.patch = 10, .name = "unreadable object", .cpu = With(saveChain, Eax, NoAccess),
     .corrupt = true, .gameFault = 0x421FE2, .exit = 0x421FE8, .registers = {{Eax, 0}, {Ecx, 0}},
     .flags = ZF | PF, .reports = {"Read of 0x3002010c is faulty!"}},

    {.patch = 11, .name = "writable destination", .cpu = store, .data = {{Object, 0x11112222}},
     .stack = {{0xB4, Object}}, .exit = 0x42294B, .registers = {{Ecx, Object}}, .flags = ZF | PF, .after = {{Object, 0x1111BEEF}}},
    {.patch = 11, .name = "read-only destination", .cpu = store, .data = {{ReadOnly, 0x11112222}},
     .stack = {{0xB4, ReadOnly}}, .corrupt = true, .gameFault = 0x422948,
     .exit = 0x42294B, .registers = {{Ecx, ReadOnly}}, .after = {{ReadOnly, 0x11112222}},
     .reports = {"Link to 0x30010100 is faulty!"}},
    // The game stores two bytes: a destination that ends right behind them
    // takes the store.
    {.patch = 11, .name = "destination ending behind its two bytes", .cpu = store,
     .data = {{HalfWritable - 2, 0x5555AAAA}}, .stack = {{0xB4, HalfWritable}},
     .exit = 0x42294B, .registers = {{Ecx, HalfWritable}}, .flags = ZF | PF, .after = {{HalfWritable - 2, 0xBEEFAAAA}}},
    {.patch = 11, .name = "destination ending behind its two bytes, at the no-access page", .cpu = store,
     .data = {{NoAccessPage - 4, 0x5555AAAA}}, .stack = {{0xB4, NoAccessPage - 2}},
     .exit = 0x42294B, .registers = {{Ecx, NoAccessPage - 2}}, .flags = ZF | PF, .after = {{NoAccessPage - 4, 0xBEEFAAAA}}},
    {.patch = 11, .name = "no-access destination", .cpu = store, .stack = {{0xB4, NoAccess}},
     .corrupt = true, .gameFault = 0x422948, .exit = 0x42294B, .registers = {{Ecx, NoAccess}},
     .reports = {"Link to 0x30020100 is faulty!"}},
    // The two bytes at the page's end.
    {.patch = 11, .name = "no-access destination ending its page", .cpu = store,
     .stack = {{0xB4, NoAccessPage + 0xFFC}}, .corrupt = true, .gameFault = 0x422948, .exit = 0x42294B,
     .registers = {{Ecx, NoAccessPage + 0xFFC}}, .reports = {"Link to 0x30020ffc is faulty!"}},

    {.patch = 12, .name = "writable object", .cpu = callSetup, .x87 = {1, {2.5}},
     .exit = 0x439623, .registers = {{Ebx, Object}, {Ecx, Object}}, .espMoved = -8,
     .stackAfter = {{-4, 0}, {-8, 0xC12}}, .flags = ZF | PF, .x87After = {2, 0.0}},
    {.patch = 12, .name = "object ending behind its first word", .cpu = With(callSetup, Eax, EndingBefore(0x04)),
     .x87 = {1, {2.5}}, .exit = 0x439623, .registers = {{Ebx, EndingBefore(0x04)}, {Ecx, EndingBefore(0x04)}},
     .espMoved = -8, .stackAfter = {{-4, 0}, {-8, 0xC12}}, .flags = ZF | PF, .x87After = {2, 0.0}},
    {.patch = 12, .name = "null object", .cpu = With(callSetup, Eax, 0), .x87 = {1, {2.5}},
     .corrupt = true, .exit = 0x43970C, .reports = {"NULL-pointer reference!"}},
    {.patch = 12, .name = "read-only object", .cpu = With(callSetup, Eax, ReadOnly), .x87 = {1, {2.5}},
     .corrupt = true, .exit = 0x43970C, .reports = {"NULL-pointer reference!"}},

    // The game's ESP at the site is 12 modulo 16: after the push, the
    // alignment takes 8 bytes more.
    {.patch = 13, .name = "readable argument", .cpu = openFrame, .stack = {{0x08, Object}},
     .exit = 0x43F3E9, .registers = {AtSiteEsp(Ebp, -4)}, .espMoved = -0x2C, .stackAfter = {{-4, 0xBB13}},
     .reserved = {-0x2C, 0x28}, .flags = 0, .flagsKnown = CF | ZF | SF | OF},
    {.patch = 13, .name = "null argument", .cpu = openFrame, .stack = {{0x08, 0}},
     .corrupt = true, .exit = 0x43F448, .registers = {AtSiteEsp(Ebp, -4)}, .espMoved = -4,
     .stackAfter = {{-4, 0xBB13}}, .reports = {"Link to 0x00000000 is faulty!"}},
    {.patch = 13, .name = "unreadable argument", .cpu = openFrame, .stack = {{0x08, NoAccess}},
     .corrupt = true, .exit = 0x43F448, .registers = {AtSiteEsp(Ebp, -4)}, .espMoved = -4,
     .stackAfter = {{-4, 0xBB13}}, .reports = {"Link to 0x30020100 is faulty!"}},

    {.patch = 14, .name = "object", .cpu = field, .data = {{Object + 0x08, 0x1408}},
     .exit = 0x475EC8, .registers = {{Esi, Object}, {Ecx, 0x1408}}, .flags = ZF | PF},
    {.patch = 14, .name = "null object", .cpu = With(field, Eax, 0),
     .corrupt = true, .gameFault = 0x475EC5, .exit = 0x475EC8, .registers = {{Esi, 0}, {Ecx, 0}},
     .flags = ZF | PF, .reports = {"NULL-pointer reference!"}},
    // An object that is not null but cannot be read is reported as the read
    // that failed, a small one as well.
    {.patch = 14, .name = "unreadable object", .cpu = With(field, Eax, NoAccess),
     .corrupt = true, .gameFault = 0x475EC5, .exit = 0x475EC8, .registers = {{Eax, 0}, {Esi, 0}, {Ecx, 0}},
     .flags = ZF | PF, .reports = {"Read of 0x30020108 is faulty!"}},
    {.patch = 14, .name = "small object", .cpu = With(field, Eax, 0x10),
     .corrupt = true, .gameFault = 0x475EC5, .exit = 0x475EC8, .registers = {{Eax, 0}, {Esi, 0}, {Ecx, 0}},
     .flags = ZF | PF, .reports = {"Read of 0x00000018 is faulty!"}},

    {.patch = 15, .name = "member", .cpu = member, .data = {{Object + 0xE8, Member}, {Member + 0x1C, 0x151C}},
     .exit = 0x47AE11, .registers = {{Eax, 0x151C}}, .flags = ZF | PF},
    {.patch = 15, .name = "null member", .cpu = member,
     .corrupt = true, .gameFault = 0x47AE0E, .exit = 0x47AE11, .registers = {{Eax, 0}}, .flags = ZF | PF,
     .reports = {"Link to 0x0000001c is faulty!"}},
    {.patch = 15, .name = "unreadable member", .cpu = member, .data = {{Object + 0xE8, NoAccess}},
     .corrupt = true, .gameFault = 0x47AE0E, .exit = 0x47AE11, .registers = {{Eax, 0}}, .flags = ZF | PF,
     .reports = {"Link to 0x3002011c is faulty!"}},
    {.patch = 15, .name = "unreadable object", .cpu = With(member, Esi, NoAccess),
     .corrupt = true, .gameFault = 0x47AE08, .exit = 0x47AE11, .registers = {{Eax, 0}}, .flags = ZF | PF,
     .reports = {"Read of 0x300201e8 is faulty!"}},

    {.patch = 16, .name = "empty slot", .cpu = slot, .data = {{Object + 0x40, Table}},
     .exit = 0x47C7D9, .registers = {{Edx, Table}, {Esi, 0}}, .flags = ZF | PF},
    {.patch = 16, .name = "object with the lowest game vtable", .cpu = slot,
     .data = {{Object + 0x40, Table}, {Table + 0x08, Member}, {Member, LowestVtable}},
     .exit = 0x47C7D9, .registers = {{Edx, Table}, {Esi, Member}}, .flags = ZF | PF},
    {.patch = 16, .name = "object with the highest game vtable", .cpu = slot,
     .data = {{Object + 0x40, Table}, {Table + 0x08, Member}, {Member, HighestVtable}},
     .exit = 0x47C7D9, .registers = {{Edx, Table}, {Esi, Member}}, .flags = ZF | PF},
    {.patch = 16, .name = "object with a vtable just below the game's", .cpu = slot,
     .data = {{Object + 0x40, Table}, {Table + 0x08, Member}, {Member, 0xA2FC4F}},
     .corrupt = true, .exit = 0x47C7D9, .registers = {{Edx, Table}, {Esi, 0}}, .after = {{Table + 0x08, 0}},
     .reports = {"Link to 0x30000500 is faulty (vtbl: 0x00a2fc4f)!"}},
    {.patch = 16, .name = "unreadable object", .cpu = slot,
     .data = {{Object + 0x40, Table}, {Table + 0x08, NoAccess}},
     .corrupt = true, .exit = 0x47C7D9, .registers = {{Edx, Table}, {Esi, 0}}, .after = {{Table + 0x08, 0}},
     .reports = {"Link to 0x30020100 is faulty (vtbl: 0xffffffff)!"}},
    // The slot of a read-only table cannot be cleared and keeps the object.
    {.patch = 16, .name = "bad object in a read-only table", .cpu = slot,
     .data = {{Object + 0x40, ReadOnly}, {ReadOnly + 0x08, Member}, {Member, 0xA2FC4F}},
     .corrupt = true, .exit = 0x47C7D9, .registers = {{Edx, ReadOnly}, {Esi, 0}},
     .after = {{ReadOnly + 0x08, Member}}, .reports = {"Link to 0x30000500 is faulty (vtbl: 0x00a2fc4f)!"}},
    // A table that cannot be found or read holds no object: an empty slot.
    {.patch = 16, .name = "unreadable object holding the table", .cpu = With(slot, Edi, NoAccess),
     .corrupt = true, .gameFault = 0x47C7D3, .exit = 0x47C7D9, .registers = {{Edx, 0}, {Esi, 0}},
     .reports = {"Read of 0x30020140 is faulty!"}},
    {.patch = 16, .name = "unreadable table", .cpu = slot, .data = {{Object + 0x40, NoAccess}},
     .corrupt = true, .gameFault = 0x47C7D6, .exit = 0x47C7D9, .registers = {{Edx, NoAccess}, {Esi, 0}},
     .reports = {"Read of 0x30020108 is faulty!"}},

    {.patch = 17, .name = "object with a member", .cpu = memberOfThis,
     .data = {{Object, LowestVtable}, {Object + 0x0C, Member}},
     .exit = 0x47C9A6, .registers = {{Esi, Member}}, .flags = PF},
    {.patch = 17, .name = "object without a member", .cpu = memberOfThis, .data = {{Object, HighestVtable}},
     .exit = 0x47C9E3, .registers = {{Esi, 0}}, .flags = ZF | PF},
    {.patch = 17, .name = "object ending behind its member", .cpu = With(memberOfThis, Edi, EndingBefore(0x10)),
     .data = {{EndingBefore(0x10), LowestVtable}, {EndingBefore(0x10) + 0x0C, Member}},
     .exit = 0x47C9A6, .registers = {{Esi, Member}}, .flags = PF},
    {.patch = 17, .name = "unreadable object", .cpu = With(memberOfThis, Edi, NoAccess),
     .corrupt = true, .gameFault = 0x47C99F, .exit = 0x47CA1C,
     .reports = {"Invalid _THIS_ pointer: 0x30020100 (vtbl: 0xffffffff)"}},
    {.patch = 17, .name = "object ending before its member", .cpu = With(memberOfThis, Edi, EndingBefore(0x0C)),
     .data = {{EndingBefore(0x0C), LowestVtable}},
     .corrupt = true, .gameFault = 0x47C99F, .exit = 0x47CA1C, .flags = 0,
     .reports = {"Invalid _THIS_ pointer: 0x30003ff4 (vtbl: 0x00a2fc50)"}},
    {.patch = 17, .name = "object ending before its member, at the no-access page",
     .cpu = With(memberOfThis, Edi, EndingBeforeNoAccess(0x0C)), .data = {{EndingBeforeNoAccess(0x0C), LowestVtable}},
     .corrupt = true, .gameFault = 0x47C99F, .exit = 0x47CA1C, .flags = 0,
     .reports = {"Invalid _THIS_ pointer: 0x3001fff4 (vtbl: 0x00a2fc50)"}},
    {.patch = 17, .name = "vtable just above the game's", .cpu = memberOfThis,
     .data = {{Object, 0xAA3F15}, {Object + 0x0C, Member}},
     .corrupt = true, .exit = 0x47CA1C, .reports = {"Invalid _THIS_ pointer: 0x30000400 (vtbl: 0x00aa3f15)"}},

    // The slot at +0x16C of each model vtable holds its own address + 0x50000000.
    {.patch = 18, .name = "lowest game vtable", .cpu = vtableEntry, .data = {{Object, LowestVtable}},
     .exit = 0x48BE69, .registers = {{Edx, LowestVtable}, {Ecx, Object}, {Eax, 0x50A2FDBC}}, .flags = ZF | PF},
    {.patch = 18, .name = "highest game vtable", .cpu = vtableEntry, .data = {{Object, HighestVtable}},
     .exit = 0x48BE69, .registers = {{Edx, HighestVtable}, {Ecx, Object}, {Eax, 0x50AA4080}}, .flags = ZF | PF},
    {.patch = 18, .name = "vtable 0", .cpu = vtableEntry,
     .corrupt = true, .gameFault = 0x48BE63, .exit = 0x48BE71, .registers = {{Edx, 0}, {Ecx, Object}},
     .reports = {"Wrong vtbl of object (vtbl: 0x00000000)!"}},
    {.patch = 18, .name = "vtable just above the game's", .cpu = vtableEntry, .data = {{Object, 0xAA3F15}},
     .corrupt = true, .exit = 0x48BE71, .registers = {{Edx, 0xAA3F15}, {Ecx, Object}},
     .reports = {"Wrong vtbl of object (vtbl: 0x00aa3f15)!"}},
    // A vtable that cannot be read fails the range as 0xFFFFFFFF.
    {.patch = 18, .name = "unreadable object", .cpu = With(vtableEntry, Eax, NoAccess),
     .corrupt = true, .gameFault = 0x48BE5F, .exit = 0x48BE71, .registers = {{Edx, 0xFFFFFFFF}, {Ecx, NoAccess}},
     .reports = {"Wrong vtbl of object (vtbl: 0xffffffff)!"}},

    {.patch = 19, .name = "pointer", .cpu = pointerCell, .data = {{Member, Object}},
     .exit = 0x48E83E, .registers = {{Esi, Object}}, .flags = PF},
    {.patch = 19, .name = "no pointer", .cpu = pointerCell,
     .exit = 0x48E92B, .registers = {{Esi, 0}}, .flags = ZF | PF},
    {.patch = 19, .name = "unreadable cell", .cpu = With(pointerCell, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x48E834, .exit = 0x48E92B, .reports = {"Link to 0x30020100 is faulty!"}},
    {.patch = 19, .name = "null cell", .cpu = With(pointerCell, Ecx, 0),
     .corrupt = true, .gameFault = 0x48E834, .exit = 0x48E92B, .reports = {"Link to 0x00000000 is faulty!"}},

    {.patch = 20, .name = "items 5, 0 and 7", .cpu = countItems,
     .data = {{Member, Object}, {Object, Node1}, {Node1, 5}, {Node1 + 0x04, Node2}, {Node2 + 0x04, Node3}, {Node3, 7}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .exit = 0x48E820, .registers = {{Eax, 0}, {Ecx, Node1}, {Edx, 2}, {Ebp, Object}},
     .stackAfter = {{0x20, Node1}, {0x24, 0}}, .flags = ZF | PF},
    {.patch = 20, .name = "empty list", .cpu = countItems, .data = {{Member, Object}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .exit = 0x48E824, .registers = {{Eax, 0}, {Ecx, 0}, {Edx, 0}, {Ebp, Object}},
     .stackAfter = {{0x20, 0}, {0x24, 0}}, .flags = ZF | PF},
    {.patch = 20, .name = "no list", .cpu = countItems,
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .exit = 0x48E96F, .registers = {{Eax, Member}, {Ebp, 0}},
     .stackAfter = {{0x20, 0x11111111}, {0x24, 0x22222222}}, .flags = ZF | PF},
    {.patch = 20, .name = "P of 0", .cpu = countItems,
     .stack = {{0x1C, 0}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E7F4, .exit = 0x48E96F, .registers = {{Eax, 0}, {Ebp, 0}},
     .stackAfter = {{0x20, 0x11111111}, {0x24, 0x22222222}}, .flags = ZF | PF,
     .reports = {"0x0048E7F4. Link is faulty (0x00000000)!"}},
    {.patch = 20, .name = "unreadable P", .cpu = countItems,
     .stack = {{0x1C, NoAccess}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E7F4, .exit = 0x48E96F, .registers = {{Eax, NoAccess}, {Ebp, 0}},
     .stackAfter = {{0x20, 0x11111111}, {0x24, 0x22222222}}, .flags = ZF | PF,
     .reports = {"0x0048E7F4. Link is faulty (0x30020100)!"}},
    // The list itself is not tested: a list that cannot be read is no list.
    {.patch = 20, .name = "unreadable list", .cpu = countItems, .data = {{Member, NoAccess}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E7FE, .exit = 0x48E96F, .registers = {{Eax, Member}, {Ebp, 0}},
     .stackAfter = {{0x20, 0x11111111}, {0x24, 0x22222222}}, .flags = ZF | PF,
     .reports = {"Read of 0x30020100 is faulty!"}},
    {.patch = 20, .name = "unreadable first node", .cpu = countItems, .data = {{Member, Object}, {Object, NoAccess}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E811, .exit = 0x48E824,
     .registers = {{Eax, 0}, {Ecx, 0}, {Edx, 0}, {Ebp, Object}},
     .stackAfter = {{0x20, 0}, {0x24, 0}}, .flags = ZF | PF, .after = {{Object, 0}},
     .reports = {"0x0048E811. Link is faulty (0x30020100)!"}},
    {.patch = 20, .name = "second node's link unreadable", .cpu = countItems,
     .data = {{Member, Object}, {Object, Node1}, {Node1, 5}, {Node1 + 0x04, Node2}, {Node2, 7}, {Node2 + 0x04, NoAccess}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E811, .exit = 0x48E820,
     .registers = {{Eax, 0}, {Ecx, Node1}, {Edx, 2}, {Ebp, Object}},
     .stackAfter = {{0x20, Node1}, {0x24, 0}}, .flags = ZF | PF, .after = {{Node2 + 0x04, 0}, {Object, Node1}},
     .reports = {"0x0048E819. Link is faulty (0x30020100)!"}},
    // A link that cannot be cut ends the walk at its node, with the count so
    // far; the list keeps its nodes.
    {.patch = 20, .name = "read-only node with an unreadable link", .cpu = countItems,
     .data = {{Member, Object}, {Object, Node1}, {Node1, 5}, {Node1 + 0x04, ReadOnly}, {ReadOnly, 7},
              {ReadOnly + 0x04, NoAccess}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E811, .exit = 0x48E820,
     .registers = {{Eax, 0}, {Ecx, Node1}, {Edx, 2}, {Ebp, Object}},
     .stackAfter = {{0x20, Node1}, {0x24, 0}}, .flags = ZF | PF,
     .after = {{ReadOnly + 0x04, NoAccess}, {Object, Node1}},
     .reports = {"0x0048E819. Link is faulty (0x30020100)!"}},
    // The node's item lies in the last word of the pages: its link cannot
    // be read, reads as 0xFFFFFFFF, and cannot be cut.
    {.patch = 20, .name = "node in the last word", .cpu = countItems,
     .data = {{Member, Object}, {Object, WritablePage + WritableBytes - 4}, {WritablePage + WritableBytes - 4, 5}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E819, .exit = 0x48E820,
     .registers = {{Eax, 0}, {Ecx, WritablePage + WritableBytes - 4}, {Edx, 1}, {Ebp, Object}},
     .stackAfter = {{0x20, WritablePage + WritableBytes - 4}, {0x24, 0}}, .flags = ZF | PF,
     .reports = {"0x0048E819. Link is faulty (0xffffffff)!"}},
    {.patch = 20, .name = "node in the last word before the no-access page", .cpu = countItems,
     .data = {{Member, Object}, {Object, EndingBeforeNoAccess(4)}, {EndingBeforeNoAccess(4), 5}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E819, .exit = 0x48E820,
     .registers = {{Eax, 0}, {Ecx, EndingBeforeNoAccess(4)}, {Edx, 1}, {Ebp, Object}},
     .stackAfter = {{0x20, EndingBeforeNoAccess(4)}, {0x24, 0}}, .flags = ZF | PF,
     .reports = {"0x0048E819. Link is faulty (0xffffffff)!"}},
    {.patch = 20, .name = "read-only list with an unreadable first node", .cpu = countItems,
     .data = {{Member, ReadOnly}, {ReadOnly, NoAccess}},
     .stack = {{0x1C, Member}, {0x20, 0x11111111}, {0x24, 0x22222222}},
     .corrupt = true, .gameFault = 0x48E811, .exit = 0x48E824,
     .registers = {{Eax, 0}, {Ecx, 0}, {Edx, 0}, {Ebp, ReadOnly}},
     .stackAfter = {{0x20, 0}, {0x24, 0}}, .flags = ZF | PF, .after = {{ReadOnly, NoAccess}},
     .reports = {"0x0048E811. Link is faulty (0x30020100)!"}},

    // 1.5 as a float is 0x3FC00000. An add sets the carry, an inc would not
    // touch it.
    {.patch = 21, .name = "counter wraps to 0", .cpu = fade, .data = {{Object + 0x54, 0xFFFFFFFF}},
     .stack = {{0x50, 0x3FC00000}}, .x87 = {1, {-2.25}},
     .exit = 0x4A0CDC, .flags = CF | PF | AF | ZF, .after = {{Object + 0x50, 0x3FC00000}, {Object + 0x54, 0}}},
    {.patch = 21, .name = "counter overflows, carry set before", .cpu = fadeWithCarry, .data = {{Object + 0x54, 0x7FFFFFFF}},
     .stack = {{0x50, 0x3FC00000}}, .x87 = {2, {-2.25, 8.0}},
     .exit = 0x4A0CDC, .flags = OF | SF | AF | PF,
     .after = {{Object + 0x50, 0x3FC00000}, {Object + 0x54, 0x80000000}}},
    {.patch = 21, .name = "node ending behind its counter", .cpu = With(fade, Eax, EndingBefore(0x58)),
     .data = {{EndingBefore(0x04), 5}}, .stack = {{0x50, 0x3FC00000}}, .x87 = {1, {-2.25}},
     .exit = 0x4A0CDC, .flags = PF, .after = {{EndingBefore(0x08), 0x3FC00000}, {EndingBefore(0x04), 6}}},
    {.patch = 21, .name = "null node", .cpu = With(fade, Eax, 0), .stack = {{0x50, 0x3FC00000}},
     .x87 = {1, {-2.25}}, .corrupt = true, .gameFault = 0x4A0CD5, .exit = 0x4A0D06,
     .reports = {"NULL-pointer reference!"}},
    {.patch = 21, .name = "counter whose last two bytes are unmapped", .cpu = With(fade, Eax, HalfWritable - 0x54),
     .data = {{HalfWritable - 4, 0x40404040}}, .stack = {{0x50, 0x3FC00000}}, .x87 = {1, {-2.25}},
     .corrupt = true, .gameFault = 0x4A0CD5, .exit = 0x4A0D06, .after = {{HalfWritable - 4, 0x40404040}},
     .reports = {"NULL-pointer reference!"}},
    {.patch = 21, .name = "counter whose last two bytes are on the no-access page",
     .cpu = With(fade, Eax, EndingBeforeNoAccess(0x56)), .data = {{EndingBeforeNoAccess(6), 0x40404040}},
     .stack = {{0x50, 0x3FC00000}}, .x87 = {1, {-2.25}}, .corrupt = true, .gameFault = 0x4A0CD5,
     .exit = 0x4A0D06, .after = {{EndingBeforeNoAccess(6), 0x40404040}}, .reports = {"NULL-pointer reference!"}},
    // The float is stored beside the counter, and must take the store too.
    {.patch = 21, .name = "writable counter after a read-only float", .cpu = With(fade, Eax, FirstGameWord - 0x54),
     .data = {{FirstGameWord, 0xCCCCCCCC}}, .stack = {{0x50, 0x3FC00000}}, .x87 = {1, {-2.25}},
     .corrupt = true, .gameFault = 0x4A0CD9, .exit = 0x4A0D06, .after = {{FirstGameWord, 0xCCCCCCCC}},
     .reports = {"NULL-pointer reference!"}},
    {.patch = 21, .name = "read-only node", .cpu = With(fade, Eax, ReadOnly), .data = {{ReadOnly + 0x54, 6}},
     .stack = {{0x50, 0x3FC00000}}, .x87 = {1, {-2.25}}, .corrupt = true, .gameFault = 0x4A0CD5,
     .exit = 0x4A0D06, .after = {{ReadOnly + 0x50, 0}, {ReadOnly + 0x54, 6}},
     .reports = {"NULL-pointer reference!"}},

    // The method answers 0x80000000 with OF, SF, AF and PF, and removes its
    // argument.
    {.patch = 22, .name = "argument with the highest game vtable", .cpu = callWith,
     .data = {{Object, MethodsVtable}, {Member, HighestVtable}},
     .exit = 0x4B29C8, .registers = {{Eax, 0x80000000}, {Ecx, Object}, {Edx, Method120}},
     .stackAfter = {{-4, Member}}, .flags = OF | SF | AF | PF, .calls = {1, {{Object, {Member}}}}},
    {.patch = 22, .name = "argument with the lowest game vtable", .cpu = callWith,
     .data = {{Object, MethodsVtable}, {Member, LowestVtable}},
     .exit = 0x4B29C8, .registers = {{Eax, 0x80000000}, {Ecx, Object}, {Edx, Method120}},
     .stackAfter = {{-4, Member}}, .flags = OF | SF | AF | PF, .calls = {1, {{Object, {Member}}}}},
    {.patch = 22, .name = "argument with a vtable just above the game's", .cpu = callWith,
     .data = {{Object, MethodsVtable}, {Member, 0xAA3F15}},
     .corrupt = true, .exit = 0x4B29F7, .reports = {"Invalid object pointer: 0x30000500 (vtbl: 0x00aa3f15)!"},
     .calls = {0}},
    {.patch = 22, .name = "unreadable argument", .cpu = With(callWith, Esi, NoAccess),
     .data = {{Object, MethodsVtable}},
     .corrupt = true, .exit = 0x4B29F7, .reports = {"Invalid object pointer: 0x30020100 (vtbl: 0xffffffff)!"},
     .calls = {0}},
    // The object whose method is called is not tested: what the call needs of
    // it is read, and the method must lie in the game's code.
    {.patch = 22, .name = "unreadable object whose method is called", .cpu = With(callWith, Edi, NoAccess),
     .data = {{Member, HighestVtable}},
     .corrupt = true, .gameFault = 0x4B29BB, .exit = 0x4B29F7, .reports = {"Read of 0x30020100 is faulty!"},
     .calls = {0}},
    {.patch = 22, .name = "object whose vtable cannot be read", .cpu = callWith,
     .data = {{Object, NoAccess}, {Member, HighestVtable}},
     .corrupt = true, .gameFault = 0x4B29BD, .exit = 0x4B29F7, .reports = {"Read of 0x30020220 is faulty!"},
     .calls = {0}},
    {.patch = 22, .name = "method outside the game's code", .cpu = callWith,
     .data = {{Object, Object2}, {Object2 + 0x120, NoAccess}, {Member, HighestVtable}},
     .corrupt = true, .gameFault = NoAccess, .exit = 0x4B29F7, .reports = {"Call to 0x30020100 is faulty!"},
     .calls = {0}},

    {.patch = 23, .name = "result through the pointer", .cpu = result,
     .data = {{Object, LowestVtable}, {Object + 0x3C, Member}, {Member, 0x23232323}},
     .stack = {{0, ReturnAddress}}, .exit = ReturnAddress, .registers = {{Eax, 0x23232323}}, .espMoved = 4,
     .flags = PF},
    {.patch = 23, .name = "object ending behind its result pointer", .cpu = With(result, Ecx, EndingBefore(0x40)),
     .data = {{EndingBefore(0x40), LowestVtable}, {EndingBefore(0x04), Member}, {Member, 0x23232323}},
     .stack = {{0, ReturnAddress}}, .exit = ReturnAddress, .registers = {{Eax, 0x23232323}}, .espMoved = 4,
     .flags = PF},
    {.patch = 23, .name = "bit 0 set", .cpu = result,
     .data = {{Object, HighestVtable}, {Object + 0x24, 0x01}, {Object + 0x3C, NoAccess}},
     .stack = {{0, ReturnAddress}}, .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4,
     .flags = ZF | PF},
    {.patch = 23, .name = "null result pointer", .cpu = result,
     .data = {{Object, LowestVtable}, {Object + 0x24, 0xFE}},
     .stack = {{0, ReturnAddress}}, .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4,
     .flags = ZF | PF},
    {.patch = 23, .name = "vtable just below the game's", .cpu = result,
     .data = {{Object, 0xA2FC4F}, {Object + 0x3C, Member}, {Member, 0x23232323}},
     .stack = {{0, ReturnAddress}}, .corrupt = true,
     .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4, .flags = ZF | PF,
     .reports = {"Invalid _this_ pointer: 0x30000400 (vtbl: 0x00a2fc4f)!"}},
    // The function reads the byte at +0x24 and the dword at +0x3C: the
    // object must be readable up to there.
    {.patch = 23, .name = "object ending before its flags byte", .cpu = With(result, Ecx, EndingBefore(0x24)),
     .data = {{EndingBefore(0x24), LowestVtable}}, .stack = {{0, ReturnAddress}}, .corrupt = true,
     .gameFault = 0x4C9A80, .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4, .flags = ZF | PF,
     .reports = {"Invalid _this_ pointer: 0x30003fdc (vtbl: 0x00a2fc50)!"}},
    {.patch = 23, .name = "object ending before its result pointer", .cpu = With(result, Ecx, EndingBefore(0x3C)),
     .data = {{EndingBefore(0x3C), HighestVtable}}, .stack = {{0, ReturnAddress}}, .corrupt = true,
     .gameFault = 0x4C9A89, .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4, .flags = ZF | PF,
     .reports = {"Invalid _this_ pointer: 0x30003fc4 (vtbl: 0x00aa3f14)!"}},
    {.patch = 23, .name = "object ending before its flags byte, at the no-access page",
     .cpu = With(result, Ecx, EndingBeforeNoAccess(0x24)), .data = {{EndingBeforeNoAccess(0x24), LowestVtable}},
     .stack = {{0, ReturnAddress}}, .corrupt = true,
     .gameFault = 0x4C9A80, .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4, .flags = ZF | PF,
     .reports = {"Invalid _this_ pointer: 0x3001ffdc (vtbl: 0x00a2fc50)!"}},
    {.patch = 23, .name = "object ending before its result pointer, at the no-access page",
     .cpu = With(result, Ecx, EndingBeforeNoAccess(0x3C)), .data = {{EndingBeforeNoAccess(0x3C), HighestVtable}},
     .stack = {{0, ReturnAddress}}, .corrupt = true,
     .gameFault = 0x4C9A89, .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4, .flags = ZF | PF,
     .reports = {"Invalid _this_ pointer: 0x3001ffc4 (vtbl: 0x00aa3f14)!"}},
    {.patch = 23, .name = "unreadable object", .cpu = With(result, Ecx, NoAccess),
     .stack = {{0, ReturnAddress}}, .corrupt = true, .gameFault = 0x4C9A80,
     .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4, .flags = ZF | PF,
     .reports = {"Invalid _this_ pointer: 0x30020100 (vtbl: 0xffffffff)!"}},
    // The dword the pointer at +0x3C points to is not tested.
    {.patch = 23, .name = "result pointer to unreadable memory", .cpu = result,
     .data = {{Object, LowestVtable}, {Object + 0x3C, NoAccess}}, .stack = {{0, ReturnAddress}}, .corrupt = true,
     .gameFault = 0x4C9A90, .exit = ReturnAddress, .registers = {{Eax, 0}}, .espMoved = 4, .flags = ZF | PF,
     .reports = {"Read of 0x30020100 is faulty!"}},

    {.patch = 24, .name = "pair of two zero dwords", .cpu = pair,
     .exit = 0x4CEE72, .flags = ZF | PF},
    {.patch = 24, .name = "pair linking a game object", .cpu = pair,
     .data = {{Object, Member}, {Member, LowestVtable}},
     .exit = 0x4CEDA1, .registers = {{Esi, Member}}, .flags = ZF | PF},
    {.patch = 24, .name = "pair linking an object ending behind its vtable", .cpu = pair,
     .data = {{Object, EndingBefore(0x04)}, {EndingBefore(0x04), HighestVtable}},
     .exit = 0x4CEDA1, .registers = {{Esi, EndingBefore(0x04)}}, .flags = ZF | PF},
    {.patch = 24, .name = "pair linking an object outside the game's vtables", .cpu = pair,
     .data = {{Object, Member}, {Object + 0x04, 0x24}, {Member, 0xAA3F15}},
     .corrupt = true, .exit = 0x4CEE14, .registers = {{Esi, Member}}, .after = {{Object, 0}, {Object + 0x04, 0x24}},
     .reports = {"Link to 0x30000500 is faulty (vtbl: 0x00aa3f15)!"}},
    {.patch = 24, .name = "pair with only its second dword", .cpu = pair, .data = {{Object + 0x04, 0x24}},
     .corrupt = true, .exit = 0x4CEE14, .registers = {{Esi, 0}}, .after = {{Object, 0}, {Object + 0x04, 0x24}},
     .reports = {"Link to 0x00000000 is faulty (vtbl: 0xffffffff)!"}},
    // The link of a read-only pair cannot be cut and stays.
    {.patch = 24, .name = "read-only pair linking an unreadable object", .cpu = With(pair, Eax, ReadOnly),
     .data = {{ReadOnly, NoAccess}},
     .corrupt = true, .exit = 0x4CEE14, .registers = {{Esi, NoAccess}}, .after = {{ReadOnly, NoAccess}},
     .reports = {"Link to 0x30020100 is faulty (vtbl: 0xffffffff)!"}},
    // The pair is not tested: one that cannot be read links no object.
    {.patch = 24, .name = "unreadable pair", .cpu = With(pair, Eax, NoAccess),
     .corrupt = true, .gameFault = 0x4CED90, .exit = 0x4CEE14, .registers = {{Esi, 0}},
     .reports = {"Read of 0x30020104 is faulty!"}},
    {.patch = 24, .name = "pair beginning in unmapped memory", .cpu = With(pair, Eax, AfterUnmapped - 4),
     .corrupt = true, .gameFault = 0x4CED96, .exit = 0x4CEE14, .registers = {{Esi, 0}},
     .reports = {"Read of 0x3000fffc is faulty!"}},
    {.patch = 24, .name = "pair beginning in unmapped memory with a second dword", .cpu = With(pair, Eax, AfterUnmapped - 4),
     .data = {{AfterUnmapped, 0x24}},
     .corrupt = true, .gameFault = 0x4CED9F, .exit = 0x4CEE14, .registers = {{Esi, 0}},
     .reports = {"Read of 0x3000fffc is faulty!"}},
    {.patch = 24, .name = "pair beginning on the no-access page", .cpu = With(pair, Eax, ReachingBackOntoNoAccess(4)),
     .corrupt = true, .gameFault = 0x4CED96, .exit = 0x4CEE14, .registers = {{Esi, 0}},
     .reports = {"Read of 0x30020ffc is faulty!"}},
    {.patch = 24, .name = "pair beginning on the no-access page with a second dword",
     .cpu = With(pair, Eax, ReachingBackOntoNoAccess(4)), .data = {{AfterNoAccessPage, 0x24}},
     .corrupt = true, .gameFault = 0x4CED9F, .exit = 0x4CEE14, .registers = {{Esi, 0}},
     .reports = {"Read of 0x30020ffc is faulty!"}},

    {.patch = 25, .name = "returned object", .cpu = postFixup,
     .data = {{Object, MethodsVtable}, {Method170Answer, Member}, {Member + 0x04, 0xFFFFFF97}},
     .exit = 0x4DFA83, .registers = {{Eax, 0x97}, {Edx, Method170}}, .flags = ZF | PF, .calls = {1, {{0xC25, {}}}}},
    {.patch = 25, .name = "method returns 0", .cpu = postFixup, .data = {{Object, MethodsVtable}},
     .corrupt = true, .gameFault = 0x4DFA7F, .exit = 0x4DFA83, .registers = {{Eax, 0}, {Edx, Method170}},
     .flags = ZF | PF, .reports = {"Link to 0x00000004 is faulty!"}, .calls = {1, {{0xC25, {}}}}},
    {.patch = 25, .name = "method returns an unreadable object", .cpu = postFixup,
     .data = {{Object, MethodsVtable}, {Method170Answer, NoAccess}},
     .corrupt = true, .gameFault = 0x4DFA7F, .exit = 0x4DFA83, .registers = {{Eax, 0}, {Edx, Method170}},
     .flags = ZF | PF, .reports = {"Link to 0x30020104 is faulty!"}, .calls = {1, {{0xC25, {}}}}},
    // The game reads one byte at +4: an object that ends with it is sound.
    {.patch = 25, .name = "returned object ending at its byte", .cpu = postFixup,
     .data = {{Object, MethodsVtable}, {Method170Answer, EndingBefore(0x05)}, {EndingBefore(0x04), 0x97000000}},
     .exit = 0x4DFA83, .registers = {{Eax, 0x97}, {Edx, Method170}}, .flags = ZF | PF, .calls = {1, {{0xC25, {}}}}},
    // The object whose method is called is not tested: what the call needs of
    // it is read, and the method must lie in the game's code. Without the
    // method the byte is 0.
    {.patch = 25, .name = "unreadable object whose method is called", .cpu = With(postFixup, Esi, NoAccess),
     .corrupt = true, .gameFault = 0x4DFA75, .exit = 0x4DFA83, .registers = {{Eax, 0}},
     .flags = ZF | PF, .reports = {"Read of 0x30020100 is faulty!"}, .calls = {0}},
    {.patch = 25, .name = "object whose vtable cannot be read", .cpu = postFixup, .data = {{Object, NoAccess}},
     .corrupt = true, .gameFault = 0x4DFA77, .exit = 0x4DFA83, .registers = {{Eax, 0}},
     .flags = ZF | PF, .reports = {"Read of 0x30020270 is faulty!"}, .calls = {0}},
    {.patch = 25, .name = "method outside the game's code", .cpu = postFixup,
     .data = {{Object, Object2}, {Object2 + 0x170, NoAccess}},
     .corrupt = true, .gameFault = NoAccess, .exit = 0x4DFA83, .registers = {{Eax, 0}, {Edx, NoAccess}},
     .flags = ZF | PF, .reports = {"Call to 0x30020100 is faulty!"}, .calls = {0}},

    {.patch = 26, .name = "world object with a base object", .cpu = baseObject,
     .data = {{World + 0x0C, WorldId}, {World + 0x1C, Base}, {Base + 0x0C, BaseId}},
     .exit = 0x4F00D5, .registers = {{Eax, Base}}, .flags = ZF | PF},
    {.patch = 26, .name = "base object pointer 0", .cpu = baseObject, .data = {{World + 0x0C, WorldId}},
     .corrupt = true, .exit = 0x4F00C7, .registers = {{Eax, 0}, {Ecx, 0}}, .flags = ZF | PF,
     .reports = {"BaseForm pointer is NULL (object :0x30000100, refId :0x000a0007, refBaseId : 0xffffffff)!"}},
    // The world object is only tested for its base object: one that cannot
    // be read has none.
    {.patch = 26, .name = "unreadable world object", .cpu = With(baseObject, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x4F00CD, .exit = 0x4F00C7, .registers = {{Eax, 0}, {Ecx, 0}}, .flags = ZF | PF,
     .reports = {"Read of 0x3002011c is faulty!"}},

    {.patch = 27, .name = "entry 0x2C", .cpu = tableEntry, .data = {{Table + 0x0C, 0x2C}}, .stack = {{0, 0x11B}},
     .exit = 0x4F7C71, .registers = {{Eax, 0x2C}, {Ebx, 0x11B}}, .espMoved = 4, .flags = ZF | PF},
    {.patch = 27, .name = "entry 0x2D", .cpu = tableEntry, .data = {{Table + 0x0C, 0x2D}}, .stack = {{0, 0x11B}},
     .exit = 0x4F7E03, .registers = {{Eax, 0x2D}, {Ebx, 0x11B}}, .espMoved = 4, .flags = 0},
    // Unsigned: 0xFFFFFFFF lies above 0x2C.
    {.patch = 27, .name = "entry 0xFFFFFFFF", .cpu = tableEntry, .data = {{Table + 0x0C, 0xFFFFFFFF}},
     .stack = {{0, 0x11B}},
     .exit = 0x4F7E03, .registers = {{Eax, 0xFFFFFFFF}, {Ebx, 0x11B}}, .espMoved = 4, .flags = SF},
    {.patch = 27, .name = "entry 0", .cpu = tableEntry, .stack = {{0, 0x11B}},
     .exit = 0x4F7C71, .registers = {{Eax, 0}, {Ebx, 0x11B}}, .espMoved = 4, .flags = CF | PF | AF | SF},
    // The entry at ECX + 4 x EAX lies past the pages, ECX + 2 x EAX does not.
    {.patch = 27, .name = "entry past the pages", .cpu = With(With(tableEntry, Ecx, WritablePage + WritableBytes - 0x10), Eax, 4),
     .stack = {{0, 0x11B}}, .corrupt = true, .gameFault = 0x4F7C64, .exit = 0x4F7E03,
     .registers = {{Ecx, WritablePage + WritableBytes - 0x10}, {Eax, 4}, {Ebx, 0x11B}}, .espMoved = 4,
     .reports = {"Link is faulty: 0x30004000 (refId: 0xffffffff, base refId: 0xffffffff)!"}},
    {.patch = 27, .name = "unreadable table", .cpu = With(tableEntry, Ecx, NoAccess), .stack = {{0, 0x11B}},
     .corrupt = true, .gameFault = 0x4F7C64, .exit = 0x4F7E03, .registers = {{Ebx, 0x11B}}, .espMoved = 4,
     .reports = {"Link is faulty: 0x3002010c (refId: 0xffffffff, base refId: 0xffffffff)!"}},

    {.patch = 28, .name = "three nodes with writable items", .cpu = clearItems,
     .data = {{Object + 0x08, Node1}, {Node1, Item1}, {Node1 + 0x04, Node2}, {Node2, Item2}, {Node2 + 0x04, Node3},
              {Node3, Item3}, {Item1 + 0x04, 0x1111}, {Item2 + 0x04, 0x2222}, {Item3 + 0x04, 0x3333}},
     .exit = 0x4FA100, .registers = {{Eax, 0}, {Ecx, Item3}, {Edx, 0}}, .flags = ZF | PF,
     .after = {{Item1 + 0x04, 0}, {Item2 + 0x04, 0}, {Item3 + 0x04, 0}}},
    {.patch = 28, .name = "empty chain", .cpu = clearItems,
     .exit = 0x4FA100, .registers = {{Eax, 0}, {Edx, 0}}, .flags = ZF | PF},
    {.patch = 28, .name = "second node without an item", .cpu = clearItems,
     .data = {{Object + 0x08, Node1}, {Node1, Item1}, {Node1 + 0x04, Node2}, {Node2 + 0x04, Node3}, {Node3, Item3},
              {Item1 + 0x04, 0x1111}, {Item3 + 0x04, 0x3333}},
     .exit = 0x4FA100, .registers = {{Eax, Node2}, {Ecx, 0}, {Edx, 0}}, .flags = ZF | PF,
     .after = {{Item1 + 0x04, 0}, {Item3 + 0x04, 0x3333}}},
    {.patch = 28, .name = "object ending behind its first-node link", .cpu = With(clearItems, Ecx, EndingBefore(0x0C)),
     .exit = 0x4FA100, .registers = {{Eax, 0}, {Edx, 0}}, .flags = ZF | PF},
    {.patch = 28, .name = "object beginning in unmapped memory", .cpu = With(clearItems, Ecx, AfterUnmapped - 0x08),
     .exit = 0x4FA100, .registers = {{Eax, 0}, {Edx, 0}}, .flags = ZF | PF},
    {.patch = 28, .name = "last node ending behind its link", .cpu = clearItems,
     .data = {{Object + 0x08, Node1}, {Node1, Item1}, {Node1 + 0x04, EndingBefore(0x08)}, {EndingBefore(0x08), Item2},
              {Item1 + 0x04, 0x1111}, {Item2 + 0x04, 0x2222}},
     .exit = 0x4FA100, .registers = {{Eax, 0}, {Ecx, Item2}, {Edx, 0}}, .flags = ZF | PF,
     .after = {{Item1 + 0x04, 0}, {Item2 + 0x04, 0}}},
    {.patch = 28, .name = "unreadable object", .cpu = With(clearItems, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x4FA0E3, .exit = 0x4FA100, .registers = {{Edx, 0}}, .flags = ZF | PF,
     .reports = {"Invalid _THIS_ pointer: 0x30020100!"}},
    {.patch = 28, .name = "unreadable second node", .cpu = clearItems,
     .data = {{Object + 0x08, Node1}, {Node1, Item1}, {Node1 + 0x04, NoAccess}, {Item1 + 0x04, 0x1111}},
     .corrupt = true, .gameFault = 0x4FA0EA, .exit = 0x4FA100,
     .registers = {{Eax, NoAccess}, {Ecx, 0}, {Edx, 0}}, .flags = ZF | PF,
     .after = {{Node1 + 0x04, 0}, {Item1 + 0x04, 0}, {Object + 0x08, Node1}},
     .reports = {"Link to 0x30020100 is faulty!"}},
    // The walk reads the node's link at +4: the node must be readable up to there.
    {.patch = 28, .name = "first node ending before its link", .cpu = clearItems,
     .data = {{Object + 0x08, EndingBefore(0x04)}, {EndingBefore(0x04), Item1}, {Item1 + 0x04, 0x1111}},
     .corrupt = true, .gameFault = 0x4FA0F7, .exit = 0x4FA100,
     .registers = {{Eax, EndingBefore(0x04)}, {Ecx, 0}, {Edx, 0}}, .flags = ZF | PF,
     .after = {{Object + 0x08, 0}, {Item1 + 0x04, 0x1111}},
     .reports = {"Link to 0x30003ffc is faulty!"}},
    {.patch = 28, .name = "first node ending before its link, at the no-access page", .cpu = clearItems,
     .data = {{Object + 0x08, EndingBeforeNoAccess(0x04)}, {EndingBeforeNoAccess(0x04), Item1}, {Item1 + 0x04, 0x1111}},
     .corrupt = true, .gameFault = 0x4FA0F7, .exit = 0x4FA100,
     .registers = {{Eax, EndingBeforeNoAccess(0x04)}, {Ecx, 0}, {Edx, 0}}, .flags = ZF | PF,
     .after = {{Object + 0x08, 0}, {Item1 + 0x04, 0x1111}},
     .reports = {"Link to 0x3001fffc is faulty!"}},
    {.patch = 28, .name = "read-only item", .cpu = clearItems,
     .data = {{Object + 0x08, Node1}, {Node1, ReadOnly}, {Node1 + 0x04, Node2}},
     .corrupt = true, .gameFault = 0x4FA0F0, .exit = 0x4FA100,
     .registers = {{Eax, Node1}, {Ecx, 0}, {Edx, 0}}, .flags = ZF | PF,
     .after = {{Node1, 0}, {Node1 + 0x04, Node2}},
     .reports = {"Link to 0x30010104 is faulty!"}},
    {.patch = 28, .name = "item in unreadable memory", .cpu = clearItems,
     .data = {{Object + 0x08, Node1}, {Node1, NoAccess}, {Node1 + 0x04, Node2}},
     .corrupt = true, .gameFault = 0x4FA0F0, .exit = 0x4FA100,
     .registers = {{Eax, Node1}, {Ecx, 0}, {Edx, 0}}, .flags = ZF | PF,
     .after = {{Node1, 0}, {Node1 + 0x04, Node2}},
     .reports = {"Link to 0x30020104 is faulty!"}},
    // Links and item pointers in read-only memory cannot be cut and stay.
    {.patch = 28, .name = "read-only node with a read-only item", .cpu = clearItems,
     .data = {{Object + 0x08, ReadOnly2}, {ReadOnly2, ReadOnly}},
     .corrupt = true, .gameFault = 0x4FA0F0, .exit = 0x4FA100,
     .registers = {{Eax, ReadOnly2}, {Ecx, 0}, {Edx, 0}}, .flags = ZF | PF, .after = {{ReadOnly2, ReadOnly}},
     .reports = {"Link to 0x30010104 is faulty!"}},
    {.patch = 28, .name = "read-only object with an unreadable first node", .cpu = With(clearItems, Ecx, ReadOnly),
     .data = {{ReadOnly + 0x08, NoAccess}},
     .corrupt = true, .gameFault = 0x4FA0EA, .exit = 0x4FA100,
     .registers = {{Eax, NoAccess}, {Ecx, 0}, {Edx, 0}}, .flags = ZF | PF, .after = {{ReadOnly + 0x08, NoAccess}},
     .reports = {"Link to 0x30020100 is faulty!"}},

    {.patch = 29, .name = "node with an item and a next node", .cpu = chainStep,
     .data = {{Node1, Item1}, {Node1 + 0x04, Node2}},
     .exit = 0x4FA949, .registers = {{Edi, Item1}, {Ebx, Node2}}, .flags = PF},
    {.patch = 29, .name = "last node", .cpu = chainStep, .data = {{Node1, Item1}},
     .exit = 0x4FA949, .registers = {{Edi, Item1}, {Ebx, 0}}, .flags = PF},
    {.patch = 29, .name = "node ending behind its link", .cpu = With(chainStep, Ebx, EndingBefore(0x08)),
     .data = {{EndingBefore(0x08), Item1}, {EndingBefore(0x04), Node2}},
     .exit = 0x4FA949, .registers = {{Edi, Item1}, {Ebx, Node2}}, .flags = PF},
    {.patch = 29, .name = "node without an item", .cpu = chainStep, .data = {{Node1 + 0x04, Node2}},
     .exit = 0x4FA9AC, .registers = {{Edi, 0}}, .flags = ZF | PF},
    // Without an item the game never reads the link: a node ending before it is sound.
    {.patch = 29, .name = "node without an item ending before its link", .cpu = With(chainStep, Ebx, EndingBefore(0x04)),
     .data = {{EndingBefore(0x04), 0}},
     .exit = 0x4FA9AC, .registers = {{Edi, 0}}, .flags = ZF | PF},
    {.patch = 29, .name = "unreadable link of the node at ESI-0x48", .cpu = With(chainStep, Esi, Node1 + 0x48),
     .data = {{Node1, Item1}, {Node1 + 0x04, NoAccess}},
     .exit = 0x4FA949, .registers = {{Edi, Item1}, {Ebx, NoAccess}}, .flags = PF},
    // Cut without a report: the game meets the end of the chain.
    {.patch = 29, .name = "unreadable link", .cpu = chainStep, .data = {{Node1, Item1}, {Node1 + 0x04, NoAccess}},
     .corrupt = true, .exit = 0x4FA949, .registers = {{Edi, Item1}, {Ebx, 0}}, .flags = PF,
     .after = {{Node1 + 0x04, 0}}},
    {.patch = 29, .name = "read-only node with an unreadable link", .cpu = With(chainStep, Ebx, ReadOnly),
     .data = {{ReadOnly, Item1}, {ReadOnly + 0x04, NoAccess}},
     .corrupt = true, .exit = 0x4FA949, .registers = {{Edi, Item1}, {Ebx, NoAccess}}, .flags = PF,
     .after = {{ReadOnly + 0x04, NoAccess}}},
    // The check tests the item's four bytes; the link, which the game reads
    // only after an item, is a read no check covers.
    {.patch = 29, .name = "node ending before its link", .cpu = With(chainStep, Ebx, EndingBefore(0x04)),
     .data = {{EndingBefore(0x04), Item1}},
     .corrupt = true, .gameFault = 0x4FA946, .exit = 0x4FA9AC, .flags = 0,
     .reports = {"Read of 0x30004000 is faulty!"}},
    {.patch = 29, .name = "node ending before its link, at the no-access page",
     .cpu = With(chainStep, Ebx, EndingBeforeNoAccess(0x04)), .data = {{EndingBeforeNoAccess(0x04), Item1}},
     .corrupt = true, .gameFault = 0x4FA946, .exit = 0x4FA9AC, .flags = 0,
     .reports = {"Read of 0x30020000 is faulty!"}},
    {.patch = 29, .name = "unreadable node", .cpu = With(chainStep, Ebx, NoAccess),
     .corrupt = true, .gameFault = 0x4FA940, .exit = 0x4FA9AC, .reports = {"Link to 0x30020100 is faulty!"}},
    {.patch = 29, .name = "node beginning in unmapped memory", .cpu = With(chainStep, Ebx, AfterUnmapped - 4),
     .data = {{AfterUnmapped, Node2}},
     .corrupt = true, .gameFault = 0x4FA940, .exit = 0x4FA9AC, .flags = 0,
     .reports = {"Link to 0x3000fffc is faulty!"}},
    {.patch = 29, .name = "node beginning on the no-access page", .cpu = With(chainStep, Ebx, ReachingBackOntoNoAccess(4)),
     .data = {{AfterNoAccessPage, Node2}},
     .corrupt = true, .gameFault = 0x4FA940, .exit = 0x4FA9AC, .flags = 0,
     .reports = {"Link to 0x30020ffc is faulty!"}},
};
// clang-format on

}  // namespace

// The span refers to the table itself and copies nothing; it stays valid because the table lasts
// as long as the program. The table has no name outside this file, so this is how other files
// reach it. The length is taken from the array, so a row added to the table is included without a
// change here.
std::span<const GuardedSite> ExtraDataSites() { return sites; }
// Like the sites, the cases are handed out in place, and their number follows from the array. They
// must not be read from another file's static initializer: the table is built with calls to With,
// which may run only during this file's own initialization, and the order between files is not
// defined. Once main has started, the table is complete and, being const, stays the same for every
// reader.
std::span<const GuardCase> ExtraDataCases() { return cases; }
