/*
 * Lays out numbered page buttons in a grid and reports the one that is clicked. A new page count
 * reuses, adds or deletes buttons and sizes the form to fit. The current page may be set before or
 * after the count, because building the grid also presses the remembered page's button.
 */
#include "app/documents/ChoosePage.h"

#include <algorithm>
#include <string>

#include "components/controls/KaCharButton.h"
#include "components/controls/KaScrollWinControl.h"
#include "platform/gui/Keys.h"

namespace nv {

namespace {

constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 16;
constexpr int kStepX = 23; // neighbours share their borders
constexpr int kStepY = 15;
constexpr int kMaxHeight = 500;

} // namespace

TFChoosePage::TFChoosePage(TComponent *AOwner) : TFPopupForm(AOwner)
{
  SetName("FChoosePage");
  SetCaption("Choose Page");
  SetBorderStyle(bsNone); // the buttons cover the caption
  SetBorderIcons({});
  SetFormStyle(fsStayOnTop);
  SetKeyPreview(true);
  SetColor(TColor(15653074));
  SBPages = new TKaScrollWinControl(this);
  SBPages->SetName("SBPages");
  SBPages->SetParent(this);
  SBPages->SetAlign(alClient);
  SBPages->SetColor(clWhite);
  SBPages->SetBorderStyle(bsNone);
  SBPages->SetAutoScroll(false);
  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
    if (Key == VK_ESCAPE)
      Close();
  };
}

void TFChoosePage::SetPage(int Index)
{
  // Kept even when no button exists for it yet; BuildButtons presses the button once it is there.
  FPage = Index;
  if (Index >= 0 && Index < int(FButtons.size()))
    FButtons[size_t(Index)]->SetDown(true);
}

void TFChoosePage::SetPageCount(int Count)
{
  if (Count == FPageCount)
    return;
  FPageCount = Count;
  BuildButtons();
}

void TFChoosePage::BuildButtons()
{
  const int PerRow = FPageCount >= 40 ? 24 : 12;
  const int Count = std::max(FPageCount, 0);
  int X = 0, Y = 0, Widest = 0, Rows = 0;
  for (int Index = 0; Index < Count; ++Index) {
    // With 12 to a row, index 12 opens the second row at Y 15 and index 24 the third at Y 30.
    if (Index % PerRow == 0) {
      X = 0;
      Y = Rows * kStepY;
      ++Rows;
    }
    if (Index >= int(FButtons.size())) {
      auto *B = new TKaCharButton(this);
      B->SetGroupIndex(1);
      B->SetFlat(true);
      B->Font().SetName("Arial narrow");
      B->SetBlackBorder(true);
      B->SetParent(SBPages);
      // B is captured by value because the local pointer ends with this block. The page is read
      // from the button's Tag at the click.
      B->OnClick = [this, B](TObject *) { ButtonClick(*B); };
      FButtons.push_back(B);
    }
    TKaCharButton *B = FButtons[size_t(Index)];
    B->SetBounds(X, Y, kButtonWidth, kButtonHeight);
    B->SetCaption(std::to_string(Index + 1));
    B->SetTag(Index);
    if (Index == FPage)
      B->SetDown(true);
    X += kStepX;
    Widest = std::max(Widest, X);
  }
  // Twelve columns give 12 * 23 + 8 = 284 pixels; the last button ends at 277.
  SetWidth(Widest + 8);
  SetHeight(Rows * kStepY >= kMaxHeight ? kMaxHeight : Rows * kStepY + 10);
  // A smaller count leaves surplus buttons at the end, and they go from the form and the list
  // together.
  while (int(FButtons.size()) > Count) {
    delete FButtons.back();
    FButtons.pop_back();
  }
}

void TFChoosePage::ButtonClick(TKaCharButton &Button)
{
  // Stored before the callback so that the handler can ask GetPage. Close comes last, since the
  // form frees itself on closing.
  FPage = Button.Tag();
  if (OnPageChosen)
    OnPageChosen(*this);
  Close();
}

} // namespace nv
