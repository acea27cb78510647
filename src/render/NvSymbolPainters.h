// The symbol handlers of the measure-column painter: pass 2 hands every
// record that carries a score item to the handler of the item's type. Each
// entry below serves a family of item types and tells them apart itself;
// the column painter (NvMeasurePainter.cpp) owns the type-to-family table.
//
// Every handler draws in page device coordinates on Context.Canvas, with
// Context.Column, Context.Line and Context.LineSpacing set for the record.
#pragma once

namespace nv {

struct PagePaintContext;
struct TNvCalcItem;

// Note heads, fret numbers, rests, secondary heads, dots, accidentals and
// note-attached signs (types 20, 21, 43, 45, 50, 70-72).
void PaintNoteSymbol(PagePaintContext &Context, const TNvCalcItem &Record);

// Braces and brackets, clefs, key and time signatures (types 1-4).
void PaintStaffStartSymbol(PagePaintContext &Context, const TNvCalcItem &Record);

// Ties, slurs and tuplet brackets (types 30, 85).
void PaintSpanSymbol(PagePaintContext &Context, const TNvCalcItem &Record);

// Chord symbols, lyric syllables, words, part labels, chord diagrams
// (types 31, 33-36).
void PaintTextSymbol(PagePaintContext &Context, const TNvCalcItem &Record);

// Barlines, repeats, measure numbers, rehearsal letters, dividers, slash and
// measure repeats, multi-measure rests, segno, coda, D.C./D.S., voltas
// (types 7, 27, 28, 37, 40-42, 150, 151, 153-159, 171).
void PaintMeasureMark(PagePaintContext &Context, const TNvCalcItem &Record);

// Tempo marks, swing indications, user symbols (types 6, 8, 160).
void PaintTempoSymbol(PagePaintContext &Context, const TNvCalcItem &Record);

// Dynamics and hairpins, bracket lines, wavy lines, octave lines (types 110,
// 118, 120, 169).
void PaintLineMark(PagePaintContext &Context, const TNvCalcItem &Record);

// Articulations, ornaments, pedals, fingerings, tremolos and chord marks
// (types 111-117, 121-123, 125, 131-133, 141-143, 149, 173).
void PaintArticulation(PagePaintContext &Context, const TNvCalcItem &Record);

// Bends, technique letters, palm mutes, barres, flageolets (types 119, 124,
// 130, 170, 172).
void PaintGuitarMark(PagePaintContext &Context, const TNvCalcItem &Record);

// Page-object types placed in a measure column (161, 200-207): the record's
// anchor rectangle gives the origin, drawn by the free-object painter.
void PaintColumnObject(PagePaintContext &Context, const TNvCalcItem &Record);

} // namespace nv
