#!/usr/bin/env python3
"""Compiles the user's guide of one language into its help file.

    make_help.py --language LANG --sources tools/help OUT.chm

The topics are listed in SOURCES/topics.txt, one path a line, in the order
of the contents; SOURCES/LANG/ holds one HTML fragment per topic, whose
first line is its heading (<h1>...</h1>). Each fragment is given the page
around it (title, style, the way back to the contents) and the whole is
compiled with chmcmd. A topic missing in the language, a fragment without a
heading or a link to a topic that does not exist stops the build.
"""

import argparse
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

LANGUAGE_IDS = {
    "ENU": "0x409 English (United States)",
    "DEU": "0x407 German (Germany)",
    "RUS": "0x419 Russian",
}

PAGE = """<!DOCTYPE html>
<html lang="{lang}"><head><meta charset="utf-8"><title>{title}</title>
<style>
body {{ font-family: sans-serif; margin: 12px; }}
h1 {{ color: #000080; font-size: 16pt; }}
h2 {{ color: #000080; font-size: 13pt; }}
table {{ border-collapse: collapse; }}
td, th {{ border: 1px solid #b0b8c8; padding: 3px 6px; vertical-align: top; }}
th {{ background: #ecedf1; text-align: left; }}
p.nav {{ font-size: 9pt; }}
</style></head>
<body>
<p class="nav"><a href="{root}Introduction.htm">{contents}</a></p>
{body}
</body></html>
"""

CONTENTS_WORD = {"ENU": "Contents", "DEU": "Inhalt", "RUS": "Содержание"}
HEADING = re.compile(r"^\s*<h1>(.+?)</h1>")
LINK = re.compile(r'href="([^"#:]+)(#[^"]*)?"')


class SourceError(Exception):
    pass


def read_topics(sources, language):
    with open(os.path.join(sources, "topics.txt"), encoding="utf-8") as f:
        paths = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    topics = []
    for path in paths:
        file = os.path.join(sources, language, path)
        if not os.path.isfile(file):
            raise SourceError(f"{language}: the topic {path} is missing")
        with open(file, encoding="utf-8") as f:
            body = f.read()
        m = HEADING.match(body)
        if not m:
            raise SourceError(f"{file}: the first line must be the <h1> heading")
        topics.append((path, html.unescape(re.sub("<[^>]+>", "", m.group(1))), body))
    return topics


def check_links(topics):
    known = {path for path, _, _ in topics}
    for path, _, body in topics:
        folder = os.path.dirname(path)
        for m in LINK.finditer(body):
            target = os.path.normpath(os.path.join(folder, m.group(1))).replace(os.sep, "/")
            if target not in known:
                raise SourceError(f"{path}: the link to {m.group(1)} leads to no topic")


def contents_file(topics):
    items = "".join(
        '<li><object type="text/sitemap"><param name="Name" value="{}">'
        '<param name="Local" value="{}"></object>\n'.format(html.escape(title), path)
        for path, title, _ in topics
    )
    return ("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<html><body>\n<ul>\n"
            + items + "</ul>\n</body></html>\n")


def project_file(language, topics, title):
    files = "\n".join(path for path, _, _ in topics)
    return (
        "[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=out.chm\n"
        "Contents file=contents.hhc\nDefault topic=Introduction.htm\n"
        f"Language={LANGUAGE_IDS[language]}\nTitle={title}\nFull-text search=No\n\n"
        f"[FILES]\n{files}\n"
    )


def build(language, sources, output, chmcmd):
    topics = read_topics(sources, language)
    check_links(topics)
    with tempfile.TemporaryDirectory() as work:
        for path, title, body in topics:
            depth = path.count("/")
            page = PAGE.format(lang=language[:2].lower(), title=html.escape(title),
                               root="../" * depth, contents=CONTENTS_WORD[language], body=body)
            file = os.path.join(work, path)
            os.makedirs(os.path.dirname(file), exist_ok=True)
            with open(file, "w", encoding="utf-8") as f:
                f.write(page)
        with open(os.path.join(work, "contents.hhc"), "w", encoding="utf-8") as f:
            f.write(contents_file(topics))
        with open(os.path.join(work, "help.hhp"), "w", encoding="utf-8") as f:
            f.write(project_file(language, topics, topics[0][1]))
        run = subprocess.run([chmcmd, "--no-html-scan", "help.hhp"], cwd=work,
                             capture_output=True, text=True)
        made = os.path.join(work, "out.chm")
        if run.returncode != 0 or not os.path.isfile(made):
            raise SourceError("chmcmd failed:\n" + run.stdout + run.stderr)
        shutil.move(made, output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--language", required=True, choices=sorted(LANGUAGE_IDS))
    parser.add_argument("--sources", required=True)
    parser.add_argument("--chmcmd", default="chmcmd")
    parser.add_argument("output")
    args = parser.parse_args()
    try:
        build(args.language, args.sources, os.path.abspath(args.output), args.chmcmd)
    except SourceError as e:
        print(f"make_help: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
