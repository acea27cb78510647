// The five looks: what ApplyFormSkin gives a form, their insets and
// buttons, and their pictures, offscreen and in a real window.
#include <gtest/gtest.h>

#include "components/skins/SkinTemplates.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "support/RealWindow.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <memory>
#include <string>

namespace nv {
namespace {

using S = TKaButtonStyle;
using W = TWindowState;

// The pictures go one level above the program's own folder, for a person to look at; no test reads
// them back.
std::filesystem::path ShotFolder()
{
  return std::filesystem::path(test::ProgramDir()).parent_path();
}

// Counts the buttons shown in one window state. A hidden button stays in the list, so this can be
// less than Count().
int Shown(TKaFormDesigner &D, W State)
{
  int N = 0;
  for (int I = 0; I < D.Buttons().Count(); ++I)
    N += D.Buttons().Items(I)->IsShown(State);
  return N;
}

TEST(ApplyFormSkin, EachLookHasTheInsetsColourAndButtonsOfItsTable)
{
  // The two button counts differ where a button waits for something: look 1 keeps its restore
  // button back in the normal state, and look 3 keeps its third one back until SetVisible(true).
  struct Case
  {
    int Style;
    TInsets Insets;
    TColor Colour;
    int Buttons;
    int ButtonsShown; // in the normal state
  } Cases[] = {
      {0, {7, 24, 7, 7}, TColor(0xEED8D2), 1, 1}, {1, {9, 29, 9, 9}, TColor(0xEED8D2), 4, 3},
      {2, {2, 17, 2, 2}, TColor(0xEED8D2), 1, 1}, {3, {3, 17, 4, 4}, TColor(0xF1EEEC), 3, 2},
      {4, {2, 24, 2, 2}, TColor(0xF1EEEC), 1, 1},
  };
  for (const Case &C : Cases) {
    std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
    Form->SetClientWidth(300);
    Form->SetClientHeight(200);
    // Taken after the form is made, so only a template form left behind by ApplyFormSkin could
    // raise the count.
    const int Forms = Screen().FormCount();
    TKaFormDesigner *D = ApplyFormSkin(Form.get(), C.Style);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(Screen().FormCount(), Forms) << "the template is gone again";
    EXPECT_TRUE(D->Active());
    EXPECT_EQ(Form->ClientInsets(), C.Insets) << C.Style;
    // The insets are added around the client area. With look 1 the client stays 300 wide while 9
    // pixels come on at each side.
    EXPECT_EQ(Form->ClientWidth(), 300) << "the client area keeps its size";
    EXPECT_EQ(Form->Color(), C.Colour);
    EXPECT_EQ(D->Buttons().Count(), C.Buttons);
    EXPECT_EQ(Shown(*D, W::wsNormal), C.ButtonsShown) << C.Style;
    EXPECT_TRUE(WindowTraitsOf(*Form).Frameless);
    // The corner pixel belongs to the window only for looks 2 and 3; the other three cut it off.
    EXPECT_EQ(WindowOutlineHolds(*Form, TPoint{0, 0}), C.Style == 2 || C.Style == 3)
        << "rounded corners, hardly for the small ellipses";
    // The middle of the top edge is inside for all looks, which shows that the outline is not
    // simply empty where the corner is missing.
    EXPECT_TRUE(WindowOutlineHolds(*Form, TPoint{Form->Width() / 2, 0}));
  }
}

TEST(ApplyFormSkin, AStyleOutsideTheLooksChangesNothing)
{
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  Form->SetColor(clWhite);
  // The looks run from 0 to 4, so 5 and -1 are the nearest values outside at either end. Both
  // return null, and the checks below show that no designer was left on the form.
  EXPECT_EQ(ApplyFormSkin(Form.get(), 5), nullptr);
  EXPECT_EQ(ApplyFormSkin(Form.get(), -1), nullptr);
  EXPECT_EQ(Form->Color(), clWhite);
  EXPECT_EQ(Form->ComponentCount(), 0);
  EXPECT_FALSE(WindowTraitsOf(*Form).Frameless);
}

TEST(ApplyFormSkin, ASecondSkinIsRefusedAndItsTemplateFreed)
{
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  ASSERT_NE(ApplyFormSkin(Form.get(), 0), nullptr);
  // Counted after the first skin, so that a template surviving the exception would show as one
  // form more.
  const int Forms = Screen().FormCount();
  EXPECT_THROW(ApplyFormSkin(Form.get(), 1), DException);
  EXPECT_EQ(Screen().FormCount(), Forms);
  // The one component is the designer of the first skin; the refused one must not stay on the
  // form.
  EXPECT_EQ(Form->ComponentCount(), 1);
}

TEST(ApplyFormSkin, TheMainLooksRestoreAndMaximiseNeverShowTogether)
{
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  TKaFormDesigner *D = ApplyFormSkin(Form.get(), 1);
  // Buttons are taken by their place in the look's list, so the styles are asserted first. If the
  // order of the template changes, the test stops here rather than comparing the wrong buttons.
  TKaFormButton *Maximize = D->Buttons().Items(2);
  TKaFormButton *Restore = D->Buttons().Items(3);
  ASSERT_EQ(Maximize->Style(), S::bsMaximized);
  ASSERT_EQ(Restore->Style(), S::bsNormal);
  // One of the two in the place they share; a minimised window's small
  // caption shows both, the restore button 16 pixels nearer the right.
  for (W State : {W::wsNormal, W::wsMaximized})
    EXPECT_NE(Maximize->IsShown(State), Restore->IsShown(State));
  EXPECT_TRUE(Maximize->IsShown(W::wsMinimized) && Restore->IsShown(W::wsMinimized));
  // X is measured from the right edge, so a smaller value lies further right.
  EXPECT_EQ(Restore->GetX(W::wsMinimized), Maximize->GetX(W::wsMinimized) - 16);

  // The tools look's third button waits until its panel shows it.
  std::unique_ptr<TForm> Panel(CreateForm<TForm>(nullptr));
  TKaFormDesigner *T = ApplyFormSkin(Panel.get(), 3);
  EXPECT_TRUE(T->Buttons().Items(1)->IsShown(W::wsNormal));
  // This is a distance from the right edge too.
  EXPECT_EQ(T->Buttons().Items(1)->Left(), 15);
  EXPECT_FALSE(T->Buttons().Items(2)->IsShown(W::wsNormal));
  T->Buttons().Items(2)->SetVisible(true);
  // The same three buttons as in the table above, where only two of them are shown.
  EXPECT_EQ(Shown(*T, W::wsNormal), 3);
}

// Five windows, one of each look, with captions short and too long.
struct Looks
{
  // The forms own everything here. Each designer is a component of its form, so these plain
  // pointers are good only as long as the form lives.
  std::unique_ptr<TForm> Forms[5];
  TKaFormDesigner *Designers[5] = {};
  Looks()
  {
    const char *Captions[] = {"Settings", "Notavio Pressa - Sonata in G major, first movement.sfd",
                              "Colours", "Navigator",
                              "A window with a caption far too long to fit"};
    for (int I = 0; I < 5; ++I) {
      Forms[I].reset(CreateForm<TForm>(nullptr));
      Forms[I]->SetCaption(Captions[I]);
      Forms[I]->SetClientWidth(I == 1 ? 420 : 220);
      Forms[I]->SetClientHeight(90);
      // Places the windows three to a row so that they do not cover each other in the screen
      // shots: look 4 goes to 20 + 1 * 440 = 460 across and 20 + 1 * 200 = 220 down.
      Forms[I]->SetBounds(20 + (I % 3) * 440, 20 + (I / 3) * 200, Forms[I]->Width(),
                          Forms[I]->Height());
      // The skin comes after the client size and adds its insets outside it, so Width() and
      // Height() must be read again after this call.
      Designers[I] = ApplyFormSkin(Forms[I].get(), I);
    }
    Designers[3]->Buttons().Items(2)->SetVisible(true);
  }
};

// Dark pixels in a strip of the caption band: text and glyphs drawn.
int InkIn(TBitmap &Shot, const TRect &R, bool Light)
{
  // With Light set, bright pixels are counted instead: white sums to 765 and passes 600. Only the
  // sum of the three channels matters, not their order.
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const TColor C = Shot.Pixel(X, Y);
      const int Sum = int(C & 0xFF) + int((C >> 8) & 0xFF) + int((C >> 16) & 0xFF);
      N += Light ? Sum > 600 : Sum < 150;
    }
  return N;
}

TEST(SkinPictures, EveryLookActiveAndInactive)
{
  Looks L;
  // Each look painted active above inactive, side by side.
  TBitmap Sheet(5 * 440, 2 * 130);
  // A cell of 440 by 130 just holds the largest frame. Look 1 is 420 + 9 + 9 = 438 wide and 90 +
  // 29 + 9 = 128 high, which leaves two pixels to its neighbours. Wider captions or insets need a
  // larger cell here and in the Draw below.
  Sheet.Canvas().Brush().SetColor(RGBColor(120, 130, 120));
  Sheet.Canvas().FillRect(TRect{0, 0, Sheet.Width(), Sheet.Height()});
  for (int I = 0; I < 5; ++I)
    for (int Look = 1; Look <= 2; ++Look) {
      TForm &F = *L.Forms[I];
      TBitmap Frame(F.Width(), F.Height());
      // The frame's bitmap gets the form's colour first, so the area that the frame leaves alone
      // has a known colour.
      Frame.Canvas().Brush().SetColor(F.Color());
      Frame.Canvas().FillRect(TRect{0, 0, F.Width(), F.Height()});
      // The ink is then counted in the left half of the band, away from the buttons, and four
      // pixels inside its edges. For look 2, with a top inset of 17, that leaves rows 4 to 12.
      L.Designers[I]->PaintFrame(Frame.Canvas(), Look);
      // The caption text is white on the shaded band.
      EXPECT_GT(InkIn(Frame, TRect{10, 4, F.Width() / 2, F.ClientInsets().Top - 4}, true), 15)
          << "look " << I << (Look == 1 ? " active" : " inactive");
      Sheet.Canvas().Draw(I * 440 + 10, (Look - 1) * 130 + 10, Frame);
    }
  Sheet.SaveToFile((ShotFolder() / "skins.png").string());
}

TEST(SkinPictures, ShownInARealWindow)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  Looks L;
  for (auto &F : L.Forms)
    F->Show();
  // The main window is active while the shots are taken. Messages are pumped a fixed number of
  // times afterwards so that showing, activation and painting are done before the screen is read.
  ActivateWindow(*L.Forms[1]);
  for (int I = 0; I < 20; ++I)
    Application().ProcessMessages();
  for (int I = 0; I < 5; ++I) {
    TBitmap Shot;
    GrabFromScreen(*L.Forms[I], Shot);
    // An empty shot stops the test here; the ink count below would only fail in a less clear way.
    ASSERT_GT(Shot.Width(), 0);
    Shot.SaveToFile((ShotFolder() / ("skin_" + std::to_string(I) + "_window.png")).string());
    // The close button's glyph at the right of the band.
    const TKaFormButton *Close = L.Designers[I]->Buttons().Items(0);
    // Left() of a button counts from the right edge of the window, so this is the right edge of
    // the button within the shot.
    const int Right = Shot.Width() - Close->Left();
    EXPECT_GT(
        InkIn(Shot,
              TRect{Right - Close->Width(), Close->Top(), Right, Close->Top() + Close->Height()},
              true),
        4)
        << "look " << I;
  }

  // The main window's caption moves it; its buttons maximise, restore and close it.
  TForm &Main = *L.Forms[1];
  TKaFormDesigner &D = *L.Designers[1];
  const TInsets In = Main.ClientInsets();
  // Mouse messages take client coordinates, while the caption and buttons are known in window
  // ones. With insets of 9 and 29 the caption point (150, 12) becomes (141, -17); negative values
  // are normal here.
  const auto At = [&](int X, int Y) { return TPoint{X - In.Left, Y - In.Top}; };
  const TPoint Start{Main.Left(), Main.Top()};
  TPoint P = At(150, 12);
  SendMouseDown(Main, mbLeft, {}, P.X, P.Y);
  SendMouseMove(Main, {ssLeft}, P.X + 25, P.Y + 30);
  SendMouseUp(Main, mbLeft, {}, P.X + 25, P.Y + 30);
  Application().ProcessMessages();
  EXPECT_EQ(Main.Left(), Start.X + 25);
  EXPECT_EQ(Main.Top(), Start.Y + 30);
  const auto Press = [&](TKaFormButton &B) {
    B.IsShown(Main.WindowState());
    // Asked anew for each press, because the width and the state change when the window is
    // maximised, and the button's place with them.
    const TRect R = B.HitRect(Main.Width(), D.CaptionSetting().Height(), Main.WindowState());
    const TPoint C = At((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    SendClick(Main, C.X, C.Y);
    for (int I = 0; I < 10; ++I)
      Application().ProcessMessages();
  };
  // The order matters: item 3 is shown only once item 2 has maximised the window, and the close
  // button comes last because it ends the window's use.
  Press(*D.Buttons().Items(2));
  EXPECT_EQ(Main.WindowState(), W::wsMaximized);
  Press(*D.Buttons().Items(3));
  EXPECT_EQ(Main.WindowState(), W::wsNormal);
  bool Closed = false;
  Main.OnClose = [&](TObject *, TCloseAction &) { Closed = true; };
  Press(*D.Buttons().Items(0));
  EXPECT_TRUE(Closed);
}

} // namespace
} // namespace nv
