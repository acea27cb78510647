// The drawing surface the system's code paints on: `TCanvas` with its Font,
// Pen and Brush, text output and measuring, lines, polygons, Bezier curves,
// rectangles, ellipses, arcs, pies and chords, pictures, and the device state
// of a page (clip rectangle, viewport origin, world transform, saved states).
//
// Coordinates are logical pixels: a point p lands on the device at
// Transform(p) + ViewportOrg, for every primitive alike (the platform's
// world transform of the anti-aliased drawing and the viewport origin of the
// plain canvas are one mapping here, so a painter uses either, not both).
// Pixel rules of the platform: a filled rectangle covers whole pixels, right
// and bottom exclusive; lines and outlines run through pixel centres, and a
// line or polyline covers its first pixel but not its last. A
// closed figure with a visible pen is filled inside its outline and the
// outline drawn over it; without a pen it is filled between pixel corners, so
// Rectangle(0, 0, 10, 10) covers pixels 0..9 either way and a polygon is one
// pixel smaller without its outline, as on the platform.
//
// Every figure is outlined with the pen unless its style is psClear and
// filled with the brush unless its style is bsClear (hatched brushes on an
// opaque white ground); open figures (lines, polylines, Beziers, arcs) take
// only the pen. Antialias() switches smoothing for the figures drawn after
// it; text is always drawn in grey-level anti-aliasing.
//
// Text is written with its cell's top-left at the reference point, or as
// SetTextAlign says (TA_BASELINE puts the baseline on y); while the brush is
// not clear the text cell is filled with the brush colour first. A music face
// takes text as byte codes, other faces as UTF-8 (TextMeasure.h). Measuring
// is the same on every back end.
//
// Back ends: TQtCanvas (QtCanvas.h, platform-internal; a TBitmap's, a
// printer's and a control's canvas), TRecordingCanvas (each call kept as a
// record) and TMeasureCanvas (measures, draws nothing).
#pragma once

#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/PenBrush.h"
#include "platform/graphics/TextMeasure.h"

#include <span>
#include <string>
#include <vector>

namespace nv {

class TBitmap;
class TGraphic;

// SetTextAlign flags: one horizontal and one vertical choice.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// An affine world transform as the platform keeps it:
// x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct TXForm
{
  double eM11 = 1;
  double eM12 = 0;
  double eM21 = 0;
  double eM22 = 1;
  double eDx = 0;
  double eDy = 0;
  friend bool operator==(const TXForm &, const TXForm &) = default;
};

// The device state that SaveDC keeps and RestoreDC brings back. The pen,
// brush and font are the canvas's objects and stay as they are.
struct TCanvasState
{
  bool Clipped = false;
  TRect Clip; // device pixels, when Clipped
  TPoint Origin;
  TXForm Transform;
  bool Antialias = true;
  friend bool operator==(const TCanvasState &, const TCanvasState &) = default;
};

// A figure of MoveTo, LineTo and Bezier segments, for DrawPath.
enum class TPathVerb
{
  MoveTo,   // one point
  LineTo,   // one point
  BezierTo, // two control points and the end point
  Close     // no point: back to the figure's start
};

class TCanvasPath
{
public:
  void MoveTo(TPoint P);
  void LineTo(TPoint P);
  void BezierTo(TPoint Control1, TPoint Control2, TPoint End);
  void CloseFigure();
  bool Empty() const { return FVerbs.empty(); }
  const std::vector<TPathVerb> &Verbs() const { return FVerbs; }
  const std::vector<TPoint> &Points() const { return FPoints; }
  friend bool operator==(const TCanvasPath &, const TCanvasPath &) = default;

private:
  std::vector<TPathVerb> FVerbs;
  std::vector<TPoint> FPoints;
};

enum class TShapeKind
{
  Polyline,
  Polygon,
  PolyBezier,
  Rectangle,
  Ellipse,
  RoundRect,
  Arc,
  Pie,
  Chord,
  Path
};

// One figure as the canvas hands it to its back end. Points: the vertices of
// the poly kinds, the radial points of Arc, Pie and Chord when given so.
// Bounds: the box of the box kinds and of the ellipse that an arc lies on.
// Angles: degrees clockwise from the positive x axis (y grows downwards);
// the radial form runs counter-clockwise, so its sweep is negative.
struct TCanvasShape
{
  TShapeKind Kind = TShapeKind::Polyline;
  std::vector<TPoint> Points;
  TRect Bounds;
  TSize Corner; // RoundRect: the width and height of the corner ellipse
  double StartAngle = 0;
  double SweepAngle = 0;
  TCanvasPath Path;

  // Whether the kind encloses an area that the brush fills.
  bool Closed() const;
};

class TCanvas
{
public:
  TCanvas() = default;
  TCanvas(const TCanvas &) = delete;
  TCanvas &operator=(const TCanvas &) = delete;
  virtual ~TCanvas() = default;

  TFont &Font() { return FFont; }
  const TFont &Font() const { return FFont; }
  TPen &Pen() { return FPen; }
  const TPen &Pen() const { return FPen; }
  TBrush &Brush() { return FBrush; }
  const TBrush &Brush() const { return FBrush; }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { FPenPos = Value; }
  unsigned TextAlign() const { return FTextAlign; }
  // Answers the previous flags.
  unsigned SetTextAlign(unsigned Flags);

  // Device state.
  const TCanvasState &State() const { return FState; }
  // Pushes the state and answers the number of saved states.
  int SaveDC();
  // Level > 0 restores the state saved as that level (and drops those above
  // it), a negative level counts back from the latest (-1 = the latest).
  // Answers false, changing nothing, for a level that was not saved.
  bool RestoreDC(int Level = -1);
  // Narrows the clip to the rectangle (logical; its box on the device when
  // the transform rotates).
  void IntersectClipRect(int Left, int Top, int Right, int Bottom);
  // The clip's box in logical coordinates; without a clip, the device's
  // bounds (an empty rectangle where the device has no size).
  TRect ClipRect() const;
  // Answers the previous origin.
  TPoint SetViewportOrgEx(int X, int Y);
  TPoint GetViewportOrgEx() const { return FState.Origin; }
  void SetWorldTransform(const TXForm &Transform) { FState.Transform = Transform; }
  const TXForm &GetWorldTransform() const { return FState.Transform; }
  // Moves the world's origin by (Dx, Dy) in the current world's units.
  void TranslateWorldTransform(double Dx, double Dy);
  void ResetWorldTransform() { FState.Transform = TXForm{}; }
  bool Antialias() const { return FState.Antialias; }
  void SetAntialias(bool Value) { FState.Antialias = Value; }

  // Lines and open figures, in the pen.
  void MoveTo(int X, int Y) { FPenPos = TPoint{X, Y}; }
  // A line from the pen position to (X, Y); the pen moves there.
  void LineTo(int X, int Y);
  void Polyline(std::span<const TPoint> Points);
  // 1 + 3n points: a start, then two control points and an end per curve
  // (an incomplete last curve is left out).
  void PolyBezier(std::span<const TPoint> Points);
  // The arc of the ellipse in (X1, Y1, X2, Y2) from the direction of
  // (X3, Y3) counter-clockwise to that of (X4, Y4), seen from its centre.
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  // The same arc by angles: Start and Sweep in degrees, clockwise from the
  // positive x axis.
  void ArcAngle(const TRect &Bounds, double StartAngle, double SweepAngle);

  // Closed figures: filled with the brush, outlined with the pen.
  // Fills the rectangle (right and bottom exclusive) with the brush.
  void FillRect(const TRect &Rect);
  void Rectangle(int Left, int Top, int Right, int Bottom);
  void Rectangle(const TRect &Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void Ellipse(int Left, int Top, int Right, int Bottom);
  void Ellipse(const TRect &Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  // Corners rounded by an ellipse CornerWidth wide and CornerHeight high.
  void RoundRect(int Left, int Top, int Right, int Bottom, int CornerWidth, int CornerHeight);
  // A polygon: closed back to its first point, filled by the alternate rule.
  void Polygon(std::span<const TPoint> Points);
  // A pie and a chord of the ellipse, with their arcs as in Arc.
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void PieAngle(const TRect &Bounds, double StartAngle, double SweepAngle);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void DrawPath(const TCanvasPath &Path);
  // One pixel in the colour (logical position).
  void SetPixel(int X, int Y, TColor Color);

  // Writes Text in the font; the pen position moves to the text's end.
  void TextOut(int X, int Y, const std::string &Text);

  // Pictures: a bitmap at its own size, stretched to a rectangle, or a part of
  // it copied into a rectangle (pixels of the source, no smoothing); a
  // picture's graphic (raster kinds, with their transparency; a metafile
  // draws nothing).
  void Draw(int X, int Y, TBitmap &Source);
  void StretchDraw(const TRect &Dest, TBitmap &Source);
  void CopyRect(const TRect &Dest, TBitmap &Source, const TRect &SourceRect);
  void Draw(int X, int Y, const TGraphic &Graphic);
  void StretchDraw(const TRect &Dest, const TGraphic &Graphic);

  int TextWidth(const std::string &Text) const { return nv::TextWidth(FFont, Text); }
  // The cell height (ascent + descent) whatever the text.
  int TextHeight(const std::string &Text) const { return TextExtent(Text).cy; }
  TSize TextExtent(const std::string &Text) const { return nv::TextExtent(FFont, Text); }
  TTextMetric TextMetrics() const { return GetTextMetrics(FFont); }
  int TextAscent() const { return nv::TextAscent(FFont); }

protected:
  virtual void DrawLine(TPoint From, TPoint To) = 0;
  virtual void DrawFillRect(const TRect &Rect) = 0;
  // Gives the text's width as drawn, which the pen moves by.
  virtual int DrawText(int X, int Y, const std::string &Text) = 0;
  // A figure to outline with the pen (when PenVisible) and, when closed, to
  // fill with the brush (when BrushVisible); at least one of them is set.
  virtual void DrawShape(const TCanvasShape &Shape, bool PenVisible, bool BrushVisible) = 0;
  virtual void DrawPixel(TPoint P, TColor Color) = 0;
  // SourceRect lies within Source and is not empty.
  virtual void DrawBitmap(const TRect &Dest, TBitmap &Source, const TRect &SourceRect) = 0;
  virtual void DrawGraphic(const TRect &Dest, const TGraphic &Graphic) = 0;
  // The device's size in pixels as a rectangle at (0, 0); empty when unknown.
  virtual TRect DeviceRect() const { return TRect{}; }
  // Sets the state wholesale (a back end's own starting clip).
  void SetState(const TCanvasState &State) { FState = State; }

private:
  void Shape(TCanvasShape &&Shape);
  void RadialShape(TShapeKind Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void AngleShape(TShapeKind Kind, const TRect &Bounds, double StartAngle, double SweepAngle);
  void BoxShape(TShapeKind Kind, int Left, int Top, int Right, int Bottom);
  void PointShape(TShapeKind Kind, std::span<const TPoint> Points);

  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  TPoint FPenPos;
  unsigned FTextAlign = TA_LEFT | TA_TOP;
  TCanvasState FState;
  std::vector<TCanvasState> FSaved;
};

// The device point of a logical point under a state (rounded to whole pixels).
TPoint DevicePoint(const TCanvasState &State, double X, double Y);
// The box of a logical rectangle on the device, and back.
TRect DeviceBox(const TCanvasState &State, const TRect &Logical);
TRect LogicalBox(const TCanvasState &State, const TRect &Device);

// A canvas that only measures: the layout's measuring canvas.
class TMeasureCanvas : public TCanvas
{
protected:
  void DrawLine(TPoint, TPoint) override {}
  void DrawFillRect(const TRect &) override {}
  int DrawText(int, int, const std::string &Text) override { return TextWidth(Text); }
  void DrawShape(const TCanvasShape &, bool, bool) override {}
  void DrawPixel(TPoint, TColor) override {}
  void DrawBitmap(const TRect &, TBitmap &, const TRect &) override {}
  void DrawGraphic(const TRect &, const TGraphic &) override {}
};

} // namespace nv
