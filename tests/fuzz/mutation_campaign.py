#!/usr/bin/env python3
"""A seeded campaign of damaged files against the readers, run through nvtool.

Mutants of real seed files (MIDI, MusicXML, native documents) are written with
a fixed seed, each is opened with `nvtool dump` under a time and memory limit,
and the outcome is sorted:

  crash     the process died of a signal, or a sanitizer reported
  hang      it did not finish within the time limit
  silent    exit 0 with fewer notes than its seed and nothing on stderr
  reported  exit 1 with a message
  loaded    everything else (exit 0 with all the seed's notes, or more)

A silent outcome is a fault unless the mutant is itself a valid file (a
note-on turned into a note-off, say): each is listed with its mutation so
that it can be looked at.

  tests/fuzz/mutation_campaign.py --nvtool build/release/bin/nvtool \
      --corpus ../shared/corpus --count 2000 --out /tmp/campaign
"""
import argparse
import collections
import concurrent.futures
import os
import random
import re
import resource
import signal
import subprocess
import sys
from pathlib import Path

NOTE = re.compile(rb'"class": "TNvNote"')
SANITIZER_REPORT = re.compile(rb"ERROR: (Address|Leak)Sanitizer|runtime error:")
HERE = Path(__file__).resolve().parent


def seed_files(corpus, program_folder):
    seeds = []
    for path in sorted((corpus / "midi").glob("*.mid")):
        seeds.append(("mid", path))
    for path in sorted((corpus / "musicxml-suite").glob("*.xml")):
        seeds.append(("xml", path))
    for path in sorted((HERE / "seeds" / "fuzz_musicxml_import").glob("*.xml")):
        seeds.append(("xml", path))
    for path in sorted((HERE / "seeds" / "fuzz_native_reader").iterdir()):
        seeds.append(("sfd", path))
    for path in sorted((program_folder / "DemoFiles").glob("*.sfd")):
        seeds.append(("sfd", path))
    return seeds


MEMORY_LIMIT = 4 << 30  # address space; 0 for none (a sanitized nvtool needs none)


def limit_memory():
    if MEMORY_LIMIT:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
    os.setsid()


# What the toolkit says on any run; it is no word about the file.
TOOLKIT_NOISE = re.compile(rb"^QStandardPaths: .*$\n?", re.M)


def run(nvtool, path, timeout):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    try:
        done = subprocess.run([str(nvtool), "dump", str(path)], capture_output=True,
                              timeout=timeout, preexec_fn=limit_memory, env=env)
    except subprocess.TimeoutExpired:
        return "hang", 0, b""
    # A sanitizer's report ends a run as a crash does, whatever the exit code.
    if done.returncode < 0 or SANITIZER_REPORT.search(done.stderr):
        return "crash", 0, done.stderr
    return done.returncode, len(NOTE.findall(done.stdout)), TOOLKIT_NOISE.sub(b"", done.stderr)


# ---------------------------------------------------------------- mutations

def bitflip(rng, data, kind):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        at = rng.randrange(len(data))
        data[at] ^= 1 << rng.randrange(8)
    return bytes(data)


def byterun(rng, data, kind):
    data = bytearray(data)
    at = rng.randrange(len(data))
    length = rng.randint(1, 64)
    value = rng.choice([0x00, 0xFF, 0x7F, 0x80, rng.randrange(256)])
    data[at:at + length] = bytes([value]) * min(length, len(data) - at)
    return bytes(data)


def splice(rng, data, kind):
    a = rng.randrange(len(data))
    b = rng.randrange(len(data))
    length = rng.randint(1, 256)
    piece = data[b:b + length]
    if rng.random() < 0.5:
        return data[:a] + piece + data[a:]
    return data[:a] + piece + data[a + len(piece):]


def truncate(rng, data, kind):
    return data[:rng.randrange(1, len(data))]


def midi_struct(rng, data, kind):
    """Chunk lengths, track counts, deltas and meta lengths set to hostile values."""
    data = bytearray(data)
    chunks = [m.start() for m in re.finditer(rb"MTrk", data)]
    choice = rng.randrange(4)
    if choice == 0 and chunks:
        at = rng.choice(chunks) + 4
        data[at:at + 4] = rng.choice([0, 2, 0xFFFFFFFF, rng.randrange(1 << 16)]).to_bytes(4, "big")
    elif choice == 1 and len(data) > 12:
        data[10:12] = rng.randrange(1, 300).to_bytes(2, "big")
    elif choice == 2:
        metas = [m.start() for m in re.finditer(rb"\xff[\x01-\x07]", data)]
        if metas:
            at = rng.choice(metas) + 2
            data[at:at + 1] = b"\xff\xff\xff\x7f"
    else:
        data += bytes(rng.randrange(256) for _ in range(rng.randint(1, 40)))
    return bytes(data)


TAG = re.compile(rb"<(/?)([A-Za-z][\w.-]*)[^<>]*?(/?)>")


def xml_elements(rng, data, kind):
    """Deleted, doubled, misspelt, unclosed and stray end tags."""
    tags = list(TAG.finditer(data))
    if not tags:
        return bitflip(rng, data, kind)
    tag = rng.choice(tags)
    choice = rng.randrange(5)
    if choice == 0:  # an end tag lost
        ends = [t for t in tags if t.group(1)] or tags
        tag = rng.choice(ends)
        return data[:tag.start()] + data[tag.end():]
    if choice == 1:  # a start tag lost
        starts = [t for t in tags if not t.group(1)] or tags
        tag = rng.choice(starts)
        return data[:tag.start()] + data[tag.end():]
    if choice == 2:  # a misspelt end tag
        ends = [t for t in tags if t.group(1)] or tags
        tag = rng.choice(ends)
        return data[:tag.start(2)] + tag.group(2)[:-1] + data[tag.end(2):]
    if choice == 3:  # a stray end tag
        return data[:tag.start()] + b"</" + tag.group(2) + b">" + data[tag.start():]
    # an element repeated
    return data[:tag.start()] + data[tag.start():tag.end()] * rng.randint(2, 50) + data[tag.end():]


MUTATIONS = {
    "mid": [bitflip, byterun, splice, truncate, midi_struct],
    "xml": [bitflip, byterun, splice, truncate, xml_elements],
    "sfd": [bitflip, byterun, splice, truncate],
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nvtool", required=True, type=Path)
    parser.add_argument("--corpus", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=20261224)
    parser.add_argument("--timeout", type=float, default=20)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--memory-gb", type=int, default=4,
                        help="address-space limit of each run (0: none, for a sanitized nvtool)")
    args = parser.parse_args()
    global MEMORY_LIMIT
    MEMORY_LIMIT = args.memory_gb << 30

    rng = random.Random(args.seed)
    seeds = seed_files(args.corpus, args.nvtool.resolve().parent)
    if not seeds:
        sys.exit("no seed files under " + str(args.corpus))
    args.out.mkdir(parents=True, exist_ok=True)

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        seed_notes = dict(zip(seeds, pool.map(lambda s: run(args.nvtool, s[1], args.timeout),
                                              seeds)))
        mutants = []
        for index in range(args.count):
            kind, path = seeds[index % len(seeds)]
            data = path.read_bytes()
            if not data:
                continue
            mutation = rng.choice(MUTATIONS[kind])
            name = f"{index:05d}-{mutation.__name__}-{path.stem}.{kind}"
            (args.out / name).write_bytes(mutation(rng, data, kind))
            mutants.append((kind, path, mutation.__name__, args.out / name))
        outcomes = list(pool.map(lambda m: run(args.nvtool, m[3], args.timeout), mutants))

    table = collections.defaultdict(collections.Counter)
    silent = []
    for (kind, seed, mutation, path), (code, notes, stderr) in zip(mutants, outcomes):
        _, seed_count, _ = seed_notes[(kind, seed)]
        if code in ("crash", "hang"):
            outcome = code
        elif code == 0 and notes < seed_count and not stderr.strip():
            outcome = "silent"
            silent.append(f"{path.name}: {notes} of {seed_count} notes")
        elif code == 1 and stderr.strip():
            outcome = "reported"
        else:
            outcome = "loaded"
        table[f"{kind}-{mutation}"][outcome] += 1

    columns = ["crash", "hang", "silent", "reported", "loaded"]
    print("| class | files | " + " | ".join(columns) + " |")
    print("|---|---|" + "---|" * len(columns))
    total = collections.Counter()
    for name in sorted(table):
        row = table[name]
        total.update(row)
        print(f"| {name} | {sum(row.values())} | " + " | ".join(str(row[c]) for c in columns) + " |")
    print(f"| all | {sum(total.values())} | " + " | ".join(str(total[c]) for c in columns) + " |")
    if silent:
        print("\nSilent outcomes (look at each: a valid mutant is no fault):")
        print("\n".join(silent))
    return 1 if total["crash"] or total["hang"] else 0


if __name__ == "__main__":
    sys.exit(main())
