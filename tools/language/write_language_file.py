#!/usr/bin/env python3
"""Writes a language file (.lrf) from a readable source of texts.

The source holds one section per form:

    # a comment
    [FMessageBlock]                 the form's record (its FormName or Name)
    Caption = Question              a text property: caption, hint, text
    BBOk.Caption = OK               a component's property, by its Name
    PVTracks.Columns[0].Caption = Name
    LBKinds.Items += First line     one line of a string list
    MText.Font font= Arial, 0, 8    a font: face, charset, size in points
    0: Continue                     message string 0 of the form

A value is the rest of the line with its surrounding blanks trimmed; in
double quotes it keeps them. "\\n" stands for a line break, "\\t" for a tab,
"\\\\" for a backslash. The lines of one string list form one entry, where
its first line stands. Texts are written in the language's code page.

The file: a u16-length header string, the format byte 0x10, a second
header string, then the data block: a ternary search tree of the form names
(11-byte nodes: key byte, u32 record offset, u16 lower, equal and higher
links, each the distance from the link to the child), then the records
(u32 size S of the property section, u16 entry count, the entries; at 4 + S
a u16 string count, the u32 offset of each string from the record's start,
the u16-length strings). Little-endian throughout.
"""

import argparse
import re
import struct
import sys

FORMAT_BYTE = 0x10
MAX_TEXT = 1024
MAX_ENTRIES = 1024
NODE_BYTES = 11
TYPE_STRING, TYPE_LIST, TYPE_FONT = 1, 2, 3

CODE_PAGES = {"RUS": "cp1251", "UKR": "cp1251", "PLK": "cp1250"}


class SourceError(Exception):
    pass


def unescape(value, where):
    value = value.strip()
    if len(value) >= 2 and value[0] == value[-1] == '"':
        value = value[1:-1]
    out, i = [], 0
    while i < len(value):
        c = value[i]
        if c == "\\":
            nxt = value[i + 1 : i + 2]
            if nxt not in ("n", "t", "\\"):
                raise SourceError(f"{where}: unknown escape '\\{nxt}'")
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[nxt])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Form:
    def __init__(self, name):
        self.name = name
        self.entries = []  # [path, type, value]
        self.lists = {}  # path -> its entry
        self.paths = set()
        self.strings = {}


PROPERTY = re.compile(r"^([A-Za-z_][\w.\[\]]*)\s*(=|\+=|font=)(.*)$")
STRING = re.compile(r"^(\d+)\s*:(.*)$")


def parse(text):
    forms, form = {}, None
    for number, raw in enumerate(text.splitlines(), 1):
        where = f"line {number}"
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("[") and line.endswith("]"):
            name = line[1:-1].strip()
            if not name or name in forms:
                raise SourceError(f"{where}: form '{name}' is empty or given twice")
            form = forms[name] = Form(name)
            continue
        if form is None:
            raise SourceError(f"{where}: a text before the first [form]")
        m = STRING.match(line)
        if m:
            index = int(m.group(1))
            if index in form.strings:
                raise SourceError(f"{where}: message string {index} given twice")
            form.strings[index] = unescape(m.group(2), where)
            continue
        m = PROPERTY.match(line)
        if not m:
            raise SourceError(f"{where}: neither 'path = text', 'path += line', "
                              f"'path font= face, charset, size' nor 'N: text'")
        path, op, value = m.group(1), m.group(2), m.group(3)
        if op == "+=":
            if path in form.paths and path not in form.lists:
                raise SourceError(f"{where}: '{path}' is set twice")
            if path not in form.lists:
                form.lists[path] = [path, TYPE_LIST, []]
                form.entries.append(form.lists[path])
                form.paths.add(path)
            form.lists[path][2].append(unescape(value, where))
            continue
        if path in form.paths:
            raise SourceError(f"{where}: '{path}' is set twice")
        form.paths.add(path)
        if op == "=":
            form.entries.append([path, TYPE_STRING, unescape(value, where)])
        else:
            parts = [p.strip() for p in value.split(",")]
            if len(parts) != 3 or not parts[1].isdigit() or not parts[2].isdigit():
                raise SourceError(f"{where}: a font is 'face, charset, size'")
            face, charset, size = unescape(parts[0], where), int(parts[1]), int(parts[2])
            if charset > 255 or not 1 <= size <= 0xFFFF:
                raise SourceError(f"{where}: charset 0..255, size 1..65535")
            form.entries.append([path, TYPE_FONT, (face, charset, size)])
    return forms


class Encoder:
    def __init__(self, codec):
        self.codec = codec

    def text(self, value, what):
        try:
            data = value.encode(self.codec)
        except UnicodeEncodeError as error:
            raise SourceError(f"{what}: '{value}' has a character outside {self.codec}: {error}")
        if len(data) > MAX_TEXT:
            raise SourceError(f"{what}: longer than {MAX_TEXT} bytes")
        return struct.pack("<H", len(data)) + data


def record_bytes(form, enc):
    what = f"[{form.name}]"
    if len(form.entries) > MAX_ENTRIES:
        raise SourceError(f"{what}: more than {MAX_ENTRIES} entries")
    section = bytearray(struct.pack("<H", len(form.entries)))
    for path, kind, value in form.entries:
        section += enc.text(path, what) + bytes([kind])
        if kind == TYPE_STRING:
            section += enc.text(value, f"{what} {path}")
        elif kind == TYPE_LIST:
            if len(value) > 0xFFFF:
                raise SourceError(f"{what} {path}: too many lines")
            section += struct.pack("<H", len(value))
            for line in value:
                section += enc.text(line, f"{what} {path}")
        else:
            face, charset, size = value
            section += enc.text(face, f"{what} {path}") + struct.pack("<HH", charset, size)
    count = max(form.strings) + 1 if form.strings else 0
    if count > 0xFFFF:
        raise SourceError(f"{what}: message strings up to 65534")
    table_start = 4 + len(section) + 2
    offsets, strings = [], bytearray()
    for i in range(count):
        offsets.append(table_start + 4 * count + len(strings))
        strings += enc.text(form.strings.get(i, ""), f"{what} {i}")
    return (struct.pack("<I", len(section)) + section + struct.pack("<H", count)
            + b"".join(struct.pack("<I", o) for o in offsets) + strings)


class Node:
    def __init__(self, char):
        self.char, self.lower, self.equal, self.higher = char, None, None, None
        self.key = None  # the form whose name ends here


def insert(root, key, name):
    if root is None:
        root = Node(key[0])
    node, i = root, 0
    while True:
        c = key[i]
        if c < node.char:
            node.lower = node.lower or Node(c)
            node = node.lower
        elif c > node.char:
            node.higher = node.higher or Node(c)
            node = node.higher
        elif i + 1 == len(key):
            node.key = name
            return root
        else:
            i += 1
            node.equal = node.equal or Node(key[i])
            node = node.equal


def balanced_order(keys):
    """Medians first, so the tree's lower and higher branches stay short."""
    if not keys:
        return []
    mid = len(keys) // 2
    return [keys[mid]] + balanced_order(keys[:mid]) + balanced_order(keys[mid + 1 :])


def build(forms, language, codec):
    enc = Encoder(codec)
    keys = {}
    for name in forms:
        key = enc.text(name, f"[{name}]")[2:]
        keys[key] = name
    root = None
    for key in balanced_order(sorted(keys)):
        root = insert(root, key, keys[key])

    # Nodes in preorder: every child stands after its parent.
    order = []

    def visit(node):
        if node:
            order.append(node)
            visit(node.lower)
            visit(node.equal)
            visit(node.higher)

    visit(root)
    offset_of = {id(n): i * NODE_BYTES for i, n in enumerate(order)}
    records, position = {}, len(order) * NODE_BYTES
    record_data = bytearray()
    for name in forms:
        data = record_bytes(forms[name], enc)
        records[name] = position + len(record_data)
        record_data += data
    if position + len(record_data) > 0xFFFFFFFF:
        raise SourceError("the records exceed 4 GB")

    tree = bytearray()
    for node in order:
        here = offset_of[id(node)]
        links = []
        for field, child in ((5, node.lower), (7, node.equal), (9, node.higher)):
            link = offset_of[id(child)] - (here + field) if child else 0
            if link > 0xFFFF:
                raise SourceError("too many forms: a tree link exceeds 65535 bytes")
            links.append(link)
        tree += struct.pack("<BIHHH", node.char, records.get(node.key, 0), *links)
    if not order:
        tree += bytes(NODE_BYTES)  # an empty tree: a root that matches nothing

    header = enc.text("Notavio Pressa language file", "header")
    header += bytes([FORMAT_BYTE]) + enc.text(language, "header")
    return bytes(header + tree + record_data)


def keys(forms):
    """Every text a source gives: (form, path) and (form, message string)."""
    found = set()
    for form in forms.values():
        found.update((form.name, path) for path in form.paths)
        found.update((form.name, f"{index}:") for index in form.strings)
    return found


def check_keys(forms, reference):
    """A translation gives exactly the texts of the reference language."""
    ours, theirs = keys(forms), keys(reference)
    problems = [f"[{f}] {k} is missing" for f, k in sorted(theirs - ours)]
    problems += [f"[{f}] {k} is not in the reference" for f, k in sorted(ours - theirs)]
    if problems:
        raise SourceError("the keys differ from the reference:\n  " + "\n  ".join(problems))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", help="the readable texts (UTF-8)")
    parser.add_argument("output", help="the .lrf file to write")
    parser.add_argument("--language", default="ENU", help="the language code (ENU, RUS, ...)")
    parser.add_argument("--reference", help="the source whose keys this one must hold (UTF-8)")
    args = parser.parse_args()
    language = args.language.upper()
    codec = CODE_PAGES.get(language, "cp1252")
    try:
        with open(args.source, encoding="utf-8") as f:
            forms = parse(f.read())
        if args.reference:
            with open(args.reference, encoding="utf-8") as f:
                check_keys(forms, parse(f.read()))
        data = build(forms, language, codec)
    except SourceError as error:
        sys.exit(f"{args.source}: {error}")
    with open(args.output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
