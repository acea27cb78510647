#!/usr/bin/env python3
"""Checks that the language writer refuses texts it cannot write faithfully,
naming the line, and writes nothing then."""

import os
import subprocess
import sys
import tempfile

WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "write_language_file.py")

# (what, source, language, a word the message must hold)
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
]


def run(source, language, folder):
    src = os.path.join(folder, "texts.txt")
    out = os.path.join(folder, "out.lrf")
    if os.path.exists(out):
        os.remove(out)
    with open(src, "w", encoding="utf-8") as f:
        f.write(source)
    result = subprocess.run([sys.executable, WRITER, "--language", language, src, out],
                            capture_output=True, text=True)
    return result, os.path.exists(out)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for what, source, language, word in REFUSED:
            result, written = run(source, language, folder)
            if result.returncode == 0 or written or word not in result.stderr:
                failures.append(f"{what}: exit {result.returncode}, written {written}, "
                                f"said {result.stderr.strip()!r}")
        # The same text in the right code page is written.
        result, written = run("[A]\nCaption = Ж\n", "RUS", folder)
        if result.returncode != 0 or not written:
            failures.append(f"a Cyrillic text for RUS: {result.stderr.strip()!r}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(REFUSED) + 1 - len(failures)} of {len(REFUSED) + 1} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
