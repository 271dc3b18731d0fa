#!/usr/bin/env python3
"""Fails when the engine library holds writable state outside its start-up tables.

Every running state of the engine belongs to an Engine object, so two Engines in one process
never share anything they write. The only writable data at file scope are the tables filled
once at start-up (initialize_engine_tables) and read-only after; they live in the files named in
START_UP_TABLES. Anything else in a writable section (.bss, .data, thread-local) is printed as
"object: symbol" and fails the check.

Usage: engine_state.py OBJDUMP ENGINE_LIBRARY
"""

import re
import subprocess
import sys

# The objects whose writable data are the start-up tables, and the guard that fills them once.
START_UP_TABLES = ("tables.cpp.o", "keys.cpp.o", "line_counts.cpp.o")
START_UP_GUARD = ("initialize_engine_tables()::filled",
                  "guard variable for initialize_engine_tables()::filled")

WRITABLE = re.compile(r"^\.(bss|data|tbss|tdata)")
MEMBER = re.compile(r"^(\S+):\s+file format")
# address, seven columns of flags, section TAB size, name
SYMBOL = re.compile(r"^[0-9a-f]+ (.{7}) (\S+)\t[0-9a-f]+ (.*)$")
# The compiler's own references to the exception personality routine and type information.
COMPILER_OWN = re.compile(r"^DW\.ref\.")


def writable_symbols(objdump, library):
    """(object, symbol) for each data object in a writable section of the library."""
    listing = subprocess.run([objdump, "-t", "-C", library], check=True, capture_output=True,
                             text=True).stdout
    member = None
    found = []
    for line in listing.splitlines():
        header = MEMBER.match(line)
        if header:
            member = header.group(1)
            continue
        entry = SYMBOL.match(line)
        if not entry:
            continue
        flags, section, name = entry.groups()
        name = name.removeprefix(".hidden ")
        # Sections (flag d) and files (f) name themselves; a thread-local object has no O flag.
        if "d" in flags or "f" in flags:
            continue
        if not WRITABLE.match(section) or section.startswith(".data.rel.ro"):
            continue
        if COMPILER_OWN.match(name):
            continue
        found.append((member, name))
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    objdump, library = sys.argv[1], sys.argv[2]
    strays = [(member, name) for member, name in writable_symbols(objdump, library)
              if member not in START_UP_TABLES and name not in START_UP_GUARD]
    for member, name in strays:
        print(f"{member}: {name}")
    if strays:
        print(f"{len(strays)} writable objects outside the start-up tables", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
