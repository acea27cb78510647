// The playback panel: the tempo scale and the transposition it gives the
// playing view, the times it shows, its keys and arrangement, and what Play
// and Stop do with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "app/dialogs/ImportMidi.h"
#include "app/dialogs/ModalAnswer.h"
#include "app/documents/FileEditor.h"
#include "app/main/HelperContext.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "app/main/ToolPanels.h"
#include "app/panels/Playing.h"
#include "components/controls/KaCharButton.h"
#include "components/controls/KaImageTrack.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/Routins.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiSink.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Settings.h"
#include "playback/NvMidiOutputHandling.h"
#include "playback/NvPlayClock.h"
#include "support/PlayClockScope.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

TEST(TempoHintText, ShowsTheScaleThePieceTempoAndTheirProduct)
{
  struct Case
  {
    int Scale, Tempo;
    const char *Text;
  };
  for (const Case &C :
       {Case{50, 120, "Tempo = 50% * 120 = 60"}, Case{200, 90, "Tempo = 200% * 90 = 180"},
        Case{25, 97, "Tempo = 25% * 97 = 24"}}) // whole beats, rounded down
    EXPECT_EQ(TempoHintText("Tempo", C.Scale, C.Tempo), C.Text);
}

class ProgramModulePlayingTest : public testing::Test
{
protected:
  void TearDown() override
  {
    ModalAnswer<TFImportMIDI>() = {};
    ResetNameTables();
  }

  std::unique_ptr<TFProgramModule> Make()
  {
    auto Main = test::MakeProgramModule(Store, Notices);
    Main->Show();
    return Main;
  }

  // The corpus scale, imported into a tab of Main.
  TFFileEditor *OpenScale(TFProgramModule &Main)
  {
    const std::string Dir = test::CorpusDir();
    const std::filesystem::path From =
        std::filesystem::path(Dir) / "midi" / "test-c-major-scale.mid";
    if (Dir.empty() || !std::filesystem::exists(From))
      return nullptr;
    ModalAnswer<TFImportMIDI>() = [](TFImportMIDI &) { return mrOk; };
    Main.OpenDocument(From.string(), false);
    return Main.GetActiveEditor();
  }

  // Plays E to its end on a recording device and a virtual clock; answers
  // the note-ons (key and time).
  std::vector<std::pair<int, double>> PlayToEnd(TFProgramModule &Main, TFFileEditor &E)
  {
    TNvVirtualPlayClock Clock;
    auto Recorder = std::make_shared<TRecordingMidiSink>([&Clock] { return Clock.NowMs(); });
    Main.MOScore->SetSink(Recorder);
    test::PlayClockScope Lent(*E.NvWindow, Clock);
    Main.Action("AGotoBegin")->Execute();
    Main.Action("APlay")->Execute();
    Shown = Main.PlayingPanel()->Visible();
    MenuChecked = Main.MenuItem("MIPlaying")->Checked();
    TotalShown = Main.PlayingPanel()->LFullTime->Caption();
    // The end of the music runs Stop from the tab's follow timer (the
    // virtual clock may end the music before Play returns); Stop gives the
    // view its staff cursor back.
    for (auto Until = GetTickCountMs() + 10000;
         E.NvWindow->CursorType() == ctPiece && GetTickCountMs() < Until;)
      Application().ProcessMessages();
    // The end leaves the output open for the last notes' sound: it closes
    // while the recorder's clock lives.
    Main.MidiOutputHandling().CloseMidiOut();
    std::vector<std::pair<int, double>> NoteOns;
    for (const TRecordedMidiMessage &M : Recorder->Messages())
      if ((M.Bytes[0] & 0xF0) == 0x90 && M.Bytes.size() == 3 && M.Bytes[2] > 0)
        NoteOns.emplace_back(M.Bytes[1], M.TimeMs);
    return NoteOns;
  }

  // The scale of a new tab played from its start on the virtual clock into
  // the recording device, held half-way; null without the corpus.
  TFFileEditor *PlayScaleHeld(TFProgramModule &Main, std::optional<test::PlayClockScope> &Lent)
  {
    TFFileEditor *E = OpenScale(Main);
    if (!E)
      return nullptr;
    Main.MOScore->SetSink(Device);
    Lent.emplace(*E->NvWindow, Virtual);
    Virtual.SetLimit(Virtual.NowMs() + E->NvWindow->GetTotalTime() / 2);
    Main.Action("AGotoBegin")->Execute();
    Main.Action("APlay")->Execute();
    EXPECT_TRUE(E->NvWindow->Playing());
    return E;
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
  // The clock and the recording device of the tests that play.
  TNvVirtualPlayClock Virtual;
  std::shared_ptr<TRecordingMidiSink> Device =
      std::make_shared<TRecordingMidiSink>([this] { return Virtual.NowMs(); });
  bool Shown = false;
  bool MenuChecked = false;
  std::string TotalShown;
};

TEST_F(ProgramModulePlayingTest, ThePanelStartsHiddenAndChangesNothingWithoutADocument)
{
  auto Main = Make();
  TFPlaying *P = Main->PlayingPanel();
  ASSERT_NE(P, nullptr);
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(P->PClient->Parent(), P); // floating until docked
  EXPECT_EQ(P->Caption(), "Playback");
  EXPECT_EQ(P->TBTempo->Position(), -100);
  EXPECT_EQ(P->TBTone->Position(), 0);
  EXPECT_EQ(P->LFullTime->Caption(), "00:00:00");
  EXPECT_FALSE(P->PEqualizer->Visible());
  // No view to act on: clicks and moves reach nothing and raise nothing.
  P->SetTempoScale(25);
  P->SetTone(12);
  P->TBTone->SetPosition(-5);
  EXPECT_EQ(P->TBTempo->Hint(), "");
  EXPECT_EQ(P->TBTone->Hint(), "");
  Main->ShowPlayTimes();
  EXPECT_EQ(P->LPlayTime->Caption(), "00:00:00");
}

TEST_F(ProgramModulePlayingTest, TheFirstShowPlacesThePanelOverTheScoreNotOverTheBars)
{
  TPoint Stored;
  {
    auto Main = Make();
    Main->SetBounds(100, 80, 900, 700);
    Main->Show();
    TFPlaying *P = Main->PlayingPanel();
    P->Show();
    const TPoint Client = Main->ClientToScreen(TPoint{0, 0});
    // Inside the main window, right of its middle, under its menu and bar.
    EXPECT_GE(P->Left(), Client.X + Main->ClientWidth() / 2);
    EXPECT_LE(P->Left() + P->Width(), Client.X + Main->ClientWidth());
    EXPECT_GE(P->Top(), Client.Y + 48);
    EXPECT_LE(P->Top() + P->Height(), Client.Y + Main->ClientHeight());
    P->Hide();
    P->SetBounds(30, 40, P->Width(), P->Height());
    Stored = {P->Left(), P->Top()};
  }
  // A stored place is kept.
  auto Main = Make();
  Main->Show();
  TFPlaying *P = Main->PlayingPanel();
  P->Show();
  EXPECT_EQ(P->Left(), Stored.X);
  EXPECT_EQ(P->Top(), Stored.Y);
}

TEST_F(ProgramModulePlayingTest, TheKeyOSwitchesTheMetronomeAndStoresIt)
{
  auto Main = Make();
  TFPlaying *P = Main->PlayingPanel();
  P->Show();
  EXPECT_FALSE(P->CBMetronome->Down());
  SendKeyDown(*P->PClient, 'O');
  EXPECT_TRUE(P->CBMetronome->Down());
  EXPECT_TRUE(Main->PlayMetronome());
  EXPECT_TRUE(ReadRegBool("Play", "PlayMetronome", false, Store));
  SendKeyDown(*P->PClient, 'O');
  EXPECT_FALSE(P->CBMetronome->Down());
  EXPECT_FALSE(ReadRegBool("Play", "PlayMetronome", true, Store));

  // The stored switch puts the button down in the next run's panel.
  Main->SetPlayMetronome(true);
  Main.reset();
  Main = Make();
  EXPECT_TRUE(Main->PlayingPanel()->CBMetronome->Down());
}

TEST_F(ProgramModulePlayingTest, TracksAndLabelsSetTheActiveViewsScaleAndTransposition)
{
  auto Main = Make();
  TFFileEditor *E = OpenScale(*Main);
  if (!E)
    GTEST_SKIP() << "no corpus";
  TFPlaying *P = Main->PlayingPanel();
  P->Show();
  TNvWindow &View = *E->NvWindow;

  // The top of the tempo track is 200 %, its bottom 25 %.
  TKaImageTrack &Tempo = *P->TBTempo;
  SendMouseDown(Tempo, mbLeft, {}, Tempo.Width() / 2, 0);
  SendMouseUp(Tempo, mbLeft, {}, Tempo.Width() / 2, 0);
  EXPECT_EQ(Tempo.Position(), -200);
  EXPECT_EQ(View.TempoScale(), 200);
  SendMouseDown(Tempo, mbLeft, {}, Tempo.Width() / 2, Tempo.Height() - 1);
  SendMouseUp(Tempo, mbLeft, {}, Tempo.Width() / 2, Tempo.Height() - 1);
  EXPECT_EQ(View.TempoScale(), 25);

  SendClick(*P->LTempo100);
  EXPECT_EQ(Tempo.Position(), -100);
  EXPECT_EQ(View.TempoScale(), 100);
  const std::string Piece = std::to_string(View.GetPieceTempo());
  EXPECT_EQ(Tempo.Hint(), "Tempo = 100% * " + Piece + " = " + Piece);

  SendClick(*P->LTone12);
  EXPECT_EQ(P->TBTone->Position(), -12);
  EXPECT_EQ(View.Tone(), 12);
  EXPECT_EQ(P->TBTone->Hint(), "Transposition 12");
  SendClick(*P->LTone_12);
  EXPECT_EQ(View.Tone(), -12);
  P->TBTone->SetPosition(-3);
  EXPECT_EQ(View.Tone(), 3);
  SendClick(*P->LTone0);
  EXPECT_EQ(View.Tone(), 0);
}

TEST_F(ProgramModulePlayingTest, PlayGivesThePanelsValuesAndShowsItUntilStop)
{
  auto Main = Make();
  TFFileEditor *E = OpenScale(*Main);
  if (!E)
    GTEST_SKIP() << "no corpus";
  TFPlaying *P = Main->PlayingPanel();
  Main->SetActiveToolSheet(tsiNavigator);

  const auto Plain = PlayToEnd(*Main, *E);
  ASSERT_EQ(Plain.size(), 8u); // the scale
  EXPECT_TRUE(Shown);
  EXPECT_TRUE(MenuChecked);
  EXPECT_EQ(TotalShown, MillisecondsToTime(std::int64_t(E->NvWindow->GetTotalTime())));
  EXPECT_NE(TotalShown, "00:00:00");
  // The end of the music ran Stop: the panel went, the tool page came back.
  EXPECT_FALSE(P->Visible());
  EXPECT_FALSE(Main->MenuItem("MIPlaying")->Checked());
  EXPECT_EQ(Main->PCTools->ActivePage(), Main->ToolSheets[tsiNavigator]);

  // Half the tempo, two semitones up: every key 2 higher, every time twice
  // as far from the first note.
  P->TBTempo->SetPosition(-50);
  P->TBTone->SetPosition(-2);
  const auto Changed = PlayToEnd(*Main, *E);
  ASSERT_EQ(Changed.size(), Plain.size());
  for (std::size_t I = 0; I < Plain.size(); ++I) {
    EXPECT_EQ(Changed[I].first, Plain[I].first + 2);
    EXPECT_NEAR(Changed[I].second - Changed[0].second, 2 * (Plain[I].second - Plain[0].second), 2.0)
        << I;
  }
  EXPECT_EQ(E->NvWindow->TempoScale(), 50);
  EXPECT_EQ(E->NvWindow->Tone(), 2);
}

TEST_F(ProgramModulePlayingTest, SpaceAndTheMediaKeysOnThePanelStopPlayback)
{
  auto Main = Make();
  TFFileEditor *E = OpenScale(*Main);
  if (!E)
    GTEST_SKIP() << "no corpus";
  TFPlaying *P = Main->PlayingPanel();
  TNvVirtualPlayClock Clock;
  Main->MOScore->SetSink(std::make_shared<TRecordingMidiSink>([&Clock] { return Clock.NowMs(); }));
  test::PlayClockScope Lent(*E->NvWindow, Clock);
  for (std::uint16_t Key : {std::uint16_t(' '), std::uint16_t(178), std::uint16_t(179)}) {
    // Held half-way, the music is still playing when the key comes.
    Clock.SetLimit(Clock.NowMs() + E->NvWindow->GetTotalTime() / 2);
    Main->Action("AGotoBegin")->Execute();
    Main->Action("APlay")->Execute();
    ASSERT_TRUE(E->NvWindow->Playing()) << Key;
    ASSERT_TRUE(P->Visible()) << Key;
    SendKeyDown(*P->PClient, Key);
    EXPECT_FALSE(E->NvWindow->Playing()) << Key;
    EXPECT_FALSE(P->Visible()) << Key;
    EXPECT_TRUE(Main->Action("APlay")->Enabled()) << Key;
  }
}

// One playback at a time, whichever tab or view is in front: Play is
// refused while one plays, and Stop, its keys and the end of the music act
// on the view that plays.
TEST_F(ProgramModulePlayingTest, StopActsOnThePlayingTabAfterATabSwitch)
{
  auto Main = Make();
  TFFileEditor *A = OpenScale(*Main);
  TFFileEditor *B = A ? OpenScale(*Main) : nullptr;
  if (!B)
    GTEST_SKIP() << "no corpus";
  ASSERT_NE(A, B);
  Main->MOScore->SetSink(Device);
  test::PlayClockScope LentA(*A->NvWindow, Virtual);
  test::PlayClockScope LentB(*B->NvWindow, Virtual);
  Virtual.SetLimit(Virtual.NowMs() + A->NvWindow->GetTotalTime() / 2);
  Main->WindowItemClick(A->WindowItem);
  Main->Action("AGotoBegin")->Execute();
  Main->Action("APlay")->Execute();
  ASSERT_TRUE(A->NvWindow->Playing());

  Main->WindowItemClick(B->WindowItem);
  ASSERT_EQ(Main->GetActiveEditor(), B);
  EXPECT_TRUE(Main->Action("AStop")->Enabled());
  EXPECT_FALSE(Main->Action("APlay")->Enabled());
  Main->APlayExecute(); // also when something runs the command itself
  EXPECT_FALSE(B->NvWindow->Playing()) << "a second playback beside the first";
  EXPECT_TRUE(A->NvWindow->Playing());

  SendKeyDown(*Main->PlayingPanel()->PClient, ' ');
  EXPECT_FALSE(A->NvWindow->Playing());
  EXPECT_EQ(A->NvWindow->CursorType(), ctStaff) << "the played view gets its cursor back";
  EXPECT_FALSE(Main->MidiOutputHandling().OutputOpen());
  EXPECT_TRUE(Main->Action("APlay")->Enabled());
  EXPECT_FALSE(Main->Action("AStop")->Enabled());
}

TEST_F(ProgramModulePlayingTest, TheEndOfTheMusicInABackTabStopsThatTab)
{
  auto Main = Make();
  TFFileEditor *A = OpenScale(*Main);
  TFFileEditor *B = A ? OpenScale(*Main) : nullptr;
  if (!B)
    GTEST_SKIP() << "no corpus";
  Main->MOScore->SetSink(Device);
  test::PlayClockScope LentA(*A->NvWindow, Virtual);
  Virtual.SetLimit(Virtual.NowMs() + 1);
  Main->WindowItemClick(A->WindowItem);
  Main->Action("AGotoBegin")->Execute();
  Main->Action("APlay")->Execute();
  ASSERT_TRUE(A->NvWindow->Playing());
  Main->WindowItemClick(B->WindowItem);
  Virtual.SetLimit(1e12);
  for (auto Until = GetTickCountMs() + 10000;
       A->NvWindow->CursorType() == ctPiece && GetTickCountMs() < Until;)
    Application().ProcessMessages();
  EXPECT_EQ(A->NvWindow->CursorType(), ctStaff);
  EXPECT_FALSE(A->NvWindow->Playing());
  EXPECT_EQ(Main->GetActiveEditor(), B);
  EXPECT_TRUE(Main->Action("APlay")->Enabled());
  EXPECT_FALSE(Main->Action("AStop")->Enabled());
}

// Closing the output resets the synthesizer, which would cut the last
// notes' release and reverberation: at the end of the music every note has
// its note-off and the output closes once idle. Stop still closes at once
// (above).
TEST_F(ProgramModulePlayingTest, TheEndOfTheMusicLetsTheLastNotesRingOutThenTheOutputCloses)
{
  auto Main = Make();
  TFFileEditor *E = OpenScale(*Main);
  if (!E)
    GTEST_SKIP() << "no corpus";
  Main->MOScore->SetSink(Device);
  test::PlayClockScope Lent(*E->NvWindow, Virtual);
  Main->Action("AGotoBegin")->Execute();
  Main->Action("APlay")->Execute();
  for (auto Until = GetTickCountMs() + 10000;
       E->NvWindow->CursorType() == ctPiece && GetTickCountMs() < Until;)
    Application().ProcessMessages();
  ASSERT_FALSE(E->NvWindow->Playing());
  TNvMidiOutputHandling &Handling = Main->MidiOutputHandling();
  EXPECT_TRUE(Handling.OutputOpen());
  EXPECT_EQ(Device->CloseCount(), 0);
  std::map<int, int> Sounding;
  for (const TRecordedMidiMessage &M : Device->Messages())
    if (M.Bytes.size() == 3 && (M.Bytes[0] & 0xE0) == 0x80)
      Sounding[M.Bytes[1]] += (M.Bytes[0] & 0xF0) == 0x90 && M.Bytes[2] > 0 ? 1 : -1;
  ASSERT_FALSE(Sounding.empty());
  for (auto [Key, Count] : Sounding)
    EXPECT_EQ(Count, 0) << "key " << Key << " left sounding";
  EXPECT_TRUE(Main->Action("APlay")->Enabled());

  EXPECT_TRUE(Handling.Keyboard().Enabled());
  Handling.KeyboardTimer();
  EXPECT_FALSE(Handling.OutputOpen());
  EXPECT_EQ(Device->CloseCount(), 1);
}

TEST_F(ProgramModulePlayingTest, StopActsOnTheMainViewWhenASecondViewHasTheFocus)
{
  auto Main = Make();
  std::optional<test::PlayClockScope> Lent;
  TFFileEditor *E = PlayScaleHeld(*Main, Lent);
  if (!E)
    GTEST_SKIP() << "no corpus";
  E->ToggleSplitView();
  TNvWindow *Second = E->SecondViews().front();
  E->NvScore->SetActiveWindow(Second);
  Main->UpdateCommandStates();
  EXPECT_TRUE(Main->Action("AStop")->Enabled());
  EXPECT_FALSE(Main->Action("APlay")->Enabled());
  Main->Action("AStop")->Execute();
  EXPECT_FALSE(E->NvWindow->Playing());
  EXPECT_FALSE(Second->Playing());
  EXPECT_EQ(E->NvWindow->CursorType(), ctStaff);
}

// A preview during play (the instrument chooser's Test) arms the idle
// timer; when it fires, the music still needs its output.
TEST_F(ProgramModulePlayingTest, TheIdleTimerLeavesTheOutputOpenWhileATabPlays)
{
  auto Main = Make();
  std::optional<test::PlayClockScope> Lent;
  TFFileEditor *E = PlayScaleHeld(*Main, Lent);
  if (!E)
    GTEST_SKIP() << "no corpus";
  TNvMidiOutputHandling &Handling = Main->MidiOutputHandling();
  // The Test note, its note-off, then the idle timer's turn.
  const auto PreviewThenIdle = [&Handling] {
    Handling.PlayPreviewNote(0, 64, 64, 1, true);
    for (auto Until = GetTickCountMs() + 10000;
         Handling.NoteOffThreadRunning() && GetTickCountMs() < Until;)
      Application().ProcessMessages();
    Handling.KeyboardTimer();
  };
  PreviewThenIdle();
  EXPECT_TRUE(Handling.OutputOpen());
  EXPECT_EQ(Device->CloseCount(), 0) << "closing resets the synthesizer's instruments";
  Main->Action("AStop")->Execute();
  PreviewThenIdle();
  EXPECT_FALSE(Handling.OutputOpen()) << "idle once nothing plays";
}

TEST_F(ProgramModulePlayingTest, AnOutputNobodyHearsIsToldOnceAndTheMusicPlaysOn)
{
  auto Main = Make();
  TFFileEditor *E = OpenScale(*Main);
  if (!E)
    GTEST_SKIP() << "no corpus";
  Device->SetAudible(false);
  Main->MOScore->SetSink(Device);
  test::PlayClockScope Lent(*E->NvWindow, Virtual);
  Notices.clear();
  for (int Run = 0; Run < 2; ++Run) {
    Virtual.SetLimit(Virtual.NowMs() + 100);
    Main->Action("APlay")->Execute();
    EXPECT_TRUE(E->NvWindow->Playing()) << Run;
    Main->Action("AStop")->Execute();
  }
  ASSERT_EQ(Notices.size(), 1u) << "told once, not at every Play";
  EXPECT_NE(Notices[0].find("cannot be heard"), std::string::npos) << Notices[0];
}

// An output that cannot be opened (here: no SoundFont) plays nothing, and
// every Play says why.
TEST_F(ProgramModulePlayingTest, AnOutputThatCannotOpenSaysWhyAtEveryPlay)
{
  class TRefusingSink final : public TMidiSink
  {
  public:
    void Open() override { throw Exception("No General MIDI SoundFont found"); }
    void Close() override {}
    void Send(const uint8_t *, size_t) override {}
    void SetVolume(uint16_t, uint16_t) override {}
  };
  auto Main = Make();
  TFFileEditor *E = OpenScale(*Main);
  if (!E)
    GTEST_SKIP() << "no corpus";
  Main->MOScore->SetSink(std::make_shared<TRefusingSink>());
  Notices.clear();
  for (const char *Language : {"ENU", "DEU"}) { // the second in the program's language
    Main->ChangeLanguage(Language);
    Main->Action("APlay")->Execute();
    EXPECT_FALSE(E->NvWindow->Playing()) << Language;
  }
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_NE(Notices[0].find("cannot be played"), std::string::npos) << Notices[0];
  EXPECT_NE(Notices[1].find("kann nicht abgespielt werden"), std::string::npos) << Notices[1];
  EXPECT_NE(Notices[1].find("No General MIDI SoundFont found"), std::string::npos) << Notices[1];
}

TEST_F(ProgramModulePlayingTest, TheMasterVolumeOnTheToolbarSetsTheOutputAndTheSetting)
{
  WriteRegInteger("Play", "Volume", 40000, Store);
  auto Main = Make();
  TKaImageTrack *Volume = Main->TBVolume;
  ASSERT_NE(Volume, nullptr);
  EXPECT_EQ(Main->MenuItem("MIVolume")->Control(), Volume);
  EXPECT_EQ(Volume->Parent() != nullptr, true) << "laid out on the Tools toolbar";
  EXPECT_EQ(Volume->Position(), 40000) << "the stored level";
  EXPECT_EQ(ReadRegInteger("Play", "Volume", 0, Store), 40000);
  Main->MOScore->SetSink(Device);
  ASSERT_TRUE(Main->MidiOutputHandling().OpenMidiOut());
  Volume->SetPosition(50000);
  EXPECT_EQ(Device->Volume(), 50000u << 16 | 50000u);
  EXPECT_EQ(ReadRegInteger("Play", "Volume", 0, Store), 50000);
  // Six steps across the lower part; the upper part is the plain slider's.
  SendMouseDown(*Volume, mbLeft, {ssLeft}, 0, Volume->Height() - 2);
  SendMouseUp(*Volume, mbLeft, {}, 0, Volume->Height() - 2);
  EXPECT_EQ(Volume->Position(), 30000);
  EXPECT_EQ(ReadRegInteger("Play", "Volume", 0, Store), 30000);
  SendMouseDown(*Volume, mbLeft, {ssLeft}, Volume->ClientWidth() - 1, Volume->Height() - 2);
  SendMouseUp(*Volume, mbLeft, {}, Volume->ClientWidth() - 1, Volume->Height() - 2);
  EXPECT_EQ(Volume->Position(), 65535) << "the bar's maximum";
}

TEST_F(ProgramModulePlayingTest, TheElapsedTimeFollowsTheCursor)
{
  auto Main = Make();
  TFFileEditor *E = OpenScale(*Main);
  if (!E)
    GTEST_SKIP() << "no corpus";
  TFPlaying *P = Main->PlayingPanel();
  TNvWindow &View = *E->NvWindow;
  // Moving the cursor shows its time.
  Main->Action("AGotoEnd")->Execute();
  EXPECT_EQ(P->LPlayTime->Caption(), MillisecondsToTime(std::int64_t(View.CursorTime())));
  EXPECT_EQ(P->LFullTime->Caption(), MillisecondsToTime(std::int64_t(View.GetTotalTime())));
  EXPECT_NE(P->LPlayTime->Caption(), "00:00:00");

  P->Show();
  Application().ProcessMessages();
  ActivateWindow(*P);
  Application().ProcessMessages();
  TBitmap Shot;
  GrabFromScreen(*P, Shot);
  Shot.SaveToFile("program_playing_panel.png");
}

TEST_F(ProgramModulePlayingTest, TheColumnArrangementIsStoredAndComesBack)
{
  auto Main = Make();
  TFPlaying *P = Main->PlayingPanel();
  P->Show();
  const TSize Row = P->PreferredClientSize();
  EXPECT_GT(Row.cx, Row.cy);
  // Both tracks beside the time boxes, the boxes one over the other.
  EXPECT_GT(P->TBTempo->Left(), P->SFullTime->Left() + P->SFullTime->Width());
  EXPECT_EQ(P->SPlayTime->Top(), P->SFullTime->Top() + P->SFullTime->Height() + 1);

  P->ToggleButtonAlign();
  EXPECT_EQ(P->ButtonAlign(), 1);
  EXPECT_EQ(ReadRegInteger("FPlaying", "ButtonAlign", 0, Store), 1);
  EXPECT_GT(P->TBTempo->Top(), P->SPlayTime->Top() + P->SPlayTime->Height());
  EXPECT_EQ(P->ClientHeight(), P->PreferredClientSize().cy);
  EXPECT_GT(P->PreferredClientSize().cy, P->PreferredClientSize().cx);
  P->SetBounds(40, 50, P->Width(), P->Height());
  const int Width = P->Width();

  Main.reset();
  Main = Make();
  P = Main->PlayingPanel();
  EXPECT_EQ(P->ButtonAlign(), 1);
  EXPECT_EQ(P->Left(), 40);
  EXPECT_EQ(P->Top(), 50);
  EXPECT_EQ(P->Width(), Width);

  // Stored bounds out of reach off the left and the top come back.
  P->SetBounds(-3 * Width, -500, Width + 10, P->Height());
  EXPECT_EQ(P->Left(), 0);
  EXPECT_EQ(P->Top(), 0);
  P->SetBounds(-10, -5, Width, P->Height()); // partly off: stays
  EXPECT_EQ(P->Left(), -10);
  EXPECT_EQ(P->Top(), -5);
}

} // namespace
// Shown floating, each arrangement takes its own size: a row is the time
// boxes and 100 wide and 64 and the frame high, a column 25 below its tracks;
// the column's 64 and the frame across would cut the transposition track, so
// every control stays inside with its margin.
TEST_F(ProgramModulePlayingTest, EachArrangementTakesItsSizeAndCutsNoControl)
{
  auto Main = Make();
  TFPlaying *P = Main->PlayingPanel();
  P->Show();
  Application().ProcessMessages();
  ASSERT_FALSE(P->Docked());
  const int FrameWidth = P->Width() - P->ClientWidth();
  const int FrameHeight = P->Height() - P->ClientHeight();
  ASSERT_EQ(P->ButtonAlign(), 0);
  EXPECT_EQ(P->ClientWidth(), P->SFullTime->Width() + 100);
  EXPECT_EQ(P->ClientHeight(), 64 + FrameHeight);
  for (int Align : {0, 1}) {
    if (P->ButtonAlign() != Align)
      P->ToggleButtonAlign();
    const std::initializer_list<const TControl *> Shown = {
        P->CBMetronome, P->SFullTime, P->SPlayTime, P->TBTempo, P->TBTone,
        P->LTempo200,   P->LTempo25,  P->LTone12,   P->LTone_12};
    for (const TControl *C : Shown) {
      EXPECT_LE(C->Left() + C->Width() + 2, P->ClientWidth()) << Align << " " << C->Name();
      EXPECT_LE(C->Top() + C->Height() + 2, P->ClientHeight()) << Align << " " << C->Name();
    }
  }
  EXPECT_EQ(P->ClientHeight(), P->TBTempo->Top() + P->TBTempo->Height() + 25);
  EXPECT_GE(P->ClientWidth(), 64 + FrameWidth);
}

// The floating panel with the focus is the active tool, so the context help
// speaks of playback; once it lets the focus go or closes, the tool panel's
// page is the active tool again. The page stored for the next start stays
// the tool panel's.
TEST_F(ProgramModulePlayingTest, TheFocusedPanelIsTheActiveToolUntilItLetsGoOrCloses)
{
  auto Main = Make();
  if (!OpenScale(*Main))
    GTEST_SKIP() << "no corpus";
  TFPlaying *P = Main->PlayingPanel();
  TKaTabSheet *Navigator = Main->ToolPanelSheet(tpNavigator);
  Main->PCTools->SetActivePage(Navigator);
  ActivateWindow(*Main);
  Application().ProcessMessages();
  ASSERT_EQ(Main->GetActiveToolSheet(), Navigator);
  ASSERT_EQ(HelperTopics().at(1), "Navigator");

  P->Show();
  for (int Round = 0; Round < 2; ++Round) {
    ActivateWindow(*P);
    Application().ProcessMessages();
    EXPECT_EQ(Main->GetActiveToolSheet(), Main->ToolPanelSheet(tpPlaying)) << Round;
    EXPECT_EQ(HelperTopics().at(0), "Opened");
    EXPECT_EQ(HelperTopics().at(1), "") << Round;
    EXPECT_FALSE(Main->ToolPanelSheet(tpPlaying)->Shown()) << "its sheet stays hidden";
    if (Round == 0)
      ActivateWindow(*Main);
    else
      P->Close();
    Application().ProcessMessages();
    EXPECT_EQ(Main->GetActiveToolSheet(), Navigator) << Round;
    EXPECT_EQ(HelperTopics().at(1), "Navigator") << Round;
  }
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ActiveTool", -1, Store), tsiNavigator);
}

} // namespace nv
