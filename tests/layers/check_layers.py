#!/usr/bin/env python3
"""Checks that every include under src/ runs down the layers.

Each folder of src/ is one layer. A file may include its own folder, the
folders of its own layer and those of lower layers, never a higher one. The
core (what builds into dmrcps_core, and the cli) includes no Qt header and no
file of the Qt side. Which sources of a folder are Qt ones is read from the
folder's CMakeLists.txt: the files it adds to dmrcps_gui or to the dmrcps
program; a header is on the side of the source of the same name.

Usage: check_layers.py SRC_DIR       report every fault, exit 1 if any
       check_layers.py --self-test   run the check on the fixture tree
"""
import os
import re
import sys

# The order of the layers, lowest first: written here once.
LAYERS = {
    "resources": 1,
    "image": 1,
    "codeplug": 2,
    "widgets": 2,
    "document": 3,
    "link": 4,
    "service": 4,
    "exchange": 4,
    "hub": 4,
    "editors": 5,
    "app": 6,
    "cli": 6,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9]*|Qt[A-Za-z0-9]*/.*)$")
GUI_SOURCES = re.compile(
    r"(?:target_sources\(\s*dmrcps_gui\s+PRIVATE|add_executable\(\s*dmrcps\s)(.*?)\)", re.S)


def gui_stems(folder_path):
    """The stems of the files a folder's CMakeLists.txt adds to the Qt side."""
    cmake = os.path.join(folder_path, "CMakeLists.txt")
    if not os.path.exists(cmake):
        return set()
    with open(cmake, encoding="utf-8") as f:
        text = f.read()
    stems = set()
    for block in GUI_SOURCES.findall(text):
        for word in block.split():
            if word.endswith(".cpp"):
                stems.add(os.path.splitext(word)[0])
    return stems


def is_qt_file(src, rel):
    folder = rel.split("/", 1)[0]
    stem = os.path.splitext(os.path.basename(rel))[0]
    return stem in gui_stems(os.path.join(src, folder))


def check(src):
    faults = []
    for dirpath, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if "/" not in rel:
                continue
            folder = rel.split("/", 1)[0]
            if folder not in LAYERS:
                faults.append(f"{rel}: folder '{folder}' has no layer; add it to the check")
                continue
            qt_file = is_qt_file(src, rel)
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                where = f"{rel}:{number}"
                if kind == "<":
                    if not qt_file and QT_HEADER.match(target):
                        faults.append(f"{where}: core file includes Qt header <{target}>")
                    continue
                if "/" not in target:
                    continue  # beside the file, in its own folder
                to = target.split("/", 1)[0]
                if to not in LAYERS:
                    continue
                if LAYERS[to] > LAYERS[folder]:
                    faults.append(
                        f"{where}: '{folder}' (layer {LAYERS[folder]}) includes "
                        f"\"{target}\" of '{to}' (layer {LAYERS[to]})")
                elif not qt_file and os.path.exists(os.path.join(src, target)) and \
                        is_qt_file(src, target):
                    faults.append(f"{where}: core file includes Qt-side file \"{target}\"")
    return faults


def self_test():
    here = os.path.dirname(os.path.abspath(__file__))
    faults = check(os.path.join(here, "fixture", "src"))
    expected = [
        "image/bad_up.h:3: 'image' (layer 1) includes \"editors/view.h\" of 'editors' (layer 5)",
        "codeplug/bad_qt.cpp:2: core file includes Qt header <QString>",
        "editors/model.cpp:2: core file includes Qt-side file \"editors/view.h\"",
    ]
    missing = [e for e in expected if e not in faults]
    extra = [f for f in faults if f not in expected]
    for e in missing:
        print(f"not caught: {e}")
    for f in extra:
        print(f"reported wrongly: {f}")
    return 1 if missing or extra else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) against the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
