// Checks of the guards of the game's scene graph and rendering, patches 51 to 69.
#include "guards/render/render_patches.h"
#include "patch/crash_log.h"
#include "patch/guard.h"

namespace {

// The four bytes the game is about to read at `address` must be readable.
uint32_t CheckReadable(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& s,
                       uint32_t address) {
    if (!Unreadable(address)) return 0;
    CrashReport(counter, record, s, "Link to 0x%08x is faulty!", address);
    return 1;
}

}  // namespace

extern "C" {

uint32_t __attribute__((stdcall)) Patch51Check(RegisterSnapshot s) {
    return CheckReadable(Patch51Counter, Patch51Record, s, s.ecx + 4 * s.eax);
}

uint32_t __attribute__((stdcall)) Patch52Check(RegisterSnapshot s) {
    return CheckReadable(Patch52Counter, Patch52Record, s, s.eax + 0x48);
}

// The routine's first parameter, loaded into ESI; the second is in EDI.
uint32_t __attribute__((stdcall)) Patch53Check(RegisterSnapshot s) {
    if (!Unreadable(s.esi)) return 0;
    CrashReport(Patch53Counter, Patch53Record, s,
                "Invalid parameters (param1: 0x%08x, param2: 0x%08x)!", s.esi, s.edi);
    return 1;
}

// The next byte of the stream; the stub hands the caller's return address in
// ECX.
uint32_t __attribute__((stdcall)) Patch54Check(RegisterSnapshot s) {
    if (!Unreadable(s.esi + 1)) return 0;
    CrashReport(Patch54Counter, Patch54Record, s, "Link to 0x%08x is faulty (called from: 0x%08x)!",
                s.esi + 1, s.ecx - 5);
    return 1;
}

uint32_t __attribute__((stdcall)) Patch55Check(RegisterSnapshot s) {
    return CheckReadable(Patch55Counter, Patch55Record, s, s.eax + 8);
}

// The method's object, which the game uses further on.
uint32_t __attribute__((stdcall)) Patch56Check(RegisterSnapshot s) {
    if (!Unreadable(s.ecx)) return 0;
    CrashReport(Patch56Counter, Patch56Record, s, "Wrong _THIS_ pointer: 0x%08x!", s.ecx);
    return 1;
}

// The table entry, once the stub has loaded the table and the index.
uint32_t __attribute__((stdcall)) Patch57Check(RegisterSnapshot s) {
    return CheckReadable(Patch57Counter, Patch57Record, s, s.ecx + 4 * s.eax);
}
}
