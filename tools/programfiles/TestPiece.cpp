#include "programfiles/TestPiece.h"

#include "support/MidiFileWriter.h"

namespace nv::programfiles {

using test::MidiTrack;

// Four bars at 120 beats a minute (about eight seconds): a piano melody over
// strings, a bass line and a drum groove, so that a listener hears whether
// programs, channels and percussion reach the device.
std::vector<uint8_t> TestPieceFile()
{
  constexpr uint32_t kBeat = 480;
  MidiTrack Conductor;
  Conductor.Name("Test").Tempo(0, 500000).TimeSignature(0, 4, 2).KeySignature(0, 0);

  MidiTrack Piano;
  Piano.Name("Piano").Program(0, 0, 0).Controller(0, 7, 100, 0);
  const int Melody[] = {60, 64, 67, 72, 71, 67, 64, 62, 60, 65, 69, 72, 71, 67, 62, 60};
  for (uint32_t I = 0; I < 16; ++I)
    Piano.Note(I * kBeat, kBeat - 40, Melody[I], 96, 0);

  MidiTrack Strings;
  Strings.Name("Strings").Program(0, 48, 1).Controller(0, 7, 80, 1).Controller(0, 10, 40, 1);
  const int Chords[4][3] = {{48, 55, 64}, {43, 50, 59}, {41, 48, 57}, {43, 50, 59}};
  for (uint32_t Bar = 0; Bar < 4; ++Bar)
    for (int Key : Chords[Bar])
      Strings.Note(Bar * 4 * kBeat, 4 * kBeat - 20, Key, 70, 1);

  MidiTrack Bass;
  Bass.Name("Bass").Program(0, 32, 2).Controller(0, 10, 88, 2);
  const int Roots[4] = {36, 31, 29, 31};
  for (uint32_t Bar = 0; Bar < 4; ++Bar)
    for (uint32_t Beat = 0; Beat < 4; Beat += 2)
      Bass.Note((Bar * 4 + Beat) * kBeat, 2 * kBeat - 40, Roots[Bar], 100, 2);

  MidiTrack Drums;
  Drums.Name("Drums");
  for (uint32_t Beat = 0; Beat < 16; ++Beat) {
    const uint32_t At = Beat * kBeat;
    Drums.Note(At, kBeat / 4, Beat % 2 == 0 ? 36 : 38, 100, 9); // bass drum, snare
    Drums.Note(At, kBeat / 4, 42, 70, 9);                       // closed hi-hat
    Drums.Note(At + kBeat / 2, kBeat / 4, 42, 60, 9);
  }
  Drums.Note(16 * kBeat, kBeat, 49, 110, 9); // crash on the closing beat
  Piano.Note(16 * kBeat, 2 * kBeat, 60, 100, 0);
  Piano.Note(16 * kBeat, 2 * kBeat, 72, 100, 0);

  return test::MidiFile(1, static_cast<uint16_t>(kBeat), {Conductor, Piano, Strings, Bass, Drums});
}

} // namespace nv::programfiles
