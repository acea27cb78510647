// TNvWindow: conversions between document units (a pixel at 96 dpi and
// zoom 100), internal units (an eighth of a document unit, the unit of the
// layout records) and device pixels at the view's zoom and resolution.
// Divisions truncate toward zero; products are taken in 64 bits.
#include <cstdint>

#include "layout/NvCalcRecords.h"
#include "model/score/NvPage.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"
#include "view/NvWindow.h"

namespace nv {

int TNvWindow::DocToPixels(int V) const
{
  return static_cast<int>(static_cast<int64_t>(V) * FZoom * FScreenPPI / 9600);
}

int TNvWindow::PixelsToInternalUnits(int V) const
{
  if (FZoom <= 0 || FScreenPPI <= 0)
    return 0;
  return static_cast<int>(static_cast<int64_t>(V) * 8 * 9600 / FZoom / FScreenPPI);
}

int TNvWindow::InternalUnitsToPixels(int V) const
{
  return DocToPixels(V) / 8;
}

int TNvWindow::StaffSpacingPixels(const TNvStaff &Staff) const
{
  if (!FScore)
    return 0;
  const double LineSpace = FScore->Page().Tenths(TNvPageLength::LineSpace);
  const double Product =
      LineSpace * 96.0 * FScore->Scale() * Staff.SizePercent() * FZoom * FScreenPPI / 96.0;
  if (Staff.Tablature() > 0)
    return static_cast<int>(Round(Product * 13.0 / 2540000000.0));
  return static_cast<int>(Round(Product / 254000000.0));
}

TPoint TNvWindow::ClientToDocument(TPoint P) const
{
  P.X += FHorzBar->Position();
  P.Y += FVertBar->Position();
  if (FRule->Visible()) {
    P.X -= FRule->Width();
    P.Y -= FRule->Width();
  }
  return P;
}

TRect TNvWindow::CalcItemRectToClient(const TNvCalcItem &Record, const TRect &Bounds) const
{
  TRect R{InternalUnitsToPixels(Bounds.Left), InternalUnitsToPixels(Bounds.Top),
          InternalUnitsToPixels(Bounds.Right), InternalUnitsToPixels(Bounds.Bottom)};
  const TNvCalcLine *Line = Record.Line;
  if ((Record.Flags & kCalcNominalSpacing) && Line && Line->NominalSpacing != 0) {
    const int Top = InternalUnitsToPixels(Line->TopY);
    R.Top = static_cast<int>(static_cast<int64_t>(Bounds.Top) * Line->PaintedSpacing /
                             Line->NominalSpacing) +
            Top;
    R.Bottom = static_cast<int>(static_cast<int64_t>(Bounds.Bottom) * Line->PaintedSpacing /
                                Line->NominalSpacing) +
               Top;
  }
  return R;
}

} // namespace nv
