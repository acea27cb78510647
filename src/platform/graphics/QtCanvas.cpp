// The QPainter back end of the canvas. Text goes through the same glyph
// layout as measuring (FontFaces.h): the glyphs of the face's character map at
// integer advances, so what is drawn is exactly as wide as what was measured;
// they are filled as outlines, anti-aliased in grey levels.
#include "platform/graphics/QtCanvas.h"

#include "platform/graphics/FontFaces.h"

#include <QPainter>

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

QPainter *TQtCanvas::Painter()
{
  if (!FPainter) {
    // An empty bitmap has nothing to paint on.
    if (!FDevice || FDevice->width() <= 0 || FDevice->height() <= 0)
      return nullptr;
    FOwnPainter = std::make_unique<QPainter>(FDevice);
    FPainter = FOwnPainter.get();
  }
  if (!FPainter->isActive())
    return nullptr;
  FPainter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  return FPainter;
}

void TQtCanvas::DrawLine(TPoint From, TPoint To)
{
  QPainter *Active = Painter();
  if (!Active)
    return;
  QPainter &P = *Active;
  P.save();
  QPen QtPen(ToQColor(Pen().Color()), std::max(1, Pen().Width()), ToQtPenStyle(Pen().Style()),
             Qt::FlatCap, Qt::MiterJoin);
  P.setPen(QtPen);
  P.drawLine(QPointF(From.X + 0.5, From.Y + 0.5), QPointF(To.X + 0.5, To.Y + 0.5));
  P.restore();
}

void TQtCanvas::DrawFillRect(const TRect &Rect)
{
  QPainter *P = Painter();
  if (!P)
    return;
  P->fillRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()),
              QBrush(ToQColor(Brush().Color()), ToQtBrushStyle(Brush().Style())));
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

  P.save();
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
  P.restore();
}

} // namespace nv
