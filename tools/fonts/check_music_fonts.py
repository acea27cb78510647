#!/usr/bin/python3
"""Checks the generated music fonts in the program folder.

Both faces: their family names and no reserved font name of the sources; a glyph with ink at
every code the painters use (at the code, its private-use alias and its Windows-1252
character), an empty glyph at every other byte code; vertical metrics that clip nothing; the
placements the painters rely on (heads on their staff position, clefs, rests, flags,
accidentals, marks inside their layout boxes, the brace's size). The codes come from the
committed music_codes.txt, which must match the generator's table. Given the sources, also
the licence notices and byte-identical output when built again.

Usage: check_music_fonts.py --fonts PROGRAM_DIR [--sources NPM_FONT_DIR]
Exits with 1 and a list of the faults found.
"""

import argparse
import io
import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder clean when the test imports the generator
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_music_fonts as gen  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402

S = gen.SPACE
CODES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "music_codes.txt")

def centre(box):
    return (box[1] + box[3]) / 2


def centred_at(at, tolerance=0.25):
    return lambda b: abs(centre(b) - at * S) <= tolerance * S


def inside_box(top, bottom, tolerance=0.3):
    """The ink's middle lies in the middle of the layout box (top, bottom: staff spaces above
    the baseline, top > bottom)."""
    return lambda b: abs(centre(b) - (top + bottom) / 2 * S) <= tolerance * S


# Where the painters put a glyph, as (code, test, what it means). A test gets the glyph's
# bounds (xMin, yMin, xMax, yMax) in font units, baseline at 0, up positive.
PLACEMENTS = [
    # Note heads are written with the baseline at the note's staff position.
    *[(c, centred_at(0, 0.1), "head centred on its staff position") for c in (41, 42, 52, 53, 101, 102, 211)],
    # Accidentals are written with the baseline on the note's line (the natural-flat a
    # quarter space lower).
    *[(c, centred_at(0, 0.6), "sharp-like accidental around its note's line") for c in (66, 67, 68, 70, 231, 233)],
    *[(c, lambda b: -1.0 * S <= b[1] <= -0.3 * S and b[3] >= 1.2 * S, "flat-like accidental: bowl on its note's line") for c in (64, 65, 230, 232)],
    # The treble clef is written on the bottom line; unmoved it would reach 2.6 spaces below.
    (34, lambda b: b[1] > -2.0 * S and b[3] > 4.8 * S, "treble clef raised onto the bottom line"),
    (35, lambda b: b[3] < 1.5 * S and b[1] < -1.5 * S, "bass clef on its F line"),
    (36, centred_at(0, 0.3), "C clef centred on its line"),
    # Time-signature glyphs are written at the staff's middle line.
    (39, centred_at(0), "common time centred on the middle line"),
    (40, centred_at(0), "cut time centred on the middle line"),
    # Rests are written 2.5 spaces below the top line: half a space under the middle line.
    *[(c, lambda b: b[1] < 0.5 * S < b[3], "rest across the middle line") for c in range(77, 86)],
    *[(c, lambda b: b[1] >= -1.5 * S and b[3] <= 2.5 * S, "rest inside the staff") for c in (77, 78)],
    (77, centred_at(0.5, 0.3), "quarter rest centred on the middle line"),
    # Flags hang from the stem's end (up) or rise from it (down).
    *[(c, lambda b: b[3] <= 0.25 * S and b[1] < -1.5 * S, "flag below the stem's top end") for c in (54, 56, 58, 60)],
    *[(c, lambda b: b[1] >= -0.25 * S and b[3] > 1.5 * S, "flag above the stem's bottom end") for c in (55, 57, 59, 61)],
    # Tempo notes: the head on the baseline, the stem above.
    *[(c, lambda b: -0.8 * S <= b[1] <= -0.3 * S and b[3] > 2.0 * S, "note standing on its head") for c in range(43, 50)],
    # Marks written at the middle of their layout box (box top, bottom above the baseline).
    *[(c, inside_box(1, -1, 0.45), "dynamic inside its box") for c in range(105, 118)],
    *[(c, inside_box(1, -1), "mark inside its box") for c in (120, 121, 123, 124, 125, 126, 127, 128, 130, 131)],
    *[(c, inside_box(1, -1), "mark inside its box") for c in (134, 135, 136, 137, 140, 141, 142, 143, 144, 145)],
    *[(c, inside_box(1, -1), "accent inside its box") for c in list(range(164, 167)) + list(range(168, 182)) + [223]],
    (122, inside_box(4 / 3, -2 / 3), "pedal sign inside its box"),
    (157, inside_box(2, -2 / 3), "trill inside its box"),
    *[(c, inside_box(2 / 3, -2 / 3), "hi-hat mark inside its box") for c in (103, 104)],
    *[(c, inside_box(1, -2 / 3), "jazz sign inside its box") for c in (90, 91, 92, 93)],
    (94, inside_box(1, -1 / 3), "jazz sign inside its box"),
    *[(c, centred_at(0, 0.3), "glyph centred on its extension line") for c in range(148, 156)],
]


class Checker:
    def __init__(self):
        self.faults = []

    def fault(self, text):
        self.faults.append(text)

    def expect(self, ok, text):
        if not ok:
            self.fault(text)
        return ok


def reserved_names(sources):
    names = set()
    if not sources:
        return names
    for _, _, _, folder, _ in gen.FACES:
        with open(os.path.join(sources, folder, "LICENSE.txt"), encoding="utf-8") as f:
            names.update(re.findall(r'Reserved Font Names? ["“]([^"”]+)["”]', f.read()))
    return names


def read_codes(ck):
    """The committed code list (code -> "ink" or "blank"); it must match the generator's table."""
    listed = io.StringIO()
    gen.list_codes(listed)
    try:
        with open(CODES_FILE, encoding="utf-8") as f:
            committed = f.read()
    except OSError as e:
        ck.fault(f"cannot read {CODES_FILE}: {e}")
        return {}
    ck.expect(committed == listed.getvalue(), f"{CODES_FILE} is out of date: write it with make_music_fonts.py --list-codes")
    codes = {}
    for line in committed.splitlines():
        if line and not line.startswith("#"):
            code, kind = line.split("\t")[:2]
            codes[int(code)] = kind
    return codes


def glyph_box(font, name):
    glyph = font["glyf"][name]
    if glyph.numberOfContours == 0:
        return None
    glyph.recalcBounds(font["glyf"])
    return (glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax)


def check_face(ck, path, family, codes, rfns):
    label = os.path.basename(path)
    try:
        font = TTFont(path)
    except Exception as e:  # a placeholder or truncated file
        ck.fault(f"{label}: not a font ({e})")
        return
    if not ck.expect("glyf" in font and "CFF " not in font, f"{label}: not a TrueType (glyf) font"):
        return
    names = font["name"]
    for name_id in (1, 4):
        for rec in names.names:
            if rec.nameID == name_id:
                ck.expect(rec.toUnicode() == family, f"{label}: name {name_id} is '{rec.toUnicode()}', expected '{family}'")
    ck.expect(names.getDebugName(1) == family, f"{label}: no family name '{family}'")
    ck.expect(names.getDebugName(2) == "Regular", f"{label}: style is not Regular")
    for rec in names.names:
        if rec.nameID in (0, 13):  # the sources' copyright and licence notices stay as written
            continue
        for rfn in rfns:
            ck.expect(rfn.lower() not in rec.toUnicode().lower(), f"{label}: name {rec.nameID} uses the reserved font name '{rfn}'")

    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    order = font.getGlyphOrder()
    boxes = {}
    for code in range(256):
        glyph = cmap.get(code)
        if not ck.expect(glyph is not None and glyph != order[0], f"{label}: code {code} has no glyph"):
            continue
        ck.expect(cmap.get(0xF000 + code) == glyph, f"{label}: U+{0xF000 + code:04X} is not the glyph of code {code}")
        box = glyph_box(font, glyph)
        advance = hmtx[glyph][0]
        if codes.get(code) == "ink":
            if ck.expect(box is not None and box[2] > box[0] and box[3] > box[1], f"{label}: code {code} has no ink"):
                boxes[code] = box
            ck.expect(advance > 0, f"{label}: code {code} has no advance")
        elif codes.get(code) == "blank":
            ck.expect(box is None and advance > 0, f"{label}: code {code} should be blank with an advance")
        else:
            ck.expect(box is None, f"{label}: unused code {code} draws ink")
    for char, code in gen.cp1252_aliases().items():
        ck.expect(cmap.get(char) == cmap.get(code), f"{label}: U+{char:04X} is not the glyph of byte {code}")

    # Vertical metrics: one ascent and descent for every platform, clipping nothing.
    os2, hhea = font["OS/2"], font["hhea"]
    ascent, descent = os2.usWinAscent, os2.usWinDescent
    ck.expect(hhea.ascent == os2.sTypoAscender == ascent, f"{label}: ascents differ between hhea, typo and win")
    ck.expect(-hhea.descent == -os2.sTypoDescender == descent, f"{label}: descents differ between hhea, typo and win")
    ck.expect(hhea.lineGap == 0 and os2.sTypoLineGap == 0, f"{label}: line gap is not 0")
    ck.expect(os2.fsSelection & 0x80, f"{label}: USE_TYPO_METRICS is not set")
    # The glyphs added after the metrics were set may reach past them (no renderer the
    # program uses clips a glyph to its font's cell).
    beyond = {gen.GLYPHS[code][0] for code in gen.ADDED_AFTER_METRICS}
    for glyph in order:
        box = glyph_box(font, glyph)
        if box and glyph not in beyond:
            ck.expect(box[3] <= ascent and -box[1] <= descent, f"{label}: glyph {glyph} is clipped by the ascent or descent")
    ck.expect(font["post"].formatType in (2.0, 3.0), f"{label}: post table format {font['post'].formatType}")

    for code, test, meaning in PLACEMENTS:
        if code in boxes:
            ck.expect(test(boxes[code]), f"{label}: code {code}: {meaning} fails (bounds {boxes[code]})")

    # The brace: the painter's font makes the cell 2.2 times the group's height and writes the
    # baseline at the group's middle; its width comes from the 30-unit average width.
    if 33 in boxes:
        b = boxes[33]
        ck.expect(abs((b[3] - b[1]) - (ascent + descent) / 2.2) <= 2, f"{label}: brace is not (ascent + descent) / 2.2 high")
        ck.expect(abs(centre(b)) <= 2, f"{label}: brace is not centred on the baseline")
        width_px = 30 * (b[2] - b[0]) / os2.xAvgCharWidth
        ck.expect(5 <= width_px <= 9, f"{label}: brace would be {width_px:.1f} units wide in its 10-unit slot")
    # The natural-flat is written a quarter space lower than the natural, so it is drawn that
    # much higher (its ink already centres a fifth of a space above the natural's).
    if 68 in boxes and 69 in boxes:
        rise = (centre(boxes[69]) - centre(boxes[68])) / S
        ck.expect(0.3 <= rise <= 0.6, f"{label}: natural-flat is {rise:.2f} spaces above the natural, not raised a quarter space")
    for code in (158, 159, 160):
        if code in boxes and 157 in boxes:
            ck.expect(hmtx[cmap[code]][0] > hmtx[cmap[157]][0], f"{label}: code {code} is not wider than the trill sign")


def check_reproducible(ck, fonts_dir, sources):
    with tempfile.TemporaryDirectory() as tmp:
        try:
            gen.build(sources, tmp)
        except gen.BuildError as e:
            ck.fault(f"the generator fails: {e}")
            return
        for file_name in [f for f, _, _, _, _ in gen.FACES] + ["OFL.txt"]:
            with open(os.path.join(tmp, file_name), "rb") as f:
                again = f.read()
            try:
                with open(os.path.join(fonts_dir, file_name), "rb") as f:
                    built = f.read()
            except OSError:
                ck.fault(f"{file_name} is missing in {fonts_dir}")
                continue
            ck.expect(again == built, f"{file_name}: a new build gives other bytes (stale output or an unstable build)")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", required=True, help="program folder with the generated fonts")
    parser.add_argument("--sources", help="npm font packages; enables the licence and rebuild checks")
    args = parser.parse_args(argv)
    ck = Checker()
    codes = read_codes(ck)
    rfns = reserved_names(args.sources)
    if args.sources:
        ck.expect(rfns, "the sources' licences name no reserved font name (expected one each)")
    for file_name, family, _, _, _ in gen.FACES:
        check_face(ck, os.path.join(args.fonts, file_name), family, codes, rfns)
    ofl = os.path.join(args.fonts, "OFL.txt")
    try:
        with open(ofl, encoding="utf-8") as f:
            text = f.read()
        ck.expect("SIL OPEN FONT LICENSE Version 1.1" in text, "OFL.txt does not hold the licence text")
        for rfn in rfns:
            ck.expect(f'Reserved Font Name "{rfn}"' in text, f"OFL.txt lacks the notice of '{rfn}'")
    except OSError:
        ck.fault("OFL.txt is missing")
    if args.sources:
        check_reproducible(ck, args.fonts, args.sources)
    for text in ck.faults:
        print(f"FAIL: {text}")
    if ck.faults:
        print(f"{len(ck.faults)} fault(s) in the music fonts")
        return 1
    print("music fonts: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
