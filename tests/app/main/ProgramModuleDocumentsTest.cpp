// Documents in the main window: opening from the command line, a file that
// cannot be read, the same file again, Close and Close all, zoom.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/dialogs/ModalAnswer.h"
#include "app/dialogs/Statistic.h"
#include "app/documents/FileEditor.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "components/controls/KaCharButton.h"
#include "components/controls/MessageBlock.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "model/DocumentReaderSample.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/HtmlView.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

// Drives a main window built by test::MakeProgramModule and checks its tabs, Windows menu entries,
// actions and notices as documents are opened, reloaded, zoomed, followed by link and closed. Each
// test has its own temporary folder, settings store and Notices list, into which the window's
// messages go. Tests that need a corpus file or the demo document skip when it is absent. Message
// boxes and external links are answered through hooks outside the window, so TearDown clears them.
// After a successful reload the active editor has to be fetched again, because a fresh one takes
// over the tab.
class ProgramModuleDocumentsTest : public testing::Test
{
protected:
  // The hooks outlive the window, and the lambdas that tests put in them capture test locals by
  // reference. Left in place, they would be called by a later test after those locals are gone.
  void TearDown() override
  {
    ModalAnswer<TFMessageBlock>() = {};
    ExternalLinkOpener() = {};
    ResetNameTables();
  }

  // The window works on the fixture's Store and Notices, so a test can read a stored setting or a
  // message straight after a command.
  std::unique_ptr<TFProgramModule> Make(std::vector<std::string> Arguments = {})
  {
    return test::MakeProgramModule(Store, Notices, std::move(Arguments));
  }

  // Returns "" both when there is no corpus folder and when the one file is missing; callers take
  // an empty path as the sign to skip.
  std::string Corpus(const std::string &Name)
  {
    const std::string Dir = test::CorpusDir();
    if (Dir.empty() || !std::filesystem::exists(Dir + "/musicxml-suite/" + Name))
      return "";
    return Dir + "/musicxml-suite/" + Name;
  }

  // Replaces a file that already has this name, which is how tests damage a document that is open.
  // The stream is a temporary, so the file is closed and complete before the path is returned.
  std::string Written(const std::string &Name, const std::string &Text)
  {
    const std::string Path = Dir / Name;
    std::ofstream(Path) << Text;
    return Path;
  }

  // The demo document of the program folder, whole.
  static std::filesystem::path Demo()
  {
    return std::filesystem::path(test::ProgramDir()) / "DemoFiles" / "examples.sfd";
  }
  // A copy of the demo document; empty without one.
  std::string DemoCopy(const std::string &Name)
  {
    if (!std::filesystem::exists(Demo()))
      return "";
    // Without the overwrite option copy_file fails on an existing target, and a test could not
    // restore a document it had damaged.
    std::filesystem::copy_file(Demo(), Dir / Name,
                               std::filesystem::copy_options::overwrite_existing);
    return Dir / Name;
  }

  // Shows the main window with the file open; the file's tab, or null.
  static TFFileEditor *ShownWithDocument(TFProgramModule &Main, const std::string &Path)
  {
    Main.Show();
    Main.OpenDocument(Path, false);
    return Main.GetActiveEditor();
  }

  // Counts the fixed entries too, so tests compare with a count taken before they open anything.
  static int WindowEntries(TFProgramModule &Main) { return Main.MenuItem("MIWindow")->GetCount(); }

  test::TempDir Dir;
  // Must stay below Dir: members are built in order of declaration, and the store's path comes
  // from Dir.
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
  // Two short corpus files ("" when absent).
  const std::string First = Corpus("01a-Pitches-Pitches.xml");
  const std::string Second = Corpus("02a-Rests-Durations.xml");
};

TEST_F(ProgramModuleDocumentsTest, AFileOnTheCommandLineOpensInATabShowingItsFirstPage)
{
  const std::string File = Corpus("01a-Pitches-Pitches.xml");
  if (File.empty())
    GTEST_SKIP() << "no corpus";
  // The second argument adds neither a tab nor a notice, unlike the missing ".sfd" file in the
  // next test, which is reported.
  auto Main = Make({File, "unknown.txt"});
  Main->Show();
  Main->HandleCommandLine();
  Application().ProcessMessages();
  ASSERT_TRUE(Notices.empty()) << Notices.front();
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
  TFFileEditor *E = Main->GetActiveEditor();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Sheet->Caption(), "01a-Pitches-Pitches");
  // An imported score carries an ".sfd" name for itself, although the file that was read is
  // ".xml"; OpenedFileName keeps the latter.
  EXPECT_EQ(std::filesystem::path(E->FileName()).extension(), ".sfd");
  EXPECT_EQ(E->Kind(), dkDocument);
  EXPECT_EQ(Main->ActiveScore(), E->NvScore);
  // Links are shown in the tab's words.
  EXPECT_EQ(E->ParceLink(nullptr, "http://x.org"), "Web page x.org");
  EXPECT_GE(E->NvWindow->PageCount(), 1);
  EXPECT_TRUE(E->NvWindow->Showing());
  EXPECT_GT(E->NvWindow->Width(), Main->Width() / 2);
  EXPECT_GT(E->NvWindow->Height(), 200);
  EXPECT_TRUE(Main->Action("AClose")->Enabled());
  EXPECT_TRUE(Main->Action("APlay")->Enabled());
  EXPECT_FALSE(Main->Action("AStop")->Enabled());
  EXPECT_FALSE(Main->Action("ASave")->Enabled());
  // The window is brought to the front and its pending messages handled before the screen is
  // grabbed. The picture is only written to the working folder, not compared with anything.
  ActivateWindow(*Main);
  Application().ProcessMessages();
  TBitmap Shot;
  GrabFromScreen(*Main, Shot);
  Shot.SaveToFile("program_document_open.png");
}

// A path on the command line is taken from the working folder and kept
// whole, so that a later start elsewhere still finds the file; a file that
// does not exist is told.
TEST_F(ProgramModuleDocumentsTest, CommandLinePathsAreKeptWholeAndAMissingFileIsTold)
{
  if (First.empty())
    GTEST_SKIP() << "no corpus";
  std::filesystem::copy_file(First, Dir / "rel.xml");
  const std::filesystem::path Before = std::filesystem::current_path();
  // The working folder belongs to the whole process. It is put back right after the command line
  // is handled and before the first ASSERT, since a failing ASSERT leaves the test at once.
  std::filesystem::current_path(Dir.Path());
  auto Main = Make({"rel.xml", "gone.sfd"});
  Main->Show();
  Main->HandleCommandLine();
  std::filesystem::current_path(Before);
  ASSERT_EQ(Notices.size(), 1u);
  const std::string Gone = Dir / "gone.sfd";
  EXPECT_EQ(Notices[0], "\"" + Gone + "\" cannot be opened: there is no such file.");
  TFFileEditor *E = Main->GetActiveEditor();
  ASSERT_NE(E, nullptr);
  // The relative "rel.xml" has become a full path in the temporary folder, and the document's own
  // name differs from it only in the extension.
  EXPECT_EQ(E->OpenedFileName(), Dir / "rel.xml");
  EXPECT_EQ(E->FileName(), Dir / "rel.sfd");
}

// A file that is no MusicXML is refused in plain words.
TEST_F(ProgramModuleDocumentsTest, AFileThatIsNoMusicXmlIsRefusedInPlainWords)
{
  auto Main = Make();
  const std::string Path = Written("picture.xml", "\x89PNG\r\n\x1a\n not a score");
  Main->OpenDocument(Path, false);
  ASSERT_EQ(Notices.size(), 1u);
  // The notice is the path, a line break and the reason, compared as a whole.
  EXPECT_EQ(Notices[0], Path + "\nThis file is not a MusicXML score.");
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 0);
}

TEST_F(ProgramModuleDocumentsTest, AFileThatCannotBeReadLeavesNoTabAndSaysWhy)
{
  auto Main = Make();
  Main->Show();
  // Taken before the first failure. An editor or menu entry left behind by a failed opening would
  // raise one of these two counts.
  const int Entries = WindowEntries(*Main);
  const int Components = Main->ComponentCount();
  // Three ways to fail: XML cut off inside a tag, an ".sfd" file with foreign content, and a file
  // that does not exist. The same window takes them in turn, so the later ones also show that it
  // still works after a failure.
  for (const std::string &Path :
       {Written("damaged.xml", "<?xml version=\"1.0\"?><score-partwise><part"),
        Written("damaged.sfd", "not a document"), Dir / std::string("missing.sfd")}) {
    SCOPED_TRACE(Path);
    // Cleared on each round so that the count of 1 below belongs to this path alone.
    Notices.clear();
    Main->OpenDocument(Path, false);
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_NE(Notices[0].find(Path), std::string::npos);
    EXPECT_GT(Notices[0].size(), Path.size() + 1); // the reason follows the path
    EXPECT_EQ(Main->PCFiles->GetPageCount(), 0);
    EXPECT_EQ(WindowEntries(*Main), Entries);
    EXPECT_EQ(Main->ComponentCount(), Components);
    EXPECT_EQ(Main->GetActiveEditor(), nullptr);
    EXPECT_FALSE(Main->Action("AClose")->Enabled());
    EXPECT_FALSE(Main->Action("APlay")->Enabled());
  }
}

// A MusicXML file whose tags do not balance keeps what was read: it opens in
// a tab, and the user is told where the file is damaged.
TEST_F(ProgramModuleDocumentsTest, ADamagedMusicXmlFileOpensWhatWasReadAndSaysWhere)
{
  const std::string Path = Written(
      "stray.xml", "<?xml version=\"1.0\"?>\n<score-partwise><part-list><score-part id=\"P1\">"
                   "<part-name>One</part-name></score-part></part-list><part id=\"P1\">\n"
                   "<measure><attributes><divisions>1</divisions><key><fifths>0</fifths>major"
                   "</mode></key></attributes><note><pitch><step>C</step><octave>4</octave>"
                   "</pitch><duration>4</duration><type>whole</type></note></measure>"
                   "</part></score-partwise>");
  auto Main = Make();
  Main->Show();
  Main->OpenDocument(Path, false);
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
  ASSERT_NE(Main->ActiveScore(), nullptr);
  EXPECT_GT(Main->ActiveScore()->PieceCount(), 0);
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_NE(Notices[0].find(Path), std::string::npos);
  EXPECT_NE(Notices[0].find("damaged at line 3"), std::string::npos) << Notices[0];
}

// A document of the program's own that is damaged, or holds items of kinds
// this program does not know, opens with what was read and says so.
TEST_F(ProgramModuleDocumentsTest, ADamagedDocumentOpensWhatWasReadAndSaysSo)
{
  std::vector<uint8_t> Damaged = test::WriteDocument(test::SampleDocument());
  // The document itself is whole; three surplus bytes follow it. The score can therefore be read
  // in full while the file still counts as damaged.
  Damaged.insert(Damaged.end(), {1, 2, 3});
  const struct
  {
    const char *Name;
    std::vector<uint8_t> Bytes;
    const char *Said;
  } Cases[] = {
      {"unknown.sfd", test::WriteDocument(test::WithUnknownEntries(test::SampleDocument())),
       "2 items of kinds this program does not know"},
      {"damaged.sfd", Damaged, "damaged or incomplete"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Notices.clear();
    // The text is built from the byte range, so zero bytes within the document are written too and
    // do not end it early.
    const std::string Path = Written(Case.Name, std::string(Case.Bytes.begin(), Case.Bytes.end()));
    auto Main = Make();
    Main->Show();
    Main->OpenDocument(Path, false);
    ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
    ASSERT_NE(Main->ActiveScore(), nullptr);
    // Finding both parts shows that the content was kept, not merely that a tab was opened.
    EXPECT_EQ(Main->ActiveScore()->GetPiece(0)->PartCount(), 2);
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_NE(Notices[0].find(Path), std::string::npos);
    EXPECT_NE(Notices[0].find(Case.Said), std::string::npos) << Notices[0];
  }
}

TEST_F(ProgramModuleDocumentsTest, TheSamePathAgainBringsUpItsTabAndCloseAllEmptiesTheWindow)
{
  if (First.empty() || Second.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  Main->Show();
  const int Entries = WindowEntries(*Main);
  Main->OpenDocument(First, false);
  Main->OpenDocument(Second, false);
  ASSERT_TRUE(Notices.empty()) << Notices.front();
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 2);
  EXPECT_EQ(WindowEntries(*Main), Entries + 2);
  TFFileEditor *FirstEditor = Main->Editors()[0];
  // The document opened last is the active one, and Editors lists them in the order of opening.
  EXPECT_EQ(Main->GetActiveEditor(), Main->Editors()[1]);

  // A document of the program's own is known by its path, in any letter case.
  if (const std::string Own = DemoCopy("own.sfd"); !Own.empty()) {
    Main->OpenDocument(Own, false);
    TFFileEditor *OwnEditor = Main->GetActiveEditor();
    // The first tab is brought up before the path is opened again; otherwise the own document
    // would still be active and the check below would prove nothing.
    Main->WindowItemClick(FirstEditor->WindowItem);
    std::string Upper = Own;
    // The cast matters: toupper is undefined for negative values, which a plain char can hold in a
    // path with non-ASCII letters. Folder names are upper-cased along with the file name.
    for (char &C : Upper)
      C = char(std::toupper(static_cast<unsigned char>(C)));
    Main->OpenDocument(Upper, false);
    // Three pages are First, Second and the own document; a fourth would mean the upper-case path
    // was taken for another file.
    EXPECT_EQ(Main->PCFiles->GetPageCount(), 3);
    EXPECT_EQ(Main->GetActiveEditor(), OwnEditor);
    // Closes the own document and returns to the first tab, so the counts below hold with or
    // without the demo file.
    Main->Action("AClose")->Execute();
    Main->WindowItemClick(FirstEditor->WindowItem);
  }

  // The Windows menu entry of a document brings up its tab.
  Main->WindowItemClick(Main->Editors()[1]->WindowItem);
  EXPECT_EQ(Main->GetActiveEditor(), Main->Editors()[1]);

  Main->Action("AClose")->Execute();
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 1);
  EXPECT_EQ(WindowEntries(*Main), Entries + 1);
  EXPECT_EQ(Main->GetActiveEditor(), FirstEditor);
  // Opened again so that Close all has two tabs to close.
  Main->OpenDocument(Second, false);
  Main->Action("ACloseAll")->Execute();
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 0);
  EXPECT_EQ(WindowEntries(*Main), Entries);
  EXPECT_TRUE(Main->Editors().empty());
  EXPECT_FALSE(Main->Action("ACloseAll")->Enabled());
}

// The ".sfd" file named like an open MusicXML score is another document: it
// opens in a tab of its own instead of bringing up the score's.
TEST_F(ProgramModuleDocumentsTest, AMusicXmlScoreAndItsSfdTwinAreTwoDocuments)
{
  // Both files share folder and stem, so the score's FileName, with its ".sfd" extension, equals
  // the twin's path. Only OpenedFileName tells the two apart.
  const std::string Twin = DemoCopy("song.sfd");
  if (Twin.empty())
    GTEST_SKIP() << "no demo document";
  const std::string Xml = Written(
      "song.xml", "<?xml version=\"1.0\"?>\n<score-partwise><part-list><score-part id=\"P1\">"
                  "<part-name>One</part-name></score-part></part-list><part id=\"P1\">"
                  "<measure><attributes><divisions>1</divisions></attributes><note><pitch>"
                  "<step>C</step><octave>4</octave></pitch><duration>4</duration>"
                  "<type>whole</type></note></measure></part></score-partwise>");
  auto Main = Make();
  Main->Show();
  Main->OpenDocument(Xml, false);
  TFFileEditor *Score = Main->GetActiveEditor();
  ASSERT_NE(Score, nullptr);
  Main->OpenDocument(Twin, false);
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 2);
  EXPECT_NE(Main->GetActiveEditor(), Score);
  EXPECT_TRUE(Notices.empty()) << Notices.front();
  std::vector<std::string> Files;
  for (TFFileEditor *E : Main->Editors())
    Files.push_back(E->OpenedFileName());
  EXPECT_EQ(Files, (std::vector<std::string>{Xml, Twin}));
}

TEST_F(ProgramModuleDocumentsTest, ZoomCommandsStepTheDocumentAndStoreTheZoom)
{
  const std::string File = Corpus("01a-Pitches-Pitches.xml");
  if (File.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  Main->Show();
  Main->OpenDocument(File, false);
  TFFileEditor *E = Main->GetActiveEditor();
  ASSERT_NE(E, nullptr);
  struct Step
  {
    int Before;
    const char *Command;
    int After;
  };
  // The zoom moves in steps of 25 here and stops at both ends: 875 goes to 900, 900 stays, and 25
  // stays at 25. The actual-scale command goes straight from 300 to 100.
  for (const Step &S :
       {Step{100, "AZoomIn", 125}, Step{875, "AZoomIn", 900}, Step{900, "AZoomIn", 900},
        Step{25, "AZoomOut", 25}, Step{300, "AActualScale", 100}}) {
    E->SetZoom(S.Before);
    Main->Action(S.Command)->Execute();
    EXPECT_EQ(E->GetZoom(), S.After) << S.Command << " at " << S.Before;
    // The new value has to reach three places: the editor, the stored setting and the zoom field.
    EXPECT_EQ(ReadRegInteger("FProgramModule", "Zoom", 0, Store), S.After);
    EXPECT_EQ(Main->EZoom->Text(), std::to_string(S.After));
  }
  // The loop ended at 100, and neither this text nor the one without a number may change that when
  // given to the handler directly.
  Main->EZoomChange("900");
  EXPECT_EQ(E->GetZoom(), 100);
  Main->EZoomChange("x");
  EXPECT_EQ(E->GetZoom(), 100);
  Main->EZoom->SetText("250"); // typed into the field
  EXPECT_EQ(E->GetZoom(), 250);
  EXPECT_EQ(ReadRegInteger("FProgramModule", "Zoom", 0, Store), 250);
  // The zoom menu's entries set their number.
  TKaMenuItem &Menu = *Main->CMZoom->Item();
  // Indexes start at 0, so item 13 is the last of the 14 entries; item 5 stands for 150.
  ASSERT_EQ(Menu.GetCount(), 14);
  EXPECT_EQ(Menu.GetItem(13)->Caption(), "900 %");
  Menu.GetItem(5)->Click();
  EXPECT_EQ(E->GetZoom(), 150);
  EXPECT_EQ(Main->EZoom->Text(), "150");
  Main->Action("ACloseAll")->Execute();
  EXPECT_FALSE(Main->EZoom->Enabled());
}

TEST_F(ProgramModuleDocumentsTest, TheWindowsMenuAndChangedSettingsFollowTheDocuments)
{
  if (First.empty() || Second.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  Main->Show();
  // The handler is called directly, without popping up the menu. The visibility and check marks
  // are read after it has run.
  Main->MIWindowMenuShow();
  EXPECT_FALSE(Main->MenuItem("MIWindowsFiles")->Visible());
  Main->OpenDocument(First, false);
  Main->OpenDocument(Second, false);
  Main->MIWindowMenuShow();
  EXPECT_TRUE(Main->MenuItem("MIWindowsFiles")->Visible());
  EXPECT_FALSE(Main->Editors()[0]->WindowItem->Checked());
  EXPECT_TRUE(Main->Editors()[1]->WindowItem->Checked());

  // The reference is good only while the second tab stays open, as it does to the end of this
  // test.
  TNvScore &Score = *Main->ActiveScore();
  Main->SetAutoVelocity(false);
  EXPECT_FALSE(Score.AutoVelocity);
  Main->SetAddState(1);
  EXPECT_EQ(int(Score.AddState()), 1);
  EXPECT_TRUE(Main->Editors()[0]->NvScore->AutoVelocity); // only the active one
  // Unlike the automatic velocity above, which changes the active score alone, this name has to
  // reach the scores of both tabs once the settings are applied.
  Main->SetFlazholetName("Flag.");
  Main->ApplyMusicSettings();
  for (TFFileEditor *E : Main->Editors())
    EXPECT_EQ(E->NvScore->FlazholetName(), "Flag.");
}

TEST_F(ProgramModuleDocumentsTest, AnOpenDocumentIsLoadedAgainOnlyWhenTheUserSaysYes)
{
  const std::string Path = DemoCopy("score.sfd");
  if (Path.empty())
    GTEST_SKIP() << "no demo document";
  auto Main = Make();
  TFFileEditor *E = ShownWithDocument(*Main, Path);
  ASSERT_NE(E, nullptr) << (Notices.empty() ? "" : Notices.front());

  std::vector<std::string> Asked;
  // The hook captures this by reference, so assigning a new answer later changes the reply without
  // installing the hook again.
  TModalResult Answer = mrNo;
  ModalAnswer<TFMessageBlock>() = [&](TFMessageBlock &Box) {
    Asked.push_back(Box.Caption() + "|" + Box.MMessageBlock->Caption());
    return Answer;
  };
  // A damaged file shows whether the answer read it again.
  Written("score.sfd", "not a score");
  // With true as second argument, a path that is already open raises the question before anything
  // is read.
  Main->OpenDocument(Path, true);
  ASSERT_EQ(Asked.size(), 1u);
  // Nine characters are the caption "Question" and the bar that the hook puts after it.
  EXPECT_EQ(Asked[0].substr(0, 9), "Question|");
  EXPECT_NE(Asked[0].find(Path), std::string::npos);
  EXPECT_TRUE(Notices.empty()); // No: the file is not read
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 1);

  Answer = mrYes;
  Main->OpenDocument(Path, true);
  // Both lists add up over the test: two questions so far, but only the one answered with Yes
  // produced a notice.
  EXPECT_EQ(Asked.size(), 2u);
  ASSERT_EQ(Notices.size(), 1u); // Yes read it, and says why it failed
  EXPECT_NE(Notices[0].find(Path), std::string::npos);

  DemoCopy("score.sfd");
  // Read before the reload, which may replace the editor; from then on the test uses only the one
  // fetched afterwards.
  const std::uint32_t Before = E->LoadTick();
  // Waits 20 ms for the millisecond clock to move on. Two loads within the same tick would give
  // equal values, and the check that the document was loaded again would fail.
  for (auto Until = GetTickCountMs() + 20; GetTickCountMs() < Until;)
    ;
  Main->OpenDocument(Path, true);
  EXPECT_EQ(Notices.size(), 1u);
  TFFileEditor *Again = Main->GetActiveEditor();
  ASSERT_NE(Again, nullptr);
  EXPECT_NE(Again->LoadTick(), Before);
  EXPECT_GE(Again->NvWindow->PageCount(), 1);
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 1);
}

TEST_F(ProgramModuleDocumentsTest, AFollowedLinkOpensTheDocumentBesideItOrGoesToTheDesktop)
{
  // Made first because copy_file does not create folders.
  std::filesystem::create_directories(Dir / "songs");
  const std::string Path = DemoCopy("songs/score.sfd");
  if (Path.empty())
    GTEST_SKIP() << "no demo document";
  DemoCopy("songs/second.sfd");
  std::vector<std::string> Desktop;
  ExternalLinkOpener() = [&](const std::string &Link) {
    Desktop.push_back(Link);
    return true;
  };
  auto Main = Make();
  TFFileEditor *E = ShownWithDocument(*Main, Path);
  ASSERT_NE(E, nullptr) << (Notices.empty() ? "" : Notices.front());
  // Raises the first document's link event by hand. The link goes on being followed from that
  // document even after another tab has come up, so relative names are looked for in "songs".
  auto Follow = [&](const std::string &Link) { E->NvWindow->OnGotoLink(E->NvWindow, Link); };

  // A missing file, a bare name without a scheme, an ftp address and a command line: none opens a
  // tab, reaches the desktop or produces a notice.
  for (const char *Ignored : {"file://missing.sfd", "second.sfd", "ftp://x.org/a", "sh -c true"})
    Follow(Ignored);
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 1);
  EXPECT_TRUE(Desktop.empty());
  EXPECT_TRUE(Notices.empty());

  Follow("https://x.org/a");
  Follow("mailto:me@x.org");
  EXPECT_EQ(Desktop, (std::vector<std::string>{"https://x.org/a", "mailto:me@x.org"}));

  // An internal link moves the cursor; numbers the score lacks give way to
  // its last section and measure.
  TNvWindow &View = *E->NvWindow;
  ASSERT_GE(E->NvScore->PieceCount(), 2);
  // Links count from 1 and the cursor from 0, so section 2, measure 2 is piece 1, measure 1;
  // likewise page 1 below is page 0.
  Follow("doc://section:2,measure:2");
  EXPECT_EQ(View.Cursor().Piece, 1);
  EXPECT_EQ(View.Cursor().Measure, 1);
  Follow("doc://section:99,measure:9999");
  const int LastPiece = E->NvScore->PieceCount() - 1;
  EXPECT_EQ(View.Cursor().Piece, LastPiece);
  // Measure 9999 is held to the last shown column of the last piece, whose index is one less than
  // ShownColumns.
  EXPECT_EQ(View.Cursor().Measure, E->NvScore->GetPiece(LastPiece)->ShownColumns() - 1);
  Follow("doc://page:1");
  EXPECT_EQ(View.Cursor().Page, 0);
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 1);

  // The scheme is recognised in capitals too, and the name is resolved beside the linking
  // document.
  Follow("FILE://second.sfd");
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 2);
  EXPECT_EQ(Main->GetActiveEditor()->FileName(), Dir / "songs/second.sfd");
  Follow("file://second.sfd"); // already open: its tab comes up, nothing is asked
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 2);
  EXPECT_TRUE(Notices.empty());
}

TEST_F(ProgramModuleDocumentsTest, AReloadThatFailsHalfWayKeepsTheDocumentAsItWas)
{
  const std::string Path = DemoCopy("score.sfd");
  if (Path.empty())
    GTEST_SKIP() << "no demo document";
  auto Main = Make();
  TFFileEditor *E = ShownWithDocument(*Main, Path);
  ASSERT_NE(E, nullptr) << (Notices.empty() ? "" : Notices.front());
  // A zoom other than 100, so that keeping it through both reloads can be told from starting
  // afresh.
  Main->SetDocumentZoom(150);
  // Pieces, then each piece's parts and measure columns.
  auto Shape = [](TNvScore &Score) {
    // Two pieces, one with a single part and 4 columns and one with 2 parts and 8 columns, give "2
    // 1/4 2/8". Equal strings mean an equal layout of pieces, not equal notes.
    std::string Text = std::to_string(Score.PieceCount());
    for (int I = 0; I < Score.PieceCount(); ++I)
      Text += " " + std::to_string(Score.GetPiece(I)->PartCount()) + "/" +
              std::to_string(Score.GetPiece(I)->ColumnCount());
    return Text;
  };
  const std::string Before = Shape(*E->NvScore);
  const int Pages = E->NvWindow->PageCount();
  ASSERT_GT(E->NvScore->PieceCount(), 0);
  ASSERT_GT(E->NvScore->GetPiece(0)->ColumnCount(), 0);
  ModalAnswer<TFMessageBlock>() = [](TFMessageBlock &) { return mrYes; };

  // The file's head is whole, so the reader starts, and fails where it is cut.
  std::string Content;
  {
    // Read as binary so that the bytes written back later are exactly those of the demo document.
    std::ifstream In(Demo(), std::ios::binary);
    Content.assign(std::istreambuf_iterator<char>(In), {});
  }
  Written("score.sfd", Content.substr(0, Content.size() / 2));
  Main->OpenDocument(Path, true);
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_NE(Notices[0].find(Path), std::string::npos);
  // The notice has to be longer than the path and a caption line together, which leaves room for a
  // reason.
  EXPECT_GT(Notices[0].size(), Path.size() + std::string("Notavio Pressa\n").size());

  ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
  // After the failure the very same editor object is still active, with its score, page count and
  // zoom as before.
  EXPECT_EQ(Main->GetActiveEditor(), E);
  EXPECT_EQ(Shape(*E->NvScore), Before);
  EXPECT_EQ(E->NvWindow->PageCount(), Pages);
  EXPECT_EQ(E->GetZoom(), 150);

  // A whole file takes the tab's place: same page, same entry, same zoom.
  TKaTabSheet *Sheet = E->Sheet;
  TKaMenuItem *Entry = E->WindowItem;
  Written("score.sfd", Content);
  Main->OpenDocument(Path, true);
  EXPECT_EQ(Notices.size(), 1u);
  TFFileEditor *Fresh = Main->GetActiveEditor();
  ASSERT_NE(Fresh, nullptr);
  EXPECT_EQ(Fresh->Sheet, Sheet);
  EXPECT_EQ(Fresh->WindowItem, Entry);
  EXPECT_EQ(Fresh->PClient->Parent(), Sheet);
  EXPECT_EQ(Shape(*Fresh->NvScore), Before);
  EXPECT_EQ(Fresh->GetZoom(), 150);
  // The fresh editor has replaced the old one in the list instead of joining it.
  EXPECT_EQ(Main->Editors().size(), 1u);
  EXPECT_TRUE(Main->Action("AClose")->Enabled());
  Main->Action("AClose")->Execute();
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 0);
}

} // namespace
} // namespace nv

namespace nv {
namespace {

// Ctrl+Shift+digit sets that bookmark of the active view at its cursor and
// Ctrl+digit goes back to it, both sent to the focused view as a user types.
TEST_F(ProgramModuleDocumentsTest, TheBookmarkKeysSetAndRecallTheActiveViewsBookmarks)
{
  if (First.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  TFFileEditor *E = ShownWithDocument(*Main, First);
  ASSERT_NE(E, nullptr);
  TNvWindow &View = *E->NvWindow;
  View.SetFocus();
  // Sends the press and the release as a pair with the same shift state, as one stroke of the key.
  auto Press = [&](std::uint16_t Key, TShiftState Shift) {
    SendKeyDown(View, Key, Shift);
    SendKeyUp(View, Key, Shift);
  };
  // Two steps to the right take the cursor off position 0. Were the mark set at the beginning,
  // returning to it could not be told from GotoBeginning.
  Press(VK_RIGHT, {});
  Press(VK_RIGHT, {});
  // A copy, so it keeps the marked place while the view's cursor moves on.
  const TNvViewCursor Marked = View.Cursor();
  ASSERT_GT(Marked.Position, 0);
  Press('3', {ssCtrl, ssShift});
  EXPECT_TRUE(View.IsBookmarkSet(3));
  // Digit 3 sets bookmark 3 alone; another number stays unset.
  EXPECT_FALSE(View.IsBookmarkSet(0));
  View.GotoBeginning();
  ASSERT_EQ(View.Cursor().Position, 0);
  Press('3', {ssCtrl});
  EXPECT_EQ(View.Cursor().Measure, Marked.Measure);
  EXPECT_EQ(View.Cursor().Position, Marked.Position);
  // A bookmark never set leaves the cursor where it is.
  Press('5', {ssCtrl});
  EXPECT_EQ(View.Cursor().Measure, Marked.Measure);
  EXPECT_EQ(View.Cursor().Position, Marked.Position);
}

// A tab that comes up shows the tool panel's buttons as the panel is now
// (it was hidden while another tab was up) and its score's font scale.
TEST_F(ProgramModuleDocumentsTest, ATabThatComesUpFollowsTheToolPanelAndItsFontScale)
{
  if (First.empty() || Second.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  TFFileEditor *A = ShownWithDocument(*Main, First);
  ASSERT_NE(A, nullptr);
  // Set on the score itself while its tab is up; the field is only checked after the tab has been
  // left and brought up again.
  A->NvScore->SetFontScale(80);
  Main->OpenDocument(Second, false);
  TFFileEditor *B = Main->GetActiveEditor();
  ASSERT_NE(B, A);
  Application().ProcessMessages();
  ASSERT_TRUE(A->SBHideTools->Visible());
  // Messages are handled after the height changes, so that the active tab's buttons follow it
  // before they are checked.
  Main->PCTools->SetHeight(0); // the tool panel closes while B is up
  Application().ProcessMessages();
  EXPECT_TRUE(B->SBShowTools->Visible());
  // No messages are handled after this line: the buttons and the font scale field have to be right
  // as soon as the page has changed.
  Main->PCFiles->SetActivePage(A->Sheet);
  EXPECT_TRUE(A->SBShowTools->Visible());
  EXPECT_FALSE(A->SBHideTools->Visible());
  EXPECT_EQ(Main->EFontScale->Text(), "80");
}

// A recent entry whose file has gone is looked for under the program folder,
// its "\\" delimiters taken as "/".
TEST_F(ProgramModuleDocumentsTest, AReopenedEntryIsFoundUnderTheProgramFolderByEitherDelimiter)
{
  if (!std::filesystem::exists(Demo()))
    GTEST_SKIP() << "no demo document";
  auto Main = Make();
  Main->Show();
  Main->ReopenItemClick("\\DemoFiles\\examples.sfd");
  ASSERT_TRUE(Notices.empty()) << Notices.front();
  ASSERT_NE(Main->GetActiveEditor(), nullptr);
  // Only the file name is compared, since the folder in front of it depends on where the program
  // was built.
  EXPECT_EQ(std::filesystem::path(Main->GetActiveEditor()->OpenedFileName()).filename(),
            "examples.sfd");
}

TEST_F(ProgramModuleDocumentsTest, StatisticCountsTheActiveDocument)
{
  const std::string Path = Corpus("01a-Pitches-Pitches.xml");
  if (Path.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  Main->Show();
  // The timer that closes the dialog does not exist yet, so a dialog opened here would stay up and
  // hold the test.
  Main->AStatisticExecute(); // no document: nothing opens
  Main->OpenDocument(Path, false);
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
  // Starts at -1, a value no count can have, so a dialog that never appeared shows up as a failure
  // below.
  long Measures = -1, Notes = -1;
  // The dialog is modal, and Execute returns only when it closes. The timer fires inside the
  // dialog's own message loop, reads the two numbers and ends it with mrOk; ticks before the form
  // exists find nothing and do nothing.
  TTimer Closer(nullptr);
  Closer.SetInterval(20);
  Closer.OnTimer = [&](TObject *) {
    if (auto *Dialog = dynamic_cast<TFStatistic *>(Screen().FindForm("FStatistic"))) {
      Measures = long(Dialog->PVStatictic->GetNode(srMeasures)->GetValue(0).AsInteger());
      Notes = long(Dialog->PVStatictic->GetNode(srNotes)->GetValue(0).AsInteger());
      Dialog->SetModalResult(mrOk);
    }
  };
  Closer.SetEnabled(true);
  Main->Action("AStatistic")->Execute();
  Closer.SetEnabled(false);
  // Counted again directly from the score and compared with what the dialog showed. The checks for
  // more than 0 rule out two empty counts that merely agree.
  const TScoreStatistics Counts = CountScoreStatistics(*Main->ActiveScore());
  EXPECT_EQ(Measures, Counts[srMeasures]);
  EXPECT_GT(Measures, 0);
  EXPECT_EQ(Notes, Counts[srNotes]);
  EXPECT_GT(Notes, 0);
}

} // namespace
} // namespace nv
