// The table of guarded accesses and what a fault at one of them leaves for
// its fixup.
#include "patch/guarded_access.h"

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

}  // namespace

CodeRange GameCodeRanges[MaxGameCodeRanges + 1];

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
    ReadGameCodeRanges(GameImageBase);
}

void ReleaseGuardedAccesses() {
    if (faultedAddressSlot != TLS_OUT_OF_INDEXES) TlsFree(faultedAddressSlot);
    if (faultedOnWriteSlot != TLS_OUT_OF_INDEXES) TlsFree(faultedOnWriteSlot);
    faultedAddressSlot = faultedOnWriteSlot = TLS_OUT_OF_INDEXES;
}

bool ContinueAtFixup(const EXCEPTION_RECORD& exception, CONTEXT& context) {
    if (!IsMemoryFault(exception)) return false;
    const GuardedAccess* row = RowOf(exception.ExceptionAddress);
    if (!row) return false;
    const KeptLastError kept;
    RestorePageGuard(exception);
    // Before Load there are no slots: only the probes and reads run then,
    // whose fixups need no address.
    if (faultedAddressSlot != TLS_OUT_OF_INDEXES && faultedOnWriteSlot != TLS_OUT_OF_INDEXES) {
        TlsSetValue(faultedAddressSlot, reinterpret_cast<void*>(exception.ExceptionInformation[1]));
        TlsSetValue(faultedOnWriteSlot,
                    reinterpret_cast<void*>(exception.ExceptionInformation[0] == 1));
    }
    context.Eip = reinterpret_cast<DWORD>(row->fixup);
    return true;
}

FaultedAccess LastFaultedAccess() {
    const KeptLastError kept;
    return {reinterpret_cast<uint32_t>(TlsGetValue(faultedAddressSlot)),
            TlsGetValue(faultedOnWriteSlot) != nullptr};
}

void ReadGameCodeRanges(uint32_t imageBase) {
    int count = 0;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(imageBase);
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(dos, &region, sizeof region) == sizeof region && region.Type == MEM_IMAGE &&
        dos->e_magic == IMAGE_DOS_SIGNATURE) {
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(imageBase + dos->e_lfanew);
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
        for (int index = 0; index < nt->FileHeader.NumberOfSections && count < MaxGameCodeRanges;
             ++index, ++section) {
            if (!(section->Characteristics & IMAGE_SCN_MEM_EXECUTE)) continue;
            const uint32_t begin = imageBase + section->VirtualAddress;
            GameCodeRanges[count++] = {begin, begin + section->Misc.VirtualSize};
        }
    }
    GameCodeRanges[count] = {};
}
