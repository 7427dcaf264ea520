// Stand-ins for the plugin's own probes, which the host model sends here:
// each notes the call with RecordProbe and answers with this program's copy
// of the same probe (patch/probe.S), keeping every register but EAX as the
// probe does.
    .intel_syntax noprefix
    .text

// BOOL __stdcall name(uint32_t address, uint32_t bytes)
.macro recorder name, probe, write
    .globl _\name\()@8
_\name\()@8:
    push  ecx
    push  edx
    push  dword ptr [esp + 16]    // bytes
    push  dword ptr [esp + 16]    // address
    push  \write
    call  _RecordProbe            // cdecl
    add   esp, 12
    pop   edx
    pop   ecx
    jmp   _\probe\()@8            // the stack as the plugin's caller left it
.endm

    recorder RecordReadProbe, ProbeRead, 0
    recorder RecordWriteProbe, ProbeWrite, 1
