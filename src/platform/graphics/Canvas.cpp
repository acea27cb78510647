// The back-end independent part of the canvas: which calls draw anything, the
// figures they hand on, and the device state.
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nv {

// Turns the drawing calls into shapes and primitives for the back end's virtual Draw methods, and
// drops many that would leave no mark. Figures are gathered into a TCanvasShape by helpers such as
// PointShape, BoxShape and RadialShape, then pass through Shape, which settles whether pen and
// brush take part. Their coordinates are handed on still logical; here only the clip is turned
// into device pixels. Clip, origin and transform sit in FState, which SaveDC and RestoreDC copy
// whole, while the pen position lies outside it.
void TCanvasPath::MoveTo(TPoint P)
{
  FVerbs.push_back(TPathVerb::MoveTo);
  FPoints.push_back(P);
}

void TCanvasPath::LineTo(TPoint P)
{
  FVerbs.push_back(TPathVerb::LineTo);
  FPoints.push_back(P);
}

// One verb takes three points, so a reader must step through the points by verb: a MoveTo and a
// BezierTo make two verbs and four points.
void TCanvasPath::BezierTo(TPoint Control1, TPoint Control2, TPoint End)
{
  FVerbs.push_back(TPathVerb::BezierTo);
  FPoints.insert(FPoints.end(), {Control1, Control2, End});
}

void TCanvasPath::CloseFigure()
{
  FVerbs.push_back(TPathVerb::Close);
}

bool TCanvasShape::Closed() const
{
  switch (Kind) {
  case TShapeKind::Polyline:
  case TShapeKind::PolyBezier:
  case TShapeKind::Arc:
    return false;
  // Path falls here too, so a path gets the brush even when CloseFigure was not called.
  default:
    return true;
  }
}

namespace {

double Degrees(double Radians)
{
  return Radians * 180 / std::numbers::pi;
}

// Direction of P seen from the centre of Bounds, degrees clockwise from +x.
double DirectionOf(const TRect &Bounds, int X, int Y)
{
  const double Cx = (Bounds.Left + Bounds.Right) / 2.0;
  const double Cy = (Bounds.Top + Bounds.Bottom) / 2.0;
  // With y growing downwards, a point straight below the centre gives 90 and one straight above
  // gives -90.
  return Degrees(std::atan2(Y - Cy, X - Cx));
}

} // namespace

TPoint DevicePoint(const TCanvasState &State, double X, double Y)
{
  const TXForm &M = State.Transform;
  // Rounded before the origin is added, so moving the viewport shifts everything by whole pixels
  // and never changes the rounding. With eM11 = 1.5, X = 3 and an origin of 10, 4.5 rounds to 5
  // and lands on 15.
  return TPoint{int(std::lround(X * M.eM11 + Y * M.eM21 + M.eDx)) + State.Origin.X,
                int(std::lround(X * M.eM12 + Y * M.eM22 + M.eDy)) + State.Origin.Y};
}

TRect DeviceBox(const TCanvasState &State, const TRect &Logical)
{
  // All four corners are needed, since a rotation can make any of them the extreme one. A quarter
  // turn with x' = -y, y' = x takes (0, 0, 10, 20) to (-20, 0, 0, 10).
  const TPoint Corners[] = {DevicePoint(State, Logical.Left, Logical.Top),
                            DevicePoint(State, Logical.Right, Logical.Top),
                            DevicePoint(State, Logical.Left, Logical.Bottom),
                            DevicePoint(State, Logical.Right, Logical.Bottom)};
  TRect R{Corners[0].X, Corners[0].Y, Corners[0].X, Corners[0].Y};
  for (const TPoint &P : Corners) {
    R.Left = std::min(R.Left, P.X);
    R.Top = std::min(R.Top, P.Y);
    R.Right = std::max(R.Right, P.X);
    R.Bottom = std::max(R.Bottom, P.Y);
  }
  return R;
}

TRect LogicalBox(const TCanvasState &State, const TRect &Device)
{
  // The inverse mapping; a singular transform maps the whole plane to a
  // line, so nothing on the device has a logical box then.
  const TXForm &M = State.Transform;
  const double Det = M.eM11 * M.eM22 - M.eM12 * M.eM21;
  if (Det == 0)
    return TRect{};
  TCanvasState Inverse;
  Inverse.Transform.eM11 = M.eM22 / Det;
  Inverse.Transform.eM12 = -M.eM12 / Det;
  Inverse.Transform.eM21 = -M.eM21 / Det;
  Inverse.Transform.eM22 = M.eM11 / Det;
  // The viewport origin is folded into the offset, and the whole offset is then run backwards
  // through the inverse matrix. With a scale of 2, eDx = 10 and origin 4, the inverse offset is
  // -7: device 34 gives 17 - 7 = 10, and forwards 20 + 10 + 4 = 34.
  const double Dx = M.eDx + State.Origin.X, Dy = M.eDy + State.Origin.Y;
  Inverse.Transform.eDx = -(Dx * Inverse.Transform.eM11 + Dy * Inverse.Transform.eM21);
  Inverse.Transform.eDy = -(Dx * Inverse.Transform.eM12 + Dy * Inverse.Transform.eM22);
  return DeviceBox(Inverse, Device);
}

unsigned TCanvas::SetTextAlign(unsigned Flags)
{
  const unsigned Previous = FTextAlign;
  FTextAlign = Flags;
  return Previous;
}

int TCanvas::SaveDC()
{
  FSaved.push_back(FState);
  // Levels count from 1, so level N lies at index N - 1, as RestoreDC reads it.
  return int(FSaved.size());
}

bool TCanvas::RestoreDC(int Level)
{
  const int Count = int(FSaved.size());
  // With three states saved, -1 means level 3 and -3 means level 1; -4 comes to 0 and is refused.
  const int Target = Level < 0 ? Count + Level + 1 : Level;
  if (Level == 0 || Target < 1 || Target > Count)
    return false;
  FState = FSaved[Target - 1];
  // The restored level is dropped as well, after its state has been copied out: restoring level 2
  // of 3 leaves one saved state.
  FSaved.resize(Target - 1);
  return true;
}

void TCanvas::IntersectClipRect(int Left, int Top, int Right, int Bottom)
{
  // The clip is kept in device pixels, so later changes of transform or origin do not move it.
  TRect R = DeviceBox(FState, TRect{Left, Top, Right, Bottom});
  if (FState.Clipped) {
    R.Left = std::max(R.Left, FState.Clip.Left);
    R.Top = std::max(R.Top, FState.Clip.Top);
    R.Right = std::min(R.Right, FState.Clip.Right);
    R.Bottom = std::min(R.Bottom, FState.Clip.Bottom);
  }
  // Clipped is set even for an empty result, which keeps an empty clip distinct from no clip; any
  // further intersection with it stays empty.
  if (R.IsEmpty())
    R = TRect{};
  FState.Clip = R;
  FState.Clipped = true;
}

TRect TCanvas::ClipRect() const
{
  const TRect Device = FState.Clipped ? FState.Clip : DeviceRect();
  // An empty rectangle is answered before the mapping, which would otherwise turn it into a point
  // shifted by the offset.
  return Device.IsEmpty() ? TRect{} : LogicalBox(FState, Device);
}

TPoint TCanvas::SetViewportOrgEx(int X, int Y)
{
  const TPoint Previous = FState.Origin;
  FState.Origin = TPoint{X, Y};
  return Previous;
}

void TCanvas::TranslateWorldTransform(double Dx, double Dy)
{
  TXForm &M = FState.Transform;
  // The step goes through the matrix because it is in world units: at a scale of 2, a Dx of 5 adds
  // 10 to eDx.
  M.eDx += Dx * M.eM11 + Dy * M.eM21;
  M.eDy += Dx * M.eM12 + Dy * M.eM22;
}

void TCanvas::LineTo(int X, int Y)
{
  const TPoint To{X, Y};
  if (FPen.Style() != psClear)
    DrawLine(FPenPos, To);
  // The pen moves even when it is clear, so the next line starts from the right place.
  FPenPos = To;
}

void TCanvas::Shape(TCanvasShape &&Shape)
{
  const bool PenVisible = FPen.Style() != psClear;
  // An open figure never takes the brush, so with a clear pen it is not handed on at all.
  const bool BrushVisible = Shape.Closed() && FBrush.Style() != bsClear;
  if (PenVisible || BrushVisible)
    DrawShape(Shape, PenVisible, BrushVisible);
}

void TCanvas::PointShape(TShapeKind Kind, std::span<const TPoint> Points)
{
  TCanvasShape S;
  S.Kind = Kind;
  S.Points.assign(Points.begin(), Points.end());
  Shape(std::move(S));
}

void TCanvas::BoxShape(TShapeKind Kind, int Left, int Top, int Right, int Bottom)
{
  TCanvasShape S;
  S.Kind = Kind;
  S.Bounds = TRect{Left, Top, Right, Bottom};
  if (!S.Bounds.IsEmpty())
    Shape(std::move(S));
}

void TCanvas::RadialShape(TShapeKind Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4,
                          int Y4)
{
  TCanvasShape S;
  S.Kind = Kind;
  S.Bounds = TRect{X1, Y1, X2, Y2};
  if (S.Bounds.IsEmpty())
    return;
  S.Points = {TPoint{X3, Y3}, TPoint{X4, Y4}};
  // Two directions differ by at most 360, so adding 720 keeps the remainder from going negative.
  // From the right (0) to the top (-90) the sum is 810, which leaves 90 and a sweep of -90.
  S.StartAngle = DirectionOf(S.Bounds, X3, Y3);
  // Counter-clockwise from start to end; the same direction twice is the
  // whole ellipse.
  double Span = std::fmod(S.StartAngle - DirectionOf(S.Bounds, X4, Y4) + 720, 360);
  if (Span <= 0)
    Span = 360;
  S.SweepAngle = -Span;
  Shape(std::move(S));
}

void TCanvas::AngleShape(TShapeKind Kind, const TRect &Bounds, double StartAngle, double SweepAngle)
{
  TCanvasShape S;
  S.Kind = Kind;
  S.Bounds = Bounds;
  S.StartAngle = StartAngle;
  // More than a full turn is cut to one, keeping its sign. A sweep of zero draws nothing here,
  // unlike two equal directions in RadialShape.
  S.SweepAngle = std::clamp(SweepAngle, -360.0, 360.0);
  if (!Bounds.IsEmpty() && S.SweepAngle != 0)
    Shape(std::move(S));
}

void TCanvas::Polyline(std::span<const TPoint> Points)
{
  if (Points.size() >= 2)
    PointShape(TShapeKind::Polyline, Points);
}

void TCanvas::PolyBezier(std::span<const TPoint> Points)
{
  // Nine points keep 1 + 8 / 3 * 3 = 7, two whole curves. The test for four also keeps the
  // unsigned size() - 1 from wrapping on an empty span.
  if (Points.size() >= 4)
    PointShape(TShapeKind::PolyBezier, Points.first(1 + (Points.size() - 1) / 3 * 3));
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
  RadialShape(TShapeKind::Arc, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::ArcAngle(const TRect &Bounds, double StartAngle, double SweepAngle)
{
  AngleShape(TShapeKind::Arc, Bounds, StartAngle, SweepAngle);
}

void TCanvas::FillRect(const TRect &Rect)
{
  if (FBrush.Style() != bsClear && !Rect.IsEmpty())
    DrawFillRect(Rect);
}

void TCanvas::Rectangle(int Left, int Top, int Right, int Bottom)
{
  BoxShape(TShapeKind::Rectangle, Left, Top, Right, Bottom);
}

void TCanvas::Ellipse(int Left, int Top, int Right, int Bottom)
{
  BoxShape(TShapeKind::Ellipse, Left, Top, Right, Bottom);
}

void TCanvas::RoundRect(int Left, int Top, int Right, int Bottom, int CornerWidth, int CornerHeight)
{
  TCanvasShape S;
  S.Kind = TShapeKind::RoundRect;
  S.Bounds = TRect{Left, Top, Right, Bottom};
  S.Corner = TSize{std::max(CornerWidth, 0), std::max(CornerHeight, 0)};
  if (!S.Bounds.IsEmpty())
    Shape(std::move(S));
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
  if (Points.size() >= 2)
    PointShape(TShapeKind::Polygon, Points);
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
  RadialShape(TShapeKind::Pie, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::PieAngle(const TRect &Bounds, double StartAngle, double SweepAngle)
{
  AngleShape(TShapeKind::Pie, Bounds, StartAngle, SweepAngle);
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
  RadialShape(TShapeKind::Chord, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::DrawPath(const TCanvasPath &Path)
{
  if (Path.Empty())
    return;
  TCanvasShape S;
  S.Kind = TShapeKind::Path;
  S.Path = Path;
  Shape(std::move(S));
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
  DrawPixel(TPoint{X, Y}, Color);
}

void TCanvas::TextOut(int X, int Y, const std::string &Text)
{
  // The pen advances by the width the back end reports, so the text has to be drawn before the new
  // position is known.
  FPenPos = TPoint{X + DrawText(X, Y, Text), Y};
}

void TCanvas::Draw(int X, int Y, TBitmap &Source)
{
  StretchDraw(TRect{X, Y, X + Source.Width(), Y + Source.Height()}, Source);
}

void TCanvas::StretchDraw(const TRect &Dest, TBitmap &Source)
{
  CopyRect(Dest, Source, TRect{0, 0, Source.Width(), Source.Height()});
}

void TCanvas::CopyRect(const TRect &Dest, TBitmap &Source, const TRect &SourceRect)
{
  // A source reaching past the bitmap copies only what lies in it, into the
  // matching part of the destination.
  const TRect Inside{std::max(SourceRect.Left, 0), std::max(SourceRect.Top, 0),
                     std::min(SourceRect.Right, Source.Width()),
                     std::min(SourceRect.Bottom, Source.Height())};
  if (Dest.IsEmpty() || SourceRect.IsEmpty() || Inside.IsEmpty())
    return;
  // The product is taken in 64 bits, and the divisor is not zero because an empty SourceRect has
  // already returned. Copying source columns -10..30 of a bitmap 20 wide onto 0..80 leaves columns
  // 0..20, which land on 20..60.
  const auto Scale = [](int D0, int D1, int S0, int S1, int S) {
    return D0 + int((long long)(S - S0) * (D1 - D0) / (S1 - S0));
  };
  const TRect Part{Scale(Dest.Left, Dest.Right, SourceRect.Left, SourceRect.Right, Inside.Left),
                   Scale(Dest.Top, Dest.Bottom, SourceRect.Top, SourceRect.Bottom, Inside.Top),
                   Scale(Dest.Left, Dest.Right, SourceRect.Left, SourceRect.Right, Inside.Right),
                   Scale(Dest.Top, Dest.Bottom, SourceRect.Top, SourceRect.Bottom, Inside.Bottom)};
  // The division drops fractions, so a thin slice of source can shrink to no pixels at all.
  if (!Part.IsEmpty())
    DrawBitmap(Part, Source, Inside);
}

void TCanvas::Draw(int X, int Y, const TGraphic &Graphic)
{
  StretchDraw(TRect{X, Y, X + Graphic.Width(), Y + Graphic.Height()}, Graphic);
}

void TCanvas::StretchDraw(const TRect &Dest, const TGraphic &Graphic)
{
  if (!Dest.IsEmpty() && !Graphic.Empty())
    DrawGraphic(Dest, Graphic);
}

} // namespace nv
