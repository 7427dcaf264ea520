// The list and heap checks run on whatever the game's registers hold: none of
// them may fault, whichever pointers are bad.
#include <gtest/gtest.h>
#include <windows.h>

#include "patch/guard.h"
#include "tests/rig/scratch_directory.h"

extern "C" {
#define CHECK(name) uint32_t __attribute__((stdcall)) name(RegisterSnapshot)
CHECK(Patch0Check);
CHECK(Patch1Check);
CHECK(Patch2Check);
CHECK(Patch3CheckBlock);
CHECK(Patch3CheckNext);
CHECK(Patch4Check);
CHECK(Patch5Check);
#undef CHECK
}

namespace {

TEST(HeapChecks, NeverFaultWhateverTheRegistersHold) {
    ScratchDirectory directory;  // receives the reports
    auto page = [](DWORD protection) {
        return reinterpret_cast<uint32_t>(VirtualAlloc(nullptr, 0x1000, MEM_COMMIT, protection));
    };
    const uint32_t readOnly = page(PAGE_READONLY), noAccess = page(PAGE_NOACCESS);
    const uint32_t hostile[] = {0, 4, 0xFFFFFFFF, 0xFFFFFFFC, readOnly, noAccess, noAccess - 2};
    const struct {
        const char* name;
        uint32_t(__attribute__((stdcall)) * check)(RegisterSnapshot);
    } checks[] = {
        {"patch 0", Patch0Check},           {"patch 1", Patch1Check},
        {"patch 2", Patch2Check},           {"patch 3, block", Patch3CheckBlock},
        {"patch 3, next", Patch3CheckNext}, {"patch 4", Patch4Check},
        {"patch 5", Patch5Check},
    };
    for (const auto& c : checks) {
        for (uint32_t value : hostile) {
            const RegisterSnapshot all = {value, value, value, value, value, value, value, value};
            const uint32_t verdict = c.check(all);
            EXPECT_LE(verdict, 1u) << c.name << " with every register " << std::hex << value;
        }
    }
    VirtualFree(reinterpret_cast<void*>(readOnly), 0, MEM_RELEASE);
    VirtualFree(reinterpret_cast<void*>(noAccess), 0, MEM_RELEASE);
}

}  // namespace
