// The canvas's drawings for a document gathered while they are in one colour
// under one device state, and written together (TQtCanvas::GatherText and
// its kin).
#include "platform/graphics/QtCanvasInk.h"

#include "platform/graphics/FontFaces.h"
#include "platform/graphics/QtPainting.h"

#include <cstdint>
#include <tuple>
#include <utility>

namespace nv {

namespace {

// Whether drawings under A and B land alike (smoothing aside, which a
// document does not do).
bool SameDevice(const TCanvasState &A, const TCanvasState &B)
{
  return A.Clipped == B.Clipped && (!A.Clipped || A.Clip == B.Clip) && A.Origin == B.Origin &&
         A.Transform == B.Transform;
}

} // namespace

void TQtCanvas::Flush()
{
  if (!FPending || FPending->Empty())
    return;
  const TPendingInk Ink = std::exchange(*FPending, TPendingInk{});
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, Ink.State, true, Kept());
  // A fill of its own for each box: viewers fit a lone rectangle's edges to
  // their pixels (thin staff lines stay crisp), not those of a fill of many.
  UseFill(*P, Ink.Color);
  for (const QRectF &Box : Ink.Boxes)
    P->drawRect(Box);
  if (!Ink.Ellipses.isEmpty())
    FillPath(*P, Ink.Ellipses, Ink.Color);
  for (const TGlyphRunInk &Run : Ink.Runs)
    WriteGlyphRun(*P, Run.Font, Run.Glyphs, Run.Positions, Ink.Color);
}

TGlyphRunInk &TQtCanvas::TPendingInk::RunIn(const QRawFont &Font)
{
  for (TGlyphRunInk &Run : Runs)
    if (Run.Font == Font)
      return Run;
  return Runs.emplace_back(TGlyphRunInk{Font, {}, {}});
}

TQtCanvas::TPendingInk *TQtCanvas::InkFor(const QColor &Color)
{
  QPainter *P = Painter();
  if (!P || !Kept() || !IsDocument(*P)) {
    Flush();
    return nullptr;
  }
  if (!FPending)
    FPending = std::make_unique<TPendingInk>();
  if (!FPending->Empty() && (!SameDevice(FPending->State, State()) || FPending->Color != Color))
    Flush();
  if (FPending->Empty()) {
    FPending->State = State();
    FPending->Color = Color;
  }
  return FPending.get();
}

bool TQtCanvas::GatherBox(const QRectF &Box, TColor Color)
{
  TPendingInk *Ink = InkFor(ToQColor(Color));
  if (!Ink)
    return false;
  const QRectF B = DocumentBox(Box);
  if (B.width() <= B.height()) {
    Ink->Boxes.append(B);
    return true;
  }
  auto &Ends = Ink->RowEnds;
  if (const auto It = Ends.find({B.top(), B.bottom(), B.left()}); It != Ends.end()) {
    // The entry moves to the new end (its node kept, nothing allocated).
    auto Node = Ends.extract(It);
    Ink->Boxes[Node.mapped()].setRight(B.right());
    std::get<2>(Node.key()) = B.right();
    Ends.insert(std::move(Node));
    return true;
  }
  Ends.emplace(std::tuple(B.top(), B.bottom(), B.right()), Ink->Boxes.size());
  Ink->Boxes.append(B);
  return true;
}

bool TQtCanvas::GatherEllipse(const TRect &Bounds, TColor Color)
{
  TPendingInk *Ink = InkFor(ToQColor(Color));
  if (!Ink)
    return false;
  if (Ink->Ellipses.isEmpty())
    Ink->Ellipses.setFillRule(Qt::WindingFill);
  Ink->Ellipses.addEllipse(
      QRectF(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height()).normalized());
  return true;
}

bool TQtCanvas::GatherText(const TResolvedFont &Font, const TGlyphLayout &Layout, QPoint Origin)
{
  const TFontData &Data = this->Font().Data();
  const QPainter *P = Painter();
  const bool Plain = Data.Orientation % 3600 == 0 && Brush().Style() == bsClear &&
                     !Data.Style.Contains(fsUnderline) && !Data.Style.Contains(fsStrikeOut) &&
                     Font.HorizontalStretch() == 1;
  const QRawFont *Document =
      Plain && P && IsDocument(*P) ? Font.Face->DocumentFont(Font.PixelSize()) : nullptr;
  if (!Document)
    return false;
  const QColor Color = ToQColor(Data.Color);
  TPendingInk *Ink = InkFor(Color);
  if (!Ink)
    return false;
  TGlyphRunInk &Run = Ink->RunIn(*Document);
  for (const std::uint32_t Glyph : Layout.Glyphs)
    Run.Glyphs.append(Glyph);
  AddPositions(Run.Positions, Layout, Origin);
  return true;
}

} // namespace nv
