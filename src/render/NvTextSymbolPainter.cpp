// Lyrics, staff texts, part labels and chord symbols: text in the score's
// text fonts (or the item's own face, the jazz music face among them) at
// the record's place. Chord diagrams are drawn by NvChordDiagramPainter.cpp.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/items/NvChordText.h"
#include "model/items/NvLyricItems.h"
#include "model/NvPlayHighlight.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "render/NvChordDiagramPainter.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolColors.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"
#include "render/NvTextBlock.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

int ScoreScale(const PagePaintContext &Context)
{
  return Context.Score ? Context.Score->Scale() : 100;
}

// A text's frame clear of its block: a rectangle two units from it, an oval
// round its letters, or a circle round its middle as wide as its longer
// side.
void DrawTextFrame(PagePaintContext &Context, const TNvCalcItem &Record, const TNvLyric &Lyric)
{
  TCanvas &Canvas = *Context.Canvas;
  const TRect Box = ScaleRect(Context, Record.Anchors);
  const int Gap = Context.Unit2;
  Canvas.Pen().SetColor(Canvas.Font().Color());
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(std::max(Context.Unit1, 1));
  Canvas.Brush().SetStyle(bsClear);
  if (Lyric.Frame() == TNvLyric::kCircleFrame) {
    const int Radius = std::max(Box.Right - Box.Left, Box.Bottom - Box.Top) / 2 + 2 * Gap;
    const int X = (Box.Left + Box.Right) / 2, Y = (Box.Top + Box.Bottom) / 2;
    Canvas.Ellipse(X - Radius, Y - Radius, X + Radius, Y + Radius);
  } else if (Lyric.Frame() == TNvLyric::kOvalFrame) {
    // As high as the block, and sqrt(2) times as wide: the least ellipse
    // round the letters' ink, which leaves the block's leading and descent
    // free.
    const int X = (Box.Left + Box.Right) / 2, Y = (Box.Top + Box.Bottom) / 2;
    const int Wide = static_cast<int>((Box.Right - Box.Left) * M_SQRT1_2) + Gap;
    const int High = (Box.Bottom - Box.Top) / 2 + Gap;
    Canvas.Ellipse(X - Wide, Y - High, X + Wide, Y + High);
  } else
    Canvas.Rectangle(Box.Left - Gap, Box.Top - Gap, Box.Right + Gap, Box.Bottom + Gap);
}

// A melisma line on the syllable's baseline (its last text line's), from a
// little after the syllable to the record's right, the last head's edge.
void DrawExtender(PagePaintContext &Context, const TNvCalcItem &Record, const TNvLyric &Lyric)
{
  TCanvas &Canvas = *Context.Canvas;
  const TRect Box = ScaleRect(Context, Record.Anchors);
  const int Right = ScaleRect(Context, Record.Bounds).Right;
  const int Left = Box.Right + Canvas.TextWidth(" ") / 2;
  if (Right - Left < Canvas.TextWidth("-"))
    return;
  const int Lines = std::max(Lyric.Lines().Count(), 1);
  const int Baseline =
      Box.Top + Canvas.TextHeight("A") * (Lines - 1) + Canvas.TextMetrics().tmAscent;
  Canvas.Pen().SetColor(Canvas.Font().Color());
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(std::max(Context.Unit1, 1));
  Canvas.MoveTo(Left, Baseline);
  Canvas.LineTo(Right, Baseline);
}

void PaintLyric(PagePaintContext &Context, const TNvCalcItem &Record, const TNvLyric &Lyric)
{
  // A part label shows on a shown staff line; the short label's own record
  // in the piece's first column is hidden (later systems show copies).
  if (Lyric.ItemType() == itPartLabel &&
      ((Record.Flags & kCalcHidden) || !(Record.Line && Record.Line->SystemPart &&
                                         !(Record.Line->SystemPart->Flags & kSystemPartHidden))))
    return;
  TCanvas &Canvas = *Context.Canvas;
  TFont &Font = Canvas.Font();
  Font.SetSize(ScaledTextSize(Context, Lyric.FontSize(), 8));
  Font.SetStyle(TFontStyles::FromBits(Lyric.FontStyle()));
  Font.SetName(Lyric.FontName().empty() ? "Arial" : Lyric.FontName());
  const TNvWindow *Window = Context.Window;
  if (Window && Window->Playing() && Window->ShowPlayback() && PlayHighlighted(Lyric.PlayFlags))
    Font.SetColor(Window->PlaybackColor());
  else
    Font.SetColor(GreyedStaffVoice(Context, Lyric, Lyric.VoiceAddress, false)
                      ? kOtherVoiceGrey
                      : static_cast<TColor>(Lyric.Color()));
  Canvas.Brush().SetStyle(bsClear);
  if (Lyric.ItemType() == itLyric && (Lyric.Flags() & TNvLyric::kContinuesWord)) {
    // One hyphen, or one per stretch of a long gap, ExtraWord apart.
    const std::string Hyphen = FaceText(Canvas, "-");
    const int Top = ScaleRect(Context, Record.Bounds).Top;
    int X = Record.Bounds.Left;
    do {
      Canvas.TextOut(ScaleRect(Context, TRect{X, 0, X, 0}).Left, Top, Hyphen);
      X += Record.ExtraWord;
    } while (Record.ExtraWord > 0 && X < Record.Anchors.Left);
  }
  std::vector<std::string> Lines;
  for (int I = 0; I < Lyric.Lines().Count(); ++I)
    Lines.push_back(Lyric.Lines().Strings(I));
  DrawTextBlock(Canvas, ScaleRect(Context, Record.Anchors), Lines, Lyric.Alignment(),
                Lyric.Angle());
  if (Lyric.ItemType() == itLyric && Lyric.Extender)
    DrawExtender(Context, Record, Lyric);
  if (Lyric.ItemType() == itWords && Lyric.Frame() != 0)
    DrawTextFrame(Context, Record, Lyric);
  Font.SetStyle(TFontStyles{});
}

void PaintChordSymbol(PagePaintContext &Context, const TNvCalcItem &Record, const TNvChord &Chord)
{
  TCanvas &Canvas = *Context.Canvas;
  TFont &Font = Canvas.Font();
  Font.SetName(Chord.FontName().empty() && Context.Score ? Context.Score->TextFont(10)
                                                         : Chord.FontName());
  Font.SetColor(GreyedStaffVoice(Context, Chord, Chord.VoiceAddress, false)
                    ? kOtherVoiceGrey
                    : static_cast<TColor>(Chord.Color()));
  Canvas.Brush().SetStyle(bsClear);
  const TRect Origin = ScaleRect(Context, Record.Bounds);
  const int64_t Scale = ScoreScale(Context);
  int Size = Context.Font8;
  if (Chord.FontSize()) {
    const int64_t Points = Chord.FontSize() * Scale;
    // A size that the zoom takes below one point stays at one.
    Size = std::max<int>(
        1, static_cast<int>(Context.Print ? Points / 100 : Points * Context.ScaleX / 10000));
  }
  const std::string Face = Font.Name();
  for (const TNvChordRun &Run : Chord.Runs()) {
    const int Dx = static_cast<int>(Run.XStart * Scale * Context.ScaleX / 10000 / 8);
    const int Dy = static_cast<int>(Run.Y * Scale * Context.ScaleY / 10000 / 8);
    int X = Origin.Left + Dx;
    const int Top = Origin.Top + Dy;
    for (const TChordTextPiece &Piece : ChordTextPieces(Run.Text)) {
      Font.SetSize(Size);
      if (!Piece.Sign) {
        Font.SetName(Face);
        Font.SetStyle(TFontStyles::FromBits(Run.Style() | Chord.FontStyle()));
        const std::string Text = FaceText(Canvas, Piece.Text);
        Canvas.TextOut(X, Top, Text);
        X += Canvas.TextWidth(Text);
        continue;
      }
      // The sign's origin on the text's baseline, raised about a staff
      // space of the music font (a quarter of its size) to the letters'
      // height.
      Font.SetName(Face);
      const int Baseline = Top + Canvas.TextMetrics().tmAscent - Canvas.TextHeight("A") / 5;
      Font.SetName(Context.Score ? Context.Score->CurrentMusicFont() : Face);
      Font.SetSize(Size * kChordSignPercent / 100);
      Font.SetStyle(TFontStyles{});
      const std::string Glyph(1, static_cast<char>(Piece.Sign));
      Canvas.TextOut(X, Baseline - Canvas.TextMetrics().tmAscent, Glyph);
      X += Canvas.TextWidth(Glyph);
    }
  }
  Font.SetName(Face);
  Font.SetStyle(TFontStyles{});
}

} // namespace

void PaintTextSymbol(PagePaintContext &Context, const TNvCalcItem &Record)
{
  const TNvItem *Item = Record.AsItem();
  if (!Item)
    return;
  switch (Item->ItemType()) {
  case itLyric:
  case itWords:
  case itPartLabel:
    PaintLyric(Context, Record, static_cast<const TNvLyric &>(*Item));
    break;
  case itChord:
    PaintChordSymbol(Context, Record, static_cast<const TNvChord &>(*Item));
    break;
  case itFrame:
    PaintChordDiagram(Context, Record, static_cast<const TNvFrame &>(*Item));
    break;
  default:
    break;
  }
}

} // namespace nv
