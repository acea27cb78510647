// `TKaPopupMenu`: a small owner-drawn pop-up list from which the user picks
// a number of lines from the top, as from an undo history: hovering a line
// highlights it and every line above it, an optional footer describes the
// choice, and a click reports the line's index. The pop-up never takes the
// activation; it closes on a click, a button released on it, or a press
// elsewhere, and frees itself then. Make it without owner, fill it, give it
// its handlers and pop it up; keep no pointer to it.
#pragma once

#include "platform/gui/PopupWindow.h"
#include "platform/rtl/StringList.h"

#include <string>

namespace nv {

// Answers the footer's text.
using TKaGetMessageEvent = TEvent<std::string &>;
// Index: the line clicked.
using TKaOnClickEvent = TEvent<int>;

class TKaPopupMenu : public TPopupWindow
{
public:
  explicit TKaPopupMenu(TComponent *AOwner);
  ~TKaPopupMenu() override;

  TStringList &Items() { return FItems; }
  void SetItems(const TStringList &Value) { FItems.Assign(Value); }
  // The last line of the highlighted range; -1 without lines.
  int SelectedIndex() const { return FSelected; }
  // The height of a line: that of "W" in the font.
  int RowHeight() const;
  // The line under a client height, -1 below the last.
  int RowAt(int Y) const;

  // Shows the list at the screen point; nothing without lines and footer.
  void Popup(int X, int Y);

  TKaGetMessageEvent OnGetMessage;
  // A line was clicked (hides the control's own OnClick).
  TKaOnClickEvent OnClick;

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyboardLost() override;

private:
  void ItemsChanged();
  void CloseList();
  TStringList FItems;
  int FSelected = -1;
};

} // namespace nv
