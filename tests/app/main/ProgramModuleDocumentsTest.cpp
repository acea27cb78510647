// Documents in the main window: opening from the command line, a file that
// cannot be read, the same file again, Close and Close all, zoom.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/dialogs/Statistic.h"
#include "app/documents/FileEditor.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "model/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

class ProgramModuleDocumentsTest : public testing::Test
{
protected:
  void TearDown() override { ResetNameTables(); }

  std::unique_ptr<TFProgramModule> Make(std::vector<std::string> Arguments = {})
  {
    TProgramStart Start;
    Start.ProgramFolder = std::string(std::getenv("NV_PROGRAM_DIR")) + "/";
    Start.Store = &Store;
    Start.Arguments = std::move(Arguments);
    Start.Notice = [this](const std::string &, const std::string &Text) {
      Notices.push_back(Text);
    };
    return std::unique_ptr<TFProgramModule>(CreateForm<TFProgramModule>(nullptr, Start));
  }

  std::string Corpus(const std::string &Name)
  {
    const std::string Dir = test::CorpusDir();
    if (Dir.empty() || !std::filesystem::exists(Dir + "/musicxml-suite/" + Name))
      return "";
    return Dir + "/musicxml-suite/" + Name;
  }

  std::string Written(const std::string &Name, const std::string &Text)
  {
    const std::string Path = Dir / Name;
    std::ofstream(Path) << Text;
    return Path;
  }

  static int WindowEntries(TFProgramModule &Main) { return Main.MenuItem("MIWindow")->GetCount(); }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
};

TEST_F(ProgramModuleDocumentsTest, AFileOnTheCommandLineOpensInATabShowingItsFirstPage)
{
  const std::string File = Corpus("01a-Pitches-Pitches.xml");
  if (File.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make({File, "unknown.txt"});
  Main->Show();
  Main->HandleCommandLine();
  Application().ProcessMessages();
  ASSERT_TRUE(Notices.empty()) << Notices.front();
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
  TFFileEditor *E = Main->GetActiveEditor();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Sheet->Caption(), "01a-Pitches-Pitches");
  EXPECT_EQ(std::filesystem::path(E->FileName()).extension(), ".sfd");
  EXPECT_EQ(E->Kind(), dkDocument);
  EXPECT_EQ(Main->ActiveScore(), E->NvScore);
  EXPECT_GE(E->NvWindow->PageCount(), 1);
  EXPECT_TRUE(E->NvWindow->Showing());
  EXPECT_GT(E->NvWindow->Width(), Main->Width() / 2);
  EXPECT_GT(E->NvWindow->Height(), 200);
  EXPECT_TRUE(Main->Action("AClose")->Enabled());
  EXPECT_TRUE(Main->Action("APlay")->Enabled());
  EXPECT_FALSE(Main->Action("AStop")->Enabled());
  EXPECT_FALSE(Main->Action("ASave")->Enabled());
  ActivateWindow(*Main);
  Application().ProcessMessages();
  TBitmap Shot;
  GrabFromScreen(*Main, Shot);
  Shot.SaveToFile("program_document_open.png");
}

TEST_F(ProgramModuleDocumentsTest, AFileThatCannotBeReadLeavesNoTabAndSaysWhy)
{
  auto Main = Make();
  Main->Show();
  const int Entries = WindowEntries(*Main);
  const int Components = Main->ComponentCount();
  for (const std::string &Path :
       {Written("damaged.xml", "<?xml version=\"1.0\"?><score-partwise><part"),
        Written("damaged.sfd", "not a document"), Dir / std::string("missing.sfd")}) {
    SCOPED_TRACE(Path);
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

TEST_F(ProgramModuleDocumentsTest, TheSamePathAgainBringsUpItsTabAndCloseAllEmptiesTheWindow)
{
  const std::string First = Corpus("01a-Pitches-Pitches.xml");
  const std::string Second = Corpus("02a-Rests-Durations.xml");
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
  EXPECT_EQ(Main->GetActiveEditor(), Main->Editors()[1]);

  // The document's path is now its ".sfd" name, in any letter case.
  std::string Upper = FirstEditor->FileName();
  for (char &C : Upper)
    C = char(std::toupper(static_cast<unsigned char>(C)));
  Main->OpenDocument(Upper, false);
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 2);
  EXPECT_EQ(Main->GetActiveEditor(), FirstEditor);

  // The Windows menu entry of a document brings up its tab.
  Main->WindowItemClick(Main->Editors()[1]->WindowItem);
  EXPECT_EQ(Main->GetActiveEditor(), Main->Editors()[1]);

  Main->Action("AClose")->Execute();
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 1);
  EXPECT_EQ(WindowEntries(*Main), Entries + 1);
  EXPECT_EQ(Main->GetActiveEditor(), FirstEditor);
  Main->OpenDocument(Second, false);
  Main->Action("ACloseAll")->Execute();
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 0);
  EXPECT_EQ(WindowEntries(*Main), Entries);
  EXPECT_TRUE(Main->Editors().empty());
  EXPECT_FALSE(Main->Action("ACloseAll")->Enabled());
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
  for (const Step &S :
       {Step{100, "AZoomIn", 125}, Step{875, "AZoomIn", 900}, Step{900, "AZoomIn", 900},
        Step{25, "AZoomOut", 25}, Step{300, "AActualScale", 100}}) {
    E->SetZoom(S.Before);
    Main->Action(S.Command)->Execute();
    EXPECT_EQ(E->GetZoom(), S.After) << S.Command << " at " << S.Before;
    EXPECT_EQ(ReadRegInteger("FProgramModule", "Zoom", 0, Store), S.After);
    EXPECT_EQ(Main->MenuItem("MIZoom")->Caption(), std::to_string(S.After));
  }
  Main->EZoomChange("900");
  EXPECT_EQ(E->GetZoom(), 100);
  Main->EZoomChange("x");
  EXPECT_EQ(E->GetZoom(), 100);
  Main->EZoomChange("250");
  EXPECT_EQ(E->GetZoom(), 250);
}

} // namespace
} // namespace nv

namespace nv {
namespace {

TEST_F(ProgramModuleDocumentsTest, StatisticCountsTheActiveDocument)
{
  const std::string Path = Corpus("01a-Pitches-Pitches.xml");
  if (Path.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  Main->Show();
  Main->AStatisticExecute(); // no document: nothing opens
  Main->OpenDocument(Path, false);
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
  long Measures = -1, Notes = -1;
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
  const TScoreStatistics Counts = CountScoreStatistics(*Main->ActiveScore());
  EXPECT_EQ(Measures, Counts[srMeasures]);
  EXPECT_GT(Measures, 0);
  EXPECT_EQ(Notes, Counts[srNotes]);
  EXPECT_GT(Notes, 0);
}

} // namespace
} // namespace nv
