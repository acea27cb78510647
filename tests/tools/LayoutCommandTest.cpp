// nvtool layout: the measure columns of a laid-out score as JSON, from a
// score built in code and from a document on disk.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/LayoutDump.h"
#include "platform/graphics/Fonts.h"
#include "support/DocumentWriter.h"
#include "support/MeasureBuilder.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "tools/ExpectedFile.h"

namespace nv::tool {
namespace {

using test::MakePitch;

// Checks the JSON that LayoutJson makes of a score in three ways: single fields searched as text,
// a whole dump against an expected file, and the output of RunLayout against LayoutJson of the
// same document loaded in the test. The scores built in code are changed first and laid out by
// EndUpdate, so the settings a dump depends on come before that call. The music fonts are
// registered once, before the first test of the suite lays anything out.
class LayoutCommandTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(test::ProgramDir()); }
};

TEST_F(LayoutCommandTest, ColumnsWithTheirTimeAndRecords)
{
  test::MeasureBuilder M({1}, 2);
  // The high byte is the count and the low byte the unit, so the dump has the number 772 (3 * 256
  // + 4) beside the text "3/4". Three quarters of 128 ticks give the length of 384, and at 60
  // beats a minute they last 3 * 1000 = 3000 ms.
  M.Piece().Block().SetU16(6, 0x0304); // 3/4 at the piece's tempo of 60
  M.Piece().SetTitle("Minuet");
  M.AddNote(0, 128, MakePitch(5, 0));
  M.Score().SetAutoMeasure(false); // no filler columns after the music
  M.Score().EndUpdate();           // the builder's lock: lays the score out

  const std::string Json = LayoutJson(M.Score());
  const auto Has = [&](const std::string &Text) { return Json.find(Text) != std::string::npos; };
  EXPECT_TRUE(Has("\"title\": \"Minuet\"")) << Json;
  EXPECT_TRUE(Has("\"columnCount\": 2")) << Json;
  EXPECT_TRUE(Has("\"startTick\": 384")) << Json;
  EXPECT_TRUE(Has("\"length\": 384")) << Json;
  EXPECT_TRUE(Has("\"signature\": 772")) << Json;
  EXPECT_TRUE(Has("\"timeSignature\": \"3/4\"")) << Json;
  EXPECT_TRUE(Has("\"durationMs\": 3000.0")) << Json;
  // The first column holds the staff marker, the note's head and stem.
  const TNvCalcColumn &First = *M.Piece().ColumnRecords()[0];
  EXPECT_GE(First.RecordCount(), 3);
  EXPECT_TRUE(Has("\"records\": " + std::to_string(First.RecordCount()))) << Json;
  EXPECT_TRUE(Has("\"timeSlots\": " + std::to_string(First.TimeSlots.size()))) << Json;
}

TEST_F(LayoutCommandTest, PagesWithTheirSystemsAndColumns)
{
  test::MeasureBuilder M({1, 2}, 24);
  M.Piece().Block().SetU16(6, 0x0404);
  for (int I = 0; I < 24; ++I)
    for (int Q = 0; Q < 4; ++Q)
      M.AddNote(Q * 128, 128, MakePitch(5, Q), 0, 0, I);
  M.Score().Page().SetPaperSize(TNvPaperSize::A4);
  M.Score().SetAlign(106);
  M.Score().EndUpdate();
  const std::string Json = LayoutJson(M.Score());
  EXPECT_NE(Json.find("\"pageCount\": 1"), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"systems\": ["), std::string::npos) << Json;
  ExpectMatchesFile(Json, "layout_pages.json");
}

TEST_F(LayoutCommandTest, PrintsTheLayoutOfADocument)
{
  test::TempDir Dir;
  const std::string Path = Dir / "generated.sfd";
  const std::vector<uint8_t> Bytes = test::WriteDocument(test::GeneratedDocument(2, 3));
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));

  std::ostringstream Out;
  std::ostringstream Err;
  EXPECT_EQ(RunLayout({Path}, Out, Err), kExitOk) << Err.str();
  TNvScore Score;
  LoadDocument(Score, Path);
  EXPECT_EQ(Out.str(), LayoutJson(Score));
  EXPECT_NE(Out.str().find("\"columns\""), std::string::npos);

  std::ostringstream None;
  EXPECT_EQ(RunLayout({}, None, Err), kExitUsage);
  EXPECT_EQ(RunLayout({Dir / "missing.sfd"}, None, Err), kExitFailed);
  // Both failing runs write to the same stream, so one check shows that neither printed part of a
  // layout.
  EXPECT_TRUE(None.str().empty());
}

} // namespace
} // namespace nv::tool
