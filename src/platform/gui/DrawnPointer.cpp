// The drawn pointer: a frameless window shaped as the arrow, transparent for
// input, never activated.
#include "platform/gui/DrawnPointer.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

namespace nv {

namespace {

// The arrow, its tip at (0, 0), in a 14 x 22 window.
const QPolygon &ArrowOutline()
{
  static const QPolygon Arrow(
      QList<QPoint>{{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}});
  return Arrow;
}

class TPointerWidget : public QWidget
{
public:
  TPointerWidget()
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
  {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(14, 22);
    // The outline filled and its one-pixel pen: the region holds both.
    setMask(QRegion(ArrowOutline()).united(QRegion(ArrowOutline().translated(1, 1))));
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter P(this);
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::white);
    P.drawPolygon(ArrowOutline());
  }
};

} // namespace

struct TDrawnPointer::TImpl
{
  TPointerWidget Widget;
};

TDrawnPointer::TDrawnPointer() : FImpl(std::make_unique<TImpl>())
{
}

TDrawnPointer::~TDrawnPointer() = default;

void TDrawnPointer::MoveTo(TPoint Tip)
{
  FTip = Tip;
  FImpl->Widget.move(Tip.X, Tip.Y);
  if (!FImpl->Widget.isVisible())
    FImpl->Widget.show();
  FImpl->Widget.raise();
}

void TDrawnPointer::Hide()
{
  FImpl->Widget.hide();
}

bool TDrawnPointer::Shown() const
{
  return FImpl->Widget.isVisible();
}

TRect TDrawnPointer::WindowRect() const
{
  const QRect R = FImpl->Widget.geometry();
  return TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

} // namespace nv
