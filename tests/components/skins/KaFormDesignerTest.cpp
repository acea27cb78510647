// The form skin: which caption buttons show and with which
// frame, the insets, the owner checks, the mouse over the caption and the
// border, docking, the wallpaper.
#include <gtest/gtest.h>

#include "components/skins/KaFormDesigner.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"

#include <memory>
#include <string>

namespace nv {
namespace {

using S = TKaButtonStyle;
using W = TWindowState;

// Shared setup for the button tests: a form that carries a designer whose skin is never turned on,
// since the visibility and frame rules are asked of each button directly.
struct Buttons : ::testing::Test
{
  std::unique_ptr<TForm> Form{CreateForm<TForm>(nullptr)};
  // Members initialise in declaration order, so Form must stay above this line. The form is the
  // designer's owner, which is why the fixture holds a plain pointer and deletes nothing.
  TKaFormDesigner *Designer = new TKaFormDesigner(Form.get());
  TKaFormButton *Add(S Style, int Left = 10)
  {
    TKaFormButton *B = Designer->Buttons().Add();
    B->SetStyle(Style);
    B->SetLeft(Left);
    return B;
  }
};

TEST_F(Buttons, EachStyleShowsInItsWindowStates)
{
  // A button hides in the state it would lead to: bsNormal in a normal window, bsMinimized in a
  // minimised one. Close and custom buttons lead to none of these states and show in all three.
  struct Case
  {
    S Style;
    bool Normal, Minimized, Maximized;
  } Cases[] = {
      {S::bsNormal, false, true, true},    {S::bsMinimized, true, false, true},
      {S::bsMaximized, true, true, false}, {S::bsClose, true, true, true},
      {S::bsCustom, true, true, true},
  };
  for (const Case &C : Cases) {
    TKaFormButton *B = Add(C.Style);
    EXPECT_EQ(B->IsShown(W::wsNormal), C.Normal);
    EXPECT_EQ(B->IsShown(W::wsMinimized), C.Minimized);
    EXPECT_EQ(B->IsShown(W::wsMaximized), C.Maximized);
    B->SetVisible(false);
    EXPECT_FALSE(B->IsShown(W::wsMaximized));
  }
  // The restore button of a minimised window stands 16 pixels nearer the right.
  TKaFormButton *Restore = Add(S::bsNormal, 25);
  Restore->IsShown(W::wsMinimized);
  // 25 - 16 = 9; the shift applies to the minimised state only, so the maximised one below still
  // gives 25.
  EXPECT_EQ(Restore->GetX(W::wsMinimized), 9);
  EXPECT_EQ(Restore->GetX(W::wsMaximized), 25);
}

TEST_F(Buttons, ACustomButtonMayHideOrMoveItselfForEachUse)
{
  TKaFormButton *B = Add(S::bsCustom, 15);
  bool Show = false;
  // The handler gets the answer and the position by reference and may change all three. Show is
  // captured by reference too, so setting the local variable changes what the next IsShown
  // returns.
  B->OnShow = [&](TObject *, bool &Visible, int &X, int &Y) {
    Visible = Show;
    X += 3;
    Y = 2;
  };
  EXPECT_FALSE(B->IsShown(W::wsNormal));
  Show = true;
  EXPECT_TRUE(B->IsShown(W::wsNormal));
  EXPECT_EQ(B->X(), 18);
  EXPECT_EQ(B->Y(), 2);
  // X and Y start again from Left and Top every time.
  EXPECT_TRUE(B->IsShown(W::wsNormal));
  // 15 + 3 = 18 again; had X carried over from the previous call, it would be 21 here.
  EXPECT_EQ(B->X(), 18);
}

TEST_F(Buttons, TheFrameShownFollowsStateActivityAndTheStrip)
{
  TKaFormButton *B = Add(S::bsClose);
  B->SetWidth(10);
  // 40 pixels at a button width of 10 make four frames. The single 10 x 10 picture used further
  // down has just one, so every case must then give frame 0.
  TBitmap Strip(40, 10);
  B->Picture().Assign(Strip);
  struct Case
  {
    // 0 is at rest, 1 under the pointer, 2 pressed. An inactive window turns 0 and 1 into frame 3,
    // but a pressed button keeps frame 2, and a minimised window at rest keeps frame 0.
    int State;
    bool Active, Minimized;
    int Frame4, Frame1;
  } Cases[] = {
      {0, true, false, 0, 0},  {0, false, false, 3, 0}, {0, false, true, 0, 0},
      {1, true, false, 1, 0},  {1, false, false, 3, 0}, {2, true, false, 2, 0},
      {2, false, false, 2, 0},
  };
  TBitmap One(10, 10);
  for (const Case &C : Cases) {
    B->SetState(C.State);
    // Assigned again on each pass because the previous pass ended with the one-frame picture.
    B->Picture().Assign(Strip);
    EXPECT_EQ(B->FrameIndex(C.Active, C.Minimized), C.Frame4) << C.State << C.Active;
    B->Picture().Assign(One);
    EXPECT_EQ(B->FrameIndex(C.Active, C.Minimized), C.Frame1) << C.State << C.Active;
  }
}

TEST(FormDesigner, TheClientAreaFollowsTheBorderAndTheCaption)
{
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  auto *D = new TKaFormDesigner(Form.get());
  TKaFormBorder &B = D->BorderSetting();
  // The side pictures count by their width and the bottom one by its height. The other dimension
  // is 4, so mixing the two up would show as 4 instead of 7.
  TBitmap Side(7, 4), Bottom(4, 7);
  B.Picture(TKaFormBorder::bpLeft).Assign(Side);
  B.Picture(TKaFormBorder::bpRight).Assign(Side);
  B.Picture(TKaFormBorder::bpBottom).Assign(Bottom);
  D->CaptionSetting().SetHeight(24);
  D->SetActive(true);
  Form->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(Form->ClientInsets(), (TInsets{7, 24, 7, 7}));
  // 400 - 7 - 7 = 386 across, and 300 - 24 - 7 = 269 down.
  EXPECT_EQ(Form->ClientWidth(), 386);
  EXPECT_EQ(Form->ClientHeight(), 269);

  B.SetSimple(true); // pen 1
  // The pictures are still assigned, but a simple border takes its insets from the pen; the
  // caption keeps its 24.
  EXPECT_EQ(Form->ClientInsets(), (TInsets{1, 24, 2, 2}));
  D->SetFullScreen(true);
  D->FrameChanged();
  EXPECT_TRUE(Form->ClientInsets().Empty());
  EXPECT_TRUE(WindowTraitsOf(*Form).Frameless) << "the whole window is client area";

  // Full screen goes off first, so the empty insets checked next come from the inactive skin
  // alone.
  D->SetFullScreen(false);
  D->SetActive(false);
  EXPECT_TRUE(Form->ClientInsets().Empty());
  EXPECT_FALSE(WindowTraitsOf(*Form).Frameless) << "the window system's frame is back";
}

TEST(FormDesigner, OnlyAFormTakesADesignerAndOnlyOne)
{
  // Turns the outcome into text, so a constructor that fails to throw shows up as "no error" in
  // the comparison.
  const auto MessageOf = [](auto &&Make) {
    try {
      Make();
    } catch (const DException &E) {
      return E.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(MessageOf([] { TKaFormDesigner D(nullptr); }), "Component must be have class");
  TComponent Plain(nullptr);
  EXPECT_EQ(MessageOf([&] { TKaFormDesigner D(&Plain); }), "Owner must be a TForm class");
  // A refused designer must not stay registered with the owner it was given.
  EXPECT_EQ(Plain.ComponentCount(), 0);
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  new TKaFormDesigner(Form.get());
  EXPECT_EQ(MessageOf([&] { new TKaFormDesigner(Form.get()); }),
            "May be only one TKaFormDisigner component on the Form");
  EXPECT_EQ(Form->ComponentCount(), 1);
}

// A form with the skin of a normal window: caption 20, borders 4, a close
// button 16 x 14 at 4 from the right and a custom one at 24.
struct SkinnedForm : ::testing::Test
{
  std::unique_ptr<TForm> Form{CreateForm<TForm>(nullptr)};
  TKaFormDesigner *D = new TKaFormDesigner(Form.get());
  TKaFormButton *Close = nullptr;
  TKaFormButton *Custom = nullptr;
  int Clicks = 0;
  bool Closed = false;

  void SetUp() override
  {
    TBitmap Side(4, 4);
    TKaFormBorder &B = D->BorderSetting();
    B.Picture(TKaFormBorder::bpLeft).Assign(Side);
    B.Picture(TKaFormBorder::bpRight).Assign(Side);
    B.Picture(TKaFormBorder::bpBottom).Assign(Side);
    D->CaptionSetting().SetHeight(20);
    // Four frames across 64 pixels make the button 16 wide. With right alignment, Left counts from
    // the right edge, so it starts at 300 - 4 - 16 = 280.
    TBitmap Strip(64, 14);
    Close = D->Buttons().Add();
    Close->SetStyle(S::bsClose);
    Close->SetRightAlign(true);
    Close->SetLeft(4);
    Close->SetTop(3);
    Close->Picture().Assign(Strip);
    Custom = D->Buttons().Add();
    Custom->SetRightAlign(true);
    Custom->SetLeft(24);
    Custom->SetTop(3);
    Custom->OnClick = [this](TObject *) { ++Clicks; };
    D->SetActive(true);
    Form->SetBounds(50, 50, 300, 200); // the whole window
    Form->OnClose = [this](TObject *, TCloseAction &) { Closed = true; };
  }
  // Window pixels to the client pixels that the input takes.
  void Down(int X, int Y) { SendMouseDown(*Form, mbLeft, {}, X - 4, Y - 20); }
  // The offsets are the left border and the caption height, so a caption point gets a negative
  // client Y: 10 becomes -10. They hold only while the skin keeps a border of 4 and a caption of
  // 20.
  void Up(int X, int Y) { SendMouseUp(*Form, mbLeft, {}, X - 4, Y - 20); }
  void Move(int X, int Y, TShiftState Shift = {}) { SendMouseMove(*Form, Shift, X - 4, Y - 20); }
};

TEST_F(SkinnedForm, CaptionButtonsLightUpPressAndAct)
{
  // The close button spans x 280..296, y 3..17 of the 300-pixel window.
  EXPECT_EQ(D->ButtonAt(285, 8), Close);
  EXPECT_EQ(D->ButtonAt(265, 8), Custom);
  EXPECT_EQ(D->ButtonAt(200, 8), nullptr);
  Move(285, 8);
  EXPECT_EQ(Close->State(), 1);
  Move(265, 8);
  EXPECT_EQ(Close->State(), 0);
  EXPECT_EQ(Custom->State(), 1);
  Move(100, 100); // into the client area
  EXPECT_EQ(Custom->State(), 0);

  Down(265, 8);
  EXPECT_EQ(Custom->State(), 2);
  Up(265, 8);
  EXPECT_EQ(Custom->State(), 0);
  EXPECT_EQ(Clicks, 1);
  // Released away from the button, the press is taken back.
  Down(265, 8);
  // Still on the caption but over no button, so the count stays at 1.
  Up(150, 8);
  EXPECT_EQ(Clicks, 1);

  Form->Show();
  Down(285, 8);
  Up(285, 8);
  EXPECT_TRUE(Closed);
}

TEST_F(SkinnedForm, ACaptionButtonThatLightsUpRepaintsOnlyTheCaptionBand)
{
  int ClientPaints = 0;
  Form->OnPaint = [&](TObject *) { ++ClientPaints; };
  Form->Show();
  Application().ProcessMessages();
  // Proves that the handler does get called; without this, the zero expected later would mean
  // nothing.
  ASSERT_GT(ClientPaints, 0);
  ClientPaints = 0;
  Move(285, 8);
  // Pending repaints are delivered here, before the counter is read.
  Application().ProcessMessages();
  ASSERT_EQ(Close->State(), 1);
  Move(200, 8);
  Application().ProcessMessages();
  ASSERT_EQ(Close->State(), 0);
  EXPECT_EQ(ClientPaints, 0);
  // A change of the whole frame still repaints the client area.
  D->CaptionSetting().SetHeight(24);
  Application().ProcessMessages();
  EXPECT_GT(ClientPaints, 0);
}

TEST_F(SkinnedForm, TheCaptionMovesTheWindowAndTheBordersResizeIt)
{
  Form->SetBorderStyle(bsSizeable);
  Form->Show();
  Down(100, 10);
  Move(140, 25, {ssLeft});
  Up(140, 25);
  // The pointer went 40 right and 15 down, so the window goes from 50, 50 to 90, 65.
  EXPECT_EQ(Form->Left(), 90);
  EXPECT_EQ(Form->Top(), 65);
  EXPECT_EQ(Form->Width(), 300);

  // The right border, then the bottom-left corner.
  Down(298, 100);
  Move(318, 100, {ssLeft});
  Up(318, 100);
  EXPECT_EQ(Form->Width(), 320);
  EXPECT_EQ(Form->Left(), 90);
  // This point lies in both the left and the bottom border. Dragging by 10, 10 moves the left edge
  // from 90 to 100 while the right edge stays at 410, so the width falls to 310 and the height
  // grows to 210.
  Down(1, 198);
  Move(11, 208, {ssLeft});
  Up(11, 208);
  EXPECT_EQ(Form->Left(), 100);
  EXPECT_EQ(Form->Width(), 310);
  EXPECT_EQ(Form->Height(), 210);

  // A dialog keeps its size: its borders do not resize it.
  Form->SetBorderStyle(bsDialog);
  Down(308, 100);
  Move(340, 100, {ssLeft});
  Up(340, 100);
  EXPECT_EQ(Form->Width(), 310);
}

TEST_F(SkinnedForm, ADoubleClickOnTheCaptionMaximisesWhenTheFormOffersIt)
{
  Form->Show();
  // Sends the whole sequence of a real double click, with the second press replaced by the
  // double-click message.
  const auto DoubleClick = [&] {
    Down(100, 10);
    Up(100, 10);
    SendDoubleClick(*Form, mbLeft, {}, 100 - 4, 10 - 20);
    Up(100, 10);
  };
  // The skin took the form's icons away: nothing happens.
  EXPECT_TRUE(Form->BorderIcons().Empty());
  DoubleClick();
  EXPECT_EQ(Form->WindowState(), W::wsNormal);
  // The main window gives them back.
  Form->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  DoubleClick();
  EXPECT_EQ(Form->WindowState(), W::wsMaximized);
  DoubleClick();
  EXPECT_EQ(Form->WindowState(), W::wsNormal);
  // Turning the skin off gives the form's icons back.
  D->SetActive(false);
  EXPECT_TRUE(Form->BorderIcons().Contains(biMaximize));
}

TEST_F(SkinnedForm, ADockedFormShowsItsHostsLookAndGetsTheSkinBackUndocked)
{
  D->SetWidthEllipse(8);
  D->SetHeightEllipse(8);
  EXPECT_FALSE(WindowOutlineHolds(*Form, TPoint{0, 0})) << "rounded corners";
  TForm Host(nullptr);
  Form->SetParent(&Host);
  Form->FrameChanged();
  // Active is the setting and survives docking; InForce tells whether the skin applies at the
  // moment.
  EXPECT_TRUE(D->Active());
  EXPECT_FALSE(D->InForce());
  EXPECT_TRUE(Form->ClientInsets().Empty());
  D->UpdateRegion();
  EXPECT_TRUE(WindowOutlineHolds(*Form, TPoint{0, 0})) << "a docked form is not cut";
  Form->SetParent(nullptr);
  EXPECT_TRUE(D->InForce());
  EXPECT_EQ(Form->ClientInsets(), (TInsets{4, 20, 4, 4}));
}

TEST_F(SkinnedForm, TheWallpaperIsTiledOverTheClientArea)
{
  TBitmap Tile(10, 10);
  Tile.Canvas().Brush().SetColor(clRed);
  Tile.Canvas().FillRect(TRect{0, 0, 10, 10});
  // One blue pixel marks each tile's origin, which makes the tiling phase visible.
  Tile.SetPixel(0, 0, clBlue);
  D->WallPaper().Assign(Tile);
  TBitmap Shot;
  GrabControl(*Form, Shot);
  EXPECT_EQ(Shot.Pixel(4 + 0, 20 + 0), clBlue);
  // 250 and 150 are multiples of 10, so this is a tile origin counted from the client corner at 4,
  // 20; five pixels further right is plain red.
  EXPECT_EQ(Shot.Pixel(4 + 250, 20 + 150), clBlue);
  EXPECT_EQ(Shot.Pixel(4 + 255, 20 + 150), clRed);
  // A wallpaper without a size is none: the form paints itself.
  D->WallPaper().Clear();
  Form->SetColor(clWhite);
  GrabControl(*Form, Shot);
  // The same pixel was blue under the wallpaper, so white shows that the form's own colour is
  // back.
  EXPECT_EQ(Shot.Pixel(4 + 250, 20 + 150), clWhite);
}

} // namespace
} // namespace nv
