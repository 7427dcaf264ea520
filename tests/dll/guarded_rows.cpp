#include "tests/dll/guarded_rows.h"

#include <fstream>
#include <regex>
#include <string>

namespace {

FaultsNoted* noting;

LONG WINAPI NoteFault(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (noting && (code == EXCEPTION_ACCESS_VIOLATION || code == STATUS_GUARD_PAGE_VIOLATION)) {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        noting->instructions.insert(reinterpret_cast<uint32_t>(record.ExceptionAddress));
        noting->touched.insert(record.NumberParameters >= 2 ? record.ExceptionInformation[1]
                                                            : 0xFFFFFFFF);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

FaultsNoted::FaultsNoted() : handler(AddVectoredExceptionHandler(1, NoteFault)) { noting = this; }

FaultsNoted::~FaultsNoted() {
    RemoveVectoredExceptionHandler(handler);
    noting = nullptr;
}

RowAtFault FirstRowOfACorruptCase(const HostModel& host, int otherThan) {
    const std::vector<HostModel::GuardedRow> rows = host.GuardedRows();
    for (const GuardCase& c : GuardCases()) {
        if (!c.corrupt || c.patch == otherThan) continue;
        FaultsNoted faults;
        PlayCase(c);
        if (faults.instructions.size() != 1) continue;
        for (const HostModel::GuardedRow& row : rows)
            if (faults.instructions.count(row.instruction)) return {&c, row};
    }
    return {};
}

std::set<int> PatchesWithListedUnguardedAccesses() {
    std::set<int> patches;
    std::ifstream page(GUARDS_PAGE);
    const std::regex row(R"(^\|\s*(\d+)\s*\|\s*`)");
    for (std::string line; std::getline(page, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row)) patches.insert(std::stoi(match[1]));
    }
    return patches;
}

WithoutRow::WithoutRow(const HostModel& host, uint32_t instruction)
    : row(host.RowAddress(instruction)), instruction(instruction) {
    const uint32_t none = 0xFFFFFFFF;
    if (row) WriteCode(row, &none, sizeof none);
}

WithoutRow::~WithoutRow() {
    if (row) WriteCode(row, &instruction, sizeof instruction);
}
