// The reads of a measure-column record that model code makes through
// model/NvLayoutAccess.h: the time it holds and the clefs of a staff.
#include "layout/NvCalcRecords.h"
#include "model/NvLayoutAccess.h"
#include "model/items/NvMark.h"

namespace nv {

TNvColumnTime ColumnTime(const TNvCalcColumn &Column)
{
  return {Column.MeasureIndex,     Column.Signature,     Column.Length,
          Column.CarriedSignature, Column.CarriedLength, Column.TimeSignatureMark};
}

namespace {

const TNvCalcColumnStaff *StaffRecordOf(const TNvCalcColumn &Column, int Part, int Staff)
{
  const TNvCalcColumnPart *PartRecord = Column.Parts.Items(Part);
  return PartRecord ? PartRecord->Staves.Items(Staff) : nullptr;
}

} // namespace

int ColumnClefCount(const TNvCalcColumn &Column, int Part, int Staff)
{
  const TNvCalcColumnStaff *StaffRecord = StaffRecordOf(Column, Part, Staff);
  return StaffRecord ? static_cast<int>(StaffRecord->Clefs.size()) : 0;
}

const TNvMark *ColumnClef(const TNvCalcColumn &Column, int Part, int Staff, int Index)
{
  const TNvCalcColumnStaff *StaffRecord = StaffRecordOf(Column, Part, Staff);
  if (!StaffRecord || Index < 0 || Index >= static_cast<int>(StaffRecord->Clefs.size()))
    return nullptr;
  const PNvCalcItem Clef = StaffRecord->Clefs[static_cast<size_t>(Index)];
  return Clef ? ItemCast<const TNvMark>(Clef->AsItem()) : nullptr;
}

} // namespace nv
