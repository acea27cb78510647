// Imports arbitrary bytes as a MIDI file into a score with an attached view,
// as a load does. The first byte picks the import options (one staff,
// triplets, automatic clefs, track-name labels, the quantize grid and the
// voices per staff), the rest is the file. A file that is not MIDI is
// refused; anything else imports and lays out without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/import/NvMidiImport.h"
#include "model/score/NvScore.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"
// The fuzz build links no test support: the fake view comes in whole.
#include "support/FakeScoreView.cpp"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // Labels and the layout measure text: the toolkit, headless.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  if (size < 1)
    return 0;
  const std::uint8_t Options = data[0];
  nv::TNvScore Score;
  nv::test::TFakeScoreView View;
  Score.AttachWindow(&View);
  Score.MidiImport.OneStaff = Options & 1;
  Score.MidiImport.Triplet = (Options >> 1) & 1;
  Score.MidiImport.AutoClefs = (Options >> 2) & 1;
  Score.MidiImport.TrackNames = (Options >> 3) & 1;
  static constexpr std::uint16_t kGrids[] = {32, 8, 128, 16};
  Score.MidiImport.Quantize = kGrids[(Options >> 4) & 3];
  Score.MidiImport.VoiceCount = static_cast<std::uint8_t>(1 + ((Options >> 6) & 3));
  nv::TMemoryStream Stream(data + 1, size - 1);
  try {
    nv::ImportMIDI(Score, Stream);
  } catch (const nv::Exception &) {
    // Not MIDI at all: refused with a message.
  }
  Score.DetachWindow(&View);
  return 0;
}
