// The page painting context: the values that TNvWindow::DrawPage computes
// once per page (scaled unit widths, damped zoom fractions, symbol font
// sizes) and the records being painted, read by every painter of the page.
// Also the steps of the page painter and the painter entries it calls.
//
// Everything is drawn on the canvas in page coordinates: the caller has put
// the canvas's viewport origin at the page's top-left corner, and drawing is
// anti-aliased throughout.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace nv {

class TCanvas;
class TNvItem;
class TNvScore;
class TNvWindow;
struct TNvCalcColumn;
struct TNvCalcItem;
struct TNvCalcLine;
struct TNvCalcPage;
struct TNvCalcSystem;

struct PagePaintContext
{
  TNvWindow *Window = nullptr;
  TNvScore *Score = nullptr;
  TCanvas *Canvas = nullptr;
  int PageIndex = 0;
  TNvCalcPage *Page = nullptr;
  int ScaleX = 100; // percent
  int ScaleY = 100;
  int OriginX = 0; // device origin of the page
  int OriginY = 0;
  bool Print = false; // the print style: font sizes from the score's scale alone

  // Unit widths u(k) in pixels: round(Scale x ScaleX x k / 10000).
  int UnitHalf = 0;
  int Unit1 = 0;
  int UnitThreeHalves = 0;
  int Unit2 = 0;
  int Unit3 = 0;
  int Unit4 = 0;
  int Unit5 = 0;
  int Unit6 = 0;
  int Unit7 = 0;
  int Unit8 = 0;
  int Unit10 = 0;
  int64_t ScaleProduct = 0; // Scale x ScaleX

  // Fractions of the damped zoom z (ScaleX below 100, else 100 + the excess
  // over 100 div 4): pen widths that grow more slowly than the zoom.
  int Zoom200 = 0; // z div 200
  int Zoom100 = 0; // z div 100
  int Zoom50 = 0;  // z div 50
  int Zoom3 = 0;   // 3z div 100
  int Zoom25 = 0;  // z div 25
  int Zoom20 = 0;  // z div 20
  int Zoom6 = 0;   // 6z div 100
  int Zoom8 = 0;   // 8z div 100
  int Zoom10 = 0;  // z div 10

  // Symbol font sizes in points for the nominal sizes 18, 14 and 4 to 11.
  int Font18 = 0;
  int Font14 = 0;
  int Font4 = 0;
  int Font5 = 0;
  int Font6 = 0;
  int Font7 = 0;
  int Font8 = 0;
  int Font9 = 0;
  int Font10 = 0;
  int Font11 = 0;

  int LargeSize = 0;    // 4 from a zoom of 50 up, else 0
  int SmallSize = 0;    // 4 from a zoom of 25 up, else 0
  int CurrentVoice = 0; // flat voice index at the active view's cursor

  // The records being painted.
  TNvCalcSystem *System = nullptr;
  TNvCalcColumn *Column = nullptr;
  TNvCalcLine *Line = nullptr;
  int ColumnLeftX = 0; // device pixels on the page
  int ColumnRightX = 0;
  int LineSpacing = 0;    // the current staff line's spacing in pixels
  int BarlineTopY = 0;    // top line of the column's first drawn staff
  int BarlineBottomY = 0; // last line of the column's last drawn staff

  uint8_t GlyphSlot = 0; // the glyph a painter is about to write
  int ObjectSizePercent = 100;
};

// The context of page PageIndex of the window's score at the scales given
// (percent); the records being painted are left empty.
PagePaintContext MakePagePaintContext(TNvWindow &Window, TCanvas &Canvas, int PageIndex, int ScaleX,
                                      int ScaleY, int OriginX, int OriginY);

// Whether measure column MeasureIndex of the context's system is one of the
// empty fillers a filled page adds after its piece's music, left out unless
// the score's switch Shown keeps it. The view shows the score as it prints.
bool FillerHidden(const PagePaintContext &Context, int MeasureIndex, bool Shown);

// Staff lines of the context's column on every visible staff line of its
// system, with the staff lines' painted spacing and bottom written back;
// then the column's left barline segment where the column has one.
void DrawColumnStaffLines(PagePaintContext &Context);
// One line at the column's left x from the barline top to the bottom line.
void DrawBarlineSegment(PagePaintContext &Context);
// How far the top line of a staff of Lines lines (spacing S) stands below
// the top of five: fewer lines are centred where five would be.
int StaffLineCountShift(int Lines, int S);

// Whether a page object stands behind the music.
bool ObjectBehindMusic(const TNvItem &Item);
// The page's object records of a layer (1: behind the music, 0: in front),
// in the page's order.
std::vector<const TNvCalcItem *> PageObjectsInLayer(const TNvCalcPage &Page, int Layer);
// Paints the page objects of a layer through the free-object painter.
void DrawObjectLayer(PagePaintContext &Context, int Layer);

// Runs one painter of the page with the canvas's device state kept: a
// painter that raises leaves out what it had left to draw and the page goes
// on; each fault's message is handed to the application once, not at every
// repaint.
void PaintGuarded(PagePaintContext &Context, const std::function<void()> &Painter);
// The same for one layout record, without a closure to build per record.
using TRecordPainter = void (*)(PagePaintContext &, const TNvCalcItem &);
void PaintGuarded(PagePaintContext &Context, TRecordPainter Painter, const TNvCalcItem &Record);

// The measure-column painter: every symbol of the context's column.
void PaintMeasureColumn(PagePaintContext &Context);
// The free-object painter: one page object.
void PaintFreeObject(PagePaintContext &Context, const TNvCalcItem &Record);

} // namespace nv
