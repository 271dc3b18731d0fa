#!/usr/bin/env python3
"""Installs the build into a scratch prefix and checks what the desktop needs to open game
files with Hanborel: the programs, the menu entry naming both file types and taking the file
as an argument, and the XQF file type (PGN's, application/x-chess-pgn, is the desktop's own).

Usage: installed_files.py BUILD_DIR
"""

import configparser
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

MIME_NS = "{http://www.freedesktop.org/standards/shared-mime-info}"


def check(prefix):
    problems = []
    for program in ("bin/hanborel", "bin/tervalo"):
        if not os.access(os.path.join(prefix, program), os.X_OK):
            problems.append(f"{program} is not installed")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(prefix, "share/applications/hanborel.desktop"), encoding="utf-8")
    if not entry.has_section("Desktop Entry"):
        return problems + ["share/applications/hanborel.desktop is missing"]
    section = entry["Desktop Entry"]
    types = [t for t in section.get("MimeType", "").split(";") if t]
    for wanted in ("application/x-chess-pgn", "application/x-xqf"):
        if wanted not in types:
            problems.append(f"the menu entry does not open {wanted}")
    if "%f" not in section.get("Exec", "").split():
        problems.append("the menu entry does not pass the file to the program")

    package = os.path.join(prefix, "share/mime/packages/hanborel.xml")
    try:
        root = ElementTree.parse(package).getroot()
    except (OSError, ElementTree.ParseError) as error:
        return problems + [f"{package}: {error}"]
    xqf = [t for t in root.findall(MIME_NS + "mime-type") if t.get("type") == "application/x-xqf"]
    if not xqf or "*.xqf" not in [g.get("pattern") for g in xqf[0].findall(MIME_NS + "glob")]:
        problems.append("the XQF file type does not name *.xqf")
    return problems


def main():
    build = sys.argv[1]
    with tempfile.TemporaryDirectory() as prefix:
        install = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                                 capture_output=True, text=True)
        if install.returncode != 0:
            print(install.stdout + install.stderr)
            return 1
        problems = check(prefix)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
