// The standard controls: `TButton` (the default and cancel buttons of a
// form, with a modal result), `TLabel`, `TEdit`, `TCheckBox`,
// `TRadioButton`, `TGroupBox`, `TComboBox` and `TListBox`, on the toolkit's
// own widgets (the label paints itself, so that it can be transparent and
// measures its text with our fonts).
//
// Events as the platform raises them: OnClick of a check box or radio
// button follows every change of Checked, also by code; an edit's OnChange
// every change of Text, also by code; a combo box's OnChange and a list
// box's OnClick only what the user chooses. Captions mark the accelerator
// key with "&" ("&&" for an ampersand).
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/StringList.h"

#include <string>

namespace nv {

enum TAlignment
{
  taLeftJustify,
  taRightJustify,
  taCenter
};

enum TTextLayout
{
  tlTop,
  tlCenter,
  tlBottom
};

// A caption without its accelerator marks ("&File" -> "File", "&&" -> "&").
std::string StripAccelerator(const std::string &Caption);

class TButton : public TWinControl
{
public:
  explicit TButton(TComponent *AOwner);
  ~TButton() override;

  // Enter presses the default button of a form, Esc its cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // A click gives the button's form this modal result first (mrNone: the
  // form goes on).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  // Presses the button as a click would.
  void Click() override;
  // A focused button takes Enter itself.
  bool WantsDialogKey(std::uint16_t Key) const override;

protected:
  TButton(TComponent *AOwner, QWidget *Widget);
  void TextChanged() override;

private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

// A text that paints itself: transparent or on its colour, aligned within
// its bounds, wrapped at words when asked, sized to its text with AutoSize.
class TLabel : public TCustomControl
{
public:
  explicit TLabel(TComponent *AOwner);
  ~TLabel() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  // Width and height follow the text (the height only, when wrapping).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The parent shows through; otherwise the label is filled with Color.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // The lines the caption is drawn in, at the present width.
  std::vector<std::string> Lines();

protected:
  void Paint() override;
  void TextChanged() override;
  void FontChanged() override;
  void Resize() override;

private:
  void AdjustBounds();
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FTransparent = true;
  bool FAdjusting = false;
};

class TEdit : public TWinControl
{
public:
  explicit TEdit(TComponent *AOwner);
  ~TEdit() override;

  // A character other than 0 is shown for every character typed (a
  // password).
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  // 0: no limit.
  int MaxLength() const;
  void SetMaxLength(int Value);
  void SelectAll();
  // The caret (or the selection's start) and the selection's length, in
  // characters; SetSelStart puts the caret there.
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  int TextLength() const;

  TNotifyEvent OnChange;

protected:
  virtual void Change();
  void TextChanged() override;
  // The frame around the field, and the room kept free around the text.
  void SetFrameVisible(bool Value);
  void SetTextMargins(int Left, int Top, int Right, int Bottom);

private:
  char32_t FPasswordChar = 0;
  bool FFromWidget = false;
};

enum TCheckBoxState
{
  cbUnchecked,
  cbChecked,
  cbGrayed
};

class TCheckBox : public TWinControl
{
public:
  explicit TCheckBox(TComponent *AOwner);
  ~TCheckBox() override;

  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  // OnClick follows every change.
  void SetState(TCheckBoxState Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value);

protected:
  void TextChanged() override;
  std::unique_ptr<TActionLink> CreateActionLink() override;

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};

// Radio buttons with one parent are a group: checking one unchecks the
// others.
class TRadioButton : public TWinControl
{
public:
  explicit TRadioButton(TComponent *AOwner);
  ~TRadioButton() override;

  bool Checked() const { return FChecked; }
  // Checking raises OnClick (and unchecks the group's others, silently).
  void SetChecked(bool Value);

protected:
  void TextChanged() override;
  std::unique_ptr<TActionLink> CreateActionLink() override;

private:
  bool FChecked = false;
};

// A frame with a caption around other controls; its client area lies inside
// the frame, below the caption.
class TCustomGroupBox : public TWinControl
{
public:
  explicit TCustomGroupBox(TComponent *AOwner);
  ~TCustomGroupBox() override;

protected:
  void TextChanged() override;
  void AdjustClientRect(TRect &Rect) const override;
};

class TGroupBox : public TCustomGroupBox
{
public:
  using TCustomGroupBox::TCustomGroupBox;
};

enum TComboBoxStyle
{
  csDropDown,    // a field to type into, with a list
  csDropDownList // a list only
};

// Text is the chosen item's text, or what was typed (csDropDown); setting it
// in a csDropDownList chooses the item of that text (none when absent).
class TComboBox : public TWinControl
{
public:
  explicit TComboBox(TComponent *AOwner);
  ~TComboBox() override;

  // The choices; the control follows every change of the list.
  TStringList &Items() { return FItems; }
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  // -1: none.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);

  // The user chose an item or typed.
  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

protected:
  void TextChanged() override;
  // Esc and Enter stay with an open list.
  bool WantsDialogKey(std::uint16_t Key) const override;

private:
  void ItemsChanged();
  void TakeWidgetText();
  void ConnectEditor();
  TStringList FItems;
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  bool FFilling = false;
  bool FFromWidget = false;
};

class TCustomListBox : public TWinControl
{
public:
  explicit TCustomListBox(TComponent *AOwner);
  ~TCustomListBox() override;

  TStringList &Items() { return FItems; }
  // -1: none.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int ItemHeight() const;
  void SetItemHeight(int Value);
  int TopIndex() const;
  void SetTopIndex(int Value);
  // The item's rectangle in client pixels (empty outside the items).
  TRect ItemRect(int Index) const;
  // The item at a client point, -1 when none.
  int ItemAtPos(TPoint Pos) const;
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);

protected:
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

private:
  void ItemsChanged();
  TStringList FItems;
  TBorderStyle FBorderStyle = bsSingle;
  int FItemHeight = 0; // 0: the font's
  bool FMultiSelect = false;
  bool FFilling = false;
};

class TListBox : public TCustomListBox
{
public:
  using TCustomListBox::BorderStyle;
  using TCustomListBox::SetBorderStyle;
  using TCustomListBox::TCustomListBox;
};

} // namespace nv
