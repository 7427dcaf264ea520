// The check and records of the frame's test stubs: the check keeps every
// snapshot it is handed and answers what the test set.
#include <windows.h>

#include "patch/guarded_access.h"
#include "patch/patch_record.h"
#include "tests/frame/frame_state.h"

namespace {

// The stubs' guarded accesses go on at their fixups, as the plugin's own
// handler has them do.
LONG WINAPI ContinueGuardedAccess(EXCEPTION_POINTERS* exception) {
    return ContinueAtFixup(*exception->ExceptionRecord, *exception->ContextRecord)
               ? EXCEPTION_CONTINUE_EXECUTION
               : EXCEPTION_CONTINUE_SEARCH;
}

// Added while the DLL is loaded, with what the fixups and the test of call
// targets need, as Load prepares them for the plugin.
const struct HandlerForTheStubs {
    HandlerForTheStubs() : handler(AddVectoredExceptionHandler(1, ContinueGuardedAccess)) {
        PrepareGuardedAccesses();
    }
    ~HandlerForTheStubs() { RemoveVectoredExceptionHandler(handler); }
    void* handler;
} handlerForTheStubs;

}  // namespace

extern "C" {

FrameCheckState FrameState;

uint32_t __attribute__((stdcall)) FrameCheck(RegisterSnapshot snapshot) {
    FrameState.word = 0;
    if (FrameState.calls == 0) {
        const uint32_t game = GameStackPointer(snapshot, 1);
        SafeRead32(game + 4, &FrameState.gameSlot4);
        SafeRead32(game + 0xB4, &FrameState.gameSlotB4);
    }
    if (FrameState.calls < 4) FrameState.snapshots[FrameState.calls] = snapshot;
    ++FrameState.calls;
    return FrameState.verdict;
}

// As FrameCheck, after a vtable test that hands in the word it read.
uint32_t __attribute__((stdcall)) FrameVtableCheck(RegisterSnapshot snapshot, uint32_t vtable) {
    const uint32_t verdict = FrameCheck(snapshot);
    FrameState.word = vtable;
    return verdict;
}

// Entered directly by the test, so no site; the exits lie in the game model.
extern const PatchRecord PatchFrameBranchRecord;
const PatchRecord PatchFrameBranchRecord = {0, "frame", 0, 0xBE0170, 0xBE0180, nullptr, 0};

// The reports of accesses and calls no check covers.
extern const PatchRecord PatchFrameAccessFaultRecord, PatchFrameCallTargetRecord;
const PatchRecord PatchFrameAccessFaultRecord = {0x1A0, "frame access", 0, 0, 0, nullptr, 0};
const PatchRecord PatchFrameCallTargetRecord = {0x1B0, "frame call", 0, 0, 0, nullptr, 0};
PatchCounter PatchFrameAccessFaultCounter, PatchFrameCallTargetCounter;
}
