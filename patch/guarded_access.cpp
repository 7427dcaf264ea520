// The table of guarded accesses and what a fault at one of them leaves for
// its fixup.
#include "patch/guarded_access.h"

#include <algorithm>

namespace {

// The thread's last fault at a guarded access: the address, and whether it
// was a write. One slot a thread, so that faults on two threads at once
// each report their own.
DWORD faultedAddressSlot = TLS_OUT_OF_INDEXES;
DWORD faultedOnWriteSlot = TLS_OUT_OF_INDEXES;

const GuardedAccess* RowOf(const void* instruction) {
    for (const GuardedAccess* row = GuardedAccessesBegin; row < GuardedAccessesEnd; ++row)
        if (row->instruction == instruction) return row;
    return nullptr;
}

constexpr uint32_t PageBytes = 0x1000;

// A stack overflow raised by an access that is not the stack growing below
// ESP (the page it touched lies two pages or more below ESP's page, or above
// it, or it names none): Wine raises one for an access through EBP whose
// bytes run past 0xFFFFFFFF, naming no address, and both systems for a wild
// pointer into the thread's last stack guard page.
bool IsStrayStackOverflow(const EXCEPTION_RECORD& exception, const CONTEXT& context) {
    if (exception.ExceptionCode != STATUS_STACK_OVERFLOW) return false;
    if (exception.NumberParameters < 2) return true;
    const uint32_t touchedPage = exception.ExceptionInformation[1] & ~(PageBytes - 1);
    const uint32_t stackPage = context.Esp & ~(PageBytes - 1);
    return stackPage - touchedPage > PageBytes;
}

// Gives the thread's stack its guard back where a stray access took it, as
// the C runtime's _resetstkoflw does: on the lowest committed page of the
// stack that can be read, when that page has none and lies below ESP's page.
void RestoreStackGuard(const CONTEXT& context) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<void*>(context.Esp), &region, sizeof region) != sizeof region)
        return;
    const uint32_t stackPage = context.Esp & ~(PageBytes - 1);
    auto at = static_cast<uint8_t*>(region.AllocationBase);
    // Below it lie the reserved pages and Wine's no-access page: a handful
    // of regions.
    for (int step = 0; step < 8 && reinterpret_cast<uint32_t>(at) < stackPage; ++step) {
        if (VirtualQuery(at, &region, sizeof region) != sizeof region) return;
        if (region.State == MEM_COMMIT && !(region.Protect & PAGE_NOACCESS)) {
            if (region.Protect & PAGE_GUARD) return;
            DWORD previous;
            VirtualProtect(at, PageBytes, region.Protect | PAGE_GUARD, &previous);
            return;
        }
        at += region.RegionSize;
    }
}

}  // namespace

CodeRange GameCode;
uint8_t VectoredHandlerServesRows;

bool IsMemoryFault(const EXCEPTION_RECORD& exception) {
    switch (exception.ExceptionCode) {
        case EXCEPTION_ACCESS_VIOLATION:
        case STATUS_GUARD_PAGE_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR: return exception.NumberParameters >= 2;
        default: return false;
    }
}

void PrepareGuardedAccesses() {
    if (faultedAddressSlot == TLS_OUT_OF_INDEXES) faultedAddressSlot = TlsAlloc();
    if (faultedOnWriteSlot == TLS_OUT_OF_INDEXES) faultedOnWriteSlot = TlsAlloc();
    ReadGameCode(GameImageBase);
}

bool ContinueAtFixup(const EXCEPTION_RECORD& exception, CONTEXT& context) {
    const bool strayOverflow = IsStrayStackOverflow(exception, context);
    if (!IsMemoryFault(exception) && !strayOverflow) return false;
    const GuardedAccess* row = RowOf(exception.ExceptionAddress);
    if (!row) return false;
    const KeptLastError kept;
    RestorePageGuard(exception);
    if (strayOverflow) RestoreStackGuard(context);
    // An overflow that names no address is one the system cannot place:
    // 0xffffffff, as Windows reports such an access violation.
    const bool placed = exception.NumberParameters >= 2;
    KeepFaultedAccess(placed ? exception.ExceptionInformation[1] : 0xFFFFFFFF,
                      placed && exception.ExceptionInformation[0] == 1);
    context.Eip = reinterpret_cast<DWORD>(row->fixup);
    return true;
}

void KeepFaultedAccess(uint32_t address, uint32_t write) {
    if (faultedAddressSlot == TLS_OUT_OF_INDEXES || faultedOnWriteSlot == TLS_OUT_OF_INDEXES)
        return;
    const KeptLastError kept;
    TlsSetValue(faultedAddressSlot, reinterpret_cast<void*>(address));
    TlsSetValue(faultedOnWriteSlot, reinterpret_cast<void*>(write != 0));
}

FaultedAccess LastFaultedAccess() {
    const KeptLastError kept;
    return {reinterpret_cast<uint32_t>(TlsGetValue(faultedAddressSlot)),
            TlsGetValue(faultedOnWriteSlot) != nullptr};
}

void ReadGameCode(uint32_t imageBase) {
    GameCode = {};
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(imageBase);
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(dos, &region, sizeof region) != sizeof region || region.Type != MEM_IMAGE ||
        dos->e_magic != IMAGE_DOS_SIGNATURE)
        return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(imageBase + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (int index = 0; index < nt->FileHeader.NumberOfSections; ++index, ++section) {
        if (!(section->Characteristics & IMAGE_SCN_MEM_EXECUTE)) continue;
        const uint32_t begin = imageBase + section->VirtualAddress;
        GameCode = {begin, begin + section->Misc.VirtualSize};
        return;
    }
}

uint32_t ExecutableRegion(uint32_t target) {
    constexpr uint32_t MaxPages = 0xFFF;
    constexpr DWORD Executable =
        PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const KeptLastError kept;
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<void*>(target), &region, sizeof region) != sizeof region ||
        region.State != MEM_COMMIT || !(region.Protect & Executable) ||
        (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)))
        return 0;
    // The pages from the target's on, as many as the word holds; those
    // below it where the region is small enough to be held whole.
    const uint32_t begin = reinterpret_cast<uint32_t>(region.BaseAddress);
    const uint32_t end = begin + region.RegionSize;
    const uint32_t first =
        region.RegionSize / PageBytes <= MaxPages ? begin : target & ~(PageBytes - 1);
    const uint32_t pages = std::min((end - first) / PageBytes, MaxPages);
    return first | pages;
}
