// TNvWindow: the two rulers - the page's width along the top and its height
// down the left, in centimetres, inches or hundreds of pixels, with grey
// margins around the printable band - the bookmarks' flags, and the marker
// positions (staff edges and top, measure end, cursor) that answer hints and
// the tutor. No marker glyph is drawn.
#include <algorithm>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Numeric.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// Works out five marker positions from the layout records and paints the two rulers beside the
// pages. UpdateRuleMarks keeps the old marks, lets CalcRuleMarks overwrite them and invalidates
// the ruler around each one that moved; PlacePages calls it after each placement. The marks are
// plane pixels plus the ruler width, without the scroll position, which users of them subtract.
// DrawRules reads page size, margins, unit and scroll positions afresh on each call, then adds the
// bookmark flags on top.
constexpr TColor MarginGrey = 0x808080;

// A measure without an entry counts as having no extra width, so the table may be shorter than the
// piece.
int16_t EntryAt(const std::vector<int16_t> &Values, int Index)
{
  return Index >= 0 && Index < static_cast<int>(Values.size()) ? Values[static_cast<size_t>(Index)]
                                                               : 0;
}

} // namespace

// ---------------------------------------------------------------- markers

void TNvWindow::CalcRuleMarks()
{
  const TNvPiece *Piece = GetCursorPiece();
  const TNvCalcColumn *Column = MeasureColumn(Piece, FCursor.Measure);
  const TNvCalcPage *Page = ActivePageRecord();
  // Without a layout record the previous marks stay in place, and UpdateRuleMarks then finds
  // nothing changed.
  if (!Column || !Column->System || !Page)
    return;
  const TNvCalcSystemPart *Part = Column->System->Parts.Items(FCursor.Part);
  // Lines are numbered through the page, so the staff within the part is added to the part's first
  // line.
  const TNvCalcLine *Line = Part ? Page->Lines.Items(Part->FirstLine + FCursor.Staff) : nullptr;
  if (!Line)
    return;
  const int W = FRule->Width();
  const TRect R = PageRect(FCursor.Page);
  const TNvPart *CursorPart = GetCursorPart();
  // The part view takes its extra widths from the cursor's part, other views from the piece.
  const std::vector<int16_t> &Extra = FScore->ViewStyle() == vsPart && CursorPart
                                          ? CursorPart->Spacing().ColumnExtraWidth
                                          : Piece->Spacing().ColumnExtraWidth;
  // A cursor position outside the measure is held at its start or end, so TickX is asked only for
  // ticks from 0 to Length.
  const int Tick = std::clamp(FCursor.Position, 0, static_cast<int>(Column->Length));
  FRuleMarks[0] = InternalUnitsToPixels(Line->LeftX) + W + R.Left;
  FRuleMarks[1] = InternalUnitsToPixels(Line->RightX) + W + R.Left;
  FRuleMarks[2] = InternalUnitsToPixels(Line->TopY) + W + R.Top;
  FRuleMarks[3] =
      InternalUnitsToPixels(Column->RightX + EntryAt(Extra, FCursor.Measure)) + W + R.Left;
  FRuleMarks[4] = InternalUnitsToPixels(Column->TickX(Tick) + Column->LeftX) + W + R.Left;
}

void TNvWindow::UpdateRuleMarks()
{
  if (!FScore || !Parent() || !PageRecord(FCursor.Page))
    return;
  int Old[5];
  std::copy(std::begin(FRuleMarks), std::end(FRuleMarks), Old);
  CalcRuleMarks();
  const int W = FRule->Width();
  const int H = FHorzBar->Position();
  const int V = FVertBar->Position();
  const int Offset = InternalUnitsToPixels(FRuleMarkOffset);
  for (int I = 0; I < 5; ++I) {
    if (Old[I] == FRuleMarks[I])
      continue;
    // The old place has to be repainted as well as the new one, or a mark would stay visible where
    // it was.
    for (const int M : {Old[I], FRuleMarks[I]}) {
      // Mark 2 is the only vertical one: it lies on the left ruler, follows the vertical bar, and
      // has a second spot FRuleMarkOffset away. The others lie on the top ruler, so a mark at 300
      // scrolled by 100 is repainted around 200.
      if (I == 2) {
        InvalidateArea(TRect{2, M + Offset - V - 5, W, M + Offset - V + 5}, false);
        InvalidateArea(TRect{2, M - V - 5, W, M - V + 5}, false);
      } else
        InvalidateArea(TRect{M - H - (I == 0 ? 4 : 5), 2, M - H + 5, W}, false);
    }
  }
}

void TNvWindow::InvalidateRuleOnTurn(int OldPage)
{
  if (!FRule->Visible() || !FScore || !FScore->Page().Turn())
    return;
  // Only a change between odd and even pages swaps the side margins, and only the top ruler shows
  // those. Going from index 2 to 4 repaints nothing, from 2 to 3 the whole strip.
  if ((OldPage & 1) != (FCursor.Page & 1)) {
    const int Right = ClientWidth() - (FVertBar->Visible() ? FVertBar->Width() : 0);
    InvalidateArea(TRect{0, 0, Right, FRule->Width()}, true);
  }
}

// ---------------------------------------------------------------- drawing

void TNvWindow::DrawRules(TCanvas &Canvas, const TRect &ClientRect)
{
  if (!FScore || !FRule->Visible())
    return;
  TNvPage &Setup = FScore->Page();
  // Page lengths in pixels at the zoom.
  auto Pixels = [&](TNvPageLength Length) {
    return static_cast<int>(Round(Setup.Tenths(Length) * FScreenPPI / 254.0 * FZoom / 100.0));
  };
  const TRect Size = GetPageSize();
  const int PW = Size.Right;
  const int PH = Size.Bottom;
  const int T = Pixels(TNvPageLength::TopMargin);
  const int B = PH - Pixels(TNvPageLength::BottomMargin);
  // With Turn set, pages of odd index have their left and right margins exchanged.
  const bool Mirrored = Setup.Turn() && (FCursor.Page & 1) != 0;
  const int L = Pixels(Mirrored ? TNvPageLength::RightMargin : TNvPageLength::LeftMargin);
  const int R = PW - Pixels(Mirrored ? TNvPageLength::LeftMargin : TNvPageLength::RightMargin);
  const int W = FRule->Width();

  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.FillRect(TRect{0, 0, ClientRect.Right, W});
  Canvas.FillRect(TRect{0, 0, W, ClientRect.Bottom});
  Canvas.Font().Assign(FRule->Font());
  Canvas.Pen().SetColor(clBlack);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
  // Measured after the font is assigned, since the height depends on it.
  const int TextH = Canvas.TextHeight("A");

  // One label per centimetre, inch or hundred pixels at zoom 100.
  const TNvMetrix Unit = Setup.Metrix();
  // Lengths are in tenths of a millimetre, 254 to the inch and 100 to the centimetre; in pixel
  // units the same 100 is a plain pixel count and the resolution drops out. Label 2 in centimetres
  // at zoom 150 and 96 PPI lies 113 pixels past the ruler width.
  const int K = Unit == rmInches ? 254 : 100;
  auto LabelAt = [&](int N) {
    if (Unit == rmPixels)
      return N * K * FZoom / 100 + W;
    return static_cast<int>(
               Round(static_cast<double>(N) * K * FZoom * FScreenPPI / 254.0 / 100.0)) +
           W;
  };
  auto Bands = [&](const TRect &Before, const TRect &After, const TRect &Printable) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(MarginGrey);
    Canvas.FillRect(Before);
    Canvas.FillRect(After);
    Canvas.Brush().SetColor(clWhite);
    Canvas.FillRect(Printable);
    // A clear brush lets the labels that follow be drawn without filling a box over the bands.
    Canvas.Brush().SetStyle(bsClear);
  };
  auto Dot = [&](int X, int Y) { Canvas.SetPixel(X, Y, clBlack); };

  const int HPos = FHorzBar->Position();
  for (int C = 0; C < FPagePerHorz; ++C) {
    const int X0 = C * PW - HPos;
    if (X0 > ClientRect.Right || W >= X0 + PW)
      continue;
    const int Saved = Canvas.SaveDC();
    // The clip is set while coordinates are still client ones; after the origin moves to the
    // page's left edge the same numbers would mean another place. It also keeps the corner between
    // the rulers free.
    Canvas.IntersectClipRect(W, 0, ClientRect.Right, W);
    Canvas.SetViewportOrgEx(X0, 0);
    Bands(TRect{W, 5, W + L - 1, W - 5}, TRect{W + R + 1, 5, W + PW, W - 5},
          TRect{W + L + 1, 5, W + R - 1, W - 5});
    // D is the previous label and E the current one. From 20 to 120 the tick falls on 70 and the
    // dots on 45 and 95. The run continues past the last label drawn so that its ticks reach the
    // end of the band.
    for (int N = 1, D = W;; ++N) {
      const int E = LabelAt(N);
      const std::string Label = std::to_string(N);
      const int TextW = Canvas.TextWidth(Label);
      if (E <= W + R)
        Canvas.TextOut(E - TextW / 2, (W - TextH) / 2, Label);
      Canvas.MoveTo((D + E) / 2, W / 2 - 2);
      Canvas.LineTo((D + E) / 2, W / 2 + 2);
      Dot(D + (E - D) / 4, W / 2);
      Dot(E - (E - D) / 4, W / 2);
      // E <= D ends the loop when the scale is so small that two labels share a pixel, where it
      // might otherwise hardly advance or not at all.
      if (E >= TextW + W + R || E <= D)
        break;
      D = E;
    }
    Canvas.RestoreDC(Saved);
  }

  // The rows that hold pages: the placement counts one more after the
  // last, which would put a ruler beside no page.
  const int Rows = PH > 0 ? std::min(FPageRows, (PlaneBottom() + PH - 1) / PH) : 0;
  const int VPos = FVertBar->Position();
  for (int Row = 0; Row < Rows; ++Row) {
    const int Y0 = Row * PH - VPos;
    if (Y0 > ClientRect.Bottom || W >= Y0 + PH)
      continue;
    const int Saved = Canvas.SaveDC();
    Canvas.IntersectClipRect(0, W, W, ClientRect.Bottom);
    Canvas.SetViewportOrgEx(0, Y0);
    Bands(TRect{5, W, W - 5, W + T - 1}, TRect{5, W + B + 1, W - 5, W + PH},
          TRect{5, W + T + 1, W - 5, W + B - 1});
    for (int N = 1, F = W;; ++N) {
      const int G = LabelAt(N);
      const std::string Label = std::to_string(N);
      // Unlike the top ruler, labels here may run up to one text height past the printable band.
      if (G <= W + B + TextH)
        Canvas.TextOut((W - Canvas.TextWidth(Label)) / 2, G - TextH / 2, Label);
      Canvas.MoveTo(W / 2 - 2, (F + G) / 2);
      Canvas.LineTo(W / 2 + 2, (F + G) / 2);
      Dot(W / 2, F + (G - F) / 4);
      Dot(W / 2, G - (G - F) / 4);
      if (G >= W + B + TextH || G <= F)
        break;
      F = G;
    }
    Canvas.RestoreDC(Saved);
  }

  // The bookmarks' numbered flags.
  int Saved = -1;
  for (int N = 0; N <= 9; ++N) {
    const TNvBookmark &Slot = FBookmarks[N];
    if (!Slot.Active)
      continue;
    if (Saved < 0) {
      Saved = Canvas.SaveDC();
      Canvas.IntersectClipRect(0, W, W, ClientRect.Bottom);
      // Markers are stored in plane coordinates vertically, so shifting the origin by the scroll
      // position is enough to place them.
      Canvas.SetViewportOrgEx(0, -VPos);
      Canvas.Pen().SetColor(clBlack);
      Canvas.Brush().SetStyle(bsSolid);
      Canvas.Brush().SetColor(clInfoBk);
      Canvas.Font().SetColor(clBlack);
    }
    const TRect &M = Slot.Marker;
    Canvas.Rectangle(M);
    const std::string Digit = std::to_string(N);
    const TSize Extent = Canvas.TextExtent(Digit);
    Canvas.TextOut((M.Left + M.Right - Extent.cx) / 2, (M.Top + M.Bottom - Extent.cy) / 2, Digit);
  }
  if (Saved >= 0)
    Canvas.RestoreDC(Saved);
}

} // namespace nv
