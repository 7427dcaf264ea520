/*
 * Redirects a loaded module's named imports by rewriting its import address table. The headers
 * lead to the import descriptors; a matching descriptor gives a table of names and a parallel
 * table of addresses, walked in step. Each matching slot is made writable, changed and given its
 * old protection back.
 */
#include "tests/rig/import_patch.h"

#include <cstdint>
#include <cstring>

namespace {

// Turns an offset from the module's base into a pointer, which holds for an image laid out by the
// loader, not for raw file bytes.
template <typename T>
T* At(HMODULE module, DWORD rva) {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(module) + rva);
}

const IMAGE_DATA_DIRECTORY* ImportDirectory(HMODULE module) {
    const auto* dos = At<IMAGE_DOS_HEADER>(module, 0);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    const auto* nt = At<IMAGE_NT_HEADERS32>(module, dos->e_lfanew);
    // The header may declare fewer directory entries than the array has room for, so the count is
    // checked before the import entry is read.
    if (nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
        return nullptr;
    const IMAGE_DATA_DIRECTORY* directory =
        &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    return directory->VirtualAddress ? directory : nullptr;
}

// The slot is usually in a writable section, but need not be.
bool Store(IMAGE_THUNK_DATA32* slot, void* value) {
    DWORD previous;
    // When the page cannot be made writable, the slot is left unchanged and the caller passes over
    // it.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_EXECUTE_READWRITE, &previous)) return false;
    slot->u1.Function = reinterpret_cast<DWORD>(value);
    VirtualProtect(slot, sizeof *slot, previous, &previous);
    return true;
}

}  // namespace

void* ReplaceImport(HMODULE module, const char* dllName, const char* functionName,
                    void* replacement) {
    if (!module) return nullptr;
    const IMAGE_DATA_DIRECTORY* directory = ImportDirectory(module);
    if (!directory) return nullptr;
    void* original = nullptr;
    for (auto* import = At<IMAGE_IMPORT_DESCRIPTOR>(module, directory->VirtualAddress);
         import->Name; ++import) {
        if (_stricmp(At<char>(module, import->Name), dllName) != 0) continue;
        // The names survive only in the lookup table; the address table the
        // loader filled holds function addresses.
        if (!import->OriginalFirstThunk) continue;
        auto* names = At<IMAGE_THUNK_DATA32>(module, import->OriginalFirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA32>(module, import->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
            const auto* byName = At<IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), functionName) != 0)
                continue;
            void* held = reinterpret_cast<void*>(slots->u1.Function);
            if (!Store(slots, replacement)) continue;
            // The walk goes on after a match so that further slots are redirected too, but the
            // first one's function is what is returned.
            if (!original) original = held;
        }
    }
    return original;
}
