/*
 * Exercises the standard controls one kind at a time, on a real form that the Controls fixture
 * shows before the test body runs. A test puts its controls on that form, drives them by setters
 * and by simulated keys and mouse, then compares their state, their geometry or grabbed pixels.
 * Handlers made by Logger append to one shared log, which shows which changes raise an event and
 * which stay silent. Accelerator texts and image lists need no form and are tested without the
 * fixture.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "support/PictureWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

// A shown form to put controls on.
struct Controls : testing::Test
{
  void SetUp() override
  {
    Form.reset(CreateForm<TForm>(nullptr));
    Form->SetBounds(50, 50, 400, 300);
    Form->Show();
    Application().ProcessMessages();
  }
  // Makes a control that the form both owns and shows, so tests need not delete it; some do so
  // early to see what follows.
  template <class T> T *Put(int Left, int Top, int Width, int Height)
  {
    auto *C = new T(Form.get());
    C->SetParent(Form.get());
    C->SetBounds(Left, Top, Width, Height);
    return C;
  }
  std::unique_ptr<TForm> Form;
  std::vector<std::string> Log;
  // The handler holds its own copy of the word but a pointer to the fixture, whose log it appends
  // to.
  TNotifyEvent Logger(const std::string &What)
  {
    return [this, What](TObject *) { Log.push_back(What); };
  }
};

TEST(Accelerators, AreLeftOutOfTheShownText)
{
  // A single & is dropped, even as the last character, and a doubled one leaves one & in the text.
  EXPECT_EQ(StripAccelerator("&File"), "File");
  EXPECT_EQ(StripAccelerator("Save &as..."), "Save as...");
  EXPECT_EQ(StripAccelerator("Tom && Jerry"), "Tom & Jerry");
  EXPECT_EQ(StripAccelerator("trailing&"), "trailing");
}

TEST_F(Controls, LabelsSizeToTheirTextWrapAtWordsAndLetTheParentShowThrough)
{
  auto *Label = Put<TLabel>(10, 10, 10, 10);
  Label->SetCaption("&Tempo");
  const int OneLine = Label->Height();
  EXPECT_GT(Label->Width(), 20);
  EXPECT_GT(OneLine, 8);
  Label->SetCaption("two\nlines");
  EXPECT_EQ(Label->Height(), 2 * OneLine);
  Label->SetWordWrap(true);
  // The width is measured with the label's own canvas, plus 2 pixels of slack, so "three four"
  // fits whatever the font. "one two three" does not, which forces the break after "two".
  Label->SetWidth(Label->Canvas().TextWidth("three four") + 2);
  Label->SetCaption("one two three four");
  EXPECT_EQ(Label->Lines(), std::vector<std::string>({"one two", "three four"}));
  EXPECT_EQ(Label->Height(), 2 * OneLine);
  // Transparent: the form's colour around the text.
  Form->SetColor(clYellow);
  Label->SetCaption("x");
  // With a fixed size of 60 by 20 the label reaches well past its "x". The pixel at 60,25 then
  // lies inside the label but off the text, and shows the form's colour or the label's own.
  Label->SetAutoSize(false);
  Label->SetBounds(10, 10, 60, 20);
  TBitmap Shot;
  GrabControl(*Form, Shot);
  EXPECT_EQ(Shot.Pixel(60, 25) & 0xFFFFFF, clYellow);
  Label->SetTransparent(false);
  Label->SetColor(clAqua);
  GrabControl(*Form, Shot);
  EXPECT_EQ(Shot.Pixel(60, 25) & 0xFFFFFF, clAqua);
}

TEST_F(Controls, EditsReportEveryChangeAndRefuseWhatKeyPressTakes)
{
  auto *Edit = Put<TEdit>(10, 10, 120, 22);
  Edit->OnChange = Logger("change");
  Edit->SetText("12"); // by code, too
  EXPECT_EQ(Log, std::vector<std::string>{"change"});
  Edit->OnKeyPress = [](TObject *, char32_t &Key) {
    // Characters below 32 are let through, or Backspace would be refused together with the
    // letters. Setting Key to 0 swallows a character, and another value replaces it.
    if (Key >= 32 && (Key < U'0' || Key > U'9'))
      Key = 0; // digits only
    else if (Key == U'5')
      Key = U'6';
  };
  // With the caret after "12" the typed keys append: "a" is refused, "3" goes in and "5" arrives
  // as "6", giving "1236".
  Edit->SetSelStart(2);
  SendKeyDown(*Edit, 'A', {}, "a");
  SendKeyDown(*Edit, '3', {}, "3");
  SendKeyDown(*Edit, '5', {}, "5");
  EXPECT_EQ(Edit->Text(), "1236");
  SendKeyDown(*Edit, VK_BACK, {}, "\b"); // control characters pass
  EXPECT_EQ(Edit->Text(), "123");
  Edit->OnKeyDown = [](TObject *, std::uint16_t &Key, TShiftState) {
    if (Key == VK_HOME)
      Key = 0;
  };
  SendKeyDown(*Edit, VK_HOME);
  EXPECT_EQ(Edit->SelStart(), 3); // the edit never saw it
  Edit->SetMaxLength(4);
  SendKeyDown(*Edit, '7', {}, "7");
  SendKeyDown(*Edit, '8', {}, "8");
  // "123" has room for one more character under the limit of 4, so "7" is taken and "8" is not.
  EXPECT_EQ(Edit->Text(), "1237");
  Edit->SetPasswordChar(U'*');
  EXPECT_EQ(Edit->Text(), "1237"); // shown masked, kept as typed
  Edit->SelectAll();
  EXPECT_EQ(Edit->SelLength(), 4);
}

TEST_F(Controls, CheckBoxesAndRadioButtonsClickOnEveryChange)
{
  auto *Check = Put<TCheckBox>(10, 10, 100, 20);
  Check->SetCaption("Metronome");
  Check->OnClick = Logger("check");
  SendClick(*Check);
  EXPECT_TRUE(Check->Checked());
  Check->SetChecked(false); // by code as well
  Check->SetChecked(false);
  // The entries come from the user's click and the first SetChecked(false); the second changes
  // nothing and stays silent.
  EXPECT_EQ(Log, std::vector<std::string>({"check", "check"}));
  // Linked to an action, it shows Checked without a click.
  TAction Metronome(nullptr);
  Metronome.OnExecute = Logger("execute");
  Check->OnClick = nullptr;
  Check->SetAction(&Metronome);
  Metronome.SetChecked(true);
  EXPECT_TRUE(Check->Checked());
  // The log still has its two earlier entries, so checking the action did not run its OnExecute
  // either.
  EXPECT_EQ(Log.size(), 2u);
  // The action is a local and goes before the check box does, so the link is undone while both
  // exist.
  Check->SetAction(nullptr);

  auto *A = Put<TRadioButton>(10, 40, 100, 20);
  auto *B = Put<TRadioButton>(10, 60, 100, 20);
  A->SetCaption("Normal notes");
  B->SetCaption("Jazz notes");
  Log.clear();
  A->OnClick = Logger("a");
  B->OnClick = Logger("b");
  A->SetChecked(true);
  SendClick(*B);
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(B->Checked());
  B->SetChecked(false); // none checked
  EXPECT_FALSE(A->Checked() || B->Checked());
  // A button clicks when it becomes checked, by code or by mouse. A losing its check to B, and B
  // being unchecked by code, add nothing to the log.
  EXPECT_EQ(Log, std::vector<std::string>({"a", "b"}));
}

TEST_F(Controls, RadioGroupsMakeButtonsOfTheirItemsAndClickOnEachChoice)
{
  auto *Group = Put<TRadioGroup>(10, 10, 200, 120);
  Group->SetCaption("Language");
  Group->OnClick = Logger("click");
  Group->Items().SetCommaText("English,Deutsch,Francais,Italiano");
  // The four items fill the columns downwards: 0 and 1 stand in the first, 2 and 3 in the second.
  Group->SetColumns(2);
  ASSERT_NE(Group->Buttons(3), nullptr);
  EXPECT_EQ(Group->Buttons(4), nullptr);
  EXPECT_EQ(Group->Buttons(1)->Caption(), "Deutsch");
  EXPECT_EQ(Group->Buttons(2)->Left(), Group->Buttons(3)->Left()); // the second column
  EXPECT_GT(Group->Buttons(2)->Left(), Group->Buttons(0)->Left());
  Group->SetItemIndex(1);
  EXPECT_TRUE(Group->Buttons(1)->Checked());
  SendClick(*Group->Buttons(3));
  EXPECT_EQ(Group->ItemIndex(), 3);
  EXPECT_FALSE(Group->Buttons(1)->Checked());
  Group->SetItemIndex(9); // none
  EXPECT_EQ(Group->ItemIndex(), -1);
  // One click each for choosing 1 by code, pressing button 3, and falling back to no choice
  // through the index 9.
  EXPECT_EQ(Log, std::vector<std::string>({"click", "click", "click"}));
  // The buttons are the group's, not the form's.
  EXPECT_EQ(Group->Buttons(0)->Owner(), Group);
}

// A language chosen in a radio group relabels the form, the group's items
// among them, from the click on the button itself.
TEST_F(Controls, RadioGroupsRelabelledFromTheirOwnClickKeepTheClickedButton)
{
  auto *Group = Put<TRadioGroup>(10, 10, 200, 120);
  Group->Items().SetCommaText("English,German,Russian");
  // The new texts arrive while the clicked button is still handling its click. With the item count
  // unchanged the group must relabel its buttons, since replacing them would destroy the one in
  // use.
  Group->OnClick = [Group](TObject *) {
    Group->Items().SetCommaText("Englisch,Deutsch,Russisch");
  };
  TRadioButton *German = Group->Buttons(1);
  SendClick(*German, 10, German->Height() / 2); // on its circle
  EXPECT_EQ(Group->Buttons(1), German);
  EXPECT_EQ(German->Caption(), "Deutsch");
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_TRUE(German->Checked());
  // Without the handler, no click raised by the item changes below can put the three languages
  // back.
  Group->OnClick = nullptr;
  Group->Items().SetCommaText("A,B,C,D");
  ASSERT_NE(Group->Buttons(3), nullptr);
  EXPECT_EQ(Group->Buttons(3)->Caption(), "D");
  Group->Items().SetCommaText("A");
  EXPECT_EQ(Group->Buttons(1), nullptr);
  // The chosen item 1 went when the list shrank to one item, so the choice falls back to none.
  EXPECT_EQ(Group->ItemIndex(), -1);
}

TEST_F(Controls, ComboBoxesFollowTheirItemsAndReportOnlyTheUsersChoice)
{
  auto *Combo = Put<TComboBox>(10, 10, 120, 22);
  Combo->SetStyle(csDropDownList);
  Combo->OnChange = Logger("change");
  Combo->Items().SetCommaText("Shift+0,Shift+1,Shift+2");
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "Shift+1");
  // In the drop-down list style the text and the index move together: a text matching no item,
  // such as "Shift+Q", leaves the index at -1.
  Combo->SetText("Shift+2"); // chooses the item of that text
  EXPECT_EQ(Combo->ItemIndex(), 2);
  Combo->SetText("Shift+Q");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  // Four changes of item or text by code have raised no OnChange; the key press below is the first
  // to do so.
  EXPECT_TRUE(Log.empty());
  Combo->SetItemIndex(0);
  SendKeyDown(*Combo, VK_DOWN); // the user steps to the next item
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Shift+1");
  EXPECT_EQ(Log, std::vector<std::string>{"change"});
  Combo->Items().Delete(0);
  // The index keeps its number and does not follow the text: "Shift+1" has moved up to 0, and
  // index 1 is now "Shift+2".
  EXPECT_EQ(Combo->ItemIndex(), 1);
  Combo->Items().Clear();
  EXPECT_EQ(Combo->ItemIndex(), -1);
  // A field to type into keeps what was typed.
  auto *Field = Put<TComboBox>(10, 40, 120, 22);
  Field->Items().SetCommaText("100,75");
  Field->SetText("80");
  EXPECT_EQ(Field->Text(), "80");
  EXPECT_EQ(Field->ItemIndex(), -1);
}

TEST_F(Controls, ListBoxesAnswerItemRectanglesAndClickOnTheUsersChoice)
{
  auto *List = Put<TListBox>(10, 10, 150, 120);
  List->OnClick = Logger("click");
  for (const char *S : {"Violin", "Viola", "Cello", "Bass"})
    List->Items().Add(S);
  List->SetItemIndex(0);
  EXPECT_TRUE(Log.empty());
  const TRect Third = List->ItemRect(2);
  ASSERT_FALSE(Third.IsEmpty());
  EXPECT_GT(Third.Top, List->ItemRect(1).Top);
  // Index 7 is past the four items and gives an empty rectangle, not an error.
  EXPECT_TRUE(List->ItemRect(7).IsEmpty());
  // The point is in the list's own coordinates and serves both the hit test and the click, so the
  // two must agree on item 2.
  const TPoint Middle{List->Width() / 2, (Third.Top + Third.Bottom) / 2};
  EXPECT_EQ(List->ItemAtPos(Middle), 2);
  SendClick(*List, Middle.X, Middle.Y);
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(Log, std::vector<std::string>{"click"});
  List->SetItemHeight(30);
  EXPECT_EQ(List->ItemHeight(), 30);
  EXPECT_EQ(List->ItemRect(1).Height(), 30);
}

TEST_F(Controls, PanelsKeepTheirChildrenInsideTheBevelsAndMoveWithThem)
{
  auto *Panel = Put<TPanel>(10, 10, 200, 100);
  Panel->SetBevelInner(bvLowered);
  Panel->SetBorderWidth(2);
  auto *Child = new TButton(Form.get());
  Child->SetParent(Panel);
  Child->SetAlign(alClient);
  // The default outer bevel counts as well, so the button gets 200 - 4 = 196 and 100 - 4 = 96 as
  // its far edges.
  EXPECT_EQ(Child->BoundsRect(), Rect(4, 4, 196, 96)); // 1 + 2 + 1 on each side
  // To another window (a notebook page) and back, children along.
  TForm Page(nullptr);
  Page.SetBounds(0, 0, 300, 200);
  Page.Show();
  // The panel changes its parent but still belongs to the form. It is moved back below before the
  // page, a local, goes at the end of the test.
  Panel->SetParent(&Page);
  Panel->SetAlign(alClient);
  EXPECT_EQ(Panel->Width(), 300);
  EXPECT_EQ(Child->Parent(), Panel);
  EXPECT_TRUE(Child->Showing());
  Panel->SetParent(Form.get());
  EXPECT_TRUE(Child->Showing());
  // The alClient set on the page still holds after the return, so the panel fills the form instead
  // of taking back its old 200.
  EXPECT_EQ(Panel->Width(), Form->ClientWidth());
}

TEST_F(Controls, SplittersSizeTheControlBesideThemWithinTheRoomLeft)
{
  auto *Tree = Put<TPanel>(0, 0, 100, 300);
  Tree->SetAlign(alLeft);
  auto *Splitter = Put<TSplitter>(100, 0, 4, 300);
  Splitter->SetAlign(alLeft);
  Splitter->SetMinSize(30);
  auto *Rest = Put<TPanel>(200, 0, 100, 300);
  Rest->SetAlign(alClient);
  Splitter->OnMoved = Logger("moved");
  // The splitter finds the control to size by its own alignment: with alLeft it is the panel to
  // its left.
  EXPECT_EQ(Splitter->SizedControl(), Tree);
  // From 100 the first drag gives 150. The second stops at MinSize, 30. The third stops at 366,
  // which is the form's 400 less the splitter's 4 and the 30 kept for the rest.
  for (auto [Move, Width] : {std::pair{50, 150}, std::pair{-500, 30}, std::pair{900, 366}}) {
    SendMouseDown(*Splitter, mbLeft, {}, 1, 10);
    // Positions are relative to the splitter and start from 1, so the pointer travels exactly Move
    // pixels.
    SendMouseMove(*Splitter, {ssLeft}, 1 + Move, 10);
    SendMouseUp(*Splitter, mbLeft, {}, 1 + Move, 10);
    EXPECT_EQ(Tree->Width(), Width) << Move;
  }
  EXPECT_EQ(Log.size(), 3u);
  EXPECT_EQ(Rest->Left(), Tree->Width() + 4);
  // A drag that changes nothing is no move.
  SendMouseDown(*Splitter, mbLeft, {}, 1, 10);
  SendMouseUp(*Splitter, mbLeft, {}, 1, 10);
  EXPECT_EQ(Log.size(), 3u);
}

TEST_F(Controls, UpDownsStepFromTheirHalvesAndShowThePositionInTheirEdit)
{
  auto *Edit = Put<TEdit>(10, 10, 60, 22);
  auto *Up = Put<TUpDown>(0, 0, 16, 22);
  Up->SetAssociate(Edit);
  // Associating moves the up-down to the right edge of its edit, 10 + 60 = 70, away from the 0 it
  // was placed at.
  EXPECT_EQ(Up->Left(), 70);
  Up->SetMin(0);
  Up->SetMax(3);
  Up->SetPosition(2);
  EXPECT_EQ(Edit->Text(), "2");
  std::vector<TUDBtnType> Clicks;
  Up->OnClick = [&](TObject *, TUDBtnType B) { Clicks.push_back(B); };
  const TRect Upper = Up->ButtonRect(btNext), Lower = Up->ButtonRect(btPrev);
  EXPECT_EQ(Upper, Rect(0, 0, 16, 11));
  EXPECT_EQ(Lower, Rect(0, 11, 16, 22));
  SendClick(*Up, 8, 3);
  SendClick(*Up, 8, 3); // at Max it stays
  EXPECT_EQ(Up->Position(), 3);
  SendClick(*Up, 8, 18);
  EXPECT_EQ(Edit->Text(), "2");
  // The second click is reported although the position could not go past 3, so OnClick tells of
  // presses, not of changes.
  EXPECT_EQ(Clicks, std::vector<TUDBtnType>({btNext, btNext, btPrev}));
  Up->SetWrap(true);
  Up->SetPosition(3);
  Up->Step(btNext);
  // With wrapping on, a step up from Max 3 lands on Min 0.
  EXPECT_EQ(Up->Position(), 0);
  // Clearing Allow vetoes the step before the position changes, so it stays at 0.
  Up->OnChanging = [](TObject *, bool &Allow) { Allow = false; };
  Up->Step(btNext);
  EXPECT_EQ(Up->Position(), 0);
  delete Edit; // the up-down forgets it
  EXPECT_EQ(Up->Associate(), nullptr);
  // Setting a position normally writes it into the edit; with the edit deleted this must do
  // without one.
  Up->SetPosition(1);
}

TEST_F(Controls, TrackBarsKeepTheirPositionInRangeAndReportEachChange)
{
  auto *Bar = Put<TTrackBar>(10, 10, 200, 30);
  Bar->SetRange(-200, -25);
  Bar->OnChange = Logger("change");
  // The range lies wholly below zero, and the position is brought to its upper end. OnChange is
  // hooked only after SetRange, so that move is not in the count below.
  EXPECT_EQ(Bar->Position(), -25);
  Bar->SetPosition(-100);
  Bar->SetPosition(-300);
  EXPECT_EQ(Bar->Position(), -200);
  Bar->SetPosition(-200);
  // The changes are -25 to -100 and -100 to -200, the latter cut from -300; setting -200 again is
  // silent.
  EXPECT_EQ(Log.size(), 2u);
  Bar->SetOrientation(trVertical);
  EXPECT_EQ(Bar->Width(), 30);
  EXPECT_EQ(Bar->Height(), 200);
  SendKeyDown(*Bar, VK_DOWN); // down the bar: towards Max, as the minimum is at the top
  EXPECT_GT(Bar->Position(), -200);
}

TEST_F(Controls, SpeedButtonsOfAGroupStayDownOneAtATime)
{
  auto *One = Put<TSpeedButton>(10, 10, 23, 22);
  auto *Two = Put<TSpeedButton>(40, 10, 23, 22);
  auto *Plain = Put<TSpeedButton>(70, 10, 23, 22);
  // A shared index other than 0 makes the two a group, while Plain keeps none.
  for (TSpeedButton *B : {One, Two})
    B->SetGroupIndex(1);
  One->OnClick = Logger("one");
  SendClick(*One, 5, 5);
  EXPECT_TRUE(One->Down());
  SendClick(*Two, 5, 5);
  EXPECT_TRUE(Two->Down());
  EXPECT_FALSE(One->Down());
  SendClick(*Two, 5, 5); // stays down without AllowAllUp
  EXPECT_TRUE(Two->Down());
  // AllowAllUp is set on the button that is clicked, which lets a second click release it and
  // leave the whole group up.
  Two->SetAllowAllUp(true);
  SendClick(*Two, 5, 5);
  EXPECT_FALSE(Two->Down());
  Plain->SetDown(true); // no group: never down
  EXPECT_FALSE(Plain->Down());
  // A release off the button is no click.
  SendMouseDown(*One, mbLeft, {}, 5, 5);
  // The button is 23 wide, so x = 50 is outside it when the mouse is released.
  SendMouseMove(*One, {ssLeft}, 50, 5);
  SendMouseUp(*One, mbLeft, {}, 50, 5);
  EXPECT_EQ(Log, std::vector<std::string>{"one"});
}

TEST_F(Controls, BitButtonsOfAKindTakeItsCaptionResultAndRole)
{
  struct TCase
  {
    TBitBtnKind Kind;
    const char *Caption;
    TModalResult Result;
    bool Default, Cancel;
  };
  for (const TCase &C :
       {TCase{bkOK, "OK", mrOk, true, false}, TCase{bkCancel, "Cancel", mrCancel, false, true},
        TCase{bkYes, "&Yes", mrYes, true, false}, TCase{bkNo, "&No", mrNo, false, true},
        TCase{bkHelp, "&Help", mrNone, false, false}}) {
    // A new button for each kind keeps the caption, result and role of one case from carrying over
    // into the next.
    auto *B = Put<TBitBtn>(10, 10, 75, 25);
    B->SetKind(C.Kind);
    EXPECT_EQ(B->Caption(), C.Caption);
    EXPECT_EQ(B->ModalResult(), C.Result);
    EXPECT_EQ(B->Default(), C.Default);
    EXPECT_EQ(B->Cancel(), C.Cancel);
  }
}

TEST_F(Controls, ImagesPlaceTheirPictureAtTheCornerCentredOrStretched)
{
  auto *Image = Put<TImage>(0, 0, 200, 100);
  Image->Picture().LoadGraphic(
      TGraphicKind::Bitmap,
      test::MakeBmp(test::MakeTestImage(40, 20, MakeArgb(0, 0, 0), MakeArgb(255, 0, 0)), 24));
  struct TCase
  {
    bool Center, Stretch, Proportional;
    TRect Expected;
  };
  for (const TCase &C : {TCase{false, false, false, Rect(0, 0, 40, 20)},
                         TCase{true, false, false, Rect(80, 40, 120, 60)},
                         TCase{false, true, false, Rect(0, 0, 200, 100)},
                         TCase{true, true, true, Rect(0, 0, 200, 100)},
                         TCase{false, false, true, Rect(0, 0, 40, 20)}}) {
    // One image serves every case, so all three flags are set again each time.
    Image->SetCenter(C.Center);
    Image->SetStretch(C.Stretch);
    Image->SetProportional(C.Proportional);
    EXPECT_EQ(Image->DestRect(), C.Expected);
  }
  Image->SetBounds(0, 0, 100, 100);
  Image->SetStretch(true);
  Image->SetCenter(true);
  // Proportional is still on from the last case. The 40 by 20 picture grows to 100 by 50, and (100
  // - 50) / 2 = 25 is left above it.
  EXPECT_EQ(Image->DestRect(), Rect(0, 25, 100, 75)); // 2:1 kept, centred
  Image->SetAutoSize(true);
  EXPECT_EQ(Image->Width(), 40);
  EXPECT_EQ(Image->Height(), 20);
}

TEST_F(Controls, ShapesFillTheirFigureAndLeaveTheCornersOfRoundOnes)
{
  Form->SetColor(clWhite);
  struct TCase
  {
    TShapeType Shape;
    bool CornerFilled;
  };
  for (const TCase &C :
       {TCase{stRectangle, true}, TCase{stEllipse, false}, TCase{stRoundRect, false}}) {
    auto *Shape = Put<TShape>(10, 10, 60, 40);
    Shape->SetShape(C.Shape);
    Shape->Brush().SetColor(clRed);
    TBitmap Shot;
    GrabControl(*Form, Shot);
    // 40,30 is the centre of the shape, which all three figures fill; 11,11 is just inside its
    // corner, where the round ones leave the form's white.
    EXPECT_EQ(Shot.Pixel(40, 30) & 0xFFFFFF, clRed);
    EXPECT_EQ((Shot.Pixel(11, 11) & 0xFFFFFF) == clRed, C.CornerFilled) << C.Shape;
    // The next shape takes the same place, and a red one left behind would show through its open
    // corners.
    delete Shape;
  }
}

TEST(ImageLists, CutStripsMaskTheirBackgroundAndTellTheirListeners)
{
  TImageList List(nullptr);
  List.SetSize(8, 8);
  TChangeLink Link;
  int Changes = 0;
  Link.OnChange = [&](TObject *Sender) {
    EXPECT_EQ(Sender, &List);
    ++Changes;
  };
  List.RegisterChanges(&Link);
  TBitmap Strip(20, 8); // two and a half pictures
  Strip.Canvas().Brush().SetColor(clFuchsia);
  Strip.Canvas().FillRect(Rect(0, 0, 20, 8));
  Strip.Canvas().Brush().SetColor(clBlue);
  Strip.Canvas().FillRect(Rect(2, 2, 6, 6));
  // The result is the index of the first picture added. clDefault names no colour, so the list
  // takes the fuchsia from the strip itself.
  EXPECT_EQ(List.AddMasked(Strip, clDefault), 0);
  // 20 / 8 is two and a half, and the half counts as a picture of its own. Adding all three is one
  // change to the listeners.
  EXPECT_EQ(List.Count(), 3);
  EXPECT_EQ(Changes, 1);
  TBitmap Target(8, 8);
  Target.Canvas().Brush().SetColor(clLime);
  Target.Canvas().FillRect(Rect(0, 0, 8, 8));
  List.Draw(Target.Canvas(), 0, 0, 0);
  EXPECT_EQ(Target.Pixel(3, 3) & 0xFFFFFF, clBlue);
  EXPECT_EQ(Target.Pixel(0, 0) & 0xFFFFFF, clLime); // the mask colour is transparent
  TBitmap Copy;
  EXPECT_TRUE(List.GetBitmap(0, Copy));
  EXPECT_EQ(Copy.Width(), 8);
  EXPECT_FALSE(List.GetBitmap(5, Copy));
  List.Draw(Target.Canvas(), 0, 0, 9); // out of range: nothing
  List.Delete(2);
  List.SetSize(16, 16); // a new size empties the list
  EXPECT_EQ(List.Count(), 0);
  // One each for AddMasked, Delete and SetSize; drawing and reading pictures notify nobody.
  EXPECT_EQ(Changes, 3);
  {
    TImageList Other(nullptr);
    // A link follows one list at a time, so Clear on the first list no longer reaches it and the
    // count stays at 3.
    Other.RegisterChanges(&Link); // moves the link
    List.Clear();
  }
  // Other ended with the block above and cleared the link's sender on its way out, so the link
  // does not point at a list that is gone.
  EXPECT_EQ(Link.Sender(), nullptr); // its list went
  EXPECT_EQ(Changes, 3);
}

} // namespace
} // namespace nv
