// The standard controls on toolkit widgets. A toolkit widget reports what
// the user did through its signals; the control turns them into its events,
// guarded, so a raising handler reaches the application's handler.
#include "platform/gui/StdCtrls.h"

#include "platform/graphics/TextMeasure.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace nv {

namespace {

// Presents toolkit widgets as the program's standard controls, each constructor making its widget,
// setting default bounds and connecting signals. What the user does comes in through OnSignal and
// updates the control before its events run; what the program sets goes out through the setters
// and TextChanged. Because many widget signals fire for both, the controls stop the echo with
// FFromWidget, FFilling, SilentCheck or a QSignalBlocker, and a new path between the two sides
// needs such a guard too. TLabel is the exception: it measures, wraps and paints its text itself.
template <class TWidget, class... A> QWidget *NewWidget(TControl *Control, A &&...Args)
{
  platform::EnsureGuiRuntime();
  return new TForwardingWidget<TWidget>(Control, std::forward<A>(Args)...);
}

// The toolkit's clicks only: the control's own press-and-release click
// would come twice.
TControlStyle WithoutMouseClicks(TControlStyle Style)
{
  return Style.Exclude(csClickEvents);
}

QString QText(const std::string &S)
{
  return QString::fromStdString(S);
}

// Runs a control's handler for a toolkit signal, unless the control goes.
template <class F> void OnSignal(TControl *Control, F &&Call)
{
  if (TControlEvents::Live(Control))
    Guarded(Control, std::forward<F>(Call));
}

} // namespace

// "&File" gives "File" and "A && B" gives "A & B": the character after an ampersand is copied
// without being looked at, so a doubled one leaves one. An ampersand at the very end is dropped.
std::string StripAccelerator(const std::string &Caption)
{
  std::string Result;
  for (std::size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] == '&' && I + 1 < Caption.size())
      ++I;
    else if (Caption[I] == '&')
      continue;
    Result += Caption[I];
  }
  return Result;
}

// --- TButton ----------------------------------------------------------------

TButton::TButton(TComponent *AOwner) : TButton(AOwner, NewWidget<QPushButton>(this))
{
}

// Lets a derived class bring its own widget, which must be a QPushButton: the cast below and those
// in SetDefault and TextChanged are unchecked.
TButton::TButton(TComponent *AOwner, QWidget *Widget) : TWinControl(AOwner, Widget)
{
  auto *Q = static_cast<QPushButton *>(Handle());
  Q->setAutoDefault(true); // Enter presses the focused button
  SetControlStyle(WithoutMouseClicks(ControlStyle()));
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
  QObject::connect(Q, &QPushButton::clicked, Q, [this] { OnSignal(this, [&] { Click(); }); });
}

TButton::~TButton()
{
  Destroying();
}

void TButton::SetDefault(bool Value)
{
  FDefault = Value;
  static_cast<QPushButton *>(Handle())->setDefault(Value);
}

void TButton::Click()
{
  // The form has its modal result before the inherited Click runs, so whatever that calls can read
  // the result and replace it.
  if (TCustomForm *Form = GetParentForm(*this))
    Form->SetModalResult(FModalResult);
  TWinControl::Click();
}

bool TButton::WantsDialogKey(std::uint16_t Key) const
{
  return Key == VK_RETURN;
}

void TButton::TextChanged()
{
  static_cast<QPushButton *>(Handle())->setText(QText(Caption()));
}

// --- TLabel -----------------------------------------------------------------

TLabel::TLabel(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetControlStyle(ControlStyle().Include(csOpaque));
  // Transparent: the parent's pixels stay below what the label paints.
  Handle()->setAttribute(Qt::WA_OpaquePaintEvent, false);
  SetBounds(0, 0, 65, 17);
  AdjustBounds();
}

TLabel::~TLabel()
{
  Destroying();
}

void TLabel::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment)
    return;
  FAlignment = Value;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout Value)
{
  if (Value == FLayout)
    return;
  FLayout = Value;
  Invalidate();
}

void TLabel::SetAutoSize(bool Value)
{
  FAutoSize = Value;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool Value)
{
  if (Value == FWordWrap)
    return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool Value)
{
  if (Value == FTransparent)
    return;
  FTransparent = Value;
  TControlStyle Style = ControlStyle();
  SetControlStyle(Value ? Style.Include(csOpaque) : Style.Exclude(csOpaque));
  // The attribute promises Qt that Paint covers the whole widget, which holds only while Paint
  // fills the client area, that is, while the label is not transparent. The two must change
  // together.
  Handle()->setAttribute(Qt::WA_OpaquePaintEvent, !Value);
  Invalidate();
}

// Splits the caption at its line breaks and then, with word wrap, each part at its spaces. The
// result has at least one line even for an empty caption, so an auto-sized label keeps the height
// of one line.
std::vector<std::string> TLabel::Lines()
{
  // Sets the font that the width tests below depend on. AdjustBounds measures after calling
  // Lines() and relies on this as well.
  Canvas().Font().Assign(Font());
  std::vector<std::string> Result;
  const std::string Text = StripAccelerator(Caption());
  std::size_t Start = 0;
  for (;;) {
    const std::size_t End = Text.find('\n', Start);
    const std::string Line = Text.substr(Start, End == std::string::npos ? End : End - Start);
    if (!FWordWrap)
      Result.push_back(Line);
    else {
      // Words go on a line while they fit; a word longer than the width
      // stands alone.
      std::string Current;
      std::size_t P = 0;
      while (P <= Line.size()) {
        std::size_t Q = Line.find(' ', P);
        if (Q == std::string::npos)
          Q = Line.size();
        const std::string Word = Line.substr(P, Q - P);
        const std::string Joined = Current.empty() ? Word : Current + " " + Word;
        // If "one two" fits and "one two three" does not, "one two" is stored and "three" starts
        // the next line. The test for an empty Current keeps a first word that is too wide from
        // leaving an empty line before it.
        if (!Current.empty() && Canvas().TextWidth(Joined) > Width()) {
          Result.push_back(Current);
          Current = Word;
        } else
          Current = Joined;
        P = Q + 1;
      }
      Result.push_back(Current);
    }
    if (End == std::string::npos)
      break;
    Start = End + 1;
  }
  return Result;
}

void TLabel::AdjustBounds()
{
  // SetBounds below can come back through Resize, which calls this method for a wrapped label;
  // FAdjusting ends that second call at once.
  if (!FAutoSize || FAdjusting)
    return;
  FAdjusting = true;
  const std::vector<std::string> L = Lines();
  const int LineHeight = Canvas().TextHeight("W");
  int Widest = 0;
  for (const std::string &Line : L)
    Widest = std::max(Widest, Canvas().TextWidth(Line));
  // A wrapped label keeps its width, since the line breaks were worked out from it, and only its
  // height follows. Three lines of 13 pixels give a height of 39.
  SetBounds(Left(), Top(), FWordWrap ? Width() : Widest, LineHeight * int(L.size()));
  FAdjusting = false;
}

void TLabel::TextChanged()
{
  AdjustBounds();
  Invalidate();
}

void TLabel::FontChanged()
{
  TCustomControl::FontChanged();
  AdjustBounds();
}

void TLabel::Resize()
{
  // Only wrapped text breaks differently at another width, so other labels need no new measure
  // here.
  if (FWordWrap)
    AdjustBounds();
  TCustomControl::Resize();
}

void TLabel::Paint()
{
  TCanvas &C = Canvas();
  if (!FTransparent) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Color());
    C.FillRect(ClientRect());
  }
  // Lines() assigns the label's font to the canvas, colour included, so it must run before the
  // grey of a disabled label is set.
  const std::vector<std::string> L = Lines();
  C.Font().Assign(Font());
  if (!Enabled())
    C.Font().SetColor(clGrayText);
  C.Brush().SetStyle(bsClear);
  const int LineHeight = C.TextHeight("W");
  const int TextHeight = LineHeight * int(L.size());
  // Text taller than the label gets a negative start: 39 pixels of text in a height of 17 begin at
  // -11 when centred and at -22 when set to the bottom.
  int Y = FLayout == tlTop      ? 0
          : FLayout == tlBottom ? Height() - TextHeight
                                : (Height() - TextHeight) / 2;
  for (const std::string &Line : L) {
    const int W = C.TextWidth(Line);
    const int X = FAlignment == taLeftJustify    ? 0
                  : FAlignment == taRightJustify ? Width() - W
                                                 : (Width() - W) / 2;
    C.TextOut(X, Y, Line);
    Y += LineHeight;
  }
}

// --- TEdit ------------------------------------------------------------------

TEdit::TEdit(TComponent *AOwner) : TWinControl(AOwner, NewWidget<QLineEdit>(this))
{
  auto *Q = static_cast<QLineEdit *>(Handle());
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
  Handle()->setCursor(Qt::IBeamCursor);
  // textChanged fires for typing and for setText alike, so this one connection raises OnChange for
  // the user's and the program's changes.
  QObject::connect(Q, &QLineEdit::textChanged, Q, [this](const QString &Value) {
    OnSignal(this, [&] {
      // Tells TextChanged that the widget already holds this text. Writing it back would send the
      // cursor to the end while the user types in the middle.
      FFromWidget = true;
      SetText(Value.toStdString());
      FFromWidget = false;
      Change();
    });
  });
}

TEdit::~TEdit()
{
  Destroying();
}

// For the widget only zero or not zero counts: any other value turns masking on, and the character
// shown is the one of the toolkit's style.
void TEdit::SetPasswordChar(char32_t Value)
{
  FPasswordChar = Value;
  static_cast<QLineEdit *>(Handle())->setEchoMode(Value ? QLineEdit::Password : QLineEdit::Normal);
}

bool TEdit::ReadOnly() const
{
  return static_cast<QLineEdit *>(Handle())->isReadOnly();
}

void TEdit::SetReadOnly(bool Value)
{
  static_cast<QLineEdit *>(Handle())->setReadOnly(Value);
}

int TEdit::MaxLength() const
{
  const int N = static_cast<QLineEdit *>(Handle())->maxLength();
  // 32767 is the toolkit's own default limit and stands for "no limit", which callers see as 0.
  // SetMaxLength makes the same exchange the other way, so the two numbers must stay equal.
  return N >= 32767 ? 0 : N;
}

void TEdit::SetMaxLength(int Value)
{
  static_cast<QLineEdit *>(Handle())->setMaxLength(Value > 0 ? Value : 32767);
}

void TEdit::SelectAll()
{
  static_cast<QLineEdit *>(Handle())->selectAll();
}

int TEdit::SelStart() const
{
  const auto *Q = static_cast<QLineEdit *>(Handle());
  // The cursor may stand at either end of a selection. After a drag from 1 to 4 it is at 4, while
  // the selection starts at 1, which is the answer.
  return Q->hasSelectedText() ? Q->selectionStart() : Q->cursorPosition();
}

void TEdit::SetSelStart(int Value)
{
  // Moving the cursor this way also drops a selection.
  static_cast<QLineEdit *>(Handle())->setCursorPosition(Value);
}

int TEdit::TextLength() const
{
  // Counts UTF-16 units, not the bytes of the UTF-8 string in Text(): "é" is 1 here and 2 bytes
  // there. SelStart and SelLength count the same way.
  return int(static_cast<QLineEdit *>(Handle())->text().size());
}

void TEdit::SetFrameVisible(bool Value)
{
  static_cast<QLineEdit *>(Handle())->setFrame(Value);
}

void TEdit::SetTextMargins(int Left, int Top, int Right, int Bottom)
{
  static_cast<QLineEdit *>(Handle())->setTextMargins(Left, Top, Right, Bottom);
}

int TEdit::SelLength() const
{
  return int(static_cast<QLineEdit *>(Handle())->selectedText().size());
}

void TEdit::Change()
{
  if (OnChange)
    OnChange(this);
}

void TEdit::TextChanged()
{
  if (!FFromWidget)
    static_cast<QLineEdit *>(Handle())->setText(QText(Text())); // raises OnChange
}

// --- TCheckBox and TRadioButton ---------------------------------------------

namespace {

// A checkable control shows its action's Checked, without a click.
template <class TCheckable> class TCheckActionLink : public TControlActionLink
{
public:
  TCheckActionLink(TCheckable *AClient, void (*ASet)(TCheckable &, bool))
      : TControlActionLink(AClient), FClient(AClient), FSet(ASet)
  {
  }
  void SetChecked(bool Value) override { FSet(*FClient, Value); }

private:
  TCheckable *FClient;
  void (*FSet)(TCheckable &, bool);
};

// While true, a change of the check raises no Click. All check boxes and radio buttons share it,
// so it may be set only around the one call that is to be silent.
bool SilentCheck = false;

} // namespace

TCheckBox::TCheckBox(TComponent *AOwner) : TWinControl(AOwner, NewWidget<QCheckBox>(this))
{
  auto *Q = static_cast<QCheckBox *>(Handle());
  SetControlStyle(WithoutMouseClicks(ControlStyle()));
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
  QObject::connect(Q, &QCheckBox::stateChanged, Q, [this](int Value) {
    const TCheckBoxState S = Value == Qt::Checked            ? cbChecked
                             : Value == Qt::PartiallyChecked ? cbGrayed
                                                             : cbUnchecked;
    OnSignal(this, [&] { SetState(S); });
  });
}

TCheckBox::~TCheckBox()
{
  Destroying();
}

// Both the user's click, after which the widget already shows the state, and a call from the
// program come here. A real change ends in one Click either way: the blocker keeps the widget's
// signal from coming back, and an equal state returns at once.
void TCheckBox::SetState(TCheckBoxState Value)
{
  if (Value == FState)
    return;
  FState = Value;
  auto *Q = static_cast<QCheckBox *>(Handle());
  {
    const QSignalBlocker Block(Q);
    Q->setCheckState(Value == cbChecked  ? Qt::Checked
                     : Value == cbGrayed ? Qt::PartiallyChecked
                                         : Qt::Unchecked);
  }
  if (!SilentCheck)
    Click();
}

void TCheckBox::SetAllowGrayed(bool Value)
{
  FAllowGrayed = Value;
  static_cast<QCheckBox *>(Handle())->setTristate(Value);
}

void TCheckBox::TextChanged()
{
  static_cast<QCheckBox *>(Handle())->setText(QText(Caption()));
}

std::unique_ptr<TActionLink> TCheckBox::CreateActionLink()
{
  return std::make_unique<TCheckActionLink<TCheckBox>>(this, [](TCheckBox &C, bool Value) {
    SilentCheck = true;
    C.SetChecked(Value);
    SilentCheck = false;
  });
}

TRadioButton::TRadioButton(TComponent *AOwner) : TWinControl(AOwner, NewWidget<QRadioButton>(this))
{
  auto *Q = static_cast<QRadioButton *>(Handle());
  SetControlStyle(WithoutMouseClicks(ControlStyle()));
  SetTabStop(true);
  SetBounds(0, 0, 113, 17);
  QObject::connect(Q, &QRadioButton::toggled, Q,
                   [this](bool Value) { OnSignal(this, [&] { SetChecked(Value); }); });
}

TRadioButton::~TRadioButton()
{
  Destroying();
}

// Checking a button unchecks its siblings first and clicks last, so a click handler finds the
// others already cleared. Unchecking raises no click.
void TRadioButton::SetChecked(bool Value)
{
  if (Value == FChecked)
    return;
  FChecked = Value;
  auto *Q = static_cast<QRadioButton *>(Handle());
  {
    // The toolkit refuses to uncheck the checked one of an exclusive group.
    const QSignalBlocker Block(Q);
    Q->setAutoExclusive(false);
    Q->setChecked(Value);
    Q->setAutoExclusive(true);
  }
  if (!Value)
    return;
  // Signals are blocked and the toolkit's own exclusion is switched off above, so the control
  // clears the other radio buttons of the same parent itself. Each of those calls returns at the
  // test for false and goes no further.
  if (TWinControl *Group = Parent())
    for (int I = 0; I < Group->ControlCount(); ++I)
      if (auto *Other = dynamic_cast<TRadioButton *>(Group->Controls(I)); Other && Other != this) {
        // Put back rather than cleared: when an action link made this call, the flag must still be
        // true at the test before Click.
        const bool Was = SilentCheck;
        SilentCheck = true;
        Other->SetChecked(false);
        SilentCheck = Was;
      }
  if (!SilentCheck)
    Click();
}

void TRadioButton::TextChanged()
{
  static_cast<QRadioButton *>(Handle())->setText(QText(Caption()));
}

std::unique_ptr<TActionLink> TRadioButton::CreateActionLink()
{
  return std::make_unique<TCheckActionLink<TRadioButton>>(this, [](TRadioButton &R, bool Value) {
    SilentCheck = true;
    R.SetChecked(Value);
    SilentCheck = false;
  });
}

// --- TCustomGroupBox --------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent *AOwner)
    : TWinControl(AOwner, NewWidget<QGroupBox>(this))
{
  SetControlStyle(ControlStyle().Include(csAcceptsControls));
  SetBounds(0, 0, 185, 105);
}

TCustomGroupBox::~TCustomGroupBox()
{
  Destroying();
}

void TCustomGroupBox::TextChanged()
{
  static_cast<QGroupBox *>(Handle())->setTitle(QText(Caption()));
}

void TCustomGroupBox::AdjustClientRect(TRect &Rect) const
{
  // The height is that of a "0" in the box's font, so room for a caption is kept even when it is
  // empty. With 13 pixels, a box of 185 by 105 leaves the area from (2, 15) to (183, 103).
  const int CaptionHeight = TextExtent(Font(), "0").cy;
  Rect = TRect{Rect.Left + 2, Rect.Top + CaptionHeight + 2, Rect.Right - 2, Rect.Bottom - 2};
}

// --- TComboBox --------------------------------------------------------------

namespace {

// Tells the combo box when its list drops down and closes.
class TComboWidget : public TForwardingWidget<QComboBox>
{
public:
  explicit TComboWidget(TComboBox *Control) : TForwardingWidget<QComboBox>(Control), FCombo(Control)
  {
  }
  void showPopup() override
  {
    // Runs before the list opens, so a handler may still fill Items and the user sees the new
    // ones.
    OnSignal(FCombo, [&] {
      if (FCombo->OnDropDown)
        FCombo->OnDropDown(FCombo);
    });
    QComboBox::showPopup();
  }
  void hidePopup() override
  {
    QComboBox::hidePopup();
    OnSignal(FCombo, [&] {
      if (FCombo->OnCloseUp)
        FCombo->OnCloseUp(FCombo);
    });
  }

private:
  TComboBox *FCombo;
};

QWidget *NewComboWidget(TComboBox *Control)
{
  platform::EnsureGuiRuntime();
  return new TComboWidget(Control);
}

} // namespace

TComboBox::TComboBox(TComponent *AOwner) : TWinControl(AOwner, NewComboWidget(this))
{
  auto *Q = static_cast<QComboBox *>(Handle());
  Q->setEditable(true);
  // Keeps the toolkit from adding typed text as an item on Enter. The widget's list is only a copy
  // of FItems and would no longer match it.
  Q->setInsertPolicy(QComboBox::NoInsert);
  SetTabStop(true);
  SetBounds(0, 0, 145, 21);
  FItems.OnChange = [this](TObject *) { ItemsChanged(); };
  QObject::connect(Q, &QComboBox::activated, Q, [this](int) {
    OnSignal(this, [&] {
      // The control takes the chosen text first, so that the handlers below read the new Text.
      // OnChange is raised for a choice only when there is no OnSelect.
      TakeWidgetText();
      Click();
      if (OnSelect)
        OnSelect(this);
      else if (OnChange)
        OnChange(this);
    });
  });
  ConnectEditor();
}

// The toolkit makes a new line edit each time the box becomes editable, so SetStyle has to call
// this again. The connection belongs to the editor and ends with it.
void TComboBox::ConnectEditor()
{
  auto *Q = static_cast<QComboBox *>(Handle());
  if (QLineEdit *Editor = Q->lineEdit())
    QObject::connect(Editor, &QLineEdit::textEdited, Editor, [this](const QString &) {
      OnSignal(this, [&] {
        TakeWidgetText();
        if (OnChange)
          OnChange(this);
      });
    });
}

TComboBox::~TComboBox()
{
  Destroying();
  // FItems is destroyed after this body has run; without its handler, a late change cannot call
  // ItemsChanged on a control that is going.
  FItems.OnChange = nullptr;
}

void TComboBox::TakeWidgetText()
{
  // Without the flag SetText would lead to TextChanged, which for a csDropDownList calls this
  // method again.
  FFromWidget = true;
  SetText(static_cast<QComboBox *>(Handle())->currentText().toStdString());
  FFromWidget = false;
}

void TComboBox::ItemsChanged()
{
  auto *Q = static_cast<QComboBox *>(Handle());
  const QSignalBlocker Block(Q);
  // clear() loses both the typed text and the chosen row, so they are read first. An editable box
  // gets its text back with no row chosen; a plain list keeps its row number if it still exists,
  // so row 4 with three items left becomes -1.
  const QString Edited = Q->currentText();
  const int Index = Q->currentIndex();
  Q->clear();
  for (int I = 0; I < FItems.Count(); ++I)
    Q->addItem(QText(FItems.Strings(I)));
  if (FStyle == csDropDown) {
    // The toolkit selects the first item added to an empty box, so this has to come after the
    // filling.
    Q->setCurrentIndex(-1);
    Q->setEditText(Edited);
  } else
    Q->setCurrentIndex(Index < FItems.Count() ? Index : -1);
  // The kept row may now hold another string, or there may be no row, so Text is read again.
  if (FStyle == csDropDownList)
    TakeWidgetText();
}

void TComboBox::SetStyle(TComboBoxStyle Value)
{
  if (Value == FStyle)
    return;
  FStyle = Value;
  auto *Q = static_cast<QComboBox *>(Handle());
  const QSignalBlocker Block(Q);
  Q->setEditable(Value == csDropDown);
  if (Value == csDropDown) {
    Q->setInsertPolicy(QComboBox::NoInsert);
    ConnectEditor();
  }
  // Shows the text in the new style. On a change to csDropDownList, a text that is not among the
  // items is lost: no row is chosen, and Text becomes empty.
  TextChanged();
}

int TComboBox::ItemIndex() const
{
  return static_cast<QComboBox *>(Handle())->currentIndex();
}

void TComboBox::SetItemIndex(int Value)
{
  auto *Q = static_cast<QComboBox *>(Handle());
  {
    const QSignalBlocker Block(Q);
    // An index outside the items means no choice. The program's choice updates Text but raises
    // neither Click nor OnSelect, as those come from the user's activated signal only.
    Q->setCurrentIndex(Value >= 0 && Value < FItems.Count() ? Value : -1);
  }
  TakeWidgetText();
}

void TComboBox::SetDropDownCount(int Value)
{
  FDropDownCount = std::max(Value, 1);
  static_cast<QComboBox *>(Handle())->setMaxVisibleItems(FDropDownCount);
}

bool TComboBox::DroppedDown() const
{
  const auto *Q = static_cast<QComboBox *>(Handle());
  return Q->view() && Q->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool Value)
{
  auto *Q = static_cast<QComboBox *>(Handle());
  if (Value)
    Q->showPopup();
  else
    Q->hidePopup();
}

void TComboBox::TextChanged()
{
  if (FFromWidget)
    return;
  auto *Q = static_cast<QComboBox *>(Handle());
  const QSignalBlocker Block(Q);
  if (FStyle == csDropDown) {
    // Choosing a row writes that row's text into the editor, so the edit text is set after it; a
    // text that is no item then stays visible as given.
    Q->setCurrentIndex(FItems.IndexOf(Text()));
    Q->setEditText(QText(Text()));
    return;
  }
  Q->setCurrentIndex(FItems.IndexOf(Text()));
  TakeWidgetText();
}

bool TComboBox::WantsDialogKey(std::uint16_t) const
{
  // While the list is open the box claims every key asked about, whatever it is.
  return DroppedDown();
}

// --- TCustomListBox ---------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent *AOwner)
    : TWinControl(AOwner, NewWidget<QListWidget>(this))
{
  auto *Q = static_cast<QListWidget *>(Handle());
  SetControlStyle(WithoutMouseClicks(ControlStyle()));
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  Q->setUniformItemSizes(true);
  FItems.OnChange = [this](TObject *) { ItemsChanged(); };
  QObject::connect(Q, &QListWidget::currentRowChanged, Q, [this](int) {
    // The current row also changes when the program refills the list or sets ItemIndex; FFilling
    // is true during both, so only other changes click.
    if (!FFilling)
      OnSignal(this, [&] { Click(); });
  });
}

TCustomListBox::~TCustomListBox()
{
  Destroying();
  FItems.OnChange = nullptr;
}

void TCustomListBox::ItemsChanged()
{
  auto *Q = static_cast<QListWidget *>(Handle());
  FFilling = true;
  const int Index = Q->currentRow();
  Q->clear();
  for (int I = 0; I < FItems.Count(); ++I) {
    // Giving the list as parent both appends the item and hands it over; clear() above deletes the
    // old ones.
    auto *Item = new QListWidgetItem(QText(FItems.Strings(I)), Q);
    if (FItemHeight > 0)
      Item->setSizeHint(QSize(std::max(1, Q->viewport()->width()), FItemHeight));
  }
  // A row that is gone becomes -1; otherwise the row number is kept, not the string that stood
  // there.
  Q->setCurrentRow(Index < FItems.Count() ? Index : -1);
  Q->doItemsLayout(); // the item rectangles hold at once
  FFilling = false;
}

int TCustomListBox::ItemIndex() const
{
  return static_cast<QListWidget *>(Handle())->currentRow();
}

void TCustomListBox::SetItemIndex(int Value)
{
  FFilling = true;
  static_cast<QListWidget *>(Handle())->setCurrentRow(Value >= 0 && Value < FItems.Count() ? Value
                                                                                           : -1);
  FFilling = false;
}

int TCustomListBox::ItemHeight() const
{
  if (FItemHeight > 0)
    return FItemHeight;
  const auto *Q = static_cast<QListWidget *>(Handle());
  return Q->count() > 0 ? Q->visualItemRect(Q->item(0)).height() : QFontMetrics(Q->font()).height();
}

// The height is stored in each item's size hint, so the items are made anew. 0 or less goes back
// to the toolkit's own row height.
void TCustomListBox::SetItemHeight(int Value)
{
  FItemHeight = std::max(Value, 0);
  ItemsChanged();
}

int TCustomListBox::TopIndex() const
{
  const auto *Q = static_cast<QListWidget *>(Handle());
  // Asks which row lies just inside the visible area's top left corner; an empty list answers 0.
  const QModelIndex Top = Q->indexAt(QPoint(1, 1));
  return Top.isValid() ? Top.row() : 0;
}

void TCustomListBox::SetTopIndex(int Value)
{
  auto *Q = static_cast<QListWidget *>(Handle());
  // An index outside the list finds no item and scrolls nothing.
  if (QListWidgetItem *Item = Q->item(Value))
    Q->scrollToItem(Item, QAbstractItemView::PositionAtTop);
}

TRect TCustomListBox::ItemRect(int Index) const
{
  const auto *Q = static_cast<QListWidget *>(Handle());
  QListWidgetItem *Item = Q->item(Index);
  if (!Item)
    return TRect{};
  // The toolkit gives the rectangle relative to the viewport, which lies inside the frame; adding
  // the viewport's place makes it relative to the control. ItemAtPos subtracts the same offset,
  // and the two must stay opposites.
  const QRect R = Q->visualItemRect(Item).translated(Q->viewport()->pos());
  // Right and bottom are one past the last pixel, whereas QRect::right() would name the last pixel
  // itself. A row 17 high that starts at 1 ends at 18.
  return TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

int TCustomListBox::ItemAtPos(TPoint Pos) const
{
  const auto *Q = static_cast<QListWidget *>(Handle());
  const QModelIndex I = Q->indexAt(QPoint(Pos.X, Pos.Y) - Q->viewport()->pos());
  return I.isValid() ? I.row() : -1;
}

void TCustomListBox::SetMultiSelect(bool Value)
{
  FMultiSelect = Value;
  static_cast<QListWidget *>(Handle())->setSelectionMode(
      Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int Index) const
{
  QListWidgetItem *Item = static_cast<QListWidget *>(Handle())->item(Index);
  return Item && Item->isSelected();
}

// Changes the selection alone. The current row, which ItemIndex answers and whose change clicks,
// stays where it is.
void TCustomListBox::SetSelected(int Index, bool Value)
{
  if (QListWidgetItem *Item = static_cast<QListWidget *>(Handle())->item(Index))
    Item->setSelected(Value);
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
  FBorderStyle = Value;
  static_cast<QListWidget *>(Handle())->setFrameShape(Value == bsNone ? QFrame::NoFrame
                                                                      : QFrame::StyledPanel);
}

} // namespace nv
