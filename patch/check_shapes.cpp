/*
 * Tests an address, object or pointer for a guard and answers 0 without logging when it passes, or
 * 1 after CrashReport has counted the fault.
 */
#include "patch/check_shapes.h"

#include "patch/crash_log.h"

uint32_t CheckReadable(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& s,
                       uint32_t address, const char* message, uint32_t bytes) {
    if (!Unreadable(address, bytes)) return 0;
    CrashReport(counter, record, s, message, address);
    return 1;
}

uint32_t CheckWritable(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& s,
                       uint32_t address, const char* message, uint32_t bytes) {
    if (!Unwritable(address, bytes)) return 0;
    CrashReport(counter, record, s, message, address);
    return 1;
}

// The message receives two values, the object and then the vtable, so its format needs two
// placeholders, as InvalidThis has.
uint32_t CheckGameObject(PatchCounter& counter, const PatchRecord& record,
                         const RegisterSnapshot& s, uint32_t object, const char* message) {
    uint32_t vtable;
    if (HasGameVtable(object, &vtable)) return 0;
    CrashReport(counter, record, s, message, object, vtable);
    return 1;
}

// Catches 0 alone; a bad pointer that is not null passes.
uint32_t CheckNotNull(PatchCounter& counter, const PatchRecord& record, const RegisterSnapshot& s,
                      uint32_t pointer) {
    if (pointer != 0) return 0;
    CrashReport(counter, record, s, NullReference);
    return 1;
}
