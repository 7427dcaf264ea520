#include "tests/rig/site_driver.h"

#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
void RigEnter();
void RigReturn();
CpuState RigIn;
uint32_t RigInStack[EntryStackWords];
uint32_t RigTarget;
uint32_t RigSavedEsp;
uint32_t RigEntryEsp;
}

namespace {

SiteExit captured;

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
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    captured.code = exception->ExceptionCode;
    captured.address = reinterpret_cast<uint32_t>(exception->ExceptionAddress);
    captured.dataAddress = exception->ExceptionCode == EXCEPTION_ACCESS_VIOLATION
                               ? exception->ExceptionInformation[1]
                               : 0;
    captured.cpu = {context->Eax, context->Ebx, context->Ecx, context->Edx,   context->Esi,
                    context->Edi, context->Esp, context->Ebp, context->EFlags};
    captured.entryEsp = RigEntryEsp;
    std::memcpy(captured.stack, reinterpret_cast<const void*>(RigEntryEsp - 64),
                sizeof captured.stack);
    context->Eip = reinterpret_cast<DWORD>(RigReturn);
    context->Esp = RigSavedEsp;
    context->EFlags = 0x202;
    return ExceptionContinueExecution;
}

SiteExit RunSite(uint32_t address, const SiteEntry& entry) {
    RigIn = entry.cpu;
    RigIn.eflags = 0x202 | (entry.cpu.eflags & StatusFlags);
    std::memcpy(RigInStack, entry.stack, sizeof RigInStack);
    RigTarget = address;
    captured = {};
    RigEnter();
    return captured;
}

uint32_t JumpTarget(uint32_t site) {
    int32_t displacement;
    std::memcpy(&displacement, reinterpret_cast<const void*>(site + 1), 4);
    return site + 5 + displacement;
}

std::span<const uint8_t> PristineGameImage() {
    (void)pristineTaken;
    return PristineImage();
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
    else
        std::snprintf(text, sizeof text, "exception 0x%08x at 0x%08x", code, address);
    return text;
}
