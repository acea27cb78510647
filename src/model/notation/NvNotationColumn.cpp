// What the notation engine reads from the layout, through NvLayoutAccess.h:
// the time signature and length in force for a measure, and the clef in
// force at a tick of a staff, both from the measure-column record of the
// measure's index.
//
// The record of a later measure index may be missing (the piece answers its
// last one), so a record that is not this measure's gives the signature it
// carries on, and all its clefs count as earlier ones.
#include <algorithm>

#include "model/NvLayoutAccess.h"
#include "model/items/NvMark.h"
#include "model/notation/NvNotationShared.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"

namespace nv {

// The two-octave clefs (16-18, 21) move their notes by fourteen steps; the
// French violin clef (19) stands a line lower than the treble clef, the bass
// clefs with 8 and 15 above (20, 21) an octave and two above the bass clef.
const int8_t ClefOffsetTable[kClefCodeCount] = {0,  0,   -12, -6, 7, -7, -19, -10, -8, -2, -4,
                                                -10, 0,  0,   0,  0, 14, -14, -26, 2,  -5, 2};

int ClefOffset(int ClefCode)
{
  return ClefCode >= 0 && ClefCode < kClefCodeCount ? ClefOffsetTable[ClefCode] : 0;
}

namespace {

const TNvCalcColumn *ColumnRecordOf(const TNvMeasure &Measure)
{
  const TNvPiece *Piece = Measure.Part()->Piece();
  return Piece ? Piece->ColumnRecord(Measure.GetIndex()) : nullptr;
}

} // namespace

TNvMeasureTime MeasureTimeInForce(const TNvMeasure &Measure)
{
  TNvMeasureTime Time;
  const TNvCalcColumn *Record = ColumnRecordOf(Measure);
  if (!Record)
    return Time;
  const TNvColumnTime Column = ColumnTime(*Record);
  Time.HasRecord = true;
  if (Column.MeasureIndex == Measure.GetIndex()) {
    Time.Signature = Column.Signature;
    Time.Length = Column.Length;
  } else {
    Time.Signature = Column.CarriedSignature;
    Time.Length = Column.CarriedLength;
  }
  Time.TimeMark = Column.TimeMark;
  return Time;
}

int ClefOffsetAt(const TNvMeasure &Measure, int Staff, int Tick)
{
  const TNvCalcColumn *Record = ColumnRecordOf(Measure);
  return Record ? ClefOffsetAt(*Record, Measure.Part()->GetIndex(), Staff, Measure.GetIndex(), Tick)
                : 0;
}

int ClefOffsetAt(const TNvCalcColumn &Column, int Part, int Staff, int MeasureIndex, int Tick)
{
  for (int I = ColumnClefCount(Column, Part, Staff); I-- > 0;) {
    const TNvMark *Clef = ColumnClef(Column, Part, Staff, I);
    if (!Clef) {
      if (I == 0)
        return 0;
      continue;
    }
    const TNvMeasure *Owner = Clef->OwnerMeasure();
    const bool Earlier = Owner && Owner->GetIndex() < MeasureIndex;
    if (I == 0 || Earlier || Clef->Start() <= Tick)
      return ClefOffset(Clef->Kind());
  }
  return 0;
}

} // namespace nv
