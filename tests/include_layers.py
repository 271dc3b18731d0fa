#!/usr/bin/env python3
"""Fails on an #include that runs against the program's layers, printing file:line of each.

Inside the engine a folder may include its own folder and the ones below it:
    engine/board, engine/text  <-  engine/eval  <-  engine/search  <-  engine/book
    <-  engine/tune (the evaluation's tuner), the engine's top (engine/*.h, engine/*.cpp)
Above the engine:  engine  <-  game  <-  library  <-  app, cli  (app and cli never include
each other). Nothing in engine/, game/ or library/ includes Qt.

Usage: include_layers.py SOURCE_DIR
"""

import os
import re
import sys

SCANNED = ("engine", "game", "library", "app", "cli")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# Rank of each layer: a file may include a layer of its own rank or lower. app and cli share a
# rank but are kept apart by PEERS.
ENGINE_RANKS = {"board": 0, "text": 0, "eval": 1, "search": 2, "book": 3, "tune": 4}
ENGINE_TOP = 4
GAME = 5
LIBRARY = 6
PROGRAMS = 7
PEERS = {"app": "cli", "cli": "app"}
NO_QT = ("engine", "game", "library")

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLED = re.compile(r"^\s*#\s*include\s*<([^>]+)>")


def layer_of(path):
    """(name, rank) of a path relative to the source folder, or None outside the layers."""
    parts = path.replace(os.sep, "/").split("/")
    top = parts[0]
    if top == "engine":
        if len(parts) == 2:
            return "engine", ENGINE_TOP
        sub = parts[1]
        if sub not in ENGINE_RANKS:
            return None
        return "engine/" + sub, ENGINE_RANKS[sub]
    if top == "game":
        return "game", GAME
    if top == "library":
        return "library", LIBRARY
    if top in ("app", "cli"):
        return top, PROGRAMS
    return None


def included_path(root, source, name):
    """The included file relative to root: project paths as written, else beside the source."""
    if layer_of(name) is not None:
        return name
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    return None  # a generated or system header


def is_qt(name):
    return name.startswith("Q") or name.startswith("qt")


def faults_in(root, source):
    own_name, own_rank = layer_of(source)
    own_top = own_name.split("/")[0]
    with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        quoted = QUOTED.match(line)
        angled = ANGLED.match(line)
        where = "%s:%d: %s" % (source, number, line.strip())
        if angled and own_top in NO_QT and is_qt(angled.group(1)):
            yield where + "  (Qt below app/)"
        if not quoted:
            continue
        if own_top in NO_QT and is_qt(os.path.basename(quoted.group(1))):
            yield where + "  (Qt below app/)"
            continue
        target = included_path(root, source, quoted.group(1))
        if target is None:
            continue
        layer = layer_of(target)
        if layer is None:
            continue
        name, rank = layer
        if rank > own_rank or PEERS.get(own_top) == name:
            yield where + "  (%s may not include %s)" % (own_name, name)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    root = sys.argv[1]
    faults = []
    for top in SCANNED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                source = os.path.relpath(os.path.join(folder, file), root)
                if layer_of(source) is None:
                    faults.append("%s: in no layer (a new engine folder needs a rank here)" % source)
                    continue
                faults.extend(faults_in(root, source))
    for fault in faults:
        print(fault)
    if faults:
        print("%d include(s) against the layers" % len(faults))
        return 1
    print("every include runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
