/*
 * Builds one form with the layer's controls in its constructor and drives that form through four
 * tests. Each test makes its own instance with CreateForm, so a caption or event handler changed
 * in one test does not reach the next. The tests cover lookup and text changes by property path, a
 * modal run fed with posted input, an offscreen picture, and a window on an X display. The two
 * picture tests sample pixels at points added up from the bounds in the constructor, so a control
 * moved there must be moved in those sums as well.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/PropertyRegistry.h"
#include "platform/gui/StdCtrls.h"
#include "support/PictureWriter.h"
#include "support/TestPaths.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nv {
namespace {

// Goes one level up from the program's directory: /b/tests gives /b. With a trailing slash,
// parent_path would only strip the slash.
std::filesystem::path BuildFolder()
{
  return std::filesystem::path(test::ProgramDir()).parent_path();
}

// A glyph of two colours on a fuchsia ground (the transparent colour).
void MakeGlyph(TBitmap &Glyph, TColor Ink)
{
  Glyph.SetSize(16, 16);
  // The ground comes first because it fills all 16 by 16 pixels and would cover an ellipse drawn
  // before it.
  Glyph.Canvas().Brush().SetColor(clFuchsia);
  Glyph.Canvas().FillRect(Rect(0, 0, 16, 16));
  Glyph.Canvas().Brush().SetColor(Ink);
  // The pen takes the ink too, or the outline would add a third colour.
  Glyph.Canvas().Pen().SetColor(Ink);
  Glyph.Canvas().Ellipse(3, 3, 13, 13);
}

// Every control of the layer on one form, each named as the program's forms
// name theirs.
class TFControls : public TForm
{
public:
  // Creates parents before their children, as Make needs the parent's pointer. The bounds tile the
  // client area by hand: 36 + 384 + 40 = 460 in height and 200 + 4 + 436 = 640 in width. Children
  // of a panel or group box are placed relative to that parent.
  explicit TFControls(TComponent *AOwner) : TForm(AOwner)
  {
    SetCaption("Controls");
    SetBounds(60, 60, 640, 460);
    SetBorderStyle(bsSingle);
    SetKeyPreview(true);

    Actions = Make<TActionList>("ALControls", nullptr);
    APlay = Make<TAction>("APlay", nullptr);
    APlay->SetActionList(Actions);
    APlay->SetCaption("Play");
    // The modal test posts this very key combination, so the two must change together.
    APlay->SetShortCut(ShortCut(VK_SPACE, {ssCtrl}));
    Images = Make<TImageList>("ILButtons", nullptr);
    TBitmap Glyph;
    MakeGlyph(Glyph, clGreen);
    Images->AddMasked(Glyph, clDefault);

    // The tool bar: speed buttons and a title.
    PTop = Make<TPanel>("PTop", this);
    PTop->SetBounds(0, 0, 640, 36);
    PTop->SetAlign(alTop);
    SBPlay = Make<TSpeedButton>("SBPlay", PTop);
    SBPlay->SetBounds(4, 6, 24, 24);
    SBPlay->SetGlyph(Glyph);
    SBPlay->SetAction(APlay);
    // Comes after SetAction, so that the button shows its glyph without the action's "Play". The
    // link to the action stays: the first test changes the action's caption and expects it on this
    // button.
    SBPlay->SetCaption("");
    MakeGlyph(Glyph, clRed);
    SBStop = Make<TSpeedButton>("SBStop", PTop);
    SBStop->SetBounds(30, 6, 24, 24);
    SBStop->SetGlyph(Glyph);
    SBStop->SetFlat(true);
    SBNormal = Make<TSpeedButton>("SBNormal", PTop);
    SBNormal->SetBounds(62, 6, 60, 24);
    SBNormal->SetCaption("Normal");
    // SBNormal and SBJazz share group 1, and only SBNormal is set down, so the group starts with
    // one pressed button.
    SBNormal->SetGroupIndex(1);
    SBNormal->SetDown(true);
    SBJazz = Make<TSpeedButton>("SBJazz", PTop);
    SBJazz->SetBounds(122, 6, 60, 24);
    SBJazz->SetCaption("Jazz");
    SBJazz->SetGroupIndex(1);
    LTitle = Make<TLabel>("LTitle", PTop);
    LTitle->SetLeft(200);
    LTitle->SetTop(10);
    LTitle->Font().SetStyle({fsBold});
    LTitle->SetCaption("Every control of the layer");

    // The bottom panel with the dialog buttons.
    PBottom = Make<TPanel>("PBottom", this);
    // The top edge is 460 - 40 = 420. On this panel BBCancel ends at 548 + 84 = 632, which leaves
    // 8 pixels on the right, as BHelp has on the left.
    PBottom->SetBounds(0, 420, 640, 40);
    PBottom->SetAlign(alBottom);
    PBottom->SetBevelOuter(bvNone);
    BBOk = Make<TBitBtn>("BBOk", PBottom);
    BBOk->SetKind(bkOK);
    BBOk->SetBounds(460, 8, 80, 26);
    BBCancel = Make<TBitBtn>("BBCancel", PBottom);
    BBCancel->SetKind(bkCancel);
    BBCancel->SetBounds(548, 8, 84, 26);
    BHelp = Make<TButton>("BHelp", PBottom);
    BHelp->SetCaption("&Help");
    BHelp->SetBounds(8, 8, 75, 26);

    // Left: a grid of keys, and a splitter.
    SGNotes = Make<TStringGrid>("SGNotes", this);
    SGNotes->SetBounds(0, 36, 200, 384);
    SGNotes->SetAlign(alLeft);
    SGNotes->SetColCount(2);
    SGNotes->SetRowCount(12);
    SGNotes->SetFixedCols(0);
    SGNotes->SetDefaultRowHeight(18);
    // The columns take 112 + 64 = 176 of the grid's 200 pixels, and 12 rows of 18 take 216 of its
    // 384, so the cells fit without scrolling.
    SGNotes->SetColWidths(0, 112);
    SGNotes->SetColWidths(1, 64);
    SGNotes->SetCells(0, 0, "Tools");
    SGNotes->SetCells(1, 0, "Keys");
    const char *Tools[] = {"Notes", "Symbols", "Terms", "Chords", "Piano", "Guitar"};
    // Row 0 holds the headings, hence I + 1: "Notes" with "Shift+0" lands in row 1 and "Guitar"
    // with "Shift+5" in row 6. Rows 7 to 11 stay empty.
    for (int I = 0; I < 6; ++I) {
      SGNotes->SetCells(0, I + 1, Tools[I]);
      SGNotes->SetCells(1, I + 1, "Shift+" + std::to_string(I));
    }
    SLeft = Make<TSplitter>("SLeft", this);
    SLeft->SetBounds(200, 36, 4, 384);
    SLeft->SetAlign(alLeft);

    // The rest: the client panel with everything else.
    PClient = Make<TPanel>("PClient", this);
    // These bounds equal what the alignment has to leave over, 640 - 204 = 436 by 460 - 36 - 40 =
    // 384. The painting test checks the result after layout.
    PClient->SetBounds(204, 36, 436, 384);
    PClient->SetAlign(alClient);
    PClient->SetBevelOuter(bvLowered);

    GBDevices = Make<TGroupBox>("GBDevices", PClient);
    GBDevices->SetCaption("Devices");
    GBDevices->SetBounds(8, 6, 210, 150);
    LOutput = Make<TLabel>("LOutput", GBDevices);
    LOutput->SetCaption("&Output");
    LOutput->SetBounds(10, 24, 60, 16);
    CBOutput = Make<TComboBox>("CBOutput", GBDevices);
    CBOutput->SetStyle(csDropDownList);
    CBOutput->SetBounds(70, 20, 130, 22);
    // The second item is quoted because its name contains spaces. The items are filled before an
    // index is chosen, so that index 0 has an entry to select.
    CBOutput->Items().SetCommaText("Synthesizer,\"MIDI port 1\"");
    CBOutput->SetItemIndex(0);
    EPassword = Make<TEdit>("EPassword", GBDevices);
    EPassword->SetBounds(10, 50, 190, 22);
    EPassword->SetPasswordChar(U'*');
    EPassword->SetText("secret");
    CBNews = Make<TCheckBox>("CBNews", GBDevices);
    CBNews->SetCaption("Get news");
    CBNews->SetBounds(10, 80, 190, 20);
    CBNews->SetChecked(true);
    RBNormal = Make<TRadioButton>("RBNormal", GBDevices);
    RBNormal->SetCaption("Normal notes");
    RBNormal->SetBounds(10, 102, 100, 20);
    // Both radio buttons have GBDevices as parent, and one of them starts checked.
    RBNormal->SetChecked(true);
    RBJazz = Make<TRadioButton>("RBJazz", GBDevices);
    RBJazz->SetCaption("Jazz notes");
    RBJazz->SetBounds(110, 102, 95, 20);

    RGLanguage = Make<TRadioGroup>("RGLanguage", PClient);
    RGLanguage->SetCaption("Language");
    RGLanguage->SetBounds(226, 6, 200, 110);
    RGLanguage->SetColumns(2);
    RGLanguage->Items().SetCommaText("English,Deutsch,Francais,Italiano");
    // Index 1 is "Deutsch", counted from zero in the list set just before.
    RGLanguage->SetItemIndex(1);

    EZoom = Make<TEdit>("EZoom", PClient);
    EZoom->SetBounds(226, 126, 60, 22);
    UDZoom = Make<TUpDown>("UDZoom", PClient);
    UDZoom->SetMin(25);
    UDZoom->SetMax(400);
    UDZoom->SetIncrement(25);
    UDZoom->SetAssociate(EZoom);
    // EZoom gets no text of its own. Its "100", which the modal test reads back, comes from this
    // position through the association, so the edit is associated first and the range 25 to 400 is
    // set before that.
    UDZoom->SetPosition(100);
    TBVolume = Make<TTrackBar>("TBVolume", PClient);
    TBVolume->SetBounds(310, 122, 116, 32);
    TBVolume->SetRange(0, 10);
    TBVolume->SetPosition(7);

    LBFiles = Make<TListBox>("LBFiles", PClient);
    LBFiles->SetBounds(8, 164, 210, 110);
    for (const char *F : {"Sonata.sfd", "Prelude.mid", "Etude.musicxml", "Fugue.sfd"})
      LBFiles->Items().Add(F);
    LBFiles->SetItemIndex(1);

    IAbout = Make<TImage>("IAbout", PClient);
    IAbout->SetBounds(226, 164, 90, 70);
    // Centred, the 48 by 32 picture leaves (90 - 48) / 2 = 21 pixels at each side and (70 - 32) /
    // 2 = 19 above and below. The image's middle therefore lies inside the picture, where the
    // painting test samples it.
    IAbout->SetCenter(true);
    IAbout->Picture().LoadGraphic(
        TGraphicKind::Bitmap,
        test::MakeBmp(test::MakeTestImage(48, 32, MakeArgb(40, 90, 200), MakeArgb(255, 255, 0)),
                      24));
    SFrame = Make<TShape>("SFrame", PClient);
    SFrame->SetBounds(326, 164, 100, 70);
    SFrame->SetShape(stRoundRect);
    // Both picture tests look for exactly this fill colour in the shape's middle, well away from
    // the two pixel outline.
    SFrame->Brush().SetColor(RGBColor(236, 238, 241));
    SFrame->Pen().SetColor(clNavy);
    SFrame->Pen().SetWidth(2);

    LMail = Make<TLabel>("LMail", PClient);
    LMail->SetCaption("mail@example.org");
    LMail->Font().SetColor(clBlue);
    LMail->Font().SetStyle({fsUnderline});
    LMail->SetCursor(crHandPoint);
    LMail->SetBounds(226, 244, 100, 16);
    PInner = Make<TPanel>("PInner", PClient);
    PInner->SetBounds(8, 284, 418, 90);
    PInner->SetBevelInner(bvLowered);
    PInner->SetBorderWidth(2);
    PInner->SetCaption("A panel with two bevels");
  }

  // Plain pointers set by the constructor and public for the tests. The objects have the form as
  // owner, so nothing here deletes them, and they must not be used after the form is gone.
  TActionList *Actions;
  TAction *APlay;
  TImageList *Images;
  TPanel *PTop, *PBottom, *PClient, *PInner;
  TSpeedButton *SBPlay, *SBStop, *SBNormal, *SBJazz;
  TLabel *LTitle, *LOutput, *LMail;
  TBitBtn *BBOk, *BBCancel;
  TButton *BHelp;
  TStringGrid *SGNotes;
  TSplitter *SLeft;
  TGroupBox *GBDevices;
  TComboBox *CBOutput;
  TEdit *EPassword, *EZoom;
  TCheckBox *CBNews;
  TRadioButton *RBNormal, *RBJazz;
  TRadioGroup *RGLanguage;
  TUpDown *UDZoom;
  TTrackBar *TBVolume;
  TListBox *LBFiles;
  TImage *IAbout;
  TShape *SFrame;

private:
  // Passes the form as owner whatever the parent is. That is why FindComponent on the form also
  // finds controls nested in panels and group boxes.
  template <class T> T *Make(const char *Name, TWinControl *Parent)
  {
    auto *C = new T(this);
    C->SetName(Name);
    // Decided at compile time: for a type not derived from TControl, such as the action list, the
    // SetParent call is dropped and Parent is ignored, so callers pass nullptr.
    if constexpr (std::is_base_of_v<TControl, T>)
      C->SetParent(Parent);
    return C;
  }
};

// Holds the strings given to Make, not the field names: Actions is "ALControls" and Images is
// "ILButtons". A component added to the form is not looked up until its name is added here too.
const char *const Names[] = {
    "ALControls", "APlay",   "ILButtons",  "PTop",    "SBPlay",   "SBStop",    "SBNormal",
    "SBJazz",     "LTitle",  "PBottom",    "BBOk",    "BBCancel", "BHelp",     "SGNotes",
    "SLeft",      "PClient", "GBDevices",  "LOutput", "CBOutput", "EPassword", "CBNews",
    "RBNormal",   "RBJazz",  "RGLanguage", "EZoom",   "UDZoom",   "TBVolume",  "LBFiles",
    "IAbout",     "SFrame",  "LMail",      "PInner"};

TEST(TestForm, EveryControlIsFoundByNameAndTakesTextsByPath)
{
  std::unique_ptr<TFControls> Form(CreateForm<TFControls>(nullptr));
  // The constructor sets no name for the form. The expected one is the class name without its
  // leading T.
  EXPECT_EQ(Form->Name(), "FControls");
  for (const char *N : Names)
    EXPECT_NE(Form->FindComponent(N), nullptr) << N;
  // The radio group makes its own buttons, and these must not turn up among the form's named
  // components.
  EXPECT_EQ(Form->FindComponent("RGLanguage_1"), nullptr);
  // A path without a dot names a property of the form itself; otherwise the part before the dot
  // names the component.
  for (auto [Path, Text] :
       {std::pair{"Caption", "Steuerelemente"}, std::pair{"BBOk.Caption", "Gut"},
        std::pair{"GBDevices.Caption", "Geräte"}, std::pair{"CBNews.Caption", "Nachrichten holen"},
        std::pair{"APlay.Caption", "Spielen"}, std::pair{"PInner.Caption", "Eine Tafel"},
        std::pair{"LMail.Hint", "Schreiben"}})
    EXPECT_TRUE(SetPropertyText(*Form, Path, Text)) << Path;
  EXPECT_EQ(Form->Caption(), "Steuerelemente");
  EXPECT_EQ(Form->BBOk->Caption(), "Gut");
  EXPECT_EQ(Form->SBPlay->Caption(), "Spielen"); // through its action
  EXPECT_EQ(Form->LMail->Hint(), "Schreiben");
  const TPropertyTarget Items = ResolvePropertyPath(*Form, "RGLanguage.Items");
  // An assertion that ends the test, because the next statement dereferences the target.
  ASSERT_TRUE(Items);
  Items.Property->Strings(*Items.Object)->SetCommaText("Englisch,Deutsch,Französisch,Italienisch");
  // Only the string list was changed, so this shows that the group's buttons follow their list.
  EXPECT_EQ(Form->RGLanguage->Buttons(0)->Caption(), "Englisch");
}

TEST(TestForm, ShowsModallyUntilItsButtonsOrKeysEndIt)
{
  std::unique_ptr<TFControls> Form(CreateForm<TFControls>(nullptr));
  int Plays = 0;
  Form->APlay->OnExecute = [&](TObject *) { ++Plays; };
  // Input is posted before ShowModal because that call returns only when the form has ended; the
  // queued events are handled while it runs. The key goes ahead of the click, since the click ends
  // the run.
  PostKeyDown(*Form->EZoom, VK_SPACE, {ssCtrl}, " "); // the action's shortcut
  PostClick(*Form->BBOk, 10, 10);
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(Plays, 1);
  EXPECT_EQ(Form->EZoom->Text(), "100"); // the shortcut typed nothing
  // The same form is shown a second time, so a result left over from the first run would show up
  // here as mrOk.
  PostKeyDown(*Form->EZoom, VK_ESCAPE, {}, "\x1b");
  EXPECT_EQ(Form->ShowModal(), mrCancel);
}

// Paints the form offscreen and writes the picture into the build folder.
TEST(TestForm, IsLaidOutAndPainted)
{
  std::unique_ptr<TFControls> Form(CreateForm<TFControls>(nullptr));
  Form->Show();
  Application().ProcessMessages();
  // Rect takes edges, not sizes: 204 + 436 = 640 and 36 + 384 = 420.
  EXPECT_EQ(Form->PClient->BoundsRect(), Rect(204, 36, 640, 420));
  EXPECT_EQ(Form->SGNotes->Height(), 384);
  TBitmap Shot;
  GrabControl(*Form, Shot);
  Shot.SaveToFile((BuildFolder() / "gui_test_form.png").string());
  // The sum is panel origin, shape origin and half the shape's size, which gives (580, 235).
  const TPoint Shape{204 + 326 + 50, 36 + 164 + 35}; // the shape's middle
  // The mask drops the top byte of the pixel, so only the three colour bytes are compared.
  EXPECT_EQ(Shot.Pixel(Shape.X, Shape.Y) & 0xFFFFFF, RGBColor(236, 238, 241));
  const TPoint Picture{204 + 226 + 45, 36 + 164 + 35}; // the centred picture
  EXPECT_EQ(Shot.Pixel(Picture.X, Picture.Y) & 0xFFFFFF, RGBColor(40, 90, 200));
}

TEST(TestForm, ShownInARealWindow)
{
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server for a real window";
  const char *Platform = std::getenv("QT_QPA_PLATFORM");
  // The variable is tested for null before a std::string is made from it, which a null pointer
  // would not allow.
  if (!std::getenv("DISPLAY") || (Platform && std::string(Platform) == "offscreen"))
    GTEST_SKIP() << "not running on an X display (start the tests under xvfb-run)";
  std::unique_ptr<TFControls> Form(CreateForm<TFControls>(nullptr));
  Form->Show();
  ActivateWindow(*Form);
  // The X server shows the window when it is ready: look until the shape is there.
  const TPoint Shape{204 + 326 + 50, 36 + 164 + 35};
  TBitmap Shot;
  // Makes at most 100 attempts with 20 ms between them, about two seconds of waiting, and stops at
  // the first grab that shows the shape.
  for (int I = 0; I < 100; ++I) {
    Application().ProcessMessages();
    GrabFromScreen(*Form, Shot);
    // The width is tested first, so that Pixel is not asked for a column the grabbed picture does
    // not have.
    if (Shot.Width() > Shape.X &&
        (Shot.Pixel(Shape.X, Shape.Y) & 0xFFFFFF) == RGBColor(236, 238, 241))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The loop may also end by running out of attempts, so width and colour are checked again after
  // it.
  ASSERT_GT(Shot.Width(), Shape.X);
  Shot.SaveToFile((BuildFolder() / "gui_test_form_window.png").string());
  EXPECT_EQ(Shot.Pixel(Shape.X, Shape.Y) & 0xFFFFFF, RGBColor(236, 238, 241));
  // The pointer goes where the program puts it on a real display.
  const TPoint Target = Form->BBOk->ClientToScreen(TPoint{10, 10});
  EXPECT_TRUE(SetCursorPos(Target));
  EXPECT_EQ(CursorPos(), Target);
}

} // namespace
} // namespace nv
