// Services shared by the units that lay out the items of a staff walk and
// of the column-level pass (tuplets, repeats, grace groups, tremolos,
// marks, texts, chord diagrams and user symbols).
#pragma once

#include <cstdint>
#include <vector>

#include "model/NvTypes.h"

namespace nv {

class TNvBend;
class TNvChord;
class TNvFrame;
class TNvLyric;
class TNvMark;
class TNvPart;
class TNvPartWalk;
class TNvStaff;
class TNvItem;
class TNvVoice;
struct TNvCalcItem;
struct TNvPlayInstruction;

// Stores the voice address and the voice of Mark on Staff of Part from its
// staff-and-voice byte; a voice number the staff does not have takes the
// staff's first voice. Answers the voice (nullptr for a staff without one).
TNvVoice *AddressMarkVoice(TNvMark &Mark, TNvStaff &Staff, const TNvPart &Part);

// The voice address of an item on Staff of Part that keeps the voice number
// of its staff-and-voice byte; the flat index is that of the staff's voice
// of that number, else of its first voice.
TNvVoiceAddress StaffVoiceAddress(const TNvStaff &Staff, const TNvPart &Part, uint8_t StaffVoice);

// The item's only record in this layout, on the current staff at Tick, its
// size percent times the item's own size byte (0 = 100): the item's earlier
// records are let go first.
TNvCalcItem &NewItemRecord(TNvPartWalk &Walk, TNvItem &Item, int Tick, uint8_t ItemSize = 0);

// Marks that run over a length from their start (start + value word):
// hairpins, trills, lines, palm mutes, octave lines; and hairpins alone.
bool IsSpanningMark(const TNvMark &Mark);
bool IsHairpin(const TNvMark &Mark);
// A tremolo whose strokes run from its note to a second one.
bool IsTwoNoteTremolo(const TNvMark &Mark);

// The thickness of a line-like mark (a hairpin's opening, an octave line's
// height): its height byte (the flags byte) x 8, or Default when 0.
int MarkThickness(const TNvMark &Mark, int Default);

// The record and box of a tremolo attached to a note (the column-level
// pass, with the mark's staff made current).
void LayoutNoteTremolo(TNvPartWalk &Walk, TNvMark &Mark);

// --- NvStaffMarks.cpp: marks above and below the staff (column-level
// pass, the mark's staff made current) ---
void LayoutStaffMark(TNvPartWalk &Walk, TNvMark &Mark);
void LayoutBend(TNvPartWalk &Walk, TNvBend &Bend);

// --- NvMeasureTexts.cpp: chord symbols, lyrics, text directions and part
// labels, and the play instructions of texts and user symbols ---
void LayoutChordSymbol(TNvPartWalk &Walk, TNvChord &Chord);
void LayoutTextItem(TNvPartWalk &Walk, TNvLyric &Text);
// Acts on a play instruction of Item at Start: a column event, a tempo
// change, a raw MIDI message kept in MIDIData, or a jump target.
void ApplyPlayInstruction(TNvPartWalk &Walk, TNvItem &Item, int Start,
                          const TNvPlayInstruction &Instruction, std::vector<uint8_t> &MIDIData);

// --- NvChordDiagrams.cpp ---
void LayoutChordDiagram(TNvPartWalk &Walk, TNvFrame &Frame);

// --- NvMeasureObjects.cpp: user symbols placed in a measure ---
void LayoutUserSymbol(TNvPartWalk &Walk, TNvMark &Symbol);

} // namespace nv
