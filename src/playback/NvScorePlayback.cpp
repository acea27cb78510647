// TNvScore: the plug-in handles that playback sends with each part's
// messages.
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"

namespace nv {

void TNvScore::RefreshVstHandles()
{
  if (!OnGetVSTHandle)
    return;
  for (int P = 0; P < PieceCount(); ++P) {
    TNvPiece *Piece = GetPiece(P);
    for (int A = 0; Piece && A < Piece->PartCount(); ++A)
      if (TNvPart *Part = Piece->GetPart(A))
        Part->VstHandle = Part->VstName().empty() ? 0 : OnGetVSTHandle(this, Part->VstName());
  }
}

} // namespace nv
