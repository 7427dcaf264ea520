// The bounds of the guard stubs' code. Every stub lies in the section
// .text$guard_stubs_1 (guard_stub, patch/guard_frame.inc); the linker sorts
// the sections .text$* by name, so that section lies between these two.
    .section .text$guard_stubs_0, "x"
    .globl _GuardStubsBegin
_GuardStubsBegin:

    .section .text$guard_stubs_2, "x"
    .globl _GuardStubsEnd
_GuardStubsEnd:
