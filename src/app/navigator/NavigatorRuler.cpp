/*
 * Converts between measure columns and pixels along the ruler, and decides which columns are
 * numbered and how rehearsal marks read.
 */
#include "app/navigator/NavigatorRuler.h"

#include <cmath>

#include "model/NvRoutins.h"

namespace nv {

std::optional<TNavigatorScale> NavigatorScale(int Extent, int TotalColumns)
{
  const int Length = Extent - 2 * kRulerMargin;
  if (TotalColumns <= 0 || Length <= 0)
    return std::nullopt;
  TNavigatorScale Scale;
  // An extent of 820 leaves 800 pixels; 100 columns get 8 each and a label step of 20.
  Scale.PixelsPerColumn = double(Length) / TotalColumns;
  Scale.LabelStep = NavigatorLabelStep(Scale.PixelsPerColumn);
  return Scale;
}

int NavigatorLabelStep(double PixelsPerColumn)
{
  if (PixelsPerColumn < 0.3)
    return 1000;
  if (PixelsPerColumn < 1)
    return 100;
  if (PixelsPerColumn < 2)
    return 50;
  if (PixelsPerColumn < 10)
    return 20;
  if (PixelsPerColumn < 20)
    return 10;
  return 1;
}

int RulerPlace(double Columns, double PixelsPerColumn)
{
  return static_cast<int>(std::lround(Columns * PixelsPerColumn)) + kRulerMargin;
}

int RulerColumnAt(int Along, double PixelsPerColumn)
{
  if (PixelsPerColumn <= 0)
    return -1;
  const double Index = (Along - 6) / PixelsPerColumn;
  // The sign is tested before the cast, which would turn -0.5 into column 0. The upper end is
  // open, so the caller must check the result against the column count.
  return Index < 0 ? -1 : static_cast<int>(Index);
}

bool RulerLabelled(int Index, int LabelStep)
{
  return LabelStep > 0 && Index % LabelStep == 0;
}

std::string RehearsalLabel(int Number, std::uint8_t Style)
{
  if ((Style >> 6) == 2)
    return std::to_string(Number);
  // IntToLetters counts from 0, while rehearsal numbers start at 1.
  return IntToLetters(Number - 1);
}

} // namespace nv
