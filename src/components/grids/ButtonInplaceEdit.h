// `TButtonInplaceEdit`: what the editors of the typed grids share, a cell
// editor with a button at its right edge. The button's kind follows the
// cell: an ellipsis (the grid's edit-button event), a combo button that
// drops a list of choices, an up-down pair that steps an integer, or, for
// number, date and time cells without a button of their own, a glyph that
// drops a value editor through a cell adapter. While a drop-down is open
// the editor keeps the focus and hands it the keys.
//
// The subclasses (the property view's and the string grid's editors) say
// what the cell is and where its values go.
#pragma once

#include "platform/gui/Grids.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variants.h"

#include <memory>

namespace nv {

class TKaOverEditor;
class TKaPopupWindow;
class TPopupListbox;
class TEditButtonFace;

enum TEditButtonKind
{
  bkNone,
  bkEllipsis,
  bkList,
  bkUpDown,
  bkTrackBar
};

// The value editor a cell's type calls for.
enum class TCellAdapter
{
  None,
  Number,
  Date,
  Time
};

// What a cell's type lets the user type.
enum class TCellChars
{
  Any,
  Integer,
  Real,
  Currency,
  Date,
  Time
};
// The characters of a cell of an edit type; both grids' type lists name
// their number, date and time types alike.
template <class TType> TCellChars CellCharsOfType(TType Type)
{
  if (Type == TType::etInteger)
    return TCellChars::Integer;
  if (Type == TType::etReal)
    return TCellChars::Real;
  if (Type == TType::etCurrency)
    return TCellChars::Currency;
  if (Type == TType::etDate)
    return TCellChars::Date;
  if (Type == TType::etTime)
    return TCellChars::Time;
  return TCellChars::Any;
}
// Digits and signs for numbers (with the decimal separator for reals and
// currencies, and the exponent's "E" where WithExponent), digits and the
// separator for dates and times, anything for Any.
bool AcceptsCellChar(TCellChars Kind, char32_t Key, bool WithExponent);
// The value editor of a type: the calculator for numbers, the calendar for
// dates, the time panel for times.
TCellAdapter AdapterOfChars(TCellChars Kind);

class TButtonInplaceEdit : public TInplaceEdit
{
public:
  explicit TButtonInplaceEdit(TCustomGrid *AGrid);
  ~TButtonInplaceEdit() override;

  TEditButtonKind ButtonKind() const { return FButtonKind; }
  int ButtonWidth() const { return FButtonWidth; }
  bool AdapterMode() const { return FAdapterMode; }
  TKaOverEditor *Adapter() const { return FAdapter.get(); }
  // The list, nullptr until a list cell was first edited.
  TPopupListbox *List() const { return FList; }
  // What drops down now: the list, the adapter's pop-up or nothing.
  TControl *ActiveDropDown() const { return FActiveList; }
  bool Dropped() const { return FDropped; }
  bool Pressed() const { return FPressed; }
  // The auto-repeat of a held up-down button, nullptr when none is held.
  TTimer *RepeatTimer() const { return FTimer.get(); }
  // Where a press works the button (client pixels): the whole editor for
  // a track bar, else the strip of the button's width at the right.
  TRect ButtonRect() const;

  void DropDown();
  void CloseUp(bool Accept);
  // What an owner-drawn cell's handler paints on while it draws the editor.
  TCanvas &Canvas();

protected:
  // What the cell is. HasCell: the current cell has data to edit (a node
  // row, a column with a definition).
  virtual bool HasCell() = 0;
  virtual bool CellChooseOnly() = 0;
  // The current value as text, and the choices of a list cell.
  virtual std::string CellText() = 0;
  virtual const TStringList *CellList() = 0;
  // Stores a value accepted from the list (never empty) or from the adapter
  // and answers the text the editor then shows.
  virtual std::string StoreListValue(const std::string &Value) = 0;
  virtual std::string StoreAdapterValue(const TVariant &Value) = 0;
  // The value the adapter's editor starts from.
  virtual TVariant AdapterStartValue() = 0;
  // One step of an up-down button; First for the press, not a repeat.
  virtual void Step(bool Up, bool First) = 0;
  virtual void EditButtonClick() = 0;
  virtual void AfterCloseUp() {}
  // Milliseconds of the up-down's repeat: the first tick, then each.
  virtual int FirstRepeat() const { return 200; }
  virtual int NextRepeat() const { return 50; }
  virtual bool AcceptsChar(char32_t Key) = 0;
  // Owner drawing: the cell's handler paints the editor (over the edit,
  // under the button) in place of its text.
  virtual bool OwnerDrawn() { return false; }
  virtual void DrawOwnerCell(const TRect &) {}
  // The editor moved to another cell: an open drop-down closes, taking
  // nothing (call first in UpdateContents).
  void LeaveMovedCell();

  // Applies a kind and the adapter for the current cell, with the button's
  // width (-1: the adapter glyph's + 6, else the scroll bar's).
  void SetButton(TEditButtonKind Kind, TCellAdapter AdapterKind, int Width);
  // Chooses (makes or keeps) the adapter of the kind; off unless the
  // button kind is none.
  void ChooseAdapter(TCellAdapter Kind);
  TCellAdapter AdapterKind() const { return FAdapterKind; }
  // Draws the text of a choose-only list cell instead of the edit.
  virtual void DrawChooseOnlyText(TCanvas &Canvas, const TRect &Client);
  virtual TAlignment TextAlignment() const { return taLeftJustify; }
  virtual int ChooseOnlyTextTop(const TRect &Client, int TextHeight) const;

  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void KeyPress(char32_t &Key) override;
  bool WantsDialogKey(std::uint16_t Key) const override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoExit() override;
  void BoundsChanged() override;

private:
  friend class TEditButtonFace;
  // The keys of an open or openable drop-down; true when taken.
  bool DropDownKey(std::uint16_t &Key, TShiftState Shift);
  void ApplyButtonKind(TEditButtonKind Kind);
  void UpdateFace();
  void TrackPressed(int X, int Y);
  void TakeAdapterValue();
  void ListMouseUp(TControl &DropDown, TMouseButton Button, int X, int Y);
  void RepeatTick();
  void StopTracking();
  bool OverDropDown(int X, int Y, TPoint &InDropDown) const;
  void PaintFace(TCanvas &Canvas, const TRect &Face);

  int FButtonWidth;
  TPopupListbox *FList = nullptr; // owned as a component
  std::unique_ptr<TKaOverEditor> FAdapter;
  TCellAdapter FAdapterKind = TCellAdapter::None;
  TKaPopupWindow *FPopup = nullptr; // the adapter's
  TControl *FActiveList = nullptr;
  TEditButtonFace *FFace = nullptr;
  bool FAdapterMode = false;
  TEditButtonKind FButtonKind = bkNone;
  bool FDropped = false;
  int FDropCol = -1;
  int FDropRow = -1;
  bool FTracking = false;
  bool FListTracking = false;
  bool FPressed = false;
  bool FApplying = false;
  bool FStepDown = false;
  bool FArmed = false;
  std::unique_ptr<TTimer> FTimer;
};

} // namespace nv
