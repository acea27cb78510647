// TNvWindow: painting from the picture of the pages, the pages chosen per
// style, and the caret. The caret is a counted show/hide state; when shown
// its strips of the picture are laid over it by exclusive-or of their pixels
// with the caret colour, which looks exactly like an XOR pen on the window.
// A show or hide outside Paint only invalidates the caret's strips.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Clock.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// The caret's blink interval, milliseconds.
constexpr uint64_t BlinkInterval = 501;

bool NoCaretStyle(TNvWindowStyle Style)
{
  return Style == wsPreview || Style == wsPrint || Style == wsExport;
}

TRect Intersect(const TRect &A, const TRect &B)
{
  return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
               std::min(A.Bottom, B.Bottom)};
}

} // namespace

// ----------------------------------------------------------------- paint

void TNvWindow::Paint()
{
  TCanvas &Target = Canvas();
  const TRect Client = ClientRect();
  if (!FScore) {
    Target.Brush().SetColor(Color());
    Target.FillRect(Client);
    return;
  }
  // Straight onto the window, which the toolkit already buffers: a bitmap of
  // the window's size in between cost a fault, a fill and a copy of every
  // pixel at the first paint.
  FViewWidth = std::max(Client.Width(), 1);
  FViewHeight = std::max(Client.Height(), 1);
  if (FScore->Optimization())
    RefreshPagesPicture();
  DrawPagesGround(Target, 0, 0, Client);
  FPainting = true;
  DrawCursor(Target, false);
  DrawCursor(Target, true);
  FPainting = false;
  if (CaretShown())
    DrawXorCaret(Target);
  DrawRules(Target, GetClientArea());
  DrawPageBar(Target);
}

TNvWindow::TPagesLook TNvWindow::PagesLook() const
{
  TPagesLook L;
  L.Recalculations = FScore ? FScore->RecalculationCount() : -1;
  L.Placements = FPlacements;
  L.Zoom = FZoom;
  L.PixelsPerInch = FScreenPPI;
  L.Width = FViewWidth;
  L.Height = FViewHeight;
  L.Style = FStyle;
  L.DataStyle = FDataStyle;
  L.NoteShow = FNoteShow;
  L.ActivePage = FCursor.Page;
  // The voices the painter greys follow the active view's cursor.
  const INvScoreView *Active = FScore ? FScore->ActiveWindow() : nullptr;
  const TNvViewCursor &Cursor = Active ? Active->Cursor() : FCursor;
  L.Piece = Cursor.Piece;
  L.Part = Cursor.Part;
  L.Staff = Cursor.Staff;
  L.Voice = Cursor.Voice;
  L.FlatVoice = Cursor.FlatVoice;
  return L;
}

void TNvWindow::RefreshPagesPicture()
{
  const int W = FViewWidth;
  const int H = FViewHeight;
  const TPagesLook Look = PagesLook();
  const int Horz = FHorzBar->Position();
  const int Vert = FVertBar->Position();
  const TRect A = GetPageArea();
  // While the view plays its sounding notes change colour from paint to
  // paint; a fresh picture is painted each time.
  const bool Same =
      FPagesValid && !FPlaying && Look == FPagesLook && FPages.Width() == W && FPages.Height() == H;
  const int Dx = Horz - FPagesHorz;
  const int Dy = Vert - FPagesVert;
  if (Same && Dx == 0 && Dy == 0)
    return;
  FPages.SetSize(W, H);
  TCanvas &Canvas = FPages.Canvas();
  if (!Same || std::abs(Dx) >= A.Width() || std::abs(Dy) >= A.Height()) {
    PaintPages(Canvas, TRect{0, 0, W, H});
  } else {
    // A scroll step: what stays in sight moves, and only the strips that
    // come into sight are painted.
    FPagesSpare.SetSize(W, H);
    FPagesSpare.Canvas().Draw(0, 0, FPages);
    const int Saved = Canvas.SaveDC();
    Canvas.IntersectClipRect(A.Left, A.Top, A.Right, A.Bottom);
    Canvas.Draw(-Dx, -Dy, FPagesSpare);
    Canvas.RestoreDC(Saved);
    if (Dx > 0)
      PaintPages(Canvas, TRect{A.Right - Dx, A.Top, A.Right, A.Bottom});
    else if (Dx < 0)
      PaintPages(Canvas, TRect{A.Left, A.Top, A.Left - Dx, A.Bottom});
    if (Dy > 0)
      PaintPages(Canvas, TRect{A.Left, A.Bottom - Dy, A.Right, A.Bottom});
    else if (Dy < 0)
      PaintPages(Canvas, TRect{A.Left, A.Top, A.Right, A.Top - Dy});
  }
  FPagesLook = Look;
  FPagesHorz = Horz;
  FPagesVert = Vert;
  FPagesValid = true;
}

void TNvWindow::PaintPages(TCanvas &Canvas, const TRect &Clip)
{
  Canvas.Brush().SetColor(Color());
  Canvas.FillRect(Clip);
  if (FPageCount == 0)
    return;
  const TRect A = Intersect(GetPageArea(), Clip);
  if (A.IsEmpty())
    return;
  const std::vector<int> Shown = ShownPages();
  if (BookSpreads() && !Shown.empty()) {
    // The sheet of page 4k is the outer one, whose right half it is.
    const bool Outer = std::clamp(FCursor.Page, 0, FPageCount - 1) % 4 == 0;
    PaintSpreadHalf(Canvas, A, Outer ? Shown.back() : Shown.front(), Outer);
  }
  // Device pixels per 96th of an inch at this zoom, in percent.
  const int Scale = FScreenPPI * FZoom / 96;
  const TRect Area = GetPageArea();
  for (const int I : Shown) {
    const TRect R = FPageRects[static_cast<size_t>(I)];
    const int X = R.Left - FHorzBar->Position() + Area.Left;
    const int Y = R.Top - FVertBar->Position() + Area.Top;
    // Each page is clipped to itself: what stands past its edges stays off
    // its neighbours.
    const TRect Own = Intersect(TRect{X, Y, X + R.Width(), Y + R.Height()}, A);
    if (Own.IsEmpty())
      continue;
    const int Saved = Canvas.SaveDC();
    Canvas.IntersectClipRect(Own.Left, Own.Top, Own.Right, Own.Bottom);
    Canvas.SetViewportOrgEx(X, Y);
    DrawPage(I, Canvas, Scale, Scale, X, Y);
    Canvas.RestoreDC(Saved);
    ++FPagesPainted;
  }
}

void TNvWindow::PaintSpreadHalf(TCanvas &Canvas, const TRect &Clip, int Index, bool Outer)
{
  const TRect R = FPageRects[static_cast<size_t>(Index)];
  const TRect Area = GetPageArea();
  // The sheet's left edge: the outer sheet's right half is page Index.
  const int Left = (Outer ? 2 * R.Left - R.Right : R.Left) - FHorzBar->Position() + Area.Left;
  const int Top = R.Top - FVertBar->Position() + Area.Top;
  const TRect Sheet = Intersect(TRect{Left, Top, Left + 2 * R.Width(), Top + R.Height()}, Clip);
  if (Sheet.IsEmpty())
    return;
  const int Saved = Canvas.SaveDC();
  Canvas.IntersectClipRect(Sheet.Left, Sheet.Top, Sheet.Right, Sheet.Bottom);
  Canvas.SetViewportOrgEx(Left, Top);
  DrawPageBackground(Canvas);
  Canvas.RestoreDC(Saved);
}

// ----------------------------------------------------------------- caret

bool TNvWindow::CaretShown() const
{
  return FCaretCount == 0 && !NoCaretStyle(FStyle) && FScore && FPageCount > 0;
}

bool TNvWindow::StepCaret(bool Visible)
{
  if (NoCaretStyle(FStyle))
    return false;
  if (Visible) {
    if (++FCaretCount != 0)
      return false;
  } else {
    if (FCaretCount == 9999) {
      FCaretCount = -1;
      return false;
    }
    if (--FCaretCount != -1)
      return false;
  }
  if (!FScore || FPageCount == 0)
    return false;
  if (OnCursorChanged)
    OnCursorChanged(this, Visible);
  return true;
}

void TNvWindow::DrawCursor(TCanvas &, bool Visible)
{
  StepCaret(Visible);
}

void TNvWindow::ShowCursor(int Show)
{
  if (StepCaret(Show != 0) && !FPainting && Parent())
    InvalidateCaret();
}

void TNvWindow::InvalidateCaret()
{
  for (const TRect &Strip : CaretStrips())
    InvalidateArea(Strip, false);
}

void TNvWindow::CaretTimerTick()
{
  if (Locked())
    return;
  if (FPlaying) {
    if (FCaretCount < 0)
      ShowCursor(1);
    return;
  }
  const uint64_t Now = GetTickCountMs();
  if (Now - FCaretToggleTime >= BlinkInterval) {
    ShowCursor(FCaretCount < 0 ? 1 : 0);
    FCaretToggleTime = Now;
  }
}

void TNvWindow::ResetCaretBlink()
{
  if (FCaretCount < 0)
    ShowCursor(1);
  FCaretToggleTime = GetTickCountMs();
}

TNvCalcPage *TNvWindow::ActivePageRecord() const
{
  if (!FScore)
    return nullptr;
  const int Count = std::min(FPageCount, static_cast<int>(FScore->PageRecords().size()));
  if (FCursor.Page < 0 || FCursor.Page >= Count)
    return nullptr;
  return FScore->PageRecords()[static_cast<size_t>(FCursor.Page)];
}

TNvCalcColumn *TNvWindow::CursorColumn() const
{
  return MeasureColumn(FScore ? FScore->GetPiece(FCursor.Piece) : nullptr, FCursor.Measure);
}

TNvCalcColumn *TNvWindow::MeasureColumn(const TNvPiece *Piece, int Measure)
{
  if (!Piece || Measure < 0 || Measure >= Piece->BuiltColumns || Measure >= Piece->PlacedColumns)
    return nullptr;
  return Piece->ColumnRecord(Measure);
}

TNvCalcLine *TNvWindow::CursorStaffLine(const TNvCalcColumn &Column) const
{
  TNvCalcPage *Page = ActivePageRecord();
  // A column placed on another page has no line on this one.
  if (!Page || !Column.System || (Column.System->Page && Column.System->Page != Page))
    return nullptr;
  const TNvCalcSystemPart *Part = Column.System->Parts.Items(FCursor.Part);
  if (!Part || FCursor.Staff < 0)
    return nullptr;
  return Page->Lines.Items(Part->FirstLine + FCursor.Staff);
}

std::vector<TRect> TNvWindow::CaretStrips() const
{
  std::vector<TRect> Strips;
  if (!FScore || FPageCount == 0 || NoCaretStyle(FStyle))
    return Strips;
  const TNvCalcColumn *Column = CursorColumn();
  if (!Column || Column->Length == 0 || !Column->System)
    return Strips;
  const TRect A = GetPageArea();
  const TRect PageR = PageRect(std::clamp(FCursor.Page, 0, FPageCount - 1));
  const int OX = A.Left - FHorzBar->Position() + PageR.Left;
  const int OY = A.Top - FVertBar->Position() + PageR.Top;
  const int Tick = std::clamp(FCursor.Position, 0, static_cast<int>(Column->Length));
  const int X = InternalUnitsToPixels(Column->TickX(Tick) + Column->LeftX) - DocToPixels(3);
  int Top = 0;
  int Bottom = 0;
  const TNvCalcLine *Line = nullptr;
  int Spacing = 0;
  if (FCursorType == ctPiece) {
    Top = InternalUnitsToPixels(Column->System->TopY);
    Bottom = InternalUnitsToPixels(Column->System->BottomY);
  } else {
    Line = CursorStaffLine(*Column);
    if (!Line || !Line->Staff)
      return Strips;
    Spacing = StaffSpacingPixels(*Line->Staff);
    int D = 0;
    if (Line->Staff->VoiceCount() > 1)
      D = FCursor.Voice == 0 ? -Spacing : Spacing;
    Top = InternalUnitsToPixels(Line->TopY) + D;
    Bottom = InternalUnitsToPixels(Line->BottomY) + D;
  }
  const int PenWidth = std::max(1, DocToPixels(2) * FScore->Scale() / 100);
  const int Left = X - PenWidth / 2;
  Strips.push_back(TRect{Left + OX, Top + OY, Left + PenWidth + OX, Bottom + OY});
  if (Line && FStyle != wsView && FStyle != wsSimple) {
    const int TickWidth = std::max(1, DocToPixels(1));
    const int StaffTop = InternalUnitsToPixels(Line->TopY);
    const int Y = Line->Staff->Tablature() > 0
                      ? StaffTop + (Line->Staff->LineCount() - 1 - FTabLine) * Spacing
                      : StaffTop + 5 * Spacing - (FPitchLine - 60) * Spacing / 2;
    const int Half = DocToPixels(4);
    const int TickTop = Y - TickWidth / 2;
    Strips.push_back(TRect{X - Half + OX, TickTop + OY, X + Half + OX, TickTop + TickWidth + OY});
  }
  for (TRect &Strip : Strips)
    Strip = Intersect(Strip, A);
  return Strips;
}

void TNvWindow::DrawPagesGround(TCanvas &Target, int X, int Y, const TRect &Area)
{
  if (FScore->Optimization()) {
    Target.Draw(X, Y, FPages);
  } else {
    // Without the option the view paints only its rulers and page bar.
    Target.Brush().SetColor(Color());
    Target.FillRect(Area);
  }
}

void TNvWindow::DrawXorCaret(TCanvas &Target)
{
  const TColor Pen = (FFocused ? FCursorColor : UnfocusedCursorColor) & 0xFFFFFF;
  const TRect Bounds{0, 0, FViewWidth, FViewHeight};
  std::vector<TRect> Strips;
  TRect Around{FViewWidth, FViewHeight, 0, 0};
  for (const TRect &Strip : CaretStrips()) {
    const TRect R = Intersect(Strip, Bounds);
    if (R.IsEmpty())
      continue;
    Strips.push_back(R);
    Around = TRect{std::min(Around.Left, R.Left), std::min(Around.Top, R.Top),
                   std::max(Around.Right, R.Right), std::max(Around.Bottom, R.Bottom)};
  }
  if (Strips.empty())
    return;
  // What Paint put under the strips, each strip's pixels turned by the pen in
  // turn (where two strips cross, twice).
  TBitmap Under(Around.Width(), Around.Height());
  DrawPagesGround(Under.Canvas(), -Around.Left, -Around.Top,
                  TRect{0, 0, Around.Width(), Around.Height()});
  for (const TRect &R : Strips)
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) {
        const int UX = X - Around.Left, UY = Y - Around.Top;
        Under.SetPixel(UX, UY, (Under.Pixel(UX, UY) ^ Pen) & 0xFFFFFF);
      }
  Target.Draw(Around.Left, Around.Top, Under);
}

} // namespace nv
