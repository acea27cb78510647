// The program-file resolver, and the program files the build writes into the
// program folder, read back through the program's own readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/main/ProgramFiles.h"
#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/rtl/FilePaths.h"
#include "playback/NvPlayOrder.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

// Resolves program-file names against a folder, then loads the two files found through
// test::ProgramDir() and checks what the loaded scores contain. The resolver test builds a
// throwaway tree with Touch, which creates the parent folders because an output stream makes none.
// The other tests pass the resolved path to TNvScore::LoadFromFile and walk pieces, parts,
// measures and items. Piece counts are asserted before pieces are indexed, and play time is read
// only after BuildScorePlayOrder has run on the score.
void Touch(const std::filesystem::path &Path)
{
  std::filesystem::create_directories(Path.parent_path());
  std::ofstream(Path) << "x";
}

TEST(ProgramFilesTest, NamesResolveUnderTheProgramFolderWithoutRegardToCase)
{
  test::TempDir Dir;
  Touch(Dir.Path() / "templates" / "Test.MID");
  Touch(Dir.Path() / "DemoFiles" / "examples.sfd");
  const std::string Folder = Dir.Path().string() + "/";
  struct
  {
    // Names differ from the disk in letter case and delimiter, while the expected path carries the
    // spelling on disk: TEMPLATES/TEST.mid must come back as templates/Test.MID.
    const char *Name;
    std::string Expected;
  } Cases[] = {
      {"Templates\\test.mid", Folder + "templates/Test.MID"},
      {"TEMPLATES/TEST.mid", Folder + "templates/Test.MID"},
      {"DemoFiles\\Examples.SFD", Folder + "DemoFiles/examples.sfd"},
      // Nothing matches: the name as written, with "/" delimiters.
      {"Templates\\missing.mid", Folder + "Templates/missing.mid"},
      {"Other\\test.mid", Folder + "Other/test.mid"},
  };
  for (const auto &Case : Cases)
    EXPECT_EQ(ProgramFilePath(Folder, Case.Name), Case.Expected) << Case.Name;
  // The folder may come without its delimiter; an absolute name stands alone.
  EXPECT_EQ(ProgramFilePath(Dir.Path().string(), "templates\\test.mid"),
            Folder + "templates/Test.MID");
  // The folder given here plays no part, yet the absolute name still has its letter case matched
  // to the disk.
  EXPECT_EQ(ProgramFilePath("/nowhere/", Folder + "TEMPLATES/test.mid"),
            Folder + "templates/Test.MID");
}

TEST(ProgramFilesTest, TheTestPieceIsAShortGeneralMidiPiece)
{
  const std::string File = ProgramFilePath(test::ProgramDir(), "Templates\\test.mid");
  ASSERT_TRUE(FileExists(File)) << File;
  TNvScore Score;
  Score.LoadFromFile(File);
  ASSERT_GE(Score.PieceCount(), 1);
  const TNvPiece &Piece = *Score.GetPiece(0);
  EXPECT_GE(Piece.PartCount(), 4); // piano, strings, bass, drums
  BuildScorePlayOrder(Score);
  const double Milliseconds = ScorePlayTime(Score);
  EXPECT_GT(Milliseconds, 5000);
  EXPECT_LT(Milliseconds, 15000);
}

TEST(ProgramFilesTest, TheExampleDocumentOpensWithItsPieces)
{
  const std::string File = ProgramFilePath(test::ProgramDir(), "DemoFiles\\examples.sfd");
  ASSERT_TRUE(FileExists(File)) << File;
  TNvScore Score;
  Score.LoadFromFile(File);
  ASSERT_EQ(Score.PieceCount(), 3);
  const char *Titles[] = {"Melody", "Duet", "Chords"};
  // Runs parallel to Titles: piece 1, "Duet", must have two parts.
  const int Parts[] = {1, 2, 1};
  for (int I = 0; I < 3; ++I) {
    const TNvPiece &Piece = *Score.GetPiece(I);
    EXPECT_EQ(Piece.Title(), Titles[I]);
    ASSERT_EQ(Piece.PartCount(), Parts[I]) << Titles[I];
    for (int P = 0; P < Piece.PartCount(); ++P) {
      const TNvPart &Part = *Piece.GetPart(P);
      ASSERT_GT(Part.MeasureCount(), 0);
      // Counts by class, so items that are not TNvNote add nothing; the total is per part, not per
      // piece.
      int Notes = 0;
      for (int M = 0; M < Part.MeasureCount(); ++M)
        for (int N = 0; N < Part.GetMeasure(M)->ItemCount(); ++N)
          Notes += dynamic_cast<const TNvNote *>(Part.GetMeasure(M)->GetItem(N)) != nullptr;
      EXPECT_GE(Notes, 4) << Titles[I] << " part " << P;
    }
  }
  BuildScorePlayOrder(Score);
  EXPECT_GT(ScorePlayTime(Score), 10000);
}

// The chord piece's dynamic stands under the staff, clear of the whole-note
// chord's lowest head.
TEST(ProgramFilesTest, TheExampleDynamicStandsUnderItsChord)
{
  TNvScore Score;
  Score.LoadFromFile(ProgramFilePath(test::ProgramDir(), "DemoFiles\\examples.sfd"));
  ASSERT_EQ(Score.PieceCount(), 3);
  // Indexes start at 0: the third piece, its first part, that part's third measure.
  const TNvMeasure &Bar = *Score.GetPiece(2)->GetPart(0)->GetMeasure(2);
  const TNvCalcItem *Dynamic = nullptr;
  int Lowest = 0;
  int Notes = 0;
  for (int I = 0; I < Bar.ItemCount(); ++I) {
    const TNvItem *Item = Bar.GetItem(I);
    if (const auto *Mark = dynamic_cast<const TNvMark *>(Item); Mark && Mark->ItemType() == itDynamics)
      Dynamic = Mark->CalcItem();
    if (const auto *Note = dynamic_cast<const TNvNote *>(Item); Note && Note->CalcItem()) {
      // Vertical positions grow downwards, so the largest Bottom belongs to the lowest head. Notes
      // without a calculated item are left out because they have no bounds to read.
      Lowest = std::max(Lowest, Note->CalcItem()->Bounds.Bottom);
      ++Notes;
    }
  }
  ASSERT_NE(Dynamic, nullptr);
  EXPECT_EQ(Notes, 4);
  // Strictly greater: a dynamic whose top merely touches the lowest head fails.
  EXPECT_GT(Dynamic->Bounds.Top, Lowest);
}

} // namespace
} // namespace nv
