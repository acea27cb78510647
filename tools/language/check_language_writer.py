#!/usr/bin/env python3
"""Checks that the language writer refuses texts it cannot write faithfully,
naming the line, and writes nothing then."""

import os
import subprocess
import sys
import tempfile

WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "write_language_file.py")

REFERENCE = "[A]\nCaption = Title\nItems += one\n0: Yes\n[B]\n2: No\n"

# (what, source, language, a word the message must hold); a source with a
# reference is checked against its keys.
REFUSED = [
    ("a text before any form", "Caption = x\n", "ENU", "line 1"),
    ("a form given twice", "[A]\n[A]\n", "ENU", "line 2"),
    ("a property set twice", "[A]\nCaption = x\nCaption = y\n", "ENU", "line 3"),
    ("a list after a text of its path", "[A]\nItems = x\nItems += y\n", "ENU", "line 3"),
    ("a message string given twice", "[A]\n0: x\n0: y\n", "ENU", "line 3"),
    ("a line of no known form", "[A]\njust words\n", "ENU", "line 2"),
    ("an unknown escape", "[A]\nCaption = a\\qb\n", "ENU", "line 2"),
    ("a font without its size", "[A]\nFont font= Arial, 0\n", "ENU", "line 2"),
    ("a charset beyond a byte", "[A]\nFont font= Arial, 256, 8\n", "ENU", "line 2"),
    ("a character outside the code page", "[A]\nCaption = Ж\n", "ENU", "cp1252"),
    ("a text beyond 1024 bytes", "[A]\nCaption = " + "x" * 1025 + "\n", "ENU", "1024"),
    ("a translation without a text of the reference",
     "[A]\nCaption = Titel\nItems += eins\n0: Ja\n", "DEU", "[B] 2: is missing", REFERENCE),
    ("a translation with a text the reference lacks",
     "[A]\nCaption = Titel\nHint = Tipp\nItems += eins\n0: Ja\n[B]\n2: Nein\n", "DEU",
     "[A] Hint is not in the reference", REFERENCE),
]


def run(source, language, folder, reference=None):
    src = os.path.join(folder, "texts.txt")
    out = os.path.join(folder, "out.lrf")
    if os.path.exists(out):
        os.remove(out)
    with open(src, "w", encoding="utf-8") as f:
        f.write(source)
    command = [sys.executable, WRITER, "--language", language, src, out]
    if reference:
        ref = os.path.join(folder, "reference.txt")
        with open(ref, "w", encoding="utf-8") as f:
            f.write(reference)
        command[2:2] = ["--reference", ref]
    result = subprocess.run(command, capture_output=True, text=True)
    return result, os.path.exists(out)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for what, source, language, word, *reference in REFUSED:
            result, written = run(source, language, folder, *reference)
            if result.returncode == 0 or written or word not in result.stderr:
                failures.append(f"{what}: exit {result.returncode}, written {written}, "
                                f"said {result.stderr.strip()!r}")
        # The same text in the right code page is written.
        result, written = run("[A]\nCaption = Ж\n", "RUS", folder)
        if result.returncode != 0 or not written:
            failures.append(f"a Cyrillic text for RUS: {result.stderr.strip()!r}")
        # A translation with the reference's keys, in another order, is written.
        result, written = run("[B]\n2: Nein\n[A]\n0: Ja\nItems += eins\nItems += zwei\n"
                              "Caption = Titel\n", "DEU", folder, REFERENCE)
        if result.returncode != 0 or not written:
            failures.append(f"a translation with the same keys: {result.stderr.strip()!r}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(REFUSED) + 2 - len(failures)} of {len(REFUSED) + 2} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
