// ReportCaller.dll, a module for the tests of a report's naming of modules
// (its code: report_caller.S). When the test that loads a copy has made both
// of its process's events, the copy's start-up holds the loader lock until
// the test lets it go, or 10 s have passed.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t started[64], release[64];
    wsprintfW(started, L"NuvrelTestCallerStarted-%lu", GetCurrentProcessId());
    wsprintfW(release, L"NuvrelTestCallerRelease-%lu", GetCurrentProcessId());
    const HANDLE startedEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, started);
    const HANDLE releaseEvent = OpenEventW(SYNCHRONIZE, FALSE, release);
    if (startedEvent && releaseEvent) {
        SetEvent(startedEvent);
        WaitForSingleObject(releaseEvent, 10000);
    }
    if (startedEvent) CloseHandle(startedEvent);
    if (releaseEvent) CloseHandle(releaseEvent);
    return TRUE;
}
