// Shared drawing tools of the symbol handlers (see NvPaintTools.h).
#include "render/NvPaintTools.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "layout/NvCalcRecords.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/Numeric.h"
#include "render/NvPagePaint.h"
#include "render/NvSymbolFonts.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// The product is formed in 64 bits, then cut toward zero twice, first by 100 and then by 8. Value
// 1000 at Scale 150 gives 1500, then 187; -1000 gives -187. RoundRatio would round the same value
// to the nearest instead.
int ScaleTowardZero(int32_t Value, int Scale)
{
  return static_cast<int>(int64_t{Value} * Scale / 100 / 8);
}

// Pairs a lookup key with a pointer to a context member, so the constant tables serve every
// context and read its current value.
struct TPageValue
{
  int Key;
  int PagePaintContext::*Field;
};

// The page's precomputed font sizes by nominal size and units by half units.
constexpr TPageValue PageFontSizes[] = {
    {4, &PagePaintContext::Font4},   {5, &PagePaintContext::Font5},
    {6, &PagePaintContext::Font6},   {7, &PagePaintContext::Font7},
    {8, &PagePaintContext::Font8},   {9, &PagePaintContext::Font9},
    {10, &PagePaintContext::Font10}, {11, &PagePaintContext::Font11},
    {14, &PagePaintContext::Font14}, {18, &PagePaintContext::Font18}};
// Keys count half units, so 3 selects UnitThreeHalves and 20 selects Unit10. A width that is not
// listed, such as 5, is computed by SizedUnit.
constexpr TPageValue PageUnits[] = {
    {1, &PagePaintContext::UnitHalf},        {2, &PagePaintContext::Unit1},
    {3, &PagePaintContext::UnitThreeHalves}, {4, &PagePaintContext::Unit2},
    {6, &PagePaintContext::Unit3},           {8, &PagePaintContext::Unit4},
    {10, &PagePaintContext::Unit5},          {12, &PagePaintContext::Unit6},
    {14, &PagePaintContext::Unit7},          {16, &PagePaintContext::Unit8},
    {20, &PagePaintContext::Unit10}};

// The precomputed value of Key, -1 when the page has none.
template <size_t N>
int PageValue(const PagePaintContext &Context, const TPageValue (&Table)[N], int Key)
{
  for (const TPageValue &Entry : Table)
    if (Entry.Key == Key)
      return Context.*Entry.Field;
  // Callers test for >= 0, so a precomputed value of 0 still counts as found.
  return -1;
}

int ScoreScale(const PagePaintContext &Context)
{
  return Context.Score ? Context.Score->Scale() : 100;
}

} // namespace

// Takes the floor of the quotient and then decides whether to go one up. 5 / 2 stays at 2 and 7 /
// 2 becomes 4; -5 / 2 has floor -3 and rest 1, a tie on an odd quotient, so it becomes -2.
int64_t RoundRatio(int64_t Numerator, int64_t Denominator)
{
  if (Denominator == 0)
    return 0;
  // With the sign moved to the numerator, the steps below need to handle only a positive divisor.
  if (Denominator < 0) {
    Numerator = -Numerator;
    Denominator = -Denominator;
  }
  int64_t Quotient = Numerator / Denominator;
  int64_t Rest = Numerator % Denominator;
  // Integer division cuts toward zero, so a negative rest means the quotient lies above the floor.
  // -7 / 3 gives -2 rest -1, corrected here to -3 rest 2, and the comparison below then returns
  // -2.
  if (Rest < 0) {
    --Quotient;
    Rest += Denominator;
  }
  // Rest in [0, Denominator): compare twice the rest with the divisor.
  const int64_t Twice = 2 * Rest;
  if (Twice > Denominator || (Twice == Denominator && (Quotient & 1) != 0))
    ++Quotient;
  return Quotient;
}

int RecordSize(const TNvCalcItem &Record)
{
  return Record.Size ? Record.Size : 100;
}

int SymbolFontSize(const PagePaintContext &Context, int Nominal, int SizePercent)
{
  if (SizePercent == 100) {
    const int Page = PageValue(Context, PageFontSizes, Nominal);
    if (Page >= 0)
      return Page;
  }
  const int64_t Scale = ScoreScale(Context);
  // Printing leaves ScaleX out because the printer canvas's font already works at the device's
  // resolution; including it would enlarge glyphs twice. Nominal 10 at Scale 100 and 50 percent
  // gives 5 points.
  if (Context.Print)
    return static_cast<int>(RoundRatio(Nominal * Scale * SizePercent, 10000));
  return static_cast<int>(RoundRatio(Nominal * Context.ScaleProduct * SizePercent, 1000000));
}

void SetSymbolFontSize(PagePaintContext &Context, int Nominal, int SizePercent)
{
  Context.Canvas->Font().SetSize(SymbolFontSize(Context, Nominal, SizePercent));
}

int SizedUnit(const PagePaintContext &Context, int HalfUnits, int SizePercent)
{
  if (SizePercent == 100) {
    const int Page = PageValue(Context, PageUnits, HalfUnits);
    if (Page >= 0)
      return Page;
  }
  return static_cast<int>(RoundRatio(Context.ScaleProduct * HalfUnits * SizePercent, 2000000));
}

TRect ScaleStaffRect(const PagePaintContext &Context, const TNvCalcItem &Record, const TRect &Rect)
{
  const TNvCalcLine *Line = Record.Line;
  // A nominal spacing of 0 must not reach the ratio below, where RoundRatio would return 0 for
  // both edges and flatten the rectangle.
  if (!(Record.Flags & kCalcNominalSpacing) || !Line || Line->NominalSpacing == 0)
    return ScaleRect(Context, Rect);
  const int64_t Spacing = Line->PaintedSpacing;
  const int64_t Nominal = Line->NominalSpacing;
  const int Top = ScaleTowardZero(Line->TopY, Context.ScaleY);
  // Stretches y by painted over nominal spacing, so symbols follow the staff as drawn. With
  // spacings 9 and 8, a y of 20 becomes 22.5, rounded to 22, plus Top.
  auto Y = [&](int32_t V) { return static_cast<int>(RoundRatio(V * Spacing, Nominal)) + Top; };
  return TRect{ScaleTowardZero(Rect.Left, Context.ScaleX), Y(Rect.Top),
               ScaleTowardZero(Rect.Right, Context.ScaleX), Y(Rect.Bottom)};
}

// On false the context keeps the line and spacing of an earlier record. StaffStepCorrection reads
// that spacing, so load the line before calling it.
bool LoadRecordLine(PagePaintContext &Context, const TNvCalcItem &Record)
{
  if (!Record.Line)
    return false;
  TNvCalcLine *Line = Record.Line;
  // A piece shown on every page is laid out once: its records keep the
  // lines of the first page, and each later page has lines of its own at
  // the same places.
  if (Context.System && Context.Page && Line->System != Context.System)
    if (TNvCalcLine *Own = Context.Page->Lines.Items(Context.System->FirstLine + Record.StaffIndex))
      Line = Own;
  Context.Line = Line;
  Context.LineSpacing = Line->PaintedSpacing;
  return true;
}

bool PrintColors(const PagePaintContext &Context)
{
  const TNvWindowStyle Style = Context.Window ? Context.Window->Style() : wsNormal;
  return Style == wsPrint || Style == wsExport;
}

TColor ScreenGrey(const PagePaintContext &Context)
{
  return PrintColors(Context) ? clBlack : kOtherVoiceGrey;
}

bool GreyedVoice(const PagePaintContext &Context, const TNvVoiceAddress &Address, int PieceIndex)
{
  const TNvWindow *Window = Context.Window;
  if (!Window || Window->DataStyle() != dsActiveVoice)
    return false;
  const TNvViewCursor &Cursor = Window->Cursor();
  // Voice, part and piece must all match the cursor; one difference is enough to grey the symbol.
  return !(Address.Voice == Context.CurrentVoice && Address.Part == Cursor.Part &&
           PieceIndex == Cursor.Piece);
}

bool GreyedNote(const PagePaintContext &Context, const TNvNote &Note)
{
  const TNvPart *Part = PartOf(Note);
  // A note without a part or piece gets index -1, which matches only a cursor whose piece is -1
  // too.
  const int Piece = Part && Part->Piece() ? Part->Piece()->GetIndex() : -1;
  return GreyedVoice(Context, Note.VoiceAddress, Piece);
}

TColor VoiceColor(bool Greyed, uint32_t Own)
{
  return Greyed ? kOtherVoiceGrey : static_cast<TColor>(Own);
}

TNvPart *PartOf(const TNvItem &Item)
{
  const TNvMeasure *Measure = Item.OwnerMeasure();
  return Measure ? Measure->Part() : nullptr;
}

// The part comes from the item's measure; of the address only the voice number is used.
TNvVoice *VoiceOf(const TNvItem &Item, const TNvVoiceAddress &Address)
{
  const TNvPart *Part = PartOf(Item);
  return Part ? Part->GetVoice(Address.Voice) : nullptr;
}

bool VoiceHidden(const TNvItem &Item, const TNvVoiceAddress &Address)
{
  // A note that is not drawn hides what hangs on it, as a hidden voice does.
  if (Item.ItemType() == itNote && static_cast<const TNvNote &>(Item).Hidden)
    return true;
  if (const TNvNote *Owner = OwnerNote(Item); Owner && Owner->Hidden)
    return true;
  // An item whose voice cannot be found counts as visible.
  const TNvVoice *Voice = VoiceOf(Item, Address);
  return Voice && !Voice->Visible();
}

TNvStaff *StaffOf(const TNvItem &Item, const TNvVoiceAddress &Address)
{
  const TNvPart *Part = PartOf(Item);
  return Part ? Part->GetStaff(Address.Staff) : nullptr;
}

TNvNote *OwnerNote(const TNvItem &Item)
{
  TNvItemOwner *Owner = Item.Owner();
  TNvItem *Host = Owner ? Owner->OwnerAsItem() : nullptr;
  if (!Host || (Host->ItemType() != itNote && Host->ItemType() != itNoteHead))
    return nullptr;
  return ItemCast<TNvNote>(Host);
}

bool SmallOrGrace(const TNvNote &Note)
{
  return (Note.Flags() & TNvNote::nfSmall) || Note.InGraceGroup();
}

int NoteStaffStep(const TNvNote &Note)
{
  // The low byte is read as signed: 0xFE becomes -2, one full spacing above the top line.
  return static_cast<int8_t>(Note.StaffStep);
}

int NominalLineSpacing(const PagePaintContext &Context, const TNvStaff *Staff)
{
  const int Size = Staff && Staff->SizePercent() ? Staff->SizePercent() : 100;
  const double LineSpace =
      Context.Score ? Context.Score->Page().Tenths(TNvPageLength::LineSpace) : 0.0;
  // 2540000 is 254 tenths of a millimetre per inch times 100 for each of the two percentages. A
  // LineSpace of 17.5 with both at 100 gives 6.6, so 7 pixels; without a score the result is 0.
  return static_cast<int>(Round(LineSpace * 96.0 * ScoreScale(Context) * Size / 2540000.0));
}

int StaffStepCorrection(const PagePaintContext &Context, const TNvStaff *Staff, int Step)
{
  const int64_t S = Step;
  const int64_t Nominal = NominalLineSpacing(Context, Staff);
  // The halving comes last because a step is half a spacing. Step 4 with painted spacing 15,
  // nominal 7 and ScaleY 200 gives (60 - 56) / 2 = 2.
  return static_cast<int>((S * Context.LineSpacing - S * Nominal * Context.ScaleY / 100) / 2);
}

// At a right angle (Cos 0, Sin 1) the point (10, 0) goes to (0, -10); RotatePointCcw sends it to
// (0, 10).
TPoint RotatePointCw(double X, double Y, double Cos, double Sin)
{
  return TPoint{static_cast<int>(Round(X * Cos + Y * Sin)),
                static_cast<int>(Round(-X * Sin + Y * Cos))};
}

TPoint RotatePointCcw(double X, double Y, double Cos, double Sin)
{
  return TPoint{static_cast<int>(Round(X * Cos - Y * Sin)),
                static_cast<int>(Round(X * Sin + Y * Cos))};
}

void DrawArrowHead(PagePaintContext &Context, int Xa, int Ya, int Xt, int Xc, int Yt)
{
  const double Dx = double(Xt) + Xc - Xa;
  const double Dy = double(Yt) - Ya;
  // The angle is kept between 0 and a right angle; Hx and Hy carry the direction and place the two
  // rear corners behind the tip.
  const double A = Dx == 0 ? std::numbers::pi / 2 : std::fabs(std::atan(Dy / Dx));
  const double W = double(5 * Context.ScaleProduct / 10000);
  const double L = double(Context.ScaleProduct / 10000);
  const int Hx = Dx > 0 ? -1 : 1;
  const int Hy = Dy > 0 ? -1 : 1;
  const double C = std::cos(A), S = std::sin(A);
  auto R = [](double V) { return static_cast<int>(Round(V)); };
  // W is the head's length and L half its width. With a ScaleProduct of 10000, a horizontal line
  // from (0, 0) to a tip at (100, 0) gives rear corners (95, -1) and (95, 1).
  const TPoint Points[] = {{Xt, Yt},
                           {Xt + Hx * R(W * C + L * S), Yt + Hy * R(W * S - L * C)},
                           {Xt + Hx * R(W * C - L * S), Yt + Hy * R(W * S + L * C)}};
  Context.Canvas->Polygon(Points);
}

void DrawHalfLabel(PagePaintContext &Context, int X, int Y)
{
  TCanvas &Canvas = *Context.Canvas;
  // A clear brush keeps the digits' text background from covering the stroke or each other.
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextOut(X - Context.Unit4, Y - Context.Unit4, "1");
  Canvas.Pen().SetWidth(Context.UnitHalf);
  Canvas.MoveTo(X - Context.Unit2, Y + Context.Unit2);
  Canvas.LineTo(X + Context.Unit2, Y - Context.Unit2);
  // The pen stays at Unit1 and the brush ends solid on return, whatever they were before.
  Canvas.Pen().SetWidth(Context.Unit1);
  Canvas.TextOut(X, Y, "2");
  Canvas.Brush().SetStyle(bsSolid);
}

void DrawSizedGlyph(PagePaintContext &Context, int FontIndex, int Nominal, int SizePercent,
                    TColor Color, int X, int Y, uint8_t Code)
{
  // At the lowest zooms a glyph rounds to no size, which a font would take
  // as its default size: it is left out.
  const int Points = SymbolFontSize(Context, Nominal, SizePercent);
  if (Points > 0)
    DrawSymbolGlyph(Context, FontIndex, Points, Color, X, Y, Code);
}

// Measures with the font the canvas holds now, so select face and size first.
int GlyphWidth(const TCanvas &Canvas, uint8_t Code)
{
  return Canvas.TextWidth(std::string(1, static_cast<char>(Code)));
}

// With neither a font name nor a score, the current face stays. Size and colour are not touched;
// PaintTuplet sets them after this call.
void SelectItemTextFont(PagePaintContext &Context, const std::string &FontName, int Slot,
                        uint8_t FontStyle)
{
  TFont &Font = Context.Canvas->Font();
  if (!FontName.empty())
    Font.SetName(FontName);
  else if (Context.Score)
    Font.SetName(Context.Score->TextFont(Slot));
  Font.SetStyle(TFontStyles::FromBits(FontStyle));
}

void DrawItemEnclosure(PagePaintContext &Context, int Kind, const std::string &FontName,
                       uint8_t FontStyle, TPoint Open, TPoint Close, int SizePercent)
{
  // Returning first leaves the canvas font unchanged; other kinds leave the item's text font
  // selected.
  if (Kind == 0)
    return;
  SelectItemTextFont(Context, FontName, 0, FontStyle);
  DrawEnclosure(Context, Kind, Open.X, Open.Y, Close.X, Close.Y, SizePercent);
}

} // namespace nv
