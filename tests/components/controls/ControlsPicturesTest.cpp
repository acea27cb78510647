// The small controls as the program's windows use them, painted offscreen
// and in a real window: note-value buttons drawn from the music font, tool
// buttons in their looks, picture sliders, scrolling credits and a scroll
// box.
#include <gtest/gtest.h>

#include "components/controls/KaCharButton.h"
#include "components/controls/KaImageTrack.h"
#include "components/controls/KaScrollText.h"
#include "components/controls/KaScrollWinControl.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "support/PictureWriter.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace nv::test {
namespace {

// Takes the parent of ProgramDir() purely as path text, without checking that the folder exists.
// Both tests save their screenshots here.
std::filesystem::path BuildFolder()
{
  return std::filesystem::path(ProgramDir()).parent_path();
}

// The fill behind each skin picture. Draw leaves it in every pixel whose function returns 0, so a
// colour meant to be seen has to be nonzero as a packed value.
constexpr uint32_t Key = MakeArgb(255, 0, 255);

// A picture drawn by a function of the pixel, on the transparent colour.
template <class F> void Draw(TPicture &Picture, int Width, int Height, F Pixel)
{
  TRgbaBuffer Pixels(Width, Height, Key);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if (const uint32_t P = Pixel(X, Y))
        Pixels.SetPixel(X, Y, P);
  // A 24-bit bitmap stores no alpha, so what should not show can be marked only by the key colour
  // itself.
  Picture.LoadGraphic(TGraphicKind::Bitmap, MakeBmp(Pixels, 24));
}

// A groove along the slider and a rounded thumb in four looks.
void SkinSlider(TKaImageTrack &Track, bool Vertical)
{
  const int Thick = 6;
  // The colour depends only on the distance across the groove, so the end pieces and the centre
  // piece meet without a seam. With Thick at 6, row 0 is the dark edge, row 5 the light one and
  // rows 1 to 4 the face.
  auto Groove = [&](int X, int Y) -> uint32_t {
    const int Across = Vertical ? X : Y;
    if (Across == 0)
      return MakeArgb(120, 126, 134);
    if (Across == Thick - 1)
      return MakeArgb(250, 250, 252);
    return MakeArgb(196, 202, 210);
  };
  const int Along = 8;
  if (Vertical) {
    Draw(Track.FirstTrackPicture(), Thick, 3, Groove);
    Draw(Track.CenterTrackPicture(), Thick, Along, Groove);
    Draw(Track.LastTrackPicture(), Thick, 3, Groove);
  } else {
    Draw(Track.FirstTrackPicture(), 3, Thick, Groove);
    Draw(Track.CenterTrackPicture(), Along, Thick, Groove);
    Draw(Track.LastTrackPicture(), 3, Thick, Groove);
  }
  // The thumb measures 12 along the slider and 20 across it, hence the swap for a vertical one.
  const int W = Vertical ? 20 : 12;
  const int H = Vertical ? 12 : 20;
  const uint32_t Faces[] = {MakeArgb(92, 120, 160), MakeArgb(120, 156, 206), MakeArgb(0, 0, 0),
                            MakeArgb(170, 170, 170)};
  // The four looks lie side by side in X for both orientations: 48 by 20 pixels for a horizontal
  // slider, 80 by 12 for a vertical one. X picks the look and the place in it: with W at 12, X =
  // 30 is column 6 of look 2.
  Draw(Track.ButtonPicture(), 4 * W, H, [&](int X, int Y) -> uint32_t {
    const int LX = X % W;
    // Tested before the edges, because a corner pixel also lies on an edge and would otherwise get
    // that edge's colour instead of staying Key.
    const bool Corner = (LX == 0 || LX == W - 1) && (Y == 0 || Y == H - 1);
    if (Corner)
      return 0;
    if (LX == 0 || Y == 0)
      return MakeArgb(235, 238, 242);
    if (LX == W - 1 || Y == H - 1)
      return MakeArgb(60, 64, 70);
    return Faces[X / W];
  });
  // The size of one look, not of the whole strip.
  Track.SetButtonWidth(unsigned(W));
  Track.SetButtonHeight(unsigned(H));
}

// The form both tests photograph. It is the owner passed to every control, so the pointers below
// are plain references that stay usable only while the form lives. The music fonts have to be
// registered before it is constructed, because the constructor measures glyphs to place them.
class TFControlPictures : public TForm
{
public:
  explicit TFControlPictures(TComponent *AOwner) : TForm(AOwner)
  {
    SetCaption("Controls");
    SetBounds(0, 0, 640, 420);
    SetColor(RGBColor(236, 238, 241));

    // The note values, as the MIDI import options show them: the whole
    // note to the 64th of the music font, in a group; the quarter down.
    auto *Notes = new TPanel(this);
    Notes->SetParent(this);
    Notes->SetBounds(10, 10, 620, 44);
    Notes->SetColor(RGBColor(222, 228, 236));
    TFont Music;
    Music.SetName(MusicFaceName);
    Music.SetHeight(-24);
    const TTextMetric M = GetTextMetrics(Music);
    // Seven buttons 30 pixels apart: code 42 starts at 10 and code 48 at 190, ending at 216, just
    // short of the first tool button at 230.
    for (int Code = 42; Code <= 48; ++Code) {
      auto *B = new TKaCharButton(this);
      B->SetParent(Notes);
      B->SetBounds(10 + (Code - 42) * 30, 8, 26, 28);
      B->Font().Assign(Music);
      B->SetByte(std::uint8_t(Code));
      // The note's head on a line 22 pixels down, the glyph centred.
      B->SetPosX((26 - CharWidth(Music, char32_t(Code))) / 2);
      // Puts the baseline, not the cell's top, on the line, so notes of different shapes stand
      // level. An ascent larger than 22 gives a negative position: 30 would give -8.
      B->SetPosY(22 - M.tmAscent);
      B->SetFlat(true);
      B->SetBlackBorder(true);
      B->SetBorderColor(RGBColor(150, 160, 175));
      B->SetGroupIndex(1);
      NoteButtons.push_back(B);
    }
    NoteButtons[2]->SetDown(true);
    // The same looks without the border, one lit and one disabled, a
    // raised button with a corner text, and an arrow button.
    Hot = NoteButtons[4];
    // Builds a tool button 60 wide in the same panel; callers adjust the returned button
    // afterwards.
    auto Tool = [&](int Left, const std::string &Caption) {
      auto *B = new TKaCharButton(this);
      B->SetParent(Notes);
      B->SetBounds(Left, 8, 60, 28);
      B->SetCaption(Caption);
      return B;
    };
    Tool(230, "Flat")->SetFlat(true);
    TKaCharButton *Off = Tool(295, "Off");
    Off->SetEnabled(false);
    TKaCharButton *Tempo = Tool(360, "Tempo");
    Tempo->SetExpandText("x2");
    Tempo->SetMargin(4);
    TKaCharButton *Drop = Tool(425, "Open");
    // Widened from 60 to 80, it ends at 505, five pixels before the next button.
    Drop->SetWidth(80);
    Drop->SetDropWidth(16);
    TKaCharButton *Metronome = Tool(510, "");
    Metronome->SetWidth(40);
    Metronome->Font().Assign(Music);
    Metronome->SetByte(44);
    // The same centring as for the note buttons, with this button's width of 40 in place of 26.
    Metronome->SetPosX((40 - CharWidth(Music, 44)) / 2);
    Metronome->SetPosY(22 - M.tmAscent);
    Metronome->SetGroupIndex(2);
    Metronome->SetAllowAllUp(true);
    Metronome->SetDown(true);

    // Sliders: the master volume and a level, on their track pictures.
    Volume = new TKaImageTrack(this);
    Volume->SetParent(this);
    Volume->SetBounds(10, 70, 300, 24);
    Volume->SetColor(Color());
    SkinSlider(*Volume, false);
    Volume->SetLeftOffset(7);
    Volume->SetRightOffset(7);
    // The range is set before the position, so 40000 already lies inside it when it arrives. Level
    // below keeps the same order for -40.
    Volume->SetMax(65535);
    Volume->SetPosition(40000);
    Level = new TKaImageTrack(this);
    Level->SetParent(this);
    Level->SetOrientation(toVertical);
    Level->SetBounds(330, 70, 24, 160);
    Level->SetColor(Color());
    SkinSlider(*Level, true);
    Level->SetLeftOffset(7);
    Level->SetRightOffset(7);
    Level->SetMin(-127);
    Level->SetMax(127);
    Level->SetPosition(-40);
    auto *Disabled = new TKaImageTrack(this);
    Disabled->SetParent(this);
    Disabled->SetBounds(10, 110, 300, 24);
    Disabled->SetColor(Color());
    SkinSlider(*Disabled, false);
    Disabled->SetPosition(25);
    Disabled->SetEnabled(false);

    // The credits, scrolled by one line.
    auto *Frame = new TPanel(this);
    Frame->SetParent(this);
    Frame->SetBounds(380, 70, 250, 160);
    Frame->SetColor(clWhite);
    Credits = new TKaScrollText(this);
    Credits->SetParent(Frame);
    Credits->SetBounds(8, 8, 234, 144);
    // Four roles of three lines each make twelve items, all added before the list is handed to the
    // control.
    TKaTextItems Lines;
    auto Line = [&](const std::string &Text, bool Heading) {
      TKaTextItem *L = Lines.Add();
      L->SetText(Text);
      L->SetX(Heading ? 0 : 24);
      L->Font().SetName("Arial");
      L->Font().SetHeight(13);
      L->Font().SetStyle({fsBold});
      L->Font().SetColor(Heading ? clNavy : clBlack);
    };
    for (const char *Role :
         {"Software developers", "Concept design:", "User Guide & Help", "Music advisers"}) {
      Line(Role, true);
      Line("First Name", false);
      Line("Second Name", false);
    }
    Credits->SetText(Lines);
    Credits->SetOffsetY(16);

    // A scroll box holding page thumbnails, scrolled a little.
    Box = new TKaScrollWinControl(this);
    Box->SetParent(this);
    Box->SetBounds(10, 250, 620, 160);
    Box->SetColor(clWhite);
    // The last page starts at 782 and ends at 872, well past the box's width of 620, so there is
    // something to scroll.
    for (int I = 0; I < 8; ++I) {
      auto *Page = new TPanel(this);
      Page->SetParent(Box);
      Page->SetBounds(12 + I * 110, 12, 90, 120);
      Page->SetCaption(std::to_string(I + 1));
      Page->SetColor(RGBColor(250, 250, 246));
    }
    // Has to follow the creation of the pages and precede the position: the range comes from the
    // children, and 60 needs a range to fall in.
    Box->CalcAutoRange();
    Box->HorzScrollBar().SetPosition(60);
  }

  // In code order, so the index is the code minus 42: index 2 is code 44.
  std::vector<TKaCharButton *> NoteButtons;
  TKaCharButton *Hot;
  TKaImageTrack *Volume, *Level;
  TKaScrollText *Credits;
  TKaScrollWinControl *Box;
};

// Whether the button shows dark ink of its character.
int InkPixels(TBitmap &Shot, const TControl &Control)
{
  // Returns the number of dark pixels. Going through screen coordinates cancels the window's own
  // place, so the same sum serves both tests. The control has to sit exactly two levels below the
  // photographed form, as the note buttons do in their panel; at another depth the origin would
  // belong to a different control.
  const TPoint At = Control.ClientToScreen(TPoint{0, 0});
  const TPoint Origin = Control.Parent()->Parent()->ClientToScreen(TPoint{0, 0});
  const int Left = At.X - Origin.X;
  const int Top = At.Y - Origin.Y;
  int Ink = 0;
  for (int Y = 2; Y < Control.Height() - 2; ++Y)
    for (int X = 2; X < Control.Width() - 2; ++X) {
      const TColor P = Shot.Pixel(Left + X, Top + Y);
      // Adds one when all three channels are below 80, so the pale faces and the grey-blue border
      // do not count. The loops also skip a two-pixel rim.
      Ink += GetRValue(P) < 80 && GetGValue(P) < 80 && GetBValue(P) < 80;
    }
  return Ink;
}

TEST(ControlPictures, EveryKindPaintedOffscreen)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir())) << "the music fonts of " << ProgramDir();
  std::unique_ptr<TFControlPictures> Form(CreateForm<TFControlPictures>(nullptr));
  // Lights the Hot button; it has to come before the grab to be in the picture.
  SendMouseEnter(*Form->Hot);
  TBitmap Shot;
  GrabControl(*Form, Shot);
  // Saved before the checks, so the picture is there to look at when one of them fails.
  Shot.SaveToFile((BuildFolder() / "controls.png").string());
  // Each note button shows its glyph.
  for (TKaCharButton *B : Form->NoteButtons)
    EXPECT_GT(InkPixels(Shot, *B), 20) << "code " << int(B->Byte());
  // The position set in the constructor has to survive the painting.
  EXPECT_EQ(Form->Box->HorzScrollBar().Position(), 60);
}

TEST(ControlPictures, ShownInARealWindow)
{
  // The shell answers nonzero when it cannot find the command, and the test is then skipped rather
  // than failed.
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server for a real window";
  const char *Platform = std::getenv("QT_QPA_PLATFORM");
  // The offscreen platform has no screen to grab from even when DISPLAY is set. Platform may be
  // null, so it is tested before a string is built from it.
  if (!std::getenv("DISPLAY") || (Platform && std::string(Platform) == "offscreen"))
    GTEST_SKIP() << "not running on an X display (start the tests under xvfb-run)";
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  std::unique_ptr<TFControlPictures> Form(CreateForm<TFControlPictures>(nullptr));
  Form->Show();
  ActivateWindow(*Form);
  // A real window is mapped and painted through events, so several rounds are served before the
  // mouse enters, and a few more afterwards for the lit look to be painted.
  for (int I = 0; I < 20; ++I)
    Application().ProcessMessages();
  SendMouseEnter(*Form->Hot);
  for (int I = 0; I < 5; ++I)
    Application().ProcessMessages();
  TBitmap Shot;
  GrabFromScreen(*Form, Shot);
  // Stops here on an empty grab, before anything is saved or its pixels are read.
  ASSERT_GT(Shot.Width(), 0);
  Shot.SaveToFile((BuildFolder() / "controls_window.png").string());
  for (TKaCharButton *B : Form->NoteButtons)
    EXPECT_GT(InkPixels(Shot, *B), 20) << "code " << int(B->Byte());
}

} // namespace
} // namespace nv::test
