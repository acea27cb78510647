// Page objects and stand-alone pieces: every page gets one record in its
// object pool for each free object that stands on it (texts, pictures,
// lines, rectangles and ellipses, arcs, page marks, embedded objects), sized
// in page coordinates; every stand-alone piece becomes one system at its own
// place on its page or on every page.
//
// A stand-alone piece shown on every page shares its column records with
// every page it stands on; it is laid out and placed once per pagination,
// and the later pages get their own system and staff-line records with the
// same coordinates over the same columns.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "layout/NvCalcRecords.h"
#include "layout/NvPaginate.h"
#include "model/NvRoutins.h"
#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr int kObjectMargin = 24; // room around an object's box for its handles
constexpr int kLineMargin = 64;   // a line's box grows by this on every side
// Already multiplied by 8, as SetObjectFont passes its default on unscaled: a size byte of 8 gives
// this same 64.
constexpr int kDefaultTextSize = 64;
// Stands in for an extent that measures nothing, so an empty text still has a box of 128 by 128
// units.
constexpr int kMinTextExtent = 128;

// Only SizeByte is scaled by 8; Default goes to the font as it is. A SizeByte of 12 gives 96, and
// 0 gives Default itself, so callers must pass Default in the final unit.
void SetObjectFont(TCanvas &Canvas, const std::string &Face, int SizeByte, uint8_t StyleBits,
                   int Default)
{
  TFont &Font = Canvas.Font();
  Font.SetPixelsPerInch(96);
  Font.SetName(Face.empty() ? std::string("Arial") : Face);
  Font.SetStyle(TFontStyles::FromBits(StyleBits));
  Font.SetSize(SizeByte != 0 ? 8 * SizeByte : Default);
}

// The object's top-left corner kept on the page.
template <typename T> void Clamp(T &Object)
{
  Object.SetX(std::max<int16_t>(Object.X(), 0));
  Object.SetY(std::max<int16_t>(Object.Y(), 0));
}

// The box pulled back inside the page's right and bottom edges; after a
// clamp an oversized box ends up starting left of or above the page.
template <typename T> void Fit(T &Object, int Width, int Height, int W, int H)
{
  // The test and the new value use the same width, so with W = 1000 an object of width 200 at X =
  // 900 moves to 800. The subtraction runs in 64 bits before the result is narrowed to the 16-bit
  // coordinate.
  if (Object.X() + Width > W)
    Object.SetX(static_cast<int16_t>(WrapI16(int64_t{W} - Width)));
  if (Object.Y() + Height > H)
    Object.SetY(static_cast<int16_t>(WrapI16(int64_t{H} - Height)));
}

// Only the returned box grows, by 24 units on each side; the object's own position and size stay.
// An object at X = 100 with a width of 50 gives 76 to 174.
template <typename T> TRect MarginBox(const T &Object, int Width, int Height)
{
  return TRect{Object.X() - kObjectMargin, Object.Y() - kObjectMargin,
               Object.X() + Width + kObjectMargin, Object.Y() + Height + kObjectMargin};
}

// The bounds of a w x h box at (X, Y) turned by Angle degrees about its
// top-left corner.
TRect RotatedBox(int X, int Y, int W, int H, int Angle)
{
  const double A = Angle * M_PI / 180.0;
  const double C = std::cos(A);
  const double S = std::sin(A);
  // The pivot corner doesn't move, so it seeds the box and only the other three corners are
  // turned. At 90 degrees a 100 x 20 box covers X to X + 20 and Y - 100 to Y.
  TRect R{X, Y, X, Y};
  const int Corners[3][2] = {{0, H}, {W, 0}, {W, H}};
  for (const auto &P : Corners) {
    const TPoint Q = RotatePoint(P[0], P[1], C, S);
    R.Left = std::min(R.Left, X + Q.X);
    R.Right = std::max(R.Right, X + Q.X);
    R.Top = std::min(R.Top, Y + Q.Y);
    R.Bottom = std::max(R.Bottom, Y + Q.Y);
  }
  return R;
}

// Runs of a text's run table laid out line by line, each line's runs
// standing on the line's bottom; answers the text's width and height.
TSize LayoutTextRuns(TCanvas &Canvas, TNvText &Text)
{
  // B is the top of the current line and ends as the total height, and A is the widest line so
  // far. Within a line, V is the pen position, T the tallest run and C the count of chars.
  int B = 0;
  int A = kMinTextExtent;
  for (std::vector<TNvTextRun> &Line : Text.Runs) {
    int V = 0;
    int T = 0;
    int C = 0;
    for (TNvTextRun &Run : Line) {
      // Runs of another type are passed over in both loops: they add no width or height, and their
      // stored places stay untouched.
      if (Run.Type != 0)
        continue;
      SetObjectFont(Canvas, Run.FontName, Run.Size, Run.Style, kDefaultTextSize);
      std::string S;
      if (Run.StringIndex >= 0 && Run.StringIndex < Text.Lines().Count()) {
        const std::string &Whole = Text.Lines().Strings(Run.StringIndex);
        // First and Last are both inclusive, so 2 to 4 takes three chars. Both are cut to the
        // string, since substr throws when its start lies past the end; a run with nothing left,
        // or with a bad StringIndex, is measured as empty.
        const int First = std::max(Run.First, 0);
        const int Last = std::min<int>(Run.Last, static_cast<int>(Whole.size()) - 1);
        if (Last >= First)
          S = Whole.substr(static_cast<size_t>(First), static_cast<size_t>(Last - First + 1));
      }
      // The height comes from the font and not from the run's own string, so an empty run still
      // keeps its line open at full height.
      const int AHeight = Canvas.TextHeight("A");
      Run.X = V;
      Run.Y = B;
      // Counted from the start of the line across its runs, in chars of the std::string, so a
      // multi-byte character counts more than once.
      Run.CharPosition = C;
      C += static_cast<int>(S.size());
      V += Canvas.TextWidth(S);
      T = std::max(T, AHeight);
      Run.EndX = V;
      Run.Bottom = AHeight + B;
    }
    A = std::max(A, V);
    B += T;
    // The second pass is needed because the line's height is known only after its last run. With
    // runs 40 and 64 high on a line starting at 0, the first moves down by 64 - 40 = 24. Y must be
    // shifted before Bottom is overwritten, as the shift is taken from the old Bottom.
    for (TNvTextRun &Run : Line)
      if (Run.Type == 0) {
        Run.Y += B - Run.Bottom;
        Run.Bottom = B;
      }
  }
  if (B == 0)
    B = kMinTextExtent;
  return TSize{A, B};
}

// The size comes from the first source that has one: the run table, then the stored width and
// height, then a measurement of the plain lines. The bounds get no handle margin here, unlike
// those of the other object kinds.
void LayoutText(TNvPaginationRun &Run, TNvText &Text, TNvCalcItem &R)
{
  const int W = Run.PageWidthUnits;
  const int H = Run.PageHeightUnits;
  Clamp(Text);
  if (!Text.Runs.empty()) {
    const TSize Size = LayoutTextRuns(Run.Canvas, Text);
    // Clamped before the cast because a 16-bit size would wrap: 70000 would be stored as 4464.
    Text.SetWidth(static_cast<uint16_t>(std::clamp(Size.cx, 0, 0xFFFF)));
    Text.SetHeight(static_cast<uint16_t>(std::clamp(Size.cy, 0, 0xFFFF)));
    Fit(Text, Text.Width(), Text.Height(), W, H);
    R.Bounds = TRect{Text.X(), Text.Y(), Text.X() + Text.Width(), Text.Y() + Text.Height()};
  } else if (Text.Width() != 0 && Text.Height() != 0) {
    Fit(Text, Text.Width(), Text.Height(), W, H);
    R.Bounds = TRect{Text.X(), Text.Y(), Text.X() + Text.Width(), Text.Y() + Text.Height()};
  } else {
    SetObjectFont(Run.Canvas, Text.FontName(), Text.FontSize(), Text.FontStyle(), kDefaultTextSize);
    int A = kMinTextExtent;
    for (int I = 0; I < Text.Lines().Count(); ++I)
      A = std::max(A, Run.Canvas.TextWidth(Text.Lines().Strings(I)));
    // Every line counts with the height of "A", so empty lines take up room too.
    const int B = Text.Lines().Count() == 0 ? kMinTextExtent
                                            : Run.Canvas.TextHeight("A") * Text.Lines().Count();
    Fit(Text, A, B, W, H);
    // A turned text keeps its stored size as it was. A zero size therefore stays zero, and the
    // next layout comes back to this branch and measures and turns it again.
    if (Text.Angle() != 0) {
      R.Bounds = RotatedBox(Text.X(), Text.Y(), A, B, Text.Angle());
    } else {
      R.Bounds = TRect{Text.X(), Text.Y(), Text.X() + A, Text.Y() + B};
      Text.SetWidth(static_cast<uint16_t>(std::clamp(A, 0, 0xFFFF)));
      Text.SetHeight(static_cast<uint16_t>(std::clamp(B, 0, 0xFFFF)));
    }
  }
  // R gets the link text after the score's handler has worked on it, or the raw text when no
  // handler is set; the text object keeps its own string.
  R.Text =
      Run.Score.OnParceLink ? Run.Score.OnParceLink(&Run.Score, Text.LinkText()) : Text.LinkText();
}

// Brings the arc's box onto the page and then sets two rectangles: Anchors is the box with its
// margin, and Bounds is that box widened to take in both radial points.
void LayoutArc(TNvPaginationRun &Run, TNvArc &Arc, TNvCalcItem &R)
{
  // The whole figure moves, its two radial points with it.
  auto MoveX = [&Arc](int D) {
    // All three x values move by the same distance, which keeps the opening of the arc: X = -10
    // and X3 = 5 become 0 and 15.
    Arc.SetX(static_cast<int16_t>(WrapI16(int64_t{Arc.X()} + D)));
    Arc.SetX3(static_cast<int16_t>(WrapI16(int64_t{Arc.X3()} + D)));
    Arc.SetX4(static_cast<int16_t>(WrapI16(int64_t{Arc.X4()} + D)));
  };
  auto MoveY = [&Arc](int D) {
    Arc.SetY(static_cast<int16_t>(WrapI16(int64_t{Arc.Y()} + D)));
    Arc.SetY3(static_cast<int16_t>(WrapI16(int64_t{Arc.Y3()} + D)));
    Arc.SetY4(static_cast<int16_t>(WrapI16(int64_t{Arc.Y4()} + D)));
  };
  if (Arc.X() < 0)
    MoveX(-Arc.X());
  if (Arc.Y() < 0)
    MoveY(-Arc.Y());
  // Tested on the position that the left and top corrections have just produced. For an arc larger
  // than the page this later step decides, and its right or bottom edge ends on the page's edge.
  if (Arc.X() + Arc.Width() > Run.PageWidthUnits)
    MoveX(Run.PageWidthUnits - (Arc.X() + Arc.Width()));
  if (Arc.Y() + Arc.Height() > Run.PageHeightUnits)
    MoveY(Run.PageHeightUnits - (Arc.Y() + Arc.Height()));
  R.Bounds = MarginBox(Arc, Arc.Width(), Arc.Height());
  R.Anchors = R.Bounds;
  for (const TPoint P : {TPoint{Arc.X3(), Arc.Y3()}, TPoint{Arc.X4(), Arc.Y4()}}) {
    R.Bounds.Left = std::min(R.Bounds.Left, P.X - kObjectMargin);
    R.Bounds.Right = std::max(R.Bounds.Right, P.X + kObjectMargin);
    R.Bounds.Top = std::min(R.Bounds.Top, P.Y - kObjectMargin);
    R.Bounds.Bottom = std::max(R.Bounds.Bottom, P.Y + kObjectMargin);
  }
}

// R receives this page's text and bounds, while the aligned position is written into the mark
// itself. A mark that stands on several pages thus holds the position from the page laid out last.
void LayoutPageMark(TNvPaginationRun &Run, TNvPageMark &Mark, TNvCalcItem &R)
{
  const int W = Run.PageWidthUnits;
  const int H = Run.PageHeightUnits;
  const int P = Run.Page->PageIndex;
  const TNvPage &Page = Run.Score.Page();
  Clamp(Mark);
  // The clock is read at each layout, so a date or time mark shows when the page was laid out.
  const std::time_t Clock = std::time(nullptr);
  std::tm Now{};
  localtime_r(&Clock, &Now);
  R.Text = PageMarkText(Mark, P, Now);

  SetObjectFont(Run.Canvas, Mark.FontName(), Mark.FontSize(), Mark.FontStyle(), 8);
  const int Wd = Run.Canvas.TextWidth(R.Text);
  int Ht = Run.Canvas.TextHeight(R.Text);
  if (Ht == 0)
    Ht = kMinTextExtent;

  // Margins in pixels times 8 give the unit of PageWidthUnits. Right is the left edge that makes
  // the text end at the right margin, which is why the text width is subtracted as well.
  const int Left = Page.PixelLeftMargin() * 8;
  const int Right = W - Page.PixelRightMargin() * 8 - Wd;
  auto SetX = [&Mark](int64_t X) { Mark.SetX(static_cast<int16_t>(WrapI16(X))); };
  auto SetY = [&Mark](int64_t Y) { Mark.SetY(static_cast<int16_t>(WrapI16(Y))); };
  // The low two bits choose the horizontal place and the bits above them the vertical one; 0 in
  // either keeps the stored coordinate. An alignment of 6 is 2 + 4 * 1: right and top.
  switch (Mark.Alignment() & 3) {
  case 1:
  case 2:
    // In a book the values 1 and 2 act alike and the side follows the page: index 0 puts the mark
    // left, index 1 right.
    if (Page.Book())
      SetX(P % 2 == 0 ? Left : Right);
    else
      SetX((Mark.Alignment() & 3) == 1 ? Left : Right);
    break;
  case 3:
    // Centred on the whole page width; unequal margins don't shift it.
    SetX((W - Wd) / 2);
    break;
  default:
    break;
  }
  switch (Mark.Alignment() >> 2) {
  case 1:
    SetY(Page.PixelTopMargin() * 8);
    break;
  case 2:
    SetY(H - Page.PixelBottomMargin() * 8 - Ht);
    break;
  case 3:
    SetY((H - Ht) / 2);
    break;
  default:
    break;
  }
  Fit(Mark, Wd, Ht, W, H);
  R.Bounds = MarginBox(Mark, Wd, Ht);
  // On odd page indexes of a turned page only the record is mirrored, not the mark's X. With W =
  // 6000, X = 200 and Wd = 300 the text spans 5500 to 5800, and the margin makes that 5476 to
  // 5824.
  if (Page.Turn() && P % 2 == 1)
    R.Bounds = TRect{W - Mark.X() - Wd - kObjectMargin, Mark.Y() - kObjectMargin,
                     W - Mark.X() + kObjectMargin, Mark.Y() + Ht + kObjectMargin};
  // Adding the margin back to the box gives the text's own corner, mirrored or not, as the pivot.
  // The turned box is then stored without a margin.
  if (Mark.Angle() != 0) {
    R.Bounds = RotatedBox(R.Bounds.Left + kObjectMargin, R.Bounds.Top + kObjectMargin, Wd, Ht,
                          Mark.Angle());
  } else {
    Mark.SetWidth(static_cast<uint16_t>(std::clamp(Wd, 0, 0xFFFF)));
    Mark.SetHeight(static_cast<uint16_t>(std::clamp(Ht, 0, 0xFFFF)));
  }
}

// Clamp has to come before Fit, which thereby has the last word: 1200 wide on a page of 1000 gives
// X = -200, where the reverse order would leave 0.
template <typename T> void LayoutBoxObject(TNvPaginationRun &Run, T &Object, TNvCalcItem &R)
{
  Clamp(Object);
  Fit(Object, Object.Width(), Object.Height(), Run.PageWidthUnits, Run.PageHeightUnits);
  R.Bounds = MarginBox(Object, Object.Width(), Object.Height());
}

// Dispatches on the item type and fills R through the matching layout. A record without an item,
// or of a type not listed here, keeps the bounds it came with.
void LayoutPageObject(TNvPaginationRun &Run, TNvCalcItem &R)
{
  TNvItem *Item = R.AsItem();
  if (!Item)
    return;
  switch (Item->ItemType()) {
  case itOleObject:
    if (auto *Ole = ItemCast<TNvOleObject>(Item))
      LayoutBoxObject(Run, *Ole, R);
    break;
  case itText:
    if (auto *Text = ItemCast<TNvText>(Item))
      LayoutText(Run, *Text, R);
    break;
  case itImage:
    if (auto *Image = ItemCast<TNvImage>(Item)) {
      Clamp(*Image);
      Fit(*Image, Image->Width(), Image->Height(), Run.PageWidthUnits, Run.PageHeightUnits);
      const TPicture &Picture = Image->Picture();
      // One missing dimension is enough to replace both with the picture's size at 8 units per
      // pixel, so 100 pixels become 800.
      if (!Picture.Empty() && (Image->Width() == 0 || Image->Height() == 0)) {
        Image->SetWidth(static_cast<uint16_t>(std::clamp(Picture.Width() * 8, 0, 0xFFFF)));
        Image->SetHeight(static_cast<uint16_t>(std::clamp(Picture.Height() * 8, 0, 0xFFFF)));
      }
      R.Bounds = MarginBox(*Image, Image->Width(), Image->Height());
    }
    break;
  case itLine:
    if (auto *Line = ItemCast<TNvLine>(Item)) {
      // The end points themselves are neither clamped nor fitted; a line may leave the page, and
      // only its record gets a box.
      TRect B = NormalizeRect(TRect{Line->X1() - kObjectMargin, Line->Y1() - kObjectMargin,
                                    Line->X2() + kObjectMargin, Line->Y2() + kObjectMargin});
      R.Bounds = TRect{B.Left - kLineMargin, B.Top - kLineMargin, B.Right + kLineMargin,
                       B.Bottom + kLineMargin};
    }
    break;
  case itRectangle:
  case itEllipse:
    if (auto *Box = ItemCast<TNvRectangle>(Item))
      LayoutBoxObject(Run, *Box, R);
    break;
  case itArc:
  case itPie:
  case itChordArc:
    if (auto *Arc = ItemCast<TNvArc>(Item))
      LayoutArc(Run, *Arc, R);
    break;
  case itPageMark:
    if (auto *Mark = ItemCast<TNvPageMark>(Item))
      LayoutPageMark(Run, *Mark, R);
    break;
  default:
    break;
  }
}

// Gives the item a record on this page and chains it through Next to its record on the page
// before. The item points at its newest record, and from there the chain leads back page by page.
// Only the directly preceding page is searched, so pages must be laid out in order.
void AddPageObject(TNvPaginationRun &Run, TNvItem &Item)
{
  TNvCalcPage &Page = *Run.Page;
  PNvCalcItem Previous = nullptr;
  if (Page.PageIndex > 0) {
    const std::vector<TNvCalcPage *> &Pages = Run.Score.PageRecords();
    const size_t Index = size_t(Page.PageIndex) - 1;
    if (Index < Pages.size())
      for (PNvCalcItem Q : Pages[Index]->ObjectRecords)
        if (Q->Item == &Item && Q->IsLive()) {
          Previous = Q;
          break;
        }
  }
  TNvCalcItem &R = Page.Records.Take(&Item, nullptr, 0, true);
  Item.SetCalcItem(nullptr);
  LayoutPageObject(Run, R);
  Page.ObjectRecords.push_back(&R);
  R.Next = Previous;
  Item.SetCalcItem(&R);
}

bool IsPageObject(const TNvItem &Item)
{
  const uint8_t T = Item.ItemType();
  // The range test relies on the order of the type constants: whatever lies between itText and
  // itChordArc counts as a page object.
  return T == itOleObject || (T >= itText && T <= itChordArc) || T == itPageMark;
}

// The staff lines of Part in the stand-alone system: every line visible,
// numbered by its staff's place in the system, starting at the system's x.
void AddFixedPartStaffLines(TNvPaginationRun &Run, TNvPart &Part)
{
  TNvCalcPage &Page = *Run.Page;
  TNvCalcSystem &System = *Run.System;
  // AddPartStaffLines overwrites System.LeftX with the page margin plus indent, so the piece's own
  // x is saved first and put back afterwards, also for the next part.
  const int LeftX = System.LeftX;
  const int First = Page.Lines.Count();
  AddPartStaffLines(Run, Part);
  for (int I = First; I < Page.Lines.Count(); ++I) {
    TNvCalcLine &Line = *Page.Lines.Items(I);
    Line.Flags |= kLineVisible;
    Line.Number = static_cast<uint16_t>(I - System.FirstLine);
    Line.LeftX = LeftX;
  }
  System.LeftX = LeftX;
  if (Page.Lines.Count() > First)
    System.Flags |= kSystemVisible;
}

// One stand-alone piece as one system at its own place. Its columns are
// laid out and placed by the first page of the pagination that shows it;
// a later page gets its own system and staff lines over the same, already
// placed, columns, so that the piece stands at the same coordinates on
// every page and none of its records is made, moved or shifted twice.
void LayoutFixedPiece(TNvPaginationRun &Run, TNvPiece &Piece)
{
  Run.Piece = &Piece;
  Run.ColumnIndex = 0;
  Run.FirstColumn = 0; // the system's start, not the music's last system's
  Run.UpcomingSystemNumber = 0;
  TNvCalcSystem &System = NewCalcSystem(Run);
  InitCalcSystem(Run);
  System.Number = 0;
  InitSystemSpacing(Run);
  if (Run.Align >= 100)
    Run.Align = 50;
  System.LeftX = Piece.StandAloneX();
  System.TopY = Piece.StandAloneY();
  // PlaceSystemStaves works in tenths of a millimetre, so the piece's y is converted from units:
  // 960 becomes 317.5.
  Run.Y = Piece.StandAloneY() * 254.0 / 96.0 / 8.0;
  for (int P = 0; P < Piece.PartCount(); ++P) {
    Run.Part = Piece.GetPart(P);
    AddFixedPartStaffLines(Run, *Run.Part);
  }
  System.LastLine = static_cast<uint16_t>(std::max(Run.Page->Lines.Count() - 1, 0));

  const std::vector<TNvCalcColumn *> &Records = Piece.ColumnRecords();
  // Decided before any column is touched, because the first layout changes what is tested here.
  // The first column's flag stands for the whole piece.
  const bool Placed = Piece.BuiltColumns > 0 && !Records.empty() && Records.front() &&
                      (Records.front()->Flags & kColumnPlaced);
  int X = System.LeftX;
  if (Placed) {
    for (int I = 0; I < Piece.BuiltColumns && size_t(I) < Records.size(); ++I) {
      Run.ColumnIndex = I;
      Run.Column = Records[size_t(I)];
      if (!Run.Column)
        break;
      AddColumnToSystem(Run);
      X = Run.Column->RightX;
    }
    // Keeps the assignment to BuiltColumns further down from changing the count, even if the loop
    // stopped early at an empty entry.
    Run.ColumnIndex = Piece.BuiltColumns;
  } else {
    // Columns are set side by side without stretching: from X = 800, widths of 300 and 250 give
    // 800 to 1100 and 1100 to 1350. The final X becomes the right end of the system and its staff
    // lines.
    while (!IsPiecePlaced(Run)) {
      MeasureColumnWidth(Run);
      if (!Run.Column)
        break;
      TNvCalcColumn &Column = *Run.Column;
      FitLyricSpacing(Run);
      AddColumnToSystem(Run);
      LayoutMeasureNumber(Run);
      DistributeColumnTicks(Run);
      Column.LeftX = X;
      Column.RightX = X + Column.Width;
      ++Run.ColumnIndex;
      Piece.PlacedColumns = Run.ColumnIndex;
      X += Column.Width;
    }
  }
  Run.X = X;
  Piece.BuiltColumns = Run.ColumnIndex;
  PlaceSystemStaves(Run);
  // Half the page's interval in units, as room above and below the system: 80 tenths give 121.
  // BottomY can be read only after PlaceSystemStaves has placed the lines.
  const int Half = static_cast<int>(Round(Run.Interval * 8.0 * 96.0 / 254.0 / 2.0));
  System.UpperBound = System.TopY - Half;
  if (System.LastLine < Run.Page->Lines.Count())
    System.BottomY = Run.Page->Lines.Items(System.LastLine)->BottomY;
  System.LowerBound = System.BottomY + Half;
  System.RightX = X;
  for (int I = System.FirstLine; I <= System.LastLine && I < Run.Page->Lines.Count(); ++I)
    Run.Page->Lines.Items(I)->RightX = X;
  if (!Placed)
    LayoutSpanningItems(Run);
}

} // namespace

// With y running down the page, a positive angle turns counterclockwise: (100, 0) at 90 degrees
// becomes (0, -100).
TPoint RotatePoint(int X, int Y, double Cos, double Sin)
{
  return TPoint{static_cast<int>(Round(X * Cos + Y * Sin)),
                static_cast<int>(Round(Y * Cos - X * Sin))};
}

// The bits of Format above the low four choose the style, read as a number style for kind 0 and as
// an index into the date and time table for other kinds.
std::string PageMarkText(const TNvPageMark &Mark, int PageIndex, const std::tm &Now)
{
  const int F = Mark.Format() >> 4;
  const int Base = PageIndex + Mark.NumberOffset();
  if (Mark.Kind() == 0) {
    const int N = Base + 1;
    switch (F) {
    case 1:
      return "-" + std::to_string(N) + "-";
    case 2:
    case 3: {
      // Past "z" the letters go on as "aa", "ab", ... rather than into
      // the punctuation after the alphabet.
      std::string S;
      // Works on the zero-based number and builds the letters from the right; the - 1 is there
      // because no letter stands for zero. Base 27 gives "b", then V = 0 gives "a" in front: "ab".
      // A negative Base yields an empty string.
      for (int V = Base; V >= 0; V = V / 26 - 1)
        S.insert(S.begin(), static_cast<char>((F == 2 ? 'a' : 'A') + V % 26));
      return S;
    }
    case 4:
      return IntToRoman(N);
    default:
      return std::to_string(N);
    }
  }
  // The separator belongs to this text alone; nothing program-wide changes.
  struct TFormat
  {
    char Separator;
    bool MonthFirst;
    int Time; // 0 none, 1 hh:nn, 2 hh:nn:ss
    bool Date;
  };
  // Matters only where Date is set; the time-only entries never read their separator, as times are
  // joined with colons.
  static constexpr char kDefaultSeparator = '/';
  static constexpr TFormat Formats[10] = {
      {'.', false, 0, true},
      {'/', false, 0, true},
      {'.', false, 1, true},
      {kDefaultSeparator, false, 2, true},
      {'/', true, 0, true},
      {'.', true, 0, true},
      {'/', true, 1, true},
      {'/', true, 2, true},
      {kDefaultSeparator, false, 1, false},
      {kDefaultSeparator, false, 2, false},
  };
  if (F >= 10)
    return std::string();
  const TFormat &Fmt = Formats[F];
  char Buffer[64];
  std::string S;
  if (Fmt.Date) {
    // tm_mon counts from 0, hence the + 1. Day 5 with tm_mon 2 starts "05.03" in format 0 and
    // "03/05" in format 4.
    const int A = Fmt.MonthFirst ? Now.tm_mon + 1 : Now.tm_mday;
    const int B = Fmt.MonthFirst ? Now.tm_mday : Now.tm_mon + 1;
    std::snprintf(Buffer, sizeof Buffer, "%02d%c%02d%c%04d", A, Fmt.Separator, B, Fmt.Separator,
                  Now.tm_year + 1900);
    S = Buffer;
  }
  if (Fmt.Time != 0) {
    if (!S.empty())
      S += ' ';
    if (Fmt.Time == 1)
      std::snprintf(Buffer, sizeof Buffer, "%02d:%02d", Now.tm_hour, Now.tm_min);
    else
      std::snprintf(Buffer, sizeof Buffer, "%02d:%02d:%02d", Now.tm_hour, Now.tm_min, Now.tm_sec);
    S += Buffer;
  }
  return S;
}

// Rebuilds the page's object records from the part's own items in part view, or else from the
// score's. Objects of page 0 go on every page and come first, then those that name this page. In
// part view without a current part the page is left with no object records.
void LayoutPageObjects(TNvPaginationRun &Run)
{
  TNvCalcPage &Page = *Run.Page;
  Page.Records.Reset();
  Page.ObjectRecords.clear();
  const int Wanted = Page.PageIndex + 1;
  TNvItemList *List = nullptr;
  const bool PartView = Run.Score.ViewStyle() == vsPart;
  if (PartView) {
    if (TNvPart *Part = Run.Score.CurrentPart())
      List = &Part->Items();
  } else {
    List = &Run.Score.Items();
  }
  if (!List)
    return;
  const int Count = List->Count();
  for (int I = 0; I < Count; ++I) {
    TNvItem *Item = List->Items(I);
    if (!Item || !IsPageObject(*Item))
      continue;
    if (GetObjectPage(*Item) != 0) {
      // In part view the first object with a page of its own ends this pass, so page-0 objects
      // must stand ahead of it in the list to be picked up.
      if (PartView)
        break;
      continue;
    }
    AddPageObject(Run, *Item);
  }
  // Wanted is at least 1, so this pass can't add a page-0 object a second time.
  for (int I = Page.ObjectScan; I < Count; ++I) {
    TNvItem *Item = List->Items(I);
    if (Item && IsPageObject(*Item) && GetObjectPage(*Item) == Wanted)
      AddPageObject(Run, *Item);
  }
}

void LayoutFixedPieces(TNvPaginationRun &Run)
{
  if (Run.Score.ViewStyle() == vsPart || !Run.Page)
    return;
  // LayoutFixedPiece uses the same run fields as the flow of the music, so they are saved here and
  // restored after the loop; otherwise the next system would continue from the stand-alone piece's
  // position and column.
  const int SavedColumn = Run.ColumnIndex;
  const int SavedFirst = Run.FirstColumn;
  const int SavedNumber = Run.UpcomingSystemNumber;
  const bool SavedPending = Run.FirstSystemPending;
  const double SavedY = Run.Y;
  const int SavedX = Run.X;
  for (int Index = 0; Index < Run.Score.PieceCount(); ++Index) {
    TNvPiece *Piece = Run.Score.GetPiece(Index);
    // Page 0 means every page; other values count from 1, hence the + 1 on the page index.
    if (!Piece->StandAlone() ||
        (Piece->StandAlonePage() != 0 && Piece->StandAlonePage() != Run.Page->PageIndex + 1))
      continue;
    LayoutFixedPiece(Run, *Piece);
  }
  Run.ColumnIndex = SavedColumn;
  Run.FirstColumn = SavedFirst;
  Run.UpcomingSystemNumber = SavedNumber;
  Run.FirstSystemPending = SavedPending;
  Run.Y = SavedY;
  Run.X = SavedX;
  // Taken from PieceIndex rather than from a saved pointer; once the music has run past its last
  // piece this is null.
  Run.Piece =
      Run.PieceIndex < Run.Score.PieceCount() ? Run.Score.GetPiece(Run.PieceIndex) : nullptr;
  Run.Part = nullptr;
}

} // namespace nv
