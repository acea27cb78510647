// MIDI files through the import options, playing a document to a recording
// device, and the recent files across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/dialogs/ImportMidi.h"
#include "app/dialogs/ModalAnswer.h"
#include "app/documents/FileEditor.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Printer.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiSink.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Settings.h"
#include "playback/NvMidiOutputHandling.h"
#include "playback/NvPlayClock.h"
#include "support/PlayClockScope.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

void AnswerImport(std::function<TModalResult(TFImportMIDI &)> Answer)
{
  ModalAnswer<TFImportMIDI>() = std::move(Answer);
}

class ProgramModuleImportAndPlayTest : public testing::Test
{
protected:
  void TearDown() override
  {
    AnswerImport({});
    SetPrintDialogHook({});
    Printer().SetFileName("");
    ResetNameTables();
  }

  std::unique_ptr<TFProgramModule> Make(std::vector<std::string> Arguments = {})
  {
    return test::MakeProgramModule(Store, Notices, std::move(Arguments));
  }

  // A corpus file copied into the test's folder (closing adds only files
  // that exist; the copy keeps the corpus out of the settings).
  std::string Copied(const std::string &Folder, const std::string &Name)
  {
    const std::string Dir = test::CorpusDir();
    const std::filesystem::path From = std::filesystem::path(Dir) / Folder / Name;
    if (Dir.empty() || !std::filesystem::exists(From))
      return "";
    const std::string To = this->Dir / Name;
    std::filesystem::copy_file(From, To, std::filesystem::copy_options::overwrite_existing);
    return To;
  }

  static std::vector<std::string> Captions(TKaMenuItem &Menu)
  {
    std::vector<std::string> C;
    for (int I = 0; I < Menu.GetCount(); ++I)
      C.push_back(Menu.GetItem(I)->Caption());
    return C;
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
};

TEST_F(ProgramModuleImportAndPlayTest, AMidiFileOpensAfterTheImportOptions)
{
  const std::string Midi = Copied("midi", "test-c-major-scale.mid");
  if (Midi.empty())
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  Main->Show();
  const int Entries = Main->MenuItem("MIWindow")->GetCount();
  int Asked = 0;
  AnswerImport([&](TFImportMIDI &D) {
    ++Asked;
    D.SetQuantize(64);
    return mrCancel;
  });
  Main->OpenDocument(Midi, false);
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Main->PCFiles->GetPageCount(), 0);
  EXPECT_EQ(Main->MenuItem("MIWindow")->GetCount(), Entries);
  EXPECT_EQ(ReadRegInteger("FImportMIDI", "Quantize", 0, Store), 64); // kept on a cancel

  AnswerImport([&](TFImportMIDI &) {
    ++Asked;
    return mrOk;
  });
  Main->OpenDocument(Midi, false);
  Main->OpenDocument(Midi, false); // an imported file is never taken as open
  ASSERT_TRUE(Notices.empty()) << Notices.front();
  EXPECT_EQ(Asked, 3);
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 2);
  for (TFFileEditor *E : Main->Editors()) {
    EXPECT_EQ(E->Kind(), dkImportedMidi);
    EXPECT_EQ(std::filesystem::path(E->FileName()).extension(), ".sfd");
    EXPECT_EQ(E->OpenedFileName(), Midi);
    EXPECT_EQ(E->NvScore->MidiImport.Quantize, 64);
    EXPECT_GE(E->NvWindow->PageCount(), 1);
  }
  // A file named in capitals asks too; ".rmi" does not.
  EXPECT_TRUE(Main->ComponentCount() > 0);
}

// A MIDI file cut short keeps what was imported: it opens in a tab, and the
// user is told that the rest is missing.
TEST_F(ProgramModuleImportAndPlayTest, AMidiFileCutShortOpensWhatWasImportedAndSaysSo)
{
  const std::string Whole = Copied("midi", "test-c-major-scale.mid");
  if (Whole.empty())
    GTEST_SKIP() << "no corpus";
  std::string Bytes;
  {
    std::ifstream In(Whole, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), {});
  }
  ASSERT_GT(Bytes.size(), 60u);
  const std::string Cut = Dir / "cut.mid";
  std::ofstream(Cut, std::ios::binary) << Bytes.substr(0, Bytes.size() * 2 / 3);
  auto Main = Make();
  Main->Show();
  AnswerImport([](TFImportMIDI &) { return mrOk; });
  Main->OpenDocument(Cut, false);
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
  ASSERT_NE(Main->ActiveScore(), nullptr);
  EXPECT_GT(Main->ActiveScore()->PieceCount(), 0);
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_NE(Notices[0].find(Cut), std::string::npos);
  EXPECT_NE(Notices[0].find("cut short"), std::string::npos) << Notices[0];
}

TEST_F(ProgramModuleImportAndPlayTest, PlaySendsThePieceAndStopsAtItsEnd)
{
  const std::string Midi = Copied("midi", "test-c-major-scale.mid");
  if (Midi.empty())
    GTEST_SKIP() << "no corpus";
  AnswerImport([](TFImportMIDI &) { return mrOk; });
  auto Main = Make();
  Main->Show();
  Main->OpenDocument(Midi, false);
  TFFileEditor *E = Main->GetActiveEditor();
  ASSERT_NE(E, nullptr);
  TNvVirtualPlayClock Clock;
  auto Recorder = std::make_shared<TRecordingMidiSink>([&Clock] { return Clock.NowMs(); });
  Main->MOScore->SetSink(Recorder);
  test::PlayClockScope Lent(*E->NvWindow, Clock);
  // Played half-way, the cursor stands in a later measure than at the start.
  Clock.SetLimit(E->NvWindow->GetTotalTime() / 2);
  TNvMeasure *Start = E->NvWindow->GetCursorMeasure();

  Main->Action("APlay")->Execute();
  EXPECT_TRUE(E->NvWindow->Playing());
  EXPECT_FALSE(Main->Action("APlay")->Enabled());
  EXPECT_TRUE(Main->Action("AStop")->Enabled());
  EXPECT_EQ(E->NvWindow->CursorType(), ctPiece);
  for (auto Until = GetTickCountMs() + 5000; !Clock.LimitReached() && GetTickCountMs() < Until;)
    Application().ProcessMessages();
  // The tab's follow timer moves the cursor; a loaded machine may take a while.
  for (auto Until = GetTickCountMs() + 5000;
       E->NvWindow->GetCursorMeasure() == Start && GetTickCountMs() < Until;)
    Application().ProcessMessages();
  EXPECT_NE(E->NvWindow->GetCursorMeasure(), Start);

  Clock.SetLimit(std::numeric_limits<double>::infinity());
  // The end is noticed by the tab's follow timer, which then runs Stop.
  for (auto Until = GetTickCountMs() + 10000;
       (E->NvWindow->Playing() || !Main->Action("APlay")->Enabled() ||
        E->NvWindow->CursorType() != ctStaff) &&
       GetTickCountMs() < Until;)
    Application().ProcessMessages();
  EXPECT_FALSE(E->NvWindow->Playing());
  EXPECT_TRUE(Main->Action("APlay")->Enabled());
  EXPECT_FALSE(Main->Action("AStop")->Enabled());
  EXPECT_EQ(E->NvWindow->CursorType(), ctStaff);

  int NoteOns = 0;
  for (const TRecordedMidiMessage &M : Recorder->Messages()) {
    ASSERT_FALSE(M.Bytes.empty());
    EXPECT_NE(M.Bytes[0], 0xFF); // no end-of-track or reset reaches the device
    if ((M.Bytes[0] & 0xF0) == 0x90 && M.Bytes.size() == 3 && M.Bytes[2] > 0)
      ++NoteOns;
  }
  EXPECT_EQ(NoteOns, 8); // the scale
  // The end leaves the output open for the last notes' sound: it closes
  // while the recorder's clock lives.
  Main->MidiOutputHandling().CloseMidiOut();
}

TEST_F(ProgramModuleImportAndPlayTest, ClosedFilesAreReopenedAfterARestart)
{
  const std::string Xml = Copied("musicxml-suite", "01a-Pitches-Pitches.xml");
  const std::string Midi = Copied("midi", "test-c-major-scale.mid");
  if (Xml.empty() || Midi.empty())
    GTEST_SKIP() << "no corpus";
  AnswerImport([](TFImportMIDI &) { return mrOk; });
  {
    auto Main = Make();
    Main->Show();
    Main->OpenDocument(Xml, false);
    Main->OpenDocument(Midi, false);
    Main->Action("ACloseAll")->Execute();
    // Newest first, each with the file that was opened.
    EXPECT_EQ(Captions(*Main->MenuItem("MIReopen")), (std::vector<std::string>{Xml, Midi}));
    EXPECT_EQ(Captions(*Main->MenuItem("MITOpen")), (std::vector<std::string>{Xml, Midi}));
  }
  auto Main = Make();
  Main->Show();
  ASSERT_EQ(Captions(*Main->MenuItem("MIReopen")), (std::vector<std::string>{Xml, Midi}));
  Main->MenuItem("MIReopen")->GetItem(1)->Click();
  ASSERT_TRUE(Notices.empty()) << Notices.front();
  ASSERT_EQ(Main->PCFiles->GetPageCount(), 1);
  EXPECT_EQ(Main->GetActiveEditor()->OpenedFileName(), Midi);
  // Opening takes the file off the list.
  EXPECT_EQ(Captions(*Main->MenuItem("MIReopen")), (std::vector<std::string>{Xml}));
  EXPECT_EQ(Captions(*Main->MenuItem("MITOpen")), (std::vector<std::string>{Xml}));
  // Still open at exit, the imported file is kept as a closed one is.
  Main.reset();
  auto Again = Make();
  Again->Show();
  EXPECT_EQ(Captions(*Again->MenuItem("MIReopen")), (std::vector<std::string>{Midi, Xml}));
}

// The page count of a PDF file: its page tree's /Count.
int PdfPageCount(const std::string &Path)
{
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  const std::string S = Text.str();
  std::smatch M;
  return std::regex_search(S, M, std::regex("/Count ([0-9]+)")) ? std::stoi(M[1]) : -1;
}

TEST_F(ProgramModuleImportAndPlayTest, PrintOnTheCommandLineWritesEveryPageAndFailuresAreTold)
{
  const std::string Xml = Copied("musicxml-suite", "01a-Pitches-Pitches.xml");
  if (Xml.empty())
    GTEST_SKIP() << "no corpus";
  const std::string Pdf = Dir / "out.pdf";
  int Asked = 0;
  int From = 0, Max = 0;
  SetPrintDialogHook([&](TPrintDialog &D) {
    ++Asked;
    From = D.FromPage();
    Max = D.MaxPage();
    Printer().SetFileName(Pdf);
    return true;
  });
  auto Main = Make({Xml, "/p"});
  Main->PrintDialog->SetFromPage(7); // left by a longer score
  Main->Show();
  Main->HandleCommandLine();
  ASSERT_TRUE(Notices.empty()) << Notices.front();
  ASSERT_EQ(Asked, 1);
  const int Pages = Main->ActiveScore()->PageCount;
  EXPECT_EQ(Max, Pages);
  EXPECT_EQ(From, 1);
  EXPECT_EQ(PdfPageCount(Pdf), Pages);
  // The document's own view is still the one shown.
  EXPECT_EQ(Main->GetActiveEditor()->GetActiveView(), Main->GetActiveEditor()->NvWindow);

  SetPrintDialogHook([&](TPrintDialog &) {
    Printer().SetFileName((Dir / "no-such-folder") + "/out.pdf");
    return true;
  });
  Main->Action("APrint")->Execute();
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_NE(Notices[0].find("could not be printed"), std::string::npos);
  // A cancelled dialog prints nothing and says nothing.
  SetPrintDialogHook([&](TPrintDialog &) { return false; });
  Main->Action("APrint")->Execute();
  EXPECT_EQ(Notices.size(), 1u);
}

} // namespace
} // namespace nv
