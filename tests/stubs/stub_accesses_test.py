#!/usr/bin/env python3
"""Reads the built stubs: all their code lies between the stubs' bounds, and
every instruction in the stubs' code that addresses
memory through a register other than ESP (or EBP at a site where the game
keeps its frame pointer there) must have a row in the table of guarded
accesses, or stand on the short list of unguarded accesses in docs/guards.md.

Usage: stub_accesses_test.py BUILD_DIR GUARDS_PAGE"""
import re
import subprocess
import sys

OBJDUMP = "i686-w64-mingw32-objdump"

# Sites where EBP is the game's frame pointer: an access through it is one
# to the game's own stack frame.
EBP_FRAME_PATCHES = set()

REGISTERS = ("eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp")
NO_ACCESS = ("lea", "nop")


def symbols(link_map):
    found = {}
    for line in open(link_map, encoding="latin-1"):
        words = line.split()
        if len(words) == 2 and words[0].startswith("0x"):
            found[words[1]] = int(words[0], 16)
    return found


def stub_code_sections(link_map):
    """The code sections the stub files put into the link: (name, address, size)."""
    lines = open(link_map, encoding="latin-1").read().splitlines()
    for number, line in enumerate(lines):
        words = line.split()
        if not words or not words[0].startswith(".text"):
            continue
        if len(words) == 1 and number + 1 < len(lines):
            words += lines[number + 1].split()
        if len(words) == 4 and re.search(r"\((heap|extradata|interface|render)_stubs\.S\.obj\)$",
                                         words[3]):
            yield words[0], int(words[1], 16), int(words[2], 16)


def normalized(instruction):
    text = instruction.lower()
    text = re.sub(r"\b(dword|word|byte|qword|tbyte) ptr\b", "", text)
    text = re.sub(r"\b(ds|es|ss):", "", text)
    text = re.sub(r"0x0*([0-9a-f]+)", r"0x\1", text)
    return re.sub(r"\s+", "", text)


def instructions(dll, begin, end):
    listing = subprocess.run(
        [OBJDUMP, "-d", "-M", "intel", "--no-show-raw-insn",
         "--start-address=%#x" % begin, "--stop-address=%#x" % end, dll],
        check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        match = re.match(r"\s*([0-9a-f]+):\s+(.*\S)\s*$", line)
        if match:
            yield int(match.group(1), 16), match.group(2).split("#")[0].strip()


def table_rows(dll, begin, end):
    dump = subprocess.run(
        [OBJDUMP, "-s", "--start-address=%#x" % begin, "--stop-address=%#x" % end, dll],
        check=True, capture_output=True, text=True).stdout
    data = b""
    for line in dump.splitlines():
        match = re.match(r"\s*[0-9a-f]+ ((?:[0-9a-f]{2,8} ?){1,4})", line)
        if match and not line.startswith("Contents"):
            data += bytes.fromhex(match.group(1).replace(" ", ""))
    words = [int.from_bytes(data[i:i + 4], "little") for i in range(0, len(data) - 3, 4)]
    return {words[i]: words[i + 1] for i in range(0, len(words) - 1, 2)}


def registers_addressed(instruction):
    used = set()
    for operand in re.findall(r"\[([^\]]*)\]", instruction):
        used.update(word for word in re.findall(r"[a-z]+", operand) if word in REGISTERS)
    return used


def short_list(page):
    """The documented unguarded accesses: table lines `| patch | `instruction` | why |`
    of docs/guards.md."""
    listed = set()
    for line in open(page, encoding="utf-8"):
        match = re.match(r"\|\s*(\d+)\s*\|\s*`([^`]+)`\s*\|", line)
        if match:
            listed.add((int(match.group(1)), normalized(match.group(2))))
    return listed


def main():
    build, page = sys.argv[1], sys.argv[2]
    found = symbols(build + "/Nuvrel.map")
    dll = build + "/Nuvrel.dll"
    entries = sorted((address, int(name[5:-4])) for name, address in found.items()
                     if re.fullmatch(r"Patch\d+Stub", name))
    if len(entries) != 70:
        print("the link map names %d stubs, not 70" % len(entries))
        return 1
    begin, end = found["GuardStubsBegin"], found["GuardStubsEnd"]
    faults = ["%s at %#x lies outside the stubs' bounds" % (name, address)
              for name, address, size in stub_code_sections(build + "/Nuvrel.map")
              if size and not begin <= address < address + size <= end]
    rows = table_rows(dll, found["GuardedAccessesBegin"], found["GuardedAccessesEnd"])
    listed = short_list(page)
    accesses = 0
    seen_rows = set()
    for address, instruction in instructions(dll, begin, end):
        mnemonic = instruction.split()[0]
        if mnemonic in NO_ACCESS:
            continue
        patch = None
        for entry, holder in entries:  # in the order of their addresses
            if entry <= address:
                patch = holder
        used = registers_addressed(instruction) - {"esp"}
        if patch in EBP_FRAME_PATCHES:
            used -= {"ebp"}
        if not used:
            continue
        accesses += 1
        if address in rows:
            seen_rows.add(address)
            continue
        if (patch, normalized(instruction)) not in listed:
            faults.append("patch %s, %#x: %s has no row and is not on the list of docs/guards.md"
                          % (patch, address, instruction))
    for address in sorted(set(rows) - seen_rows):
        if begin <= address < end:
            faults.append("the row of %#x names no access through a register" % address)
    print("%d accesses through game registers in the stubs, %d rows" % (accesses, len(rows)))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
