// Memory tests shared by the guard checks.
#include <windows.h>

#include "patch/guard.h"

extern "C" {
bool __attribute__((stdcall)) ProbeWrite4(uint32_t address) { return Unwritable(address); }
}

bool ReadFormIds(uint32_t object, uint32_t* refId, uint32_t* baseRefId) {
    uint32_t id;
    const bool readable = SafeRead32(object + 0x0C, &id);
    uint32_t baseObject;
    uint32_t baseId = 0xFFFFFFFF;
    if (SafeRead32(object + 0x1C, &baseObject)) SafeRead32(baseObject + 0x0C, &baseId);
    if (refId) *refId = id;
    if (baseRefId) *baseRefId = baseId;
    return readable;
}

bool HostVtableRange(uint32_t value) { return value - 0xA2FC50 <= 0x742C4; }

void ClearLink(uint32_t address) {
    if (!Unwritable(address)) *reinterpret_cast<uint32_t*>(address) = 0;
}

bool HasGameVtable(uint32_t object, uint32_t* vtable) {
    SafeRead32(object, vtable);
    return HostVtableRange(*vtable);
}

FormIds ObjectFormIds(uint32_t worldObject) {
    FormIds ids;
    ReadFormIds(worldObject, &ids.refId, &ids.baseRefId);
    return ids;
}
