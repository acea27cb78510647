#!/usr/bin/env python3
"""Writes the program's tagged-text page files from readable sources.

    write_pages.py pages --language LANG [--suffix .xml] SOURCE OUT.xcf
    write_pages.py feed --language LANG SOURCE.rss OUT.rss

"pages" makes a ".xcf" container (the helper panel's pages, a lesson's
explanation pages) from a source of topics:

    # a comment
    == Main                       starts the topic "Main" (+ the suffix)
    ! Welcome                     a heading
    No score is open. [cmd://Open|Open a score].
                                  a paragraph; [URL|text] is a link that
                                  the panel acts on, [>Topic|text] a link to
                                  another topic of the same file
    <line/>                       a line that starts with "<" is tagged text
                                  as it stands
    == @tips 51                   one topic "1" to "51", each a paragraph
                                  of the lines that follow, taken in turn

The container: u8 0xF0, u16 topic count, the entries (u16 length, the name,
u32 offset of the record), u8 0xF2 and an empty picture index; each record
u8 0xF1, u32 length, the tagged text. "feed" re-encodes an RSS file (its
encoding declaration too). Texts are written in the language's code page:
a character the code page lacks is an error, not a question mark.
"""

import argparse
import re
import struct
import sys

CODE_PAGES = {"RUS": "cp1251", "UKR": "cp1251", "PLK": "cp1250"}
HEADING = "<text><font size=13 style=BOLD color=000080>{}</font></text>"
LINK = "<href url={}><font color=0040C0 style=UNDERLINE>{}</font></href>"
TOPIC_LINK = "<gref url={}><font color=0040C0 style=UNDERLINE>{}</font></gref>"
INLINE = re.compile(r"\[(>?)([^|\]\s]+)\|([^\]]+)\]")


class SourceError(Exception):
    pass


def code_page(language):
    return CODE_PAGES.get(language.upper(), "cp1252")


def encode(text, language, where):
    try:
        return text.encode(code_page(language))
    except UnicodeEncodeError as e:
        raise SourceError(f"{where}: '{text[e.start:e.end]}' is not in {code_page(language)}")


def check_text(text, where):
    # The tagged text has no escapes: a "<" would start a tag, and a quote
    # opening a text runs to the next quote.
    if "<" in text:
        raise SourceError(f"{where}: '<' only stands in tagged lines")
    for piece in re.split(r"\[[^\]]*\]", text):
        stripped = piece.lstrip()
        if stripped[:1] in ("'", '"') and stripped.count(stripped[0]) < 2:
            raise SourceError(f"{where}: a text may not begin with an unmatched quote")


def paragraph(line, where, suffix):
    check_text(line, where)

    def link(m):
        if m.group(1):
            return TOPIC_LINK.format(m.group(2) + suffix, m.group(3))
        return LINK.format(m.group(2), m.group(3))

    return "<p>" + INLINE.sub(link, line) + "</p>"


def read_topics(path, suffix):
    topics, current, tips = [], None, None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = f"{path}:{number}"
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("=="):
                name = line[2:].strip()
                if name.startswith("@tips"):
                    count = name.split()[1:]
                    if len(count) != 1 or not count[0].isdigit():
                        raise SourceError(f"{where}: '== @tips COUNT'")
                    tips = (int(count[0]), [])
                    current = None
                    continue
                if not name or " " in name:
                    raise SourceError(f"{where}: a topic name is one word")
                if any(t[0] == name + suffix for t in topics):
                    raise SourceError(f"{where}: topic '{name}' twice")
                current = [name + suffix, []]
                topics.append(current)
                continue
            if current is None and tips is None:
                raise SourceError(f"{where}: text before the first topic")
            if line.startswith("<"):
                text = line
            elif line.startswith("!"):
                check_text(line[1:], where)
                text = HEADING.format(line[1:].strip())
            else:
                text = paragraph(line, where, suffix)
            if current is not None:
                current[1].append(text)
            else:
                tips[1].append(text)
    if tips:
        count, lines = tips
        if not lines:
            raise SourceError(f"{path}: '@tips' without tips")
        for n in range(1, count + 1):
            topics.append([str(n) + suffix, [lines[(n - 1) % len(lines)]]])
    return [(name, "<xml>" + "".join(body) + "</xml>") for name, body in topics]


def container(topics, language, where):
    names = [encode(name, language, where) for name, _ in topics]
    texts = [encode(text, language, f"{where}, topic {name}") for name, text in topics]
    index_size = 1 + 2 + sum(2 + len(n) + 4 for n in names) + 1 + 2
    index, records = bytearray([0xF0]) + struct.pack("<H", len(names)), bytearray()
    for name, text in zip(names, texts):
        index += struct.pack("<H", len(name)) + name
        index += struct.pack("<I", index_size + len(records))
        records += bytes([0xF1]) + struct.pack("<I", len(text)) + text
    index += bytes([0xF2]) + struct.pack("<H", 0)
    assert len(index) == index_size
    return bytes(index + records)


def feed(path, language):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    declared = 'encoding="{}"'.format(code_page(language).replace("cp", "windows-"))
    text = re.sub(r'encoding="[^"]*"', declared, text, count=1)
    return encode(text, language, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kind", choices=["pages", "feed"])
    parser.add_argument("--language", required=True)
    parser.add_argument("--suffix", default="")
    parser.add_argument("source")
    parser.add_argument("output")
    args = parser.parse_args()
    try:
        if args.kind == "pages":
            data = container(read_topics(args.source, args.suffix), args.language, args.source)
        else:
            data = feed(args.source, args.language)
    except SourceError as e:
        print(f"write_pages: {e}", file=sys.stderr)
        return 1
    with open(args.output, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
