#include "tests/rig/site_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
void RigEnter();
void RigReturn();
void RigLeave();
CpuState RigIn;
uint32_t RigInStack[StackWindowWords];
int RigX87Count;
double RigX87Values[8];
uint32_t RigTarget;
uint32_t RigSavedEsp;
uint32_t RigEntryEsp;
uint32_t RigChosenEntryEsp = 0;
uint32_t RigCarvedTo = 0xFFFFFFFF;  // the lowest stack address carved so far
}

namespace {

SiteExit captured;

// The x87 stack in the fnsave image of the exit's context: the tag word has
// two bits per physical register, 3 for empty; ST0 comes first.
X87State X87Of(const FLOATING_SAVE_AREA& save) {
    X87State state{static_cast<int>(save.StatusWord >> 11 & 7), 0, 0};
    // TagWord 0x3FFF marks only physical register 7 as not empty, which gives depth 1; 0xFFFF
    // gives 0.
    for (int physical = 0; physical < 8; ++physical)
        if ((save.TagWord >> (2 * physical) & 3) != 3) ++state.depth;
    std::memcpy(&state.st0, save.RegisterArea, 10);
    return state;
}

std::vector<uint8_t>& PristineImage() {
    static std::vector<uint8_t> image(reinterpret_cast<const uint8_t*>(GameCodeBegin),
                                      reinterpret_cast<const uint8_t*>(GameCodeEnd));
    return image;
}
// Taken before any test can load the plugin.
const bool pristineTaken = !PristineImage().empty();

}  // namespace

extern "C" EXCEPTION_DISPOSITION RigHandler(EXCEPTION_RECORD* exception, void*, CONTEXT* context,
                                            void*) {
    // Windows calls handlers again while unwinding; that pass must not resume the run, so it is
    // declined.
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    captured.code = exception->ExceptionCode;
    captured.address = reinterpret_cast<uint32_t>(exception->ExceptionAddress);
    captured.dataAddress = exception->ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
                                   exception->ExceptionCode == STATUS_GUARD_PAGE_VIOLATION
                               ? exception->ExceptionInformation[1]
                               : 0;
    captured.cpu = {context->Eax, context->Ebx, context->Ecx, context->Edx,   context->Esi,
                    context->Edi, context->Esp, context->Ebp, context->EFlags};
    captured.x87 = X87Of(context->FloatSave);
    captured.entryEsp = RigEntryEsp;
    // Taken relative to the entry ESP, not the exit's, so StackAt offsets mean the same however
    // far the run moved ESP.
    std::memcpy(captured.stack, reinterpret_cast<const void*>(RigEntryEsp - StackBelowBytes),
                sizeof captured.stack);
    context->Eip = reinterpret_cast<DWORD>(RigReturn);
    context->Esp = RigSavedEsp;
    // Interrupts enabled and the direction flag clear, as compiled code expects, whatever flags
    // the run left.
    context->EFlags = 0x202;
    return ExceptionContinueExecution;
}

void PrepareRun(uint32_t address, const SiteEntry& entry) {
    RigIn = entry.cpu;
    // Other bits are dropped: 0x401 asks for DF and CF, and the run gets 0x203, with CF but no DF.
    RigIn.eflags = 0x202 | (entry.cpu.eflags & StatusFlags);
    constexpr int below = StackBelowBytes / 4;
    std::fill(RigInStack, RigInStack + below, StackFiller);
    std::memcpy(RigInStack + below, entry.stack, sizeof entry.stack);
    RigX87Count = std::clamp(entry.x87.count, 0, 8);
    std::memcpy(RigX87Values, entry.x87.values, sizeof RigX87Values);
    RigTarget = address;
}

void RunPrepared() { RigEnter(); }

SiteExit RunSite(uint32_t address, const SiteEntry& entry) {
    PrepareRun(address, entry);
    // Without this, a run that raises no exception would return the previous run's result.
    captured = {};
    RunPrepared();
    return captured;
}

uint32_t LeaveAddress() { return reinterpret_cast<uint32_t>(RigLeave); }

uint32_t JumpTarget(uint32_t site) {
    int32_t displacement;
    std::memcpy(&displacement, reinterpret_cast<const void*>(site + 1), 4);
    // The displacement counts from the next instruction: 0x10 at site 0x4016A2 leads to 0x4016B7.
    return site + 5 + displacement;
}

std::span<const uint8_t> PristineGameImage() {
    (void)pristineTaken;
    return PristineImage();
}

// The range must lie inside [GameCodeBegin, GameCodeEnd), since address - GameCodeBegin indexes
// the copy.
void RestoreGameBytes(uint32_t address, uint32_t bytes) {
    std::memcpy(reinterpret_cast<void*>(address), &PristineGameImage()[address - GameCodeBegin],
                bytes);
}

void RestoreGameImage() {
    std::memcpy(reinterpret_cast<void*>(GameCodeBegin), PristineGameImage().data(),
                PristineGameImage().size());
}

std::string SiteExit::Describe() const {
    char text[160];
    if (Trapped())
        std::snprintf(text, sizeof text, "exit at 0x%08x", address);
    else if (code == EXCEPTION_ACCESS_VIOLATION)
        std::snprintf(text, sizeof text, "access violation at 0x%08x (touching 0x%08x)", address,
                      dataAddress);
    else if (code == STATUS_GUARD_PAGE_VIOLATION)
        std::snprintf(text, sizeof text, "guard page violation at 0x%08x (touching 0x%08x)",
                      address, dataAddress);
    else
        std::snprintf(text, sizeof text, "exception 0x%08x at 0x%08x", code, address);
    return text;
}
