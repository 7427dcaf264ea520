// A report names the images behind the game's stack and registers from the
// loader's list of the process's images, read as it stands and without the
// loader lock: a report runs on a game thread at any moment, also while
// another thread loads a DLL and holds that lock, and must not wait for it.
// Every word of the list is read through a guarded read, and the walk ends
// after MaxImages entries. An entry that a loading thread links in meanwhile
// is passed over or seen whole (its links are set before it is linked); one
// that an unloading thread frees meanwhile can at worst end the walk or lend
// its name for that moment. Nothing is kept between reports. The loader's
// own functions (GetModuleHandleEx and the like) take the lock, and an
// image's export directory holds the name it was linked with, not its file's.
#include "patch/module_names.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int MaxImages = 512;
// An image file has at most this many sections.
constexpr uint32_t MaxSections = 96;

// The 32-bit system's loader structures: the thread's environment block
// holds its stack's base and the process's environment block, which holds
// the loader's data, whose list in load order links the images' entries by
// their first words.
constexpr uint32_t TebStackBase = 0x04;
constexpr uint32_t TebProcess = 0x30;
constexpr uint32_t PebLoaderData = 0x0C;
constexpr uint32_t LoaderLoadOrderList = 0x0C;
constexpr uint32_t EntryImageBase = 0x18;
constexpr uint32_t EntryImageSize = 0x20;
// The file's name without its folder: its length in bytes, then its buffer.
// The loader ends the name with a NUL, so reading it in pairs of characters
// never passes its buffer.
constexpr uint32_t EntryFileNameLength = 0x2C;
constexpr uint32_t EntryFileNameBuffer = 0x30;

// The stack is searched this far above the game's stack pointer for return
// addresses, and at most this many are named.
constexpr uint32_t StackBytesSearched = 2048;
constexpr int MaxCallers = 8;

uint32_t ThreadBlockWord(uint32_t offset) {
    uint32_t word;
    asm("movl %%fs:(%1), %0" : "=r"(word) : "r"(offset));
    return word;
}

struct Image {
    uint32_t base, size;
    uint32_t entry;  // in the loader's list, for the name
};

// The images, in the order of their bases.
struct Images {
    Image image[MaxImages];
    int count = 0;

    const Image* Holding(uint32_t address) const {
        const Image* after = std::upper_bound(
            image, image + count, address, [](uint32_t a, const Image& i) { return a < i.base; });
        if (after == image || address - after[-1].base >= after[-1].size) return nullptr;
        return after - 1;
    }
};

void ReadImages(Images& images) {
    uint32_t loaderData, link;
    if (!SafeRead32(ThreadBlockWord(TebProcess) + PebLoaderData, &loaderData) ||
        !SafeRead32(loaderData + LoaderLoadOrderList, &link))
        return;
    while (link != loaderData + LoaderLoadOrderList && images.count < MaxImages) {
        Image read{0, 0, link};
        if (!SafeRead32(link + EntryImageBase, &read.base) ||
            !SafeRead32(link + EntryImageSize, &read.size) || !SafeRead32(link, &link))
            return;
        Image* at = images.image + images.count++;
        for (; at > images.image && at[-1].base > read.base; --at) *at = at[-1];
        *at = read;
    }
}

// True when `address` lies in a section that the image's own headers mark
// as code.
bool InCode(const Image& image, uint32_t address) {
    // The file header's first word holds the section count in its high half,
    // its fifth the optional header's size in its low half.
    uint32_t headers, signature, machineAndSections, optionalBytes;
    if (!SafeRead32(image.base + offsetof(IMAGE_DOS_HEADER, e_lfanew), &headers) ||
        headers >= image.size || !SafeRead32(image.base + headers, &signature) ||
        signature != IMAGE_NT_SIGNATURE)
        return false;
    const uint32_t fileHeader = image.base + headers + sizeof signature;
    if (!SafeRead32(fileHeader, &machineAndSections) ||
        !SafeRead32(fileHeader + offsetof(IMAGE_FILE_HEADER, SizeOfOptionalHeader), &optionalBytes))
        return false;
    const uint32_t table = fileHeader + sizeof(IMAGE_FILE_HEADER) + (optionalBytes & 0xFFFF);
    const uint32_t sections = std::min<uint32_t>(machineAndSections >> 16, MaxSections);
    const uint32_t offset = address - image.base;
    for (uint32_t section = 0; section < sections; ++section) {
        const uint32_t header = table + section * sizeof(IMAGE_SECTION_HEADER);
        uint32_t start, bytes, flags;
        if (!SafeRead32(header + offsetof(IMAGE_SECTION_HEADER, VirtualAddress), &start) ||
            !SafeRead32(header + offsetof(IMAGE_SECTION_HEADER, Misc.VirtualSize), &bytes) ||
            !SafeRead32(header + offsetof(IMAGE_SECTION_HEADER, Characteristics), &flags))
            return false;
        if (offset - start < bytes) return flags & IMAGE_SCN_MEM_EXECUTE;
    }
    return false;
}

// The length of an FF /2 call, from its ModRM byte and, where that asks for
// one, its SIB byte.
int IndirectCallLength(uint8_t modrm, uint8_t sib) {
    const int mod = modrm >> 6, rm = modrm & 7;
    if (mod == 3) return 2;
    int length = 2;
    if (rm == 4) {
        ++length;
        if (mod == 0 && (sib & 7) == 5) length += 4;
    } else if (mod == 0 && rm == 5) {
        length += 4;
    }
    return length + (mod == 1 ? 1 : mod == 2 ? 4 : 0);
}

// True when the bytes before `address` are a call: E8 with its four bytes,
// or FF /2 in its register form or one of its memory forms.
bool FollowsCall(uint32_t address) {
    uint32_t words[2];
    if (!SafeRead32(address - 8, &words[0]) || !SafeRead32(address - 4, &words[1])) return false;
    uint8_t before[8];  // before[8 - n]: the byte n before the address
    std::memcpy(before, words, sizeof before);
    if (before[3] == 0xE8) return true;
    for (int length = 2; length <= 7; ++length) {
        const uint8_t* call = before + 8 - length;
        if (call[0] == 0xFF && (call[1] & 0x38) == 0x10 &&
            IndirectCallLength(call[1], length > 2 ? call[2] : 0) == length)
            return true;
    }
    return false;
}

// "Name+0x<offset>": the image's file name in the log's code page, as the
// ANSI functions would hand it out, and the address's offset from its base.
void WriteAddress(FILE* log, const Image& image, uint32_t address) {
    wchar_t wide[MAX_PATH + 1];
    uint32_t bytes, buffer;
    int characters = 0;
    if (SafeRead32(image.entry + EntryFileNameLength, &bytes) &&
        SafeRead32(image.entry + EntryFileNameBuffer, &buffer)) {
        const int named = std::min<int>((bytes & 0xFFFF) / 2, MAX_PATH);
        for (uint32_t pair; characters < named; characters += 2) {
            if (!SafeRead32(buffer + characters * 2, &pair)) break;
            std::memcpy(wide + characters, &pair, sizeof pair);
        }
        characters = std::min(characters, named);
    }
    char name[2 * MAX_PATH];  // a character takes up to two bytes
    const int length =
        WideCharToMultiByte(CP_ACP, 0, wide, characters, name, sizeof name, nullptr, nullptr);
    std::fprintf(log, "%.*s+0x%x", length, name, address - image.base);
}

}  // namespace

// The search starts where the game's stack pointer is at the lowest: a stub's
// pushes of its own are not known here, and any it made hold game values.
void WriteModuleLines(FILE* log, const RegisterSnapshot& registers) {
    Images images;
    ReadImages(images);

    struct Caller {
        uint32_t address;
        const Image* image;
    } callers[MaxCallers];
    int callerCount = 0;
    const uint32_t from = GameStackPointer(registers, 0), stackBase = ThreadBlockWord(TebStackBase);
    const uint32_t to = from < stackBase && stackBase - from < StackBytesSearched
                            ? stackBase
                            : from + StackBytesSearched;
    for (uint32_t at = from; at < to && callerCount < MaxCallers; at += 4) {
        uint32_t word;
        if (!SafeRead32(at, &word)) break;  // an unreadable page ends the search
        const Image* image = images.Holding(word);
        if (image && InCode(*image, word) && FollowsCall(word))
            callers[callerCount++] = {word, image};
    }
    if (callerCount > 0) {
        std::fputs("\t\t\t\t\tcalled from: ", log);
        for (int caller = 0; caller < callerCount; ++caller) {
            if (caller > 0) std::fputs(" < ", log);
            WriteAddress(log, *callers[caller].image, callers[caller].address);
        }
        std::fputs("\n", log);
    }

    static const char names[8][4] = {"eax", "ebx", "ecx", "edx", "esi", "edi", "esp", "ebp"};
    const uint32_t values[8] = {registers.eax, registers.ebx, registers.ecx, registers.edx,
                                registers.esi, registers.edi, registers.esp, registers.ebp};
    bool named = false;
    for (int i = 0; i < 8; ++i) {
        const Image* image = images.Holding(values[i]);
        if (!image) continue;
        std::fprintf(log, named ? ", %s=" : "\t\t\t\t\tmodules: %s=", names[i]);
        WriteAddress(log, *image, values[i]);
        named = true;
    }
    if (named) std::fputs("\n", log);
}
