// TNvWindow: what lies under a point - the staff line, pitch step,
// tablature line, measure and note or rest a click puts the cursor on - and
// the linked texts and pictures that show a hint and the hand cursor.
#include <algorithm>
#include <cstdlib>

#include "layout/NvCalcRecords.h"
#include "model/items/NvPageObjects.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/gui/Application.h"
#include "platform/rtl/Numeric.h"
#include "view/NvWindow.h"
#include "view/NvWindowLinks.h"

namespace nv {

namespace {

bool LineVisible(const TNvCalcLine &Line)
{
  return (Line.Flags & kLineVisible) != 0;
}

} // namespace

int TNvWindow::HitTolerance() const
{
  if (!FScore)
    return 0;
  // One staff space: line space (tenths of a millimetre) at the score's
  // scale, the zoom and the screen's resolution.
  const double LineSpace = FScore->Page().Tenths(TNvPageLength::LineSpace);
  // The divisor is 254 tenths of a millimetre per inch times 100 times 100, as scale and zoom are
  // percentages. A line space of 20 at scale 100, zoom 100 and 96 PPI gives 7.56, rounded to 8
  // pixels.
  return static_cast<int>(Round(LineSpace * FScore->Scale() * FZoom * FScreenPPI / 2540000.0));
}

// Fills FHit in steps: page and staff first, then pitch, measure and position. An early return
// leaves the fields not yet reached as the previous hit set them. A point on no shown page keeps
// the previous page and line, and the rest is worked out against those.
void TNvWindow::HitTest(TPoint Point)
{
  if (FPlaying || !FScore)
    return;
  const TRect A = GetPageArea();
  const TPoint P{Point.X - A.Left + FHorzBar->Position(), Point.Y - A.Top + FVertBar->Position()};
  const int E = HitTolerance();
  const std::vector<int> Shown = ShownPages();
  const int PreviousPage = FHit.Page;
  auto Take = [this](TNvCalcLine *Line) {
    FHitLine = Line;
    FHitMade = true;
    FHit.Staff = static_cast<uint16_t>(Line->Staff ? Line->Staff->GetIndex() : 0);
  };
  for (const int I : Shown) {
    const TRect R = PageRect(I);
    const TNvCalcPage *Page = PageRecord(I);
    if (!Page || !R.Contains(P))
      continue;
    const int X = P.X - R.Left;
    const int Y = P.Y - R.Top;
    const std::span<TNvCalcLine *const> Lines = Page->Lines.InUse();
    const int Count = static_cast<int>(Lines.size());
    auto Px = [this](int32_t V) { return InternalUnitsToPixels(V); };
    bool Found = false;
    // On a staff, give or take a staff space above and below.
    for (int L = Count - 1; L >= 0 && !Found; --L) {
      TNvCalcLine &Line = *Lines[L];
      // Going from the last line back, the later of two lines wins where their widened areas
      // overlap.
      if (LineVisible(Line) && Px(Line.LeftX) <= X && X <= Px(Line.RightX) &&
          Px(Line.TopY) - E <= Y && Y <= Px(Line.BottomY) + E) {
        Take(&Line);
        Found = true;
      }
    }
    if (!Found) {
      // In the band a line owns between its neighbours.
      for (int L = Count - 1; L >= 0; --L) {
        TNvCalcLine &Line = *Lines[L];
        if (LineVisible(Line) && Px(Line.UpperBoundary) <= Y && Y <= Px(Line.LowerBoundary)) {
          Take(&Line);
          Found = L == 0;
        } else if (I != PreviousPage) {
          FHitLine = nullptr;
          Found = false;
        }
      }
    }
    if (!Found && !Page->NoMusic) {
      // Outside every band: the nearest line below, else the last one.
      TNvCalcLine *Near = nullptr;
      for (int L = 0; L < Count && !Near; ++L)
        if (LineVisible(*Lines[L]) && Px(Lines[L]->LowerBoundary) > Y)
          Near = Lines[L];
      for (int L = Count - 1; L >= 0 && !Near; --L)
        if (LineVisible(*Lines[L]) && Px(Lines[L]->UpperBoundary) < Y)
          Near = Lines[L];
      if (Near)
        Take(Near);
    }
    FHit.Page = static_cast<uint16_t>(I);
  }
  if (!FHitLine || !FHitLine->System || !FHitLine->System->Piece || !FHitLine->Staff)
    return;

  const TNvCalcLine &Line = *FHitLine;
  const TNvCalcSystem &System = *Line.System;
  const TNvStaff &Staff = *Line.Staff;
  const TNvPart *Part = Staff.Part();
  FHit.Piece = static_cast<uint16_t>(System.Piece->GetIndex());
  FHit.Part = static_cast<uint16_t>(Part->GetIndex());
  const TRect R = PageRect(FHit.Page);
  const int X = P.X - R.Left;
  const int Y = P.Y - R.Top;
  // A staff space of 0 (a line space or staff size of 0) divides nothing.
  const int S = std::max(StaffSpacingPixels(Staff), 1);

  // Two pitch steps make one staff space, and 60 lies five spaces below the top line. With S = 8
  // and the top line at pixel 100, Y = 100 gives 2 * 40 / 8 + 60 = 70, and Y = 132 gives 62.
  int Pitch =
      static_cast<int>(Round(2.0 * (InternalUnitsToPixels(Line.TopY) + 5 * S - Y) / S)) + 60;
  const int Offset = GetClefOffset();
  // The limits 37 to 89 hold for the pitch with the clef offset added, while FHit keeps it
  // without. With an offset of 5, a pitch of 90 becomes 95, is cut to 89 and stored as 84.
  Pitch = std::clamp(Pitch + Offset, 37, 89) - Offset;
  FHit.PitchLine = static_cast<uint16_t>(Pitch);
  const int Lines = Staff.LineCount();
  const int Tab = static_cast<int>(
      Round(static_cast<double>(InternalUnitsToPixels(Line.InnerTop) + (Lines - 1) * S - Y) / S));
  FHit.TabLine = static_cast<uint16_t>(std::clamp(Tab, 0, std::max(Lines - 1, 0)));

  const TNvCalcColumn *Column = nullptr;
  // The last column starting at or left of X wins, so a point past the system's right end still
  // gets a measure.
  for (auto It = System.Columns.rbegin(); It != System.Columns.rend() && !Column; ++It)
    if (InternalUnitsToPixels((*It)->LeftX) <= X)
      Column = *It;
  if (!Column && !System.Columns.empty())
    Column = System.Columns.front();
  if (!Column)
    return;
  FHit.Measure = Column->MeasureIndex;
  int Tick = 0;
  for (int T = Column->Length - 1; T >= 0; --T)
    if (InternalUnitsToPixels(Column->TickX(T) + Column->LeftX) <= X) {
      Tick = T;
      break;
    }

  // The note or rest of the staff nearest to that tick, of any voice; of two
  // at equal distance the later one.
  int Position = 0;
  const TNvMeasure *Measure = Part->GetMeasure(Column->MeasureIndex);
  const TNvVoice *Current = FScore->CurrentVoice();
  if (Measure && Current) {
    // The current voice matters only for this limit on rests; notes and rests of other voices
    // count too. A limit of 0 lets all rests through.
    const int Limit = RestLimit(*Column, Part->GetIndex(), Current->FlatIndex());
    int Best = 100000;
    for (int I = Measure->ItemCount() - 1; I >= 0; --I) {
      const TNvItem *Item = Measure->GetItem(I);
      const uint8_t Type = Item ? Item->ItemType() : 0;
      if (Type != itNote && Type != itSlashRepeat && Type != itRest)
        continue;
      if (ItemVoiceAddress(*Item).Staff != FHit.Staff)
        continue;
      const int Start = ItemTime(*Item);
      if (Start < 0 || (Type == itRest && Limit != 0 && Start > Limit))
        continue;
      // The strict comparison keeps the item met first, and the loop starts at the last one. For
      // tick 12, items at 0 and 24 are equally far, and the one later in the measure stays.
      if (std::abs(Start - Tick) < Best) {
        Best = std::abs(Start - Tick);
        Position = Start;
      }
    }
    // Without a time signature the measure's end is a stop too. With length 96, tick 90 and the
    // nearest note at 72, the end is 6 away against 18, so Position becomes 96. On a tie the item
    // stays.
    if (Column->Signature == 0 && std::abs(Column->Length - Tick) < Best)
      Position = Column->Length;
  }
  FHit.Position = static_cast<uint16_t>(Position);
}

// Works from FHit alone, so HitTest has to run first. A hit equal to the cursor returns before any
// repaint or DoActiveChanged call.
void TNvWindow::ClickToCursor(TPoint)
{
  ResetCaretBlink();
  // Before the first hit there is nowhere to go.
  if (!FScore || !FHitMade)
    return;
  const TNvHitResult &H = FHit;
  const TNvViewCursor &C = FCursor;
  if (H.Page == C.Page && H.Piece == C.Piece && H.Part == C.Part && H.Staff == C.Staff &&
      H.Measure == C.Measure && H.Position == C.Position && H.PitchLine == FPitchLine &&
      H.TabLine == FTabLine)
    return;
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  FCursor.Page = H.Page;
  // A voice that crosses to another staff of its part stays the cursor's
  // voice when the click lands on that staff.
  const TNvVoice *Voice = GetCursorVoice();
  if (H.Staff != FCursor.Staff && Voice && Voice->SecondStaff() && H.Piece == FCursor.Piece &&
      H.Part == FCursor.Part) {
    // A voice can have another number on the other staff. A negative index means it is not found
    // there, and the old number is kept.
    const int Index = Voice->GetIndex(Voice->Part()->GetStaff(H.Staff));
    if (Index >= 0)
      FCursor.Voice = Index;
  }
  FCursor.Staff = H.Staff;
  FCursor.Piece = H.Piece;
  FCursor.Part = H.Part;
  FCursor.Measure = H.Measure;
  FCursor.Position = H.Position;
  FPitchLine = H.PitchLine;
  FTabLine = H.TabLine;
  ValidateCursor(1);
  Caret.Show();
  UpdateRuleMarks();
  UpdatePageBar();
  InvalidateRuleOnTurn(OldPage);
  DoActiveChanged(GetCursorVoice());
}

const std::string &LinkOf(const TNvItem &Item)
{
  // Static, because the returned reference must outlive the call.
  static const std::string None;
  if (Item.ItemType() == itText)
    if (const auto *Text = dynamic_cast<const TNvText *>(&Item))
      return Text->LinkText();
  if (Item.ItemType() == itImage)
    if (const auto *Image = dynamic_cast<const TNvImage *>(&Item))
      return Image->Text();
  return None;
}

// Records in columns are searched before the page's own, so they win where both cover the point.
PNvCalcItem TNvWindow::HoverLink(TPoint Point) const
{
  if (!FScore)
    return nullptr;
  const TPoint P = ClientToDocument(Point);
  const std::vector<int> Shown = ShownPages();
  for (const int I : Shown) {
    const TRect R = PageRect(I);
    const TNvCalcPage *Page = PageRecord(I);
    if (!Page || !R.Contains(P))
      continue;
    auto Qualifies = [&](const TNvCalcItem &Record) {
      const TNvItem *Item = Record.AsItem();
      if (!Item || LinkOf(*Item).empty())
        return false;
      const TRect B = CalcItemRectToClient(Record, Record.Bounds);
      return TRect{B.Left + R.Left, B.Top + R.Top, B.Right + R.Left, B.Bottom + R.Top}.Contains(P);
    };
    for (const TNvCalcSystem *System : Page->Systems.InUse())
      for (const TNvCalcColumn *Column : System->Columns)
        for (TNvCalcItem *Record : Column->Records.InUse())
          if (Qualifies(*Record))
            return Record;
    const std::span<TNvCalcItem *const> Own = Page->Records.InUse();
    for (auto It = Own.rbegin(); It != Own.rend(); ++It)
      if (Qualifies(**It))
        return *It;
  }
  return nullptr;
}

// MouseMove calls this again and again; the comparison with FHoverLink keeps the hint from
// restarting while the pointer stays on one link. A null record clears the hint once, on leaving
// the link.
void TNvWindow::ShowLinkHint(PNvCalcItem Record)
{
  if (Record == FHoverLink)
    return;
  FHoverLink = Record;
  if (!Record) {
    SetHint("");
    return;
  }
  ShowHintNow(Record->Text + "\r\n" + LinkText, 0, FMousePoint);
}

void TNvWindow::ShowHintNow(const std::string &Text, int Pause, TPoint At)
{
  SetHint(Text);
  Application().CancelHint();
  SetShowHint(true);
  // Set before ActivateHint, which waits for this pause. It belongs to the application, so it
  // stays in force for other hints until set again.
  Application().SetHintPause(Pause);
  Application().ActivateHint(ClientToScreen(At));
}

} // namespace nv
