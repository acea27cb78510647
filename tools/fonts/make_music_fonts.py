#!/usr/bin/python3
"""Builds the program's two music fonts from the SMuFL fonts that scripts/setup fetched with npm.

The painters and the layout address music glyphs by byte code: a one-character string whose
character code is the glyph. Each output font therefore maps every code of the table below to
one glyph, at U+0000-U+00FF (the code is the character), at U+F000 + code (a private-use
alias that no text shaper treats specially: U+00AD is a soft hyphen and U+0080-U+009F are
control characters), and at the Unicode character that Windows-1252 decodes the byte to,
so that texts read from documents and drawn in a music font still show their symbols.

SMuFL fonts have 1 em = 4 staff spaces, the size at which the 18-point music font draws on a
96-dpi canvas, so outlines keep their scale. Where a painter writes a glyph with its baseline
somewhere else than on the SMuFL origin, the outline is moved vertically (see the placement
rules and the table). The output is TrueType (quadratic glyf outlines) and byte-identical on
every run.

Usage: make_music_fonts.py --sources DIR --out DIR    build OrlenzaSymbols.ttf,
                                                      OrlenzaJazzSymbols.ttf and OFL.txt
       make_music_fonts.py --list-codes               print the codes every face must draw
"""

import argparse
import importlib.util
import json
import math
import os
import sys
import tempfile

SPACE = 250  # font units per staff space (1000 units per em, 4 spaces per em)

FAMILY = "Orlenza Symbols"
JAZZ_FAMILY = "Orlenza Jazz Symbols"


class BuildError(Exception):
    pass


# --- Placement rules -------------------------------------------------------------------
# Offsets are in staff spaces, positive upwards from the baseline the painter writes at.


class Keep:
    """Keeps the SMuFL origin, moved up by `shift` staff spaces."""

    def __init__(self, shift=0.0):
        self.shift = shift


class InkAtStemEnd:
    """Moves a composed flag of two or more levels so that its ink starts at the baseline, the
    stem's end: hanging from it (`up`) or rising from it. The sources' stem anchors lie inside
    the ink, which would stand out beyond the stem's end."""

    def __init__(self, up):
        self.up = up


class Centre:
    """Centres the glyph's ink vertically `at` staff spaces above the baseline (for marks whose
    layout box is centred on a point and whose glyph has no staff position of its own)."""

    def __init__(self, at=0.0):
        self.at = at


class GroupCentre:
    """Centres the ink of a whole group at `at`, so that its members keep one common baseline
    (the dynamics letters)."""

    def __init__(self, group, at=0.0):
        self.group = group
        self.at = at


class Brace:
    """The group brace: the painter sizes its font so that the cell height (ascent + descent)
    is 2.2 times the group's height and writes the baseline at the group's middle, with an
    explicit average character width of 30 units."""


class WithAccidental:
    """A trill sign followed by a small accidental, as the trill painter draws them: the
    accidental at 11/18 size, 2 spaces right of the sign's origin and 5/3 spaces above the
    sign's baseline."""

    def __init__(self, accidental_code):
        self.accidental_code = accidental_code


# --- The table -------------------------------------------------------------------------
# code -> (SMuFL glyph name, placement, what the code stands for)

GLYPHS = {
    # Staff-group brace of a system start.
    33: ("brace", Brace(), "brace"),
    # Clefs: the painter puts the treble clef's baseline on the bottom line (SMuFL: the G
    # line, one space higher), the bass and C clefs' on their own line.
    34: ("gClef", Keep(1.0), "G clef, baseline on the bottom line"),
    35: ("fClef", Keep(), "F clef, baseline on its F line"),
    36: ("cClef", Keep(), "C clef, baseline on its C line"),
    # Time signatures, written with the baseline at the staff's middle line.
    39: ("timeSigCommon", Keep(), "common time"),
    40: ("timeSigCutCommon", Keep(), "cut time"),
    # Note heads, baseline at the note's staff position.
    41: ("noteheadDoubleWhole", Keep(), "breve head"),
    42: ("noteheadWhole", Keep(), "whole head; also the whole note of tempo marks and buttons"),
    52: ("noteheadHalf", Keep(), "half head"),
    53: ("noteheadBlack", Keep(), "black head (quarter and shorter, swing figures)"),
    101: ("noteheadDiamondHalf", Keep(), "alternative head (head kind 3), half and longer"),
    102: ("noteheadDiamondBlack", Keep(), "alternative head (head kind 3), quarter and shorter"),
    211: ("noteheadXBlack", Keep(), "percussion head without a kit"),
    # Notes of tempo marks and note-value buttons: 42 + the note-value code, origin at the head.
    43: ("metNoteHalfUp", Keep(), "half note"),
    44: ("metNoteQuarterUp", Keep(), "quarter note"),
    45: ("metNote8thUp", Keep(), "eighth note"),
    46: ("metNote16thUp", Keep(), "16th note"),
    47: ("metNote32ndUp", Keep(), "32nd note"),
    48: ("metNote64thUp", Keep(), "64th note"),
    49: ("metNote128thUp", Keep(), "128th note"),
    # Flags, written at the stem's left edge with the baseline at the stem's end.
    54: ("flag8thUp", Keep(), "eighth flag, stem up"),
    55: ("flag8thDown", Keep(), "eighth flag, stem down"),
    56: ("flagInternalUp", Keep(), "repeated flag piece, stem up (once per extra level)"),
    57: ("flagInternalDown", Keep(), "repeated flag piece, stem down"),
    58: ("flag8thUp", Keep(), "closing flag below the repeated pieces, stem up"),
    59: ("flag8thDown", Keep(), "closing flag above the repeated pieces, stem down"),
    # The composed flags of a 16th note, from the stem's end: a repeated piece and the closing
    # flag u(3) lower run together into what reads as one flag. Shorter values stack the
    # pieces, as their composed flags would reach below the font's descent.
    60: ("flag16thUp", InkAtStemEnd(up=True), "16th flags, stem up"),
    61: ("flag16thDown", InkAtStemEnd(up=False), "16th flags, stem down"),
    # Accidentals, baseline on the note's line; natural-flat is written a quarter space lower.
    64: ("accidentalFlat", Keep(), "flat"),
    65: ("accidentalDoubleFlat", Keep(), "double flat"),
    66: ("accidentalSharp", Keep(), "sharp"),
    67: ("accidentalDoubleSharp", Keep(), "double sharp"),
    68: ("accidentalNatural", Keep(), "natural"),
    69: ("accidentalNaturalFlat", Keep(0.25), "natural then flat"),
    70: ("accidentalNaturalSharp", Keep(), "natural then sharp"),
    230: ("accidentalQuarterToneFlatStein", Keep(), "quarter-tone flat (accidental 101)"),
    231: ("accidentalQuarterToneSharpStein", Keep(), "quarter-tone sharp (accidental 102)"),
    232: ("accidentalThreeQuarterTonesFlatZimmermann", Keep(), "three-quarter-tone flat (103)"),
    233: ("accidentalThreeQuarterTonesSharpStein", Keep(), "three-quarter-tone sharp (104)"),
    234: ("accidentalQuarterToneFlatArrowUp", Keep(), "flat raised a quarter tone (133)"),
    235: ("accidentalQuarterToneSharpArrowDown", Keep(), "sharp lowered a quarter tone (134)"),
    236: ("accidentalThreeQuarterTonesFlatArrowDown", Keep(), "flat lowered a quarter tone (135)"),
    237: ("accidentalThreeQuarterTonesSharpArrowUp", Keep(), "sharp raised a quarter tone (136)"),
    238: ("accidentalQuarterToneFlatNaturalArrowDown", Keep(), "natural lowered a quarter tone (137)"),
    239: ("accidentalQuarterToneSharpNaturalArrowUp", Keep(), "natural raised a quarter tone (138)"),
    # Rests, written 2.5 spaces below the staff's top line; SMuFL centres them on the middle
    # line, half a space higher.
    77: ("restQuarter", Keep(0.5), "quarter rest"),
    78: ("rest8th", Keep(0.5), "eighth rest"),
    79: ("rest16th", Keep(0.5), "16th rest"),
    80: ("rest32nd", Keep(0.5), "32nd rest"),
    81: ("rest64th", Keep(0.5), "64th rest"),
    82: ("rest128th", Keep(0.5), "128th rest"),
    83: ("rest256th", Keep(0.5), "256th rest"),
    84: ("rest512th", Keep(0.5), "512th rest"),
    85: ("rest1024th", Keep(0.5), "1024th rest"),
    # Jazz signs at the head: baseline one space below the box top, box centre 1/6 space
    # above it (type 72: 1/3). Rising and falling curves serve both sides of the head.
    90: ("brassDoitMedium", Centre(1 / 6), "rising curve: scoop left below, doit right above"),
    91: ("brassFallLipMedium", Centre(1 / 6), "falling curve: plop left above, fall right below"),
    92: ("brassDoitLong", Centre(1 / 6), "long doit, right above"),
    93: ("brassFallLipLong", Centre(1 / 6), "long fall, right below"),
    94: ("brassScoop", Centre(1 / 3), "scoop, left of the head"),
    # Note glyph marks of types 131 and 132 (they open a hi-hat on percussion staves).
    103: ("pictOpen", Centre(), "open (hi-hat)"),
    104: ("pictHalfOpen2", Centre(), "half open (hi-hat)"),
    # Dynamics, one common baseline, letters centred in their box.
    105: ("dynamicPiano", GroupCentre("dynamics"), "p"),
    106: ("dynamicPP", GroupCentre("dynamics"), "pp"),
    107: ("dynamicPPP", GroupCentre("dynamics"), "ppp"),
    108: ("dynamicMP", GroupCentre("dynamics"), "mp"),
    109: ("dynamicFortePiano", GroupCentre("dynamics"), "fp"),
    110: ("dynamicMF", GroupCentre("dynamics"), "mf"),
    111: ("dynamicForte", GroupCentre("dynamics"), "f"),
    112: ("dynamicFF", GroupCentre("dynamics"), "ff"),
    113: ("dynamicFFF", GroupCentre("dynamics"), "fff"),
    114: ("dynamicSforzando1", GroupCentre("dynamics"), "sf (sforzato)"),
    115: ("dynamicSforzatoFF", GroupCentre("dynamics"), "sffz (extra forzato)"),
    116: ("dynamicForzando", GroupCentre("dynamics"), "fz (forzando)"),
    117: ("dynamicSforzato", GroupCentre("dynamics"), "sfz (sforzando)"),
    # Segno and coda, baseline at the middle of their box.
    120: ("segno", Centre(), "segno"),
    121: ("coda", Centre(), "coda"),
    # Pedal: "Ped." is written a third of a space below its box centre, the release at it.
    122: ("keyboardPedalPed", Centre(1 / 3), "pedal down"),
    123: ("keyboardPedalUp", Centre(), "pedal up"),
    # Ornaments and articulations: baseline at the middle of their box.
    124: ("ornamentTurn", Centre(), "turn"),
    125: ("ornamentTurnInverted", Centre(), "inverted turn"),
    126: ("ornamentTurnSlash", Centre(), "turn with slash"),
    127: ("ornamentTurnUp", Centre(), "vertical turn"),
    128: ("stringsHarmonic", Centre(), "glyph mark (type 125): harmonic"),
    130: ("stringsDownBow", Centre(), "glyph pair (type 133) 0: down bow"),
    131: ("stringsUpBow", Centre(), "glyph pair (type 133) 1: up bow"),
    134: ("ornamentShortTrill", Centre(), "upper mordent"),
    135: ("ornamentMordent", Centre(), "lower mordent"),
    136: ("ornamentTremblement", Centre(), "long upper mordent"),
    137: ("ornamentPrecompTrillWithMordent", Centre(), "long lower mordent"),
    140: ("fermataAbove", Centre(), "fermata"),
    141: ("fermataBelow", Centre(), "inverted fermata"),
    142: ("fermataShortAbove", Centre(), "short fermata"),
    143: ("fermataShortBelow", Centre(), "short fermata, inverted"),
    144: ("fermataLongAbove", Centre(), "long fermata"),
    145: ("fermataLongBelow", Centre(), "long fermata, inverted"),
    # Glyphs followed by an extension line at their baseline (type 123, Kinds 1-8).
    148: ("ottavaAlta", Centre(), "8va"),
    149: ("ottavaBassaBa", Centre(), "8vb"),
    150: ("quindicesimaAlta", Centre(), "15ma"),
    151: ("quindicesimaBassaMb", Centre(), "15mb"),
    152: ("keyboardPedalPed", Centre(), "Ped."),
    153: ("keyboardPedalSost", Centre(), "Sost."),
    154: ("ornamentTrill", Centre(), "tr"),
    155: ("ventiduesimaAlta", Centre(), "22ma"),
    # Trill: baseline two spaces below the box top, box centre 2/3 space above it.
    157: ("ornamentTrill", Centre(2 / 3), "trill"),
    158: ("ornamentTrill", WithAccidental(64), "trill with flat (measured by the layout)"),
    159: ("ornamentTrill", WithAccidental(66), "trill with sharp (measured by the layout)"),
    160: ("ornamentTrill", WithAccidental(68), "trill with natural (measured by the layout)"),
    # Accents, baseline at the middle of their box.
    164: ("articMarcatoAbove", Centre(), "accent 0: marcato"),
    165: ("articAccentAbove", Centre(), "accent 3: accent"),
    166: ("articMarcatoBelow", Centre(), "accent 1: marcato below"),
    168: ("articStaccatissimoAbove", Centre(), "accent 10: staccatissimo"),
    169: ("articStaccatissimoBelow", Centre(), "accent 11: staccatissimo below"),
    170: ("articStaccatissimoWedgeAbove", Centre(), "accent 12: wedge"),
    171: ("articStaccatissimoWedgeBelow", Centre(), "accent 13: wedge below"),
    172: ("articMarcatoStaccatoAbove", Centre(), "accent 14: marcato-staccato"),
    173: ("articMarcatoStaccatoBelow", Centre(), "accent 15: marcato-staccato below"),
    174: ("articAccentStaccatoAbove", Centre(), "accent 16: accent-staccato"),
    175: ("articAccentStaccatoBelow", Centre(), "accent 17: accent-staccato below"),
    176: ("articTenutoStaccatoAbove", Centre(), "accent 18: louré"),
    177: ("articTenutoStaccatoBelow", Centre(), "accent 19: louré below"),
    178: ("articTenutoAccentAbove", Centre(), "accent 20: tenuto-accent"),
    179: ("articTenutoAccentBelow", Centre(), "accent 21: tenuto-accent below"),
    180: ("articStressAbove", Centre(), "accent 22: stress"),
    181: ("articStressBelow", Centre(), "accent 23: stress below"),
    223: ("articTenutoAbove", Centre(), "accent 9: tenuto"),
    # Heads of the note shapes that imported files ask for, one code per shape and fill (the
    # import gives each a note-head definition), baseline at the note's staff position.
    184: ("noteheadTriangleUpBlack", Keep(), "triangle head, black"),
    185: ("noteheadTriangleUpHalf", Keep(), "triangle head, half"),
    186: ("noteheadTriangleUpWhole", Keep(), "triangle head, whole"),
    187: ("noteheadTriangleDownBlack", Keep(), "inverted triangle head, black"),
    188: ("noteheadTriangleDownHalf", Keep(), "inverted triangle head, half"),
    189: ("noteheadTriangleDownWhole", Keep(), "inverted triangle head, whole"),
    190: ("noteheadSquareBlack", Keep(), "square head, black"),
    191: ("noteheadSquareWhite", Keep(), "square head, open"),
    192: ("noteheadXHalf", Keep(), "x head, half"),
    193: ("noteheadXWhole", Keep(), "x head, whole"),
    194: ("noteheadPlusBlack", Keep(), "cross head, black"),
    195: ("noteheadPlusHalf", Keep(), "cross head, half"),
    196: ("noteheadPlusWhole", Keep(), "cross head, whole"),
    197: ("noteheadCircleX", Keep(), "circled x head, black"),
    198: ("noteheadCircleXHalf", Keep(), "circled x head, half"),
    199: ("noteheadCircleXWhole", Keep(), "circled x head, whole"),
    200: ("noteheadSlashedBlack1", Keep(), "slashed head, black"),
    201: ("noteheadSlashedHalf1", Keep(), "slashed head, half"),
    202: ("noteheadSlashedWhole1", Keep(), "slashed head, whole"),
    203: ("noteheadSlashedBlack2", Keep(), "back-slashed head, black"),
    204: ("noteheadSlashedHalf2", Keep(), "back-slashed head, half"),
    205: ("noteheadSlashedWhole2", Keep(), "back-slashed head, whole"),
    206: ("noteheadLargeArrowUpBlack", Keep(), "arrow-up head, black"),
    207: ("noteheadLargeArrowUpHalf", Keep(), "arrow-up head, half"),
    208: ("noteheadLargeArrowUpWhole", Keep(), "arrow-up head, whole"),
    209: ("noteheadLargeArrowDownBlack", Keep(), "arrow-down head, black"),
    210: ("noteheadLargeArrowDownHalf", Keep(), "arrow-down head, half"),
    212: ("noteheadLargeArrowDownWhole", Keep(), "arrow-down head, whole"),
    213: ("noteheadClusterSquareBlack", Keep(), "cluster head, black"),
    214: ("noteheadClusterSquareWhite", Keep(), "cluster head, open"),
    215: ("noteShapeTriangleUpBlack", Keep(), "shape note do, black"),
    216: ("noteShapeTriangleUpWhite", Keep(), "shape note do, open"),
    217: ("noteShapeMoonBlack", Keep(), "shape note re, black"),
    218: ("noteShapeMoonWhite", Keep(), "shape note re, open"),
    219: ("noteShapeDiamondBlack", Keep(), "shape note mi, black"),
    220: ("noteShapeDiamondWhite", Keep(), "shape note mi, open"),
    221: ("noteShapeTriangleRightBlack", Keep(), "shape note fa, black"),
    222: ("noteShapeTriangleRightWhite", Keep(), "shape note fa, open"),
    224: ("noteShapeSquareBlack", Keep(), "shape note la, black"),
    225: ("noteShapeSquareWhite", Keep(), "shape note la, open"),
    226: ("noteShapeTriangleRoundBlack", Keep(), "shape note ti, black"),
    227: ("noteShapeTriangleRoundWhite", Keep(), "shape note ti, open"),
    228: ("noteheadDiamondWhole", Keep(), "diamond head, whole"),
    # The long and the maxima: an open head with its stem down on the right.
    240: ("mensuralLongaVoidStemDownRight", Keep(), "long (value 2048)"),
    241: ("mensuralMaximaVoidStemDownRight", Keep(), "maxima (value 4096)"),
    # Single dynamics letters, on the baseline of the dynamics above: texts of dynamics
    # (pppp, sfp, rfz, ...) are spelled with them and with p (105) and f (111).
    71: ("dynamicMezzo", GroupCentre("dynamics"), "dynamics letter m"),
    72: ("dynamicRinforzando", GroupCentre("dynamics"), "dynamics letter r"),
    73: ("dynamicSforzando", GroupCentre("dynamics"), "dynamics letter s"),
    74: ("dynamicZ", GroupCentre("dynamics"), "dynamics letter z"),
    75: ("dynamicNiente", GroupCentre("dynamics"), "dynamics letter n"),
    # Marks that imported files name and that have no symbol type of their own: written as
    # texts in the music font, baseline at the middle of their box.
    96: ("breathMarkComma", Centre(), "breath mark"),
    97: ("caesura", Centre(), "caesura"),
    98: ("articSoftAccentAbove", Centre(), "soft accent"),
    99: ("articSoftAccentBelow", Centre(), "soft accent below"),
    100: ("articUnstressAbove", Centre(), "unstress"),
    118: ("articUnstressBelow", Centre(), "unstress below"),
    119: ("stringsThumbPosition", Centre(), "thumb position"),
    129: ("pluckedLeftHandPizzicato", Centre(), "left-hand pizzicato"),
    132: ("doubleTongueAbove", Centre(), "double tongue"),
    133: ("tripleTongueAbove", Centre(), "triple tongue"),
    138: ("brassMuteClosed", Centre(), "stopped"),
    139: ("pluckedSnapPizzicatoAbove", Centre(), "snap pizzicato"),
    146: ("keyboardPedalHeel1", Centre(), "heel"),
    147: ("keyboardPedalToe1", Centre(), "toe"),
    156: ("pluckedWithFingernails", Centre(), "fingernails"),
    161: ("brassMuteOpen", Centre(), "open"),
    162: ("brassMuteHalfClosed", Centre(), "half-muted"),
    163: ("ornamentSchleifer", Centre(), "schleifer"),
    167: ("ornamentHaydn", Centre(), "haydn"),
    182: ("ornamentShake3", Centre(), "shake"),
    183: ("ornamentTurnUpS", Centre(), "inverted vertical turn"),
}

# The jazz face's table: its source has every glyph of the main table (replace entries here
# where it lacks one).
JAZZ_GLYPHS = dict(GLYPHS)
# Petaluma has no cluster heads and no soft accent: the square heads and the accent stand in.
# Its long and maxima have no stem.
JAZZ_GLYPHS[213] = ("noteheadSquareBlack", Keep(), "cluster head, black")
JAZZ_GLYPHS[214] = ("noteheadSquareWhite", Keep(), "cluster head, open")
JAZZ_GLYPHS[98] = ("articAccentAbove", Centre(), "soft accent")
JAZZ_GLYPHS[99] = ("articAccentBelow", Centre(), "soft accent below")
JAZZ_GLYPHS[240] = ("mensuralNoteheadLongaWhite", Keep(), "long (value 2048)")
JAZZ_GLYPHS[241] = ("mensuralNoteheadMaximaWhite", Keep(), "maxima (value 4096)")

# Codes added after the faces' metrics were set, which leave them (and every page measured by
# them) as they were: the rests shorter than the 128th reach a little below the descent.
ADDED_AFTER_METRICS = {83, 84, 85}

# Codes that map to a glyph without ink but with an advance.
BLANK_CODES = {32: "space"}

# SMuFL code points of the glyphs named above. The build checks every one against the
# source's metadata.json (the glyph of that name must exist there and have the bounding box
# of the glyph found at the code point), so a wrong entry fails the build.
SMUFL_CODEPOINTS = {
    "brace": 0xE000,
    "segno": 0xE047,
    "coda": 0xE048,
    "gClef": 0xE050,
    "cClef": 0xE05C,
    "fClef": 0xE062,
    "timeSigCommon": 0xE08A,
    "timeSigCutCommon": 0xE08B,
    "noteheadDoubleWhole": 0xE0A0,
    "noteheadWhole": 0xE0A2,
    "noteheadHalf": 0xE0A3,
    "noteheadBlack": 0xE0A4,
    "noteheadXBlack": 0xE0A9,
    "noteheadDiamondHalf": 0xE0D9,
    "noteheadDiamondBlack": 0xE0DB,
    "flag8thUp": 0xE240,
    "flag8thDown": 0xE241,
    "flagInternalUp": 0xE250,
    "flagInternalDown": 0xE251,
    "flag16thUp": 0xE242,
    "flag16thDown": 0xE243,
    "accidentalFlat": 0xE260,
    "accidentalNatural": 0xE261,
    "accidentalSharp": 0xE262,
    "accidentalDoubleSharp": 0xE263,
    "accidentalDoubleFlat": 0xE264,
    "accidentalNaturalFlat": 0xE267,
    "accidentalNaturalSharp": 0xE268,
    "accidentalQuarterToneFlatArrowUp": 0xE270,
    "accidentalThreeQuarterTonesFlatArrowDown": 0xE271,
    "accidentalQuarterToneSharpNaturalArrowUp": 0xE272,
    "accidentalQuarterToneFlatNaturalArrowDown": 0xE273,
    "accidentalThreeQuarterTonesSharpArrowUp": 0xE274,
    "accidentalQuarterToneSharpArrowDown": 0xE275,
    "accidentalQuarterToneFlatStein": 0xE280,
    "accidentalThreeQuarterTonesFlatZimmermann": 0xE281,
    "accidentalQuarterToneSharpStein": 0xE282,
    "accidentalThreeQuarterTonesSharpStein": 0xE283,
    "articAccentAbove": 0xE4A0,
    "articAccentBelow": 0xE4A1,
    "articTenutoAbove": 0xE4A4,
    "articStaccatissimoAbove": 0xE4A6,
    "articStaccatissimoBelow": 0xE4A7,
    "articStaccatissimoWedgeAbove": 0xE4A8,
    "articStaccatissimoWedgeBelow": 0xE4A9,
    "articMarcatoAbove": 0xE4AC,
    "articMarcatoBelow": 0xE4AD,
    "articMarcatoStaccatoAbove": 0xE4AE,
    "articMarcatoStaccatoBelow": 0xE4AF,
    "articAccentStaccatoAbove": 0xE4B0,
    "articAccentStaccatoBelow": 0xE4B1,
    "articTenutoStaccatoAbove": 0xE4B2,
    "articTenutoStaccatoBelow": 0xE4B3,
    "articTenutoAccentAbove": 0xE4B4,
    "articTenutoAccentBelow": 0xE4B5,
    "articStressAbove": 0xE4B6,
    "articStressBelow": 0xE4B7,
    "fermataAbove": 0xE4C0,
    "fermataBelow": 0xE4C1,
    "fermataShortAbove": 0xE4C4,
    "fermataShortBelow": 0xE4C5,
    "fermataLongAbove": 0xE4C6,
    "fermataLongBelow": 0xE4C7,
    "restQuarter": 0xE4E5,
    "rest8th": 0xE4E6,
    "rest16th": 0xE4E7,
    "rest32nd": 0xE4E8,
    "rest64th": 0xE4E9,
    "rest128th": 0xE4EA,
    "rest256th": 0xE4EB,
    "rest512th": 0xE4EC,
    "rest1024th": 0xE4ED,
    "ottavaAlta": 0xE511,
    "ottavaBassaBa": 0xE513,
    "quindicesimaAlta": 0xE515,
    "quindicesimaBassaMb": 0xE51D,
    "ventiduesimaAlta": 0xE518,
    "dynamicPiano": 0xE520,
    "dynamicForte": 0xE522,
    "dynamicPPP": 0xE52A,
    "dynamicPP": 0xE52B,
    "dynamicMP": 0xE52C,
    "dynamicMF": 0xE52D,
    "dynamicFF": 0xE52F,
    "dynamicFFF": 0xE530,
    "dynamicFortePiano": 0xE534,
    "dynamicForzando": 0xE535,
    "dynamicSforzando1": 0xE536,
    "dynamicSforzato": 0xE539,
    "dynamicSforzatoFF": 0xE53B,
    "ornamentTrill": 0xE566,
    "ornamentTurn": 0xE567,
    "ornamentTurnInverted": 0xE568,
    "ornamentTurnSlash": 0xE569,
    "ornamentTurnUp": 0xE56A,
    "ornamentTurnUpS": 0xE56B,
    "ornamentShortTrill": 0xE56C,
    "ornamentMordent": 0xE56D,
    "ornamentTremblement": 0xE56E,
    "ornamentPrecompTrillWithMordent": 0xE5BD,
    "brassScoop": 0xE5D0,
    "brassDoitMedium": 0xE5D5,
    "brassDoitLong": 0xE5D6,
    "brassFallLipMedium": 0xE5D8,
    "brassFallLipLong": 0xE5D9,
    "stringsDownBow": 0xE610,
    "stringsUpBow": 0xE612,
    "stringsHarmonic": 0xE614,
    "keyboardPedalPed": 0xE650,
    "keyboardPedalUp": 0xE655,
    "keyboardPedalSost": 0xE659,
    "pictHalfOpen2": 0xE7F7,
    "pictOpen": 0xE7F8,
    "metNoteHalfUp": 0xECA3,
    "metNoteQuarterUp": 0xECA5,
    "metNote8thUp": 0xECA7,
    "metNote16thUp": 0xECA9,
    "metNote32ndUp": 0xECAB,
    "metNote64thUp": 0xECAD,
    "metNote128thUp": 0xECAF,
    "noteheadXWhole": 0xE0A7,
    "noteheadXHalf": 0xE0A8,
    "noteheadPlusWhole": 0xE0AD,
    "noteheadPlusHalf": 0xE0AE,
    "noteheadPlusBlack": 0xE0AF,
    "noteheadCircleXWhole": 0xE0B1,
    "noteheadCircleXHalf": 0xE0B2,
    "noteheadCircleX": 0xE0B3,
    "noteheadSquareWhite": 0xE0B8,
    "noteheadSquareBlack": 0xE0B9,
    "noteheadTriangleUpWhole": 0xE0BB,
    "noteheadTriangleUpHalf": 0xE0BC,
    "noteheadTriangleUpBlack": 0xE0BE,
    "noteheadTriangleDownWhole": 0xE0C4,
    "noteheadTriangleDownHalf": 0xE0C5,
    "noteheadTriangleDownBlack": 0xE0C7,
    "noteheadSlashedBlack1": 0xE0CF,
    "noteheadSlashedBlack2": 0xE0D0,
    "noteheadSlashedHalf1": 0xE0D1,
    "noteheadSlashedHalf2": 0xE0D2,
    "noteheadSlashedWhole1": 0xE0D3,
    "noteheadSlashedWhole2": 0xE0D4,
    "noteheadDiamondWhole": 0xE0D8,
    "noteheadLargeArrowUpWhole": 0xE0EE,
    "noteheadLargeArrowUpHalf": 0xE0EF,
    "noteheadLargeArrowUpBlack": 0xE0F0,
    "noteheadLargeArrowDownWhole": 0xE0F2,
    "noteheadLargeArrowDownHalf": 0xE0F3,
    "noteheadLargeArrowDownBlack": 0xE0F4,
    "noteheadClusterSquareWhite": 0xE120,
    "noteheadClusterSquareBlack": 0xE121,
    "noteShapeSquareWhite": 0xE1B2,
    "noteShapeSquareBlack": 0xE1B3,
    "noteShapeTriangleRightWhite": 0xE1B4,
    "noteShapeTriangleRightBlack": 0xE1B5,
    "noteShapeDiamondWhite": 0xE1B8,
    "noteShapeDiamondBlack": 0xE1B9,
    "noteShapeTriangleUpWhite": 0xE1BA,
    "noteShapeTriangleUpBlack": 0xE1BB,
    "noteShapeMoonWhite": 0xE1BC,
    "noteShapeMoonBlack": 0xE1BD,
    "noteShapeTriangleRoundWhite": 0xE1BE,
    "noteShapeTriangleRoundBlack": 0xE1BF,
    "articUnstressAbove": 0xE4B8,
    "articUnstressBelow": 0xE4B9,
    "breathMarkComma": 0xE4CE,
    "caesura": 0xE4D1,
    "dynamicMezzo": 0xE521,
    "dynamicRinforzando": 0xE523,
    "dynamicSforzando": 0xE524,
    "dynamicZ": 0xE525,
    "dynamicNiente": 0xE526,
    "ornamentHaydn": 0xE56F,
    "ornamentShake3": 0xE582,
    "ornamentSchleifer": 0xE587,
    "doubleTongueAbove": 0xE5F0,
    "tripleTongueAbove": 0xE5F2,
    "brassMuteClosed": 0xE5E5,
    "brassMuteHalfClosed": 0xE5E6,
    "brassMuteOpen": 0xE5E7,
    "stringsThumbPosition": 0xE624,
    "pluckedSnapPizzicatoAbove": 0xE631,
    "pluckedLeftHandPizzicato": 0xE633,
    "pluckedWithFingernails": 0xE636,
    "keyboardPedalHeel1": 0xE661,
    "keyboardPedalToe1": 0xE664,
    "articSoftAccentAbove": 0xED40,
    "articSoftAccentBelow": 0xED41,
    "mensuralNoteheadMaximaWhite": 0xE933,
    "mensuralNoteheadLongaWhite": 0xE937,
}

FACES = [
    # (output file, family, table, source package folder, source font file)
    ("OrlenzaSymbols.ttf", FAMILY, GLYPHS, "bravura", "bravura.otf"),
    ("OrlenzaJazzSymbols.ttf", JAZZ_FAMILY, JAZZ_GLYPHS, "petaluma", "petaluma.otf"),
]

OFL_URL = "https://openfontlicense.org"
ASCENT = 1500  # 1.5 em: puts a note-value button's note inside its face at the usual offsets
BRACE_PIXELS = 7  # brace width at the painter's 30-unit average width, in a 10-unit slot
TRILL_CODE = 157
BBOX_TOLERANCE = 4  # font units between metadata.json and the outline's own bounds


def list_codes(out):
    out.write("# Music-font byte codes of both faces, written by make_music_fonts.py --list-codes.\n")
    out.write("# code\tkind\tsymbol (kind ink: the glyph has an outline; blank: no outline, an advance)\n")
    rows = [(code, "ink", GLYPHS[code][2]) for code in GLYPHS]
    rows += [(code, "blank", name) for code, name in BLANK_CODES.items()]
    for code, kind, text in sorted(rows):
        out.write(f"{code}\t{kind}\t{text}\n")


# --- Font building ---------------------------------------------------------------------


# fontTools is imported where fonts are built, so that --list-codes runs on any Python.


def load_source(folder, font_file):
    from fontTools.ttLib import TTFont

    font_path = os.path.join(folder, font_file)
    meta_path = os.path.join(folder, "metadata.json")
    for path in (font_path, meta_path, os.path.join(folder, "LICENSE.txt")):
        if not os.path.isfile(path):
            raise BuildError(f"missing font source {path} (run scripts/setup to fetch the npm packages)")
    font = TTFont(font_path)
    with open(meta_path, encoding="utf-8") as f:
        meta = json.load(f)
    return font, meta


class Source:
    """One SMuFL source font with its metadata; resolves SMuFL names to outlines."""

    def __init__(self, folder, font_file):
        self.folder = folder
        self.font, self.meta = load_source(folder, font_file)
        self.cmap = self.font.getBestCmap()
        self.glyph_set = self.font.getGlyphSet()
        self.hmtx = self.font["hmtx"]
        self.name = os.path.basename(folder)

    def codepoint(self, smufl_name):
        optional = self.meta.get("optionalGlyphs", {}).get(smufl_name)
        if optional is not None:
            return int(optional["codepoint"][2:], 16)
        if smufl_name not in SMUFL_CODEPOINTS:
            raise BuildError(f"{self.name}: no code point known for SMuFL glyph '{smufl_name}'")
        return SMUFL_CODEPOINTS[smufl_name]

    def resolve(self, smufl_name):
        """The source glyph name of a SMuFL glyph, checked against metadata.json."""
        boxes = self.meta.get("glyphBBoxes", {})
        if smufl_name not in boxes:
            raise BuildError(f"{self.name}: SMuFL glyph '{smufl_name}' is not in metadata.json")
        cp = self.codepoint(smufl_name)
        glyph = self.cmap.get(cp)
        if glyph is None:
            raise BuildError(f"{self.name}: SMuFL glyph '{smufl_name}' (U+{cp:04X}) is missing in the font")
        box = self.bounds(glyph)
        sw, ne = boxes[smufl_name]["bBoxSW"], boxes[smufl_name]["bBoxNE"]
        expected = (sw[0] * SPACE, sw[1] * SPACE, ne[0] * SPACE, ne[1] * SPACE)
        if box is None or any(abs(a - b) > BBOX_TOLERANCE for a, b in zip(box, expected)):
            raise BuildError(
                f"{self.name}: the glyph at U+{cp:04X} does not match '{smufl_name}' of metadata.json"
                f" (bounds {box}, expected {tuple(round(v) for v in expected)})"
            )
        return glyph

    def bounds(self, glyph):
        from fontTools.pens.boundsPen import BoundsPen

        pen = BoundsPen(self.glyph_set)
        self.glyph_set[glyph].draw(pen)
        return pen.bounds

    def advance(self, glyph):
        return self.hmtx[glyph][0]


def transformed_bounds(source, glyph, matrix):
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.transformPen import TransformPen

    pen = BoundsPen(None)
    source.glyph_set[glyph].draw(TransformPen(pen, matrix))
    return pen.bounds


class Outline:
    """A glyph of the output: parts (source glyph, affine matrix) and an advance width."""

    def __init__(self, parts, advance):
        self.parts = parts
        self.advance = advance

    def key(self):
        return (tuple((g, tuple(m)) for g, m in self.parts), self.advance)

    def draw_quadratic(self, source):
        from fontTools.pens.cu2quPen import Cu2QuPen
        from fontTools.pens.transformPen import TransformPen
        from fontTools.pens.ttGlyphPen import TTGlyphPen

        tt_pen = TTGlyphPen(None)
        # CFF outer contours run counter-clockwise; TrueType wants them clockwise.
        quad_pen = Cu2QuPen(tt_pen, max_err=1.0, reverse_direction=True)
        for glyph, matrix in self.parts:
            source.glyph_set[glyph].draw(TransformPen(quad_pen, matrix))
        return tt_pen.glyph()


def vertical_centre(box):
    return (box[1] + box[3]) / 2


def union(a, b):
    if a is None:
        return b
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def shift_matrix(dy):
    return (1, 0, 0, 1, 0, round(dy))


def plan_face(source, table):
    """Outlines for every code of `table` except the brace, which needs the font's metrics."""
    resolved = {code: source.resolve(name) for code, (name, _, _) in table.items()}
    groups = {}
    for code, (_, rule, _) in table.items():
        if isinstance(rule, GroupCentre):
            groups[rule.group] = union(groups.get(rule.group), source.bounds(resolved[code]))
    outlines = {}
    for code, (name, rule, _) in sorted(table.items()):
        glyph = resolved[code]
        advance = source.advance(glyph)
        if isinstance(rule, Keep):
            outlines[code] = Outline([(glyph, shift_matrix(rule.shift * SPACE))], advance)
        elif isinstance(rule, InkAtStemEnd):
            box = source.bounds(glyph)
            dy = -(box[3] if rule.up else box[1])
            outlines[code] = Outline([(glyph, shift_matrix(dy))], advance)
        elif isinstance(rule, Centre):
            dy = rule.at * SPACE - vertical_centre(source.bounds(glyph))
            outlines[code] = Outline([(glyph, shift_matrix(dy))], advance)
        elif isinstance(rule, GroupCentre):
            dy = rule.at * SPACE - vertical_centre(groups[rule.group])
            outlines[code] = Outline([(glyph, shift_matrix(dy))], advance)
        elif isinstance(rule, WithAccidental):
            # Sorted order has already planned the sign and the accidental.
            if TRILL_CODE not in outlines or rule.accidental_code not in outlines:
                raise BuildError(f"code {code}: needs codes {TRILL_CODE} and {rule.accidental_code} in the table")
            sign, acc = outlines[TRILL_CODE], outlines[rule.accidental_code]
            acc_glyph, acc_matrix = acc.parts[0]
            scale = 11 / 18
            dx, dy = 2 * SPACE, 5 / 3 * SPACE
            matrix = (scale, 0, 0, scale, round(dx), round(dy + acc_matrix[5] * scale))
            advance = max(sign.advance, round(dx + acc.advance * scale))
            outlines[code] = Outline(sign.parts + [(acc_glyph, matrix)], advance)
        elif isinstance(rule, Brace):
            pass
        else:
            raise BuildError(f"code {code}: unknown placement rule")
    return resolved, outlines


def brace_outline(source, glyph, ascent, descent, avg_width):
    """The brace scaled to (ascent + descent) / 2.2 high, centred on the baseline, and as wide
    as the painter's explicit average width asks."""
    box = source.bounds(glyph)
    height = (ascent + descent) / 2.2
    sy = height / (box[3] - box[1])
    width = avg_width * BRACE_PIXELS / 30
    sx = width / (box[2] - box[0])
    dx = -box[0] * sx
    dy = -vertical_centre(box) * sy
    return Outline([(glyph, (sx, 0, 0, sy, round(dx), round(dy)))], round(width))


def cp1252_aliases():
    """Unicode characters that Windows-1252 decodes the bytes 0x80-0x9F to (where the code
    page defines them)."""
    aliases = {}
    for b in range(0x80, 0xA0):
        try:
            ch = bytes([b]).decode("cp1252")
        except UnicodeDecodeError:
            continue
        aliases[ord(ch)] = b
    return aliases


def name_records(family, copyright_text, licence_text, licence_url):
    ps_name = family.replace(" ", "") + "-Regular"
    return {
        "copyright": copyright_text,
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"1.000;{ps_name}",
        "fullName": family,
        "version": "Version 1.000",
        "psName": ps_name,
        "description": "Music symbols at byte codes, made from an SMuFL font; SIL Open Font License 1.1.",
        "licenseDescription": licence_text,
        "licenseInfoURL": licence_url,
    }


def copyright_notice(text):
    """The copyright notice of a source's name 0: its first paragraph. The SMuFL sources go on
    with the whole licence there, and again in name 13."""
    return text.replace("\r\n", "\n").split("\n\n", 1)[0].strip()


def licence_description(url):
    """Name 13 as the licence's FAQ words it; the licence text itself is OFL.txt beside the
    fonts (a PDF that embeds a face copies its whole name table)."""
    return (
        "This Font Software is licensed under the SIL Open Font License, Version 1.1. "
        f"This license is available with a FAQ at: {url} and in OFL.txt beside the font."
    )


def source_name(font, name_id, default=None):
    rec = font["name"].getName(name_id, 3, 1, 0x409)
    if rec is None:
        if default is None:
            raise BuildError(f"source font has no name record {name_id}")
        return default
    return rec.toUnicode()


def build_face(source, family, table):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable

    resolved, outlines = plan_face(source, table)

    # Vertical metrics: the ascent is fixed, the descent covers the deepest glyph (of those
    # the metrics were set by).
    lowest = 0
    for code, outline in outlines.items():
        if code in ADDED_AFTER_METRICS:
            continue
        for glyph, matrix in outline.parts:
            box = transformed_bounds(source, glyph, matrix)
            lowest = min(lowest, box[1])
    descent = math.ceil((25 - lowest) / 50) * 50  # at least 25 units below the deepest glyph
    # The brace's width follows the average advance; the composed flags and the glyphs added
    # after the metrics leave it as it was.
    inked_advances = [
        o.advance
        for code, o in outlines.items()
        if o.advance > 0 and not isinstance(table[code][1], InkAtStemEnd) and code not in ADDED_AFTER_METRICS
    ]
    avg_width = round(sum(inked_advances) / len(inked_advances))
    for code, (name, rule, _) in table.items():
        if isinstance(rule, Brace):
            if (ASCENT + descent) / 4.4 > descent:
                raise BuildError("the brace would reach below the descent")
            outlines[code] = brace_outline(source, resolved[code], ASCENT, descent, avg_width)

    # One output glyph per distinct outline; shared ones keep the first code's name.
    glyph_names = {}
    glyph_outlines = {}
    for code in sorted(outlines):
        outline = outlines[code]
        base = table[code][0]
        existing = next((n for n, o in glyph_outlines.items() if o.key() == outline.key()), None)
        if existing is not None:
            glyph_names[code] = existing
            continue
        name = base if base not in glyph_outlines else f"{base}.c{code}"
        glyph_outlines[name] = outline
        glyph_names[code] = name

    order = [".notdef", "space", "blank"] + list(glyph_outlines)
    glyf = {}
    metrics = {}

    notdef_pen = TTGlyphPen(None)
    for contour in ([(50, -250), (50, 750), (450, 750), (450, -250)], [(100, -200), (400, -200), (400, 700), (100, 700)]):
        notdef_pen.moveTo(contour[0])
        for pt in contour[1:]:
            notdef_pen.lineTo(pt)
        notdef_pen.closePath()
    glyf[".notdef"] = notdef_pen.glyph()
    metrics[".notdef"] = (500, 50)
    glyf["space"] = TTGlyphPen(None).glyph()
    metrics["space"] = (SPACE, 0)  # one staff space in both faces
    glyf["blank"] = TTGlyphPen(None).glyph()
    metrics["blank"] = (0, 0)
    for name, outline in glyph_outlines.items():
        glyph = outline.draw_quadratic(source)
        glyph.recalcBounds(None)
        glyf[name] = glyph
        metrics[name] = (outline.advance, glyph.xMin if glyph.numberOfContours else 0)

    # Character map: the byte code, its private-use alias and its Windows-1252 character.
    by_code = {code: "blank" for code in range(256)}
    for code, name in BLANK_CODES.items():
        by_code[code] = name
    by_code.update(glyph_names)
    cmap = {}
    for code, name in by_code.items():
        cmap[code] = name
        cmap[0xF000 + code] = name
    for char, code in cp1252_aliases().items():
        cmap[char] = by_code[code]

    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyf)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-descent, lineGap=0)
    copyright_text = copyright_notice(source_name(source.font, 0))
    licence_url = source_name(source.font, 14, OFL_URL)
    # Windows records alone, as every reader here takes them.
    fb.setupNameTable(
        name_records(family, copyright_text, licence_description(licence_url), licence_url), mac=False
    )
    fb.setupOS2(
        version=4,
        xAvgCharWidth=avg_width,
        fsType=0,
        achVendID="NONE",
        fsSelection=0x40 | 0x80,  # regular, use the typographic metrics
        sTypoAscender=ASCENT,
        sTypoDescender=-descent,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=descent,
        ulUnicodeRange1=0b11,  # Basic Latin, Latin-1 Supplement
        ulUnicodeRange2=1 << 28,  # Private Use Area
        ulUnicodeRange3=0,
        ulUnicodeRange4=0,
        ulCodePageRange1=1,  # Latin 1
        usDefaultChar=0,
        usBreakChar=32,
        usMaxContext=1,
    )
    fb.setupPost(keepGlyphNames=True, underlinePosition=-100, underlineThickness=50)
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000A}  # smooth at every size, no grid fitting
    fb.font["gasp"] = gasp
    # Fixed timestamps (the source's) keep the output byte-identical between builds.
    src_head = source.font["head"]
    fb.updateHead(created=src_head.created, modified=src_head.modified, fontRevision=1.0)
    return fb.font


def licence_file(sources_dir):
    """OFL.txt: the copyright notices of both sources, then the licence text once."""
    notices = []
    body = None
    for _, _, _, folder, _ in FACES:
        path = os.path.join(sources_dir, folder, "LICENSE.txt")
        with open(path, encoding="utf-8") as f:
            text = f.read().replace("\r\n", "\n")
        marker = "This Font Software is licensed under the SIL Open Font License"
        at = text.find(marker)
        if at < 0:
            raise BuildError(f"{path} is not the SIL Open Font License")
        notices.append(text[:at].strip())
        if body is None:
            body = text[at:].strip()
    intro = (
        "OrlenzaSymbols.ttf and OrlenzaJazzSymbols.ttf are Modified Versions of the two fonts\n"
        "named below (glyphs re-encoded at byte codes, moved and renamed), distributed under\n"
        "the same licence. They use none of the Reserved Font Names.\n"
    )
    return intro + "\n" + "\n\n".join(notices) + "\n\n" + body + "\n"


def write_atomically(path, data):
    folder = os.path.dirname(path)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".tmp-", suffix=os.path.basename(path))
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def build(sources_dir, out_dir):
    import io

    os.makedirs(out_dir, exist_ok=True)
    results = []
    for file_name, family, table, folder, font_file in FACES:
        source = Source(os.path.join(sources_dir, folder), font_file)
        font = build_face(source, family, table)
        buf = io.BytesIO()
        font.save(buf)
        results.append((os.path.join(out_dir, file_name), buf.getvalue()))
    results.append((os.path.join(out_dir, "OFL.txt"), licence_file(sources_dir).encode("utf-8")))
    for path, data in results:
        write_atomically(path, data)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sources", help="folder holding the npm font packages")
    parser.add_argument("--out", help="program folder to write the fonts into")
    parser.add_argument("--list-codes", action="store_true", help="print the music-font codes and exit")
    args = parser.parse_args(argv)
    if args.list_codes:
        list_codes(sys.stdout)
        return 0
    if not args.sources or not args.out:
        parser.error("--sources and --out are required")
    if importlib.util.find_spec("fontTools") is None:
        print("make_music_fonts: error: needs fontTools (Debian python3-fonttools): run it with /usr/bin/python3", file=sys.stderr)
        return 1
    try:
        build(args.sources, args.out)
    except BuildError as e:
        print(f"make_music_fonts: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
