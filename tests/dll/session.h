// A game session played to its process's end, in a process of its own: this
// program started with the flag.
#pragma once

constexpr char PlaySessionFlag[] = "--play-session-to-its-end";
int PlaySessionToItsEnd();
