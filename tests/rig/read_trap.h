// A text in a page that no code can read without the test seeing it: the
// page is inaccessible until the text's first read, which runs `onRead` and
// then lets the read go on. Arm() makes the page inaccessible again.
#pragma once

class ReadTrap {
public:
    explicit ReadTrap(const char* text, void (*onRead)() = nullptr);
    ~ReadTrap();
    ReadTrap(const ReadTrap&) = delete;
    ReadTrap& operator=(const ReadTrap&) = delete;

    void Arm();
    const char* Text() const { return page; }
    bool Sprung() const { return sprung; }

private:
    static long __attribute__((stdcall)) Handle(struct _EXCEPTION_POINTERS* exception);
    char* page;
    void (*onRead)();
    bool sprung = false;
    void* handler;
};
