// TNvWindow: keyboard navigation - from stop to stop and measure to measure
// (and on into the neighbouring piece), from voice to voice, staff to staff
// and system to system, to the ends of a system, a page and the score, and
// the keys that drive it.
#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// The last column of System whose left edge is not right of X (internal
// units), else its first one; nullptr for a system without columns.
const TNvCalcColumn *ColumnAtX(const TNvCalcSystem &System, int32_t X)
{
  for (auto It = System.Columns.rbegin(); It != System.Columns.rend(); ++It)
    if ((*It)->LeftX <= X)
      return *It;
  return System.Columns.empty() ? nullptr : System.Columns.front();
}

int LastIndex(int Count)
{
  return std::max(Count - 1, 0);
}

// Measure, or the piece's last measure with music for one of the empty
// fillers after it: the cursor never stands in a filler.
int ShownMeasure(const TNvPiece &Piece, int Measure)
{
  return std::min(Measure, LastIndex(Piece.ShownColumns()));
}

} // namespace

// ------------------------------------------------------ along the music

// The first cursor stop of the cursor's voice before (Forward: after) the
// cursor's tick, scanning the measure's items from that side; -1 for none.
int TNvWindow::NextStop(bool Forward) const
{
  const TNvMeasure *Measure = GetCursorMeasure();
  const TNvCalcColumn *Column = CursorColumn();
  if (!Measure || !Column)
    return -1;
  const int Voice = CursorVoiceNumber();
  const int Count = Measure->ItemCount();
  for (int N = 0; N < Count; ++N) {
    const TNvItem *Item = Measure->GetItem(Forward ? N : Count - 1 - N);
    if (!Item || !IsCursorStop(*Item, *Column, Voice))
      continue;
    const int Tick = ItemTime(*Item);
    if (Forward ? Tick > FCursor.Position : Tick < FCursor.Position)
      return Tick;
  }
  return -1;
}

void TNvWindow::StepBack(bool StopAtPieceStart)
{
  if (FCursor.Measure <= 0 && (FCursor.Piece <= 0 || StopAtPieceStart))
    return;
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  if (FCursor.Measure > 0)
    --FCursor.Measure;
  else {
    // The last stop of the previous piece's last measure.
    --FCursor.Piece;
    ValidateCursor(0);
    const TNvPiece *Previous = GetCursorPiece();
    FCursor.Measure = Previous ? LastIndex(Previous->ShownColumns()) : 0;
  }
  FCursor.Position = SnapPosition(10000);
  ValidateCursor(0);
  FinishMove(Caret, OldPage);
}

void TNvWindow::StepForward(bool StopAtPieceEnd)
{
  const TNvPiece *Piece = GetCursorPiece();
  const TNvCalcColumn *Column = CursorColumn();
  const int OldPage = FCursor.Page;
  if (Column && Column->Signature == 0 && FCursor.Position < Column->Length) {
    // A measure without time signature ends in a stop of its own.
    TCaretHold Caret(*this);
    FCursor.Position = Column->Length;
    FinishMove(Caret, OldPage);
    return;
  }
  const bool LastMeasure = FCursor.Measure >= Piece->ShownColumns() - 1;
  if (LastMeasure && (FCursor.Piece >= FScore->PieceCount() - 1 || StopAtPieceEnd))
    return;
  TCaretHold Caret(*this);
  if (!LastMeasure)
    ++FCursor.Measure;
  else {
    ++FCursor.Piece;
    ValidateCursor(0);
    FCursor.Measure = 0;
  }
  FCursor.Position = SnapPosition(0);
  ValidateCursor(0);
  FinishMove(Caret, OldPage);
}

void TNvWindow::CursorLeft(bool StopAtPieceStart)
{
  if (!GetCursorPiece() || !GetCursorPart())
    return;
  if (!GetCursorMeasure()) {
    StepBack(StopAtPieceStart);
    return;
  }
  const int Stop = NextStop(false);
  if (Stop >= 0)
    SetPosition(Stop);
  else
    StepBack(StopAtPieceStart);
  DoActiveChanged(GetCursorVoice());
}

void TNvWindow::CursorRight(bool StopAtPieceEnd)
{
  if (!GetCursorPiece() || !GetCursorPart())
    return;
  if (!GetCursorMeasure()) {
    StepForward(StopAtPieceEnd);
    return;
  }
  const int Stop = NextStop(true);
  if (Stop >= 0)
    SetPosition(Stop);
  else
    StepForward(StopAtPieceEnd);
  DoActiveChanged(GetCursorVoice());
}

// ------------------------------------------------- across voices and staves

void TNvWindow::MoveToStaffLine(const TNvCalcLine &Line, bool Upwards)
{
  const TNvCalcColumn *Current = CursorColumn();
  if (!Line.System || !Line.System->Piece || !Line.Staff || !Current)
    return;
  FCursor.Piece = Line.System->Piece->GetIndex();
  // The line's own part and staff: with hidden staves the line next to the
  // cursor's need not be the last (or first) staff of the last (or first)
  // part.
  if (FScore->ViewStyle() != vsPart)
    FCursor.Part = Line.Staff->Part()->GetIndex();
  FCursor.Staff = Line.Staff->GetIndex();
  FCursor.Voice = Upwards ? LastIndex(Line.Staff->VoiceCount()) : 0;
  if (const TNvCalcColumn *Column = ColumnAtX(*Line.System, Current->LeftX))
    FCursor.Measure = ShownMeasure(*Line.System->Piece, Column->MeasureIndex);
}

void TNvWindow::CursorUp()
{
  const TNvPart *Part = GetCursorPart();
  const TNvCalcLine *Target = nullptr;
  int TargetPage = FCursor.Page;
  if (FCursor.Voice <= 0 && FCursor.Staff <= 0 &&
      (FCursor.Part <= 0 || !FScore || FScore->ViewStyle() == vsPart)) {
    // The staff line above: on this page, or the last one of the page before.
    const TNvCalcPage *Page = ActivePageRecord();
    const int Line = GetCursorStaffIndex();
    if (!Page || Line < 0)
      return;
    if (Line > 0)
      Target = Page->Lines.Items(Line - 1);
    else if (const TNvCalcPage *Previous = PageRecord(FCursor.Page - 1)) {
      Target = Previous->Lines.Items(Previous->Lines.Count() - 1);
      TargetPage = FCursor.Page - 1;
    }
    if (!Target)
      return;
  } else if (!Part)
    return;
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  if (Target) {
    MoveToStaffLine(*Target, true);
    FCursor.Page = TargetPage;
  } else if (FCursor.Voice > 0)
    --FCursor.Voice;
  else if (FCursor.Staff > 0) {
    --FCursor.Staff;
    const TNvStaff *Staff = GetCursorStaff();
    FCursor.Voice = Staff ? LastIndex(Staff->VoiceCount()) : 0;
  } else {
    --FCursor.Part;
    const TNvPart *Above = GetCursorPart();
    FCursor.Staff = Above ? LastIndex(Above->StaffCount()) : 0;
    const TNvStaff *Staff = GetCursorStaff();
    FCursor.Voice = Staff ? LastIndex(Staff->VoiceCount()) : 0;
  }
  FCursor.Position = SnapPosition(FCursor.Position);
  FinishMove(Caret, Target ? OldPage : -1);
  if (FDataStyle == dsActiveVoice)
    InvalidateView();
}

void TNvWindow::CursorDown()
{
  const TNvPart *Part = GetCursorPart();
  const TNvStaff *Staff = GetCursorStaff();
  if (!Part || !Staff)
    return;
  const bool LastVoice = FCursor.Voice >= Staff->VoiceCount() - 1;
  const bool LastStaff = FCursor.Staff >= Part->StaffCount() - 1;
  const bool LastPart =
      FCursor.Part >= Part->Piece()->PartCount() - 1 || FScore->ViewStyle() == vsPart;
  const TNvCalcLine *Target = nullptr;
  int TargetPage = FCursor.Page;
  if (LastVoice && LastStaff && LastPart) {
    // The staff line below: on this page, or the first one of the next page.
    const TNvCalcPage *Page = ActivePageRecord();
    const int Line = GetCursorStaffIndex();
    if (!Page || Line < 0)
      return;
    if (Line + 1 < Page->Lines.Count())
      Target = Page->Lines.Items(Line + 1);
    else if (FCursor.Page < FPageCount - 1) {
      const TNvCalcPage *Next = PageRecord(FCursor.Page + 1);
      Target = Next ? Next->Lines.Items(0) : nullptr;
      TargetPage = FCursor.Page + 1;
    }
    if (!Target)
      return;
  }
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  if (Target) {
    MoveToStaffLine(*Target, false);
    FCursor.Page = TargetPage;
  } else if (!LastVoice)
    ++FCursor.Voice;
  else if (!LastStaff) {
    ++FCursor.Staff;
    FCursor.Voice = 0;
  } else {
    ++FCursor.Part;
    FCursor.Staff = 0;
    FCursor.Voice = 0;
  }
  FCursor.Position = SnapPosition(FCursor.Position);
  FinishMove(Caret, Target ? OldPage : -1, TReport::Direct);
  if (FDataStyle == dsActiveVoice)
    InvalidateView();
}

// ------------------------------------------------------------- the ends

void TNvWindow::CursorLineHome()
{
  const TNvCalcSystem *System = GetCursorSystem();
  if (!System || System->Columns.empty())
    return;
  TCaretHold Caret(*this);
  FCursor.Measure = System->Columns.front()->MeasureIndex;
  FCursor.Position = SnapPosition(0);
  FinishMove(Caret, -1);
}

void TNvWindow::CursorLineEnd()
{
  const TNvCalcSystem *System = GetCursorSystem();
  if (!System || System->Columns.empty())
    return;
  TCaretHold Caret(*this);
  FCursor.Measure = System->Piece
                        ? ShownMeasure(*System->Piece, System->Columns.back()->MeasureIndex)
                        : System->Columns.back()->MeasureIndex;
  FCursor.Position = SnapPosition(10000);
  FinishMove(Caret, -1);
}

void TNvWindow::CursorPageHome()
{
  const TNvCalcPage *Page = ActivePageRecord();
  if (!Page || (FCursor.Measure == 0 && FCursor.Position == 0))
    return;
  const TNvCalcSystem *First = Page->Systems.Items(0);
  if (!First || !First->Piece)
    return;
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  FCursor.Piece = First->Piece->GetIndex();
  FCursor.Measure = 0;
  FCursor.Position = SnapPosition(0);
  ValidateCursor(0);
  FinishMove(Caret, OldPage);
}

void TNvWindow::CursorPageEnd()
{
  const TNvCalcPage *Page = ActivePageRecord();
  const TNvCalcSystem *Last = Page ? Page->Systems.Items(Page->Systems.Count() - 1) : nullptr;
  if (!Last || !Last->Piece)
    return;
  const int Piece = Last->Piece->GetIndex();
  const int Measure = LastIndex(Last->Piece->ShownColumns());
  const int Position = SnapPositionIn(Piece, Measure, 10000);
  if (Measure == FCursor.Measure && Position == FCursor.Position)
    return;
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  FCursor.Piece = Piece;
  FCursor.Measure = Measure;
  FCursor.Position = Position;
  ValidateCursor(0);
  FinishMove(Caret, OldPage, TReport::Direct);
}

namespace {

// The nominal length of the time signature in force in Column (its own
// length without one).
int NominalLength(const TNvCalcColumn *Column)
{
  if (!Column)
    return 0;
  return Column->CarriedLength ? Column->CarriedLength : Column->Length;
}

} // namespace

void TNvWindow::GotoBeginning()
{
  if (FStyle == wsRealTime && FScore) {
    SetPlayPositionFromTime(0);
    return;
  }
  const TNvPiece *Piece = GetCursorPiece();
  if (!Piece)
    return;
  if (Piece->StandAlone()) {
    SetMeasurePosition(0, 0);
    return;
  }
  for (int I = 0; I < FScore->PieceCount(); ++I)
    if (!FScore->GetPiece(I)->StandAlone()) {
      SetPieceMeasurePosition(I, 0, 0);
      return;
    }
}

void TNvWindow::GotoEnd()
{
  if (FStyle == wsRealTime && FScore) {
    // The total time of the score's active view (a test player's own).
    auto *Active = dynamic_cast<TNvWindow *>(FScore->ActiveWindow());
    SetPlayPositionFromTime((Active ? Active : this)->GetTotalTime());
    return;
  }
  const TNvPiece *Piece = GetCursorPiece();
  if (!Piece)
    return;
  if (Piece->StandAlone()) {
    const int Last = LastIndex(Piece->ShownColumns());
    SetMeasurePosition(Last, NominalLength(MeasureColumn(Piece, Last)));
    return;
  }
  for (int I = FScore->PieceCount() - 1; I >= 0; --I) {
    const TNvPiece *Candidate = FScore->GetPiece(I);
    if (Candidate->StandAlone())
      continue;
    const int Last = LastIndex(Candidate->ShownColumns());
    SetPieceMeasurePosition(I, Last, NominalLength(MeasureColumn(Candidate, Last)));
    return;
  }
}

// ------------------------------------------------------------------ keys

void TNvWindow::ScrollTo(TScrollBar &Bar, int Position)
{
  ScrollBarScroll(Bar, scPosition, Position);
}

void TNvWindow::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  // A key shows a hidden caret and starts its blink again.
  ResetCaretBlink();
  if (!FScore)
    return;
  const bool Ctrl = Shift.Contains(ssCtrl);
  const bool Alt = Shift.Contains(ssAlt);
  const bool WithShift = Shift.Contains(ssShift);
  const bool Preview = FStyle == wsPreview;
  switch (Key) {
  case VK_PRIOR:
    SetActivePage(Ctrl ? 0 : FCursor.Page - 1);
    return;
  case VK_NEXT:
    SetActivePage(Ctrl ? FPageCount - 1 : FCursor.Page + 1);
    return;
  case VK_HOME:
    if (Preview) {
      ScrollTo(*FHorzBar, 0);
      ScrollTo(*FVertBar, 0);
    } else if (Ctrl)
      CursorPageHome();
    else
      CursorLineHome();
    return;
  case VK_END:
    if (Preview) {
      ScrollTo(*FHorzBar, FHorzBar->Max());
      ScrollTo(*FVertBar, FVertBar->Max());
    } else if (Ctrl)
      CursorPageEnd();
    else
      CursorLineEnd();
    return;
  case VK_LEFT:
    if (Preview)
      ScrollTo(*FHorzBar, FHorzBar->Position() - 10);
    else if (!Ctrl && !Alt)
      CursorLeft(WithShift);
    return;
  case VK_RIGHT:
    if (Preview)
      ScrollTo(*FHorzBar, FHorzBar->Position() + 10);
    else if (!Ctrl && !Alt)
      CursorRight(WithShift);
    return;
  case VK_UP:
    if (Preview)
      ScrollTo(*FVertBar, FVertBar->Position() - 10);
    else if (!Ctrl && !Alt && !WithShift)
      CursorUp();
    return;
  case VK_DOWN:
    if (Preview)
      ScrollTo(*FVertBar, FVertBar->Position() + 10);
    else if (!Ctrl && !Alt && !WithShift)
      CursorDown();
    return;
  default:
    TCustomControl::KeyDown(Key, Shift);
  }
}

} // namespace nv
