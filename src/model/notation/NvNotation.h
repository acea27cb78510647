// The measure notation engine: the rules that turn a measure's raw items into
// the notation data stored back in them - the order of the item list, chord
// note order and heads set to the other side of the stem, the several-voices
// state of each staff, stem directions, seconds between voices, automatic
// rests (aware of tuplets), beam joins by beat groups, beam groups and the
// stem lengths of beamed notes, and where a new item goes in the list.
//
// The importers and the readers call these while they build measures; the
// layout only reads what they store. Nothing here draws or lays out, and
// nothing keeps state between calls: everything lives in the measure and
// its items. Items are compared by their runtime voice address (part, flat
// voice, staff, voice in the staff), which the creator of an item sets.
//
// Time signatures, measure lengths and clefs in force come from the layout's
// measure-column record of the measure index (TNvPiece::ColumnRecord); a
// measure without one gets no rests and no beat groups, and its clefs count
// as treble.
//
// The operations are those of TNvMeasure, TNvVorschlag and TNvScore, taking
// the object they belong to as their first argument.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/NvTypes.h"

namespace nv {

struct TNvCalcColumn;
class TNvItem;
class TNvMark;
class TNvMeasure;
class TNvNote;
class TNvVorschlag;

// --- Helpers shared with the layout ---

// The staff-position offset of each clef code 0..21: a pitch stands
// offset + 45 - diatonic index half staff spaces below the top line.
inline constexpr int kClefCodeCount = 22;
extern const int8_t ClefOffsetTable[kClefCodeCount];
// The table's entry, 0 for a code outside it.
int ClefOffset(int ClefCode);

// Octave x 7 + step of a pitch byte (octave x 16 + step).
constexpr int DiatonicIndex(uint8_t Pitch)
{
  return (Pitch & 15) + (Pitch >> 4) * 7;
}

// The tick an item stands at in its measure, -1 for types without one.
int ItemTime(const TNvItem &Item);
// The runtime voice address an item keeps (notes, rests, marks, grace
// groups, bends, lyrics, chord symbols and diagrams); zero for the others.
TNvVoiceAddress ItemVoiceAddress(const TNvItem &Item);

// Bits of a note's beam and enclosure byte: beamed to the next note.
inline constexpr uint8_t kBeamJoinMask = 0x03;
inline constexpr uint8_t kBeamJoinNext = 0x01;
// A measure's flags: the rest filler treats the measure as one voice; beams
// run on into the next measure.
inline constexpr uint8_t kMeasureOneVoice = 0x01;
inline constexpr uint8_t kMeasureBeamsOn = 0x10;
// A staff flag byte of a measure: the staff holds several voices.
inline constexpr uint8_t kStaffSeveralVoices = 0x01;
// The vertical offset of rests on a staff with several voices (voice 0 up,
// the others down), internal units.
inline constexpr int16_t kVoiceRestOffset = 96;
// A tuplet mark's flag: its bracket stands on the stem-down side.
inline constexpr uint8_t kTupletBelow = 0x10;

// --- Time and clefs in force ---

// What the measure-column record of a measure says about its time.
struct TNvMeasureTime
{
  bool HasRecord = false;
  uint16_t Signature = 0; // numerator x 256 + denominator, 0 = none
  int Length = 0;         // ticks
  const TNvMark *TimeMark = nullptr;
};
// The record's own signature and length when it is this measure's record,
// otherwise the ones it carries on.
TNvMeasureTime MeasureTimeInForce(const TNvMeasure &Measure);
// The offset (ClefOffsetTable) of the clef in force at Tick on a staff; 0
// without a record or a clef.
int ClefOffsetAt(const TNvMeasure &Measure, int Staff, int Tick);
// The same in a column record for a part's staff in measure MeasureIndex
// (a part need not have the measure to have its column data).
int ClefOffsetAt(const TNvCalcColumn &Column, int Part, int Staff, int MeasureIndex, int Tick);
// Where a caller knows the clefs before the columns are laid out (an import
// that has made them), the rules that place stems and beams may ask it
// instead of the columns: the offset in force at Tick on Staff of Measure.
using TNvClefLookup = std::function<int(const TNvMeasure &Measure, int Staff, int Tick)>;

// --- Order of the item list ---

// Orders the item list by time; at one tick the lower flat voice first
// (rests of a voice before notes of a higher one) and, within a voice and
// staff, notes from the lowest pitch. Stable for everything else; items
// without a time keep their places among the others.
void SortByTime(TNvMeasure &Measure);

// The list index at which a new item of Address at Tick goes, searching
// from First. With BeforeEquals it goes before notes, rests and slash
// repeats of its tick whose flat voice is not lower than its own, and before
// clefs, keys, grace groups, arpeggios, half brackets, tremolos and chord
// brackets of its tick; without, only before those of a higher voice and
// later ticks. An item that belongs after everything goes to the end.
int ItemInsertIndex(const TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick, int First,
                    bool BeforeEquals);

// --- Chords ---

// Orders the notes of Address at Tick by ascending pitch in the positions
// they hold (equal pitches keep their order), then sets their second
// offsets. With ClearSingle a lone note loses its chord and second bits.
// Answers whether a note moved.
bool SortChordNotes(TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick, bool Upward,
                    bool ClearSingle);
// Sets the other-side bit of the chord notes of Address at Tick: of two
// heads a second apart, one goes to the other side of the stem. The walk
// goes up the list when Upward is set (callers pass: not the note's
// continued-beam bit), else down.
void SetSecondOffsets(TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick, bool Upward);
// The same over a grace group's notes (always walking up).
void SetSecondOffsets(TNvVorschlag &Group, const TNvVoiceAddress &Address, int Tick);

// --- Voices and stems ---

// Sizes the staff flag bytes to the part's staves and sets, for Staff (-1:
// every staff), whether it holds several voices, and the staff's remembered
// single voice. With Restyle, a staff whose state changes gets its stems,
// seconds between voices and rest offsets again.
void UpdateStaffVoices(TNvMeasure &Measure, int Staff, bool Restyle);
// For every note: the heads of other voices a second away from a voice-0
// note at its tick on its staff are shifted (flag bit 3), else unshifted.
void MarkVoiceSeconds(TNvMeasure &Measure);
// Sets the stem direction of the notes of Address in beam group Group, or,
// when Group is 0, of its chord at Tick: by the staves of a cross-staff
// voice, by the voice on a staff of several voices, else by the notes'
// distance from the middle line. Also sets their second offsets and the
// bracket side of the tuplets of the voice at Tick.
void SetStemDirection(TNvMeasure &Measure, int Group, const TNvVoiceAddress &Address, int Tick);
// SetStemDirection for every note of a staff (-1: of every staff), each with
// its beam group, voice address and start, in list order: one pass over the
// measure, each beam group and chord directed once.
void SetStemDirections(TNvMeasure &Measure, int Staff, const TNvClefLookup &Clefs = {});
// The same for the notes that Directs (asked once per note, in list order)
// picks.
void SetStemDirections(TNvMeasure &Measure, const std::function<bool(const TNvNote &)> &Directs,
                       const TNvClefLookup &Clefs = {});
// The same over a grace group's notes.
void SetStemDirection(TNvVorschlag &Group, int BeamGroup, const TNvVoiceAddress &Address, int Tick);

// --- Tuplets ---

// The ticks a tuplet mark spans: its value times the normal count of its
// note count.
int TupletSpanOf(const TNvMark &Tuplet);
// The first tuplet mark of Address's flat voice (and part) whose span covers
// Tick, nullptr when none.
TNvMark *FindTuplet(const TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick);

// --- Rests ---

// Fills the gaps of every voice of the measure with rests. Length 0 takes
// the measure's length from its column record (nothing happens without
// one). With Clean, a voice without content loses its rests, and voice 0 of
// a staff without notes gets one whole-measure rest when Force is set or a
// later measure has something on that staff. Rests that stand where no note
// of their voice follows are hidden as the score's AutoFillMeasure says.
void FillRests(TNvMeasure &Measure, bool Clean, int Length, bool Force);

// --- Beat groups and beams ---

// The group lengths over a measure that beaming follows: four quarters with
// QuarterGroups, else by the measure's or score's beaming mode (2: by the
// time signature; 3 or more: that many minus one equal groups); empty when
// notes are not beamed by groups.
std::vector<int> MakeBeatGroups(const TNvMeasure &Measure, bool QuarterGroups);
// The index of the group Tick falls in; the group count beyond them.
int BeatGroupIndex(const std::vector<int> &Groups, int Tick);

// Sets the beam joins around Note (its chord, and the note before it) by
// the beat groups: notes within one group are joined.
void JoinNoteBeams(TNvMeasure &Measure, TNvNote &Note, bool QuarterGroups);
// JoinNoteBeams for every note of the measure, in one pass; the same as a
// call for each note in list order where the notes of one voice and start
// share one length (chords), as imports write them.
void JoinMeasureBeams(TNvMeasure &Measure, bool QuarterGroups);

// One beam group's first and last positions in its measure's beam list.
struct TNvBeamGroupRange
{
  int First = -1; // -1: no such group
  int Last = -1;
  bool operator==(const TNvBeamGroupRange &) const = default;
};
// Rebuilds the beam list and the group numbers of the measure's notes from
// their beam joins (a group left open runs into the next measure when the
// measure says so). With Shape, sets the stem lengths of group Group (0:
// all), or of Note's group when Note is given.
void BuildBeamGroups(TNvMeasure &Measure, int Group, bool Shape, TNvNote *Note = nullptr);
// The measure's beam-group array: per group number (0 unused) the first
// and last positions of its notes in the beam list.
std::vector<TNvBeamGroupRange> BeamGroupRanges(const TNvMeasure &Measure);
// Sets the stem lengths (pixels at 96 dpi) of the notes of beam group Group
// (0: every group) so that the beam lies across their stems.
void BeamGeometry(TNvMeasure &Measure, int Group, const TNvClefLookup &Clefs = {});

} // namespace nv
