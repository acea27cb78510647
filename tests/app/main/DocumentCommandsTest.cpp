// The document commands' rules: enabled states, zoom steps, the command line.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/main/DocumentCommands.h"

namespace nv {
namespace {

// Keyed by name, the states can be checked without relying on the order of the list. The tests
// read them with at(), which throws for a command that is missing instead of quietly adding a
// false one.
std::map<std::string, bool> StatesOf(const TDocumentState &S)
{
  std::map<std::string, bool> M;
  for (const TCommandEnabled &C : DocumentCommandStates(S))
    M[C.Name] = C.Enabled;
  return M;
}

TEST(DocumentCommandsTest, CommandStatesFollowTheDocumentItsViewAndPlayback)
{
  struct Row
  {
    TDocumentState State;
    bool Play, Stop, Save, Print, Close;
  };
  // The flags are document, view, playing and modified. Play needs a document with a view and no
  // playback, Stop a document and playback, Save a document that is modified; Print and Close need
  // only the document.
  const Row Rows[] = {
      {{false, false, false, false}, false, false, false, false, false},
      {{true, false, false, false}, false, false, false, true, true},
      {{true, true, false, false}, true, false, false, true, true},
      {{true, true, true, false}, false, true, false, true, true},
      // Another tab plays while this one has no view: only Stop.
      {{true, false, true, false}, false, true, false, true, true},
      {{true, true, false, true}, true, false, true, true, true},
      // A modified flag without a document enables nothing.
      {{false, true, true, true}, false, false, false, false, false},
  };
  for (const Row &R : Rows) {
    auto M = StatesOf(R.State);
    SCOPED_TRACE(testing::Message()
                 << R.State.Document << R.State.View << R.State.Playing << R.State.Modified);
    EXPECT_EQ(M.at("APlay"), R.Play);
    // Commands that share a rule share a column: recording goes with Play, the preview with Print,
    // and the zoom controls with Close.
    EXPECT_EQ(M.at("ARecord"), R.Play);
    EXPECT_EQ(M.at("AStop"), R.Stop);
    EXPECT_EQ(M.at("ASave"), R.Save);
    EXPECT_EQ(M.at("APrint"), R.Print);
    EXPECT_EQ(M.at("APreview"), R.Print);
    EXPECT_EQ(M.at("AClose"), R.Close);
    EXPECT_EQ(M.at("EZoom"), R.Close);
    EXPECT_EQ(M.at("MIZoom"), R.Close);
  }
}

TEST(DocumentCommandsTest, ZoomStepsStayWithin25And900)
{
  EXPECT_EQ(ZoomedIn(100), 125);
  // A step is 25, and the ends hold: 875 reaches 900, and a further step stays there.
  EXPECT_EQ(ZoomedIn(875), 900);
  EXPECT_EQ(ZoomedIn(900), 900);
  EXPECT_EQ(ZoomedOut(50), 25);
  EXPECT_EQ(ZoomedOut(25), 25);
  // The field: a number within 25..899, 100 for what is none.
  EXPECT_EQ(ZoomOfField("250"), 250);
  EXPECT_EQ(ZoomOfField("x"), 100);
  EXPECT_EQ(ZoomOfField(""), 100);
  // A number out of range gives no value at all, unlike text that is no number, which gives 100.
  // The field refuses 900 although zooming in by steps reaches it.
  EXPECT_EQ(ZoomOfField("900"), std::nullopt);
  EXPECT_EQ(ZoomOfField("24"), std::nullopt);
  EXPECT_EQ(ZoomOfField("899"), 899);
  // Each caption in the menu must lead back to the percentage it was made from.
  for (int Percent : ZoomMenuPercents)
    EXPECT_EQ(ZoomOfMenuCaption(ZoomMenuCaption(Percent)), Percent);
  EXPECT_EQ(ZoomMenuCaption(25), "25 %");
}

TEST(DocumentCommandsTest, CommandLineOpensExistingFilesThenPlaysOrPrints)
{
  // Paths are taken from the working folder /w and kept whole.
  const std::set<std::string> Existing = {"/w/a.sfd", "/w/A.MID", "/w/b.xml",
                                          "/w/x.txt", "/w/c.kar", "/d/e.sfd"};
  // The parser asks this function whether a file exists, so the test needs no real files.
  auto Exists = [&](const std::string &P) { return Existing.count(P) > 0; };
  struct Row
  {
    std::vector<std::string> Args;
    std::vector<std::string> Files;
    std::vector<std::string> Missing;
    TCommandLineFinish Finish;
  };
  // /a plays and /p prints, in either case, and the last one given wins. An unsupported file is
  // passed over whether it exists or not, while a missing score is reported. Dots in a path are
  // resolved, so "../d/e.sfd" from /w becomes /d/e.sfd, and a file named twice is listed twice.
  const Row Rows[] = {
      {{"a.sfd", "/p", "/a"}, {"/w/a.sfd"}, {}, cfPlay},
      {{"/A", "./a.sfd", "/P"}, {"/w/a.sfd"}, {}, cfPrint},
      {{"missing.sfd"}, {}, {"/w/missing.sfd"}, cfNone},
      {{"x.txt", "gone.txt", ""}, {}, {}, cfNone},
      {{"A.MID", "b.xml", "c.kar"}, {"/w/A.MID", "/w/b.xml", "/w/c.kar"}, {}, cfNone},
      {{"/d/e.sfd", "sub/../a.sfd", "../d/e.sfd"},
       {"/d/e.sfd", "/w/a.sfd", "/d/e.sfd"},
       {},
       cfNone},
      {{}, {}, {}, cfNone},
  };
  for (const Row &R : Rows) {
    TCommandLine Line = ParseCommandLine(R.Args, Exists, "/w");
    EXPECT_EQ(Line.Files, R.Files);
    EXPECT_EQ(Line.Missing, R.Missing);
    EXPECT_EQ(Line.Finish, R.Finish);
  }
  // The extension decides, in any case, and it needs its dot: a file called just "mid" does not
  // count.
  EXPECT_TRUE(AsksMidiImportOptions("A.MID"));
  EXPECT_TRUE(AsksMidiImportOptions("x.Midi"));
  EXPECT_TRUE(AsksMidiImportOptions("song.kar"));
  EXPECT_FALSE(AsksMidiImportOptions("song.rmi"));
  EXPECT_FALSE(AsksMidiImportOptions("song.sfd"));
  EXPECT_FALSE(AsksMidiImportOptions("mid"));
}

} // namespace
} // namespace nv
