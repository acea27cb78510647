// The QPainter back end of the canvas. Text goes through the same glyph
// layout as measuring (FontFaces.h): the glyphs of the face's character map at
// integer advances, so what is drawn is exactly as wide as what was measured;
// they are filled as outlines, anti-aliased in grey levels. Every call paints
// under the canvas's device state (clip, origin, world transform, smoothing)
// and leaves the painter as it found it.
#include "platform/graphics/QtCanvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/Picture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>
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

// Outlines Path in the pen. The outline is made as an area and filled, so a
// one-pixel pen has the same square corners and ends as a wide one (the
// toolkit's thin-line drawing would round them off).
void StrokeWithPen(QPainter &P, const QPainterPath &Path, const TPen &Pen)
{
  QPainterPathStroker Stroker(QPen(Qt::black, std::max(1, Pen.Width()), ToQtPenStyle(Pen.Style()),
                                   Qt::FlatCap, Qt::MiterJoin));
  P.fillPath(Stroker.createStroke(Path), ToQColor(Pen.Color()));
}

// Fills Area with the brush: a hatch lies on an opaque white ground.
void FillWithBrush(QPainter &P, const QPainterPath &Area, const TBrush &Brush)
{
  const Qt::BrushStyle Style = ToQtBrushStyle(Brush.Style());
  if (Style != Qt::SolidPattern)
    P.fillPath(Area, Qt::white);
  P.fillPath(Area, QBrush(ToQColor(Brush.Color()), Style));
}

// Saves the painter and sets the canvas's state on it; restores on leaving.
class TStateScope
{
public:
  TStateScope(QPainter &P, const TCanvasState &S, bool Smooth) : FPainter(P)
  {
    P.save();
    P.resetTransform();
    if (S.Clipped)
      P.setClipRect(QRect(S.Clip.Left, S.Clip.Top, S.Clip.Width(), S.Clip.Height()),
                    Qt::IntersectClip);
    const TXForm &M = S.Transform;
    P.setTransform(
        QTransform(M.eM11, M.eM12, M.eM21, M.eM22, M.eDx + S.Origin.X, M.eDy + S.Origin.Y));
    P.setRenderHint(QPainter::Antialiasing, Smooth);
    P.setRenderHint(QPainter::SmoothPixmapTransform, false);
  }
  ~TStateScope() { FPainter.restore(); }
  TStateScope(const TStateScope &) = delete;
  TStateScope &operator=(const TStateScope &) = delete;

private:
  QPainter &FPainter;
};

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
  if (FOwnPainter) {
    FOwnPainter->end();
    FOwnPainter.reset();
    FPainter = nullptr;
  }
}

void TQtCanvas::Bind(QPainter *Painter, const TRect &Clip)
{
  EndPaint();
  FPainter = Painter;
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

void TQtCanvas::DrawLine(TPoint From, TPoint To)
{
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), Antialias());
  if (From == To)
    return; // a line to where the pen stands covers nothing
  const TPoint Ends[] = {From, To};
  StrokeWithPen(*P, OpenLine(Ends), Pen());
}

void TQtCanvas::DrawFillRect(const TRect &Rect)
{
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), Antialias());
  QPainterPath Area;
  Area.addRect(QRectF(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()));
  FillWithBrush(*P, Area, Brush());
}

void TQtCanvas::DrawShape(const TCanvasShape &Shape, bool PenVisible, bool BrushVisible)
{
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), Antialias());
  const QPainterPath Path = ShapePath(Shape, PenVisible);
  if (BrushVisible)
    FillWithBrush(*P, Path, Brush());
  if (PenVisible)
    StrokeWithPen(*P, Path, Pen());
}

void TQtCanvas::DrawPixel(TPoint Point, TColor Color)
{
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), false);
  P->fillRect(QRectF(Point.X, Point.Y, 1, 1), ToQColor(Color));
}

void TQtCanvas::DrawBitmap(const TRect &Dest, TBitmap &Source, const TRect &SourceRect)
{
  // Reading the source ends its painting (this canvas's own, when the bitmap
  // is drawn onto itself); the copy keeps the pixels as they were.
  const QImage Image = ImageOf(Source);
  QPainter *P = Painter();
  if (!P)
    return;
  TStateScope Scope(*P, State(), false);
  P->drawImage(QRectF(Dest.Left, Dest.Top, Dest.Width(), Dest.Height()), Image,
               QRectF(SourceRect.Left, SourceRect.Top, SourceRect.Width(), SourceRect.Height()));
}

void TQtCanvas::DrawGraphic(const TRect &Dest, const TGraphic &Graphic)
{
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
  TStateScope Scope(*P, State(), false);
  P->drawImage(QRectF(Dest.Left, Dest.Top, Dest.Width(), Dest.Height()), Image);
}

void TQtCanvas::DrawText(int X, int Y, const std::string &Text)
{
  QPainter *Active = Painter();
  if (!Active)
    return;
  QPainter &P = *Active;
  const TFontData &Font = this->Font().Data();
  const TResolvedFont Resolved = ResolveFont(Font);
  if (!Resolved.Face)
    return;
  const TGlyphLayout Layout = LayoutText(Resolved, Text);
  const TTextMetric Metric = GetTextMetrics(Font);
  const TFaceTables &Tables = Resolved.Face->Tables();

  // From the reference point to the start of the baseline.
  const unsigned Align = TextAlign();
  const int Dx = (Align & TA_CENTER) == TA_CENTER  ? -(Layout.Width / 2)
                 : (Align & TA_CENTER) == TA_RIGHT ? -Layout.Width
                                                   : 0;
  const int Dy = (Align & TA_BASELINE) == TA_BASELINE ? 0
                 : (Align & TA_BOTTOM) != 0           ? -Metric.tmDescent
                                                      : Metric.tmAscent;

  TStateScope Scope(P, State(), true);
  P.translate(X, Y);
  if (Font.Orientation % 3600 != 0)
    P.rotate(-Font.Orientation / 10.0);
  P.translate(Dx, Dy);
  if (Brush().Style() != bsClear)
    P.fillRect(QRect(0, -Metric.tmAscent, Layout.Width, Metric.tmHeight),
               ToQColor(Brush().Color()));
  const QColor Color = ToQColor(Font.Color);
  if (!Layout.Glyphs.empty()) {
    // Outlines in font units, scaled to the em and the horizontal stretch.
    const double Scale = Resolved.PixelSize() / Tables.UnitsPerEm;
    const double ScaleX = Scale * Resolved.HorizontalStretch();
    QPainterPath Run;
    for (std::size_t I = 0; I < Layout.Glyphs.size(); ++I)
      Run.addPath(Resolved.Face->GlyphPath(Layout.Glyphs[I]).translated(Layout.X[I] / ScaleX, 0));
    P.save();
    P.scale(ScaleX, Scale);
    P.fillPath(Run, Color);
    P.restore();
  }
  if (Font.Style.Contains(fsUnderline))
    P.fillRect(QRect(0, -Resolved.Vertical(Tables.UnderlinePosition), Layout.Width,
                     std::max(1, Resolved.Vertical(Tables.UnderlineThickness))),
               Color);
  if (Font.Style.Contains(fsStrikeOut))
    P.fillRect(QRect(0, -Resolved.Vertical(Tables.StrikeoutPosition), Layout.Width,
                     std::max(1, Resolved.Vertical(Tables.StrikeoutSize))),
               Color);
}

} // namespace nv
