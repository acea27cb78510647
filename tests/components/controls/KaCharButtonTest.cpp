/*
 * Drives a TKaCharButton with simulated mouse and key input and checks its state, its click events
 * and what it paints. The fixture's Make puts a button on a bare host control and routes its two
 * click events to counters that run on through a test, so click expectations are running totals.
 * Painting is checked by sending PaintTo to a recording canvas and searching its records. The
 * accelerator test stands outside the fixture, because its keys go through a shown form.
 */
#include <gtest/gtest.h>

#include "components/controls/KaCharButton.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Input.h"
#include "platform/gui/PropertyRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace nv::test {
namespace {

// Buttons on a panel-like parent, with their clicks counted.
struct CharButtons : testing::Test
{
  // The button gets Host as owner and parent, and no test deletes it. It keeps the default size of
  // 22 x 23, on which the pointer coordinates rely.
  TKaCharButton *Make(int Left = 0)
  {
    auto *B = new TKaCharButton(&Host);
    B->SetParent(&Host);
    B->SetLeft(Left);
    B->OnClick = [this](TObject *Sender) { Clicks.push_back(static_cast<TControl *>(Sender)); };
    B->OnButtonClick = [this](TObject *) { ++ArrowClicks; };
    return B;
  }
  int ClicksOf(const TControl *B) const { return int(std::count(Clicks.begin(), Clicks.end(), B)); }

  TWinControl Host{nullptr};
  std::vector<TControl *> Clicks;
  int ArrowClicks = 0;
};

TEST_F(CharButtons, PressDragAndReleaseFollowThePointer)
{
  TKaCharButton *B = Make();
  // The rows are one gesture and can't be reordered: the moves happen while the press before them
  // is held. At 22 x 23, X = 30 is off the right side and Y = 24 is one past the last row that
  // counts; the pressed look returns when the pointer does.
  struct Step
  {
    const char *What;
    int X, Y;
    TButtonState State;
  };
  // The bottom edge (Y = Height) still counts as inside.
  const Step Steps[] = {{"down", 5, 5, bsDown}, {"move", 30, 5, bsUp},   {"move", 5, 23, bsDown},
                        {"move", 5, 24, bsUp},  {"move", 21, 0, bsDown}, {"up", 21, 0, bsUp}};
  for (const Step &S : Steps) {
    const std::string What = S.What;
    if (What == "down")
      SendMouseDown(*B, mbLeft, {}, S.X, S.Y);
    else if (What == "move")
      SendMouseMove(*B, {ssLeft}, S.X, S.Y);
    else
      SendMouseUp(*B, mbLeft, {}, S.X, S.Y);
    EXPECT_EQ(B->State(), S.State) << What << " at " << S.X << "," << S.Y;
  }
  EXPECT_EQ(ClicksOf(B), 1);
  // Released outside: no click.
  SendMouseDown(*B, mbLeft, {}, 5, 5);
  SendMouseUp(*B, mbLeft, {}, 40, 5);
  EXPECT_EQ(ClicksOf(B), 1);
  EXPECT_FALSE(B->Down()); // no group: never stays down
}

TEST_F(CharButtons, AGroupKeepsOneButtonDown)
{
  TKaCharButton *First = Make(0);
  TKaCharButton *Second = Make(30);
  // A shared index other than 0 links the two buttons. The one that stays down reports
  // bsExclusive, not the bsDown of a press in progress.
  First->SetGroupIndex(1);
  Second->SetGroupIndex(1);
  SendClick(*First, 5, 5);
  EXPECT_TRUE(First->Down());
  EXPECT_EQ(First->State(), bsExclusive);
  SendClick(*Second, 5, 5);
  EXPECT_TRUE(Second->Down());
  EXPECT_FALSE(First->Down());
  EXPECT_EQ(First->State(), bsUp);
  // Without AllowAllUp a click on the down one leaves it down, but clicks.
  SendClick(*Second, 5, 5);
  EXPECT_TRUE(Second->Down());
  EXPECT_EQ(ClicksOf(Second), 2);
  // AllowAllUp goes to the whole group.
  First->SetAllowAllUp(true);
  EXPECT_TRUE(Second->AllowAllUp());
  SendClick(*Second, 5, 5);
  EXPECT_FALSE(Second->Down());
  // A button of another group, or none, is left alone.
  TKaCharButton *Other = Make(60);
  Other->SetGroupIndex(2);
  Other->SetDown(true);
  // First goes down in group 1 while Other is down in group 2; a release that ignored the index
  // would push Other up.
  First->SetDown(true);
  EXPECT_TRUE(Other->Down());
  Other->SetGroupIndex(0);
  Other->SetDown(true);
  EXPECT_TRUE(Other->Down()); // kept as it was
  First->SetGroupIndex(3);
  First->SetDown(false);
  EXPECT_FALSE(First->Down());
}

TEST_F(CharButtons, TheArrowPartHasItsOwnClick)
{
  TKaCharButton *B = Make();
  // With width 40 and an arrow part of 12, the arrow starts at X = 28: 35 falls in it, 27 is the
  // last column of the button part. The group is set so that an arrow click taken for a button
  // click would show in Down().
  B->SetWidth(40);
  B->SetDropWidth(12);
  B->SetGroupIndex(1);
  SendMouseDown(*B, mbLeft, {}, 35, 5);
  EXPECT_TRUE(B->ArrowPressed());
  EXPECT_EQ(B->State(), bsUp);
  SendMouseUp(*B, mbLeft, {}, 60, 5); // released outside: still its click
  EXPECT_FALSE(B->ArrowPressed());
  EXPECT_EQ(ArrowClicks, 1);
  EXPECT_EQ(ClicksOf(B), 0);
  EXPECT_FALSE(B->Down());
  // Left of the arrow part it is the button.
  SendClick(*B, 27, 5);
  EXPECT_EQ(ClicksOf(B), 1);
  EXPECT_TRUE(B->Down());
}

TEST(CharButtonKeys, AltAndTheCaptionsAcceleratorClickTheButton)
{
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  auto *Edit = new TEdit(Form.get());
  Edit->SetParent(Form.get());
  auto *Panel = new TPanel(Form.get());
  Panel->SetParent(Form.get());
  auto *Play = new TKaCharButton(Form.get());
  Play->SetParent(Panel);
  Play->SetCaption("&Play");
  auto *Both = new TKaCharButton(Form.get());
  Both->SetParent(Form.get());
  Both->SetCaption("Rock && &Roll");
  int PlayClicks = 0, BothClicks = 0;
  Play->OnClick = [&](TObject *) { ++PlayClicks; };
  Both->OnClick = [&](TObject *) { ++BothClicks; };
  Form->Show();
  Application().ProcessMessages();

  // The key goes to the edit, and each row gives the clicks expected on the two buttons. 'L'
  // occurs in both captions but is marked in neither, and Ctrl together with Alt is not an
  // accelerator.
  struct TCase
  {
    std::uint16_t Key;
    TShiftState Shift;
    int Play, Both;
  };
  const TCase Cases[] = {
      {'P', {ssAlt}, 1, 0},        {'R', {ssAlt}, 0, 1}, // "&&" is no accelerator
      {'P', {}, 0, 0},             {'P', {ssAlt, ssCtrl}, 0, 0},
      {'L', {ssAlt}, 0, 0},
  };
  for (const TCase &C : Cases) {
    PlayClicks = BothClicks = 0;
    SendKeyDown(*Edit, C.Key, C.Shift);
    EXPECT_EQ(PlayClicks, C.Play) << char(C.Key) << " " << C.Shift.Contains(ssCtrl);
    EXPECT_EQ(BothClicks, C.Both) << char(C.Key);
  }
  // Disabled, hidden or on a hidden parent, it takes no key.
  PlayClicks = 0;
  // Each obstacle is tried alone: the button is enabled again before the panel hides, and the
  // panel is back before the button hides. Otherwise one obstacle could mask the failure of the
  // next.
  Play->SetEnabled(false);
  SendKeyDown(*Edit, 'P', {ssAlt});
  Play->SetEnabled(true);
  Panel->Hide();
  SendKeyDown(*Edit, 'P', {ssAlt});
  Panel->Show();
  Play->Hide();
  SendKeyDown(*Edit, 'P', {ssAlt});
  EXPECT_EQ(PlayClicks, 0);
}

TEST_F(CharButtons, WritersRefuseWhatCannotBe)
{
  TKaCharButton *B = Make();
  EXPECT_EQ(B->Width(), 22);
  EXPECT_EQ(B->Height(), 23);
  // The arrow part must leave the button at least one of its 22 columns, so 21 is the largest
  // width taken. A refused value leaves the old one in place.
  B->SetDropWidth(22);
  EXPECT_EQ(B->DropWidth(), 0);
  B->SetDropWidth(21);
  EXPECT_EQ(B->DropWidth(), 21);
  B->SetDropWidth(-1);
  EXPECT_EQ(B->DropWidth(), 21);
  B->SetMargin(-2);
  EXPECT_EQ(B->Margin(), -1);
  B->SetMargin(3);
  EXPECT_EQ(B->Margin(), 3);
  // Asking for 7 ends at 4. A glyph then sets the count from its shape: 48 / 16 = 3 images, while
  // 40 is no multiple of 16 and leaves the 3 alone.
  B->SetNumGlyphs(7);
  EXPECT_EQ(B->NumGlyphs(), 4);
  TBitmap Strip(48, 16); // three 16 x 16 images
  B->SetGlyph(Strip);
  EXPECT_EQ(B->NumGlyphs(), 3);
  TBitmap Odd(40, 16);
  B->SetGlyph(Odd);
  EXPECT_EQ(B->NumGlyphs(), 3);
  // The texts a language file may set.
  B->SetName("CBTempo");
  EXPECT_TRUE(SetPropertyText(Host, "CBTempo.ExpandText", "x2"));
  EXPECT_EQ(B->ExpandText(), "x2");
  EXPECT_TRUE(SetPropertyText(Host, "CBTempo.Caption", "Tempo"));
  EXPECT_EQ(B->Caption(), "Tempo");
}

TEST_F(CharButtons, ADoubleClickIsHeardOnlyWhenDown)
{
  TKaCharButton *B = Make();
  int DoubleClicks = 0;
  B->OnDblClick = [&](TObject *) { ++DoubleClicks; };
  // Without a group the button isn't held down, so the event stays silent. The release ends this
  // gesture before the same input is tried on a button that is down.
  SendDoubleClick(*B, mbLeft, {}, 5, 5);
  SendMouseUp(*B, mbLeft, {}, 5, 5);
  EXPECT_EQ(DoubleClicks, 0);
  B->SetGroupIndex(1);
  B->SetDown(true);
  SendDoubleClick(*B, mbLeft, {}, 5, 5);
  EXPECT_EQ(DoubleClicks, 1);
}

// What a flat button with a black border draws around itself.
TEST_F(CharButtons, AFlatBorderTurnsBlueUnderTheMouseAndWhenDown)
{
  TKaCharButton *B = Make();
  B->SetFlat(true);
  B->SetBlackBorder(true);
  B->SetBorderColor(clGreen);
  // Paints into a fresh canvas of the button's size and returns the first rectangle recorded, or a
  // default record if there is none.
  auto Frame = [&] {
    TRecordingCanvas Canvas(22, 23);
    B->PaintTo(Canvas);
    for (const TCanvasRecord &R : Canvas.Records())
      if (R.Kind == TCanvasRecordKind::Shape && R.Shape.Kind == TShapeKind::Rectangle)
        return R;
    return TCanvasRecord{};
  };
  TCanvasRecord R = Frame();
  EXPECT_EQ(R.Rect(), Rect(0, 0, 22, 23));
  EXPECT_EQ(R.Pen.Color, clGreen);
  EXPECT_FALSE(R.Filled);
  // Hovering replaces the green border colour and adds a fill; pressing keeps the hovered border
  // and darkens the fill.
  SendMouseEnter(*B);
  ASSERT_TRUE(B->MouseInControl());
  R = Frame();
  EXPECT_EQ(R.Pen.Color, TColor(0xC56743));
  EXPECT_TRUE(R.Filled);
  EXPECT_EQ(R.Brush.Color, TColor(0xD6BEB5));
  SendMouseDown(*B, mbLeft, {}, 5, 5);
  R = Frame();
  EXPECT_EQ(R.Pen.Color, TColor(0xC56743));
  EXPECT_EQ(R.Brush.Color, TColor(0xB59284));
  SendMouseUp(*B, mbLeft, {}, 5, 5);
  SendMouseLeave(*B);
  EXPECT_FALSE(B->MouseInControl());
  // A button that is not flat never takes the hot look.
  B->SetFlat(false);
  SendMouseEnter(*B);
  EXPECT_FALSE(B->MouseInControl());
}

TEST_F(CharButtons, TheCharacterStandsAtItsPlaceAndLiftsUnderTheMouse)
{
  TKaCharButton *B = Make();
  B->SetFlat(true);
  B->Font().SetName(MusicFaceName);
  B->Font().SetHeight(-24);
  B->SetByte(44);
  B->SetPosX(4);
  B->SetPosY(-17);
  auto Texts = [&] {
    TRecordingCanvas Canvas(22, 23);
    B->PaintTo(Canvas);
    std::vector<TCanvasRecord> Found;
    for (const TCanvasRecord &R : Canvas.Records())
      if (R.Kind == TCanvasRecordKind::Text)
        Found.push_back(R);
    return Found;
  };
  auto T = Texts();
  ASSERT_EQ(T.size(), 1u);
  EXPECT_EQ(T[0].Text, std::string(1, char(44)));
  EXPECT_EQ(T[0].Rect().Left, 4);
  EXPECT_EQ(T[0].Rect().Top, -17);
  EXPECT_EQ(T[0].Font.Name, MusicFaceName);
  EXPECT_EQ(T[0].Brush.Style, bsClear);
  // Under the mouse the character is drawn twice around its place (4, -17): first a grey shadow
  // one pixel right and down at (5, -16), then the black one at (3, -18), which must come second
  // to lie on top.
  SendMouseEnter(*B);
  T = Texts();
  ASSERT_EQ(T.size(), 2u);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((TPoint{T[0].X1, T[0].Y1}), (TPoint{5, -16}));
  EXPECT_EQ(T[0].Color, clGray);
  EXPECT_EQ((TPoint{T[1].X1, T[1].Y1}), (TPoint{3, -18}));
  EXPECT_EQ(T[1].Color, clBlack);
  SendMouseLeave(*B);
  B->SetEnabled(false);
  T = Texts();
  ASSERT_EQ(T.size(), 1u);
  EXPECT_EQ(T[0].Color, clGray);

  // Nothing to show: only the frame.
  B->SetEnabled(true);
  B->SetByte(0);
  B->SetFlat(false);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(CharButtons, TheCornerTextAndTheOwnersDrawing)
{
  TKaCharButton *B = Make();
  B->SetWidth(60);
  B->SetDropWidth(12);
  B->SetExpandText("x2");
  B->SetCaption("Tempo");
  TRect Given;
  B->OnDrawCharButton = [&](TObject *, TCanvas &, TRect R) { Given = R; };
  B->SetCustomDraw(true);
  TRecordingCanvas Canvas(60, 23);
  B->PaintTo(Canvas);
  // The button part ends at 60 - 12 = 48. Two pixels off each side leave 2 to 46 across and 2 to
  // 21 down; the corner text checked below ends at the same 46.
  EXPECT_EQ(Given, Rect(2, 2, 46, 21)); // inside the frame of the button part
  std::vector<std::string> Texts;
  for (const TCanvasRecord &R : Canvas.Records())
    if (R.Kind == TCanvasRecordKind::Text) {
      Texts.push_back(R.Text);
      EXPECT_EQ(R.Color, clBlue);
      EXPECT_EQ(R.Font.Name, "Arial");
      EXPECT_EQ(R.X1 + TextWidth(R.Font, "x2"), 60 - 12 - 2);
      EXPECT_EQ(R.Y1, 1);
    }
  EXPECT_EQ(Texts, std::vector<std::string>{"x2"}); // the caption is the owner's
}

TEST_F(CharButtons, AnActionsImageBecomesTheGlyph)
{
  TImageList Images(nullptr);
  Images.SetSize(16, 16);
  TBitmap Picture(16, 16);
  Picture.Canvas().Brush().SetColor(clRed);
  Picture.Canvas().FillRect(Rect(0, 0, 16, 16));
  Images.Add(Picture);
  TActionList List(nullptr);
  List.SetImages(&Images);
  TAction Action(nullptr);
  // The index means nothing by itself: the picture is reached from the action through its list to
  // that list's images, so all three links must be set.
  Action.SetActionList(&List);
  Action.SetImageIndex(0);
  TKaCharButton *B = Make();
  B->SetAction(&Action);
  ASSERT_EQ(B->Glyph().Width(), 16);
  EXPECT_EQ(B->Glyph().Pixel(8, 8), clRed);
}

} // namespace
} // namespace nv::test
