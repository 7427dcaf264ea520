// Cases for the guards of the game's scene graph and rendering, patches 51 to 69.
#include "tests/game/render_cases.h"

namespace {

// Objects, tables and blocks of the game's scene graph.
constexpr uint32_t Object = WritablePage + 0x100;
constexpr uint32_t Other = WritablePage + 0x800;
constexpr uint32_t Inner = WritablePage + 0x1000;
constexpr uint32_t Table = WritablePage + 0x1800;
constexpr uint32_t Node = WritablePage + 0x2000;
constexpr uint32_t NextNode = WritablePage + 0x2100;
constexpr uint32_t PreviousNode = WritablePage + 0x2200;
constexpr uint32_t Frame = WritablePage + 0x3000;
// The first bytes past the writable pages and past the read-only page: never
// mapped. An object that ends there is readable up to its last byte.
constexpr uint32_t WritableEnd = WritablePage + WritableBytes;
constexpr uint32_t ReadOnlyEnd = ReadOnlyPage + 0x1000;
// The last 12 writable bytes before an unmapped page.
constexpr uint32_t LastWritable12 = WritableEnd - 12;
constexpr uint32_t ReadOnly = ReadOnlyPage + 0x100;
constexpr uint32_t NoAccess = NoAccessPage + 0x100;
// The model's vtable of scene graph objects: each slot holds its own address
// plus 0x50000000.
constexpr uint32_t Vtable = 0xA60000;

// Floats as the game stores them.
constexpr uint32_t Float0_5 = 0x3F000000, Float1_5 = 0x3FC00000, Float2_25 = 0x40100000,
                   Float2_5 = 0x40200000;

// Status flags.
constexpr uint32_t CF = 0x01, PF = 0x04, AF = 0x10, ZF = 0x40, SF = 0x80, OF = 0x800;
// A shift by more than one bit leaves OF and AF undefined.
constexpr uint32_t ShiftFlags = CF | PF | ZF | SF;
// Subtracting from ESP: PF and AF hang on where the rig put the stack.
constexpr uint32_t StackSubtractionFlags = CF | ZF | SF | OF;
// A logical operation leaves AF undefined.
constexpr uint32_t LogicFlags = CF | PF | ZF | SF | OF;
// A stub's test of a check's verdict of 1 leaves CF, PF, ZF, SF and OF clear;
// a fault path that zeroes a register keeps them so.
constexpr uint32_t FaultVerdict = 0;
// A passed test leaves those of a verdict of 0: ZF and PF set, CF, SF and OF
// clear, AF undefined (LogicFlags). Where the game's code at a site sets no
// flags, the game leaves those it came with: its cases come with these, so
// that a sound row states them for the unpatched game and the guard alike.
constexpr uint32_t PassedCheck = ZF | PF;

const GuardedSite sites[] = {
    {51, "sub_66C200", 0x66C26A, 0x26C26A, false},
    {52, "sub_664E60", 0x664ED5, 0x264EE3, false},
    {53, "sub_68DD30", 0x68DD38, 0x28DD48, true},
    {54, "sub_6B3240", 0x6B329A, 0x2B329A, true},
    {55, "sub_6BB6B0", 0x6BB6B7, 0x2BB6B7, true},
    {56, "sub_6FF9C0", 0x6FF9D0, 0x2FF9F0, false},
    {57, "NiVertexColorProperty::Unk_0E", 0x6FFE27, 0x2FFE2D, false},
    {58, "sub_700610", 0x700617, 0x300619, false},
    {59, "sub_707370", 0x70737B, 0x30737B, false},
    {60, "sub_73A5E0", 0x73A5E6, 0x33A5E8, true},
    {61, "sub_749CA0", 0x749CC2, 0x349CC4, false},
    {62, "sub_76E610", 0x76E760, 0x36E762, false},
    {63, "sub_76E610", 0x76E7A0, 0x36E7A2, false},
    {64, "sub_76E610", 0x76E7D6, 0x36E7D6, false},
    {65, "sub_776C90", 0x776C96, 0x376CAD, false},
    {66, "NiDX9RenderState::Unk_01", 0x780848, 0x380848, false},
    {67, "KXShaderManager::CreateTangentSpaceSimple", 0x7B787F, 0x3B788C, false},
    {68, "sub_88A7D0", 0x88A818, 0x48A81A, false},
    {69, "unknown_libname_12", 0x98130F, 0x58131A, false},
};

// clang-format off
// Registers at each site:        eax         ebx    ecx     edx   esi     edi         esp  ebp   flags
// patch 51: element EAX of the float array at ECX.
constexpr CpuState element       = {2,          0xB0,  Table,  0xD0, 0x51,   0xD1,       0, 0xBB, PassedCheck};
// patch 52: the float of EAX added to that of the object ESI+0x5DC points at.
constexpr CpuState floatSum      = {Other,      0xB0,  0xC0,   0xD0, Object, 0xD1,       0, 0xBB, PassedCheck};
// patch 53: the parameters on the stack, the type byte of EAX.
constexpr CpuState parameters    = {Object,     0xB0,  0xC0,   0xD0, 0x51,   0xD1,       0, 0xBB, 0};
// patch 54: AX = 0x12, CL = 4, BL = 8; the stream's next byte at ESI+1.
constexpr CpuState bitWindow     = {0xABCD0012, 0xB08, 0xC04,  0xD0, Object, 0xD1,       0, 0xBB, 0};
// patch 55: the float at EAX+8.
constexpr CpuState floatField    = {Object,     0xB0,  0xC0,   0xD0, 0x51,   0xD1,       0, 0xBB, 0};
// patch 56: a method of the object in ECX.
constexpr CpuState method        = {0xA0,       0xB0,  Object, 0xD0, 0x51,   0xD1,       0, 0xBB, PassedCheck};
// patch 57: entry DI of the table that ESI+0x10 points at.
constexpr CpuState colorEntry    = {0xA0,       0xB0,  0xC0,   0xD0, Object, 0xABCD0003, 0, 0xBB, PassedCheck};
// patches 58 and 60: a method of the object in ECX.
constexpr CpuState thisCall      = {0xA0,       0xB0,  Object, 0xD0, 0x51,   0xD1,       0, 0xBB, PassedCheck};
// patches 59 and 68: the object, or the pointer to it, in ESI.
constexpr CpuState objectInEsi   = {0xA0,       0xB0,  0xC0,   0xD0, Object, 0xD1,       0, 0xBB, PassedCheck};
// patch 61: the walk is at Node, whose chain starts in slot 2 of the table of heads.
constexpr CpuState walk          = {Table,      2,     0xC0,   0xD0, Node,   0xD1,       0, 0xBB, PassedCheck};
// patches 62 and 63: from EBX to ESI.
constexpr CpuState dwordCopy     = {0xA0,       Other, 0xC0,   0xD0, Inner,  0xD1,       0, 0xBB, PassedCheck};
// patch 64: the game has loaded the first source dword into EAX.
constexpr CpuState pairCopy      = {0x62000000, Other, 0xC0,   0xD0, Inner,  0xD1,       0, 0xBB, PassedCheck};
// patch 65: the pointer the routine goes on with in EAX.
constexpr CpuState pointerInEax  = {Object,     0xB0,  0xC0,   0xD0, 0x51,   0xD1,       0, 0xBB, PassedCheck};
// patch 66: the field of EDI, the vtable of ESI.
constexpr CpuState renderState   = {0xA0,       0xB0,  0xC0,   0xD0, Object, Other,      0, 0xBB, PassedCheck};
// patch 67: 8 bytes a copy; the first destination at EBX+0xC, the second in EAX.
constexpr CpuState twoCopies     = {Table,      Object, 0xC0,  0xD0, 8,      0xD1,       0, 0xBB, PassedCheck};
// patch 69: 32 bytes from ESI to EDI, 3 trailing; the caller's return address at EBP.
constexpr CpuState libraryCopy   = {0xA0,       0xB0,  32,     0x13, Other,  Inner,      0, Frame, PassedCheck};

CpuState With(CpuState cpu, Register name, uint32_t value) {
    RegisterIn(cpu, name) = value;
    return cpu;
}

// patch 53: the caller's return address, the two parameters, and a word
// either side, each distinct, so a read off by a slot shows.
constexpr uint32_t Param2 = 0x30000F00;
#define PARAMETER_STACK(param1) \
    {{0x08, 0x0068E0F5}, {0x0C, param1}, {0x10, Param2}, {0x14, 0x30000F14}}

// patch 54: the caller's return address at [ESP+0xC], words either side.
#define CALLER_STACK {{0x08, 0x006B0008}, {0x0C, 0x006B4105}, {0x10, 0x006B0010}}

// patches 62 to 64: the source dwords.
#define SOURCE_DWORDS \
    {Other, 0x62000000}, {Other + 4, 0x62000004}, {Other + 8, 0x62000008}, {Other + 0x0C, 0x6200000C}
// Destination dwords before a copy that is left out.
#define UNTOUCHED(at) {at, 0xDDDD0000}, {at + 4, 0xDDDD0004}, {at + 8, 0xDDDD0008}

// patch 67: the first source at [ESP+0x28]; the second at [ESP+0x40], which
// the game reads as [ESP+0x4C] after the first call has left its three
// arguments; [ESP+0x4C] at the site holds a pointer that cannot be read.
#define COPY_STACKS(source1, source2) {{0x28, source1}, {0x40, source2}, {0x4C, NoAccess}}
#define COPY_STACK(source1) COPY_STACKS(source1, Node)
#define COPY_SOURCES \
    {Object + 0x0C, Inner}, {Other, 0x67A00000}, {Other + 4, 0x67A00004}, {Other + 8, 0x67A00008}, \
    {Node, 0x67B00000}, {Node + 4, 0x67B00004}, {Node + 8, 0x67B00008}

// patch 69: the caller's return address.
constexpr Word callerAtFrame = {Frame, 0x00981500};

// patch 65: the word for EBP at [ESP+0x18], words either side.
#define FRAME_STACK {{0x14, 0x65650014}, {0x18, 0x65650018}, {0x1C, 0x6565001C}}

const GuardCase cases[] = {
    {.patch = 51, .name = "element into the stack slot", .cpu = element,
     .data = {{Table + 8, Float2_5}}, .stack = {{0x10, 0x12345678}}, .x87 = {1, {-1.0}},
     .exit = 0x66C271, .stackAfter = {{0x10, Float2_5}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 51, .name = "null array, element 3", .cpu = With(With(element, Ecx, 0), Eax, 3),
     .stack = {{0x10, 0x12345678}}, .x87 = {1, {-1.0}}, .corrupt = true, .gameFault = 0x66C26A,
     .exit = 0x66C3C5, .stackAfter = {{0x10, 0x12345678}},
     .reports = {"Link to 0x0000000c is faulty!"}},
    // A null base is tested by the element's own address: an index that takes
    // it into the game's data is read as the game reads it.
    {.patch = 51, .name = "null array, element in the game's data", .cpu = With(With(element, Ecx, 0), Eax, (Table + 8) / 4),
     .data = {{Table + 8, Float2_5}}, .stack = {{0x10, 0x12345678}}, .x87 = {1, {-1.0}},
     .exit = 0x66C271, .stackAfter = {{0x10, Float2_5}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 51, .name = "element in a no-access page", .cpu = With(With(element, Ecx, NoAccessPage), Eax, 0x40),
     .corrupt = true, .gameFault = 0x66C26A,
     .exit = 0x66C3C5, .reports = {"Link to 0x30020100 is faulty!"}},

    {.patch = 52, .name = "sum of two floats", .cpu = floatSum,
     .data = {{Object + 0x5DC, Inner}, {Inner + 0x94, Float1_5}, {Other + 0x48, Float2_25}},
     .x87 = {1, {10.0}},
     .exit = 0x664EE6, .registers = {{Ecx, 0xD1}}, .flags = PassedCheck, .x87After = {2, 3.75}, .flagsKnown = LogicFlags},
    {.patch = 52, .name = "null object in EAX", .cpu = With(floatSum, Eax, 0),
     .data = {{Object + 0x5DC, Inner}, {Inner + 0x94, Float1_5}}, .x87 = {1, {10.0}},
     .corrupt = true, .gameFault = 0x664EE3,
     .exit = 0x664F63, .reports = {"Link to 0x00000048 is faulty!"}},
    {.patch = 52, .name = "object in EAX not readable", .cpu = With(floatSum, Eax, NoAccess),
     .data = {{Object + 0x5DC, Inner}, {Inner + 0x94, Float1_5}},
     .corrupt = true, .gameFault = 0x664EE3,
     .exit = 0x664F63, .reports = {"Link to 0x30020148 is faulty!"}},
    // The other float's reads are the game's: the sum is left out as for EAX.
    {.patch = 52, .name = "object in ESI not readable", .cpu = With(floatSum, Esi, NoAccess),
     .data = {{Other + 0x48, Float2_25}}, .x87 = {1, {10.0}}, .corrupt = true, .gameFault = 0x664ED5,
     .exit = 0x664F63, .flags = FaultVerdict, .reports = {"Read of 0x300206dc is faulty!"},
     .flagsKnown = LogicFlags},
    {.patch = 52, .name = "object at ESI+0x5DC not readable", .cpu = floatSum,
     .data = {{Object + 0x5DC, NoAccess}, {Other + 0x48, Float2_25}}, .x87 = {1, {10.0}},
     .corrupt = true, .gameFault = 0x664EDB,
     .exit = 0x664F63, .flags = FaultVerdict, .reports = {"Read of 0x30020194 is faulty!"},
     .flagsKnown = LogicFlags},

    {.patch = 53, .name = "type below 0x2A", .cpu = parameters,
     .data = {{Object + 0x7C, 0x29}}, .stack = PARAMETER_STACK(Other),
     .exit = 0x68DD6B, .registers = {{Esi, Other}, {Edi, Param2}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}}, .flags = CF | PF | AF | SF},
    {.patch = 53, .name = "type 0x2A", .cpu = parameters,
     .data = {{Object + 0x7C, 0x2A}}, .stack = PARAMETER_STACK(Other),
     .exit = 0x68DD48, .registers = {{Esi, Other}, {Edi, Param2}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}}, .flags = ZF | PF},
    // The comparison is unsigned: 0x80 is above 0x2A.
    {.patch = 53, .name = "type 0x80", .cpu = parameters,
     .data = {{Object + 0x7C, 0x80}}, .stack = PARAMETER_STACK(Other),
     .exit = 0x68DD48, .registers = {{Esi, Other}, {Edi, Param2}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}}, .flags = OF | AF | PF},
    {.patch = 53, .name = "null first parameter", .cpu = parameters,
     .data = {{Object + 0x7C, 0x2A}}, .stack = PARAMETER_STACK(0), .corrupt = true,
     .exit = 0x68DDB8, .registers = {{Esi, 0}, {Edi, Param2}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}},
     .reports = {"Invalid parameters (param1: 0x00000000, param2: 0x30000f00)!"}},
    // The parameter is tested before the type byte.
    {.patch = 53, .name = "first parameter not readable, type below 0x2A", .cpu = parameters,
     .data = {{Object + 0x7C, 0x29}}, .stack = PARAMETER_STACK(NoAccess), .corrupt = true,
     .exit = 0x68DDB8, .registers = {{Esi, NoAccess}, {Edi, Param2}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}},
     .reports = {"Invalid parameters (param1: 0x30020100, param2: 0x30000f00)!"}},
    // Four bytes of the first parameter are tested for reading, no more and
    // no fewer.
    {.patch = 53, .name = "read-only first parameter flush against an unmapped page", .cpu = parameters,
     .data = {{Object + 0x7C, 0x2A}}, .stack = PARAMETER_STACK(ReadOnlyEnd - 4),
     .exit = 0x68DD48, .registers = {{Esi, ReadOnlyEnd - 4}, {Edi, Param2}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}}, .flags = ZF | PF},
    // The type byte is the game's read: the way out of a bad first parameter.
    {.patch = 53, .name = "object in EAX not readable", .cpu = With(parameters, Eax, NoAccess),
     .stack = PARAMETER_STACK(Other), .corrupt = true, .gameFault = 0x68DD42,
     .exit = 0x68DDB8, .registers = {{Esi, Other}, {Edi, Param2}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}}, .flags = FaultVerdict,
     .reports = {"Read of 0x3002017c is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 53, .name = "first parameter running off a readable page", .cpu = parameters,
     .data = {{Object + 0x7C, 0x2A}}, .stack = PARAMETER_STACK(WritableEnd - 2), .corrupt = true,
     .exit = 0x68DDB8, .registers = {{Esi, WritableEnd - 2}, {Edi, Param2}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}}, .flags = FaultVerdict,
     .reports = {"Invalid parameters (param1: 0x30003ffe, param2: 0x30000f00)!"},
     .flagsKnown = LogicFlags},

    // 0xAB + 0x12 = 0xBD, shifted left by 4 and right by 8: 0xB, the last
    // bit out a 1.
    {.patch = 54, .name = "readable byte 0xAB", .cpu = bitWindow,
     .data = {{Object, 0xAB00}}, .stack = CALLER_STACK,
     .exit = 0x6B32B1, .registers = {{Esi, 0xB}, {Ecx, 8}}, .flags = CF,
     .flagsKnown = ShiftFlags},
    {.patch = 54, .name = "unreadable byte", .cpu = With(bitWindow, Esi, NoAccessPage + 0xFF),
     .stack = CALLER_STACK, .corrupt = true, .gameFault = 0x6B329A,
     .exit = 0x6B32B1, .registers = {{Esi, 0x1}, {Ecx, 8}}, .flags = 0,
     .reports = {"Link to 0x30020100 is faulty (called from: 0x006b4100)!"},
     .flagsKnown = ShiftFlags},
    // 0xF0 shifted right by 4 more: zero, the last bit out a 1.
    {.patch = 54, .name = "null stream, window 0x0F", .cpu = With(With(bitWindow, Esi, 0xFFFFFFFF), Eax, 0xF),
     .stack = CALLER_STACK, .corrupt = true, .gameFault = 0x6B329A,
     .exit = 0x6B32B1, .registers = {{Esi, 0}, {Ecx, 8}}, .flags = CF | ZF | PF,
     .reports = {"Link to 0x00000000 is faulty (called from: 0x006b4100)!"},
     .flagsKnown = ShiftFlags},
    // The byte alone is read, as the game reads it: the last byte before an
    // unmapped page is read with no report.
    {.patch = 54, .name = "read-only byte four before an unmapped page", .cpu = With(bitWindow, Esi, ReadOnlyEnd - 5),
     .data = {{ReadOnlyEnd - 4, 0xAB}}, .stack = CALLER_STACK,
     .exit = 0x6B32B1, .registers = {{Esi, 0xB}, {Ecx, 8}}, .flags = CF,
     .flagsKnown = ShiftFlags},
    {.patch = 54, .name = "readable byte just before an unmapped page", .cpu = With(bitWindow, Esi, ReadOnlyEnd - 2),
     .data = {{ReadOnlyEnd - 4, 0xAB000000}}, .stack = CALLER_STACK,
     .exit = 0x6B32B1, .registers = {{Esi, 0xB}, {Ecx, 8}}, .flags = CF,
     .flagsKnown = ShiftFlags},
    // The byte itself on a page that cannot be read, the last of the four on
    // the next page, which can.
    {.patch = 54, .name = "unreadable byte just below a readable page", .cpu = With(bitWindow, Esi, ReadOnlyPage - 2),
     .stack = CALLER_STACK, .corrupt = true, .gameFault = 0x6B329A,
     .exit = 0x6B32B1, .registers = {{Esi, 0x1}, {Ecx, 8}}, .flags = 0,
     .reports = {"Link to 0x3000ffff is faulty (called from: 0x006b4100)!"},
     .flagsKnown = ShiftFlags},

    {.patch = 55, .name = "float loaded, stack reserved", .cpu = floatField,
     .data = {{Object + 8, Float0_5}}, .x87 = {1, {4.0}},
     .exit = 0x6BB6BD, .espMoved = -0x14, .reserved = {-0x14, 0x14}, .flags = 0,
     .x87After = {2, 0.5}, .flagsKnown = StackSubtractionFlags},
    {.patch = 55, .name = "null object", .cpu = With(floatField, Eax, 0),
     .x87 = {1, {4.0}}, .corrupt = true, .gameFault = 0x6BB6B7,
     .exit = 0x6BB70F, .espMoved = 8,
     .reports = {"Link to 0x00000008 is faulty!"}},
    {.patch = 55, .name = "object not readable", .cpu = With(floatField, Eax, NoAccess),
     .corrupt = true, .gameFault = 0x6BB6B7,
     .exit = 0x6BB70F, .espMoved = 8, .reports = {"Link to 0x30020108 is faulty!"}},

    {.patch = 56, .name = "method head", .cpu = method,
     .exit = 0x6FF9D8, .espMoved = -16,
     .stackAfter = {{-4, 0xBB}, {-8, 0x51}, {-12, 0xD1}, {-16, 0xB3F600}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 56, .name = "null object", .cpu = With(method, Ecx, 0), .corrupt = true,
     .exit = 0x6FF9CA, .reports = {"Wrong _THIS_ pointer: 0x00000000!"}},
    {.patch = 56, .name = "object not readable", .cpu = With(method, Ecx, NoAccess), .corrupt = true,
     .exit = 0x6FF9CA, .reports = {"Wrong _THIS_ pointer: 0x30020100!"}},
    {.patch = 56, .name = "read-only object flush against an unmapped page", .cpu = With(method, Ecx, ReadOnlyEnd - 4),
     .exit = 0x6FF9D8, .espMoved = -16,
     .stackAfter = {{-4, 0xBB}, {-8, 0x51}, {-12, 0xD1}, {-16, 0xB3F600}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 56, .name = "object running off a readable page", .cpu = With(method, Ecx, WritableEnd - 2),
     .corrupt = true, .exit = 0x6FF9CA, .reports = {"Wrong _THIS_ pointer: 0x30003ffe!"}},

    {.patch = 57, .name = "entry 3", .cpu = colorEntry,
     .data = {{Object + 0x10, Table}, {Table + 0x0C, 0x7E7E0003}},
     .exit = 0x6FFE30, .registers = {{Eax, 3}, {Ecx, 0x7E7E0003}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 57, .name = "null table", .cpu = colorEntry, .corrupt = true, .gameFault = 0x6FFE2D,
     .exit = 0x6FFE30, .registers = {{Eax, 3}, {Ecx, 0}}, .flags = FaultVerdict,
     .reports = {"Link to 0x0000000c is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 57, .name = "table not readable", .cpu = colorEntry, .data = {{Object + 0x10, NoAccess}},
     .corrupt = true, .gameFault = 0x6FFE2D,
     .exit = 0x6FFE30, .registers = {{Eax, 3}, {Ecx, 0}}, .flags = FaultVerdict,
     .reports = {"Link to 0x3002010c is faulty!"}, .flagsKnown = LogicFlags},
    // The index is zero-extended: entry 0xFFFF lies far above the table.
    {.patch = 57, .name = "entry 0xFFFF beyond the table", .cpu = With(colorEntry, Edi, 0x1234FFFF),
     .data = {{Object + 0x10, WritablePage}}, .corrupt = true, .gameFault = 0x6FFE2D,
     .exit = 0x6FFE30, .registers = {{Eax, 0xFFFF}, {Ecx, 0}}, .flags = FaultVerdict,
     .reports = {"Link to 0x3003fffc is faulty!"}, .flagsKnown = LogicFlags},
    // No table at all: the entry counts as null as well.
    {.patch = 57, .name = "object in ESI not readable", .cpu = With(colorEntry, Esi, NoAccess),
     .corrupt = true, .gameFault = 0x6FFE27,
     .exit = 0x6FFE30, .registers = {{Eax, 3}, {Ecx, 0}}, .flags = FaultVerdict,
     .reports = {"Read of 0x30020110 is faulty!"}, .flagsKnown = LogicFlags},

    {.patch = 58, .name = "vtable slot 0x18", .cpu = thisCall, .data = {{Object, Vtable}},
     .exit = 0x70061E, .registers = {{Esi, Object}, {Eax, Vtable}, {Edx, 0x50A60018}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 58, .name = "null object", .cpu = With(thisCall, Ecx, 0), .corrupt = true, .gameFault = 0x700619,
     .exit = 0x70062D, .registers = {{Esi, 0}, {Ebx, 0}}, .flags = FaultVerdict,
     .reports = {"Link to 0x00000000 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 58, .name = "object not readable", .cpu = With(thisCall, Ecx, NoAccess), .corrupt = true, .gameFault = 0x700619,
     .exit = 0x70062D, .registers = {{Esi, NoAccess}, {Ebx, 0}}, .flags = FaultVerdict,
     .reports = {"Link to 0x30020100 is faulty!"}, .flagsKnown = LogicFlags},
    // A vtable pointer that leads nowhere: left out as an unreadable object.
    {.patch = 58, .name = "vtable not readable", .cpu = thisCall, .data = {{Object, NoAccess}},
     .corrupt = true, .gameFault = 0x70061B,
     .exit = 0x70062D, .registers = {{Esi, Object}, {Ebx, 0}}, .flags = FaultVerdict,
     .reports = {"Read of 0x30020118 is faulty!"}, .flagsKnown = LogicFlags},

    {.patch = 59, .name = "vtable slot 0x60", .cpu = objectInEsi, .data = {{Object, Vtable}},
     .exit = 0x707380, .registers = {{Eax, Vtable}, {Edx, 0x50A60060}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 59, .name = "null object", .cpu = With(objectInEsi, Esi, 0), .corrupt = true, .gameFault = 0x70737B,
     .exit = 0x70739C, .reports = {"Link to 0x00000000 is faulty!"}},
    {.patch = 59, .name = "object not readable", .cpu = With(objectInEsi, Esi, NoAccess), .corrupt = true, .gameFault = 0x70737B,
     .exit = 0x70739C, .reports = {"Link to 0x30020100 is faulty!"}},
    {.patch = 59, .name = "vtable not readable", .cpu = objectInEsi, .data = {{Object, NoAccess}},
     .corrupt = true, .gameFault = 0x70737D,
     .exit = 0x70739C, .flags = FaultVerdict, .reports = {"Read of 0x30020160 is faulty!"},
     .flagsKnown = LogicFlags},

    {.patch = 60, .name = "field at +8", .cpu = thisCall, .data = {{Object + 8, 0x60600008}},
     .exit = 0x73A5ED, .registers = {{Esi, Object}, {Edx, 0x60600008}, {Eax, 0}}, .flags = ZF | PF,
     .flagsKnown = LogicFlags},
    {.patch = 60, .name = "null object", .cpu = With(thisCall, Ecx, 0), .corrupt = true, .gameFault = 0x73A5E8,
     .exit = 0x73A636, .registers = {{Esi, 0}}, .reports = {"Invalid _this_ pointer: 0x00000000!"}},
    {.patch = 60, .name = "object not readable", .cpu = With(thisCall, Ecx, NoAccess), .corrupt = true, .gameFault = 0x73A5E8,
     .exit = 0x73A636, .registers = {{Esi, NoAccess}}, .reports = {"Invalid _this_ pointer: 0x30020100!"}},
    // The field at +8 is the object's only bytes the game reads: they alone
    // are tested.
    {.patch = 60, .name = "field at +8 readable, the object's first word not", .cpu = With(thisCall, Ecx, ReadOnlyPage - 8),
     .data = {{ReadOnlyPage, 0x60600008}},
     .exit = 0x73A5ED, .registers = {{Esi, ReadOnlyPage - 8}, {Edx, 0x60600008}, {Eax, 0}}, .flags = ZF | PF,
     .flagsKnown = LogicFlags},
    {.patch = 60, .name = "read-only field at +8 flush against an unmapped page", .cpu = With(thisCall, Ecx, ReadOnlyEnd - 12),
     .data = {{ReadOnlyEnd - 4, 0x60600008}},
     .exit = 0x73A5ED, .registers = {{Esi, ReadOnlyEnd - 12}, {Edx, 0x60600008}, {Eax, 0}}, .flags = ZF | PF,
     .flagsKnown = LogicFlags},
    {.patch = 60, .name = "field at +8 past a page edge", .cpu = With(thisCall, Ecx, WritableEnd - 8),
     .corrupt = true, .gameFault = 0x73A5E8,
     .exit = 0x73A636, .registers = {{Esi, WritableEnd - 8}}, .flags = FaultVerdict,
     .reports = {"Invalid _this_ pointer: 0x30003ff8!"}, .flagsKnown = LogicFlags},
    {.patch = 60, .name = "field at +8 on a no-access page", .cpu = With(thisCall, Ecx, BeforeNoAccessPage + 0xFF8),
     .corrupt = true, .gameFault = 0x73A5E8,
     .exit = 0x73A636, .registers = {{Esi, BeforeNoAccessPage + 0xFF8}}, .flags = FaultVerdict,
     .reports = {"Invalid _this_ pointer: 0x3001fff8!"}, .flagsKnown = LogicFlags},

    {.patch = 61, .name = "step to the next node", .cpu = walk,
     .data = {{Table + 8, Node}, {Node, NextNode}, {Node + 4, 0x44}},
     .exit = 0x749CC9, .registers = {{Eax, Node}, {Ecx, 0x44}, {Esi, NextNode}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 61, .name = "null link ends the chain", .cpu = walk,
     .data = {{Table + 8, Node}, {Node + 4, 0x44}},
     .exit = 0x749CC9, .registers = {{Eax, Node}, {Ecx, 0x44}, {Esi, 0}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 61, .name = "first node not readable", .cpu = With(walk, Esi, NoAccess),
     .data = {{Table + 8, NoAccess}}, .corrupt = true, .gameFault = 0x749CC4,
     .exit = 0x749CD6, .after = {{Table + 8, 0}}, .reports = {"Link to 0x30020100 is faulty!"}},
    // Past the first step EAX is the previous node: its data stays.
    {.patch = 61, .name = "later node not readable", .cpu = With(With(walk, Eax, PreviousNode), Esi, NoAccess),
     .data = {{PreviousNode, NoAccess}, {PreviousNode + 4, 0x44}, {PreviousNode + 8, 0x88880008}},
     .corrupt = true, .gameFault = 0x749CC4,
     .exit = 0x749CD6, .after = {{PreviousNode + 8, 0x88880008}, {PreviousNode, NoAccess}},
     .reports = {"Link to 0x30020100 is faulty!"}},
    {.patch = 61, .name = "first node not readable, read-only table of heads", .cpu = With(With(walk, Eax, ReadOnly), Esi, NoAccess),
     .data = {{ReadOnly + 8, NoAccess}}, .corrupt = true, .gameFault = 0x749CC4,
     .exit = 0x749CD6, .after = {{ReadOnly + 8, NoAccess}}, .reports = {"Link to 0x30020100 is faulty!"}},
    // The node is proven up to the dword at +4 that the stub loads.
    {.patch = 61, .name = "read-only node flush against an unmapped page", .cpu = With(walk, Esi, ReadOnlyEnd - 8),
     .data = {{Table + 8, ReadOnlyEnd - 8}, {ReadOnlyEnd - 8, NextNode}, {ReadOnlyEnd - 4, 0x44}},
     .exit = 0x749CC9, .registers = {{Eax, ReadOnlyEnd - 8}, {Ecx, 0x44}, {Esi, NextNode}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 61, .name = "node past a page edge after its link", .cpu = With(walk, Esi, WritableEnd - 4),
     .data = {{Table + 8, WritableEnd - 4}, {WritableEnd - 4, NextNode}}, .corrupt = true, .gameFault = 0x749CC4,
     .exit = 0x749CD6, .flags = FaultVerdict, .after = {{Table + 8, 0}, {WritableEnd - 4, NextNode}},
     .reports = {"Link to 0x30003ffc is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 61, .name = "node's dword on a no-access page", .cpu = With(walk, Esi, BeforeNoAccessPage + 0xFFC),
     .data = {{Table + 8, BeforeNoAccessPage + 0xFFC}, {BeforeNoAccessPage + 0xFFC, NextNode}}, .corrupt = true,
     .gameFault = 0x749CC4, .exit = 0x749CD6, .flags = FaultVerdict,
     .after = {{Table + 8, 0}, {BeforeNoAccessPage + 0xFFC, NextNode}},
     .reports = {"Link to 0x3001fffc is faulty!"}, .flagsKnown = LogicFlags},
    // The game itself loads the bad link and would fault at the next step.
    {.patch = 61, .name = "link not readable", .cpu = walk,
     .data = {{Table + 8, Node}, {Node, NoAccess}, {Node + 4, 0x44}}, .corrupt = true,
     .exit = 0x749CC9, .registers = {{Eax, Node}, {Ecx, 0x44}, {Esi, 0}}, .flags = FaultVerdict,
     .after = {{Node, 0}, {Table + 8, Node}}, .reports = {"Link to 0x30020100 is faulty!"},
     .flagsKnown = LogicFlags},
    // A link that cannot be cut is not followed either.
    {.patch = 61, .name = "read-only node, link not readable", .cpu = With(walk, Esi, ReadOnly),
     .data = {{Table + 8, ReadOnly}, {ReadOnly, NoAccess}, {ReadOnly + 4, 0x44}}, .corrupt = true,
     .exit = 0x749CC9, .registers = {{Eax, ReadOnly}, {Ecx, 0x44}, {Esi, 0}}, .flags = FaultVerdict,
     .after = {{ReadOnly, NoAccess}}, .reports = {"Link to 0x30020100 is faulty!"},
     .flagsKnown = LogicFlags},
    // Four bytes of the next node are tested for reading, no more and no
    // fewer.
    {.patch = 61, .name = "link to four read-only bytes before an unmapped page", .cpu = walk,
     .data = {{Table + 8, Node}, {Node, ReadOnlyEnd - 4}, {Node + 4, 0x44}},
     .exit = 0x749CC9, .registers = {{Eax, Node}, {Ecx, 0x44}, {Esi, ReadOnlyEnd - 4}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 61, .name = "link running off a readable page", .cpu = walk,
     .data = {{Table + 8, Node}, {Node, WritableEnd - 2}, {Node + 4, 0x44}}, .corrupt = true,
     .exit = 0x749CC9, .registers = {{Eax, Node}, {Ecx, 0x44}, {Esi, 0}}, .flags = FaultVerdict,
     .after = {{Node, 0}}, .reports = {"Link to 0x30003ffe is faulty!"}, .flagsKnown = LogicFlags},

    {.patch = 62, .name = "four dwords", .cpu = dwordCopy, .data = {SOURCE_DWORDS},
     .exit = 0x76E776, .registers = {{Eax, 0x6200000C}}, .flags = PassedCheck,
     .after = {{Inner, 0x62000000}, {Inner + 4, 0x62000004}, {Inner + 8, 0x62000008}, {Inner + 0x0C, 0x6200000C}}, .flagsKnown = LogicFlags},
    {.patch = 62, .name = "only the last dword unwritable", .cpu = With(dwordCopy, Esi, LastWritable12),
     .data = {SOURCE_DWORDS, UNTOUCHED(LastWritable12)}, .corrupt = true, .gameFault = 0x76E773,
     .exit = 0x76E776, .registers = {{Eax, 0x62000000}},
     .after = {UNTOUCHED(LastWritable12)},
     .reports = {"Some of those links are faulty : 0x30003ff4, 0x30003ff8, 0x30003ffc, 0x30004000!"}},
    // Misaligned: the last dword starts on the first page and runs onto the
    // unmapped one.
    {.patch = 62, .name = "last dword straddling a page edge", .cpu = With(dwordCopy, Esi, WritableEnd - 14),
     .data = {SOURCE_DWORDS, UNTOUCHED(WritableEnd - 16), {WritableEnd - 4, 0xDDDD000C}}, .corrupt = true,
     .gameFault = 0x76E773, .exit = 0x76E776, .registers = {{Eax, 0x62000000}},
     .after = {UNTOUCHED(WritableEnd - 16), {WritableEnd - 4, 0xDDDD000C}},
     .reports = {"Some of those links are faulty : 0x30003ff2, 0x30003ff6, 0x30003ffa, 0x30003ffe!"}},
    {.patch = 62, .name = "null destination", .cpu = With(dwordCopy, Esi, 0), .data = {SOURCE_DWORDS},
     .corrupt = true, .gameFault = 0x76E762, .exit = 0x76E776, .registers = {{Eax, 0x62000000}},
     .reports = {"Some of those links are faulty : 0x00000000, 0x00000004, 0x00000008, 0x0000000c!"}},
    // The source is the game's: a copy from a block that cannot be read whole
    // is left out before its first store.
    {.patch = 62, .name = "source not readable", .cpu = With(dwordCopy, Ebx, NoAccess),
     .data = {UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E760,
     .exit = 0x76E776, .flags = FaultVerdict, .after = {UNTOUCHED(Inner)},
     .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 62, .name = "last source dword past a page edge", .cpu = With(dwordCopy, Ebx, WritableEnd - 12),
     .data = {{WritableEnd - 12, 0x62000000}, UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E770,
     .exit = 0x76E776, .registers = {{Eax, 0x62000000}}, .flags = FaultVerdict,
     .after = {UNTOUCHED(Inner)}, .reports = {"Read of 0x30004000 is faulty!"},
     .flagsKnown = LogicFlags},
    {.patch = 62, .name = "last source dword on a no-access page", .cpu = With(dwordCopy, Ebx, BeforeNoAccessPage + 0xFF4),
     .data = {{BeforeNoAccessPage + 0xFF4, 0x62000000}, UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E770,
     .exit = 0x76E776, .registers = {{Eax, 0x62000000}}, .flags = FaultVerdict,
     .after = {UNTOUCHED(Inner)}, .reports = {"Read of 0x30020000 is faulty!"},
     .flagsKnown = LogicFlags},
    {.patch = 62, .name = "destination not accessible", .cpu = With(dwordCopy, Esi, NoAccess), .data = {SOURCE_DWORDS},
     .corrupt = true, .gameFault = 0x76E762, .exit = 0x76E776, .registers = {{Eax, 0x62000000}},
     .reports = {"Some of those links are faulty : 0x30020100, 0x30020104, 0x30020108, 0x3002010c!"}},
    {.patch = 62, .name = "read-only destination", .cpu = With(dwordCopy, Esi, ReadOnly), .data = {SOURCE_DWORDS},
     .corrupt = true, .gameFault = 0x76E762, .exit = 0x76E776, .registers = {{Eax, 0x62000000}},
     .reports = {"Some of those links are faulty : 0x30010100, 0x30010104, 0x30010108, 0x3001010c!"}},
    {.patch = 62, .name = "four dwords flush against an unmapped page", .cpu = With(dwordCopy, Esi, WritableEnd - 16),
     .data = {SOURCE_DWORDS}, .exit = 0x76E776, .registers = {{Eax, 0x6200000C}}, .flags = PassedCheck,
     .after = {{WritableEnd - 16, 0x62000000}, {WritableEnd - 4, 0x6200000C}}, .flagsKnown = LogicFlags},

    {.patch = 63, .name = "three dwords", .cpu = dwordCopy, .data = {SOURCE_DWORDS},
     .exit = 0x76E7B0, .registers = {{Eax, 0x62000008}}, .flags = PassedCheck,
     .after = {{Inner, 0x62000000}, {Inner + 4, 0x62000004}, {Inner + 8, 0x62000008}, {Inner + 0x0C, 0}}, .flagsKnown = LogicFlags},
    {.patch = 63, .name = "only the last dword unwritable", .cpu = With(dwordCopy, Esi, LastWritable12 + 4),
     .data = {SOURCE_DWORDS, UNTOUCHED(LastWritable12)}, .corrupt = true, .gameFault = 0x76E7AD,
     .exit = 0x76E7B0, .registers = {{Eax, 0x62000000}},
     .after = {UNTOUCHED(LastWritable12)},
     .reports = {"Some of those links are faulty : 0x30003ff8, 0x30003ffc, 0x30004000!"}},
    {.patch = 63, .name = "read-only destination", .cpu = With(dwordCopy, Esi, ReadOnly), .data = {SOURCE_DWORDS},
     .corrupt = true, .gameFault = 0x76E7A2, .exit = 0x76E7B0, .registers = {{Eax, 0x62000000}},
     .reports = {"Some of those links are faulty : 0x30010100, 0x30010104, 0x30010108!"}},
    {.patch = 63, .name = "source not readable", .cpu = With(dwordCopy, Ebx, NoAccess),
     .data = {UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E7A0,
     .exit = 0x76E7B0, .flags = FaultVerdict, .after = {UNTOUCHED(Inner)},
     .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 63, .name = "last source dword past a page edge", .cpu = With(dwordCopy, Ebx, WritableEnd - 8),
     .data = {{WritableEnd - 8, 0x62000000}, UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E7AA,
     .exit = 0x76E7B0, .registers = {{Eax, 0x62000000}}, .flags = FaultVerdict,
     .after = {UNTOUCHED(Inner)}, .reports = {"Read of 0x30004000 is faulty!"},
     .flagsKnown = LogicFlags},
    {.patch = 63, .name = "last source dword on a no-access page", .cpu = With(dwordCopy, Ebx, BeforeNoAccessPage + 0xFF8),
     .data = {{BeforeNoAccessPage + 0xFF8, 0x62000000}, UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E7AA,
     .exit = 0x76E7B0, .registers = {{Eax, 0x62000000}}, .flags = FaultVerdict,
     .after = {UNTOUCHED(Inner)}, .reports = {"Read of 0x30020000 is faulty!"},
     .flagsKnown = LogicFlags},
    {.patch = 63, .name = "destination not accessible", .cpu = With(dwordCopy, Esi, NoAccess), .data = {SOURCE_DWORDS},
     .corrupt = true, .gameFault = 0x76E7A2, .exit = 0x76E7B0, .registers = {{Eax, 0x62000000}},
     .reports = {"Some of those links are faulty : 0x30020100, 0x30020104, 0x30020108!"}},
    {.patch = 63, .name = "three dwords flush against an unmapped page", .cpu = With(dwordCopy, Esi, WritableEnd - 12),
     .data = {SOURCE_DWORDS}, .exit = 0x76E7B0, .registers = {{Eax, 0x62000008}}, .flags = PassedCheck,
     .after = {{WritableEnd - 12, 0x62000000}, {WritableEnd - 4, 0x62000008}}, .flagsKnown = LogicFlags},

    {.patch = 64, .name = "two dwords", .cpu = pairCopy, .data = {SOURCE_DWORDS},
     .exit = 0x76E7DE, .registers = {{Eax, 0x62000004}}, .flags = PassedCheck,
     .after = {{Inner, 0x62000000}, {Inner + 4, 0x62000004}, {Inner + 8, 0}}, .flagsKnown = LogicFlags},
    {.patch = 64, .name = "only the last dword unwritable", .cpu = With(pairCopy, Esi, LastWritable12 + 8),
     .data = {SOURCE_DWORDS, UNTOUCHED(LastWritable12)}, .corrupt = true, .gameFault = 0x76E7DB,
     .exit = 0x76E7DE, .after = {UNTOUCHED(LastWritable12)},
     .reports = {"Some of those links are faulty : 0x30003ffc, 0x30004000!"}},
    {.patch = 64, .name = "last dword straddling a page edge", .cpu = With(pairCopy, Esi, WritableEnd - 6),
     .data = {SOURCE_DWORDS, {WritableEnd - 8, 0xDDDD0000}, {WritableEnd - 4, 0xDDDD0004}}, .corrupt = true,
     .gameFault = 0x76E7DB, .exit = 0x76E7DE,
     .after = {{WritableEnd - 8, 0xDDDD0000}, {WritableEnd - 4, 0xDDDD0004}},
     .reports = {"Some of those links are faulty : 0x30003ffa, 0x30003ffe!"}},
    {.patch = 64, .name = "read-only destination", .cpu = With(pairCopy, Esi, ReadOnly), .data = {SOURCE_DWORDS},
     .corrupt = true, .gameFault = 0x76E7D6, .exit = 0x76E7DE,
     .reports = {"Some of those links are faulty : 0x30010100, 0x30010104!"}},
    // The game itself stores the first dword before it meets the source. The
    // stub loads the first dword again: four bytes running off their page
    // fault at the next page.
    {.patch = 64, .name = "source running off a readable page", .cpu = With(pairCopy, Ebx, WritableEnd - 2),
     .data = {UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E7D8,
     .exit = 0x76E7DE, .flags = FaultVerdict, .after = {UNTOUCHED(Inner)},
     .reports = {"Read of 0x30004000 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 64, .name = "last source dword past a page edge", .cpu = With(pairCopy, Ebx, WritableEnd - 4),
     .data = {{WritableEnd - 4, 0x62000000}, UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E7D8,
     .exit = 0x76E7DE, .flags = FaultVerdict, .after = {UNTOUCHED(Inner)},
     .reports = {"Read of 0x30004000 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 64, .name = "last source dword on a no-access page", .cpu = With(pairCopy, Ebx, BeforeNoAccessPage + 0xFFC),
     .data = {{BeforeNoAccessPage + 0xFFC, 0x62000000}, UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E7D8,
     .exit = 0x76E7DE, .flags = FaultVerdict, .after = {UNTOUCHED(Inner)},
     .reports = {"Read of 0x30020000 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 64, .name = "source running onto a no-access page", .cpu = With(pairCopy, Ebx, BeforeNoAccessPage + 0xFFE),
     .data = {UNTOUCHED(Inner)}, .corrupt = true, .gameFault = 0x76E7D8,
     .exit = 0x76E7DE, .flags = FaultVerdict, .after = {UNTOUCHED(Inner)},
     .reports = {"Read of 0x30020000 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 64, .name = "destination not accessible", .cpu = With(pairCopy, Esi, NoAccess), .data = {SOURCE_DWORDS},
     .corrupt = true, .gameFault = 0x76E7D6, .exit = 0x76E7DE,
     .reports = {"Some of those links are faulty : 0x30020100, 0x30020104!"}},
    {.patch = 64, .name = "two dwords flush against an unmapped page", .cpu = With(pairCopy, Esi, WritableEnd - 8),
     .data = {SOURCE_DWORDS}, .exit = 0x76E7DE, .registers = {{Eax, 0x62000004}}, .flags = PassedCheck,
     .after = {{WritableEnd - 8, 0x62000000}, {WritableEnd - 4, 0x62000004}}, .flagsKnown = LogicFlags},

    {.patch = 65, .name = "frame word into EBP", .cpu = pointerInEax, .stack = FRAME_STACK,
     .exit = 0x776C9C, .registers = {{Ebp, 0x65650018}}, .espMoved = -8,
     .stackAfter = {{-4, 0x51}, {-8, 0xD1}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 65, .name = "null pointer", .cpu = With(pointerInEax, Eax, 0), .stack = FRAME_STACK,
     .corrupt = true, .exit = 0x776CC4, .reports = {"Link to 0x00000000 is faulty!"}},
    {.patch = 65, .name = "pointer not readable", .cpu = With(pointerInEax, Eax, NoAccess), .stack = FRAME_STACK,
     .corrupt = true, .exit = 0x776CC4, .reports = {"Link to 0x30020100 is faulty!"}},

    {.patch = 66, .name = "field and vtable slot 0x24", .cpu = renderState,
     .data = {{Object, Vtable}, {Other + 0x28, 0x66660028}},
     .exit = 0x780850, .registers = {{Ecx, 0x66660028}, {Eax, Vtable}, {Edx, 0x50A60024}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 66, .name = "null EDI", .cpu = With(renderState, Edi, 0), .data = {{Object, Vtable}},
     .corrupt = true, .gameFault = 0x780848,
     .exit = 0x780896, .registers = {{Eax, 0}}, .flags = FaultVerdict,
     .reports = {"Link to 0x00000028 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 66, .name = "EDI not readable", .cpu = With(renderState, Edi, NoAccessPage), .data = {{Object, Vtable}},
     .corrupt = true, .gameFault = 0x780848,
     .exit = 0x780896, .registers = {{Eax, 0}}, .flags = FaultVerdict,
     .reports = {"Link to 0x30020028 is faulty!"}, .flagsKnown = LogicFlags},
    // The object at ESI is the game's: left out as for a bad field, ECX as at
    // the site.
    {.patch = 66, .name = "ESI not readable", .cpu = With(renderState, Esi, NoAccess),
     .data = {{Other + 0x28, 0x66660028}}, .corrupt = true, .gameFault = 0x78084B,
     .exit = 0x780896, .registers = {{Eax, 0}}, .flags = FaultVerdict,
     .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = LogicFlags},
    {.patch = 66, .name = "vtable not readable", .cpu = renderState,
     .data = {{Object, NoAccess}, {Other + 0x28, 0x66660028}}, .corrupt = true, .gameFault = 0x78084D,
     .exit = 0x780896, .registers = {{Eax, 0}}, .flags = FaultVerdict,
     .reports = {"Read of 0x30020124 is faulty!"}, .flagsKnown = LogicFlags},

    // Each made copy answers its destination in EAX and leaves ECX at 0; a
    // copy left out is called with a length of 0 and leaves the same. The
    // game's copy routine leaves the flags as the last test left them.
    {.patch = 67, .name = "both copies", .cpu = twoCopies, .data = {COPY_SOURCES},
     .stack = COPY_STACK(Other),
     .exit = 0x7B78A0, .registers = {{Eax, Table}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 8}, {-8, Other}, {-12, Inner}, {-16, 8}, {-20, Node}, {-24, Table}}, .flags = PassedCheck,
     .after = {{Object + 0x10, Table}, {Inner, 0x67A00000}, {Inner + 4, 0x67A00004}, {Inner + 8, 0},
               {Table, 0x67B00000}, {Table + 4, 0x67B00004}, {Table + 8, 0}}, .flagsKnown = LogicFlags},
    {.patch = 67, .name = "null first source", .cpu = twoCopies, .data = {COPY_SOURCES, UNTOUCHED(Inner)},
     .stack = COPY_STACK(0), .corrupt = true, .gameFault = 0x981304,
     .exit = 0x7B78A0, .registers = {{Eax, Table}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 0}, {-8, 0}, {-12, Inner}, {-16, 8}, {-20, Node}, {-24, Table}},
     .after = {UNTOUCHED(Inner), {Table, 0x67B00000}, {Table + 4, 0x67B00004}, {Table + 8, 0}},
     .reports = {"(#1) Wrong parameters (to: 0x30001000, from: 0x00000000)!"}},
    {.patch = 67, .name = "read-only first destination", .cpu = twoCopies,
     .data = {COPY_SOURCES, {Object + 0x0C, ReadOnly}, UNTOUCHED(ReadOnly)},
     .stack = COPY_STACK(Other), .corrupt = true, .gameFault = 0x981304,
     .exit = 0x7B78A0, .registers = {{Eax, Table}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 0}, {-8, Other}, {-12, ReadOnly}, {-16, 8}, {-20, Node}, {-24, Table}},
     .after = {UNTOUCHED(ReadOnly), {Table, 0x67B00000}, {Table + 4, 0x67B00004}},
     .reports = {"(#1) Wrong parameters (to: 0x30010100, from: 0x30000800)!"}},
    {.patch = 67, .name = "null second destination", .cpu = With(twoCopies, Eax, 0), .data = {COPY_SOURCES},
     .stack = COPY_STACK(Other), .corrupt = true, .gameFault = 0x981304,
     .exit = 0x7B78A0, .registers = {{Eax, 0}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 8}, {-8, Other}, {-12, Inner}, {-16, 0}, {-20, Node}, {-24, 0}},
     .after = {{Object + 0x10, 0}, {Inner, 0x67A00000}, {Inner + 4, 0x67A00004}, {Inner + 8, 0}},
     .reports = {"(#2) Wrong parameters (to: 0x00000000, from: 0x30002000)!"}},
    {.patch = 67, .name = "both copies faulty", .cpu = With(twoCopies, Eax, ReadOnly),
     .data = {COPY_SOURCES, UNTOUCHED(Inner)}, .stack = COPY_STACK(NoAccess), .corrupt = true, .gameFault = 0x981304,
     .exit = 0x7B78A0, .registers = {{Eax, ReadOnly}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 0}, {-8, NoAccess}, {-12, Inner}, {-16, 0}, {-20, Node}, {-24, ReadOnly}},
     .after = {UNTOUCHED(Inner), {Object + 0x10, ReadOnly}, {ReadOnly, 0}},
     .reports = {"(#1) Wrong parameters (to: 0x30001000, from: 0x30020100)!",
                 "(#2) Wrong parameters (to: 0x30010100, from: 0x30002000)!"}},
    // The object at EBX is the game's: when it gives no first destination,
    // or does not keep the second, both copies are left out, with one report.
    {.patch = 67, .name = "object at EBX not readable", .cpu = With(twoCopies, Ebx, NoAccess),
     .data = {COPY_SOURCES, UNTOUCHED(Inner)}, .stack = COPY_STACK(Other), .corrupt = true, .gameFault = 0x7B787F,
     .exit = 0x7B78A0, .registers = {{Eax, 0xC0}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 0}, {-8, Other}, {-12, 0xC0}, {-16, 0}, {-20, Node}, {-24, 0xC0}},
     .after = {UNTOUCHED(Inner), {Table, 0}}, .reports = {"Read of 0x3002010c is faulty!"}},
    {.patch = 67, .name = "read-only object at EBX", .cpu = With(twoCopies, Ebx, ReadOnly),
     .data = {COPY_SOURCES, {ReadOnly + 0x0C, Inner}, UNTOUCHED(Inner)}, .stack = COPY_STACK(Other),
     .corrupt = true, .gameFault = 0x7B7882,
     .exit = 0x7B78A0, .registers = {{Eax, Inner}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 0}, {-8, Other}, {-12, Inner}, {-16, 0}, {-20, Node}, {-24, Inner}},
     .after = {UNTOUCHED(Inner), {ReadOnly + 0x10, 0}, {Table, 0}},
     .reports = {"Write to 0x30010110 is faulty!"}},
    {.patch = 67, .name = "second destination's word on a no-access page", .cpu = With(twoCopies, Ebx, BeforeNoAccessPage + 0xFF0),
     .data = {COPY_SOURCES, {BeforeNoAccessPage + 0xFFC, Inner}, UNTOUCHED(Inner)}, .stack = COPY_STACK(Other),
     .corrupt = true, .gameFault = 0x7B7882,
     .exit = 0x7B78A0, .registers = {{Eax, Inner}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 0}, {-8, Other}, {-12, Inner}, {-16, 0}, {-20, Node}, {-24, Inner}},
     .after = {UNTOUCHED(Inner), {Table, 0}}, .reports = {"Write to 0x30020000 is faulty!"}},
    // Four bytes of each block are tested, no more and no fewer: copies of four
    // bytes flush against the pages' ends are made, blocks that run off them
    // are not.
    {.patch = 67, .name = "first copy flush against the pages' ends", .cpu = With(twoCopies, Esi, 4),
     .data = {COPY_SOURCES, {Object + 0x0C, WritableEnd - 4}, {ReadOnlyEnd - 4, 0x67A00000}},
     .stack = COPY_STACK(ReadOnlyEnd - 4),
     .exit = 0x7B78A0, .registers = {{Eax, Table}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 4}, {-8, ReadOnlyEnd - 4}, {-12, WritableEnd - 4}, {-16, 4}, {-20, Node}, {-24, Table}}, .flags = PassedCheck,
     .after = {{WritableEnd - 4, 0x67A00000}, {Table, 0x67B00000}, {Table + 4, 0}}, .flagsKnown = LogicFlags},
    {.patch = 67, .name = "second copy flush against the pages' ends", .cpu = With(With(twoCopies, Esi, 4), Eax, WritableEnd - 4),
     .data = {COPY_SOURCES, {ReadOnlyEnd - 4, 0x67B00000}}, .stack = COPY_STACKS(Other, ReadOnlyEnd - 4),
     .exit = 0x7B78A0, .registers = {{Eax, WritableEnd - 4}, {Ecx, 0}, {Edx, ReadOnlyEnd - 4}}, .espMoved = -24,
     .stackAfter = {{-4, 4}, {-8, Other}, {-12, Inner}, {-16, 4}, {-20, ReadOnlyEnd - 4}, {-24, WritableEnd - 4}}, .flags = PassedCheck,
     .after = {{Object + 0x10, WritableEnd - 4}, {Inner, 0x67A00000}, {Inner + 4, 0}, {WritableEnd - 4, 0x67B00000}}, .flagsKnown = LogicFlags},
    {.patch = 67, .name = "first source and second destination running off their pages",
     .cpu = With(twoCopies, Eax, WritableEnd - 2), .data = {COPY_SOURCES, UNTOUCHED(Inner)},
     .stack = COPY_STACK(ReadOnlyEnd - 2), .corrupt = true, .gameFault = 0x981304,
     .exit = 0x7B78A0, .registers = {{Eax, WritableEnd - 2}, {Ecx, 0}, {Edx, Node}}, .espMoved = -24,
     .stackAfter = {{-4, 0}, {-8, ReadOnlyEnd - 2}, {-12, Inner}, {-16, 0}, {-20, Node}, {-24, WritableEnd - 2}},
     .after = {UNTOUCHED(Inner), {Object + 0x10, WritableEnd - 2}, {WritableEnd - 4, 0}},
     .reports = {"(#1) Wrong parameters (to: 0x30001000, from: 0x30010ffe)!",
                 "(#2) Wrong parameters (to: 0x30003ffe, from: 0x30002000)!"}},
    {.patch = 67, .name = "first destination and second source running off their pages", .cpu = twoCopies,
     .data = {COPY_SOURCES, {Object + 0x0C, WritableEnd - 2}}, .stack = COPY_STACKS(Other, ReadOnlyEnd - 2),
     .corrupt = true, .gameFault = 0x981304,
     .exit = 0x7B78A0, .registers = {{Eax, Table}, {Ecx, 0}, {Edx, ReadOnlyEnd - 2}}, .espMoved = -24,
     .stackAfter = {{-4, 0}, {-8, Other}, {-12, WritableEnd - 2}, {-16, 0}, {-20, ReadOnlyEnd - 2}, {-24, Table}},
     .after = {{Object + 0x10, Table}, {WritableEnd - 4, 0}, {Table, 0}},
     .reports = {"(#1) Wrong parameters (to: 0x30003ffe, from: 0x30000800)!",
                 "(#2) Wrong parameters (to: 0x30001800, from: 0x30010ffe)!"}},

    {.patch = 68, .name = "field at +8", .cpu = objectInEsi, .data = {{Object, Other}, {Other + 8, 0x68680008}},
     .exit = 0x88A81D, .registers = {{Edx, Other}, {Eax, 0x68680008}}, .flags = PassedCheck, .flagsKnown = LogicFlags},
    {.patch = 68, .name = "null pointer at ESI", .cpu = objectInEsi, .corrupt = true, .gameFault = 0x88A81A,
     .exit = 0x88A860, .registers = {{Edx, 0}}, .reports = {"Link to 0x00000008 is faulty!"}},
    {.patch = 68, .name = "pointer at ESI not readable", .cpu = objectInEsi, .data = {{Object, NoAccess}},
     .corrupt = true, .gameFault = 0x88A81A,
     .exit = 0x88A860, .registers = {{Edx, NoAccess}}, .reports = {"Link to 0x30020108 is faulty!"}},
    // The pointer at ESI is the game's read: it counts as null.
    {.patch = 68, .name = "ESI not readable", .cpu = With(objectInEsi, Esi, NoAccess), .corrupt = true,
     .gameFault = 0x88A818, .exit = 0x88A860, .registers = {{Edx, 0}}, .flags = FaultVerdict,
     .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = LogicFlags},

    // The move leaves ESI and EDI past the block and ECX at 0; EAX holds the
    // caller's return address, which the game no longer needs.
    {.patch = 69, .name = "eight dwords", .cpu = libraryCopy,
     .data = {callerAtFrame, {Other, 0x69000000}, {Other + 4, 0x69000004}, {Other + 0x1C, 0x6900001C},
              {Other + 0x20, 0x69000020}},
     .exit = 0x98131C,
     .registers = {{Eax, 0x00981500}, {Ecx, 0}, {Edx, 3}, {Esi, Other + 0x20}, {Edi, Inner + 0x20}}, .flags = PassedCheck,
     .after = {{Inner, 0x69000000}, {Inner + 4, 0x69000004}, {Inner + 0x1C, 0x6900001C}, {Inner + 0x20, 0}}, .flagsKnown = LogicFlags,
     .unlikeGame = Eax},
    // Fewer than 8 dwords are not tested: the game goes on as it would.
    {.patch = 69, .name = "28 bytes from a null source", .cpu = With(With(libraryCopy, Ecx, 28), Esi, 0),
     .data = {callerAtFrame}, .corrupt = true,
     .exit = 0x981344, .registers = {{Ecx, 7}, {Edx, 3}}},
    {.patch = 69, .name = "32 bytes to a read-only destination", .cpu = With(libraryCopy, Edi, ReadOnly),
     .data = {callerAtFrame, {Other, 0x69000000}, UNTOUCHED(ReadOnly)}, .corrupt = true, .gameFault = 0x98131A,
     .exit = 0x981453, .registers = {{Eax, 0}, {Ecx, 8}, {Edx, 3}}, .flags = FaultVerdict,
     .after = {UNTOUCHED(ReadOnly)},
     .reports = {"Wrong parameters (to: 0x30010100, from: 0x30000800, called from: 0x009814fb)!"},
     .flagsKnown = LogicFlags},
    {.patch = 69, .name = "40 bytes from a null source", .cpu = With(With(libraryCopy, Ecx, 40), Esi, 0),
     .data = {callerAtFrame}, .corrupt = true, .gameFault = 0x98131A,
     .exit = 0x981453, .registers = {{Eax, 0}, {Ecx, 10}, {Edx, 3}}, .flags = FaultVerdict,
     .after = {{Inner, 0}},
     .reports = {"Wrong parameters (to: 0x30001000, from: 0x00000000, called from: 0x009814fb)!"},
     .flagsKnown = LogicFlags},
    // The caller's return address is only for the report; without it the move
    // is left out as for a bad block. The game itself never reads it.
    {.patch = 69, .name = "return address at EBP not readable", .cpu = With(libraryCopy, Ebp, NoAccess),
     .data = {{Other, 0x69000000}}, .corrupt = true,
     .exit = 0x981453, .registers = {{Eax, 0}, {Ecx, 8}, {Edx, 3}}, .flags = FaultVerdict,
     .after = {{Inner, 0}}, .reports = {"Read of 0x30020100 is faulty!"}, .flagsKnown = LogicFlags,
     .unlikeGame = Eax},
    // The stub makes the move itself: both blocks are proven whole.
    {.patch = 69, .name = "eight dwords flush against the pages' ends",
     .cpu = With(With(libraryCopy, Esi, ReadOnlyEnd - 32), Edi, WritableEnd - 32),
     .data = {callerAtFrame, {ReadOnlyEnd - 32, 0x69000000}, {ReadOnlyEnd - 4, 0x6900001C}},
     .exit = 0x98131C,
     .registers = {{Eax, 0x00981500}, {Ecx, 0}, {Edx, 3}, {Esi, ReadOnlyEnd}, {Edi, WritableEnd}}, .flags = PassedCheck,
     .after = {{WritableEnd - 32, 0x69000000}, {WritableEnd - 4, 0x6900001C}}, .flagsKnown = LogicFlags, .unlikeGame = Eax},
    {.patch = 69, .name = "last source dword past a page edge", .cpu = With(libraryCopy, Esi, WritableEnd - 28),
     .data = {callerAtFrame, {WritableEnd - 28, 0x69000000}}, .corrupt = true, .gameFault = 0x98131A,
     .exit = 0x981453, .registers = {{Eax, 0}, {Ecx, 8}, {Edx, 3}}, .flags = FaultVerdict,
     .after = {{Inner, 0}},
     .reports = {"Wrong parameters (to: 0x30001000, from: 0x30003fe4, called from: 0x009814fb)!"},
     .flagsKnown = LogicFlags},
    {.patch = 69, .name = "last destination dword past a page edge", .cpu = With(libraryCopy, Edi, WritableEnd - 28),
     .data = {callerAtFrame, {Other, 0x69000000}, UNTOUCHED(WritableEnd - 28)}, .corrupt = true, .gameFault = 0x98131A,
     .exit = 0x981453, .registers = {{Eax, 0}, {Ecx, 8}, {Edx, 3}}, .flags = FaultVerdict,
     .after = {UNTOUCHED(WritableEnd - 28)},
     .reports = {"Wrong parameters (to: 0x30003fe4, from: 0x30000800, called from: 0x009814fb)!"},
     .flagsKnown = LogicFlags},
};
// clang-format on

}  // namespace

std::span<const GuardedSite> RenderSites() { return sites; }
std::span<const GuardCase> RenderCases() { return cases; }
