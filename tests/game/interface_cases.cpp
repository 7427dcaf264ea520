// Cases for the guards of the game's menus, actors and AI processes, patches 30 to 50.
#include "tests/game/interface_cases.h"

namespace {

// Game objects and the data they lead to.
constexpr uint32_t Object = WritablePage + 0x100;  // the object at the site
constexpr uint32_t Member = WritablePage + 0x200;  // an object it holds or hands on
constexpr uint32_t Process = WritablePage + 0x300;
constexpr uint32_t Node1 = WritablePage + 0x400;  // list nodes
constexpr uint32_t Node2 = WritablePage + 0x410;
constexpr uint32_t Node3 = WritablePage + 0x420;
constexpr uint32_t Entry1 = WritablePage + 0x500;  // list entries, keyed at +0x18
constexpr uint32_t Entry2 = WritablePage + 0x540;
constexpr uint32_t Entry3 = WritablePage + 0x580;
constexpr uint32_t World = WritablePage + 0x800;  // a world object: +0x0C id, +0x1C base object
constexpr uint32_t BaseObject = WritablePage + 0x900;
constexpr uint32_t Table = WritablePage + 0xC00;
constexpr uint32_t CellRecord = WritablePage + 0x1000;
constexpr uint32_t ReadOnly = ReadOnlyPage + 0x100;
constexpr uint32_t NoAccess = NoAccessPage + 0x100;
constexpr uint32_t Unmapped = UnmappedPage + 0x100;
constexpr uint32_t BelowPages = WritablePage - 0x04;  // the last word before the pages: unmapped
// An object whose bytes from `offset` on lie past the end of the writable
// pages, where nothing is mapped: readable up to there.
constexpr uint32_t EndingBefore(uint32_t offset) { return WritablePage + WritableBytes - offset; }
// The same at the no-access page, whose page below is read-write: moved onto
// the guard page, the object ends before it.
constexpr uint32_t EndingBeforeNoAccess(uint32_t offset) { return NoAccessPage - offset; }

// A vtable whose slot at `offset` lies on the no-access page, at +0x800.
constexpr uint32_t SlotUnreadable(uint32_t offset) { return NoAccessPage + 0x800 - offset; }

// The game model's vtables: the modelled objects' own, and the two bounds of
// the game's vtables. A slot holds its own address plus 0x50000000, but for
// the two methods of the modelled objects.
constexpr uint32_t GameVtable = 0xA50000;
constexpr uint32_t FirstVtable = 0xA2FC50;
constexpr uint32_t LastVtable = 0xAA3F14;
constexpr uint32_t SlotWord(uint32_t vtable, uint32_t offset) {
    return vtable + offset + 0x50000000;
}
constexpr uint32_t TileMethod = 0xBE2000;  // slot +0x34

// The game global that sub_540850 tests, and the model's call log: count,
// then the first call's `this` and argument.
constexpr uint32_t MenuGlobal = 0xB43070;
constexpr uint32_t Calls = 0xBFF000;
constexpr uint32_t CallThis = 0xBFF010;
constexpr uint32_t CallArgument = 0xBFF014;

// Status flags, and those a logical operation, a test or a shift defines: all but AF.
constexpr uint32_t CF = 0x01, PF = 0x04, AF = 0x10, ZF = 0x40, SF = 0x80, OF = 0x800;
constexpr uint32_t Defined = StatusFlags & ~AF;

const GuardedSite sites[] = {
    {30, "sub_51FE90", 0x51FE90, 0x11FE90, true},
    {31, "sub_52D2C0", 0x52D437, 0x12D448, false},
    {32, "sub_540850", 0x540850, 0x140869, true},
    {33, "sub_589640", 0x589641, 0x189645, false},
    {34, "sub_58B220", 0x58B244, 0x18B246, true},
    {35, "sub_58FBA0", 0x58FBA6, 0x18FBA6, true},
    {36, "TileMenu::Unk_06", 0x591B46, 0x191B46, true},
    {37, "HUDMainMenu:Unk_0B", 0x5A7BDF, 0x1A7BDF, false},
    {38, "StatsMenu::HandleMouseover", 0x5DBE60, 0x1DBE63, false},
    {39, "sub_5E0E60", 0x5E0E60, 0x1E0E65, true},
    {40, "sub_5E6680", 0x5E66B7, 0x1E66B7, true},
    {41, "sub_5E8ED0", 0x5E8F95, 0x1E8F95, true},
    {42, "Actor::EquipItem", 0x5FAEC7, 0x1FAECD, true},
    {43, "Actor::Unk_45", 0x5FBF97, 0x1FBFC1, false},
    {44, "sub_640900", 0x640FC4, 0x240FC4, true},
    {45, "LowProcess::Unk_105", 0x6451CB, 0x2451CE, false},
    {46, "LowProcess::Unk_106", 0x645484, 0x24548B, false},
    {47, "LowProcess::Unk_06", 0x64956E, 0x24956E, true},
    {48, "MiddleHighProcess::Unk_156", 0x64DFB6, 0x24DFB6, false},
    {49, "sub_65A050", 0x65A27D, 0x25A27D, false},
    {50, "sub_65C620", 0x65C640, 0x25C640, true},
};

// clang-format off
// Registers at each site:    eax     ebx         ecx     edx    esi      edi          esp  ebp  flags
// The object at hand in ECX (patches 30, 32, 33, 36, 37, 39).
constexpr CpuState inEcx    = {0xA0,   0xB0,       Object, 0xD0,  0x51,    0xD1,        0, 0xBB, 0};
// patch 31: EAX and ESI index the record at ESP+0x3C.
constexpr CpuState cell     = {2,      0xB0,       0xC0,   0xD0,  1,       0xD1,        0, 0xBB, 0};
// patch 34: the object with the list in ECX; only BL of EBX is the game's.
constexpr CpuState search   = {0xA0,   0x12345678, Object, 0xD0,  0x51,    0xD1,        0, 0xBB, 0};
// The object at hand in EDI (patches 35, 45, 49).
constexpr CpuState inEdi    = {0xA0,   0xB0,       0xC0,   0xD0,  0x51,    Object,      0, 0xBB, 0};
// The object at hand in EAX (patch 38).
constexpr CpuState inEax    = {Object, 0xB0,       0xC0,   0xD0,  0x51,    0xD1,        0, 0xBB, 0};
// The object at hand in EBX (patches 40, 41).
constexpr CpuState inEbx    = {0xA0,   Object,     0xC0,   0xD0,  0x51,    0xD1,        0, 0xBB, 0};
// The object at hand on the stack (patches 42, 43).
constexpr CpuState onStack  = {0xA0,   0xB0,       0xC0,   0xD0,  0x51,    0xD1,        0, 0xBB, 0};
// patch 44: the object with the flag byte in EAX, the one reported in ECX.
constexpr CpuState flagged  = {Object, 0xB0,       Member, 0xD0,  0x51,    0xD1,        0, 0xBB, 0};
// patch 46: EDI 0x58 bytes into the world object.
constexpr CpuState inWorld  = {0xA0,   0xB0,       0xC0,   0xD0,  0x51,    World + 0x58, 0, 0xBB, 0};
// patch 47: entry 3 of the table in EDX.
constexpr CpuState entry3   = {0xA0,   0xB0,       3,      Table, 0x51,    0xD1,        0, 0xBB, 0};
// patch 48: the object in EAX; ESI is the process holding the package.
constexpr CpuState packaged = {Object, 0xB0,       0xC0,   0xD0,  Process, 0xD1,        0, 0xBB, 0};
// patch 50: the walk at the node in EAX, after the node in EDX, seeking EDI.
constexpr CpuState walk     = {Node1,  0xB0,       0xC0,   Node3, 0x51,    0x77,        0, 0xBB, 0};

CpuState With(CpuState cpu, Register name, uint32_t value) {
    RegisterIn(cpu, name) = value;
    return cpu;
}

// Where the game's code sets no flags it leaves the site's, and the guard
// those of a passed check: ZF and PF set, CF, SF and OF clear. The sound
// rows there enter with those flags, so that both runs leave them.
CpuState Passed(CpuState cpu) {
    cpu.eflags = ZF | PF;
    return cpu;
}

const float Loaded = 1.75f;  // the float patch 46 loads: 0x3FE00000

const GuardCase cases[] = {
    // The byte is loaded alone: the bytes around it are set.
    {.patch = 30, .name = "bit 3 set", .cpu = inEcx, .data = {{Object + 0x48, 0xFFFFFF08}},
     .exit = 0x51FE99, .registers = {{Eax, 1}}, .flags = 0, .flagsKnown = Defined},
    {.patch = 30, .name = "bit 3 clear, the others set", .cpu = inEcx, .data = {{Object + 0x48, 0x080808F7}},
     .exit = 0x51FE99, .registers = {{Eax, 0}}, .flags = ZF | PF, .flagsKnown = Defined},
    // The byte is the last of the pages: nothing past it is touched.
    {.patch = 30, .name = "byte the last of the pages", .cpu = With(inEcx, Ecx, EndingBefore(0x49)),
     .data = {{EndingBefore(4), 0x08000000}},
     .exit = 0x51FE99, .registers = {{Eax, 1}}, .flags = 0, .flagsKnown = Defined},
    {.patch = 30, .name = "unreadable object", .cpu = With(inEcx, Ecx, NoAccess), .corrupt = true, .gameFault = 0x51FE90,
     .exit = 0x51FE99, .registers = {{Eax, 0}}, .flags = ZF,
     .reports = {"Link to 0x30020148 is faulty!"}, .flagsKnown = ZF | CF},
    {.patch = 30, .name = "null object", .cpu = With(inEcx, Ecx, 0), .corrupt = true, .gameFault = 0x51FE90,
     .exit = 0x51FE99, .registers = {{Eax, 0}}, .flags = ZF,
     .reports = {"Link to 0x00000048 is faulty!"}, .flagsKnown = ZF | CF},

    // EAX = 2, ESI = 1: cell +0x22C + 120 + 12; ECX = 9, ESI = 11, EDX = 171.
    {.patch = 31, .name = "16-bit cell", .cpu = Passed(cell), .data = {{CellRecord + 0x2B0, 0x7777F00D}},
     .stack = {{0x3C, CellRecord}},
     .exit = 0x52D44D, .registers = {{Edi, CellRecord}, {Ecx, 0xF00D}, {Esi, 0x0B}, {Edx, 0xAB}}, .flags = ZF | PF},
    // The cell is the last two bytes of the pages.
    {.patch = 31, .name = "cell the last of the pages", .cpu = Passed(cell), .data = {{EndingBefore(4), 0xF00D7777}},
     .stack = {{0x3C, EndingBefore(0x2B2)}},
     .exit = 0x52D44D, .registers = {{Edi, EndingBefore(0x2B2)}, {Ecx, 0xF00D}, {Esi, 0x0B}, {Edx, 0xAB}}, .flags = ZF | PF},
    // The cell's address decides, not the record's: EDX = 0x0C00003F puts the
    // cell of a null record on the pages.
    {.patch = 31, .name = "null record, cell on the pages", .cpu = Passed(With(With(cell, Eax, 0xCCCCC7), Esi, 4)),
     .data = {{WritablePage + 0x100, 0x7777F00D}}, .stack = {{0x3C, 0}},
     .exit = 0x52D44D, .registers = {{Edi, 0}, {Ecx, 0xF00D}, {Esi, 0x3FFFFE7}, {Edx, 0xC00003F}}, .flags = ZF | PF},
    {.patch = 31, .name = "unreadable record", .cpu = cell, .stack = {{0x3C, NoAccess}},
     .corrupt = true, .gameFault = 0x52D448,
     .exit = 0x52D44D, .registers = {{Edi, NoAccess}, {Ecx, 0}, {Esi, 0x0B}, {Edx, 0xAB}}, .flags = ZF,
     .reports = {"Link to 0x300203b0 is faulty!"}, .flagsKnown = ZF | CF},
    // EAX = 0x40, ESI = 0: cell +0x112C, past the end of the record's page.
    {.patch = 31, .name = "cell past the record's page", .cpu = With(With(cell, Eax, 0x40), Esi, 0),
     .stack = {{0x3C, ReadOnlyPage}}, .corrupt = true, .gameFault = 0x52D448,
     .exit = 0x52D44D, .registers = {{Edi, ReadOnlyPage}, {Ecx, 0}, {Esi, 0x140}, {Edx, 0x44A}}, .flags = ZF,
     .reports = {"Link to 0x3001112c is faulty!"}, .flagsKnown = ZF | CF},

    // The prologue reserves 0x60 bytes and saves EDI below them, on every path.
    {.patch = 32, .name = "global set", .cpu = inEcx, .data = {{Object + 0x10, Member}, {MenuGlobal, 1}},
     .exit = 0x540863, .registers = {{Edi, Object}}, .espMoved = -0x64,
     .stackAfter = {{-0x64, 0xD1}}, .reserved = {-0x60, 0x60}, .flags = 0},
    {.patch = 32, .name = "global zero", .cpu = inEcx, .data = {{Object + 0x10, Member}, {MenuGlobal, 0}},
     .exit = 0x540E7D, .registers = {{Edi, Object}}, .espMoved = -0x64,
     .stackAfter = {{-0x64, 0xD1}}, .reserved = {-0x60, 0x60}, .flags = ZF | PF},
    {.patch = 32, .name = "unreadable second object", .cpu = inEcx,
     .data = {{Object + 0x10, NoAccess}, {MenuGlobal, 1}}, .corrupt = true,
     .exit = 0x540E7D, .registers = {{Edi, Object}}, .espMoved = -0x64,
     .stackAfter = {{-0x64, 0xD1}}, .reserved = {-0x60, 0x60},
     .reports = {"Link to 0x30020230 is faulty!"}},
    // The check comes first: the link is reported though the global would leave anyway.
    {.patch = 32, .name = "unreadable second object, global zero", .cpu = inEcx,
     .data = {{Object + 0x10, NoAccess}, {MenuGlobal, 0}}, .corrupt = true,
     .exit = 0x540E7D, .registers = {{Edi, Object}}, .espMoved = -0x64,
     .stackAfter = {{-0x64, 0xD1}}, .reserved = {-0x60, 0x60},
     .reports = {"Link to 0x30020230 is faulty!"}},
    {.patch = 32, .name = "unreadable object", .cpu = With(inEcx, Ecx, NoAccess),
     .data = {{MenuGlobal, 1}}, .corrupt = true,
     .exit = 0x540E7D, .registers = {{Edi, NoAccess}}, .espMoved = -0x64,
     .stackAfter = {{-0x64, 0xD1}}, .reserved = {-0x60, 0x60},
     .reports = {"Link to 0x30020110 is faulty!"}},

    {.patch = 33, .name = "game vtable", .cpu = Passed(inEcx), .data = {{Object, GameVtable}},
     .exit = 0x589648, .registers = {{Esi, Object}, {Eax, GameVtable}, {Edx, SlotWord(GameVtable, 0x04)}}, .flags = ZF | PF},
    {.patch = 33, .name = "first game vtable", .cpu = Passed(inEcx), .data = {{Object, FirstVtable}},
     .exit = 0x589648, .registers = {{Esi, Object}, {Eax, FirstVtable}, {Edx, 0x50A2FC54}}, .flags = ZF | PF},
    {.patch = 33, .name = "last game vtable", .cpu = Passed(inEcx), .data = {{Object, LastVtable}},
     .exit = 0x589648, .registers = {{Esi, Object}, {Eax, LastVtable}, {Edx, 0x50AA3F18}}, .flags = ZF | PF},
    {.patch = 33, .name = "vtable just below the game's", .cpu = inEcx, .data = {{Object, 0xA2FC4F}},
     .corrupt = true, .exit = 0x58967D, .flags = 0,
     .reports = {"Invalid _this_ pointer: 0x30000100 (vtbl: 0x00a2fc4f)!"}, .flagsKnown = ZF},
    {.patch = 33, .name = "vtable just above the game's", .cpu = inEcx, .data = {{Object, 0xAA3F15}},
     .corrupt = true, .exit = 0x58967D, .flags = 0,
     .reports = {"Invalid _this_ pointer: 0x30000100 (vtbl: 0x00aa3f15)!"}, .flagsKnown = ZF},
    {.patch = 33, .name = "unmapped vtable", .cpu = inEcx, .data = {{Object, Unmapped}},
     .corrupt = true, .gameFault = 0x589645, .exit = 0x58967D,
     .reports = {"Invalid _this_ pointer: 0x30000100 (vtbl: 0x30030100)!"}},
    {.patch = 33, .name = "unreadable object", .cpu = With(inEcx, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x589643, .exit = 0x58967D,
     .reports = {"Invalid _this_ pointer: 0x30020100 (vtbl: 0xffffffff)!"}},

    // The object's list at +0x18; nodes: +0 next, +8 entry. The key sought at ESP+0x24.
    {.patch = 34, .name = "empty list", .cpu = search, .data = {{Object, GameVtable}},
     .stack = {{0x24, 0x30}},
     .exit = 0x58B274, .registers = {{Ebp, Object}, {Ecx, 0}, {Esi, 0x30}, {Edi, 0}, {Ebx, 0x12345600}}, .flags = ZF | PF, .flagsKnown = Defined},
    {.patch = 34, .name = "list runs out", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1, Node2}, {Node1 + 8, Entry1},
              {Node2 + 8, Entry2}, {Entry1 + 0x18, 0x10}, {Entry2 + 0x18, 0x20}},
     .stack = {{0x24, 0x30}},
     .exit = 0x58B274, .registers = {{Ebp, Object}, {Ecx, 0}, {Esi, 0x30}, {Edi, Node2}, {Eax, Entry2}, {Edx, 0x20}, {Ebx, 0x12345600}}, .flags = ZF | PF, .flagsKnown = Defined},
    {.patch = 34, .name = "list ends on an empty entry", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1, Node2}, {Node1 + 8, Entry1},
              {Entry1 + 0x18, 0x10}},
     .stack = {{0x24, 0x30}},
     .exit = 0x58B274, .registers = {{Ebp, Object}, {Ecx, 0}, {Esi, 0x30}, {Edi, Node2}, {Eax, 0}, {Edx, 0x10}, {Ebx, 0x12345600}}, .flags = ZF | PF, .flagsKnown = Defined},
    {.patch = 34, .name = "key found past an empty entry", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1, Node2}, {Node2, Node3},
              {Node2 + 8, Entry2}, {Node3 + 8, Entry3}, {Entry2 + 0x18, 0x30}, {Entry3 + 0x18, 0x40}},
     .stack = {{0x24, 0x30}},
     .exit = 0x58B2D5, .registers = {{Ebp, Object}, {Ecx, Node3}, {Esi, 0x30}, {Edi, Node2}, {Eax, Entry2}, {Edx, 0x30}, {Ebx, 0x12345600}}, .flags = ZF | PF},
    // The search stops before the node that holds the key.
    {.patch = 34, .name = "first greater key stops the search", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1, Node2}, {Node2, Node3},
              {Node1 + 8, Entry1}, {Node2 + 8, Entry2}, {Node3 + 8, Entry3},
              {Entry1 + 0x18, 0x10}, {Entry2 + 0x18, 0x40}, {Entry3 + 0x18, 0x30}},
     .stack = {{0x24, 0x30}},
     .exit = 0x58B274, .registers = {{Ebp, Object}, {Ecx, Node3}, {Esi, 0x30}, {Edi, Node2}, {Eax, Entry2}, {Edx, 0x40}, {Ebx, 0x12345601}}, .flags = 0},
    // The key is 16 bits wide, zero-extended: 0x8000 lies above 0x100.
    {.patch = 34, .name = "key 0x8000 is greater", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1 + 8, Entry1}, {Entry1 + 0x18, 0xFFFF8000}},
     .stack = {{0x24, 0x100}},
     .exit = 0x58B274, .registers = {{Ebp, Object}, {Ecx, 0}, {Esi, 0x100}, {Edi, Node1}, {Eax, Entry1}, {Edx, 0x8000}, {Ebx, 0x12345601}}, .flags = PF},
    {.patch = 34, .name = "key 0xFFFF found", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1 + 8, Entry1}, {Entry1 + 0x18, 0x1234FFFF}},
     .stack = {{0x24, 0xFFFF}},
     .exit = 0x58B2D5, .registers = {{Ebp, Object}, {Ecx, 0}, {Esi, 0xFFFF}, {Edi, Node1}, {Eax, Entry1}, {Edx, 0xFFFF}, {Ebx, 0x12345600}}, .flags = ZF | PF},
    // A key sought of -1 lies below every key, 0 included.
    {.patch = 34, .name = "key sought 0xFFFFFFFF", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1, Node2}, {Node2 + 8, Entry2},
              {Entry2 + 0x18, 0xABCD0000}},
     .stack = {{0x24, 0xFFFFFFFF}},
     .exit = 0x58B274, .registers = {{Ebp, Object}, {Ecx, 0}, {Esi, 0xFFFFFFFF}, {Edi, Node2}, {Eax, Entry2}, {Edx, 0}, {Ebx, 0x12345601}}, .flags = CF | AF},
    {.patch = 34, .name = "first game vtable", .cpu = search, .data = {{Object, FirstVtable}},
     .stack = {{0x24, 0x30}},
     .exit = 0x58B274, .registers = {{Ebp, Object}, {Ecx, 0}, {Esi, 0x30}, {Edi, 0}, {Ebx, 0x12345600}}, .flags = ZF | PF, .flagsKnown = Defined},
    {.patch = 34, .name = "last game vtable", .cpu = search, .data = {{Object, LastVtable}},
     .stack = {{0x24, 0x30}},
     .exit = 0x58B274, .registers = {{Ebp, Object}, {Ecx, 0}, {Esi, 0x30}, {Edi, 0}, {Ebx, 0x12345600}}, .flags = ZF | PF, .flagsKnown = Defined},
    // A bad object leaves as a found key, nothing searched: only EBP is set.
    {.patch = 34, .name = "vtable just below the game's", .cpu = search, .data = {{Object, 0xA2FC4F}},
     .stack = {{0x24, 0x30}}, .corrupt = true,
     .exit = 0x58B2D5, .registers = {{Ebp, Object}}, .flags = 0,
     .reports = {"Invalid _this_ pointer: 0x30000100 (vtbl: 0x00a2fc4f)!"}, .flagsKnown = ZF},
    {.patch = 34, .name = "vtable just above the game's", .cpu = search, .data = {{Object, 0xAA3F15}},
     .stack = {{0x24, 0x30}}, .corrupt = true,
     .exit = 0x58B2D5, .registers = {{Ebp, Object}}, .flags = 0,
     .reports = {"Invalid _this_ pointer: 0x30000100 (vtbl: 0x00aa3f15)!"}, .flagsKnown = ZF},
    {.patch = 34, .name = "unreadable object", .cpu = With(search, Ecx, NoAccess),
     .stack = {{0x24, 0x30}}, .corrupt = true, .gameFault = 0x58B246,
     .exit = 0x58B2D5, .registers = {{Ebp, NoAccess}},
     .reports = {"Invalid _this_ pointer: 0x30020100 (vtbl: 0xffffffff)!"}},
    // The search reads the list at +0x18: the object must be readable up to
    // there, and is reported with the vtable it has.
    {.patch = 34, .name = "object ending right after its list", .cpu = With(search, Ecx, EndingBefore(0x1C)),
     .data = {{EndingBefore(0x1C), GameVtable}, {EndingBefore(0x04), Node1}, {Node1 + 8, Entry1}, {Entry1 + 0x18, 0x30}},
     .stack = {{0x24, 0x30}},
     .exit = 0x58B2D5, .registers = {{Ebp, EndingBefore(0x1C)}, {Ecx, 0}, {Esi, 0x30}, {Edi, Node1}, {Eax, Entry1}, {Edx, 0x30}, {Ebx, 0x12345600}}, .flags = ZF | PF},
    {.patch = 34, .name = "object ending before the last byte of its list", .cpu = With(search, Ecx, EndingBefore(0x1B)),
     .data = {{EndingBefore(0x1B), GameVtable}}, .stack = {{0x24, 0x30}}, .corrupt = true, .gameFault = 0x58B246,
     .exit = 0x58B2D5, .registers = {{Ebp, EndingBefore(0x1B)}}, .flags = 0,
     .reports = {"Invalid _this_ pointer: 0x30003fe5 (vtbl: 0x00a50000)!"}, .flagsKnown = ZF},
    {.patch = 34, .name = "object ending before the last byte of its list, at the no-access page",
     .cpu = With(search, Ecx, EndingBeforeNoAccess(0x1B)), .data = {{EndingBeforeNoAccess(0x1B), GameVtable}},
     .stack = {{0x24, 0x30}}, .corrupt = true, .gameFault = 0x58B246,
     .exit = 0x58B2D5, .registers = {{Ebp, EndingBeforeNoAccess(0x1B)}}, .flags = 0,
     .reports = {"Invalid _this_ pointer: 0x3001ffe5 (vtbl: 0x00a50000)!"}, .flagsKnown = ZF},

    // A node or entry that cannot be read leaves as a bad object does, with
    // every register the search changed back: only EBP is set.
    {.patch = 34, .name = "unreadable first node", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, NoAccess}}, .stack = {{0x24, 0x30}},
     .corrupt = true, .gameFault = 0x58B257,
     .exit = 0x58B2D5, .registers = {{Ebp, Object}}, .flags = 0,
     .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = ZF},
    {.patch = 34, .name = "unreadable second node", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1, NoAccess}, {Node1 + 8, Entry1},
              {Entry1 + 0x18, 0x10}},
     .stack = {{0x24, 0x30}}, .corrupt = true, .gameFault = 0x58B257,
     .exit = 0x58B2D5, .registers = {{Ebp, Object}}, .flags = 0,
     .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = ZF},
    {.patch = 34, .name = "unreadable entry", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, Node1}, {Node1 + 8, NoAccess}}, .stack = {{0x24, 0x30}},
     .corrupt = true, .gameFault = 0x58B262,
     .exit = 0x58B2D5, .registers = {{Ebp, Object}}, .flags = 0,
     .reports = {"Read of 0x30020118 is faulty!"}, .flagsKnown = ZF},
    // The node's next link is the last word of the pages; its entry lies past them.
    {.patch = 34, .name = "node ending before its entry", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, EndingBefore(4)}}, .stack = {{0x24, 0x30}},
     .corrupt = true, .gameFault = 0x58B259,
     .exit = 0x58B2D5, .registers = {{Ebp, Object}}, .flags = 0,
     .reports = {"Read of 0x30004004 is faulty!"}, .flagsKnown = ZF},
    {.patch = 34, .name = "node ending before its entry, at the no-access page", .cpu = search,
     .data = {{Object, GameVtable}, {Object + 0x18, EndingBeforeNoAccess(4)}}, .stack = {{0x24, 0x30}},
     .corrupt = true, .gameFault = 0x58B259,
     .exit = 0x58B2D5, .registers = {{Ebp, Object}}, .flags = 0,
     .reports = {"Read of 0x30020004 is faulty!"}, .flagsKnown = ZF},

    // The byte at +5 alone decides: the bytes beside it are set, or clear.
    {.patch = 35, .name = "byte clear", .cpu = inEdi, .data = {{Object + 4, 0xFFFF00FF}},
     .stack = {{8, 0x88888888}}, .exit = 0x58FBB4, .stackAfter = {{8, Object}}, .flags = ZF | PF},
    {.patch = 35, .name = "byte set", .cpu = inEdi, .data = {{Object + 4, 0x00008000}},
     .stack = {{8, 0x88888888}}, .exit = 0x58FD7D, .stackAfter = {{8, Object}}, .flags = SF},
    {.patch = 35, .name = "unreadable object", .cpu = With(inEdi, Edi, NoAccess),
     .stack = {{8, 0x88888888}}, .corrupt = true, .gameFault = 0x58FBA6,
     .exit = 0x58FD7D, .stackAfter = {{8, 0x88888888}}, .flags = 0,
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},
    // Only the byte the game reads is touched: the object may begin before the pages.
    {.patch = 35, .name = "object before the pages, its byte on them", .cpu = With(inEdi, Edi, BelowPages),
     .data = {{WritablePage, 0xFFFF00FF}}, .stack = {{8, 0x88888888}},
     .exit = 0x58FBB4, .stackAfter = {{8, BelowPages}}, .flags = ZF | PF},
    // ... up to that byte.
    {.patch = 35, .name = "object ending right after its byte", .cpu = With(inEdi, Edi, EndingBefore(6)),
     .data = {{EndingBefore(4), 0x80000000}}, .stack = {{8, 0x88888888}},
     .exit = 0x58FD7D, .stackAfter = {{8, EndingBefore(6)}}, .flags = SF},
    {.patch = 35, .name = "object ending before its byte", .cpu = With(inEdi, Edi, EndingBefore(5)),
     .stack = {{8, 0x88888888}}, .corrupt = true, .gameFault = 0x58FBA6,
     .exit = 0x58FD7D, .stackAfter = {{8, 0x88888888}}, .flags = 0,
     .reports = {"Link to 0x30003ffb is faulty!"}, .flagsKnown = ZF},
    {.patch = 35, .name = "object ending before its byte, at the no-access page",
     .cpu = With(inEdi, Edi, EndingBeforeNoAccess(5)), .stack = {{8, 0x88888888}}, .corrupt = true,
     .gameFault = 0x58FBA6, .exit = 0x58FD7D, .stackAfter = {{8, 0x88888888}}, .flags = 0,
     .reports = {"Link to 0x3001fffb is faulty!"}, .flagsKnown = ZF},

    // The method answers 0x36363636 and the flags of its own compare.
    {.patch = 36, .name = "virtual call", .cpu = inEcx, .data = {{Object, GameVtable}},
     .exit = 0x591B4D, .registers = {{Eax, 0x36363636}, {Edx, TileMethod}}, .flags = CF | PF | AF | SF,
     .after = {{Calls, 1}, {CallThis, Object}}},
    {.patch = 36, .name = "unreadable object", .cpu = With(inEcx, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x591B46, .exit = 0x591B6D, .flags = 0, .after = {{Calls, 0}},
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},
    {.patch = 36, .name = "null object", .cpu = With(inEcx, Ecx, 0),
     .corrupt = true, .gameFault = 0x591B46, .exit = 0x591B6D, .flags = 0, .after = {{Calls, 0}},
     .reports = {"Link to 0x00000000 is faulty!"}, .flagsKnown = ZF},

    // A slot that cannot be read, or that leads out of the game's code: nothing is called.
    {.patch = 36, .name = "unreadable vtable slot", .cpu = inEcx, .data = {{Object, SlotUnreadable(0x34)}},
     .corrupt = true, .gameFault = 0x591B48, .exit = 0x591B6D, .flags = 0, .after = {{Calls, 0}},
     .reports = {"Read of 0x30020800 is faulty!"}, .flagsKnown = ZF},
    {.patch = 36, .name = "method outside the game's code", .cpu = inEcx,
     .data = {{Object, Table}, {Table + 0x34, NoAccess}},
     .corrupt = true, .gameFault = NoAccess, .exit = 0x591B6D, .flags = 0, .after = {{Calls, 0}},
     .reports = {"Call to 0x30020100 is faulty!"}, .flagsKnown = ZF},

    {.patch = 37, .name = "vtable slot", .cpu = Passed(inEcx), .data = {{Object, GameVtable}},
     .exit = 0x5A7BE7, .registers = {{Edx, GameVtable}, {Eax, SlotWord(GameVtable, 0xEC)}}, .flags = ZF | PF},
    {.patch = 37, .name = "unreadable object", .cpu = With(inEcx, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x5A7BDF, .exit = 0x5A7C59, .flags = 0,
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},

    {.patch = 37, .name = "unreadable vtable slot", .cpu = inEcx, .data = {{Object, SlotUnreadable(0xEC)}},
     .corrupt = true, .gameFault = 0x5A7BE1, .exit = 0x5A7C59, .flags = 0,
     .reports = {"Read of 0x30020800 is faulty!"}, .flagsKnown = ZF},

    {.patch = 38, .name = "embedded object", .cpu = Passed(inEax), .data = {{Object + 0x24, GameVtable}},
     .exit = 0x5DBE68, .registers = {{Ecx, Object + 0x24}, {Eax, GameVtable}, {Edx, SlotWord(GameVtable, 0x10)}}, .flags = ZF | PF},
    // Only the embedded object is tested, wherever the outer one lies: here
    // up to +0x23 before the pages, the embedded object first on them.
    {.patch = 38, .name = "unreadable object, readable embedded one", .cpu = Passed(With(inEax, Eax, WritablePage - 0x24)),
     .data = {{WritablePage, GameVtable}},
     .exit = 0x5DBE68, .registers = {{Ecx, WritablePage}, {Eax, GameVtable}, {Edx, SlotWord(GameVtable, 0x10)}}, .flags = ZF | PF},
    {.patch = 38, .name = "null object", .cpu = With(inEax, Eax, 0),
     .corrupt = true, .gameFault = 0x5DBE63, .exit = 0x5DC2F8, .flags = 0,
     .reports = {"NULL-pointer reference!"}, .flagsKnown = ZF},
    {.patch = 38, .name = "readable object, unreadable embedded one", .cpu = With(inEax, Eax, ReadOnlyPage + 0xFF0),
     .corrupt = true, .gameFault = 0x5DBE63, .exit = 0x5DC2F8, .flags = 0,
     .reports = {"NULL-pointer reference!"}, .flagsKnown = ZF},
    // The embedded object is the last word before the read-only page.
    {.patch = 38, .name = "embedded object just below a readable page", .cpu = With(inEax, Eax, ReadOnlyPage - 0x28),
     .corrupt = true, .gameFault = 0x5DBE63, .exit = 0x5DC2F8, .flags = 0,
     .reports = {"NULL-pointer reference!"}, .flagsKnown = ZF},

    {.patch = 38, .name = "unreadable embedded object", .cpu = With(inEax, Eax, NoAccess - 0x24),
     .corrupt = true, .gameFault = 0x5DBE63, .exit = 0x5DC2F8, .flags = 0,
     .reports = {"NULL-pointer reference!"}, .flagsKnown = ZF},
    {.patch = 38, .name = "unreadable vtable slot", .cpu = inEax, .data = {{Object + 0x24, SlotUnreadable(0x10)}},
     .corrupt = true, .gameFault = 0x5DBE65, .exit = 0x5DC2F8, .flags = 0,
     .reports = {"Read of 0x30020800 is faulty!"}, .flagsKnown = ZF},

    // The method gets the member as `this` and the outer object as its argument,
    // removes it, and answers 0x39393939 with the flags of its own compare.
    {.patch = 39, .name = "member's virtual call", .cpu = inEcx,
     .data = {{Object + 0x58, Member}, {Member, GameVtable}},
     .exit = 0x5E0E70, .registers = {{Eax, 0x39393939}, {Ecx, Member}, {Edx, GameVtable}},
     .stackAfter = {{-4, Object}}, .flags = CF | PF | SF,
     .after = {{Calls, 1}, {CallThis, Member}, {CallArgument, Object}}},
    {.patch = 39, .name = "null member", .cpu = inEcx, .data = {{Object + 0x58, 0}},
     .corrupt = true, .gameFault = 0x5E0E65,
     .exit = 0x5E0E70, .registers = {{Eax, 0}, {Ecx, 0}}, .flags = ZF, .after = {{Calls, 0}},
     .reports = {"NULL-pointer reference!"}, .flagsKnown = ZF | CF},

    // Whatever cannot be read or called, the member answers 0 as a null one
    // does; ECX and EDX keep what was loaded, and nothing stays pushed.
    {.patch = 39, .name = "null object", .cpu = With(inEcx, Ecx, 0),
     .corrupt = true, .gameFault = 0x5E0E62,
     .exit = 0x5E0E70, .registers = {{Eax, 0}}, .flags = ZF, .after = {{Calls, 0}},
     .reports = {"Read of 0x00000058 is faulty!"}, .flagsKnown = ZF | CF},
    {.patch = 39, .name = "unreadable object", .cpu = With(inEcx, Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x5E0E62,
     .exit = 0x5E0E70, .registers = {{Eax, 0}}, .flags = ZF, .after = {{Calls, 0}},
     .reports = {"Read of 0x30020158 is faulty!"}, .flagsKnown = ZF | CF},
    {.patch = 39, .name = "unreadable member", .cpu = inEcx, .data = {{Object + 0x58, NoAccess}},
     .corrupt = true, .gameFault = 0x5E0E65,
     .exit = 0x5E0E70, .registers = {{Eax, 0}, {Ecx, NoAccess}}, .flags = ZF, .after = {{Calls, 0}},
     .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = ZF | CF},
    {.patch = 39, .name = "unreadable vtable slot", .cpu = inEcx,
     .data = {{Object + 0x58, Member}, {Member, SlotUnreadable(0x368)}},
     .corrupt = true, .gameFault = 0x5E0E68,
     .exit = 0x5E0E70, .registers = {{Eax, 0}, {Ecx, Member}, {Edx, SlotUnreadable(0x368)}}, .flags = ZF,
     .after = {{Calls, 0}}, .reports = {"Read of 0x30020800 is faulty!"}, .flagsKnown = ZF | CF},
    {.patch = 39, .name = "method outside the game's code", .cpu = inEcx,
     .data = {{Object + 0x58, Member}, {Member, Table}, {Table + 0x368, NoAccess}},
     .corrupt = true, .gameFault = NoAccess,
     .exit = 0x5E0E70, .registers = {{Eax, 0}, {Ecx, Member}, {Edx, Table}}, .flags = ZF,
     .after = {{Calls, 0}}, .reports = {"Call to 0x30020100 is faulty!"}, .flagsKnown = ZF | CF},

    // A logical shift: the top bit comes in clear, the low one goes to CF.
    {.patch = 40, .name = "odd value halved", .cpu = inEbx, .data = {{Object + 0x28, 0x80000001}},
     .exit = 0x5E66BC, .registers = {{Eax, 0x40000000}}, .flags = CF | PF | OF, .flagsKnown = Defined},
    {.patch = 40, .name = "one halved to zero", .cpu = inEbx, .data = {{Object + 0x28, 1}},
     .exit = 0x5E66BC, .registers = {{Eax, 0}}, .flags = CF | ZF | PF, .flagsKnown = Defined},
    {.patch = 40, .name = "null object", .cpu = {0xA0, 0, 0xC0, 0xD0, 0x51, 0xD1, 0, 0xBB, CF},
     .corrupt = true, .gameFault = 0x5E66B7,
     .exit = 0x5E66BC, .registers = {{Eax, 0}}, .flags = ZF,
     .reports = {"NULL-pointer reference!"}, .flagsKnown = ZF | CF},

    // A nonzero object that cannot be read is no null one: its read is reported.
    {.patch = 40, .name = "unreadable object", .cpu = With(inEbx, Ebx, NoAccess),
     .corrupt = true, .gameFault = 0x5E66B7,
     .exit = 0x5E66BC, .registers = {{Eax, 0}}, .flags = ZF,
     .reports = {"Read of 0x30020128 is faulty!"}, .flagsKnown = ZF | CF},

    {.patch = 41, .name = "pointer set", .cpu = inEbx, .data = {{Object, Member}},
     .exit = 0x5E8F9B, .registers = {{Esi, Member}}, .flags = PF, .flagsKnown = Defined},
    {.patch = 41, .name = "pointer zero", .cpu = inEbx, .data = {{Object, 0}},
     .exit = 0x5E8FCF, .registers = {{Esi, 0}}, .flags = ZF | PF, .flagsKnown = Defined},
    {.patch = 41, .name = "unreadable pointer", .cpu = With(inEbx, Ebx, NoAccess),
     .corrupt = true, .gameFault = 0x5E8F95, .exit = 0x5E8FCF, .flags = 0,
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},

    // The object at ESP+0x30; the local byte at ESP+0x17 is the top byte of
    // the word at ESP+0x14.
    {.patch = 42, .name = "byte 0x22", .cpu = onStack, .data = {{Object, GameVtable}, {Object + 4, 0xFFFFFF22}},
     .stack = {{0x30, Object}, {0x14, 0x11223344}},
     .exit = 0x5FAED6, .registers = {{Esi, 0xC0}, {Edi, Object}}, .stackAfter = {{0x14, 0x00223344}}, .flags = ZF | PF},
    {.patch = 42, .name = "byte other than 0x22", .cpu = onStack, .data = {{Object, GameVtable}, {Object + 4, 0x00002223}},
     .stack = {{0x30, Object}, {0x14, 0x11223344}},
     .exit = 0x5FAED6, .registers = {{Esi, 0xC0}, {Edi, Object}}, .stackAfter = {{0x14, 0x00223344}}, .flags = 0},
    {.patch = 42, .name = "first game vtable", .cpu = onStack, .data = {{Object, FirstVtable}, {Object + 4, 0x22}},
     .stack = {{0x30, Object}, {0x14, 0x11223344}},
     .exit = 0x5FAED6, .registers = {{Esi, 0xC0}, {Edi, Object}}, .stackAfter = {{0x14, 0x00223344}}, .flags = ZF | PF},
    {.patch = 42, .name = "last game vtable", .cpu = onStack, .data = {{Object, LastVtable}, {Object + 4, 0x22}},
     .stack = {{0x30, Object}, {0x14, 0x11223344}},
     .exit = 0x5FAED6, .registers = {{Esi, 0xC0}, {Edi, Object}}, .stackAfter = {{0x14, 0x00223344}}, .flags = ZF | PF},
    {.patch = 42, .name = "vtable just below the game's", .cpu = onStack, .data = {{Object, 0xA2FC4F}},
     .stack = {{0x30, Object}, {0x14, 0x11223344}}, .corrupt = true,
     .exit = 0x5FAF78, .registers = {{Esi, 0xC0}, {Edi, Object}}, .stackAfter = {{0x14, 0x00223344}},
     .flags = 0, .reports = {"Invalid object pointer: 0x30000100 (vtbl: 0x00a2fc4f)!"}, .flagsKnown = ZF},
    {.patch = 42, .name = "vtable just above the game's", .cpu = onStack, .data = {{Object, 0xAA3F15}},
     .stack = {{0x30, Object}, {0x14, 0x11223344}}, .corrupt = true,
     .exit = 0x5FAF78, .registers = {{Esi, 0xC0}, {Edi, Object}}, .stackAfter = {{0x14, 0x00223344}},
     .flags = 0, .reports = {"Invalid object pointer: 0x30000100 (vtbl: 0x00aa3f15)!"}, .flagsKnown = ZF},
    {.patch = 42, .name = "unreadable object", .cpu = onStack,
     .stack = {{0x30, NoAccess}, {0x14, 0x11223344}}, .corrupt = true, .gameFault = 0x5FAECD,
     .exit = 0x5FAF78, .registers = {{Esi, 0xC0}, {Edi, NoAccess}}, .stackAfter = {{0x14, 0x00223344}},
     .reports = {"Invalid object pointer: 0x30020100 (vtbl: 0xffffffff)!"}},
    // The compare reads the byte at +4: the object must be readable up to
    // there, and is reported with the vtable it has. The byte is written
    // first, then the vtable below it.
    {.patch = 42, .name = "object ending right after its byte", .cpu = onStack,
     .data = {{EndingBefore(4), 0x22000000}, {EndingBefore(5), GameVtable}},
     .stack = {{0x30, EndingBefore(5)}, {0x14, 0x11223344}},
     .exit = 0x5FAED6, .registers = {{Esi, 0xC0}, {Edi, EndingBefore(5)}}, .stackAfter = {{0x14, 0x00223344}}, .flags = ZF | PF},
    {.patch = 42, .name = "object ending before its byte", .cpu = onStack, .data = {{EndingBefore(4), GameVtable}},
     .stack = {{0x30, EndingBefore(4)}, {0x14, 0x11223344}}, .corrupt = true, .gameFault = 0x5FAECD,
     .exit = 0x5FAF78, .registers = {{Esi, 0xC0}, {Edi, EndingBefore(4)}}, .stackAfter = {{0x14, 0x00223344}},
     .flags = 0, .reports = {"Invalid object pointer: 0x30003ffc (vtbl: 0x00a50000)!"}, .flagsKnown = ZF},
    {.patch = 42, .name = "object ending before its byte, at the no-access page", .cpu = onStack,
     .data = {{EndingBeforeNoAccess(4), GameVtable}},
     .stack = {{0x30, EndingBeforeNoAccess(4)}, {0x14, 0x11223344}}, .corrupt = true, .gameFault = 0x5FAECD,
     .exit = 0x5FAF78, .registers = {{Esi, 0xC0}, {Edi, EndingBeforeNoAccess(4)}}, .stackAfter = {{0x14, 0x00223344}},
     .flags = 0, .reports = {"Invalid object pointer: 0x3001fffc (vtbl: 0x00a50000)!"}, .flagsKnown = ZF},

    // The game uses the object in EDI only behind the resume address.
    {.patch = 43, .name = "game vtable", .cpu = Passed(onStack), .data = {{Object, GameVtable}},
     .stack = {{0x1C, 0x1C1C1C1C}, {0x14, Object}},
     .exit = 0x5FBF9F, .registers = {{Ecx, 0x1C1C1C1C}, {Edi, Object}}, .flags = ZF | PF},
    {.patch = 43, .name = "first game vtable", .cpu = Passed(onStack), .data = {{Object, FirstVtable}},
     .stack = {{0x1C, 0x1C1C1C1C}, {0x14, Object}},
     .exit = 0x5FBF9F, .registers = {{Ecx, 0x1C1C1C1C}, {Edi, Object}}, .flags = ZF | PF},
    {.patch = 43, .name = "last game vtable", .cpu = Passed(onStack), .data = {{Object, LastVtable}},
     .stack = {{0x1C, 0x1C1C1C1C}, {0x14, Object}},
     .exit = 0x5FBF9F, .registers = {{Ecx, 0x1C1C1C1C}, {Edi, Object}}, .flags = ZF | PF},
    {.patch = 43, .name = "vtable just below the game's", .cpu = onStack, .data = {{Object, 0xA2FC4F}},
     .stack = {{0x1C, 0x1C1C1C1C}, {0x14, Object}}, .corrupt = true,
     .exit = 0x5FC07F, .registers = {{Ecx, 0x1C1C1C1C}, {Edi, Object}}, .flags = 0,
     .reports = {"Invalid object pointer: 0x30000100 (vtbl: 0x00a2fc4f)!"}, .flagsKnown = ZF},
    {.patch = 43, .name = "vtable just above the game's", .cpu = onStack, .data = {{Object, 0xAA3F15}},
     .stack = {{0x1C, 0x1C1C1C1C}, {0x14, Object}}, .corrupt = true,
     .exit = 0x5FC07F, .registers = {{Ecx, 0x1C1C1C1C}, {Edi, Object}}, .flags = 0,
     .reports = {"Invalid object pointer: 0x30000100 (vtbl: 0x00aa3f15)!"}, .flagsKnown = ZF},
    {.patch = 43, .name = "unreadable object", .cpu = onStack,
     .stack = {{0x1C, 0x1C1C1C1C}, {0x14, NoAccess}}, .corrupt = true,
     .exit = 0x5FC07F, .registers = {{Ecx, 0x1C1C1C1C}, {Edi, NoAccess}}, .flags = 0,
     .reports = {"Invalid object pointer: 0x30020100 (vtbl: 0xffffffff)!"}, .flagsKnown = ZF},

    {.patch = 44, .name = "bit 0 set", .cpu = flagged, .data = {{Object + 0x70, 0xFFFFFF01}},
     .exit = 0x640FCA, .flags = 0, .flagsKnown = Defined},
    {.patch = 44, .name = "bit 0 clear", .cpu = flagged, .data = {{Object + 0x70, 0xFFFFFFFE}},
     .exit = 0x640FE1, .flags = ZF | PF, .flagsKnown = Defined},
    {.patch = 44, .name = "null object", .cpu = With(flagged, Eax, 0), .data = {{Member, GameVtable}},
     .corrupt = true, .gameFault = 0x640FC4, .exit = 0x640FE1, .flags = ZF,
     .reports = {"NULL-pointer reference (this: 0x30000200, vtbl: 0x00a50000)!"}, .flagsKnown = ZF},
    {.patch = 44, .name = "null object, unreadable object in ECX", .cpu = With(With(flagged, Eax, 0), Ecx, NoAccess),
     .corrupt = true, .gameFault = 0x640FC4, .exit = 0x640FE1, .flags = ZF,
     .reports = {"NULL-pointer reference (this: 0x30020100, vtbl: 0xffffffff)!"}, .flagsKnown = ZF},

    {.patch = 44, .name = "unreadable object", .cpu = With(flagged, Eax, NoAccess),
     .corrupt = true, .gameFault = 0x640FC4, .exit = 0x640FE1, .flags = 0,
     .reports = {"Read of 0x30020170 is faulty!"}, .flagsKnown = ZF},

    {.patch = 45, .name = "member's vtable slot", .cpu = Passed(inEdi), .data = {{Object + 0x34, Member}, {Member, GameVtable}},
     .exit = 0x6451D3, .registers = {{Ecx, Member}, {Edx, GameVtable}, {Eax, SlotWord(GameVtable, 0x18)}}, .flags = ZF | PF},
    {.patch = 45, .name = "unreadable member", .cpu = inEdi, .data = {{Object + 0x34, NoAccess}},
     .corrupt = true, .gameFault = 0x6451CE, .exit = 0x64526E, .registers = {{Ecx, NoAccess}}, .flags = 0,
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},
    {.patch = 45, .name = "null member", .cpu = inEdi,
     .corrupt = true, .gameFault = 0x6451CE, .exit = 0x64526E, .registers = {{Ecx, 0}}, .flags = 0,
     .reports = {"Link to 0x00000000 is faulty!"}, .flagsKnown = ZF},

    // A member that cannot be loaded is taken for none.
    {.patch = 45, .name = "unreadable process", .cpu = With(inEdi, Edi, NoAccess),
     .corrupt = true, .gameFault = 0x6451CB, .exit = 0x64526E, .registers = {{Ecx, 0}}, .flags = 0,
     .reports = {"Read of 0x30020134 is faulty!"}, .flagsKnown = ZF},
    {.patch = 45, .name = "unreadable vtable slot", .cpu = inEdi,
     .data = {{Object + 0x34, Member}, {Member, SlotUnreadable(0x18)}},
     .corrupt = true, .gameFault = 0x6451D0, .exit = 0x64526E, .registers = {{Ecx, Member}}, .flags = 0,
     .reports = {"Read of 0x30020800 is faulty!"}, .flagsKnown = ZF},

    // A value is on the x87 stack already; the float at ESP+0x20 goes on top.
    {.patch = 46, .name = "pointer set", .cpu = Passed(inWorld), .data = {{World + 0x58 + 0x34, Member}},
     .stack = {{0x20, 0x3FE00000}}, .x87 = {1, {-3.5}},
     .exit = 0x64548B, .registers = {{Ecx, Member}}, .flags = ZF | PF, .x87After = {2, Loaded}},
    {.patch = 46, .name = "unreadable pointer is used behind the site", .cpu = Passed(inWorld),
     .data = {{World + 0x58 + 0x34, NoAccess}}, .stack = {{0x20, 0x3FE00000}}, .x87 = {1, {-3.5}},
     .exit = 0x64548B, .registers = {{Ecx, NoAccess}}, .flags = ZF | PF, .x87After = {2, Loaded}},
    {.patch = 46, .name = "null pointer", .cpu = inWorld,
     .data = {{World + 0x0C, 0x00012345}, {World + 0x1C, BaseObject}, {BaseObject + 0x0C, 0x000ABCDE}},
     .stack = {{0x20, 0x3FE00000}}, .x87 = {1, {-3.5}}, .corrupt = true,
     .exit = 0x645349, .registers = {{Ecx, 0}}, .flags = 0,
     .reports = {"NULL-pointer reference (refId: 0x00012345, base refId: 0x000abcde)!"}, .flagsKnown = ZF},
    {.patch = 46, .name = "null pointer, no base object", .cpu = inWorld, .data = {{World + 0x0C, 0x00012345}},
     .stack = {{0x20, 0x3FE00000}}, .x87 = {1, {-3.5}}, .corrupt = true,
     .exit = 0x645349, .registers = {{Ecx, 0}}, .flags = 0,
     .reports = {"NULL-pointer reference (refId: 0x00012345, base refId: 0xffffffff)!"}, .flagsKnown = ZF},
    // EDI lies on the pages, the world object 0x58 bytes below, before them.
    {.patch = 46, .name = "null pointer, unreadable world object", .cpu = With(inWorld, Edi, WritablePage + 0x20),
     .stack = {{0x20, 0x3FE00000}}, .x87 = {1, {-3.5}}, .corrupt = true,
     .exit = 0x645349, .registers = {{Ecx, 0}}, .flags = 0,
     .reports = {"NULL-pointer reference (refId: 0xffffffff, base refId: 0xffffffff)!"}, .flagsKnown = ZF},

    // The pointer cannot be loaded: as a null one, but reported as the read.
    {.patch = 46, .name = "unreadable object", .cpu = With(inWorld, Edi, NoAccess),
     .stack = {{0x20, 0x3FE00000}}, .x87 = {1, {-3.5}}, .corrupt = true, .gameFault = 0x645484,
     .exit = 0x645349, .registers = {{Ecx, 0}}, .flags = 0,
     .reports = {"Read of 0x30020134 is faulty!"}, .flagsKnown = ZF},

    {.patch = 47, .name = "entry 0x2C", .cpu = entry3, .data = {{Table + 12, 0x2C}}, .exit = 0x649574, .flags = ZF | PF},
    {.patch = 47, .name = "entry other than 0x2C", .cpu = entry3, .data = {{Table + 12, 0x12C}}, .exit = 0x649536, .flags = PF},
    // The entry's address decides, not the table's.
    {.patch = 47, .name = "null table, entry on the pages", .cpu = With(With(entry3, Edx, 0), Ecx, 0x0C000040),
     .data = {{WritablePage + 0x100, 0x2C}}, .exit = 0x649574, .flags = ZF | PF},
    {.patch = 47, .name = "unreadable table", .cpu = With(entry3, Edx, NoAccess),
     .corrupt = true, .gameFault = 0x64956E, .exit = 0x649536, .flags = 0,
     .reports = {"Link to 0x3002010c is faulty!"}, .flagsKnown = ZF},

    {.patch = 48, .name = "vtable slot", .cpu = Passed(packaged), .data = {{Object, GameVtable}, {Process + 8, 0x00FEED48}},
     .exit = 0x64DFC0, .registers = {{Edx, GameVtable}, {Ecx, Object}, {Eax, SlotWord(GameVtable, 0x198)}}, .flags = ZF | PF},
    {.patch = 48, .name = "null object", .cpu = With(packaged, Eax, 0), .data = {{Process + 8, 0x00FEED48}},
     .corrupt = true, .gameFault = 0x64DFB6, .exit = 0x64DFF0, .flags = 0,
     .reports = {"NULL-pointer reference (package: 0x00feed48)!"}, .flagsKnown = ZF},
    {.patch = 48, .name = "null object, unreadable process", .cpu = With(With(packaged, Eax, 0), Esi, NoAccess),
     .corrupt = true, .gameFault = 0x64DFB6, .exit = 0x64DFF0, .flags = 0,
     .reports = {"NULL-pointer reference (package: 0xffffffff)!"}, .flagsKnown = ZF},

    {.patch = 48, .name = "unreadable object", .cpu = With(packaged, Eax, NoAccess),
     .corrupt = true, .gameFault = 0x64DFB6, .exit = 0x64DFF0, .flags = 0,
     .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = ZF},
    {.patch = 48, .name = "unreadable vtable slot", .cpu = packaged,
     .data = {{Object, SlotUnreadable(0x198)}, {Process + 8, 0x00FEED48}},
     .corrupt = true, .gameFault = 0x64DFBA, .exit = 0x64DFF0, .flags = 0,
     .reports = {"Read of 0x30020800 is faulty!"}, .flagsKnown = ZF},

    {.patch = 49, .name = "vtable slot", .cpu = Passed(inEdi), .data = {{Object, GameVtable}},
     .exit = 0x65A289, .registers = {{Edx, GameVtable}, {Esi, 0xA0}, {Eax, SlotWord(GameVtable, 0x2B0)}, {Ecx, Object}}, .flags = ZF | PF},
    {.patch = 49, .name = "last game vtable", .cpu = Passed(inEdi), .data = {{Object, LastVtable}},
     .exit = 0x65A289, .registers = {{Edx, LastVtable}, {Esi, 0xA0}, {Eax, 0x50AA41C4}, {Ecx, Object}}, .flags = ZF | PF},
    {.patch = 49, .name = "unreadable object", .cpu = With(inEdi, Edi, NoAccess),
     .corrupt = true, .gameFault = 0x65A27D, .exit = 0x65A2AE, .flags = 0,
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},

    {.patch = 49, .name = "unreadable vtable slot", .cpu = inEdi, .data = {{Object, SlotUnreadable(0x2B0)}},
     .corrupt = true, .gameFault = 0x65A281, .exit = 0x65A2AE, .flags = 0,
     .reports = {"Read of 0x30020800 is faulty!"}, .flagsKnown = ZF},

    // Nodes: +0 value, +4 next. ZF at a fault exit tells whether a link was cut.
    {.patch = 50, .name = "value found", .cpu = walk, .data = {{Node1, 0x77}, {Node1 + 4, Node2}},
     .exit = 0x65C652, .flags = ZF | PF},
    {.patch = 50, .name = "step to the next node", .cpu = walk, .data = {{Node1, 0x76}, {Node1 + 4, Node2}},
     .exit = 0x65C649, .registers = {{Edx, Node1}, {Eax, Node2}}, .flags = CF | PF | AF | SF},
    {.patch = 50, .name = "unreadable node cut off", .cpu = With(walk, Eax, NoAccess),
     .data = {{Node3 + 4, NoAccess}}, .corrupt = true, .gameFault = 0x65C640,
     .exit = 0x65C649, .registers = {{Eax, 0}}, .flags = ZF, .after = {{Node3 + 4, 0}},
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},
    // The step reads the node's link at +4: the node must be readable up to
    // its last byte.
    {.patch = 50, .name = "node ending right after its link", .cpu = With(walk, Eax, EndingBefore(8)),
     .data = {{EndingBefore(8), 0x76}, {EndingBefore(4), Node2}},
     .exit = 0x65C649, .registers = {{Edx, EndingBefore(8)}, {Eax, Node2}}, .flags = CF | PF | AF | SF},
    {.patch = 50, .name = "node ending before the last byte of its link", .cpu = With(walk, Eax, EndingBefore(7)),
     .data = {{EndingBefore(7), 0x76}, {Node3 + 4, EndingBefore(7)}}, .corrupt = true, .gameFault = 0x65C646,
     .exit = 0x65C649, .registers = {{Eax, 0}}, .flags = ZF, .after = {{Node3 + 4, 0}},
     .reports = {"Link to 0x30003ff9 is faulty!"}, .flagsKnown = ZF},
    {.patch = 50, .name = "node ending before the last byte of its link, at the no-access page",
     .cpu = With(walk, Eax, EndingBeforeNoAccess(7)),
     .data = {{EndingBeforeNoAccess(7), 0x76}, {Node3 + 4, EndingBeforeNoAccess(7)}}, .corrupt = true,
     .gameFault = 0x65C646, .exit = 0x65C649, .registers = {{Eax, 0}}, .flags = ZF, .after = {{Node3 + 4, 0}},
     .reports = {"Link to 0x3001fff9 is faulty!"}, .flagsKnown = ZF},
    {.patch = 50, .name = "unreadable node after a read-only one", .cpu = With(With(walk, Eax, NoAccess), Edx, ReadOnly),
     .data = {{ReadOnly + 4, NoAccess}}, .corrupt = true, .gameFault = 0x65C640,
     .exit = 0x65C649, .registers = {{Eax, 0}}, .flags = 0, .after = {{ReadOnly + 4, NoAccess}},
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},
    // The link to the bad node cannot be read: nothing is written.
    {.patch = 50, .name = "unreadable node after an unreadable one",
     .cpu = With(With(walk, Eax, NoAccess), Edx, NoAccess + 0x1FC), .corrupt = true, .gameFault = 0x65C640,
     .exit = 0x65C649, .registers = {{Eax, 0}}, .flags = 0,
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},
    // On the walk's first pass EDX is not a node of the list.
    {.patch = 50, .name = "unreadable first node, EDX null", .cpu = With(With(walk, Eax, NoAccess), Edx, 0),
     .corrupt = true, .gameFault = 0x65C640,
     .exit = 0x65C649, .registers = {{Eax, 0}}, .flags = 0,
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},
    {.patch = 50, .name = "unreadable first node, EDX links elsewhere", .cpu = With(walk, Eax, NoAccess),
     .data = {{Node3 + 4, Node2}}, .corrupt = true, .gameFault = 0x65C640,
     .exit = 0x65C649, .registers = {{Eax, 0}}, .flags = 0, .after = {{Node3 + 4, Node2}},
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = ZF},
};
// clang-format on

}  // namespace

std::span<const GuardedSite> InterfaceSites() { return sites; }
std::span<const GuardCase> InterfaceCases() { return cases; }
