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

// A clef change is drawn at this percentage of a clef at a staff's start.
constexpr int kChangedClefPercent = 70;

bool HasMarkOfType(const TNvCalcColumn &Column, uint8_t Type)
{
  return std::any_of(Column.ColumnMarks.begin(), Column.ColumnMarks.end(),
                     [Type](const TNvItem *Item) { return Item && Item->ItemType() == Type; });
}

const TNvMark *KeyOfRecord(PNvCalcItem Record)
{
  return Record && Record->IsLive() ? ItemCast<const TNvMark>(Record->AsItem()) : nullptr;
}

// The staff a clef or key stands on: its staff number, 0 when the part has
// no such staff.
int MarkStaff(const TNvMark &Mark, const TNvPart &Part)
{
  const int Staff = StaffOfByte(Mark.StaffVoice());
  return Staff < Part.StaffCount() ? Staff : 0;
}

// A small clef's glyph shrinks toward its baseline: so does the extent
// above the top line (Top) and below the bottom line (Bottom) that its
// octave number is drawn from, given for the full-size glyph. Space: the
// staff space.
void ShrinkAboutBaseline(TNvCalcItem &Record, int ClefCode, int Space)
{
  // The tablature and percussion clefs, drawn in their box, keep its middle.
  const int Baseline = (ClefGlyph(ClefCode) ? ClefBaselineSpaces(ClefCode) : 2) * Space;
  const int BottomLine = 4 * Space;
  const auto Shrink = [&](int Y) { return Baseline + (Y - Baseline) * kChangedClefPercent / 100; };
  Record.Bounds.Top = Shrink(Record.Bounds.Top);
  Record.Bounds.Bottom = Shrink(BottomLine + Record.Bounds.Bottom) - BottomLine;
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
  // The glyph's width at a column start, in internal units.
  const auto StartWidth = [&] {
    const int StaffSize = B.CurrentStaff->SizePercent() ? B.CurrentStaff->SizePercent() : 100;
    B.Canvas.Font().SetSize(StartClefPoints(ScalePercent, StaffSize));
    if (const uint8_t Glyph = ClefGlyph(Code)) {
      B.GlyphSlot = Glyph;
      B.SelectLayoutSymbolFont(Clef.FontIndex());
    }
    return B.GetClefWidth(Code) * 8;
  };
  // Bounds as at a column start, from the glyph's extent at the record's size.
  const auto Frame = [&](TNvCalcItem &R, int Width) {
    B.SetClefExtent(Code, R);
    const int64_t Factor = int64_t{ScalePercent} * R.Size;
    const int Dy = B.Scaled(Clef.YOffset());
    R.Bounds.Left = B.Scaled(Clef.XOffset());
    R.Bounds.Right = Width;
    R.Bounds.Top = Dy + static_cast<int>(R.Bounds.Top * Factor / 10000);
    R.Bounds.Bottom = Dy + static_cast<int>(R.Bounds.Bottom * Factor / 10000);
  };
  TNvCalcColumn *Before = Clef.Start() == 0 ? ColumnBeforeBarline() : nullptr;
  if (Clef.Start() != 0) {
    // Placed with the notes of its tick, small.
    B.SetContentKind(kContentNotes);
    Record = &NewRecord(&Clef);
    Record->Size = static_cast<uint8_t>(std::clamp<int64_t>(
        int64_t{Record->Size} * kChangedClefPercent * ScalePercent / 10000, 1, 255));
  } else if (Before) {
    // A change at a measure start stands small before the barline, at the
    // previous measure's end, as engravers print it; at a system's end that
    // is the courtesy clef, and the next system starts with the clef in
    // force.
    const int Width = StartWidth() * kChangedClefPercent / 100;
    Record = &PreviousEndRecord(*Before, Clef);
    Frame(*Record, Width);
    Record->Size = static_cast<uint8_t>(
        std::clamp(Record->Size * kChangedClefPercent / 100, 1, 255));
    ShrinkAboutBaseline(*Record, Code, B.StaffSpace);
    Record->Tick = Before->Length;
    Before->EndClefWidth = static_cast<uint16_t>(
        std::clamp(Score.ClefSpace() + Width, int{Before->EndClefWidth}, 0xFFFF));
    B.WritesInto(*Before);
  } else {
    const int Width = StartWidth();
    Record = &NewRecord(&Clef, Clef.Size());
    Frame(*Record, Width);
    Record->Tick = 0;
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

// The previous column, when a clef at this measure's start stands at its
// end: not in a piece's first measure, nor after a final barline (a new
// section starts with its clef).
TNvCalcColumn *TNvPartWalk::ColumnBeforeBarline() const
{
  TNvCalcColumn *Previous = B.MeasureIndex > 0 ? PreviousColumnRecord() : nullptr;
  return Previous && !HasMarkOfType(*Previous, itFinalBar) ? Previous : nullptr;
}

// A record of Item on the current staff at the previous column's end. That
// column may not be built again when a recalculation starts at this one, so
// the record an earlier recalculation made there for the same item and
// staff is taken again rather than another one added.
TNvCalcItem &TNvPartWalk::PreviousEndRecord(TNvCalcColumn &Previous, TNvMark &Item)
{
  TNvStaff *Staff = B.CurrentStaff;
  const auto &InUse = Previous.Records.InUse();
  const auto Found = std::find_if(InUse.begin(), InUse.end(), [&](const TNvCalcItem *R) {
    return R->Item == &Item && R->Marker == kMarkerPreviousEnd && R->Staff == Staff &&
           R->Kind == kCalcSymbol;
  });
  TNvCalcItem &Record = Found != InUse.end()
                            ? **Found
                            : Previous.Records.Take(&Item, Staff, B.CurrentStaffIndex, false);
  Record.Size = static_cast<uint8_t>(Staff->SizePercent() ? Staff->SizePercent() : 100);
  TNvColumnBuild::ApplyItemSize(Record, Item.Size());
  Record.Marker = kMarkerPreviousEnd;
  Record.Points.clear();
  Record.Anchors = TRect{};
  Record.LeftExtent = 0;
  Record.ExtraWord = 0;
  return Record;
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
    // What a courtesy at the previous system's end takes over: the
    // naturals, or all of a change to C.
    if (Code == 0)
      Widen(Column.StartCancelWidth, Own);
    else if (Here)
      Widen(Column.StartCancelWidth, Cancel);
    if (Code != 0)
      Widen(Column.StartKeyOnlyWidth, KeySpace + Own);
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
