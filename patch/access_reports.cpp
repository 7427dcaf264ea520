// The reports of a guarded access or a call that no check of its patch
// covers.
#include "patch/crash_log.h"
#include "patch/guarded_access.h"

uint32_t __attribute__((stdcall))
ReportFaultyAccess(RegisterSnapshot s, const PatchRecord& record, PatchCounter& counter) {
    const FaultedAccess access = LastFaultedAccess();
    CrashReport(counter, record, s,
                access.write ? "Write to 0x%08x is faulty!" : "Read of 0x%08x is faulty!",
                access.address);
    return 1;
}

uint32_t __attribute__((stdcall)) ReportFaultyCall(RegisterSnapshot s, const PatchRecord& record,
                                                   PatchCounter& counter, uint32_t target) {
    CrashReport(counter, record, s, "Call to 0x%08x is faulty!", target);
    return 1;
}
