/*
 * Exercises a modal message box: how its text is wrapped, how the box takes its size from the
 * wrapped lines, which picture it shows and which result its buttons and keys give. The layout
 * tests build the form themselves and call SetMessage or SetIcon without running it. The answer
 * tests go through ShowMessageBlock, whose callback gets the form before it is shown; there they
 * read the buttons and call WhenShown, which sets timers that act once the modal loop turns.
 * ShowMessageBlock returns only when the box has closed, so callbacks may safely refer to the
 * test's local variables.
 */
#include <gtest/gtest.h>

#include "components/controls/MessageBlock.h"
#include "components/text/KaLanguage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/StringList.h"
#include "support/RealWindow.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

std::vector<std::string> LinesOf(const TStringList &List)
{
  // A plain vector lets EXPECT_EQ compare the whole list at once and print both sides when they
  // differ.
  std::vector<std::string> Lines;
  for (int I = 0; I < List.Count(); ++I)
    Lines.push_back(List.Strings(I));
  return Lines;
}

// The box's buttons from left to right.
std::vector<TBitBtn *> ButtonsOf(TFMessageBlock &Form)
{
  // The cast gives null for components that are no buttons, such as the timers WhenShown adds to
  // the same form. Sorting by Left makes the order that of the screen, whatever order the
  // components have.
  std::vector<TBitBtn *> Buttons;
  for (int I = 0; I < Form.ComponentCount(); ++I)
    if (auto *B = dynamic_cast<TBitBtn *>(Form.Components(I)))
      Buttons.push_back(B);
  std::sort(Buttons.begin(), Buttons.end(),
            [](TBitBtn *A, TBitBtn *B) { return A->Left() < B->Left(); });
  return Buttons;
}

// Runs Step once the box is on the screen and its modal loop turns; a box
// that Step leaves open ends with mrAbort after a while.
void WhenShown(TFMessageBlock &Form, std::function<void()> Step)
{
  // The form is the timer's owner, so nothing here deletes it. The closure takes Step by move
  // because WhenShown returns long before the timer fires.
  auto *Timer = new TTimer(&Form);
  Timer->SetInterval(20);
  Timer->OnTimer = [Timer, Step = std::move(Step)](TObject *) {
    // Switched off before Step runs: a step that processes messages, as the one in ShowAndGrab
    // does, could otherwise be entered again by the next tick after 20 ms.
    Timer->SetEnabled(false);
    Step();
  };
  auto *Guard = new TTimer(&Form);
  Guard->SetInterval(5000);
  // ADD_FAILURE records the failure without returning, so the next line still ends the modal loop.
  // A step that fails to close its box thus costs five seconds and a failed test, not a hanging
  // run.
  Guard->OnTimer = [&Form](TObject *) {
    ADD_FAILURE() << "the box stayed open";
    Form.SetModalResult(mrAbort);
  };
}

// Presses a key on the control that has the focus.
void PressOnFocused(TFMessageBlock &Form, std::uint16_t Key)
{
  // A failed ASSERT_NE returns from this helper only. No key is sent then, the box stays open, and
  // the guard timer of WhenShown ends it.
  TWinControl *Focused = Form.ActiveControl();
  ASSERT_NE(Focused, nullptr) << "a button has the focus";
  SendKeyDown(*Focused, Key);
}

// A three-line question: over 100 characters, wrapped at 400 pixels.
const std::string Question =
    "The score has been changed by another program since you opened it, and your own "
    "changes to it are not saved yet. Do you want to reload it from the disk now and "
    "lose your changes?";

// googletest makes a new fixture object for each test, so Language starts out null and only tests
// that call LoadEnglish have captions from a file.
class MessageBoxes : public ::testing::Test
{
protected:
  // The program's English file, as the program folder holds it.
  void LoadEnglish()
  {
    Language = std::make_unique<TKaLanguage>(nullptr);
    Language->SetFileBase(test::ProgramDir() + "/NotavioPressa");
    // The assertion leaves LoadEnglish alone, not the calling test, which goes on after a failed
    // load.
    ASSERT_TRUE(Language->LoadLanguage("ENU")) << "the build writes NotavioPressa.ENU.lrf";
  }
  // Goes away with the fixture at the end of the test. The test without a language file asserts
  // that GlobalLanguage() is null, so no language may outlive its own test.
  std::unique_ptr<TKaLanguage> Language;
};

TEST_F(MessageBoxes, TheWrapWidthFollowsTheTextsLength)
{
  // The lengths stand on both sides of each limit: 50 is the last to give 200 and 51 the first to
  // give 300, 100 the last to give 300 and 101 the first to give 400.
  const struct
  {
    std::size_t Length;
    int Width;
  } Cases[] = {{0, 200}, {50, 200}, {51, 300}, {100, 300}, {101, 400}, {1000, 400}};
  for (const auto &C : Cases)
    EXPECT_EQ(MessageWrapWidth(std::string(C.Length, 'x')), C.Width) << C.Length;
  std::string Cyrillic;
  // The letter takes two bytes in UTF-8, so the string has 50 characters in 100 bytes. Counting
  // bytes would give 300 in place of 200.
  for (int I = 0; I < 50; ++I)
    Cyrillic += "ж";
  EXPECT_EQ(MessageWrapWidth(Cyrillic), 200) << "characters, not bytes";
}

TEST_F(MessageBoxes, TextsBreakAfterTheLastBreakCharacterThatFits)
{
  // One pixel is enough, since the canvas only measures text and draws nothing.
  TBitmap Surface(1, 1);
  TCanvas &Canvas = Surface.Canvas();
  // Each limit is measured with the canvas that does the wrapping, so the expected lines do not
  // depend on the font's exact widths.
  const auto W = [&](const char *Text) { return Canvas.TextWidth(Text); };
  // In the comma case the only break within the width of "ab,cdef" follows the comma, so "ab,"
  // stands alone. The rest has no break before its blank, so "cdefghijkl" runs over the limit, and
  // "mn" comes last. In the case with line breaks, CR LF counts as one break and the empty line
  // between two breaks yields no entry.
  const struct
  {
    const char *What;
    std::string Text;
    int Width;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"at a blank", "aaa bbb ccc", W("aaa bbb"), {"aaa bbb", "ccc"}},
      {"after a comma, however short",
       "ab,cdefghijkl mn",
       W("ab,cdef"),
       {"ab,", "cdefghijkl", "mn"}},
      {"no break character at all", "abcdefghijkl", W("abc"), {"abcdefghijkl"}},
      {"the first break beyond", "abcdefgh ij", W("abc"), {"abcdefgh", "ij"}},
      {"after ) and ;", "(a) b;c", W("(a) b"), {"(a) b;", "c"}},
      {"trimmed", "  lead   and  ", W("  lead  "), {"lead", "and"}},
      {"line breaks in the text", "one\r\ntwo\n\nthree", 1000, {"one", "two", "three"}},
      {"a line break before a long rest", "abcdefghij\nkl", W("ab"), {"abcdefghij", "kl"}},
      {"characters of several bytes", "ÄÖÜ äöü", W("ÄÖÜ"), {"ÄÖÜ", "äöü"}},
      {"empty", "", 200, {}},
  };
  TStringList Lines;
  // The list is never cleared here, so this entry and the lines of each earlier case must be
  // removed by WrapMessageText itself. The empty text at the end shows that this happens even when
  // no line is added.
  Lines.Add("left over");
  for (const auto &C : Cases) {
    WrapMessageText(Canvas, C.Text, C.Width, Lines);
    EXPECT_EQ(LinesOf(Lines), C.Lines) << C.What;
  }
}

TEST_F(MessageBoxes, TheBoxTakesTheSizeOfItsText)
{
  // Made without an owner, so the unique_ptr is what deletes the form.
  std::unique_ptr<TFMessageBlock> Form(CreateForm<TFMessageBlock>(nullptr));
  // The 8-point font: three lines are at least 36 pixels high, two less.
  const int LineHeight = Form->MMessageBlock->Canvas().TextHeight("A");
  // The positions below hold only while three lines reach 36 pixels and two do not, which means a
  // line height from 12 to 17. Another font stops the test here rather than failing in each
  // number.
  ASSERT_GE(3 * LineHeight, 36);
  ASSERT_LT(2 * LineHeight, 36);

  // One or two lines stand lower beside a 48-pixel picture.
  Form->SetMessage("Reload the file?");
  EXPECT_EQ(Form->MessageLines().Count(), 1);
  EXPECT_EQ(Form->MMessageBlock->Top(), 20);
  EXPECT_EQ(Form->MMessageBlock->Height(), LineHeight);
  EXPECT_EQ(Form->MMessageBlock->Width(), 114) << "at least 114 wide";
  EXPECT_EQ(Form->IQuestion->Height(), 48);
  EXPECT_EQ(Form->IWarning->Height(), 48);
  EXPECT_EQ(Form->Height(), 116);
  // The form is 80 pixels wider than the label: 114 + 80 = 194. The long question below follows
  // the same sum, with Widest + 10 for the label and Widest + 90 for the form.
  EXPECT_EQ(Form->Width(), 194);

  Form->SetMessage(Question);
  ASSERT_EQ(Form->MessageLines().Count(), 3);
  // Measured again from the lines the form holds, because the widest line usually ends short of
  // the 400-pixel limit and the box fits the line, not the limit.
  int Widest = 0;
  for (const std::string &Line : LinesOf(Form->MessageLines()))
    Widest = std::max(Widest, Form->MMessageBlock->Canvas().TextWidth(Line));
  EXPECT_LE(Widest, 400);
  EXPECT_EQ(Form->MMessageBlock->Top(), 10);
  EXPECT_EQ(Form->MMessageBlock->Height(), 3 * LineHeight);
  EXPECT_EQ(Form->MMessageBlock->Width(), Widest + 10);
  EXPECT_EQ(Form->IQuestion->Height(), 3 * LineHeight);
  EXPECT_EQ(Form->Height(), 3 * LineHeight + 80);
  EXPECT_EQ(Form->Width(), Widest + 90);

  // Without a break character the line runs on and the box grows with it.
  const std::string Word(80, 'w');
  // Eighty characters ask for a wrap width of 300, but without a break the word stays in one piece
  // and sets the width itself.
  Form->SetMessage(Word);
  EXPECT_EQ(LinesOf(Form->MessageLines()), std::vector<std::string>{Word});
  EXPECT_EQ(Form->Width(), Form->MMessageBlock->Canvas().TextWidth(Word) + 90);

  // The label shows an ampersand as it stands.
  Form->SetMessage("Save & close?");
  EXPECT_EQ(Form->MMessageBlock->Lines(), std::vector<std::string>{"Save & close?"});
}

TEST_F(MessageBoxes, TheIconChoosesThePicture)
{
  const struct
  {
    std::uint8_t Icon;
    bool Question, Warning;
  } Cases[] = {{0, false, true}, {1, true, false}, {2, true, false}, {3, true, true}};
  for (const auto &C : Cases) {
    // A new form for each icon, so that a picture shown by the case before cannot hide a mistake.
    std::unique_ptr<TFMessageBlock> Form(CreateForm<TFMessageBlock>(nullptr));
    Form->SetIcon(C.Icon);
    EXPECT_EQ(Form->IQuestion->Visible(), C.Question) << int(C.Icon);
    EXPECT_EQ(Form->IWarning->Visible(), C.Warning) << int(C.Icon);
    EXPECT_EQ(Form->IQuestion->BoundsRect(), Form->IWarning->BoundsRect());
    EXPECT_FALSE(Form->IQuestion->Picture().Empty());
  }
}

TEST_F(MessageBoxes, AQuestionWithCancelStandsYesNoCancelAndEscAnswersCancel)
{
  LoadEnglish();
  std::vector<std::string> Seen;
  const int Result = ShowMessageBlock(
      "Reload", Question, miQuestion, mbYes | mbNo | mbCancel, [&](TFMessageBlock &Form) {
        const std::vector<TBitBtn *> Buttons = ButtonsOf(Form);
        ASSERT_EQ(Buttons.size(), 3u);
        for (TBitBtn *B : Buttons)
          Seen.push_back(B->Caption());
        EXPECT_EQ(Form.Caption(), "Reload");
        // Edge to edge from 4 pixels off the right border, at the bottom.
        EXPECT_EQ(Buttons[2]->Left(), Form.ClientWidth() - 84);
        for (int I = 0; I < 3; ++I) {
          EXPECT_EQ(Buttons[I]->Width(), 80);
          EXPECT_EQ(Buttons[I]->Top(), Form.ClientHeight() - 30);
          if (I) {
            EXPECT_EQ(Buttons[I]->Left(), Buttons[I - 1]->Left() + 80);
          }
          EXPECT_GE(Buttons[I]->Left(), 20);
        }
        EXPECT_EQ(Buttons[0]->ModalResult(), mrYes);
        EXPECT_EQ(Buttons[1]->ModalResult(), mrNo);
        EXPECT_EQ(Buttons[2]->ModalResult(), mrCancel);
        EXPECT_FALSE(Buttons[0]->Glyph().Width() == 0);
        // Buttons is captured by value: the vector is local to this callback and gone when the
        // timer fires, while the buttons it points to live as long as the form.
        WhenShown(Form, [&Form, Buttons] {
          // Yes has the focus first; Tab walks to the right.
          EXPECT_EQ(Form.ActiveControl(), Buttons[0]);
          SendKeyDown(*Buttons[0], VK_TAB);
          EXPECT_EQ(Form.ActiveControl(), Buttons[1]);
          SendKeyDown(*Buttons[1], VK_TAB);
          EXPECT_EQ(Form.ActiveControl(), Buttons[2]);
          SendKeyDown(*Buttons[2], VK_ESCAPE);
        });
      });
  EXPECT_EQ(Seen, (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_EQ(Result, mrCancel);
}

TEST_F(MessageBoxes, EnterAnswersWithTheButtonThatHasTheFocus)
{
  // Nothing moves the focus here, so Enter reaches Yes, the button that has it when the box opens.
  const int Result =
      ShowMessageBlock("", "Reload?", miQuestion, mbYes | mbNo, [](TFMessageBlock &Form) {
        WhenShown(Form, [&Form] { PressOnFocused(Form, VK_RETURN); });
      });
  EXPECT_EQ(Result, mrYes);
}

TEST_F(MessageBoxes, WithoutALanguageFileTheButtonsStillSayWhatTheyDo)
{
  // A precondition: a language left over from another test would supply the captions and make the
  // check below meaningless.
  ASSERT_EQ(GlobalLanguage(), nullptr);
  std::vector<std::string> Seen;
  int Clicked = 0;
  // 0xFF sets all low flag bits and so asks for every button, while the empty text asks for the
  // smallest box. Five buttons of 80 with 4 pixels on the right and 20 on the left need 424
  // pixels, so the buttons must widen it.
  const int Result = ShowMessageBlock("", "", 5, 0xFF, [&](TFMessageBlock &Form) {
    for (TBitBtn *B : ButtonsOf(Form))
      Seen.push_back(B->Caption());
    EXPECT_GE(ButtonsOf(Form).front()->Left(), 20) << "the box widened for five buttons";
    TBitBtn *Extra = ButtonsOf(Form).back();
    Extra->OnClick = [&](TObject *) { ++Clicked; };
    WhenShown(Form, [&Form, Extra] {
      SendClick(*Extra);
      EXPECT_TRUE(Form.Visible()) << "the extra button does not close the box";
      SendKeyDown(*Extra, VK_ESCAPE);
    });
  });
  EXPECT_EQ(Seen, (std::vector<std::string>{"Yes", "No", "Ok", "Cancel", "Help"}));
  EXPECT_EQ(Clicked, 1);
  EXPECT_EQ(Result, mrCancel);

  // A box without buttons ends with Esc.
  EXPECT_EQ(ShowMessageBlock("", "Nothing to press", miWarning, 0,
                             [](TFMessageBlock &Form) {
                               // There is no button to take the key, so Esc goes to the form
                               // itself.
                               EXPECT_TRUE(ButtonsOf(Form).empty());
                               WhenShown(Form, [&Form] { SendKeyDown(Form, VK_ESCAPE); });
                             }),
            mrCancel);
}

using RealWindow = MessageBoxes;

// Shows a box on the screen, grabs it into Shot and saves it as Name in the
// build folder, then presses Key on the focused button; answers the result.
int ShowAndGrab(const std::string &Caption, const std::string &Text, std::uint8_t Icon,
                std::uint16_t Flags, std::uint16_t Key, const char *Name, TBitmap &Shot)
{
  const int Result = ShowMessageBlock(Caption, Text, Icon, Flags, [&](TFMessageBlock &Form) {
    WhenShown(Form, [&] {
      // The order matters: the window comes to the front, pending messages such as painting are
      // handled, and only then is the screen read. The key comes last because it closes the box.
      ActivateWindow(Form);
      Application().ProcessMessages();
      GrabFromScreen(Form, Shot);
      PressOnFocused(Form, Key);
    });
  });
  // An empty grab writes no file; the callers check the width themselves.
  if (Shot.Width() > 0)
    Shot.SaveToFile((std::filesystem::path(test::ProgramDir()).parent_path() / Name).string());
  return Result;
}

TEST_F(RealWindow, AThreeLineQuestionWithYesNoAndCancelAndAWarning)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  LoadEnglish();
  TBitmap Shown;
  EXPECT_EQ(ShowAndGrab("Reload", Question, miQuestion, mbYes | mbNo | mbCancel, VK_ESCAPE,
                        "message_block_window.png", Shown),
            mrCancel);
  ASSERT_GT(Shown.Width(), 0) << "the screen shows the box";
  // Under the skin's caption band (24 pixels).
  const int Client = 24;
  // The mask drops the top byte and leaves the 24 colour bits. The point lies 4 pixels into the
  // client area, above the text, which starts at 10.
  EXPECT_EQ(Shown.Pixel(Shown.Width() / 2, Client + 4) & 0xFFFFFF, clCream) << "the cream face";
  // Counts dark pixels in rows 34 to 72, the text's band below the caption. Starting at column 50
  // keeps the picture on the left out of the count.
  int Dark = 0;
  for (int Y = Client + 10; Y < Client + 49; ++Y)
    for (int X = 50; X < Shown.Width() - 40; ++X)
      Dark += (Shown.Pixel(X, Y) & 0xFF) < 0x60;
  EXPECT_GT(Dark, 200) << "the text's three lines";

  // A one-line warning with its Ok button.
  TBitmap Warning;
  EXPECT_EQ(ShowAndGrab("Printing", "The printer is not ready.", miWarning, mbOk, VK_RETURN,
                        "message_block_warning.png", Warning),
            mrOk);
  EXPECT_GT(Warning.Width(), 0);
}

} // namespace
} // namespace nv
