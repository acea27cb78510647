// System starts: the clef and key signature in force repeated at the start
// of every staff of a system, the part labels at its left (full names on
// the piece's first system, short names after), the braces and brackets of
// the staff groups, the measure numbers the numbering mark asks for and the
// system dividers below systems.
//
// The records are made in the column they stand in, relative to their tick
// and staff line (placement turns them into page coordinates). A column may
// be placed more than once in a pagination (a stand-alone piece on every
// page): each step then takes up the record it made before for the same
// item and staff instead of adding another, so the records of a column do
// not pile up.
//
// Clef and key widths are measured as at a column start (NvLayoutMeasure.h),
// in the font the symbol is drawn in, so both reserve the same room.
#include <algorithm>
#include <string>

#include "layout/NvCalcRecords.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvLayoutMeasure.h"
#include "layout/NvPaginate.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

constexpr uint8_t kMarkInvisible = 0x10; // bit 4 of a mark's flags byte
constexpr uint8_t kShortLabel = 0x01;    // bit 0 of a part label's flags byte
constexpr uint8_t kNumberModeMask = 0x0F;
constexpr uint8_t kNumberBoxed = 0x30;
constexpr int kMeasureNumberSlot = 1;
constexpr int kMeasureNumberSize = 48; // 6 points x 8
constexpr int kKeyGlyphSize = 144;     // 18 points x 8: glyph widths in internal units

int Scaled(const TNvScore &Score, int Value)
{
  return Score.Scale() == 100 ? Value : static_cast<int>(int64_t{Value} * Score.Scale() / 100);
}

// The rectangle with every value x Size x Scale / 10000, unchanged when both
// are 100.
TRect ScalePageRect(const TNvScore &Score, int Left, int Top, int Right, int Size, int Bottom)
{
  const int64_t Scale = Score.Scale();
  if (Scale == 100 && Size == 100)
    return TRect{Left, Top, Right, Bottom};
  const auto S = [&](int V) { return static_cast<int>(V * Scale * Size / 10000); };
  return TRect{S(Left), S(Top), S(Right), S(Bottom)};
}

// The size percent of a record of an item with its own size byte (0: 100).
void ApplyItemSize(TNvCalcItem &Record, uint8_t ItemSize)
{
  if (ItemSize != 0)
    Record.Size = static_cast<uint8_t>(std::clamp(ItemSize * Record.Size / 100, 1, 255));
}

// The live mark of a record, nullptr for none.
TNvMark *MarkOf(PNvCalcItem Record)
{
  return Record && Record->IsLive() ? ItemCast<TNvMark>(Record->AsItem()) : nullptr;
}

bool IsShown(const TNvMark *Mark)
{
  return Mark && !(Mark->Flags() & kMarkInvisible);
}

// A record of Item on Staff in Column, for a system-start, measure-number
// or divider record: the one a previous placement of the column made for the
// same item and staff (the column builder makes none for these), else a new
// one chained before the item's records. Its fields are those of a new
// record but tick, bounds and anchors, which the caller sets.
TNvCalcItem &NewSystemCalcItem(const TNvPaginationRun &Run, TNvCalcColumn &Column, TNvItem &Item,
                               TNvStaff &Staff)
{
  const int StaffIndex = SystemStaffIndex(Run, Staff);
  for (TNvCalcItem *Record : Column.Records.InUse())
    if (Record->Item == &Item && Record->Staff == &Staff && Record->Kind == kCalcSymbol) {
      Record->StaffIndex = StaffIndex;
      Record->Line = nullptr;
      Record->Points.clear();
      Record->Text.clear();
      Record->Marker = kMarkerInColumn;
      Record->Flags = 0;
      Record->Size = Staff.SizePercent() ? Staff.SizePercent() : 100;
      Record->LeftExtent = 0;
      Record->RightExtent = 0;
      Record->ExtraWord = 0;
      Record->DragDX = Record->DragDY = 0;
      return *Record;
    }
  TNvCalcItem &Record = Column.Records.Take(&Item, &Staff, StaffIndex, true);
  ChainCalcItem(Item, Record);
  return Record;
}

// The key records of a part's key list made in Column at tick 0.
bool HasKeyAtStart(const TNvCalcColumn &Column, const TNvCalcColumnPart &Part)
{
  return std::any_of(Part.Keys.begin() + (Part.Keys.empty() ? 0 : 1), Part.Keys.end(),
                     [&](const TNvCalcItem *R) {
                       return R && R->IsLive() && R->OwnerColumn() == &Column && R->Tick == 0;
                     });
}

// The clef to repeat on a staff: the one in force at the column start (a
// change standing before the barline counts) when the column has no clef of
// its own at tick 0 and it is drawn.
TNvMark *StartClef(const TNvCalcColumn &Column, const TNvCalcColumnStaff &Staff)
{
  if (Staff.ClefAtStart || Staff.Clefs.empty())
    return nullptr;
  // The layout records refer to the model's marks, which the records change.
  auto *Clef = const_cast<TNvMark *>(ClefInForce(Column, Staff, 0));
  return IsShown(Clef) ? Clef : nullptr;
}

// The key to repeat on the staves of a part: the one in force at the column
// start, when the column has no key of its own at tick 0, it has
// accidentals, is drawn and the part's last staff is not a tablature staff
// (tablature staves show no key).
TNvMark *StartKey(const TNvCalcColumn &Column, const TNvCalcColumnPart &Record, const TNvPart &Part)
{
  if (Record.Keys.empty() || HasKeyAtStart(Column, Record) || Part.StaffCount() == 0 ||
      Part.GetStaff(Part.StaffCount() - 1)->Tablature())
    return nullptr;
  TNvMark *Key = MarkOf(Record.Keys.front());
  return IsShown(Key) && Key->Kind() != 0 ? Key : nullptr;
}

int StaffSize(const TNvStaff &Staff)
{
  return Staff.SizePercent() ? Staff.SizePercent() : 100;
}

// Internal units: a clef glyph at its start size on Staff.
int StartClefWidth(TNvPaginationRun &Run, const TNvMark &Clef, const TNvStaff &Staff)
{
  TCanvas &Canvas = Run.Canvas;
  Canvas.Font().SetPixelsPerInch(96);
  Canvas.Font().SetStyle({});
  Canvas.Font().SetSize(StartClefPoints(Run.Score.Scale(), StaffSize(Staff)));
  const uint8_t Glyph = ClefGlyph(Clef.Kind());
  if (Glyph)
    SelectLayoutSymbolFont(Canvas, Run.Score, Clef.FontIndex());
  return ClefWidth(Canvas, Run.Score, Clef.Kind(), Glyph) * 8;
}

// Internal units at Scale: a key signature at a system start. A custom key
// measures its glyphs at 144 points, in internal units like every other key
// width, so that it reserves the room it is drawn in.
int StartKeyWidth(TNvPaginationRun &Run, const TNvMark &Key)
{
  const int Code = Key.Kind();
  int Width = 0;
  if (Code == 20)
    Width = CustomKeyWidth(Run.Canvas, Run.Score, Key.FontIndex(), Key.Words(), kKeyGlyphSize);
  else if (Code != 0)
    Width = KeyAccidentalCount(Code) * 40 + 8;
  return std::clamp(Scaled(Run.Score, Width), 0, 0xFFFF);
}

void Widen(uint16_t &Width, int64_t AtLeast)
{
  Width = static_cast<uint16_t>(std::clamp<int64_t>(AtLeast, Width, 0xFFFF));
}

bool IsPieceFirst(const TNvCalcColumn &Column)
{
  return Column.MeasureIndex == 0;
}

// The part labels a system starting at Column shows: the full ones in the
// piece's first column, the short ones after; all of the piece's first
// column.
template <typename Fn>
void ForEachStartLabel(const TNvPaginationRun &Run, const TNvCalcColumn &Column, Fn Visit)
{
  const std::vector<TNvCalcColumn *> &Records = Run.Piece->ColumnRecords();
  if (Records.empty())
    return;
  const bool Short = !IsPieceFirst(Column);
  for (TNvCalcItem *Record : Records.front()->PartLabels) {
    const auto *Label = Record ? ItemCast<const TNvLyric>(Record->AsItem()) : nullptr;
    if (Label && ((Label->Flags() & kShortLabel) != 0) == Short)
      Visit(*Record);
  }
}

// The parts of the piece that are laid out, with their column part records.
template <typename Fn>
void ForEachPart(const TNvPaginationRun &Run, TNvCalcColumn &Column, Fn Visit)
{
  const TNvPiece &Piece = *Run.Piece;
  for (int P = 0; P < Piece.PartCount(); ++P) {
    TNvPart &Part = *Piece.GetPart(P);
    if (TNvCalcColumnPart *Record = Column.Parts.Items(P); Record && PartLaidOut(Run, Part))
      Visit(Part, *Record);
  }
}

void LayoutPartSystemStart(TNvPaginationRun &Run, TNvCalcColumn &Column, TNvPart &Part,
                           TNvCalcColumnPart &PartRecord)
{
  const TNvScore &Score = Run.Score;
  for (int S = 0; S < Part.StaffCount(); ++S) {
    TNvCalcColumnStaff *StaffRecord = PartRecord.Staves.Items(S);
    TNvMark *Clef = StaffRecord ? StartClef(Column, *StaffRecord) : nullptr;
    if (!Clef)
      continue;
    TNvStaff &Staff = *Part.GetStaff(S);
    const int Width = StartClefWidth(Run, *Clef, Staff);
    TNvCalcItem &Record = NewSystemCalcItem(Run, Column, *Clef, Staff);
    ApplyItemSize(Record, Clef->Size());
    Record.Tick = 0;
    SetClefExtent(Clef->Kind(), Record);
    // As at a column start: the measured width is already at the staff's
    // size and the scale.
    const TRect Extent =
        ScalePageRect(Score, 0, Record.Bounds.Top, 0, Record.Size, Record.Bounds.Bottom);
    const int Dy = Scaled(Score, Clef->YOffset());
    Record.Bounds =
        TRect{Scaled(Score, Clef->XOffset()), Extent.Top + Dy, Width, Extent.Bottom + Dy};
    Record.Anchors = TRect{};
    StaffRecord->CurrentClef = &Record;
    StaffRecord->Clefs.front() = &Record;
  }

  TNvMark *Key = StartKey(Column, PartRecord, Part);
  if (!Key)
    return;
  const int Width = StartKeyWidth(Run, *Key);
  for (int S = 0; S < Part.StaffCount(); ++S) {
    TNvStaff &Staff = *Part.GetStaff(S);
    if (Staff.Tablature())
      continue;
    TNvCalcItem &Record = NewSystemCalcItem(Run, Column, *Key, Staff);
    ApplyItemSize(Record, Key->Size());
    Record.Tick = 0;
    const TRect Box = ScalePageRect(Score, 0, -120, 0, Record.Size, 192);
    const int Dy = Scaled(Score, Key->YOffset());
    Record.Bounds = TRect{Scaled(Score, Key->XOffset()), Box.Top + Dy, Width, Box.Bottom + Dy};
    Record.Anchors = TRect{};
    PartRecord.CurrentKey = &Record;
  }
}

void LayoutPartLabels(TNvPaginationRun &Run, TNvCalcColumn &Column)
{
  int Widest = 0;
  const bool Copy = !IsPieceFirst(Column);
  ForEachStartLabel(Run, Column, [&](const TNvCalcItem &Label) {
    Widest = std::max(Widest, Label.Bounds.Right);
    TNvItem *Item = Label.AsItem();
    const TNvPart *Part = Label.Staff ? Label.Staff->Part() : nullptr;
    if (!Copy || !Item || !Part || !PartLaidOut(Run, *Part) || Part->StaffCount() == 0)
      return;
    TNvCalcItem &Record = NewSystemCalcItem(Run, Column, *Item, *Part->GetStaff(0));
    Record.Tick = 0;
    Record.Bounds = Label.Bounds;
    Record.Anchors = Label.Anchors;
  });
  Run.X += Widest;
}

// Braces and brackets of the parts' staff groups. An outer brace that spans
// further parts moves the braces of those parts left by its width.
void LayoutColumnBraces(TNvPaginationRun &Run, TNvCalcColumn &Column, bool SystemFirst)
{
  const TNvScore &Score = Run.Score;
  int Spanned = 0;
  int SavedOffset = 0;
  ForEachPart(Run, Column, [&](TNvPart &Part, TNvCalcColumnPart &PartRecord) {
    int Offset = Spanned > 0 ? SavedOffset : 0;
    if ((SystemFirst || PartRecord.BraceChanged) && Part.StaffCount() > 0) {
      for (TNvMark *Brace : PartRecord.Braces) {
        if (!Brace)
          continue;
        const int Width = Brace->Kind() != 0 ? 48 : 80;
        TNvCalcItem &Record = NewSystemCalcItem(Run, Column, *Brace, *Part.GetStaff(0));
        Column.Flags |= kColumnBarlineAcross;
        const int Dy = Scaled(Score, Brace->YOffset());
        Record.Bounds =
            TRect{Scaled(Score, Brace->XOffset() - Offset - Width), Dy, Scaled(Score, Width), Dy};
        Record.Anchors = TRect{};
        Record.Tick = 0;
        Offset += Width;
        if (SystemFirst && Run.System)
          Run.System->BraceWidth = std::max(Run.System->BraceWidth, Scaled(Score, Offset));
        if (Spanned < Brace->Value()) {
          SavedOffset = Offset;
          Spanned += Brace->Value() + 1;
        }
      }
    }
    if (Spanned > 0)
      --Spanned;
  });
}

} // namespace

void MeasureSystemStart(TNvPaginationRun &Run)
{
  if (!Run.Column || !Run.Piece || Run.Column->MeasureIndex != Run.FirstColumn)
    return;
  TNvCalcColumn &Column = *Run.Column;
  const TNvScore &Score = Run.Score;
  DropShownNaturals(Run, Column);
  ForEachPart(Run, Column, [&](TNvPart &Part, TNvCalcColumnPart &PartRecord) {
    for (int S = 0; S < Part.StaffCount(); ++S) {
      const TNvCalcColumnStaff *StaffRecord = PartRecord.Staves.Items(S);
      if (const TNvMark *Clef = StaffRecord ? StartClef(Column, *StaffRecord) : nullptr)
        Widen(Column.StartClefWidth,
              int64_t{StartClefWidth(Run, *Clef, *Part.GetStaff(S))} + Score.ClefSpace());
    }
    if (const TNvMark *Key = StartKey(Column, PartRecord, Part))
      Widen(Column.StartKeyWidth, int64_t{StartKeyWidth(Run, *Key)} + Score.KeySpace());
  });
  int Widest = 0;
  ForEachStartLabel(Run, Column, [&](const TNvCalcItem &Label) {
    Widest = std::max(Widest, Label.Bounds.Right);
  });
  Run.X += Widest;
}

void LayoutSystemStart(TNvPaginationRun &Run)
{
  if (!Run.Column || !Run.Piece || !Run.System)
    return;
  TNvCalcColumn &Column = *Run.Column;
  const bool SystemFirst = Run.System->ColumnCount() == 0;
  if (SystemFirst) {
    ForEachPart(Run, Column, [&](TNvPart &Part, TNvCalcColumnPart &PartRecord) {
      LayoutPartSystemStart(Run, Column, Part, PartRecord);
    });
    LayoutPartLabels(Run, Column);
  }
  LayoutColumnBraces(Run, Column, SystemFirst);
}

void CarryStartRecords(TNvPaginationRun &Run)
{
  if (!Run.Column || !Run.Piece || Run.Column->MeasureIndex == 0)
    return;
  const std::vector<TNvCalcColumn *> &Records = Run.Piece->ColumnRecords();
  const size_t Index = Run.Column->MeasureIndex;
  if (Index > Records.size() || !Records[Index - 1])
    return;
  TNvCalcColumn &Column = *Run.Column;
  const TNvCalcColumn &Previous = *Records[Index - 1];
  if (!Column.Numbered)
    Column.MeasureNumberRecord = Previous.MeasureNumberRecord;
  const int Parts = std::min(Column.Parts.Count(), Previous.Parts.Count());
  for (int P = 0; P < Parts; ++P) {
    TNvCalcColumnPart &Part = *Column.Parts.Items(P);
    const TNvCalcColumnPart &From = *Previous.Parts.Items(P);
    const int Staves = std::min(Part.Staves.Count(), From.Staves.Count());
    for (int S = 0; S < Staves; ++S) {
      TNvCalcColumnStaff &Staff = *Part.Staves.Items(S);
      const TNvCalcColumnStaff &FromStaff = *From.Staves.Items(S);
      if (!Staff.ClefAtStart && !Staff.Clefs.empty() && !FromStaff.Clefs.empty())
        Staff.Clefs.front() = FromStaff.Clefs.back();
    }
    if (!HasKeyAtStart(Column, Part) && !Part.Keys.empty() && !From.Keys.empty())
      Part.Keys.front() = From.Keys.back();
  }
}

void LayoutMeasureNumber(TNvPaginationRun &Run)
{
  if (!Run.Column || !Run.System || !Run.Page)
    return;
  TNvCalcColumn &Column = *Run.Column;
  TNvCalcSystem &System = *Run.System;
  TNvMark *Mark = MarkOf(Column.MeasureNumberRecord);
  if (Column.Numbered || Column.InMultiRest || !Mark)
    return;
  const bool SystemFirst = !System.Columns.empty() && System.Columns.front() == &Column;
  bool Shown = false;
  switch (Mark->Flags() & kNumberModeMask) {
  case 0:
    Shown = true;
    break;
  case 1:
    Shown = SystemFirst;
    break;
  case 2:
    Shown = SystemFirst && Run.Page->Systems.Items(0) == &System;
    break;
  case 3:
    Shown = Column.MeasureNumber >= 2 && Column.MeasureNumber % 10 == 0;
    break;
  default:
    break;
  }
  const TNvCalcLine *Line = Run.Page->Lines.Items(System.FirstLine);
  if (!Shown || !Line || !Line->Staff)
    return;
  TNvCalcItem &Record = NewSystemCalcItem(Run, Column, *Mark, *Line->Staff);
  const std::string Face =
      Mark->FontName().empty() ? Run.Score.TextFont(kMeasureNumberSlot) : Mark->FontName();
  int Width = MeasureText(Run.Canvas, Face, kMeasureNumberSize, Mark->FontStyle(),
                          std::to_string(Column.MeasureNumber));
  if (Mark->Flags() & kNumberBoxed)
    Width += 48;
  Record.Tick = 0;
  Record.Bounds = ScalePageRect(Run.Score, Mark->XOffset(), Mark->YOffset() - 160, Width,
                                Record.Size, Mark->YOffset() - 48);
  Record.Anchors = TRect{};
  Column.MeasureNumberRecord = &Record;
}

void LayoutSystemDividers(TNvPaginationRun &Run)
{
  if (!Run.Page)
    return;
  TNvCalcPage &Page = *Run.Page;
  const TNvScore &Score = Run.Score;
  // A divider stands between systems that are drawn: the filler systems
  // that end the last page without staves do not count.
  int Systems = Page.Systems.Count();
  while (Systems > 0) {
    const TNvCalcSystem &Last = *Page.Systems.Items(Systems - 1);
    const bool HiddenFiller = Last.Piece && !Last.Piece->StandAlone() &&
                              Last.FirstColumn >= Last.Piece->BuiltColumns2 &&
                              !Score.PrintFillerSystems();
    if (!HiddenFiller)
      break;
    --Systems;
  }
  for (int I = 0; I + 1 < Systems; ++I) {
    TNvCalcSystem &System = *Page.Systems.Items(I);
    TNvCalcColumn *Column = System.Columns.empty() ? nullptr : System.Columns.front();
    TNvMark *Divider = Column ? Column->SystemDivider : nullptr;
    const TNvCalcLine *Line = Page.Lines.Items(System.LastLine);
    if (!Divider || !Line || !Line->Staff)
      continue;
    TNvCalcItem &Record = NewSystemCalcItem(Run, *Column, *Divider, *Line->Staff);
    const TRect Box = ScalePageRect(Score, 0, -56, 128, Record.Size, 56);
    const int Dx = Scaled(Score, Divider->XOffset()) + Line->LeftX;
    const int Dy = Scaled(Score, Divider->YOffset());
    Record.Bounds = TRect{Box.Left + Dx, Box.Top + Dy, Box.Right + Dx, Box.Bottom + Dy};
    Record.Anchors = TRect{};
    Record.Tick = 0;
  }
}

} // namespace nv
