// Reads and repairs of game memory shared by the guard checks.
#include <windows.h>

#include "patch/guard.h"

bool ReadFormIds(uint32_t object, uint32_t* refId, uint32_t* baseRefId) {
    uint32_t id;
    const bool readable = SafeRead32(object + 0x0C, &id);
    uint32_t baseObject;
    uint32_t baseId = 0xFFFFFFFF;
    // The base id takes two reads, the pointer at +0x1C and then its +0x0C; the preset value
    // stands when the first fails.
    if (SafeRead32(object + 0x1C, &baseObject)) SafeRead32(baseObject + 0x0C, &baseId);
    if (refId) *refId = id;
    if (baseRefId) *baseRefId = baseId;
    return readable;
}

void ClearLink(uint32_t address) {
    if (!Unwritable(address)) *reinterpret_cast<uint32_t*>(address) = 0;
}

FormIds ObjectFormIds(uint32_t worldObject) {
    FormIds ids;
    // Both fields are filled even when reads fail, so the result can be ignored.
    ReadFormIds(worldObject, &ids.refId, &ids.baseRefId);
    return ids;
}
