/*
 * Draws the active score as a ruler of measure columns and turns a click on it into a cursor move.
 * DrawRuler, DrawMarker and JumpTo each build the column list and the scale afresh from the score
 * and the control's length, so drawing and hit testing agree without a cache. They do nothing
 * unless ActiveView finds a view with pages. The marker's piece and measure are kept between
 * calls: UpdatePosition copies them from the view's cursor and DrawMarker reads them. JumpTo moves
 * the view's cursor but leaves the marker alone until UpdatePosition runs.
 */
#include "app/navigator/NavigatorViewer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/navigator/NavigatorRuler.h"
#include "layout/NvCalcRecords.h"
#include "model/NvRoutins.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

constexpr TColor kBandGrey = RGBColor(128, 128, 128);

// Drawing in ruler coordinates: "along" runs with the ruler, "across" over
// it; a vertical ruler swaps the two.
class TRulerCanvas
{
public:
  TRulerCanvas(TCanvas &Canvas, bool Vertical) : C(Canvas), FVertical(Vertical) {}

  // Public because callers set pen, brush and font on it directly; those need no swapping of axes.
  TCanvas &C;

  TPoint At(int Along, int Across) const
  {
    return FVertical ? TPoint{Across, Along} : TPoint{Along, Across};
  }
  void Line(int Along1, int Across1, int Along2, int Across2)
  {
    const TPoint From = At(Along1, Across1), To = At(Along2, Across2);
    C.MoveTo(From.X, From.Y);
    C.LineTo(To.X, To.Y);
  }
  // A stroke across the ruler at Along.
  void Stroke(int Along, int From, int To) { Line(Along, From, Along, To); }
  // Both corners are swapped, so along 10 to 50 and across 20 to 24 gives the box (10, 20, 50,
  // 24), or (20, 10, 24, 50) on a vertical ruler.
  TRect Box(int Along1, int Across1, int Along2, int Across2) const
  {
    const TPoint A = At(Along1, Across1), B = At(Along2, Across2);
    return TRect{A.X, A.Y, B.X, B.Y};
  }
  void Rectangle(int Along1, int Across1, int Along2, int Across2)
  {
    C.Rectangle(Box(Along1, Across1, Along2, Across2));
  }
  void Ellipse(int Along1, int Across1, int Along2, int Across2)
  {
    C.Ellipse(Box(Along1, Across1, Along2, Across2));
  }
  void Text(int Along, int Across, const std::string &S)
  {
    const TPoint P = At(Along, Across);
    C.TextOut(P.X, P.Y, S);
  }
  // A text's length along the ruler.
  int Length(const std::string &S) const { return FVertical ? C.TextHeight(S) : C.TextWidth(S); }
  // Text centred on Along.
  void CentredText(int Along, int Across, const std::string &S)
  {
    Text(Along - Length(S) / 2, Across, S);
  }

private:
  bool FVertical;
};

// Measures the label in whatever font the canvas holds, so DrawRuler has to set its font before
// the first call.
void DrawRehearsal(TRulerCanvas &R, int Place, const TNavigatorColumn &Column)
{
  R.Stroke(Place, 18, 26);
  const std::string Label = RehearsalLabel(Column.RehearsalNumber, Column.RehearsalStyle);
  const int W = R.Length(Label);
  // These two bits of the style choose the frame: 0 draws none, exactly 8 an ellipse, and 4 or 12
  // a rectangle.
  const int Frame = Column.RehearsalStyle & 0x0C;
  if (Frame) {
    R.C.Brush().SetColor(clWhite);
    if (Frame == 8)
      R.Ellipse(Place + 1, 4, Place + W + 6, 18);
    else
      R.Rectangle(Place + 1, 4, Place + W + 4, 16);
  }
  // With a clear brush the text leaves the frame behind it visible.
  R.C.Brush().SetStyle(bsClear);
  R.Text(Place + 3, 7, Label);
  // DrawRuler sets the white brush once before its loop, so it is put back here for the columns
  // that follow.
  R.C.Brush().SetColor(clWhite);
}

} // namespace

TNvNavigatorViewer::TNvNavigatorViewer(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetColor(clBtnFace);
}

TNvNavigatorViewer::~TNvNavigatorViewer()
{
  // Going through SetScore takes the viewer off the score's notification list, so the score does
  // not later notify a destroyed viewer.
  SetScore(nullptr);
}

void TNvNavigatorViewer::SetScore(TNvScore *Value)
{
  if (Value == FScore)
    return;
  if (FScore)
    FScore->RemoveFreeNotification(this);
  FScore = Value;
  if (FScore)
    FScore->FreeNotification(this);
  Invalidate();
}

void TNvNavigatorViewer::Notification(TComponent *AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  // Notifications also arrive for other components, hence the comparison.
  if (Operation == opRemove && AComponent == FScore) {
    // Cleared directly: SetScore would call RemoveFreeNotification on a score that is already
    // going away.
    FScore = nullptr;
    Invalidate();
  }
}

void TNvNavigatorViewer::SetOrientation(TNavigatorOrientation Value)
{
  if (Value == FOrientation)
    return;
  FOrientation = Value;
  Invalidate();
}

// Null without a score or when the active window is of another type. The page test also keeps
// DrawRuler from dividing by zero pages.
TNvWindow *TNvNavigatorViewer::ActiveView() const
{
  if (!FScore)
    return nullptr;
  auto *View = dynamic_cast<TNvWindow *>(FScore->ActiveWindow());
  return View && View->PageCount() > 0 ? View : nullptr;
}

int TNvNavigatorViewer::Extent() const
{
  return FOrientation == noVertical ? ClientHeight() : ClientWidth();
}

void TNvNavigatorViewer::UpdatePosition()
{
  if (!FScore)
    return;
  if (TNvWindow *View = ActiveView()) {
    const TNvViewCursor &Cursor = View->Cursor();
    // An unmoved cursor costs no repaint. Without a view the old marker values stay, but the ruler
    // is still repainted so that it empties.
    if (Cursor.Piece == FMarkerPiece && Cursor.Measure == FMarkerMeasure)
      return;
    FMarkerPiece = Cursor.Piece;
    FMarkerMeasure = Cursor.Measure;
  }
  Invalidate();
}

void TNvNavigatorViewer::Paint()
{
  DrawRuler(Canvas());
  DrawMarker(Canvas());
}

void TNvNavigatorViewer::DrawRuler(TCanvas &Canvas)
{
  TNvWindow *View = ActiveView();
  if (!View)
    return;
  const std::vector<TNavigatorColumn> Columns = NavigatorColumns(*FScore);
  const std::optional<TNavigatorScale> Scale = NavigatorScale(Extent(), int(Columns.size()));
  if (!Scale)
    return;
  const double S = Scale->PixelsPerColumn;
  const int Step = Scale->LabelStep;
  // The place one past the last column is where the last measure ends.
  const int MusicEnd = RulerPlace(double(Columns.size()), S);
  TRulerCanvas R(Canvas, FOrientation == noVertical);

  Canvas.Pen().SetColor(clBlack);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetColor(clBlack);
  R.Rectangle(kRulerMargin, 20, MusicEnd, 24);
  R.Stroke(kRulerMargin, 18, 26);
  R.Stroke(MusicEnd, 18, 26);
  R.Line(kRulerMargin, 38, MusicEnd, 38);

  Canvas.Font().SetName("Arial");
  Canvas.Font().SetSize(6);
  Canvas.Font().SetStyle(TFontStyles{fsBold});
  Canvas.Font().SetColor(clBlack);
  Canvas.Brush().SetColor(clWhite);
  for (size_t I = 0; I < Columns.size(); ++I) {
    const TNavigatorColumn &Column = Columns[I];
    const int Place = RulerPlace(double(I), S);
    if (Column.Rehearsal)
      DrawRehearsal(R, Place, Column);
    // The test for the first column comes first, so Columns[I - 1] is never read at index -1.
    if (I == 0 || Column.Piece != Columns[I - 1].Piece)
      R.Stroke(Place, 38, 43);
    // Labelled columns get a tick of 3 pixels and the others one of 1 pixel; from a step of 100
    // on, the others get none.
    if (RulerLabelled(int(I), Step)) {
      Canvas.Brush().SetStyle(bsClear);
      R.CentredText(Place + 2, 26, std::to_string(Column.MeasureNumber));
      Canvas.Brush().SetColor(clWhite);
      R.Stroke(Place, 35, 38);
    } else if (Step < 100)
      R.Stroke(Place, 37, 38);
  }

  // The page band under the ruler, one segment per page of the view.
  const int Pages = View->PageCount();
  const int PixelsPerPage = (Extent() - 2 * kRulerMargin) / Pages;
  Canvas.Pen().SetColor(kBandGrey);
  int Start = kRulerMargin;
  size_t Cumulative = 0;
  for (int P = 0; P < Pages; ++P) {
    // Cumulative is never reset, so the columns are walked once for the whole band, which relies
    // on their being in page order. With pages 0, 0, 1, 1, 1 it stops at 2 for P = 0 and at 5 for
    // P = 1. A page without columns gets a segment of no length.
    while (Cumulative < Columns.size() && Columns[Cumulative].Page <= P)
      ++Cumulative;
    const int End = std::min(RulerPlace(double(Cumulative), S), MusicEnd);
    Canvas.Brush().SetColor(P % 2 == 0 ? kBandGrey : clWhite);
    R.Rectangle(Start, 52, End, 58);
    // Numbers thin out as pages get narrow: above 10 pixels each page has one, at 6 to 10 pixels
    // pages 1, 3, 5 and so on, and below that pages 1, 11, 21.
    if (PixelsPerPage > 10 || (PixelsPerPage > 5 && P % 2 == 0) || P % 10 == 0) {
      Canvas.Brush().SetStyle(bsClear);
      R.CentredText(Start, 42, std::to_string(P + 1));
    }
    Start = End;
  }

  Canvas.Brush().SetStyle(bsClear);
  const std::string Total = FormatMinSec(static_cast<int64_t>(View->GetTotalTime()));
  R.CentredText(MusicEnd, 60, Total);
  const std::string Zero = "00:00";
  // The start time is left out where it would touch the total: labels 30 and 26 long need more
  // than 28 pixels between their centres.
  if (MusicEnd - kRulerMargin > R.Length(Total) / 2 + R.Length(Zero) / 2)
    R.CentredText(kRulerMargin, 60, Zero);
}

void TNvNavigatorViewer::DrawMarker(TCanvas &Canvas)
{
  if (!ActiveView())
    return;
  const std::vector<TNavigatorColumn> Columns = NavigatorColumns(*FScore);
  const std::optional<TNavigatorScale> Scale = NavigatorScale(Extent(), int(Columns.size()));
  if (!Scale)
    return;
  const int Index = NavigatorColumnOf(Columns, FMarkerPiece, FMarkerMeasure);
  if (Index < 0)
    return;
  const double S = Scale->PixelsPerColumn;
  // A quarter of a column past its start: index 10 at 8 pixels per column gives 80 + 2, plus the
  // margin. At 1 pixel per column the quarter rounds away.
  const int Along = static_cast<int>(std::lround(Index * S + S / 4)) + kRulerMargin;
  TRulerCanvas R(Canvas, FOrientation == noVertical);
  Canvas.Pen().SetColor(clYellow);
  Canvas.Pen().SetWidth(2);
  R.Stroke(Along, 18, 60);
  Canvas.Pen().SetWidth(1);
}

bool TNvNavigatorViewer::JumpTo(int X, int Y)
{
  TNvWindow *View = ActiveView();
  if (!View)
    return false;
  const std::vector<TNavigatorColumn> Columns = NavigatorColumns(*FScore);
  const std::optional<TNavigatorScale> Scale = NavigatorScale(Extent(), int(Columns.size()));
  if (!Scale)
    return false;
  // The ruler runs along Y when vertical, so only that coordinate counts; the distance across it
  // is not tested.
  const int Index = RulerColumnAt(FOrientation == noVertical ? Y : X, Scale->PixelsPerColumn);
  if (Index < 0 || Index >= int(Columns.size()))
    return false;
  const TNavigatorColumn &Target = Columns[size_t(Index)];
  const TNvViewCursor &Cursor = View->Cursor();
  // Already in that measure: the cursor keeps its place within it, and the answer is that nothing
  // moved.
  if (Target.Piece == Cursor.Piece && Target.Measure == Cursor.Measure)
    return false;
  // Page, piece and measure come from the column; part, staff, voice, position and pitch line are
  // carried over from the view.
  View->SetCursorPosition(Target.Page, Target.Piece, Cursor.Part, Target.Measure, Cursor.Staff,
                          Cursor.Voice, Cursor.Position, View->PitchLine());
  return true;
}

void TNvNavigatorViewer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  JumpTo(X, Y);
}

} // namespace nv
