// nvtool play: the play order of a laid-out score as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fstream>

#include "layout/LayoutFixture.h"
#include "model/NvPlaybackHooks.h"
#include "nvtool/Commands.h"
#include "nvtool/PlayDump.h"
#include "support/TempDir.h"

namespace nv::tool {
namespace {

class PlayCommandTest : public test::LayoutFixture
{
};

// The columns named by the entries, in the order the JSON lists them.
std::vector<int> ColumnsOf(const std::string &Json)
{
  std::vector<int> Columns;
  const std::string Key = "\"column\": ";
  for (size_t At = Json.find(Key); At != std::string::npos; At = Json.find(Key, At + 1))
    Columns.push_back(std::stoi(Json.substr(At + Key.size())));
  return Columns;
}

TEST_F(PlayCommandTest, ListsTheUnfoldedRepeatWithItsTimes)
{
  AddPart(1, 3);
  ColumnMark(1, itRepeatEnd, 0);
  Score.SetAutoMeasure(false); // no filler columns after the music
  Score.Recalculate(0);

  const std::string Json = PlayOrderJson(Score);
  EXPECT_EQ(ColumnsOf(Json), (std::vector<int>{0, 1, 0, 1, 2}));
  const TNvPlayOrder &Order = Piece->PlayOrder;
  ASSERT_EQ(Order.InUse, 5);
  const std::string SecondPass =
      "\"startTimeMs\": " + std::to_string(static_cast<int>(Order.Entries[2].StartTime));
  EXPECT_NE(Json.find(SecondPass), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"truncated\": false"), std::string::npos);
}

// The tool loads a document as the program does with its default
// settings: the dynamics letters give their levels and a fermata lengthens
// its note by half.
TEST_F(PlayCommandTest, ADocumentPlaysWithTheProgramsDefaultDynamics)
{
  test::TempDir Dir;
  const std::string File = Dir / "dynamics.xml";
  std::ofstream(File) << R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1"><measure number="1">
    <attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>
      <clef><sign>G</sign><line>2</line></clef></attributes>
    <direction><direction-type><dynamics><f/></dynamics></direction-type></direction>
    <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
    <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
    <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
    <note><pitch><step>F</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type>
      <notations><fermata/></notations></note>
  </measure></part>
</score-partwise>
)";
  TNvScore Loaded;
  LoadDocument(Loaded, File);
  std::vector<const TNvNote *> Notes;
  const TNvMeasure &Measure = *Loaded.GetPiece(0)->GetPart(0)->GetMeasure(0);
  for (int I = 0; I < Measure.ItemCount(); ++I)
    if (const auto *Note = dynamic_cast<const TNvNote *>(Measure.GetItem(I));
        Note && Note->ItemType() == itNote)
      Notes.push_back(Note);
  ASSERT_EQ(Notes.size(), 4u);
  EXPECT_EQ(Notes[0]->Velocity(), 74) << "forte";
  EXPECT_EQ(Notes[3]->PlayLength(), Notes[3]->Length() * 3 / 2) << "the fermata";
}

} // namespace
} // namespace nv::tool
