// A score with one piece and one part of a few staves and voices, whose
// measures tests fill with notes, rests and marks by tick, value and pitch.
// Every item gets the voice address a reader gives it. Column records (time
// signature, length and clefs in force) are made on request, as the layout
// would make them; the score stays under its update lock, so the layout
// itself never runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {
struct TNvCalcColumn;
}

namespace nv::test {

// A pitch byte: octave x 16 + step (0 C .. 6 B; middle C is octave 5).
constexpr uint8_t MakePitch(int Octave, int Step)
{
  return static_cast<uint8_t>(Octave * 16 + Step);
}

// Names the tests of a table of cases (INSTANTIATE_TEST_SUITE_P) after the
// cases' Name fields.
struct CaseName
{
  template <typename Info> std::string operator()(const Info &I) const { return I.param.Name; }
};

class MeasureBuilder
{
public:
  // One staff per entry of VoicesPerStaff, with that many voices, and
  // Measures empty measures.
  explicit MeasureBuilder(std::vector<int> VoicesPerStaff = {1}, int Measures = 1);
  ~MeasureBuilder();
  MeasureBuilder(const MeasureBuilder &) = delete;
  MeasureBuilder &operator=(const MeasureBuilder &) = delete;

  TNvScore &Score() { return FScore; }
  TNvPiece &Piece() { return *FPiece; }
  TNvPart &Part() { return *FPart; }
  TNvMeasure &Measure(int Index = 0) { return *FPart->GetMeasure(Index); }

  // The voice address of voice Voice of staff Staff.
  TNvVoiceAddress Address(int Staff = 0, int Voice = 0) const;

  // A note appended to the measure's list; Length 0 sounds as long as
  // Value.
  TNvNote &AddNote(int Tick, int Value, uint8_t Pitch, int Staff = 0, int Voice = 0,
                   int MeasureIndex = 0, int Length = 0);
  TNvPause &AddRest(int Tick, int Value, int Staff = 0, int Voice = 0, int MeasureIndex = 0,
                    int Length = 0);
  // A mark of Type (Kind 0) appended to the measure's list.
  TNvMark &AddMark(uint8_t Type, int Tick, int Value, int Staff = 0, int Voice = 0,
                   int MeasureIndex = 0);

  // Column records for measures 0..MeasureIndex as the layout makes them:
  // each with its measure index, Signature (0 = none) and its length (the
  // signature's, or 512 without one), the signature carried on, and a
  // staff record per staff. Answers the record of MeasureIndex.
  TNvCalcColumn &SetTime(uint16_t Signature, int MeasureIndex = 0);
  // A clef mark of Code at Tick on a staff of a measure, entered into the
  // measure and into the clef list of its column record (made with a 4/4
  // signature when there is none).
  TNvMark &SetClef(uint8_t Code, int Staff = 0, int MeasureIndex = 0, int Tick = 0);

private:
  void Stamp(TNvItem &Item, int Staff, int Voice);

  // Declared before the score: the piece lists them until the score ends.
  std::vector<std::unique_ptr<TNvCalcColumn>> FColumns;
  TNvScore FScore;
  TNvPiece *FPiece = nullptr;
  TNvPart *FPart = nullptr;
};

} // namespace nv::test
