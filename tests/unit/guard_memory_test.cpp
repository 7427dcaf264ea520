// The memory reads the guard checks rely on, which never fault, and cutting
// a link.
#include <gtest/gtest.h>
#include <windows.h>

#include "patch/guard.h"

namespace {

// On 32-bit Windows, fs:0 holds the head of the thread's list of exception handler records.
// Reading it before and after a call shows whether the call took its own record off again.
uint32_t HandlerChainHead() {
    uint32_t head;
    // The volatile keeps the compiler from merging two of these reads into one; a merged read
    // would make the before-and-after comparison hold by itself.
    asm volatile("mov %%fs:0, %0" : "=r"(head));
    return head;
}

// Pages with each protection the game's data may have.
struct Pages {
    uint8_t* writable = Alloc(PAGE_READWRITE);
    uint8_t* readOnly = Alloc(PAGE_READONLY);
    uint8_t* noAccess = Alloc(PAGE_NOACCESS);
    // A guard page faults on its first touch and then becomes an ordinary page, so a second read
    // of the same page would succeed. The tests therefore read it once.
    uint8_t* guard = Alloc(PAGE_READWRITE | PAGE_GUARD);

    // Each page is an allocation of its own, which the destructor needs because MEM_RELEASE frees
    // a whole allocation from its base address.
    static uint8_t* Alloc(DWORD protection) {
        return static_cast<uint8_t*>(VirtualAlloc(nullptr, 0x1000, MEM_COMMIT, protection));
    }
    ~Pages() {
        for (uint8_t* page : {writable, readOnly, noAccess, guard})
            VirtualFree(page, 0, MEM_RELEASE);
    }
};

uint32_t Address(const void* p) { return reinterpret_cast<uint32_t>(p); }

TEST(SafeRead32, ReadsSoundWordsAndTurnsFaultsIntoFalse) {
    Pages pages;
    *reinterpret_cast<uint32_t*>(pages.writable + 8) = 0x12345678;
    // The last address starts two bytes before the page's end: offsets 0xFFE and 0xFFF are
    // readable, the next two bytes lie past the one-page allocation.
    const struct {
        const char* what;
        uint32_t address;
        bool readable;
        uint32_t value;
    } cases[] = {
        {"readable word", Address(pages.writable + 8), true, 0x12345678},
        {"null", 0, false, 0xFFFFFFFF},
        {"no-access page", Address(pages.noAccess), false, 0xFFFFFFFF},
        {"guard page", Address(pages.guard), false, 0xFFFFFFFF},
        {"word running off the end of its page", Address(pages.writable) + 0xFFE, false,
         0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        const uint32_t chain = HandlerChainHead();
        // The start value matches no expected result, so a failed read must really store
        // 0xFFFFFFFF rather than leave the caller's variable alone.
        uint32_t value = 0xCCCCCCCC;
        EXPECT_EQ(SafeRead32(c.address, &value), c.readable) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        EXPECT_EQ(HandlerChainHead(), chain) << c.what << ": the handler record stayed linked";
    }
}

// A world object: id at +0x0C, base object at +0x1C whose id is at its +0x0C.
TEST(ReadFormIds, ReadsWhatIsReadableAndDefaultsTheRest) {
    Pages pages;
    // The objects share the one writable page, so offsets count from the page: 0x30C is the base
    // object's id at 0x300 + 0x0C. Words not set here stay zero, which gives withoutBase its null
    // pointer at 0x11C.
    auto word = [&](uint32_t offset) -> uint32_t& {
        return *reinterpret_cast<uint32_t*>(pages.writable + offset);
    };
    const uint32_t withBase = Address(pages.writable), withoutBase = withBase + 0x100,
                   withBadBase = withBase + 0x200, base = withBase + 0x300;
    word(0x0C) = 0x00012345;
    word(0x1C) = base;
    word(0x30C) = 0x000ABCDE;
    word(0x10C) = 0x00054321;
    word(0x20C) = 0x00011111;
    word(0x21C) = Address(pages.noAccess);
    // An object across a page edge: its id on a no-access page, its base
    // pointer at the start of the readable page behind it.
    uint8_t* const edge =
        static_cast<uint8_t*>(VirtualAlloc(nullptr, 0x2000, MEM_COMMIT, PAGE_READWRITE));
    // The object starts at edge + 0xFF0, which puts its id at 0xFFC in the first page and its base
    // pointer at 0x100C in the second.
    const uint32_t acrossTheEdge = Address(edge) + 0x1000 - 0x10;
    *reinterpret_cast<uint32_t*>(acrossTheEdge + 0x1C) = base;
    DWORD previous;
    VirtualProtect(edge, 0x1000, PAGE_NOACCESS, &previous);
    const struct {
        const char* what;
        uint32_t object;
        bool readable;
        uint32_t refId, baseRefId;
    } cases[] = {
        {"object with base", withBase, true, 0x00012345, 0x000ABCDE},
        {"null base pointer", withoutBase, true, 0x00054321, 0xFFFFFFFF},
        {"unreadable base", withBadBase, true, 0x00011111, 0xFFFFFFFF},
        {"null object", 0, false, 0xFFFFFFFF, 0xFFFFFFFF},
        {"unreadable object", Address(pages.noAccess), false, 0xFFFFFFFF, 0xFFFFFFFF},
        {"unreadable id, readable base pointer", acrossTheEdge, false, 0xFFFFFFFF, 0x000ABCDE},
    };
    for (const auto& c : cases) {
        // No case expects 0, so a result that was not written fails the comparison.
        uint32_t refId = 0, baseRefId = 0;
        EXPECT_EQ(ReadFormIds(c.object, &refId, &baseRefId), c.readable) << c.what;
        EXPECT_EQ(refId, c.refId) << c.what << ": refId";
        EXPECT_EQ(baseRefId, c.baseRefId) << c.what << ": base refId";
        // Both result pointers may be null; the answer must still be the same.
        EXPECT_EQ(ReadFormIds(c.object, nullptr, nullptr), c.readable) << c.what << ", no results";
        const FormIds ids = ObjectFormIds(c.object);
        EXPECT_EQ(ids.refId, c.refId) << c.what << ": ObjectFormIds refId";
        EXPECT_EQ(ids.baseRefId, c.baseRefId) << c.what << ": ObjectFormIds base refId";
    }
    VirtualFree(edge, 0, MEM_RELEASE);
}

TEST(ClearLink, ClearsOnlyAWordThatTakesTheStore) {
    Pages pages;
    uint32_t* const writable = reinterpret_cast<uint32_t*>(pages.writable);
    // This page must start out writable to receive its test value, so it cannot be the read-only
    // page of Pages, and the test frees it itself.
    uint32_t* const readOnly = reinterpret_cast<uint32_t*>(Pages::Alloc(PAGE_READWRITE));
    *writable = 0x12345678;
    *readOnly = 0x12345678;
    DWORD previous;
    VirtualProtect(readOnly, 0x1000, PAGE_READONLY, &previous);
    // Reserving and releasing a page yields an address with nothing mapped behind it. The test for
    // that address is that the call returns at all.
    void* const unmapped = VirtualAlloc(nullptr, 0x1000, MEM_RESERVE, PAGE_NOACCESS);
    VirtualFree(unmapped, 0, MEM_RELEASE);

    ClearLink(Address(writable));
    ClearLink(Address(readOnly));
    ClearLink(Address(unmapped));
    EXPECT_EQ(*writable, 0u) << "writable link";
    EXPECT_EQ(*readOnly, 0x12345678u) << "read-only link";
    VirtualFree(readOnly, 0, MEM_RELEASE);
}

}  // namespace
