// Courtesy signatures at a system's end: when the column that opens the
// next system changes the key or the time, the system's last column shows
// the new key (with the naturals the change asks for) and the new time
// after its end barline, the staff lines running on to them, as engravers
// print them. The next system then starts with the new key alone: its
// naturals have been shown.
//
// The widths come from the next column's start widths, which its build
// measured; the records are made in the last column, after the barline
// (placement adds the column's right x to their left).
#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "layout/NvPaginate.h"
#include "model/items/NvMark.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Internal units between the end barline and the first courtesy signature
// (half of it after the last), and between the naturals and the new key.
constexpr int kCourtesyGap = 40;
constexpr int kNaturalsGap = 12;

int Scaled(const TNvScore &Score, int Value)
{
  return static_cast<int>(int64_t{Value} * Score.Scale() / 100);
}

bool EndsSection(const TNvCalcColumn &Column)
{
  return std::any_of(Column.ColumnMarks.begin(), Column.ColumnMarks.end(),
                     [](const TNvItem *Item) { return Item && Item->ItemType() == itFinalBar; });
}

// The column after Column in its piece, when it continues Column's section
// (no final barline between them).
const TNvCalcColumn *FollowingColumn(const TNvPaginationRun &Run, const TNvCalcColumn &Column)
{
  if (!Run.Piece || EndsSection(Column))
    return nullptr;
  const std::vector<TNvCalcColumn *> &Records = Run.Piece->ColumnRecords();
  const size_t Next = size_t{Column.MeasureIndex} + 1;
  if (Next >= Records.size() || static_cast<int>(Next) >= Run.Piece->BuiltColumns)
    return nullptr;
  return Records[Next];
}

const TNvMark *StartTime(const TNvCalcColumn &Next)
{
  const TNvMark *Time = Next.TimeSignatureMark;
  return Time && Time->Start() == 0 && Next.StartTimeWidth > 0 ? Time : nullptr;
}

// The widths of the courtesy signatures after Last for Next, unscaled
// offsets aside: the naturals, the new key, the x of the key after the
// naturals and of the time after the key, and the time's width. A key or
// time the document itself puts at Last's end stands for its courtesy.
struct TCourtesyWidths
{
  int Cancel = 0;
  int Own = 0;
  int KeyX = 0;
  int TimeX = 0;
  int Time = 0;

  TCourtesyWidths(const TNvScore &Score, const TNvCalcColumn &Last, const TNvCalcColumn &Next)
  {
    if ((Next.StartKeyOnlyWidth > 0 || Next.StartCancelWidth > 0) && Last.EndKeyWidth == 0) {
      Cancel = Next.StartCancelWidth;
      Own = std::max(Next.StartKeyOnlyWidth - Score.KeySpace(), 0);
      KeyX = Cancel > 0 && Own > 0 ? Cancel + kNaturalsGap * Score.Scale() / 100 : Cancel;
      TimeX = KeyX + Own + Score.KeySpace() + Next.LeadAfterKey;
    }
    if (StartTime(Next) && Last.EndTimeWidth == 0)
      Time = Next.StartTimeWidth;
  }

  bool ChangesKey() const { return Cancel > 0 || Own > 0; }
  bool Any() const { return ChangesKey() || Time > 0; }
};

// The record of a courtesy for Item on Staff in Column: the one an earlier
// placement made (naturals and key told apart by their cancelled key),
// else a new one.
TNvCalcItem &CourtesyRecord(const TNvPaginationRun &Run, TNvCalcColumn &Column, TNvMark &Item,
                            TNvStaff &Staff, PNvCalcItem Cancelled)
{
  TNvCalcItem *Record = nullptr;
  for (TNvCalcItem *R : Column.Records.InUse())
    if (R->Item == &Item && R->Staff == &Staff && R->Kind == kCalcSymbol &&
        R->Points.empty() == (Cancelled == nullptr)) {
      Record = R;
      break;
    }
  if (!Record) {
    Record = &Column.Records.Take(&Item, &Staff, SystemStaffIndex(Run, Staff), true);
    ChainCalcItem(Item, *Record);
  }
  Record->StaffIndex = SystemStaffIndex(Run, Staff);
  Record->Line = nullptr;
  Record->Flags = 0;
  Record->Size = static_cast<uint8_t>(Staff.SizePercent() ? Staff.SizePercent() : 100);
  if (Item.Size() != 0)
    Record->Size = static_cast<uint8_t>(std::clamp(Item.Size() * Record->Size / 100, 1, 255));
  Record->Points.assign(Cancelled ? 1 : 0, Cancelled);
  Record->Anchors = TRect{};
  Record->Tick = Column.Length;
  Record->Marker = kMarkerCourtesy;
  return *Record;
}

// The key a part's key list holds before Key's entry in Column.
PNvCalcItem KeyBefore(const TNvCalcColumnPart &Part, const TNvMark &Key)
{
  PNvCalcItem Before = nullptr;
  for (PNvCalcItem Entry : Part.Keys) {
    if (Entry && Entry->IsLive() && Entry->AsItem() == &Key)
      return Before;
    Before = Entry;
  }
  return nullptr;
}

// Key's change from Next's start, the naturals first, from x Left after
// the barline, on every staff of Part but tablature staves.
void CourtesyKey(const TNvPaginationRun &Run, TNvCalcColumn &Last, const TCourtesyWidths &W,
                 TNvPart &Part, const TNvCalcColumnPart &NextPart, TNvMark &Key, int Left)
{
  const TNvScore &Score = Run.Score;
  const PNvCalcItem Cancelled = KeyBefore(NextPart, Key);
  const auto Place = [&](TNvCalcItem &Record, int X, int Width) {
    const int64_t Size = int64_t{Score.Scale()} * Record.Size;
    const int Dy = Scaled(Score, Key.YOffset());
    Record.Bounds =
        TRect{X + Scaled(Score, Key.XOffset()), static_cast<int>(-120 * Size / 10000) + Dy, Width,
              static_cast<int>(192 * Size / 10000) + Dy};
  };
  for (int S = 0; S < Part.StaffCount(); ++S) {
    TNvStaff &Staff = *Part.GetStaff(S);
    if (Staff.Tablature())
      continue;
    if (Cancelled && W.Cancel > 0)
      Place(CourtesyRecord(Run, Last, Key, Staff, Cancelled), Left, W.Cancel);
    if (Key.Kind() != 0 && W.Own > 0)
      Place(CourtesyRecord(Run, Last, Key, Staff, nullptr), Left + W.KeyX, W.Own);
  }
}

// The records of Time at Next's start repeated in Last from x Left.
void CourtesyTime(const TNvPaginationRun &Run, TNvCalcColumn &Last, const TNvCalcColumn &Next,
                  TNvMark &Time, int Left)
{
  const int Width = Next.StartTimeWidth - Run.Score.TimeSpace();
  std::vector<const TNvCalcItem *> Shown;
  for (PNvCalcItem R = FirstCalcItem(Time); R; R = NextCalcItem(*R))
    if (R->OwnerColumn() == &Next && R->Kind == kCalcSymbol && R->Staff)
      Shown.push_back(R);
  for (const TNvCalcItem *R : Shown) {
    TNvCalcItem &Record = CourtesyRecord(Run, Last, Time, *R->Staff, nullptr);
    Record.Size = R->Size;
    Record.LastStaffIndex = R->LastStaffIndex - R->StaffIndex + Record.StaffIndex;
    Record.Bounds = TRect{Left + Time.XOffset(), Time.YOffset(), Width, Time.YOffset()};
  }
}

} // namespace

int CourtesyWidthAfter(const TNvPaginationRun &Run, const TNvCalcColumn &Column)
{
  const TNvCalcColumn *Next = FollowingColumn(Run, Column);
  if (!Next)
    return 0;
  const TNvScore &Score = Run.Score;
  const TCourtesyWidths W(Score, Column, *Next);
  if (!W.Any())
    return 0;
  return Scaled(Score, kCourtesyGap) * 3 / 2 + W.TimeX + W.Time;
}

void LayoutSystemEnd(TNvPaginationRun &Run)
{
  TNvCalcSystem *System = Run.System;
  if (!System || System->Columns.empty() || !System->Columns.back())
    return;
  for (TNvCalcColumn *C : System->Columns)
    if (C)
      C->CourtesyWidth = 0;
  TNvCalcColumn &Last = *System->Columns.back();
  const TNvCalcColumn *Next = FollowingColumn(Run, Last);
  const int Width = CourtesyWidthAfter(Run, Last);
  if (!Next || Width == 0)
    return;
  Last.CourtesyWidth = static_cast<uint16_t>(std::min(Width, 0xFFFF));
  const TNvScore &Score = Run.Score;
  const TCourtesyWidths W(Score, Last, *Next);
  const int Left = Scaled(Score, kCourtesyGap);
  if (W.ChangesKey()) {
    const TNvPiece &Piece = *Run.Piece;
    for (int P = 0; P < Piece.PartCount() && P < Next->Parts.Count(); ++P) {
      TNvPart &Part = *Piece.GetPart(P);
      const TNvCalcColumnPart &NextPart = *Next->Parts.Items(P);
      if (!PartLaidOut(Run, Part))
        continue;
      for (PNvCalcItem R : NextPart.Keys)
        if (R && R->IsLive() && R->OwnerColumn() == Next && R->Tick == 0)
          if (auto *Key = ItemCast<TNvMark>(R->AsItem())) {
            CourtesyKey(Run, Last, W, Part, NextPart, *Key, Left);
            break;
          }
    }
  }
  if (const TNvMark *Time = W.Time > 0 ? StartTime(*Next) : nullptr)
    // The layout records refer to the model's marks, which the records change.
    CourtesyTime(Run, Last, *Next, const_cast<TNvMark &>(*Time), Left + W.TimeX);
}

void DropShownNaturals(TNvPaginationRun &Run, TNvCalcColumn &Column)
{
  if (Column.MeasureIndex == 0 || !Run.Piece)
    return;
  const std::vector<TNvCalcColumn *> &Records = Run.Piece->ColumnRecords();
  if (size_t{Column.MeasureIndex} > Records.size())
    return;
  const TNvCalcColumn *Previous = Records[size_t{Column.MeasureIndex} - 1];
  if (!Previous || FollowingColumn(Run, *Previous) != &Column ||
      !TCourtesyWidths(Run.Score, *Previous, Column).ChangesKey())
    return;
  Column.StartKeyWidth = Column.StartKeyOnlyWidth;
  for (TNvCalcItem *R : Column.Records.InUse()) {
    const auto *Key = R->Kind == kCalcSymbol ? ItemCast<const TNvMark>(R->AsItem()) : nullptr;
    if (!Key || Key->ItemType() != itKeySignature || R->Tick != 0 || R->Marker != kMarkerInColumn)
      continue;
    if (!R->Points.empty() || Key->Kind() == 0)
      R->Flags |= kCalcHidden;
    else
      R->Bounds.Left = Scaled(Run.Score, Key->XOffset());
  }
}

} // namespace nv
