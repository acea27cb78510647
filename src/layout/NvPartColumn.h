// The part-column walk: what TNvColumnBuild::LayoutPartColumn keeps while it
// typesets one part's measure of the column being built, and the steps it
// runs, one unit per concern:
//   NvPartColumn.cpp      the walk: entry, pre-pass, staff by staff dispatch
//                         of the items, column-level pass, shared heads;
//   NvClefsKeys.cpp       clefs and key signatures, at the measure start and
//                         inside the measure;
//   NvNoteHeads.cpp       note heads with their accidentals, dots and jazz
//                         marks, tablature frets, secondary heads;
//   NvStems.cpp           stems, flags and beams;
//   NvNotePlayback.cpp    sounding key, channel and program, ties into a
//                         note, time slots of notes and their effects;
//   NvPartColumnItems.cpp the items that rests, ties, grace groups, repeats,
//                         tuplets, tremolos, marks, texts and objects lay
//                         out (hooks filled by their own units).
//
// The column build state (NvColumnBuild.h) holds what the tick groups share
// with the walk: the current staff, the staff space, the tick group, the
// head extent table, the staff pitch state and the measure's beam groups.
// Boxes of layout records are (left, top, width, bottom) relative to the
// symbol's tick and the staff's top line while the column is built.
//
// Items are laid out or skipped, never removed: an item that begins at or
// after the column's length is left in its measure without a record.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "layout/NvStaffPitchState.h"

namespace nv {

class TNvColumnBuild;
class TNvItem;
class TNvLiga;
class TNvMark;
class TNvMeasure;
class TNvNote;
class TNvPart;
class TNvPause;
class TNvScore;
class TNvStaff;
class TNvVoice;
class TNvVorschlag;

// A note head's values while its note is laid out: what the stem, the
// attached items and the playback data of the same note read.
struct TNvNoteLayout
{
  TNvNote *Note = nullptr;
  TNvVoice *Voice = nullptr; // the staff's voice of the note's voice number
  TNvCalcItem *Head = nullptr;
  int Index = 0; // diatonic pitch index, clamped into the tables
  bool Tablature = false;
  bool Small = false;
  bool StemDown = false;
  int Position = 0;      // half staff spaces below the top line (normal heads)
  int TopY = 0;          // the head's top (normal heads), the string's y (tablature)
  int Width = 0;         // w: head width, or the fret text's width
  int XOffset = 0;       // the head's x offset from the tick
  int Collision = 0;     // c: the shift against the first voice
  int AttachDown = 0;    // d: stem attachment offsets at the head
  int AttachUp = 0;      // u
  int DotShift = 0;      // 24 for enclosed heads
  int FlagAllowance = 0; // -5 when a flag glyph was measured
  int Extra = 0;         // e: width the attached items add right of the head
  TNvNoteAlteration Alteration;
  bool Percussion = false;          // the clef in force is a percussion clef
  PNvCalcItem CarriedTie = nullptr; // set by the note's tie or slur
};

// The working state of one LayoutPartColumn call.
class TNvPartWalk
{
public:
  explicit TNvPartWalk(TNvColumnBuild &Build);
  TNvPartWalk(const TNvPartWalk &) = delete;
  TNvPartWalk &operator=(const TNvPartWalk &) = delete;

  // The whole walk of the current part's measure (nothing without one).
  void Run();

  TNvColumnBuild &B;
  TNvScore &Score;
  TNvPart &Part;
  TNvCalcColumn &Column;
  TNvCalcColumnPart *PartRecord = nullptr;
  TNvMeasure *Measure = nullptr;

  // Notes, rests and repeat marks laid out per staff of the part (the
  // measure's per-staff counter words; pagination reads them).
  std::vector<uint16_t> StaffCounters;
  // Head records of notes longer than a half in staves of several voices.
  std::vector<PNvCalcItem> LongNotes;
  // The stem shared by the chord being laid out, per flat voice of the part.
  std::vector<PNvCalcItem> ChordStems;

  // --- NvPartColumn.cpp ---
  void SelectStaff(int StaffNumber);
  // Lays out the tick group when Tick is not its tick, and makes Tick its
  // tick.
  void OpenTickGroup(int Tick);
  // Whether an item at Tick starts at or after the column's length.
  bool Overflows(int Tick) const;
  // A new record for Item on the current staff, its size percent times the
  // item's own size byte (0 = 100).
  TNvCalcItem &NewRecord(TObject *Item, uint8_t ItemSize = 0, bool ClearLine = false);
  // The column-record entry of a flat voice, nullptr when out of range.
  TNvCalcColumnVoice *VoiceRecord(const TNvVoice *Voice) const;
  void CountOnStaff(int Staff);

  // --- NvClefsKeys.cpp ---
  void LayoutClef(TNvMark &Clef);
  void LayoutKey(TNvMark &Key);
  // The staff walk's part of a clef or key change inside the measure.
  void ClefInMeasure(TNvMark &Clef);
  void KeyInMeasure(TNvMark &Key);

  // --- NvNoteHeads.cpp ---
  void LayoutNote(TNvNote &Note);
  void LayoutSecondaryHead(TNvNote &Note);

  // --- NvStems.cpp ---
  // Stem (and beam) of a note whose value is below a whole.
  void LayoutStem(TNvNoteLayout &N);

  // --- NvNotePlayback.cpp ---
  // The note's sounding key before the percussion mapping.
  void SetSoundingKey(TNvNoteLayout &N);
  // Percussion mapping, channel and program, tied-into flag, time slots of
  // the note and of its effects.
  void SetNotePlayback(TNvNoteLayout &N);

  // --- NvPartColumnItems.cpp: items of the units of rests, spans, marks,
  // texts and objects ---
  void LayoutStaffRest(TNvPause &Rest);
  void LayoutGraceGroupItem(TNvVorschlag &Group);
  void LayoutBeatRepeat(TNvMark &Mark);
  void LayoutMeasureRepeat(TNvMark &Mark);
  void LayoutTuplet(TNvMark &Mark);
  void LayoutArpeggio(TNvMark &Mark);
  void LayoutStaffTremolo(TNvMark &Mark);
  void LayoutOctaveLine(TNvMark &Mark);
  // Free objects anchored to a staff (161, 200-207): called for every staff;
  // the object knows its own staff byte and start.
  void LayoutStaffObject(TNvItem &Object);
  // A tie or slur attached to a note (sets N.CarriedTie when it carries on).
  void LayoutNoteTie(TNvLiga &Tie, TNvNoteLayout &N);
  // The column-level pass, with the item's staff made current.
  void LayoutColumnLevelItem(TNvItem &Item);

private:
  void Enter();
  void PrePass();
  void WalkStaff(int StaffNumber);
  void DispatchOnStaff(TNvItem &Item, int StaffNumber);
  void ColumnLevelPass();
  void MarkSharedHeads();

  void LayoutNormalHead(TNvNoteLayout &N);
  void LayoutSpanningHead(TNvNoteLayout &N);
  void LayoutTablatureHead(TNvNoteLayout &N);
  void LayoutAttachedItems(TNvNoteLayout &N);
  void LayoutDots(TNvMark &Dots, TNvNoteLayout &N);
  void LayoutAccidental(TNvMark &Accidental, TNvNoteLayout &N);
  void LayoutJazzMark(TNvMark &Mark, TNvNoteLayout &N);
  TNvCalcColumn *PreviousColumnRecord() const;
  TNvCalcColumn *ColumnBeforeBarline() const;
  TNvCalcItem &PreviousEndRecord(TNvCalcColumn &Previous, TNvMark &Item);
  PNvCalcItem PreviousBeam(int Group) const;
};

// The code of the key that a key signature cancels (0 none): what a change
// to C major draws as naturals. Kept in the mark's runtime hold word, which
// key signatures have no other use for, until TNvMark has a field of its
// own.
uint8_t CancelledKeyOf(const TNvMark &Key);
void SetCancelledKey(TNvMark &Key, uint8_t Code);

// --- Rules of the walk that need no column (tested on their own) ---

// String and fret of a key on a tablature staff: the string that gives the
// lowest fret (the lower string of equal frets), the frets 0 up to the
// staff's fret count allowed. Answers false, changing nothing, when the key
// fits no string.
bool ChooseTabString(const TNvStaff &Staff, int Key, uint8_t &String, uint8_t &FretPlusOne);

// MIDI channel and program word (program + bank x 256) of a note of Voice
// in Part: the voice's own when its program is not 255, else the part's; a
// channel above 15 becomes 0.
void VoiceChannelProgram(const TNvVoice *Voice, const TNvPart &Part, uint8_t &Channel,
                         uint32_t &Program);

// The percussion kit column of a head kind: kind - 5 for a kit of the
// score's list, else the column after the last kit.
int PercussionKitOf(uint8_t HeadKind, int KitCount);

} // namespace nv
