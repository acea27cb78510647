// The navigator's ruler: the whole active score as one row of measure
// columns with its measure numbers, rehearsal marks, piece starts, page
// band, play time and a marker at the cursor of the score's active view. A
// click moves that view's cursor to the measure under the mouse.
//
// The viewer never owns the score: it asks to be told when the score goes
// and forgets it then, so a closed document is never drawn.
#pragma once

#include <vector>

#include "app/navigator/NavigatorColumns.h"
#include "platform/gui/Controls.h"

namespace nv {

class TNvScore;
class TNvWindow;

enum TNavigatorOrientation
{
  noHorizontal,
  noVertical
};

class TNvNavigatorViewer : public TCustomControl
{
public:
  explicit TNvNavigatorViewer(TComponent *AOwner);
  ~TNvNavigatorViewer() override;

  TNvScore *Score() const { return FScore; }
  // Stores a different score and repaints.
  void SetScore(TNvScore *Value);
  TNavigatorOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TNavigatorOrientation Value);
  // Takes the marker's piece and measure from the active view's cursor.
  void UpdatePosition();

  // Draws the ruler (not the background) on Canvas; nothing without a laid
  // out score whose active view has pages.
  void DrawRuler(TCanvas &Canvas);
  // The marker's stroke: along the ruler at the cursor's column; nothing
  // without a score, an active view or the piece on the ruler.
  void DrawMarker(TCanvas &Canvas);
  // Moves the active view's cursor to the column under (X, Y); answers
  // whether it moved.
  bool JumpTo(int X, int Y);

  int MarkerPiece() const { return FMarkerPiece; }
  int MarkerMeasure() const { return FMarkerMeasure; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  // The active view when it can be drawn: with pages.
  TNvWindow *ActiveView() const;
  int Extent() const;

  TNvScore *FScore = nullptr;
  TNavigatorOrientation FOrientation = noHorizontal;
  int FMarkerPiece = 0;
  int FMarkerMeasure = 0;
};

} // namespace nv
