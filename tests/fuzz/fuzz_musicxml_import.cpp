// Imports arbitrary bytes as a MusicXML file into a score with an attached
// view, under the update lock as a load does. A file that is not MusicXML is
// refused with a message; anything else imports without a crash or a hang,
// and after a whole import every note, rest and grace group stands in a
// staff and voice that its part has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/import/NvXmlImport.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"
// The fuzz build links no test support: the fake view comes in whole.
#include "support/FakeScoreView.cpp"

namespace {

// The staff and voice byte of an item names a voice of its part.
void CheckVoice(const nv::TNvPart &Part, uint8_t StaffVoice)
{
  const nv::TNvStaff *Staff = Part.GetStaff(nv::StaffOfByte(StaffVoice));
  if (!Staff || nv::VoiceOfByte(StaffVoice) >= Staff->VoiceCount())
    std::abort();
}

void CheckScore(const nv::TNvScore &Score)
{
  for (int P = 0; P < Score.PieceCount(); ++P) {
    const nv::TNvPiece &Piece = *Score.GetPiece(P);
    for (int Q = 0; Q < Piece.PartCount(); ++Q) {
      const nv::TNvPart &Part = *Piece.GetPart(Q);
      for (int M = 0; M < Part.MeasureCount(); ++M)
        for (nv::TNvItem *Item : Part.GetMeasure(M)->Items()) {
          if (auto *Note = dynamic_cast<nv::TNvNote *>(Item)) {
            CheckVoice(Part, Note->StaffVoice());
            if (Note->VoiceAddress.Voice >= Part.VoiceCount())
              std::abort();
          } else if (auto *Rest = dynamic_cast<nv::TNvPause *>(Item)) {
            CheckVoice(Part, Rest->StaffVoice());
          } else if (auto *Group = dynamic_cast<nv::TNvVorschlag *>(Item)) {
            CheckVoice(Part, Group->StaffVoice());
          }
        }
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // Page texts are measured in their fonts: the toolkit, headless.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  nv::TNvScore Score;
  nv::test::TFakeScoreView View;
  Score.AttachWindow(&View);
  nv::TMemoryStream Stream(data, size);
  Score.BeginUpdate();
  bool Whole = false;
  try {
    nv::ImportMusicXML(Score, Stream);
    Whole = true;
  } catch (const nv::Exception &) {
    // Not MusicXML, a layout number that is no number, or a finishing
    // error: refused with a message.
  }
  Score.EndUpdate();
  if (Whole)
    CheckScore(Score);
  Score.DetachWindow(&View);
  return 0;
}
