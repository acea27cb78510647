/*
 * Implements the incremental search and the mouse notification of a drop-down list. KeyPress
 * gathers characters in FSearchText and selects the first item starting with them; FLastKey and
 * FClock decide when the text has gone stale.
 */
#include "components/grids/PopupListbox.h"

#include "platform/rtl/Clock.h"

#include <cctype>

namespace nv {

namespace {

constexpr std::uint64_t SearchPauseMs = 2000;
constexpr std::size_t SearchLength = 32;

// An empty Start matches any item. Bytes are compared one by one, so case folding does not reach
// multi-byte UTF-8 characters.
bool BeginsWith(const std::string &Item, const std::string &Start)
{
  if (Item.size() < Start.size())
    return false;
  for (std::size_t I = 0; I < Start.size(); ++I)
    if (std::tolower((unsigned char)Item[I]) != std::tolower((unsigned char)Start[I]))
      return false;
  return true;
}

// Encodes one code point, so typed characters compare with UTF-8 items: 0xE9 becomes C3 A9.
void AppendUtf8(std::string &S, char32_t C)
{
  if (C < 0x80) {
    S += char(C);
  } else if (C < 0x800) {
    S += char(0xC0 | (C >> 6));
    S += char(0x80 | (C & 0x3F));
  } else {
    S += char(0xE0 | (C >> 12));
    S += char(0x80 | ((C >> 6) & 0x3F));
    S += char(0x80 | (C & 0x3F));
  }
}

} // namespace

TPopupListbox::TPopupListbox(TComponent *AOwner)
    : TCustomListBox(AOwner), FClock([] { return GetTickCountMs(); })
{
  SetVisible(false);
  SetDropDownWindow(true);
}

TPopupListbox::~TPopupListbox()
{
  Destroying();
}

void TPopupListbox::KeyPress(char32_t &Key)
{
  if (Key == 8 || Key == 27) {
    FSearchText.clear();
  } else if (Key >= 32 && Key <= 255) {
    const std::uint64_t Now = FClock();
    if (Now - FLastKey > SearchPauseMs)
      FSearchText.clear();
    FLastKey = Now;
    if (FSearchText.size() < SearchLength)
      AppendUtf8(FSearchText, Key);
    // Without a match the selection stays, and so does the search text.
    for (int I = 0; I < Items().Count(); ++I)
      if (BeginsWith(Items().Strings(I), FSearchText)) {
        SetItemIndex(I);
        break;
      }
  }
  // Every key is consumed here, whether it searched or not.
  Key = 0;
}

void TPopupListbox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomListBox::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && OnListMouseUp)
    OnListMouseUp(this, Button, Shift, X, Y);
}

} // namespace nv
