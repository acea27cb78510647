// The project tree over a laid-out score of two pieces: a two-staff part
// with a voice crossing to the lower staff and a one-staff part, then a
// piece of one part. Rows, captions and disabled cells; edits reaching the
// model (and a playing view's MIDI output); mute-all, solo, dragging; rows
// following the score's items.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/dialogs/ChooseTembr.h"
#include "app/documents/PopupPlacement.h"
#include "app/documents/ProjectTree.h"
#include "app/documents/SecondWindow.h"
#include "app/documents/VolumeBalance.h"
#include "components/grids/KaPropertyView.h"
#include "components/text/KaLanguage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/Settings.h"
#include "playback/NvMidiRoute.h"
#include "support/RealWindow.h"
#include "support/TempDir.h"
#include "view/LaidOutScoreFixture.h"

namespace nv {
namespace {

using TBytes = std::vector<uint8_t>;

// Puts a project tree over a laid-out score and checks the traffic both ways. An edit goes from a
// row's SetValue through the tree into the model, and on to MIDI when the view plays; changes in
// the score come back through its three callbacks and update the rows. The cursor and the selected
// row also follow each other. The base fixture supplies the form, the view, the score and the
// voices A to E that the tests name. A test that frees Tree early must not change the score
// afterwards, since the callbacks go through that pointer.
class ProjectTreeTest : public test::LaidOutScoreFixture
{
protected:
  ProjectTreeTest()
  {
    // The captions expected in the tests, such as "Section 1" and "Voice 1", are the English ones,
    // so ENU is loaded before any row is made.
    Language.SetFileBase(test::ProgramDir() + "/NotavioPressa");
    EXPECT_TRUE(Language.LoadLanguage("ENU"));
    Strings = new TKaFormLanguage(&Form);
    Strings->SetFormName("FFileEditor");
    PV = new TKaPropertyView(&Form);
    PV->SetParent(&Form);
    PV->SetBounds(0, 0, 300, 500);
    Tree = std::make_unique<TProjectTree>(*PV, Strings);
    Tree->SetScore(&Score);
    Tree->SetMainView(View);
    // Makes rows for the items that already exist. The callbacks are connected after this, so they
    // carry only later additions, changes and deletions.
    Tree->AddScoreItems(Score);
    Score.OnAddItem = [this](TObject *S, TObject *O) { Tree->NvScoreAddItem(S, O); };
    Score.OnItemChanged = [this](TObject *S, TObject *O) { Tree->NvScoreItemChanged(S, O); };
    Score.OnDeleteItem = [this](TObject *S, TObject *O) { Tree->NvScoreDeleteItem(S, O); };
  }
  ~ProjectTreeTest() override
  {
    // This body runs before Tree is destroyed, and the score in the base class lives longer still.
    // Callbacks left in place could then reach a tree that has gone.
    Score.OnAddItem = nullptr;
    Score.OnItemChanged = nullptr;
    Score.OnDeleteItem = nullptr;
  }
  // RowOf is static and starts from the item, so this also works after the tree has been freed,
  // when it gives null.
  TKaPropertyNode *Row(const TObject *Item) { return TProjectTree::RowOf(Item); }
  TNvPart *Upper() { return Score.GetPiece(0)->GetPart(0); }
  TNvPart *Lower() { return Score.GetPiece(0)->GetPart(1); }
  // The cells 1..5 that are enabled, as a string of 0/1.
  static std::string Enabled(const TKaPropertyNode &N)
  {
    std::string S;
    // Gives six digits in the order Name, Instrument, Channel, Mute, Volume, Pan. A staff reads
    // "100100": only Name and Mute are open.
    for (int Col = ptcName; Col <= ptcPan; ++Col)
      S += N.GetCellEnabled(Col) ? '1' : '0';
    return S;
  }
  // Types Text into Column of Item's row as the tree's editor stores it.
  void Type(const TObject *Item, int Column, const TVariant &Text)
  {
    PV->SetCol(Column);
    PV->SelectNode(Row(Item));
    // The Name column has no value slot, so value indexes run one behind the columns: Instrument
    // is 0, Channel 1, Mute 2, Volume 3 and Pan 4.
    Row(Item)->SetValue(Column - 1, Text);
  }

  TKaLanguage Language{nullptr};
  TKaFormLanguage *Strings = nullptr;
  TKaPropertyView *PV = nullptr;
  std::unique_ptr<TProjectTree> Tree;
};

TEST_F(ProjectTreeTest, RowsAndCaptionsFollowTheScoresStructure)
{
  ASSERT_EQ(PV->GetCount(), 2);
  TKaPropertyNode *First = PV->GetNode(0);
  EXPECT_EQ(First->Caption(), "Section 1");
  EXPECT_EQ(PV->GetNode(1)->Caption(), "Section 2");
  EXPECT_FALSE(PV->GetNode(1)->Expanded()) << "sections are added collapsed";
  ASSERT_EQ(First->GetCount(), 2);
  EXPECT_EQ(First->GetNode(0), Row(Upper()));
  EXPECT_EQ(Row(Upper())->Caption(), "Acoustic Grand Piano");
  TKaPropertyNode *Staff1 = Row(Upper()->GetStaff(0));
  TKaPropertyNode *Staff2 = Row(Upper()->GetStaff(1));
  EXPECT_EQ(Staff1->Caption(), "Staff 1");
  EXPECT_EQ(Staff2->Caption(), "Staff 2");
  ASSERT_EQ(Staff1->GetCount(), 2);
  EXPECT_EQ(Staff1->GetNode(0), Row(A));
  EXPECT_EQ(Staff1->GetNode(1), Row(B));
  // B starts on the upper staff and crosses to the lower one, so it has two rows: its own, found
  // by RowOf, and a mirror, found by SecondRowOf.
  ASSERT_EQ(Staff2->GetCount(), 2) << "C and the mirror of B";
  EXPECT_EQ(Staff2->GetNode(0), Row(C));
  EXPECT_EQ(Staff2->GetNode(1), TProjectTree::SecondRowOf(*B));
  EXPECT_EQ(Row(A)->Caption(), "Voice 1");
  EXPECT_EQ(Row(B)->Caption(), "Voice 2");
  EXPECT_EQ(TProjectTree::SecondRowOf(*B)->Caption(), "Voice 2");
  EXPECT_EQ(Row(C)->Caption(), "Voice 1");
  EXPECT_EQ(Row(A)->ImageIndex(), 34);
  EXPECT_EQ(First->ImageIndex(), 23);

  // Cells Name..Pan.
  EXPECT_EQ(Enabled(*First), "100000");
  EXPECT_EQ(Enabled(*Row(Upper())), "111111");
  EXPECT_EQ(Enabled(*Staff1), "100100");
  // Without a program of its own the voice has Channel, Volume and Pan closed; Instrument stays
  // open so that one can be given.
  EXPECT_EQ(Enabled(*Row(A)), "110100") << "a voice without its own program";
  EXPECT_EQ(Enabled(*TProjectTree::SecondRowOf(*B)), "100000") << "the mirror row";
  EXPECT_EQ(Row(A)->GetValue(0).AsString(), "--");
  EXPECT_EQ(Row(Upper())->GetValue(0).AsInteger(), 0);
  EXPECT_EQ(Row(Upper())->GetValue(1).AsString(), std::to_string(Upper()->Channel()));
}

TEST_F(ProjectTreeTest, PartCaptionsWithoutANameTakeTheProgramOrDrums)
{
  // With true, as for a new row, channel 9 wins over the program's name. With false the channel
  // gives no "Drums", and a program above 128 gives an empty caption, which leaves the row's old
  // text alone.
  EXPECT_EQ(PartRowCaption(*Lower(), true), "Acoustic Grand Piano");
  Lower()->SetChannel(9);
  EXPECT_EQ(PartRowCaption(*Lower(), true), "Drums");
  EXPECT_EQ(Row(Lower())->Caption(), "Acoustic Grand Piano") << "Drums only when the row is made";
  // AddPart fires OnAddItem at once, so the row takes its caption before the next line sets
  // channel 9.
  TNvPart *Drums = Score.GetPiece(1)->AddPart();
  Drums->SetChannel(9);
  Drums->SetInstrument(200);
  EXPECT_EQ(Row(Drums)->Caption(), "Acoustic Grand Piano") << "made before its channel changed";
  Lower()->SetName("Bass");
  EXPECT_EQ(Row(Lower())->Caption(), "Bass");
  EXPECT_EQ(PartRowCaption(*Drums, false), "");
  EXPECT_EQ(Row(Drums)->Caption(), "Acoustic Grand Piano") << "above 128 the caption stays";
}

TEST_F(ProjectTreeTest, TypedVolumeAndPanAreClampedAndReachAPlayingView)
{
  // The test keeps a shared pointer to the sink so that it can read what Output sent. The clock is
  // fixed at 0.0, as only the bytes matter here.
  auto Sink = std::make_shared<TRecordingMidiSink>([] { return 0.0; });
  TMidiOutput Output;
  Output.SetSink(Sink);
  Output.Open();
  TNvMidiRoute Route(Output);
  Route.Attach(*View);
  // The route passes edits on for a playing view, and no real playback is started. The flag is
  // taken back at the end of the test, while Route still exists.
  View->PretendPlaying(true);

  const struct
  {
    // Numbers are held to 0..127, even one too long for an int. One or two dashes store 255,
    // meaning not set, while empty or unreadable text stores 127. A value that is already an
    // integer goes the same way.
    TVariant Text;
    int Stored;
  } Cases[] = {{"300", 127}, {"-5", 0},  {"64", 64},
               {"--", 255},  {"-", 255}, {"99999999999999999999", 127},
               {"abc", 127}, {"", 127},  {TVariant(90), 90}};
  for (const auto &C : Cases) {
    Type(Lower(), ptcVolume, C.Text);
    EXPECT_EQ(Lower()->Volume(), C.Stored) << C.Text.AsString();
  }
  Sink->Clear();
  // The last case left 90, so this edit is a real change and has to send a message.
  Type(Lower(), ptcVolume, "300");
  // 0xB0 is a MIDI control change with the channel in the low four bits; controller 7 is volume
  // and 10 is pan.
  const uint8_t Status = uint8_t(0xB0 | Lower()->Channel());
  ASSERT_FALSE(Sink->Messages().empty());
  // The value must be clamped before it is narrowed to a byte: 300 - 256 would leave 44.
  EXPECT_EQ(Sink->Messages().back().Bytes, (TBytes{Status, 7, 127})) << "not 300 cut to 44";
  EXPECT_EQ(Row(Lower())->GetValue(3).AsInteger(), 127) << "the cell shows what was stored";
  Type(Lower(), ptcPan, "-7");
  EXPECT_EQ(Sink->Messages().back().Bytes, (TBytes{Status, 10, 0}));
  Type(Lower(), ptcPan, "--");
  EXPECT_EQ(Row(Lower())->GetValue(4).AsString(), "--");
  View->PretendPlaying(false);
}

TEST_F(ProjectTreeTest, ChannelMuteAndInstrumentEditsReachTheModel)
{
  Type(Lower(), ptcChannel, "5");
  EXPECT_EQ(Lower()->Channel(), 5);
  Type(Lower(), ptcMute, true);
  EXPECT_TRUE(Lower()->Mute());
  Type(Upper()->GetStaff(1), ptcMute, true);
  EXPECT_TRUE(Upper()->GetStaff(1)->Mute());
  Type(A, ptcInstrument, "40");
  EXPECT_EQ(A->Program(), 40);
  EXPECT_EQ(Enabled(*Row(A)), "111111") << "its own program opens Channel, Volume and Pan";
  // Dashes store 255, no program, and the voice's three dependent cells close again.
  Type(A, ptcInstrument, "--");
  EXPECT_EQ(A->Program(), 255);
  EXPECT_EQ(Enabled(*Row(A)), "110100");
  Type(Lower(), ptcInstrument, "--");
  EXPECT_NE(Lower()->Program(), 255) << "a part always has a program";
}

TEST_F(ProjectTreeTest, TheChooserSetsProgramAndBankAndNoneMakesTheVoiceFollow)
{
  PV->SetCol(ptcInstrument);
  PV->SelectNode(Row(Lower()));
  // Starts true so that a chooser that never ran fails the check below. A count of 17 top rows
  // means that the none row is there.
  bool NoneOffered = true;
  // Takes the place of the modal dialog: the lambda sets the controls as a user would, and
  // returning true accepts the choice.
  Tree->RunChooser = [&](TFChooseTembr &C) {
    NoneOffered = C.CVInstruments->GetCount() == 17;
    C.SetProgram(33);
    C.CBBankMSB->SetChecked(true);
    C.UDBankMSB->SetPosition(1);
    C.CBBankLSB->SetChecked(true);
    C.UDBankLSB->SetPosition(5);
    return true;
  };
  Tree->PVTracksEditButtonClick();
  EXPECT_FALSE(NoneOffered) << "a part's chooser has no none row";
  EXPECT_EQ(Lower()->Program(), 33);
  // Each half holds a bank number with bit 7 set to mark its box as checked: 1 becomes 0x81 and 5
  // becomes 0x85.
  EXPECT_EQ(Lower()->Bank(), 0x8185);
  EXPECT_EQ(Row(Lower())->GetValue(0).AsInteger(), 33);

  A->SetInstrument(12);
  PV->SelectNode(Row(A));
  Tree->RunChooser = [&](TFChooseTembr &C) {
    NoneOffered = C.CVInstruments->GetCount() == 17;
    // The chooser opens on the voice's present program, not on none.
    EXPECT_EQ(C.GetProgram(), 12);
    C.SetProgram(255); // the first row: none
    return true;
  };
  Tree->PVTracksEditButtonClick();
  EXPECT_TRUE(NoneOffered);
  EXPECT_EQ(A->Program(), 255);
  EXPECT_EQ(Row(A)->GetValue(0).AsString(), "--");
  EXPECT_EQ(Enabled(*Row(A)), "110100");
}

TEST_F(ProjectTreeTest, TheVolumePopupWritesItsValueIntoTheCell)
{
  TFVolumeBalance *Popup = nullptr;
  // The hook still calls the real ShowVolumeBalance; it is replaced only to keep hold of the
  // pop-up.
  Tree->OpenVolumeBalance = [&](TKaPropertyNode &Node, int Column) {
    Popup = Tree->ShowVolumeBalance(Node, Column);
  };
  // Type also leaves this cell selected, and the edit button acts on the selected cell. The stored
  // 255 must reach the pop-up as not set, with the bar at 63 and the box clear.
  Type(Lower(), ptcVolume, "--");
  Tree->PVTracksEditButtonClick();
  ASSERT_NE(Popup, nullptr);
  EXPECT_EQ(Popup->TBValue->Position(), 63);
  EXPECT_FALSE(Popup->CBLock->Checked());
  Popup->TBValue->SetPosition(80);
  EXPECT_EQ(Lower()->Volume(), 80);
  EXPECT_EQ(Row(Lower())->GetValue(3).AsInteger(), 80);
  // The pop-up reports -1, which the model stores as 255 and the cell shows as dashes.
  Popup->CBLock->SetChecked(false);
  EXPECT_EQ(Lower()->Volume(), 255);
  EXPECT_EQ(Row(Lower())->GetValue(3).AsString(), "--");
  // The pop-up is still open here, so its next report has to find out that the tree is gone.
  Tree.reset();
  Popup->TBValue->SetPosition(10); // the tree has gone: nothing happens
  Popup->Close();
  Application().ProcessMessages();
}

// A value lands on the cell it was written into, wherever the selection is
// by then: an editor's late commit, a pop-up's answer after a click
// elsewhere. The chooser opens under its cell.
TEST_F(ProjectTreeTest, EditsLandOnTheirOwnCellWhereverTheSelectionIs)
{
  // Selects another part and another column first, so a value sent to the selected cell by mistake
  // would change Upper's pan.
  PV->SetCol(ptcPan);
  PV->SelectNode(Row(Upper()));
  const uint8_t UpperVolume = Upper()->Volume(), UpperPan = Upper()->Pan();
  Row(Lower())->SetValue(ptcVolume - 1, TVariant(70));
  EXPECT_EQ(Lower()->Volume(), 70);
  EXPECT_EQ(Upper()->Volume(), UpperVolume);
  EXPECT_EQ(Upper()->Pan(), UpperPan);

  TFVolumeBalance *Popup = nullptr;
  Tree->OpenVolumeBalance = [&](TKaPropertyNode &Node, int Column) {
    Popup = Tree->ShowVolumeBalance(Node, Column);
  };
  PV->SetCol(ptcVolume);
  PV->SelectNode(Row(Lower()));
  Tree->PVTracksEditButtonClick();
  ASSERT_NE(Popup, nullptr);
  PV->SetCol(ptcPan);
  PV->SelectNode(Row(Upper())); // the selection moves while the pop-up is up
  Popup->TBValue->SetPosition(90);
  EXPECT_EQ(Lower()->Volume(), 90);
  EXPECT_EQ(Upper()->Pan(), UpperPan);
  EXPECT_EQ(Upper()->Volume(), UpperVolume);
  Popup->Close();
  Application().ProcessMessages();

  PV->SetCol(ptcInstrument);
  PV->SelectNode(Row(Lower()));
  TPoint Opened;
  TSize Size;
  // The position and size are copied inside the callback, while the chooser is at hand; returning
  // false leaves the choice unaccepted.
  Tree->RunChooser = [&](TFChooseTembr &C) {
    Opened = {C.Left(), C.Top()};
    Size = {C.Width(), C.Height()};
    return false;
  };
  Tree->PVTracksEditButtonClick();
  // The selection has not moved since the click, so Row() still names the chooser's cell. The
  // expected point comes from the same placement function, which also takes the cell's height and
  // the screen's size into account.
  const TRect Cell = PV->CellRect(ptcInstrument, PV->Row());
  const TPoint Below = PV->ClientToScreen(TPoint{Cell.Left, Cell.Bottom});
  EXPECT_EQ(Opened,
            PopupPlaceBelow(Below, Cell.Height(), Size, {Screen().Width(), Screen().Height()}))
      << "at the cell's lower-left corner";
}

TEST_F(ProjectTreeTest, TheMuteHeaderMutesEveryShownRowThenUnmutesThem)
{
  PV->SelectNode(Row(A)); // piece 0 open, piece 1 collapsed
  // The first click mutes and the second unmutes. Only rows on show take part, so E in the
  // collapsed section keeps its state.
  Tree->MuteAllClick();
  for (TObject *Item : std::vector<TObject *>{Upper(), Lower(), Upper()->GetStaff(0), A, B, C, D})
    EXPECT_TRUE(Row(Item)->GetValue(2).AsBoolean()) << Row(Item)->Caption();
  EXPECT_TRUE(Upper()->Mute());
  EXPECT_TRUE(B->Mute());
  EXPECT_FALSE(E->Mute()) << "inside a collapsed section";
  Tree->MuteAllClick();
  EXPECT_FALSE(Upper()->Mute());
  EXPECT_FALSE(A->Mute());
}

TEST_F(ProjectTreeTest, SoloLeavesTheCursorsPartStaffAndVoice)
{
  PV->SelectNode(Row(D));
  // Solo goes by the score's current voice and not by the row selected above: D was selected, yet
  // it ends up muted.
  PutCursor({0, 0, 0, 0, 1, 0, 0}); // voice B of the upper part
  ASSERT_EQ(Score.CurrentVoice(), B);
  Tree->ASoloExecute();
  // The part and staff that hold B must be unmuted too, not just the voice.
  EXPECT_FALSE(Upper()->Mute());
  EXPECT_FALSE(Upper()->GetStaff(0)->Mute());
  EXPECT_FALSE(B->Mute());
  EXPECT_TRUE(A->Mute());
  EXPECT_TRUE(C->Mute());
  EXPECT_TRUE(Upper()->GetStaff(1)->Mute());
  EXPECT_TRUE(Lower()->Mute());
  EXPECT_TRUE(D->Mute());
  EXPECT_FALSE(Row(Upper())->GetValue(2).AsBoolean());
}

TEST_F(ProjectTreeTest, SelectingARowMovesTheCursorAndTheCursorSelectsItsVoice)
{
  PV->SelectNode(Row(Lower()->GetStaff(0)));
  EXPECT_EQ(View->Cursor().Part, 1);
  EXPECT_EQ(View->Cursor().Staff, 0);
  // B belongs to staff 0, so a cursor taken from the voice alone would land there; the mirror row
  // has to lead to staff 1.
  PV->SelectNode(TProjectTree::SecondRowOf(*B));
  EXPECT_EQ(View->Cursor().Part, 0);
  EXPECT_EQ(View->Cursor().Staff, 1) << "the staff whose row holds the mirror";

  PutCursor({0, 0, 0, 0, 0, 0, 0});
  // Called by hand to play the view's notice that the cursor has moved. Selecting the row must not
  // move the cursor in turn, or the two would chase each other.
  EXPECT_TRUE(Tree->NvWindowActiveChanged(A));
  EXPECT_EQ(PV->GetSelectedNode(), Row(A));
  EXPECT_EQ(View->Cursor().Voice, 0) << "following the cursor moves no cursor";
}

TEST_F(ProjectTreeTest, RowsOfStavesHiddenInTheCursorsSystemAreDisabled)
{
  // The rows are judged by the system that holds the cursor, so the cursor is placed before that
  // system is asked for.
  PutCursor({0, 0, 0, 0, 0, 0, 0});
  TNvCalcSystem *System = View->GetCursorSystem();
  ASSERT_NE(System, nullptr);
  TNvCalcLine *Hidden = nullptr;
  // FirstLine and LastLine are both included and index the page's list of lines, not a list of the
  // system's own.
  for (int L = System->FirstLine; L <= System->LastLine; ++L)
    if (TNvCalcLine *Line = System->Page->Lines.Items(L); Line->Staff == Upper()->GetStaff(1))
      Hidden = Line;
  ASSERT_NE(Hidden, nullptr);
  Hidden->Flags &= uint8_t(~kLineVisible);
  // Writing the flag tells nobody, so the tree is asked to look again. Rows under the hidden staff
  // go with it, while B's own row stays enabled under the visible one.
  Tree->EnableTreeRows();
  EXPECT_FALSE(Row(Upper()->GetStaff(1))->Enabled());
  EXPECT_FALSE(Row(C)->Enabled());
  EXPECT_FALSE(TProjectTree::SecondRowOf(*B)->Enabled()) << "the mirror under the hidden staff";
  EXPECT_TRUE(Row(B)->Enabled());
  EXPECT_TRUE(Row(Upper()->GetStaff(0))->Enabled());
  Hidden->Flags |= kLineVisible;
  Tree->EnableTreeRows();
  EXPECT_TRUE(Row(C)->Enabled());
}

TEST_F(ProjectTreeTest, DragsAreAcceptedWithinTheirKindOnly)
{
  TKaPropertyNode *Piece0 = PV->GetNode(0), *Piece1 = PV->GetNode(1);
  TKaPropertyNode *OnlyPart = Row(Score.GetPiece(1)->GetPart(0));
  // DragAccepted only answers whether a drop may happen; nothing moves here. Taking away a
  // section's only part would leave the section empty.
  EXPECT_FALSE(TProjectTree::DragAccepted(OnlyPart, Piece0)) << "the only part of its section";
  EXPECT_TRUE(TProjectTree::DragAccepted(Row(Upper()), Piece1));
  EXPECT_TRUE(TProjectTree::DragAccepted(Row(Upper()), Row(Lower())));
  EXPECT_FALSE(TProjectTree::DragAccepted(Row(Upper()), Row(A)));
  EXPECT_FALSE(TProjectTree::DragAccepted(Piece0, Piece1)) << "sections stay";
  EXPECT_TRUE(TProjectTree::DragAccepted(Row(Upper()->GetStaff(0)), Row(Upper()->GetStaff(1))));
  // Staves go onto staves and voices onto voices; a staff dropped on its own part or a voice on
  // its own staff is refused, as is a row dropped on itself.
  EXPECT_FALSE(TProjectTree::DragAccepted(Row(Lower()->GetStaff(0)), Row(Lower())));
  EXPECT_TRUE(TProjectTree::DragAccepted(Row(A), Row(B)));
  EXPECT_FALSE(TProjectTree::DragAccepted(Row(D), Row(Lower()->GetStaff(0))));
  EXPECT_FALSE(TProjectTree::DragAccepted(Row(A), Row(A)));
}

TEST_F(ProjectTreeTest, ARowNeverOutlivesItsItem)
{
  // The first checks run inside the update, so rows must come and go with their items and not wait
  // for EndUpdate.
  Score.BeginUpdate();
  B->SetSecondStaff(nullptr);
  EXPECT_EQ(TProjectTree::SecondRowOf(*B), nullptr);
  EXPECT_EQ(Row(Upper()->GetStaff(1))->GetCount(), 1);
  TNvVoice *New = Upper()->GetStaff(1)->AddVoice();
  ASSERT_NE(Row(New), nullptr) << "a new voice gets its row";
  EXPECT_EQ(Row(New)->Parent(), Row(Upper()->GetStaff(1)));
  // Lower() looks the part up afresh on each call, so it must not be used after this.
  delete Lower();
  Score.EndUpdate();
  ASSERT_EQ(PV->GetNode(0)->GetCount(), 1) << "the deleted part's rows are gone";
  // A row may have no node, hence the test for null. Each node's Data must still be set, or a row
  // has outlived its item.
  for (int I = 0; I < PV->GetRowNodeCount(); ++I) {
    if (TKaPropertyNode *N = PV->GetRowNode(I)) {
      EXPECT_NE(N->Data(), nullptr);
    }
  }
  Tree.reset();
  EXPECT_EQ(Row(A), nullptr) << "the model keeps no reference to a freed tree";
  EXPECT_EQ(Row(Score.GetPiece(0)), nullptr);
}

} // namespace
} // namespace nv

namespace nv {
namespace {

// For a look at build/test/project_tree.png.
using ProjectTreePictures = ProjectTreeTest;

TEST_F(ProjectTreePictures, ShownInARealWindow)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  // Gives the picture a voice with a program of its own and a muted part with a set volume, so
  // more of the cells have something to show.
  A->SetInstrument(40);
  Lower()->SetVolume(100);
  Lower()->SetMute(true);
  Form.SetBounds(40, 40, 300, 420);
  PV->SetBounds(0, 0, 300, 420);
  PV->SelectNode(TProjectTree::SecondRowOf(*B));
  EXPECT_TRUE(test::SaveScreenshot(Form, "project_tree.png"));
}

// The score's view floating in a second window: build/test/second_window.png.
TEST_F(ProjectTreePictures, ASecondWindowShowsTheView)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  test::TempDir Dir;
  // Store is declared before Window, so it is destroyed after the window that was given its
  // address.
  TSettingsStore Store{Dir / "settings"};
  std::unique_ptr<TFWindow> Window(CreateForm<TFWindow>(nullptr, &Store));
  Window->SetBounds(60, 60, 660, 300);
  View->SetParent(Window.get());
  View->SetAlign(alClient);
  // There is no tab to tell about docking or closing here, so the host is null.
  Window->SetHost(nullptr, View);
  EXPECT_TRUE(test::SaveScreenshot(*Window, "second_window.png"));
  // The view belongs to the fixture, so it goes back to Form before Window is destroyed at the end
  // of the scope.
  View->SetParent(&Form);
}

} // namespace
} // namespace nv
