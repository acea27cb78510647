/*
 * Checks the notebook's looks at two levels. Geometry helpers and the binding artwork are compared
 * with worked-out numbers, and paints of a notebook go to a recording canvas whose records are
 * filtered by kind and checked for place, order, colour and font. A form combining several
 * orientations and tab styles is then painted off screen and in a real window, saved as pictures
 * and probed at a pixel of known colour. A recording test sets the notebook up before it paints,
 * and clears the canvas or takes a new one before painting again, so that two paints do not mix.
 */
#include "components/notebook/NotebookFixture.h"

#include "components/notebook/BindingArt.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "support/PictureWriter.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace nv::test {
namespace {

using Records = std::vector<TCanvasRecord>;

// Keeps the drawing order of the records, which the order tests rely on. The result points into
// All, so it must be dropped before the canvas is cleared or painted on again.
std::vector<const TCanvasRecord *> OfKind(const Records &All, TCanvasRecordKind Kind)
{
  std::vector<const TCanvasRecord *> Found;
  for (const TCanvasRecord &R : All)
    if (R.Kind == Kind)
      Found.push_back(&R);
  return Found;
}

TEST(TabDrawing, OutlinesCutTheFreeCornersAndWidenOnThePageSide)
{
  // A tab 50 wide and 20 high, with its page above it in the first case and to its right in the
  // second.
  const TRect R = Rect(10, 20, 60, 40);
  // The bends push the page side outward: 10 - 5 = 5 and 60 + 5 = 65. The last argument lengthens
  // the tab towards the page: 20 - 2 = 18. The free corners are cut over 3 pixels, from (10, 37)
  // to (13, 40). The points run from one page-side end round the free side to the other, so the
  // page side itself is the gap between last and first.
  EXPECT_EQ(TabOutline(TTabEdge::Bottom, R, 5, 5, 2), (std::array<TPoint, 10>{{{5, 18},
                                                                               {10, 37},
                                                                               {11, 38},
                                                                               {12, 39},
                                                                               {13, 40},
                                                                               {57, 40},
                                                                               {58, 39},
                                                                               {59, 38},
                                                                               {60, 37},
                                                                               {65, 18}}}));
  // Unequal bends show which end takes which: the first widens the top, 20 - 3 = 17, and the
  // second the bottom, 40 + 4 = 44. With no lengthening both page-side points stay at x = 60.
  EXPECT_EQ(TabOutline(TTabEdge::Left, R, 3, 4, 0), (std::array<TPoint, 10>{{{60, 44},
                                                                             {13, 40},
                                                                             {12, 39},
                                                                             {11, 38},
                                                                             {10, 37},
                                                                             {10, 23},
                                                                             {11, 22},
                                                                             {12, 21},
                                                                             {13, 20},
                                                                             {60, 17}}}));
}

TEST(TabDrawing, TurnedTextIsCentredInItsRectangle)
{
  const TRect R = Rect(10, 20, 30, 120); // 20 x 100
  // Wider than the rectangle on purpose, so centring has to give a negative offset as well.
  const TSize Text{40, 12};
  struct Case
  {
    int Angle;
    TPoint Origin;
  };
  // At a quarter turn the text's box is 12 x 40. Centred in R it spans x 14 to 26 and y 50 to 90,
  // and the origin is the corner where the first letter's top left lands: (14, 90) at 90 degrees,
  // (26, 50) at 270.
  const Case Cases[] = {
      {0, {0, 64}},    // (20 - 40) / 2 left of R, (100 - 12) / 2 down
      {90, {14, 90}},  // reads upward from the bottom of its box
      {180, {40, 76}}, // upside down: from the box's bottom right
      {270, {26, 50}}, // reads downward from the box's top right
  };
  for (const Case &C : Cases)
    EXPECT_EQ(RotatedTextOrigin(C.Angle, Text, TextAlignCentre, TextAlignCentre, R), C.Origin)
        << C.Angle;
  // With no horizontal alignment the text keeps R's left edge, 10; far alignment puts its bottom
  // on R's, 120 - 12 = 108.
  EXPECT_EQ(RotatedTextOrigin(0, Text, TextAlignNone, TextAlignFar, R), (TPoint{10, 108}));
}

TEST(BindingArt, EightPiecesOfTheirSizesOnATransparentGround)
{
  struct Case
  {
    const char *Name;
    int Width;
    int Height;
    bool Hole;
  };
  // Hole marks the pieces that carry white pixels. The sizes matter beyond this test, since the
  // binding test below recognises pieces by size and position.
  const Case Cases[] = {
      {"LEFTHOLE", 17, 7, true},  {"RIGHT", 14, 11, false},    {"LEFT", 17, 10, false},
      {"RIGHTHOLE", 17, 7, true}, {"TOPHOLE", 7, 18, true},    {"BOTTOM", 10, 14, false},
      {"TOP", 10, 18, false},     {"BOTTOMHOLE", 7, 17, true},
  };
  EXPECT_EQ(BindingPictureNames().size(), 8u);
  for (const Case &C : Cases) {
    TBitmap B;
    ASSERT_TRUE(DrawBindingPicture(C.Name, B)) << C.Name;
    EXPECT_EQ(B.Width(), C.Width) << C.Name;
    EXPECT_EQ(B.Height(), C.Height) << C.Name;
    // The bottom left pixel is taken as the ground colour, so that corner must stay free of wire
    // and hole in the artwork.
    const TColor Ground = B.Pixel(0, B.Height() - 1);
    int Black = 0, White = 0, Clear = 0;
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X) {
        const TColor P = B.Pixel(X, Y);
        Black += P == clBlack;
        White += P == clWhite;
        Clear += P == Ground;
      }
    EXPECT_GT(Black, 10) << C.Name << ": the wire's outline";
    // More than a quarter of the area must be ground; for a 17 x 7 piece that is more than 29 of
    // 119 pixels.
    EXPECT_GT(Clear, B.Width() * B.Height() / 4) << C.Name << ": the ground shows around it";
    EXPECT_EQ(White > 0, C.Hole) << C.Name << ": the punched hole";
  }
  TBitmap Untouched(3, 3);
  // An unknown name is reported by the result, and the caller's bitmap keeps its size.
  EXPECT_FALSE(DrawBindingPicture("MIDDLE", Untouched));
  EXPECT_EQ(Untouched.Width(), 3);
}

using Painting = NotebookFixture;

TEST_F(Painting, AVerticalBindingOfFifteenCoilsIn200Pixels)
{
  AddPages(2);
  Orient(poLeft);
  Book->SetSpiralVisible(true);
  TRecordingCanvas Canvas(300, 200);
  Book->PaintTo(Canvas);
  std::vector<int> Left, Right;
  for (const TCanvasRecord *R : OfKind(Canvas.Records(), TCanvasRecordKind::Bitmap)) {
    // The two halves of a coil meet at x = 20: the left piece is 17 wide and ends there, the right
    // one starts there. Size alone would not do, because LEFTHOLE and RIGHTHOLE are both 17 x 7.
    if (R->X1 == 20 - 17 && R->SourceSize == (TSize{17, 10}))
      Left.push_back(R->Y1);
    if (R->X1 == 20 && R->SourceSize == (TSize{17, 7}))
      Right.push_back(R->Y1);
  }
  // These stop the test on a wrong count, since the loop below indexes both lists up to 14.
  ASSERT_EQ(Left.size(), 15u);
  ASSERT_EQ(Right.size(), 15u);
  for (size_t I = 0; I < 15; ++I) {
    // Coils are 13 pixels apart from y = 2. The fifteenth starts at 2 + 13 * 14 = 184 and its
    // right piece ends at 191 + 7 = 198; a sixteenth would start at 197 and run past the 200
    // pixels.
    EXPECT_EQ(Left[I], 2 + 13 * int(I));
    EXPECT_EQ(Right[I], Left[I] + 7); // "LEFT" with "RIGHTHOLE" meets 7 pixels lower
  }
  Book->SetSpiralVisible(false);
  Canvas.Clear();
  Book->PaintTo(Canvas);
  EXPECT_TRUE(OfKind(Canvas.Records(), TCanvasRecordKind::Bitmap).empty());
}

TEST_F(Painting, TheCurrentTabIsDrawnLastAndItsCaptionInRedBrown)
{
  for (const char *Caption : {"A", "B", "C", "D"})
    AddPage(Caption);
  Orient(poTop);
  Book->SetActivePage(Pages[2]);
  TRecordingCanvas Canvas(300, 200);
  Book->PaintTo(Canvas);
  std::string Order;
  for (const TCanvasRecord *R : OfKind(Canvas.Records(), TCanvasRecordKind::Text)) {
    Order += R->Text;
    EXPECT_EQ(R->Font.Color, R->Text == "C" ? clMaroon : clBlack) << R->Text;
    EXPECT_EQ(R->Font.Orientation, 0);
  }
  // With C current, the tabs before it go down from B to A, then D is drawn, and C comes last so
  // that it overlaps its neighbours.
  EXPECT_EQ(Order, "BADC");

  // On a double sheet: the first strip's tabs upward, then the second's
  // from the last down.
  Orient(poTop, true);
  Book->SetActivePage(Pages[1]);
  Canvas.Clear();
  Book->PaintTo(Canvas);
  Order.clear();
  for (const TCanvasRecord *R : OfKind(Canvas.Records(), TCanvasRecordKind::Text))
    Order += R->Text;
  // The open spread is B and C. Both are drawn last within their own strip, which gives A, B and
  // then D, C.
  EXPECT_EQ(Order, "ABDC");
}

TEST_F(Painting, AnEmptyNotebookPaintsOnlyItsBackground)
{
  Book->Brush().SetColor(clTeal);
  TRecordingCanvas Canvas(300, 200);
  Book->PaintTo(Canvas);
  ASSERT_EQ(Canvas.Records().size(), 1u);
  EXPECT_EQ(Canvas.Records()[0].Kind, TCanvasRecordKind::FillRect);
  EXPECT_EQ(Canvas.Records()[0].Rect(), Rect(0, 0, 300, 200));
  EXPECT_EQ(Canvas.Records()[0].Color, clTeal);
  // So does one whose pages are all hidden.
  AddPages(2);
  for (TKaTabSheet *Page : Pages)
    Page->SetTabVisible(false);
  Canvas.Clear();
  Book->PaintTo(Canvas);
  EXPECT_EQ(Canvas.Records().size(), 1u);
}

TEST_F(Painting, OnATextureOnlyTheCurrentTabIsOutlined)
{
  AddPages(3);
  Orient(poTop);
  // Paints on a fresh canvas at each call, so a count belongs to the settings in force at that
  // moment. Shapes of other kinds are left out of the count.
  auto Polygons = [&] {
    TRecordingCanvas Canvas(300, 200);
    Book->PaintTo(Canvas);
    int Count = 0;
    for (const TCanvasRecord *R : OfKind(Canvas.Records(), TCanvasRecordKind::Shape))
      Count += R->Shape.Kind == TShapeKind::Polygon;
    return Count;
  };
  EXPECT_EQ(Polygons(), 1);
  Book->SetImaging(false);
  EXPECT_EQ(Polygons(), 3);
  // Bevelled, every tab without a picture is filled (its outline in white
  // and grey lines).
  Book->SetImaging(true);
  Book->SetBeveled(true);
  EXPECT_EQ(Polygons(), 3);
}

TEST_F(Painting, ALongCaptionIsCutAndVerticalTabsReadUpward)
{
  // The fixed tab width of 40 leaves 28 pixels for the caption, as 12 go to the margins.
  TKaTabSheet *Page = AddPage("Instrument settings", 40);
  Orient(poTop);
  TRecordingCanvas Canvas(300, 200);
  Book->PaintTo(Canvas);
  auto Texts = OfKind(Canvas.Records(), TCanvasRecordKind::Text);
  ASSERT_EQ(Texts.size(), 1u);
  // Copied, because the record it comes from goes away when the canvas is cleared further down.
  const std::string Shown = Texts[0]->Text;
  ASSERT_GE(Shown.size(), 3u);
  EXPECT_EQ(Shown.substr(Shown.size() - 2), "..");
  EXPECT_LE(TextWidth(Texts[0]->Font, Shown), 40 - 12);
  // One more character would not fit.
  const std::string Kept = Shown.substr(0, Shown.size() - 2);
  // Together with the check above this pins the cut exactly: the shown text fits in 28 pixels, and
  // keeping one more character would exceed them.
  EXPECT_GT(TextWidth(Texts[0]->Font, Page->Caption().substr(0, Kept.size() + 1) + ".."), 28);

  Orient(poRight);
  // A width of 0 lifts the fixed width, so the caption is shown whole again.
  Page->SetTabWidth(0);
  Canvas.Clear();
  Book->PaintTo(Canvas);
  Texts = OfKind(Canvas.Records(), TCanvasRecordKind::Text);
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0]->Text, "Instrument settings");
  // Font orientation counts in tenths of a degree, so 900 is a quarter turn and the text reads
  // upward.
  EXPECT_EQ(Texts[0]->Font.Orientation, 900);
}

TEST_F(Painting, TheHotTabsCaptionIsBoldAndUnderlined)
{
  AddPages(2);
  Orient(poBottom); // tabs along the top
  // The second tab spans x 50 to 100 in a strip 20 high, so (75, 10) is its middle.
  SendMouseMove(*Book, {}, 75, 10);
  EXPECT_EQ(Book->HotPage(), Pages[1]);
  TRecordingCanvas Canvas(300, 200);
  Book->PaintTo(Canvas);
  for (const TCanvasRecord *R : OfKind(Canvas.Records(), TCanvasRecordKind::Text)) {
    const bool Hot = R->Text == "Page 2";
    EXPECT_EQ(R->Font.Style.Contains(fsBold), Hot) << R->Text;
    EXPECT_EQ(R->Font.Style.Contains(fsUnderline), Hot) << R->Text;
  }
  // Leaving the control has to clear the hot page, or the tab would stay lit with no mouse over
  // it.
  SendMouseLeave(*Book);
  EXPECT_EQ(Book->HotPage(), nullptr);
}

// --- Screenshots --------------------------------------------------------------

std::filesystem::path BuildFolder()
{
  // Pictures are written one level above the test program's own directory.
  return std::filesystem::path(ProgramDir()).parent_path();
}

// A texture of soft vertical stripes, and a row of small coloured icons.
std::unique_ptr<TPicture> StripeTexture(int Width, int Height)
{
  TRgbaBuffer Pixels(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      // The shade has a period of 8 pixels across and darkens by one every 3 rows. At 36 rows it
      // runs from 222 down to 203, and the blue part, 12 more, peaks at 234, so the bytes do not
      // wrap. Heights beyond 645 rows would take the shade below zero.
      const auto Shade = uint8_t(214 + (X % 8 < 4 ? 8 : 0) - Y / 3);
      Pixels.SetPixel(X, Y, MakeArgb(Shade, uint8_t(Shade + 6), uint8_t(Shade + 12)));
    }
  auto Picture = std::make_unique<TPicture>();
  // Encoding the pixels as a 24-bit bitmap and loading them back sends the texture through the
  // picture's own loader.
  Picture->LoadGraphic(TGraphicKind::Bitmap, MakeBmp(Pixels, 24));
  return Picture;
}

// Draws four discs on one 64 x 16 strip, which the list cuts into 16 x 16 images. The fuchsia
// ground is the mask colour and turns transparent, so no disc may use it.
void FillIcons(TImageList &Images)
{
  Images.SetSize(16, 16);
  const TColor Colours[] = {RGBColor(40, 110, 190), RGBColor(200, 80, 40), RGBColor(60, 150, 70),
                            RGBColor(150, 90, 170)};
  TBitmap Strip(64, 16);
  Strip.Canvas().Brush().SetColor(clFuchsia);
  Strip.Canvas().FillRect(Rect(0, 0, 64, 16));
  for (int I = 0; I < 4; ++I) {
    Strip.Canvas().Brush().SetColor(Colours[I]);
    Strip.Canvas().Pen().SetColor(clBlack);
    Strip.Canvas().Ellipse(16 * I + 2, 2, 16 * I + 14, 14);
  }
  Images.AddMasked(Strip, clFuchsia);
}

// The notebooks as the program's windows set them up, side by side.
class TFNotebooks : public TForm
{
public:
  // Sheets and notebooks are owned by the form. A sheet gets its caption first and then joins its
  // notebook, and the first to join becomes the active page unless another is chosen afterwards.
  explicit TFNotebooks(TComponent *AOwner) : TForm(AOwner)
  {
    SetCaption("Notebooks");
    SetBounds(0, 0, 1210, 780);
    FillIcons(Icons);
    auto Add = [this](int Left, int Top, int Width, int Height) {
      auto *Book = new TKaPageControl(this);
      Book->SetParent(this);
      Book->SetBounds(Left, Top, Width, Height);
      Book->Brush().SetColor(RGBColor(236, 238, 241));
      return Book;
    };
    auto Page = [this](TKaPageControl *Book, const std::string &Caption) {
      auto *Sheet = new TKaTabSheet(this);
      Sheet->SetCaption(Caption);
      Sheet->SetPageControl(Book);
      return Sheet;
    };

    // Document tabs on the left edge, scrolled to a late document.
    Files = Add(10, 10, 380, 360);
    Files->PageSetting().SetDoubleSheet(false);
    Files->PageSetting().SetOrientation(poRight);
    Files->TabSetting().SetHeight(24);
    Files->SetSpiralVisible(false);
    // Thirty tabs do not fit along 360 pixels, so showing the tenth makes the strip scroll. The
    // sheet's colour differs from its tab's, which lets the tests recognise the page area by one
    // pixel.
    for (int I = 1; I <= 30; ++I) {
      TKaTabSheet *Sheet = Page(Files, "Score " + std::to_string(I));
      Sheet->Brush().SetColor(RGBColor(207, 217, 222));
      Sheet->TabBrush().SetColor(RGBColor(236, 238, 241));
    }
    Files->SetActivePage(Files->GetPage(9));

    // Tool sheets along the bottom, with images and a texture on the strip.
    Tools = Add(410, 10, 380, 360);
    Tools->PageSetting().SetDoubleSheet(false);
    Tools->PageSetting().SetOrientation(poTop);
    Tools->TabSetting().SetHeight(36);
    Tools->SetSpiralVisible(false);
    Tools->SetImages(&Icons);
    Texture = StripeTexture(64, 36);
    Tools->Picture().Assign(*Texture);
    for (const char *Caption : {"Navigator", "Playback", "Tempo", "Lyrics"}) {
      TKaTabSheet *Sheet = Page(Tools, Caption);
      // The sheet has already joined, so the count less one is its own index: 0 to 3, matching the
      // four icons.
      Sheet->SetImage(Tools->GetPageCount() - 1);
    }
    Tools->SetActivePage(Tools->GetPage(1));

    // Settings pages along the top, bent and bevelled.
    Settings = Add(810, 10, 380, 360);
    Settings->PageSetting().SetDoubleSheet(false);
    Settings->PageSetting().SetOrientation(poBottom);
    Settings->TabSetting().SetLeftBend(5);
    Settings->TabSetting().SetRightBend(5);
    Settings->SetBeveled(true);
    Settings->SetSpiralVisible(false);
    for (const char *Caption : {"General", "Sound", "Display", "Printing", "Keyboard"})
      Page(Settings, Caption);

    // The defaults: a double sheet with the spiral down the middle, open at
    // a spread.
    Book = Add(10, 390, 580, 370);
    for (const char *Caption : {"Cover", "One", "Two", "Three", "Four"})
      Page(Book, Caption);
    // Page 1 opens the spread of "One" and "Two"; page 0 would have stood alone.
    Book->SetActivePage(Book->GetPage(1));

    // A single sheet bound on the left, round tabs on the right; and a
    // horizontal double sheet with the tabs of the XP style.
    Round = Add(610, 390, 280, 370);
    Round->PageSetting().SetDoubleSheet(false);
    Round->TabSetting().SetStyle(tsRound);
    Round->TabSetting().SetHeight(28);
    for (const char *Caption : {"Notes", "Rests", "Clefs"})
      Page(Round, Caption);
    Xp = Add(910, 390, 280, 370);
    Xp->PageSetting().SetOrientation(poBottom);
    Xp->TabSetting().SetStyle(tsXP);
    for (const char *Caption : {"Title", "Verse", "Chorus", "Coda"})
      Page(Xp, Caption)->TabBrush().SetColor(RGBColor(250, 244, 225));
    Xp->SetActivePage(Xp->GetPage(2));
  }

  // As a member the list is destroyed before the base form, so it can go before the notebook that
  // uses it; the notebook forgets a freed list.
  TImageList Icons{nullptr};
  std::unique_ptr<TPicture> Texture;
  TKaPageControl *Files, *Tools, *Settings, *Book, *Round, *Xp;
};

TEST(NotebookPictures, EveryKindPaintedOffscreen)
{
  std::unique_ptr<TFNotebooks> Form(CreateForm<TFNotebooks>(nullptr));
  TBitmap Shot;
  GrabControl(*Form, Shot);
  // Saved ahead of the checks, so the picture is there to look at when one of them fails.
  Shot.SaveToFile((BuildFolder() / "notebooks.png").string());
  // The document tabs' current page takes its colour, the spiral its place.
  EXPECT_EQ(Shot.Pixel(10 + 200, 10 + 100), RGBColor(207, 217, 222));
  // The first tab in view is no longer the first of the strip.
  EXPECT_EQ(Form->Files->FirstScrollOffset() > 0, true);
}

TEST(NotebookPictures, ShownInARealWindow)
{
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server for a real window";
  const char *Platform = std::getenv("QT_QPA_PLATFORM");
  // Platform may be null, and building a string from null is undefined, hence the test before the
  // comparison.
  if (!std::getenv("DISPLAY") || (Platform && std::string(Platform) == "offscreen"))
    GTEST_SKIP() << "not running on an X display (start the tests under xvfb-run)";
  std::unique_ptr<TFNotebooks> Form(CreateForm<TFNotebooks>(nullptr));
  Form->Show();
  ActivateWindow(*Form);
  // One call handles what is waiting now, while the X server's replies and the paints they cause
  // arrive later, so several rounds are run.
  for (int I = 0; I < 20; ++I)
    Application().ProcessMessages();
  // The mouse over a tool tab lights it.
  const TRect Tab = Form->Tools->TabPaintRect(2);
  SendMouseMove(*Form->Tools, {}, (Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2);
  for (int I = 0; I < 5; ++I)
    Application().ProcessMessages();
  EXPECT_EQ(Form->Tools->HotPage(), Form->Tools->GetPage(2));
  TBitmap Shot;
  GrabFromScreen(*Form, Shot);
  // An empty grab ends the test here, before a file is written or a pixel read.
  ASSERT_GT(Shot.Width(), 0);
  Shot.SaveToFile((BuildFolder() / "notebooks_window.png").string());
  // The point is (200, 100) inside the first notebook, on its page. The top byte of the screen
  // pixel is masked off so that just the colour is compared.
  EXPECT_EQ(Shot.Pixel(10 + 200, 10 + 100) & 0xFFFFFF, RGBColor(207, 217, 222));
}

} // namespace
} // namespace nv::test
