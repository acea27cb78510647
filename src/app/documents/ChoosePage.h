// The page chooser: a pop-up grid of numbered page buttons under a view's
// page bar; a click turns the view to that page. It frees itself when it
// closes (Esc, a click, losing the focus).
#pragma once

#include <functional>
#include <vector>

#include "app/documents/PopupForm.h"

namespace nv {

class TKaCharButton;
class TKaScrollWinControl;

class TFChoosePage : public TFPopupForm
{
public:
  explicit TFChoosePage(TComponent *AOwner);

  void SetPage(int Index);
  // A count that differs is kept and the buttons are built for it.
  void SetPageCount(int Count);
  int GetPage() const { return FPage; }
  int PageCount() const { return FPageCount; }
  // 12 buttons a row, 24 from 40 pages on; the form takes the grid's size
  // (at most 500 pixels high).
  void BuildButtons();
  void ButtonClick(TKaCharButton &Button);
  const std::vector<TKaCharButton *> &Buttons() const { return FButtons; }

  TKaScrollWinControl *SBPages;
  std::function<void(TFChoosePage &)> OnPageChosen;

private:
  int FPage = 0;
  int FPageCount = 0;
  std::vector<TKaCharButton *> FButtons;
};

} // namespace nv
