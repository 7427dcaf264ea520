// The code of ReportCaller.dll: a call in each form a report takes for one,
// each followed by a label at the address it returns to; code that follows
// no call; data, with the bytes of a call in it; and a way into a game site
// by a real call.
    .intel_syntax noprefix
    .text
    .globl _AfterRelativeCall, _AfterRegisterCall, _AfterIndirectCall, _AfterByteOffsetCall
    .globl _AfterWordOffsetCall, _AfterIndexedCall, _AfterIndexedByteOffsetCall
    .globl _AfterIndexedWordOffsetCall, _AfterScaledCall, _AfterAbsoluteCall, _AfterNoCall
    .globl _EnterSite, _AfterSiteCall, _SiteToEnter, _DataWord, _AfterCallInData

CallForms:
    call  CallForms                           // E8 rel32
_AfterRelativeCall:
    call  eax                                 // FF D0
_AfterRegisterCall:
    call  dword ptr [eax]                     // FF 10
_AfterIndirectCall:
    call  dword ptr [eax + 8]                 // FF 50 08
_AfterByteOffsetCall:
    call  dword ptr [eax + 0x400]             // FF 90 disp32
_AfterWordOffsetCall:
    call  dword ptr [esp]                     // FF 14 24
_AfterIndexedCall:
    call  dword ptr [esp + 8]                 // FF 54 24 08
_AfterIndexedByteOffsetCall:
    call  dword ptr [esp + eax * 4 + 0x400]   // FF 94 84 disp32
_AfterIndexedWordOffsetCall:
    call  dword ptr [eax * 4 + 0x400]         // FF 14 85 disp32
_AfterScaledCall:
    call  dword ptr [_DataWord]               // FF 15 disp32
_AfterAbsoluteCall:
    xor   eax, eax
    xor   eax, eax
    xor   eax, eax
    xor   eax, eax
_AfterNoCall:
    ret

// Enters the game at SiteToEnter with every register as it came, the address
// behind the call on the stack.
_EnterSite:
    call  dword ptr [_SiteToEnter]
_AfterSiteCall:
    int3

    .data
_SiteToEnter:
    .long 0
_DataWord:
    .long 0
    .byte 0xE8
    .long 0
_AfterCallInData:
