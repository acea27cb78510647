// Visiting every measure, or every item of every measure, of every part of
// every piece, for the steps that run over the whole score.
#pragma once

#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"

namespace nv {

template <typename Fn> void ForEachMeasure(TNvScore &Score, Fn Visit)
{
  for (int P = 0; P < Score.PieceCount(); ++P) {
    TNvPiece *Piece = Score.GetPiece(P);
    for (int A = 0; Piece && A < Piece->PartCount(); ++A) {
      TNvPart *Part = Piece->GetPart(A);
      for (int M = 0; Part && M < Part->MeasureCount(); ++M)
        if (TNvMeasure *Measure = Part->GetMeasure(M))
          Visit(*Measure);
    }
  }
}

template <typename Fn> void ForEachMeasureItem(TNvScore &Score, Fn Visit)
{
  ForEachMeasure(Score, [&Visit](TNvMeasure &Measure) {
    for (int I = 0; I < Measure.ItemCount(); ++I)
      if (TNvItem *Item = Measure.GetItem(I))
        Visit(*Item);
  });
}

} // namespace nv
