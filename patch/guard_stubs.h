// Where the guard stubs' code lies: from GuardStubsBegin up to GuardStubsEnd
// (patch/guard_stubs.S). No other code of the plugin lies there.
#pragma once

extern "C" const unsigned char GuardStubsBegin[], GuardStubsEnd[];
