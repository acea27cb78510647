// The instrument chooser: its rows, the program and bank word it hands
// back, and what Test sends on the MIDI output.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/ChooseTembr.h"
#include "components/grids/KaPropertyView.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "playback/NvMidiOutputHandling.h"
#include "playback/NvPlayClock.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

using TBytes = std::vector<uint8_t>;

// Gives each test a chooser wired to a recording sink instead of a MIDI port, with settings in a
// temporary folder of its own. Members are destroyed in reverse order, so Handling goes before the
// output, input, store and clock it was built with.
class ChooseTembrTest : public ::testing::Test
{
protected:
  ChooseTembrTest()
  {
    Application();
    Output.SetSink(Sink);
    Form.reset(CreateForm<TFChooseTembr>(nullptr, &Store));
    Form->SetMidi(&Output, &Handling);
  }
  ~ChooseTembrTest() override
  {
    // The chooser goes first, then the wait: a note-off thread still running must finish before
    // the members it works with are destroyed.
    Form.reset();
    WaitForTheNoteOff();
  }
  void WaitForTheNoteOff()
  {
    // At most 20000 sleeps of 1 ms or more, about 20 seconds, so a thread that hangs delays the
    // test instead of blocking it forever.
    for (int I = 0; I < 20000 && Handling.NoteOffThreadRunning(); ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  TKaPropertyView &List() { return *Form->CVInstruments; }
  std::vector<TBytes> Sent() const
  {
    std::vector<TBytes> All;
    for (const TRecordedMidiMessage &M : Sink->Messages())
      All.push_back(M.Bytes);
    return All;
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TNvVirtualPlayClock Clock;
  // The sink stamps messages with the virtual clock's time. It reads Clock through this, so Clock
  // has to be declared before it.
  std::shared_ptr<TRecordingMidiSink> Sink =
      std::make_shared<TRecordingMidiSink>([this] { return Clock.NowMs(); });
  TMidiOutput Output;
  TMidiInput Input;
  TNvMidiOutputHandling Handling{Output, Input, Store, &Clock};
  std::unique_ptr<TFChooseTembr> Form;
};

TEST_F(ChooseTembrTest, SixteenFamiliesOfEightNumberedPrograms)
{
  ASSERT_EQ(List().GetCount(), 16);
  EXPECT_EQ(List().GetNode(0)->Caption(), "Piano");
  EXPECT_EQ(List().GetNode(15)->Caption(), "Sound Effects");
  EXPECT_TRUE(List().GetNode(4)->Font().Style().Contains(fsBold));
  EXPECT_EQ(List().GetNode(0)->GetNode(0)->Caption(), "0.Acoustic Grand Piano");
  // A row's number is family * 8 + place in the family: 15 * 8 + 7 = 127.
  EXPECT_EQ(List().GetNode(15)->GetNode(7)->Caption(), "127.Gunshot");
  EXPECT_FALSE(Form->BankShown());
  EXPECT_FALSE(Form->CBBankMSB->Visible());
  EXPECT_EQ(List().Top(), 4);
}

TEST_F(ChooseTembrTest, TheSelectedRowGivesTheProgram)
{
  EXPECT_EQ(Form->GetProgram(), 0) << "no selection";
  Form->SetProgram(41);
  EXPECT_EQ(Form->GetProgram(), 41);
  Form->SetProgram(130);
  EXPECT_EQ(Form->GetProgram(), 41) << "no row has 130: nothing changes";
  List().SelectNode(List().GetNode(4)); // the family "Bass"
  // Family 4 starts at program 4 * 8 = 32.
  EXPECT_EQ(Form->GetProgram(), 32) << "a family gives its first program";
  Form->SetProgram(255);
  EXPECT_EQ(List().GetSelectedNode(), List().GetNode(0)) << "a voice that follows its part";
  EXPECT_EQ(Form->GetProgram(), 0);
}

TEST_F(ChooseTembrTest, TheNoneRowIsOfferedToVoicesOnly)
{
  Form->SetNoneEntry(true);
  // The repeated call must not add a second row.
  Form->SetNoneEntry(true);
  ASSERT_EQ(List().GetCount(), 17) << "offered once";
  Form->SetProgram(255);
  // With the extra row present, 255 selects it and reads back as -1, which keeps it apart from
  // program 0. Without that row, 255 falls back to the first family.
  EXPECT_EQ(Form->GetProgram(), -1);
  Form->SetNoneEntry(false);
  EXPECT_EQ(List().GetCount(), 16);
  Form->SetProgram(33);
  // The new row moves every family down by one: program 33 sits in family 4, which is now node 5.
  // The choice must therefore follow the node and not its index.
  Form->SetNoneEntry(true);
  EXPECT_EQ(Form->GetProgram(), 33) << "the choice survives the row put above it";
  Form->SetNoneEntry(false);
  EXPECT_EQ(Form->GetProgram(), 33);
  EXPECT_EQ(List().GetNode(0)->Caption(), "Piano");
}

TEST_F(ChooseTembrTest, TheBankWordRoundTrips)
{
  Form->SetBank(0);
  EXPECT_TRUE(Form->BankShown());
  EXPECT_TRUE(Form->CBBankLSB->Visible());
  // The list starts at 4 while the bank fields are hidden and moves down to 64 to make room for
  // them.
  EXPECT_EQ(List().Top(), 64);
  EXPECT_EQ(Form->GetBank(), 0);

  Form->CBBankLSB->SetChecked(true);
  Form->UDBankLSB->SetPosition(5);
  // Each half of the word is a byte whose top bit says that its box is checked and whose low seven
  // bits hold the number: 0x80 + 5 = 0x85. The MSB half adds 0x81 shifted up by eight bits, giving
  // 0x8185.
  EXPECT_EQ(Form->GetBank(), 0x0085);
  Form->CBBankMSB->SetChecked(true);
  Form->UDBankMSB->SetPosition(1);
  EXPECT_EQ(Form->GetBank(), 0x8185);

  // A second chooser starts with clear boxes, so what it shows can only come from unpacking the
  // word.
  std::unique_ptr<TFChooseTembr> Again(CreateForm<TFChooseTembr>(nullptr, &Store));
  Again->SetBank(0x8185);
  EXPECT_TRUE(Again->CBBankMSB->Checked());
  EXPECT_TRUE(Again->CBBankLSB->Checked());
  EXPECT_EQ(Again->UDBankMSB->Position(), 1);
  EXPECT_EQ(Again->UDBankLSB->Position(), 5);
  EXPECT_EQ(Again->GetBank(), 0x8185);
}

TEST_F(ChooseTembrTest, ANumberTypedIntoABankFieldChecksItsBox)
{
  Form->SetBank(0);
  Form->EBankMSB->SetText("0");
  EXPECT_FALSE(Form->CBBankMSB->Checked());
  Form->EBankMSB->SetText("3");
  EXPECT_TRUE(Form->CBBankMSB->Checked());
  // The box is cleared by hand while the field still holds 3; typing 0 afterwards must not check
  // it again.
  Form->CBBankMSB->SetChecked(false);
  Form->EBankMSB->SetText("0");
  EXPECT_FALSE(Form->CBBankMSB->Checked()) << "0 leaves the box as it is";
}

TEST_F(ChooseTembrTest, TestSendsTheBanksTheProgramAndANoteOnChannelZero)
{
  // The test key depends on the single program and not on a simple range: 40 and 43 give key 40,
  // while 41 between them gives 64.
  EXPECT_EQ(TestNoteKey(32), 40);
  EXPECT_EQ(TestNoteKey(40), 40);
  EXPECT_EQ(TestNoteKey(41), 64);
  EXPECT_EQ(TestNoteKey(43), 40);
  EXPECT_EQ(TestNoteKey(58), 40);
  EXPECT_EQ(TestNoteKey(0), 64);

  Form->SetBank(0x8185);
  Form->SetProgram(40);
  Form->BBTestClick();
  // Controllers 0 and 0x20 carry the bank numbers without their check bits, so 0x8185 goes out as
  // 1 and 5. The banks come before the program change, and the key is released before it is
  // struck.
  const std::vector<TBytes> Expected = {
      {0xB0, 0x00, 1}, {0xB0, 0x20, 5}, {0xC0, 40}, {0x80, 40, 64}, {0x90, 40, 64}};
  // The note-off thread may already have ended the test note: it can only
  // follow what the click sent.
  std::vector<TBytes> First = Sent();
  ASSERT_GE(First.size(), Expected.size());
  First.resize(Expected.size());
  EXPECT_EQ(First, Expected);
  EXPECT_TRUE(Handling.OutputOpen()) << "opened for the test";

  WaitForTheNoteOff(); // the first test note's end belongs to the first click
  // Clearing before the thread has ended could let the old note-off land first in the emptied
  // record, and Sent()[0] would not be the program change.
  Sink->Clear();
  Form->CBBankMSB->SetChecked(false);
  Form->CBBankLSB->SetChecked(false);
  Form->SetProgram(41);
  Form->BBTestClick();
  ASSERT_GE(Sent().size(), 2u);
  EXPECT_EQ(Sent()[0], (TBytes{0xC0, 41})) << "no bank messages while the boxes are clear";
}

// A program byte 0xFF would be a System Reset on a port.
TEST_F(ChooseTembrTest, TestingTheNoneRowSendsNoProgramChange)
{
  Form->SetNoneEntry(true);
  Form->SetProgram(255);
  ASSERT_EQ(Form->GetProgram(), -1);
  Form->BBTestClick();
  for (const TBytes &M : Sent()) {
    // The mask drops the channel, so a program change on whichever channel fails here.
    EXPECT_NE(M[0] & 0xF0, 0xC0);
    for (uint8_t B : M)
      EXPECT_NE(B, 0xFF);
  }
  // The note-off thread may already have ended the test note after it.
  const std::vector<TBytes> All = Sent();
  const auto NoteOn = std::find_if(All.begin(), All.end(),
                                   [](const TBytes &M) { return (M[0] & 0xF0) == 0x90; });
  ASSERT_NE(NoteOn, All.end());
  // With no program chosen, the test note still sounds, at key 64.
  EXPECT_EQ(*NoteOn, (TBytes{0x90, 64, 64}));
  for (auto After = NoteOn + 1; After != All.end(); ++After)
    EXPECT_EQ((*After)[0] & 0xF0, 0x80) << "only the note-off may follow the test note";
}

TEST_F(ChooseTembrTest, TheNoneRowTakesItsCaptionFromTheLanguageFile)
{
  TKaLanguage Language(nullptr);
  Language.SetFileBase(test::ProgramDir() + "/NotavioPressa");
  ASSERT_TRUE(Language.LoadLanguage("ENU"));
  // The fixture's own chooser was built before the language was loaded, so a new one is made to
  // pick up the texts.
  std::unique_ptr<TFChooseTembr> Chooser(CreateForm<TFChooseTembr>(nullptr, &Store));
  Chooser->SetNoneEntry(true);
  EXPECT_FALSE(Chooser->CVInstruments->GetNode(0)->Caption().empty());
}

TEST_F(ChooseTembrTest, ThePlaceIsRememberedLeftAndTopOnly)
{
  Form->SetBounds(-5000, 120, 500, 500);
  // The old form must be gone before the new one is made, since reset(CreateForm(...)) alone would
  // build the new form first and it would read the store too early. The size set here, 500 by 500,
  // is not kept.
  Form.reset();
  Form.reset(CreateForm<TFChooseTembr>(nullptr, &Store));
  EXPECT_EQ(Form->Left(), 0) << "pushed off the screen's left";
  EXPECT_EQ(Form->Top(), 120);
  EXPECT_EQ(Form->Width(), 340);
  EXPECT_EQ(Form->Height(), 572);
}

} // namespace
} // namespace nv
