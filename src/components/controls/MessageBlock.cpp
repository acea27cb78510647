// The message box: its form, its text layout and its buttons.
#include "components/controls/MessageBlock.h"
#include "components/controls/ModalAnswer.h"

#include "components/controls/MessageBlockArt.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace nv {

namespace {

// The pictures span 5 to 41 across, so the text starts clear of them.
constexpr int kTextLeft = 50;
constexpr int kTextTop = 10;
// A text of one or two lines stands this much lower, beside a picture of
// kShortPictureHeight.
constexpr int kShortTextDrop = 10;
// A lower text is centred less strictly: it is dropped a little and the form is sized as if it
// were this high.
constexpr int kMinTextHeight = 36;
constexpr int kShortPictureHeight = 48;
constexpr int kMinTextWidth = 114;
// Also the distance from one button to the next, so they stand side by side without a gap.
constexpr int kButtonWidth = 80;

// The characters of a UTF-8 text, each its byte sequence.
std::vector<std::string_view> Characters(std::string_view Text)
{
  // The pieces point into the caller's bytes, so that string must outlive them.
  std::vector<std::string_view> Result;
  for (std::size_t I = 0; I < Text.size();) {
    const std::size_t Length = Utf8CharLength(Text, I);
    Result.push_back(Text.substr(I, Length));
    I += Length;
  }
  return Result;
}

// A line may end after one of these, which stays on it; a space is then trimmed away.
bool IsBreak(std::string_view C)
{
  return C == " " || C == ")" || C == "," || C == ";";
}

std::string Trimmed(const std::vector<std::string_view> &Chars, std::size_t From, std::size_t To)
{
  std::string Line;
  for (std::size_t I = From; I < To; ++I)
    Line += Chars[I];
  // The cast to unsigned keeps the bytes of non-ASCII characters, negative where char is signed,
  // from counting as blanks. In an all-blank line First ends up past Last, which gives an empty
  // string.
  const auto Blank = [](char C) { return std::uint8_t(C) <= ' '; };
  const auto First = std::find_if_not(Line.begin(), Line.end(), Blank);
  const auto Last = std::find_if_not(Line.rbegin(), Line.rend(), Blank).base();
  return First < Last ? std::string(First, Last) : std::string();
}

// The label shows "&" as it stands.
std::string WithoutAccelerators(const std::string &Text)
{
  std::string Result;
  for (char C : Text) {
    // "A & B" becomes "A && B", which the label shows with a single "&".
    Result += C;
    if (C == '&')
      Result += '&';
  }
  return Result;
}

struct TButtonKind
{
  std::uint16_t Flag;
  int String; // message string of the caption, -1 for "Ok"
  const char *BuiltIn;
  int Glyph;
  TModalResult Result;
};

// In the order they are added, each to the left of the one before.
constexpr TButtonKind ButtonKinds[] = {
    {mbExtra, 0, "Help", 3, mrNone}, {mbCancel, 1, "Cancel", 1, mrCancel},
    {mbOk, -1, "Ok", 0, mrOk},       {mbNo, 3, "No", 2, mrNo},
    {mbYes, 2, "Yes", 0, mrYes},
};

} // namespace

int MessageWrapWidth(const std::string &Text)
{
  // Counts characters, not bytes, so accented text is not given a wider box: 50 characters wrap at
  // 200 pixels, 51 at 300 and 101 at 400.
  const std::size_t Length = Characters(Text).size();
  return Length <= 50 ? 200 : Length <= 100 ? 300 : 400;
}

// Fills Lines using the canvas's current font, which the caller must set first. The width is a sum
// of single character widths, and lines that are empty after trimming are dropped, so blank lines
// in the message do not show.
void WrapMessageText(TCanvas &Canvas, const std::string &Text, int Width, TStringList &Lines)
{
  Lines.Clear();
  std::string Plain = Text;
  // Makes CR LF act like a plain line feed and keeps the carriage return out of the widths.
  Plain.erase(std::remove(Plain.begin(), Plain.end(), '\r'), Plain.end());
  const std::vector<std::string_view> Chars = Characters(Plain);
  const std::size_t Count = Chars.size();
  const auto LineEnd = [&](std::size_t From) {
    std::size_t End = From;
    while (End < Count && Chars[End] != "\n")
      ++End;
    return End;
  };
  // Start is the first character of the line being built; Emit moves it to the end of what it
  // took.
  std::size_t Start = 0;
  const auto Emit = [&](std::size_t To) {
    const std::string Line = Trimmed(Chars, Start, To);
    if (!Line.empty())
      Lines.Add(Line);
    Start = To;
  };

  int Sum = 0;
  std::size_t I = 0;
  while (I < Count) {
    if (Chars[I] == "\n") {
      Emit(I);
      Start = I = I + 1;
      Sum = 0;
      continue;
    }
    Sum += Canvas.TextWidth(std::string(Chars[I]));
    if (Sum <= Width) {
      ++I;
      continue;
    }
    // Too wide: end the line after a break character before, else after
    // the first one beyond; without either the line runs to its end.
    std::optional<std::size_t> Break;
    // Looks back from the overflowing character itself to Start. J is tested before it is
    // decremented, so the unsigned index does not wrap even at 0. At 10 pixels a character and a
    // width of 50, "aaa bbb" overflows at the second "b" and breaks at the space.
    for (std::size_t J = I + 1; J-- > Start && !Break;)
      if (IsBreak(Chars[J]))
        Break = J;
    // The search forward stops at the next line feed, so a long word does not swallow the line
    // after it.
    const std::size_t End = LineEnd(I);
    for (std::size_t J = I + 1; J < End && !Break; ++J)
      if (IsBreak(Chars[J]))
        Break = J;
    // Each branch ends beyond Start, so the loop moves on. Scanning then resumes at the new Start,
    // and characters already measured past the break are measured again.
    Emit(Break ? *Break + 1 : End);
    I = Start;
    Sum = 0;
  }
  Emit(Count);
}

// --- TFMessageBlock ----------------------------------------------------------

TFMessageBlock::TFMessageBlock(TComponent *AOwner)
    : TForm(AOwner), FLines(std::make_unique<TStringList>())
{
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetClientWidth(392);
  SetClientHeight(118);
  SetColor(clCream);
  // Lets the form's OnKeyDown see Escape while a button has the focus.
  SetKeyPreview(true);
  SetPosition(poScreenCenter);

  // Both pictures take the same place; SetIcon hides the one not wanted.
  const auto Picture = [this](const char *Name) {
    auto *Image = new TImage(this);
    Image->SetName(Name);
    Image->SetParent(this);
    Image->SetBounds(5, 0, 36, 88);
    Image->SetCenter(true);
    return Image;
  };
  IQuestion = Picture("IQuestion");
  DrawQuestionPicture(IQuestion->Picture());
  IWarning = Picture("IWarning");
  DrawWarningPicture(IWarning->Picture());

  FLMessageBlock = new TKaFormLanguage(this);
  FLMessageBlock->SetName("FLMessageBlock");
  // Two boxes open at once (the second named "FMessageBlock_1") share it.
  FLMessageBlock->SetFormName("FMessageBlock");

  MMessageBlock = new TLabel(this);
  MMessageBlock->SetName("MMessageBlock");
  MMessageBlock->SetParent(this);
  // The bounds come from SetMessage, so the label must not size itself.
  MMessageBlock->SetAutoSize(false);
  MMessageBlock->SetTransparent(false);
  MMessageBlock->SetColor(clCream);
  MMessageBlock->SetBounds(kTextLeft, kTextTop, 336, 80);

  ILMessageBlock = new TImageList(this);
  ILMessageBlock->SetName("ILMessageBlock");
  AddMessageGlyphs(*ILMessageBlock);

  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
    if (Key == VK_ESCAPE)
      Close();
  };
}

TFMessageBlock::~TFMessageBlock() = default;

void TFMessageBlock::DoCreate()
{
  ApplyFormSkin(this, 0);
  // Set again after the skin so that the form matches the label's own cream background.
  SetColor(clCream);
  TForm::DoCreate();
}

// Wraps the text, then sizes the label, pictures and form from the result. It has to run before
// the buttons are placed, as they are positioned from the form's client size.
void TFMessageBlock::SetMessage(const std::string &Text)
{
  TCanvas &Canvas = MMessageBlock->Canvas();
  // Measuring must use the label's font, or the lines would not fit the label that shows them.
  Canvas.Font().Assign(MMessageBlock->Font());
  WrapMessageText(Canvas, Text, MessageWrapWidth(Text), *FLines);

  int Widest = 0;
  for (int I = 0; I < FLines->Count(); ++I)
    Widest = std::max(Widest, Canvas.TextWidth(FLines->Strings(I)));
  const int TextWidth = std::max(Widest + 10, kMinTextWidth);
  int TextHeight = FLines->Count() * Canvas.TextHeight("A");
  // Three lines of 13 pixels make 39 and set the picture height too. Two make 26, so the label
  // drops to 20, the pictures are 48 high and the form counts 36.
  if (TextHeight >= kMinTextHeight) {
    IQuestion->SetHeight(TextHeight);
    IWarning->SetHeight(TextHeight);
    MMessageBlock->SetBounds(kTextLeft, kTextTop, TextWidth, TextHeight);
  } else {
    MMessageBlock->SetBounds(kTextLeft, kTextTop + kShortTextDrop, TextWidth, TextHeight);
    TextHeight = kMinTextHeight;
    IQuestion->SetHeight(kShortPictureHeight);
    IWarning->SetHeight(kShortPictureHeight);
  }
  std::string Shown;
  for (int I = 0; I < FLines->Count(); ++I)
    Shown += (I ? "\n" : "") + FLines->Strings(I);
  MMessageBlock->SetCaption(WithoutAccelerators(Shown));
  SetBounds(Left(), Top(), TextWidth + 80, TextHeight + 80);
}

// Only hides and never shows a picture again, so it is meant for one call per form.
void TFMessageBlock::SetIcon(std::uint8_t Icon)
{
  if (Icon == miWarning)
    IQuestion->SetVisible(false);
  else if (Icon == 1 || Icon == 2)
    IWarning->SetVisible(false);
}

// --- ShowMessageBlock --------------------------------------------------------

int ShowMessageBlock(const std::string &Caption, const std::string &Text, std::uint8_t Icon,
                     std::uint16_t Flags, const TMessageBlockHook &Hook)
{
  // The form lives until the function returns and owns the buttons created below, so neither needs
  // freeing by hand.
  std::unique_ptr<TFMessageBlock> Form(CreateForm<TFMessageBlock>(nullptr));
  Form->SetCaption(Caption);
  Form->SetMessage(Text);
  Form->SetIcon(Icon);

  // The first button's left edge, leaving 4 pixels to the right of it.
  int X = Form->ClientWidth() - 84;
  std::vector<TBitBtn *> Added;
  for (const TButtonKind &Kind : ButtonKinds) {
    if (!(Flags & Kind.Flag))
      continue;
    auto *Button = new TBitBtn(Form.get());
    // The language string is used when there is one; a kind with a negative index always takes its
    // built-in caption.
    std::string Label = Kind.String < 0 ? "" : Form->FLMessageBlock->GetString(Kind.String);
    // Without a language file the buttons still say what they do.
    Button->SetCaption(Label.empty() ? Kind.BuiltIn : Label);
    Button->SetBounds(X, Form->ClientHeight() - 30, kButtonWidth, Button->Height());
    TBitmap Glyph;
    Form->ILMessageBlock->GetBitmap(Kind.Glyph, Glyph);
    Button->SetGlyph(Glyph);
    Button->SetModalResult(Kind.Result);
    Added.push_back(Button);
    X -= kButtonWidth;
  }
  // The buttons keep to the right edge when the box grows.
  if (X < 20) {
    // X is now the next free place to the left. With a client width of 188 two buttons stand at
    // 104 and 24 and X is -56, so the box grows by 76 and they move to 180 and 100.
    const int Grow = 20 - X;
    Form->SetClientWidth(Form->ClientWidth() + Grow);
    for (TBitBtn *Button : Added)
      Button->SetLeft(Button->Left() + Grow);
  }
  // Tab walks from the last added, leftmost button to the right; it has
  // the focus first.
  for (auto It = Added.rbegin(); It != Added.rend(); ++It)
    (*It)->SetParent(Form.get());
  if (!Added.empty())
    Form->SetActiveControl(Added.back());

  // Runs once everything is in place and before the box is shown, so the caller can still reach
  // the finished form.
  if (Hook)
    Hook(*Form);
  return ShowModalForm(*Form);
}

} // namespace nv
