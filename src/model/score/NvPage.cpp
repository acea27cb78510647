/*
 * Keeps the page setup as bytes in a fixed block and converts lengths between stored tenths of a
 * millimetre, the unit in use and screen pixels. Setters check the value, leave when nothing would
 * change, write the block and then tell the score: geometry asks for a new layout, the background
 * only for a repaint, and a new unit only refreshes the rules. ValidateBlock and the temporary
 * unit switch write the block without telling the score, so layout after loading is up to the
 * caller.
 */
#include "model/score/NvPage.h"

#include <cmath>
#include <utility>

#include "model/NvRoutins.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

struct TPaperEntry
{
  double Width;
  double Height;
};

// Millimetres, portrait, for Letter .. ESheet (members 1 to 26).
constexpr TPaperEntry kPapers[] = {
    {215.9, 279.4}, {215.9, 279.4}, {279.4, 431.8}, {431.8, 279.4}, {215.9, 355.6}, {139.7, 215.9},
    {190.5, 254},   {297, 420},     {210, 297},     {210, 297},     {148, 210},     {250, 354},
    {182, 257},     {215.9, 330.2}, {215, 275},     {254, 355.6},   {279.4, 431.8}, {215.9, 279},
    {98.43, 225.4}, {104.8, 241.3}, {114.3, 263.5}, {101.6, 279.4}, {127, 292.1},   {100, 100},
    {100, 100},     {100, 100},
};

// In TNvPageLength order: 100 by 80 mm paper, four 10 mm margins, a 12 mm interval and 1.5875 mm
// between staff lines.
constexpr double kDefaultTenths[] = {1000, 800, 100, 100, 100, 100, 120, 15.875};
// Tenths of a millimetre beyond any paper (a hundred metres).
constexpr double kMaxTenths = 1000000.0;

// Margins and the interval may be 0; these three may not. ValidateBlock and SetLength both ask
// here, so loaded and newly set lengths follow one rule.
bool NeedsPositive(TNvPageLength Length)
{
  return Length == TNvPageLength::Width || Length == TNvPageLength::Height ||
         Length == TNvPageLength::LineSpace;
}

} // namespace

TNvPage::TNvPage(TNvScore *Score) : FScore(Score)
{
  FBlock.SetU32(0, clWhite);
  // StoreTenths goes straight to the block; SetLength would call the score from inside the
  // constructor.
  for (int I = 0; I <= static_cast<int>(TNvPageLength::LineSpace); ++I)
    StoreTenths(static_cast<TNvPageLength>(I), kDefaultTenths[I]);
  FBlock.SetU8(126, poPortrait);
  FBlock.SetU8(127, static_cast<uint8_t>(TNvPaperSize::Custom));
  FBlock.SetU8(128, rmMM);
  // The handlers capture this, so they hold only while the page stays at one address.
  FBrush.OnChange = [this](TObject *) { BackgroundChanged(); };
  FPicture.OnChange = [this](TObject *) { BackgroundChanged(); };
}

std::size_t TNvPage::Offset(TNvPageLength Length)
{
  // Seven 16-byte slots from offset 4, then the line spacing at 116.
  return 4 + 16 * static_cast<std::size_t>(Length);
}

void TNvPage::ValidateBlock()
{
  if (FBlock.U8(126) > poLandscape)
    FBlock.SetU8(126, poPortrait);
  if (FBlock.U8(127) > static_cast<uint8_t>(TNvPaperSize::Custom))
    FBlock.SetU8(127, static_cast<uint8_t>(TNvPaperSize::Custom));
  if (FBlock.U8(128) > rmPixels)
    FBlock.SetU8(128, rmMM);
  for (int I = 0; I <= static_cast<int>(TNvPageLength::LineSpace); ++I) {
    const auto Length = static_cast<TNvPageLength>(I);
    const double V = Tenths(Length);
    // NaN fails every ordering test, so isfinite has to come first. A width of -5 gets its default
    // 1000, a margin of -5 becomes 0, and 2000000 is cut to 1000000.
    if (!std::isfinite(V) || (NeedsPositive(Length) && V <= 0))
      StoreTenths(Length, kDefaultTenths[I]);
    else if (V < 0)
      StoreTenths(Length, 0);
    else if (V > kMaxTenths)
      StoreTenths(Length, kMaxTenths);
  }
}

void TNvPage::SetColor(TColor Value)
{
  if (Value == Color())
    return;
  FBlock.SetU32(0, Value);
  if (FScore) {
    FScore->InvalidateWindows();
    FScore->Changed();
  }
}

double TNvPage::Tenths(TNvPageLength Length) const
{
  return FBlock.Extended(Offset(Length));
}

double TNvPage::GetLength(TNvPageLength Length) const
{
  return TenthsToUnits(Metrix(), Tenths(Length));
}

double TNvPage::GetValue(int Index) const
{
  // Here left comes before top, the reverse of the enum, so Index cannot simply be cast to
  // TNvPageLength.
  static constexpr TNvPageLength kOrder[] = {
      TNvPageLength::Width,     TNvPageLength::Height,      TNvPageLength::LeftMargin,
      TNvPageLength::TopMargin, TNvPageLength::RightMargin, TNvPageLength::BottomMargin};
  if (Index < 0 || Index >= 6)
    return 0;
  return GetLength(kOrder[Index]);
}

// Width and height are written only under the Custom paper. A value that is
// not a number is refused, and so are zero and negative paper sizes and line
// spacings; a negative margin or interval becomes 0; anything above
// MaxLength (in the unit written) becomes MaxLength.
void TNvPage::SetLength(TNvPageLength Length, double Value)
{
  if ((Length == TNvPageLength::Width || Length == TNvPageLength::Height) &&
      PaperSize() != TNvPaperSize::Custom)
    return;
  if (std::isnan(Value) || (NeedsPositive(Length) && Value <= 0))
    return;
  Value = std::min(std::max(Value, 0.0), MaxLength);
  const double New = UnitsToTenths(Metrix(), Value);
  if (New == Tenths(Length))
    return;
  StoreTenths(Length, New);
  Relayout(false, true);
}

void TNvPage::SetOrientation(TPrinterOrientation Value)
{
  if (Value == Orientation() || Value > poLandscape)
    return;
  FBlock.SetU8(126, Value);
  // Only width and height trade places; the margins keep their sides. A sheet of 2100 by 2970
  // tenths becomes 2970 by 2100.
  const double W = Tenths(TNvPageLength::Width);
  StoreTenths(TNvPageLength::Width, Tenths(TNvPageLength::Height));
  StoreTenths(TNvPageLength::Height, W);
  Relayout(true, true);
}

void TNvPage::SetPaperSize(TNvPaperSize Value)
{
  if (Value == PaperSize() || Value > TNvPaperSize::Custom)
    return;
  FBlock.SetU8(127, static_cast<uint8_t>(Value));
  double W = 0, H = 0;
  // The table is portrait, so landscape swaps: member 1 then gives 2794 by 2159 tenths. Default
  // and Custom have no entry and keep the present lengths.
  if (PaperMillimetres(Value, W, H)) {
    if (Orientation() == poLandscape)
      std::swap(W, H);
    StoreTenths(TNvPageLength::Width, W * 10);
    StoreTenths(TNvPageLength::Height, H * 10);
  }
  Relayout(true, true);
}

void TNvPage::SetMetrix(TNvMetrix Value)
{
  if (Value == Metrix() || Value > rmPixels)
    return;
  // Stored lengths do not depend on the unit, so no layout is needed.
  FBlock.SetU8(128, Value);
  if (FScore)
    FScore->InvalidateRules();
}

void TNvPage::SetFlag(std::size_t Offset, bool Value)
{
  if ((FBlock.U8(Offset) != 0) == Value)
    return;
  FBlock.SetU8(Offset, Value ? 1 : 0);
  Relayout(false, true);
}

void TNvPage::SetTempMetrix(TNvMetrix Unit)
{
  // There is one saved unit: a second call before RestoreMetrix would overwrite the first, so
  // pairs must not nest.
  FSavedMetrix = Metrix();
  FBlock.SetU8(128, Unit);
}

void TNvPage::RestoreMetrix()
{
  FBlock.SetU8(128, FSavedMetrix);
}

int TNvPage::PixelLength(TNvPageLength Length) const
{
  return static_cast<int>(Round(TenthsToUnits(rmPixels, Tenths(Length))));
}

int TNvPage::PixelWidth() const
{
  const double Pixels = TenthsToUnits(rmPixels, Tenths(TNvPageLength::Width));
  // Halved before rounding, so 101.2 pixels give 51; rounding first would give 50.
  return static_cast<int>(Round(Book() ? Pixels / 2 : Pixels));
}

int TNvPage::PixelHeight() const
{
  return PixelLength(TNvPageLength::Height);
}
int TNvPage::PixelLeftMargin() const
{
  return PixelLength(TNvPageLength::LeftMargin);
}
int TNvPage::PixelTopMargin() const
{
  return PixelLength(TNvPageLength::TopMargin);
}
int TNvPage::PixelRightMargin() const
{
  return PixelLength(TNvPageLength::RightMargin);
}
int TNvPage::PixelBottomMargin() const
{
  return PixelLength(TNvPageLength::BottomMargin);
}

void TNvPage::Assign(const TPersistent &Source)
{
  auto *Page = dynamic_cast<const TNvPage *>(&Source);
  if (!Page) {
    TPersistent::Assign(Source);
    return;
  }
  if (Page == this)
    return;
  FBlock = Page->FBlock;
  FBrush.Assign(Page->FBrush);
  FPicture.Assign(Page->FPicture);
  // FScore and the saved unit stay this page's own. The rules are refreshed too, because the
  // copied block may bring another unit.
  Relayout(true, false);
}

bool TNvPage::PaperMillimetres(TNvPaperSize Paper, double &Width, double &Height)
{
  // Both outputs stay untouched when false is returned.
  const int Index = static_cast<int>(Paper);
  if (Index < 1 || Index > 26)
    return false;
  Width = kPapers[Index - 1].Width;
  Height = kPapers[Index - 1].Height;
  return true;
}

void TNvPage::Relayout(bool Rules, bool Changed)
{
  if (!FScore)
    return;
  FScore->Recalculate(0);
  if (Rules)
    FScore->InvalidateRules();
  FScore->InvalidateWindows();
  if (Changed)
    FScore->Changed();
}

void TNvPage::BackgroundChanged()
{
  if (!FScore)
    return;
  FScore->InvalidateWindows();
  FScore->Changed();
}

} // namespace nv
