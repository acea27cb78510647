// Helpers of the tests of the column build: the columns of a piece built
// again after a recalculation, so that their records hold the boxes the
// build gives them (relative to their tick and staff, before pagination
// places them), and what the measuring canvas answers for texts in a face
// at a measuring size, so that expected sizes are computed as the layout
// measures them.
#pragma once

#include <string>

#include "layout/NvRecalculate.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"

#include "platform/graphics/Fonts.h"
#include "platform/graphics/TextMeasure.h"

namespace nv::test {

// Recalculates the score, then builds the first Columns columns of its
// first piece again in order.
inline void LayOutColumnsOnly(TNvScore &Score, int Columns)
{
  Score.Recalculate(0);
  for (int I = 0; I < Columns; ++I)
    BuildColumn(Score, 0, I);
}

inline TFontData MeasuringFont(const std::string &Face, int Size)
{
  TFont Font;
  Font.SetPixelsPerInch(96);
  Font.SetName(Face);
  Font.SetSize(Size);
  return Font.Data();
}

inline int MeasuredWidth(const std::string &Face, int Size, const std::string &Text)
{
  return TextWidth(MeasuringFont(Face, Size), Text);
}

// The cell height of "A", which the layout takes as a text line's height.
inline int MeasuredHeightOfA(const std::string &Face, int Size)
{
  return TextExtent(MeasuringFont(Face, Size), "A").cy;
}

} // namespace nv::test
