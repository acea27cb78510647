// The QPainter back end of the canvas. Text goes through the same glyph
// layout as measuring (FontFaces.h): the glyphs of the face's character map at
// integer advances, so what is drawn is exactly as wide as what was measured;
// on screen they are filled as outlines, anti-aliased in grey levels, and
// documents take them as text in embedded fonts. Every call paints
// under the canvas's device state (clip, origin, world transform, smoothing)
// and leaves the painter as it found it.
#include "platform/graphics/QtCanvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/GlyphImages.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/QtCanvasInk.h"
#include "platform/graphics/QtPainting.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace nv {

namespace {

Qt::PenStyle ToQtPenStyle(TPenStyle Style)
{
  switch (Style) {
  case psDash:
    return Qt::DashLine;
  case psDot:
    return Qt::DotLine;
  case psDashDot:
    return Qt::DashDotLine;
  case psDashDotDot:
    return Qt::DashDotDotLine;
  case psClear:
    return Qt::NoPen;
  default:
    return Qt::SolidLine;
  }
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle Style)
{
  switch (Style) {
  case bsClear:
    return Qt::NoBrush;
  case bsHorizontal:
    return Qt::HorPattern;
  case bsVertical:
    return Qt::VerPattern;
  case bsFDiagonal:
    return Qt::FDiagPattern;
  case bsBDiagonal:
    return Qt::BDiagPattern;
  case bsCross:
    return Qt::CrossPattern;
  case bsDiagCross:
    return Qt::DiagCrossPattern;
  default:
    return Qt::SolidPattern;
  }
}

bool Whole(double V)
{
  return std::floor(V) == V;
}

// Whether the painter moves logical pixels onto device pixels by whole pixels
// and nothing else (no scale of a high-density screen either): then a
// rectangle between whole coordinates covers exactly its pixels, smoothed or
// not, and an image is copied pixel for pixel.
bool WholePixelMapping(const QPainter &P)
{
  const QTransform M = P.deviceTransform();
  return M.type() <= QTransform::TxTranslate && Whole(M.dx()) && Whole(M.dy());
}

// Fills a rectangle of the area (logical) in Color. On a raster device, one
// between whole coordinates under a whole-pixel mapping is filled as the
// pixels it covers, which is what filling it as an outline gives, without the
// outline's rasterising; it leaves smoothing off (it ends a drawing, and each
// drawing sets the hints it needs). A document takes it as a rectangle.
void FillArea(QPainter &P, const QRectF &Area, const QColor &Color)
{
  const QPaintEngine *Engine = P.paintEngine();
  if (Engine && Engine->type() != QPaintEngine::Raster) {
    UseFill(P, Color);
    P.drawRect(DocumentBox(Area));
    return;
  }
  if (Whole(Area.left()) && Whole(Area.top()) && Whole(Area.right()) && Whole(Area.bottom()) &&
      WholePixelMapping(P)) {
    SetHint(P, QPainter::Antialiasing, false);
    P.fillRect(Area.toRect(), Color);
    return;
  }
  QPainterPath Path;
  Path.addRect(Area);
  FillPath(P, Path, Color);
}

// Outlines Path in the pen. The outline is made as an area and filled, so a
// one-pixel pen has the same square corners and ends as a wide one (the
// toolkit's thin-line drawing would round them off).
void StrokeWithPen(QPainter &P, const QPainterPath &Path, const TPen &Pen)
{
  QPainterPathStroker Stroker(QPen(Qt::black, std::max(1, Pen.Width()), ToQtPenStyle(Pen.Style()),
                                   Qt::FlatCap, Qt::MiterJoin));
  FillPath(P, Stroker.createStroke(Path), ToQColor(Pen.Color()));
}

// A solid line along an axis, From to To through pixel centres as OpenLine
// gives it: its outline in a solid pen is the rectangle along the line, the
// pen's width across it (the common case of staff lines, stems and
// barlines, filled without the stroker). Nothing for any other line.
std::optional<QRectF> AxisLineBox(TPoint From, TPoint To, const TPen &Pen)
{
  if (Pen.Style() != psSolid || (From.X != To.X && From.Y != To.Y))
    return std::nullopt;
  const double Half = std::max(1, Pen.Width()) / 2.0;
  // The first pixel is covered and the last left out, either way along.
  const auto Span = [](int A, int B) {
    const double Back = A < B ? 0 : 1;
    return std::pair(std::min(A, B) + Back, std::max(A, B) + Back);
  };
  if (From.Y == To.Y) {
    const auto [X1, X2] = Span(From.X, To.X);
    return QRectF(QPointF(X1, From.Y + 0.5 - Half), QPointF(X2, From.Y + 0.5 + Half));
  }
  const auto [Y1, Y2] = Span(From.Y, To.Y);
  return QRectF(QPointF(From.X + 0.5 - Half, Y1), QPointF(From.X + 0.5 + Half, Y2));
}

// Fills Area with the brush: a hatch lies on an opaque white ground.
void FillWithBrush(QPainter &P, const QPainterPath &Area, const TBrush &Brush)
{
  const Qt::BrushStyle Style = ToQtBrushStyle(Brush.Style());
  if (Style != Qt::SolidPattern)
    FillPath(P, Area, Qt::white);
  FillPath(P, Area, QBrush(ToQColor(Brush.Color()), Style));
}

// The rectangle that a figure without an outline fills when it is one: a
// box of the Rectangle kind, or a polygon of four corners along the axes
// (how stems and other bars come).
std::optional<QRectF> FilledBox(const TCanvasShape &S)
{
  if (S.Kind == TShapeKind::Rectangle) {
    const TRect &B = S.Bounds;
    return QRectF(B.Left, B.Top, B.Width(), B.Height());
  }
  if (S.Kind != TShapeKind::Polygon || S.Points.size() != 4)
    return std::nullopt;
  const std::vector<TPoint> &Q = S.Points;
  const bool Across = Q[0].Y == Q[1].Y && Q[1].X == Q[2].X && Q[2].Y == Q[3].Y && Q[3].X == Q[0].X;
  const bool Down = Q[0].X == Q[1].X && Q[1].Y == Q[2].Y && Q[2].X == Q[3].X && Q[3].Y == Q[0].Y;
  if (!Across && !Down)
    return std::nullopt;
  return QRectF(QPointF(std::min(Q[0].X, Q[2].X), std::min(Q[0].Y, Q[2].Y)),
                QPointF(std::max(Q[0].X, Q[2].X), std::max(Q[0].Y, Q[2].Y)));
}

// The glyphs of a layout in a resolved font, each at its pen position from
// Origin on the baseline. Documents (PDF files, printers) take them as text
// in the face's embedded font. On a raster device whose pen positions fall
// on whole pixels they are copied from their kept images. Elsewhere
// (fractions of a pixel, turned or scaled text, a face that cannot be
// embedded) their outlines are filled: on a raster device each by itself, as
// its image would be drawn (overlapping glyphs blend alike either way), in a
// document all in one path.
void DrawGlyphs(QPainter &P, const TResolvedFont &Font, const TGlyphLayout &Layout, QPoint Origin,
                const QColor &Color)
{
  if (Layout.Glyphs.empty())
    return;
  TFontFace &Face = *Font.Face;
  if (IsDocument(P))
    if (const QRawFont *Document = Face.DocumentFont(Font.PixelSize())) {
      // Stretched across in the world, the positions shrunk to match.
      const double Stretch = Font.HorizontalStretch();
      QList<QPointF> Positions;
      AddPositions(Positions, Layout, Origin);
      for (QPointF &At : Positions)
        At.rx() /= Stretch;
      const QTransform World = P.worldTransform();
      P.setWorldTransform(QTransform::fromScale(Stretch, 1) * World);
      WriteGlyphRun(P, *Document, QList<quint32>(Layout.Glyphs.begin(), Layout.Glyphs.end()),
                    Positions, Color);
      P.setWorldTransform(World);
      return;
    }
  // Outlines in font units, scaled to the em and the horizontal stretch.
  const double ScaleY = Font.PixelSize() / Face.Tables().UnitsPerEm;
  const double ScaleX = ScaleY * Font.HorizontalStretch();
  const bool Raster = P.paintEngine() && P.paintEngine()->type() == QPaintEngine::Raster;
  const bool Copy = Raster && WholePixelMapping(P);
  TGlyphImageCache &Cache = TGlyphImageCache::Shared();
  // Outlines are filled in font units under the scale, as the images are.
  const QTransform World = P.worldTransform();
  bool Moved = false; // off World
  const auto FillScaled = [&](const QPainterPath &Outline, int X) {
    P.setWorldTransform(QTransform::fromScale(ScaleX, ScaleY) *
                        QTransform::fromTranslate(Origin.x() + X, Origin.y()) * World);
    Moved = true;
    FillPath(P, Outline, Color);
  };
  QPainterPath Run; // in font units from Origin
  Run.setFillRule(Qt::WindingFill);
  for (std::size_t I = 0; I < Layout.Glyphs.size(); ++I) {
    if (Copy) {
      const TGlyphImage &G = Cache.Find(Face, Layout.Glyphs[I], ScaleX, ScaleY, Color.rgb());
      if (!G.Oversized) {
        if (!G.Image.isNull()) {
          if (Moved)
            P.setWorldTransform(World);
          Moved = false;
          P.drawImage(Origin + G.Offset + QPoint(Layout.X[I], 0), G.Image);
        }
        continue;
      }
    }
    const QPainterPath &Glyph = Face.GlyphPath(Layout.Glyphs[I]);
    if (Raster)
      FillScaled(Glyph, Layout.X[I]);
    else
      Run.addPath(Glyph.translated(Layout.X[I] / ScaleX, 0));
  }
  if (!Run.isEmpty())
    FillScaled(Run, 0);
  if (Moved)
    P.setWorldTransform(World);
}

// The toolkit's angle (degrees counter-clockwise, on the ellipse's own
// parameter) of a direction seen from the centre of Box, given in degrees
// clockwise from +x with y downwards.
double ParameterAngle(const QRectF &Box, double Direction)
{
  const double A = Direction * std::numbers::pi / 180;
  const double Rx = std::max(Box.width() / 2, 1e-9), Ry = std::max(Box.height() / 2, 1e-9);
  return std::atan2(-std::sin(A) / Ry, std::cos(A) / Rx) * 180 / std::numbers::pi;
}

void AddArc(QPainterPath &Path, TShapeKind Kind, const QRectF &Box, double Start, double Sweep)
{
  const double From = ParameterAngle(Box, Start);
  double Span;
  if (std::abs(Sweep) >= 360)
    Span = Sweep < 0 ? 360 : -360;
  else {
    // The sweep's sense turned into the toolkit's (counter-clockwise positive).
    Span = std::fmod(ParameterAngle(Box, Start + Sweep) - From + 720, 360);
    if (Sweep > 0)
      Span = Span == 0 ? -360 : Span - 360;
    else if (Span == 0)
      Span = 360;
  }
  if (Kind == TShapeKind::Pie)
    Path.moveTo(Box.center());
  else
    Path.arcMoveTo(Box, From);
  Path.arcTo(Box, From, Span);
  if (Kind != TShapeKind::Arc)
    Path.closeSubpath();
}

// An open line through the pixel centres of Points, its ends pulled back
// half a pixel along the line: the first pixel is covered and the last one
// left out, as the platform draws lines.
QPainterPath OpenLine(std::span<const TPoint> Points)
{
  std::vector<QPointF> At;
  for (const TPoint &P : Points)
    At.emplace_back(P.X + 0.5, P.Y + 0.5);
  const auto PullBack = [](QPointF &End, QPointF From, QPointF To) {
    const QPointF D = To - From;
    const double Length = std::hypot(D.x(), D.y());
    if (Length > 0)
      End -= D * (0.5 / Length);
  };
  PullBack(At.front(), At[0], At[1]);
  PullBack(At.back(), At[At.size() - 2], At.back());
  QPainterPath Path(At.front());
  for (std::size_t I = 1; I < At.size(); ++I)
    Path.lineTo(At[I]);
  return Path;
}

// The figure as a path: through pixel centres (an outline and what it
// encloses), or between pixel corners (a fill without an outline).
QPainterPath ShapePath(const TCanvasShape &S, bool Centred)
{
  const double D = Centred ? 0.5 : 0;
  const auto At = [D](TPoint P) { return QPointF(P.X + D, P.Y + D); };
  const TRect &B = S.Bounds;
  const QRectF Box = Centred ? QRectF(B.Left + 0.5, B.Top + 0.5, B.Width() - 1, B.Height() - 1)
                             : QRectF(B.Left, B.Top, B.Width(), B.Height());
  QPainterPath Path;
  Path.setFillRule(Qt::OddEvenFill);
  switch (S.Kind) {
  case TShapeKind::Polyline:
    return OpenLine(S.Points);
  case TShapeKind::Polygon:
    Path.moveTo(At(S.Points.front()));
    for (std::size_t I = 1; I < S.Points.size(); ++I)
      Path.lineTo(At(S.Points[I]));
    Path.closeSubpath();
    break;
  case TShapeKind::PolyBezier:
    Path.moveTo(At(S.Points.front()));
    for (std::size_t I = 1; I + 2 < S.Points.size(); I += 3)
      Path.cubicTo(At(S.Points[I]), At(S.Points[I + 1]), At(S.Points[I + 2]));
    break;
  case TShapeKind::Rectangle:
    Path.addRect(Box);
    break;
  case TShapeKind::Ellipse:
    Path.addEllipse(Box);
    break;
  case TShapeKind::RoundRect:
    Path.addRoundedRect(Box, std::min(S.Corner.cx / 2.0, Box.width() / 2),
                        std::min(S.Corner.cy / 2.0, Box.height() / 2));
    break;
  case TShapeKind::Arc:
  case TShapeKind::Pie:
  case TShapeKind::Chord:
    AddArc(Path, S.Kind, Box, S.StartAngle, S.SweepAngle);
    break;
  case TShapeKind::Path: {
    const std::vector<TPoint> &P = S.Path.Points();
    std::size_t I = 0;
    for (TPathVerb Verb : S.Path.Verbs()) {
      switch (Verb) {
      case TPathVerb::MoveTo:
        Path.moveTo(At(P[I++]));
        break;
      case TPathVerb::LineTo:
        Path.lineTo(At(P[I++]));
        break;
      case TPathVerb::BezierTo:
        Path.cubicTo(At(P[I]), At(P[I + 1]), At(P[I + 2]));
        I += 3;
        break;
      case TPathVerb::Close:
        Path.closeSubpath();
        break;
      }
    }
    break;
  }
  }
  return Path;
}

} // namespace

QColor ToQColor(TColor Color)
{
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

TQtCanvas::TQtCanvas(QPaintDevice *Device) : FDevice(Device)
{
}

TQtCanvas::TQtCanvas(QPainter &Painter) : FPainter(&Painter)
{
}

TQtCanvas::TQtCanvas() = default;

TQtCanvas::~TQtCanvas()
{
  EndPaint();
}

void TQtCanvas::EndPaint()
{
  Flush();
  if (FOwnPainter) {
    FKept = TKeptClip{};
    FOwnPainter->end();
    FOwnPainter.reset();
    FPainter = nullptr;
  }
}

void TQtCanvas::Bind(QPainter *Painter, const TRect &Clip, bool Exclusive)
{
  Flush();
  EndPaint();
  FPainter = Painter;
  FExclusive = Painter && Exclusive;
  FKept = TKeptClip{};
  TCanvasState Start;
  if (!Clip.IsEmpty()) {
    Start.Clipped = true;
    Start.Clip = Clip;
  }
  SetState(Start);
}

TRect TQtCanvas::DeviceRect() const
{
  const QPaintDevice *Device = FDevice ? FDevice : FPainter ? FPainter->device() : nullptr;
  return Device ? TRect{0, 0, Device->width(), Device->height()} : TRect{};
}

QPainter *TQtCanvas::Painter()
{
  if (!FPainter) {
    // An empty bitmap has nothing to paint on.
    if (!FDevice || FDevice->width() <= 0 || FDevice->height() <= 0)
      return nullptr;
    FOwnPainter = std::make_unique<QPainter>(FDevice);
    if (!FOwnPainter->isActive()) {
      FOwnPainter.reset();
      return nullptr;
    }
    FPainter = FOwnPainter.get();
  }
  return FPainter->isActive() ? FPainter : nullptr;
}

TQtCanvas::TKeptClip *TQtCanvas::Kept()
{
  const bool Own = FOwnPainter && FPainter == FOwnPainter.get();
  return Own || (FExclusive && FPainter) ? &FKept : nullptr;
}

void TQtCanvas::DrawLine(TPoint From, TPoint To)
{
  if (From == To)
    return; // a line to where the pen stands covers nothing
  const std::optional<QRectF> Box = AxisLineBox(From, To, Pen());
  if (Box && GatherBox(*Box, Pen().Color()))
    return;
  Flush();
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), Antialias(), Kept());
  if (Box) {
    FillArea(*P, *Box, ToQColor(Pen().Color()));
    return;
  }
  const TPoint Ends[] = {From, To};
  StrokeWithPen(*P, OpenLine(Ends), Pen());
}

void TQtCanvas::DrawFillRect(const TRect &Rect)
{
  const QRectF Box(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  const bool Solid = Brush().Style() == bsSolid;
  if (Solid && GatherBox(Box, Brush().Color()))
    return;
  Flush();
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), Antialias(), Kept());
  if (Solid) {
    FillArea(*P, Box, ToQColor(Brush().Color()));
    return;
  }
  QPainterPath Area;
  Area.addRect(Box);
  FillWithBrush(*P, Area, Brush());
}

void TQtCanvas::DrawShape(const TCanvasShape &Shape, bool PenVisible, bool BrushVisible)
{
  const bool Filled = !PenVisible && Brush().Style() == bsSolid;
  const std::optional<QRectF> Box = Filled ? FilledBox(Shape) : std::nullopt;
  if (Box && GatherBox(*Box, Brush().Color()))
    return;
  if (Filled && Shape.Kind == TShapeKind::Ellipse && GatherEllipse(Shape.Bounds, Brush().Color()))
    return;
  Flush();
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), Antialias(), Kept());
  if (Box) {
    FillArea(*P, *Box, ToQColor(Brush().Color()));
    return;
  }
  const QPainterPath Path = ShapePath(Shape, PenVisible);
  if (BrushVisible)
    FillWithBrush(*P, Path, Brush());
  if (PenVisible)
    StrokeWithPen(*P, Path, Pen());
}

void TQtCanvas::DrawPixel(TPoint Point, TColor Color)
{
  Flush();
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), false, Kept());
  P->fillRect(QRectF(Point.X, Point.Y, 1, 1), ToQColor(Color));
}

void TQtCanvas::DrawBitmap(const TRect &Dest, TBitmap &Source, const TRect &SourceRect)
{
  Flush();
  // Reading the source ends its painting (this canvas's own, when the bitmap
  // is drawn onto itself); the copy keeps the pixels as they were.
  const QImage Image = ImageOf(Source);
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), false, Kept());
  P->drawImage(QRectF(Dest.Left, Dest.Top, Dest.Width(), Dest.Height()), Image,
               QRectF(SourceRect.Left, SourceRect.Top, SourceRect.Width(), SourceRect.Height()));
}

void TQtCanvas::DrawGraphic(const TRect &Dest, const TGraphic &Graphic)
{
  Flush();
  const auto *Raster = dynamic_cast<const TRasterGraphic *>(&Graphic);
  if (!Raster || Raster->Empty())
    return; // metafiles have no player here
  QPainter *P = Painter();
  if (!P)
    return;
  const TRgbaBuffer &Pixels = Raster->Image();
  // The buffer's 0xAARRGGBB words are the image format's own.
  const QImage Image(reinterpret_cast<const uchar *>(Pixels.Row(0)), Pixels.Width(),
                     Pixels.Height(), Pixels.Width() * 4, QImage::Format_ARGB32);
  TStateScope Scope(*P, State(), false, Kept());
  P->drawImage(QRectF(Dest.Left, Dest.Top, Dest.Width(), Dest.Height()), Image);
}

int TQtCanvas::DrawText(int X, int Y, const std::string &Text)
{
  QPainter *Active = Painter();
  if (!Active)
    return TextWidth(Text);
  QPainter &P = *Active;
  const TFontData &Font = this->Font().Data();
  const TResolvedFont Resolved = ResolveFont(Font);
  if (!Resolved.Face)
    return 0;
  if (!FTextLayout)
    FTextLayout = std::make_unique<TGlyphLayout>();
  LayoutText(Resolved, Text, *FTextLayout);
  const TGlyphLayout &Layout = *FTextLayout;
  // The cell as the text metrics give it (taken from the face at hand: a
  // page draws thousands of texts).
  const int Ascent = Resolved.Ascent();
  const int Descent = Resolved.Descent();

  // From the reference point to the start of the baseline.
  const unsigned Align = TextAlign();
  const int Dx = (Align & TA_CENTER) == TA_CENTER  ? -(Layout.Width / 2)
                 : (Align & TA_CENTER) == TA_RIGHT ? -Layout.Width
                                                   : 0;
  const int Dy = (Align & TA_BASELINE) == TA_BASELINE ? 0
                 : (Align & TA_BOTTOM) != 0           ? -Descent
                                                      : Ascent;

  // Plain text for a document joins the ink being gathered.
  if (GatherText(Resolved, Layout, QPoint(X + Dx, Y + Dy)))
    return Layout.Width;
  Flush();
  TStateScope Scope(P, State(), true, Kept());
  // The start of the baseline; turned text is drawn in a turned frame.
  QPoint Origin(X + Dx, Y + Dy);
  if (Font.Orientation % 3600 != 0) {
    P.translate(X, Y);
    P.rotate(-Font.Orientation / 10.0);
    P.translate(Dx, Dy);
    Origin = QPoint(0, 0);
  }
  // A bar along the text, Top below the baseline.
  const auto Bar = [&](int Top, int Height) {
    return QRectF(Origin.x(), Origin.y() + Top, Layout.Width, Height);
  };
  if (Brush().Style() != bsClear) {
    FillArea(P, Bar(-Ascent, Ascent + Descent), ToQColor(Brush().Color()));
    SetHint(P, QPainter::Antialiasing, true);
  }
  const QColor Color = ToQColor(Font.Color);
  DrawGlyphs(P, Resolved, Layout, Origin, Color);
  const TFaceTables &Tables = Resolved.Face->Tables();
  if (Font.Style.Contains(fsUnderline))
    FillArea(P,
             Bar(-Resolved.Vertical(Tables.UnderlinePosition),
                 std::max(1, Resolved.Vertical(Tables.UnderlineThickness))),
             Color);
  if (Font.Style.Contains(fsStrikeOut))
    FillArea(P,
             Bar(-Resolved.Vertical(Tables.StrikeoutPosition),
                 std::max(1, Resolved.Vertical(Tables.StrikeoutSize))),
             Color);
  return Layout.Width;
}

} // namespace nv
