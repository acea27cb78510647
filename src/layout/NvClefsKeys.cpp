// Clefs and key signatures of a part's measure: the records the pre-pass
// makes before any staff is walked (so the column knows how wide its
// clef and key area at the start must be), with the cancelling naturals of
// a key change, and the staff walk's part of clef and key changes inside
// the measure, which stand with the notes of their tick in the tick group.
#include <algorithm>
#include <span>

#include "layout/NvColumnBuild.h"
#include "layout/NvLayoutMeasure.h"
#include "layout/NvPartColumn.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

bool HasMarkOfType(const TNvCalcColumn &Column, uint8_t Type)
{
  return std::any_of(Column.ColumnMarks.begin(), Column.ColumnMarks.end(),
                     [Type](const TNvItem *Item) { return Item && Item->ItemType() == Type; });
}

const TNvMark *KeyOfRecord(PNvCalcItem Record)
{
  return Record && Record->IsLive() ? dynamic_cast<const TNvMark *>(Record->AsItem()) : nullptr;
}

// The staff a clef or key stands on: its staff number, 0 when the part has
// no such staff.
int MarkStaff(const TNvMark &Mark, const TNvPart &Part)
{
  const int Staff = StaffOfByte(Mark.StaffVoice());
  return Staff < Part.StaffCount() ? Staff : 0;
}

} // namespace

uint8_t CancelledKeyOf(const TNvMark &Key)
{
  return static_cast<uint8_t>(Key.Hold);
}

void SetCancelledKey(TNvMark &Key, uint8_t Code)
{
  Key.Hold = Code;
}

// --- Clefs ---

void TNvPartWalk::LayoutClef(TNvMark &Clef)
{
  const int StaffNumber = MarkStaff(Clef, Part);
  Clef.SetCalcItem(nullptr);
  SelectStaff(StaffNumber);
  TNvCalcColumnStaff *StaffRecord = PartRecord->Staves.Items(StaffNumber);
  const int Code = Clef.Kind();
  const int ScalePercent = Score.Scale();
  TNvCalcItem *Record;
  if (Clef.Start() != 0) {
    // Placed with the notes of its tick, at 70 percent.
    B.SetContentKind(kContentNotes);
    Record = &NewRecord(&Clef);
    Record->Size = static_cast<uint8_t>(
        std::clamp<int64_t>(int64_t{Record->Size} * 70 * ScalePercent / 10000, 1, 255));
  } else {
    const int StaffSize = B.CurrentStaff->SizePercent() ? B.CurrentStaff->SizePercent() : 100;
    B.Canvas.Font().SetSize(StartClefPoints(ScalePercent, StaffSize));
    if (const uint8_t Glyph = ClefGlyph(Code)) {
      B.GlyphSlot = Glyph;
      B.SelectLayoutSymbolFont(Clef.FontIndex());
    }
    const int Width = B.GetClefWidth(Code) * 8;
    Record = &NewRecord(&Clef, Clef.Size());
    B.SetClefExtent(Code, *Record);
    const int64_t Factor = int64_t{ScalePercent} * Record->Size;
    const int Dy = B.Scaled(Clef.YOffset());
    Record->Tick = 0;
    Record->Bounds.Left = B.Scaled(Clef.XOffset());
    Record->Bounds.Right = Width;
    Record->Bounds.Top = Dy + static_cast<int>(Record->Bounds.Top * Factor / 10000);
    Record->Bounds.Bottom = Dy + static_cast<int>(Record->Bounds.Bottom * Factor / 10000);
    if (StaffRecord)
      StaffRecord->ClefAtStart = 1;
    Column.StartClefWidth = static_cast<uint16_t>(
        std::clamp(Score.ClefSpace() + Width, int{Column.StartClefWidth}, 0xFFFF));
  }
  ChainCalcItem(Clef, *Record);
  if (StaffRecord) {
    StaffRecord->CurrentClef = Record;
    StaffRecord->Clefs.push_back(Record);
  }
}

void TNvPartWalk::ClefInMeasure(TNvMark &Clef)
{
  if (MarkStaff(Clef, Part) != B.CurrentStaff->GetIndex())
    return;
  OpenTickGroup(Clef.Start());
  if (PNvCalcItem Record = FirstCalcItem(Clef))
    B.AddToTickGroup(*Record);
}

// --- Key signatures ---

void TNvPartWalk::LayoutKey(TNvMark &Key)
{
  const PNvCalcItem PreviousRecord = PartRecord->Keys.empty() ? nullptr : PartRecord->Keys.back();
  const TNvMark *Previous = KeyOfRecord(PreviousRecord);
  const int Code = Key.Kind();
  const int PreviousCode = Previous ? Previous->Kind() : 0;
  // C major is laid out only where it cancels a key.
  if (Code == 0 && PreviousCode == 0)
    return;

  Key.SetCalcItem(nullptr);
  SetCancelledKey(Key, static_cast<uint8_t>(PreviousCode));
  const bool AtStart = Key.Start() == 0;
  const bool FirstMeasure = B.MeasureIndex == 0;
  const std::span<const uint16_t> Words = Key.Words();
  const std::span<const uint16_t> PreviousWords =
      Previous ? std::span<const uint16_t>(Previous->Words()) : std::span<const uint16_t>();

  // Widths at the part's largest staff size, the key's size and the scale.
  int Largest = 0;
  for (int S = 0; S < Part.StaffCount(); ++S)
    Largest = std::max<int>(Largest, Part.GetStaff(S)->SizePercent());
  const int SizeByte = Key.Size() ? Key.Size() : 100;
  const int ScalePercent = Score.Scale();
  auto ScaleWidth = [&](int Width) {
    if (Largest == 100 && SizeByte == 100 && ScalePercent == 100)
      return Width;
    return static_cast<int>(int64_t{Width} * Largest * SizeByte * ScalePercent / 1000000);
  };
  const int Cancel = Previous ? ScaleWidth(B.GetKeyChangeWidth(Key.FontIndex(), PreviousCode,
                                                               PreviousWords, Words, Code))
                              : 0;
  // A change to C major shows the naturals of the key it cancels, and so
  // takes their width, inside the measure as at its start.
  const bool ShowsPrevious = PreviousCode != 0 && (Code == 0 || (AtStart && FirstMeasure));
  const int Own =
      ScaleWidth(B.GetKeyChangeWidth(Key.FontIndex(), ShowsPrevious ? PreviousCode : Code,
                                     ShowsPrevious ? PreviousWords : Words, {}, 0));
  const bool Cancels = PreviousCode != 0 && Code != 0 && !FirstMeasure && Cancel > 0;
  const int KeySpace = Score.KeySpace();

  // Where the naturals of a change stand: inside the measure before the new
  // key; at a measure start after the barline, at this column's start (the
  // key moving right by their width), as engravers print them; nowhere
  // after a final barline.
  bool Here = false;
  int Shift = 0;
  if (Cancels) {
    if (!AtStart) {
      Here = true;
    } else if (const TNvCalcColumn *PreviousColumn = PreviousColumnRecord();
               PreviousColumn && !HasMarkOfType(*PreviousColumn, itFinalBar)) {
      Here = true;
      Shift = Cancel;
    }
  }

  PNvCalcItem Last = nullptr;
  auto Finish = [&](TNvCalcItem &Record, int Width) {
    Record.Tick = Key.Start();
    Record.Bounds = B.ScaleColumnRect(TRect{0, -120, 0, 192}, Record.Size);
    Record.Bounds.Right = Width;
    B.OffsetBox(Record.Bounds, 0, Key.YOffset());
    ChainCalcItem(Key, Record);
    Last = &Record;
  };
  // Inside the measure a key stands left of its tick, anchored there.
  auto Anchor = [&](TNvCalcItem &Record, int Left, int Extent) {
    Record.Anchors.Left = Left;
    Record.Bounds.Left = Left;
    Record.LeftExtent =
        static_cast<uint16_t>(std::clamp(Record.Size * Extent / 8 / 100, 0, 0xFFFF));
    Record.ExtraWord = Record.LeftExtent;
  };
  for (int S = 0; S < Part.StaffCount(); ++S) {
    if (Part.GetStaff(S)->Tablature())
      continue;
    SelectStaff(S);
    if (Here) {
      TNvCalcItem &Record = NewRecord(&Key, Key.Size());
      Finish(Record, Cancel);
      Record.Points.assign(PreviousRecord ? 1 : 0, PreviousRecord);
      if (AtStart)
        Record.Bounds.Left = B.Scaled(Key.XOffset());
      else
        Anchor(Record, Key.XOffset() - Cancel, Cancel);
    }
    TNvCalcItem &Record = NewRecord(&Key, Key.Size());
    Finish(Record, Own);
    if (AtStart)
      Record.Bounds.Left = B.Scaled(Key.XOffset() + Shift);
    else
      Anchor(Record, Key.XOffset() - Own - KeySpace, KeySpace + Own);
  }

  auto Widen = [](uint16_t &Width, int64_t AtLeast) {
    Width = static_cast<uint16_t>(std::clamp<int64_t>(AtLeast, Width, 0xFFFF));
  };
  if (AtStart) {
    if (Here)
      Widen(Column.StartKeyWidth, KeySpace + Cancel);
    Widen(Column.StartKeyWidth, KeySpace + B.Scaled(Shift) + Own);
  }
  Key.Channel = Part.Channel();
  PartRecord->CurrentKey = Last;
  PartRecord->Keys.push_back(Last);
  PartRecord->KeyShown = 1;
  B.InsertTimeSlot(&Key, 0, true);
}

TNvCalcColumn *TNvPartWalk::PreviousColumnRecord() const
{
  const std::vector<TNvCalcColumn *> &Records = B.Piece.ColumnRecords();
  const int Index = B.MeasureIndex - 1;
  return Index >= 0 && Index < static_cast<int>(Records.size())
             ? Records[static_cast<size_t>(Index)]
             : nullptr;
}

void TNvPartWalk::KeyInMeasure(TNvMark &Key)
{
  OpenTickGroup(Key.Start());
  for (PNvCalcItem Record = FirstCalcItem(Key); Record; Record = NextCalcItem(*Record))
    if (Record->OwnerColumn() == &Column && Record->Tick == Key.Start() &&
        Record->Staff == B.CurrentStaff)
      B.AddToTickGroup(*Record);
  B.ApplyKeyToSteps(Key.Kind(), Key.Words());
}

} // namespace nv
