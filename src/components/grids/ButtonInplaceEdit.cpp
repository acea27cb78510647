/*
 * Runs the button at the right edge of a grid's cell editor and what it opens. SetButton fixes the
 * kind for the current cell and, through ChooseAdapter and ApplyButtonKind, settles FActiveList,
 * the drop-down that DropDown, CloseUp, the keys and the mouse code share: the list, the adapter's
 * pop-up or nothing. A painted child, FFace, covers the button and passes its mouse input back to
 * the editor. Accepted values go through StoreListValue or StoreAdapterValue, whose answer becomes
 * the editor's text. FApplying blocks re-entry while an adapter value is loaded or stored.
 */
#include "components/grids/ButtonInplaceEdit.h"

#include "components/grids/KaOverEditor.h"
#include "components/grids/PopupListbox.h"
#include "platform/graphics/FrameControls.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/Application.h"
#include "platform/gui/ScrollBar.h"
#include "platform/rtl/DateTimes.h"

#include <algorithm>

namespace nv {

// The button (and, in a choose-only list cell, the text) of the editor: a
// painted child over the edit's right edge. Its mouse input is the editor's.
class TEditButtonFace : public TCustomControl
{
public:
  explicit TEditButtonFace(TButtonInplaceEdit *AEditor) : TCustomControl(AEditor), FEditor(AEditor)
  {
    SetParent(AEditor);
    SetCursor(crArrow);
    SetVisible(false);
  }

protected:
  void Paint() override { FEditor->PaintFace(Canvas(), ClientRect()); }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
  {
    // The face's own offset is added back, so a press at x 3 on a face whose Left is 83 arrives as
    // 86, in the coordinates ButtonRect uses.
    FEditor->MouseDown(Button, Shift, X + Left(), Y + Top());
  }
  void MouseMove(TShiftState Shift, int X, int Y) override
  {
    FEditor->MouseMove(Shift, X + Left(), Y + Top());
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override
  {
    FEditor->MouseUp(Button, Shift, X + Left(), Y + Top());
  }

private:
  TButtonInplaceEdit *FEditor;
};

namespace {

bool IsNumberChar(char32_t Key, bool Decimal, bool WithExponent)
{
  return (Key >= '0' && Key <= '9') || Key == '+' || Key == '-' ||
         (Decimal && Key == char32_t(FormatSettings().DecimalSeparator)) ||
         (WithExponent && (Key == 'E' || Key == 'e'));
}

std::unique_ptr<TKaOverEditor> NewAdapter(TCellAdapter Kind, TComponent *Owner)
{
  switch (Kind) {
  case TCellAdapter::Number:
    return std::make_unique<TKaOverCalculator>(Owner);
  case TCellAdapter::Date:
    return std::make_unique<TKaOverCalendar>(Owner);
  case TCellAdapter::Time:
    return std::make_unique<TKaOverTime>(Owner);
  case TCellAdapter::None:
    break;
  }
  return nullptr;
}

} // namespace

bool AcceptsCellChar(TCellChars Kind, char32_t Key, bool WithExponent)
{
  const TFormatSettings &F = FormatSettings();
  switch (Kind) {
  case TCellChars::Integer:
    return IsNumberChar(Key, false, false);
  case TCellChars::Real:
    return IsNumberChar(Key, true, WithExponent);
  case TCellChars::Currency:
    return IsNumberChar(Key, true, false);
  case TCellChars::Date:
    return (Key >= '0' && Key <= '9') || Key == char32_t(F.DateSeparator);
  case TCellChars::Time:
    return (Key >= '0' && Key <= '9') || Key == char32_t(F.TimeSeparator);
  case TCellChars::Any:
    break;
  }
  return true;
}

TCellAdapter AdapterOfChars(TCellChars Kind)
{
  switch (Kind) {
  case TCellChars::Integer:
  case TCellChars::Real:
  case TCellChars::Currency:
    return TCellAdapter::Number;
  case TCellChars::Date:
    return TCellAdapter::Date;
  case TCellChars::Time:
    return TCellAdapter::Time;
  case TCellChars::Any:
    break;
  }
  return TCellAdapter::None;
}

TButtonInplaceEdit::TButtonInplaceEdit(TCustomGrid *AGrid)
    : TInplaceEdit(AGrid), FButtonWidth(ScrollBarThickness)
{
  FFace = new TEditButtonFace(this);
}

TButtonInplaceEdit::~TButtonInplaceEdit()
{
  Destroying();
  // The timer goes before the rest, so no tick reaches a half-destroyed editor. The two pointers
  // are cleared before the adapter, because the pop-up they may point to belongs to it.
  FTimer.reset();
  FActiveList = nullptr;
  FPopup = nullptr;
  FAdapter.reset();
}

TRect TButtonInplaceEdit::ButtonRect() const
{
  if (FButtonKind == bkTrackBar)
    return ClientRect();
  return TRect{Width() - FButtonWidth, 0, Width(), Height()};
}

// --- The cell's button --------------------------------------------------------

void TButtonInplaceEdit::SetButton(TEditButtonKind Kind, TCellAdapter AdapterKind, int Width)
{
  // The order matters: ChooseAdapter reads FButtonKind, the width may come from the chosen
  // adapter's glyph, and ApplyButtonKind lays out with that width. A 16-pixel glyph gives 16 + 6 =
  // 22.
  FButtonKind = Kind;
  ChooseAdapter(AdapterKind);
  if (Width >= 0)
    FButtonWidth = Width;
  else if (FAdapterMode && FAdapter->GetGlyph())
    FButtonWidth = FAdapter->GetGlyph()->Width() + 6;
  else
    FButtonWidth = ScrollBarThickness;
  ApplyButtonKind(Kind);
}

void TButtonInplaceEdit::ChooseAdapter(TCellAdapter Kind)
{
  // A button kind of its own wins over the adapter. Switching the mode off keeps the adapter, so
  // the next cell of the same kind reuses it with its handlers.
  FAdapterMode = FButtonKind == bkNone && Kind != TCellAdapter::None;
  if (!FAdapterMode)
    return;
  if (FAdapter && Kind == FAdapterKind)
    return;
  // The old pop-up goes with the old adapter, so no pointer to it may stay; ApplyButtonKind
  // fetches the new one.
  if (FActiveList == FPopup)
    FActiveList = nullptr;
  FPopup = nullptr;
  FAdapter = NewAdapter(Kind, this);
  FAdapterKind = Kind;
  // Changes are stored in the cell while the pop-up is still open; a modal result, whatever its
  // value, closes it and accepts.
  FAdapter->SetChangeHandler([this](TObject *) { TakeAdapterValue(); });
  FAdapter->SetResultHandler([this](TObject *, TModalResult) { CloseUp(true); });
}

void TButtonInplaceEdit::ApplyButtonKind(TEditButtonKind Kind)
{
  if (FAdapterMode) {
    FPopup = FAdapter->GetPopup();
    if (FPopup)
      FPopup->OnPopupMouseUp = [this](TObject *, TMouseButton Button, TShiftState, int X, int Y) {
        ListMouseUp(*FPopup, Button, X, Y);
      };
    FActiveList = FPopup;
  } else if (Kind == bkList) {
    // One list serves the list cells from the first on, so its mouse handler is attached once and
    // DropDown refills it.
    if (!FList) {
      FList = new TPopupListbox(this);
      FList->OnListMouseUp = [this](TObject *, TMouseButton Button, TShiftState, int X, int Y) {
        ListMouseUp(*FList, Button, X, Y);
      };
    }
    FActiveList = FList;
  } else {
    FActiveList = nullptr;
  }
  BoundsChanged();
  UpdateFace();
}

void TButtonInplaceEdit::UpdateFace()
{
  // The face covers the whole editor where the text is painted instead of edited, and the strip
  // where there is just a button. A track bar gets no face unless the cell is owner-drawn.
  const bool Whole = (FButtonKind == bkList && CellChooseOnly()) || OwnerDrawn();
  const bool Button = FAdapterMode || (FButtonKind != bkNone && FButtonKind != bkTrackBar);
  if (Whole)
    FFace->SetBounds(0, 0, Width(), Height());
  else if (Button)
    FFace->SetBounds(Width() - FButtonWidth, 0, FButtonWidth, Height());
  FFace->SetVisible(Button || Whole);
  FFace->Invalidate();
}

void TButtonInplaceEdit::BoundsChanged()
{
  // With a button the text ends where the strip begins: at width 100 and button width 17 that is
  // 83, without one 98. The lower bound of 2 keeps the rectangle from turning inside out in a very
  // narrow cell.
  int Right = Width() - 2;
  if (FButtonKind != bkNone || FAdapterMode)
    Right = Width() - FButtonWidth;
  SetEditRect(TRect{2, 2, std::max(2, Right), Height()});
  if (FFace)
    UpdateFace();
}

// --- Dropping down ------------------------------------------------------------

void TButtonInplaceEdit::DropDown()
{
  if (FDropped || ReadOnly() || !FActiveList || !HasCell())
    return;
  ChooseAdapter(FAdapterKind);
  TControl &Down = *FActiveList;
  if (!FAdapterMode)
    Down.SetWidth(Width());
  if (&Down == FList) {
    FList->SetColor(Color());
    FList->Font().Assign(Font());
    FList->Items().Clear();
    if (const TStringList *Items = CellList())
      FList->Items().Assign(*Items);
    // The items are at least 11 pixels high, as tall as the font needs.
    const int ItemHeight = std::max(11, FList->ItemHeight());
    FList->SetHeight(FList->Items().Count() * ItemHeight + 4);
    // A text that is not among the choices gives -1: nothing is selected, and closing then leaves
    // the cell alone.
    FList->SetItemIndex(FList->Items().IndexOf(CellText()));
    int Widest = 0;
    for (int I = 0; I < FList->Items().Count(); ++I)
      Widest = std::max(Widest, TextWidth(FList->Font(), FList->Items().Strings(I)));
    // Room for the frame and the item's own margins.
    FList->SetWidth(std::max(FList->Width(), Widest + 12));
  }
  const TPoint Corner = ClientToScreen(TPoint{0, 0});
  // Right edges line up: a 150-pixel drop-down under a 100-pixel editor at 200 starts at 150, and
  // never left of the screen's 0.
  int X = std::max(0, Corner.X + Width() - Down.Width());
  int Y = Corner.Y + Height();
  if (Y + Down.Height() > Screen().Height())
    Y = Corner.Y - Down.Height();
  Down.SetBounds(X, Y, Down.Width(), Down.Height());
  FDropped = true;
  FDropCol = Grid().Col();
  FDropRow = Grid().Row();
  if (FAdapterMode) {
    // Loading the editor is no change of the cell.
    FApplying = true;
    // Should SetValue call the change or result handler, both return at once while FApplying is
    // set.
    FAdapter->SetValue(AdapterStartValue());
    FApplying = false;
  }
  Down.Show();
  Down.BringToFront();
  Invalidate();
  FFace->Invalidate();
  SetFocus();
}

void TButtonInplaceEdit::CloseUp(bool Accept)
{
  if (!FDropped || FApplying)
    return;
  TVariant Value;
  // FActiveList and FList can both be null and then compare equal, hence the separate test of
  // FList. Without a selection Value stays empty.
  if (FActiveList == FList && FList && FList->ItemIndex() >= 0)
    Value = FList->Items().Strings(FList->ItemIndex());
  else if (FAdapterMode)
    Value = FAdapter->GetValue();
  if (FActiveList)
    FActiveList->Hide();
  // Cleared before the value is stored, so a CloseUp reached from SetText or a Store call stops at
  // its first test.
  FDropped = false;
  FListTracking = false;
  Invalidate();
  FFace->Invalidate();
  if (Accept && HasCell()) {
    if (FAdapterMode)
      SetText(StoreAdapterValue(Value));
    // Nothing chosen keeps the cell as it is.
    else if (!Value.IsEmpty() && !Value.IsNull())
      SetText(StoreListValue(Value.AsString()));
  }
  AfterCloseUp();
}

void TButtonInplaceEdit::LeaveMovedCell()
{
  // The grid already stands on the new cell while the choice belonged to the old one, so nothing
  // is accepted.
  if (FDropped && (Grid().Col() != FDropCol || Grid().Row() != FDropRow))
    CloseUp(false);
}

TCanvas &TButtonInplaceEdit::Canvas()
{
  return FFace->Canvas();
}

void TButtonInplaceEdit::TakeAdapterValue()
{
  if (!FAdapterMode || FApplying)
    return;
  // Blocks CloseUp and a nested change while the value is stored. The catch clears the flag before
  // passing the exception on; left set, it would keep the drop-down from closing.
  FApplying = true;
  try {
    SetText(StoreAdapterValue(FAdapter->GetValue()));
  } catch (...) {
    FApplying = false;
    throw;
  }
  FApplying = false;
  Invalidate();
}

void TButtonInplaceEdit::ListMouseUp(TControl &DropDown, TMouseButton Button, int X, int Y)
{
  // A release over the drop-down accepts, anywhere else cancels; X = Width() and Y = Height()
  // already count as outside.
  if (Button == mbLeft)
    CloseUp(X >= 0 && Y >= 0 && X < DropDown.Width() && Y < DropDown.Height());
}

void TButtonInplaceEdit::DoExit()
{
  // Losing the focus cancels an open drop-down and ends a held button, whose timer would otherwise
  // go on stepping.
  CloseUp(false);
  StopTracking();
  TInplaceEdit::DoExit();
}

// --- Keys ---------------------------------------------------------------------

bool TButtonInplaceEdit::WantsDialogKey(std::uint16_t Key) const
{
  // Claimed while open, so that they end the drop-down through DropDownKey rather than work the
  // form's default or cancel button.
  return FDropped && (Key == VK_RETURN || Key == VK_ESCAPE);
}

bool TButtonInplaceEdit::DropDownKey(std::uint16_t &Key, TShiftState Shift)
{
  if (FButtonKind != bkList && !FAdapterMode)
    return false;
  const bool Alt = Shift.Contains(ssAlt);
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && FDropped && !Alt) {
    CloseUp(Key == VK_RETURN);
    Key = 0;
    return true;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && Alt) {
    if (FDropped)
      CloseUp(true);
    else
      DropDown();
    Key = 0;
    return true;
  }
  if (!FDropped)
    return false;
  if (FActiveList == FList) {
    const int Count = FList->Items().Count();
    // A page is the rows in view less one: a height of 69 with 13-pixel items gives 5, so 4. The
    // bounds of 1 guard the division and keep a tiny list moving.
    const int Page = std::max(1, FList->Height() / std::max(1, FList->ItemHeight()) - 1);
    int Index = FList->ItemIndex();
    switch (Key) {
    case VK_UP:
      Index = Index < 0 ? 0 : Index - 1;
      break;
    case VK_DOWN:
      ++Index;
      break;
    case VK_PRIOR:
      Index -= Page;
      break;
    case VK_NEXT:
      Index += Page;
      break;
    case VK_HOME:
      Index = 0;
      break;
    case VK_END:
      Index = Count - 1;
      break;
    default:
      return false;
    }
    // An empty list has no valid index, and clamp needs an upper bound not below the lower.
    if (Count > 0)
      FList->SetItemIndex(std::clamp(Index, 0, Count - 1));
  } else if (FPopup) {
    FPopup->PopupKeyDown(Key, Shift);
  }
  Key = 0;
  return true;
}

void TButtonInplaceEdit::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  if (DropDownKey(Key, Shift))
    return;
  const bool Alt = Shift.Contains(ssAlt);
  // Delete would change a text that may only be chosen from the list.
  if (Key == VK_DELETE && CellChooseOnly()) {
    Key = 0;
    return;
  }
  if (FButtonKind == bkUpDown && Alt && (Key == VK_UP || Key == VK_DOWN)) {
    Step(Key == VK_UP, true);
    Key = 0;
    return;
  }
  if (FButtonKind == bkTrackBar && Alt && (Key == VK_LEFT || Key == VK_RIGHT)) {
    Key = 0;
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TButtonInplaceEdit::KeyPress(char32_t &Key)
{
  if (FDropped) {
    if (FActiveList == FList)
      FList->KeyPress(Key);
    else if (FPopup)
      FPopup->PopupKeyPress(Key);
    Key = 0;
    return;
  }
  // Enter, Esc and Tab are the grid's, also in a cell that takes no typing.
  const bool GridKey = Key == 13 || Key == 27 || Key == 9;
  if (!GridKey && HasCell() && !AcceptsChar(Key)) {
    Key = 0;
    MessageBeep();
    return;
  }
  TInplaceEdit::KeyPress(Key);
}

// --- Mouse --------------------------------------------------------------------

void TButtonInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // The second press of a double click on the button does nothing: what
  // the first opened stays open.
  const bool OnButton = ButtonRect().Contains(TPoint{X, Y});
  if (Button == mbLeft && (FButtonKind != bkNone || FAdapterMode) &&
      !(OnButton && Shift.Contains(ssDouble))) {
    // A left press while open closes without accepting, also on the button, so the button toggles.
    if (FDropped) {
      CloseUp(false);
    } else if (!ReadOnly() && OnButton) {
      FTracking = true;
      // Starting from false makes TrackPressed see a change, and it then sets FStepDown, which the
      // first Step needs.
      FPressed = false;
      TrackPressed(X, Y);
      if (FButtonKind == bkUpDown) {
        Step(!FStepDown, true);
        FArmed = false;
        FTimer = std::make_unique<TTimer>(nullptr);
        FTimer->SetInterval(FirstRepeat());
        FTimer->OnTimer = [this](TObject *) { RepeatTick(); };
      } else if (FButtonKind != bkTrackBar && FActiveList) {
        DropDown();
      }
    }
  }
  TInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TButtonInplaceEdit::MouseMove(TShiftState Shift, int X, int Y)
{
  if (FTracking) {
    TrackPressed(X, Y);
    TPoint At;
    if (FDropped && OverDropDown(X, Y, At)) {
      // The list follows the pointer from here, as after a press on it.
      StopTracking();
      FListTracking = FActiveList == FList;
    }
  }
  if (FListTracking) {
    TPoint At;
    if (OverDropDown(X, Y, At)) {
      const int Index = FList->ItemAtPos(At);
      if (Index >= 0)
        FList->SetItemIndex(Index);
    }
  }
  TInplaceEdit::MouseMove(Shift, X, Y);
}

void TButtonInplaceEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // Read before StopTracking clears both. An ellipsis click counts if the press began on the
  // button and the pointer is still on it at the release.
  const bool WasPressed = FPressed;
  const bool WasTracking = FTracking;
  if (FListTracking && Button == mbLeft) {
    FListTracking = false;
    TPoint At;
    CloseUp(OverDropDown(X, Y, At));
  }
  StopTracking();
  if (Button == mbLeft && WasTracking && WasPressed && FButtonKind == bkEllipsis)
    EditButtonClick();
  TInplaceEdit::MouseUp(Button, Shift, X, Y);
}

bool TButtonInplaceEdit::OverDropDown(int X, int Y, TPoint &InDropDown) const
{
  if (!FActiveList || !FActiveList->Visible())
    return false;
  InDropDown = FActiveList->ScreenToClient(ClientToScreen(TPoint{X, Y}));
  return FActiveList->ClientRect().Contains(InDropDown);
}

void TButtonInplaceEdit::TrackPressed(int X, int Y)
{
  const TRect Area = ButtonRect();
  const bool Pressed = Area.Contains(TPoint{X, Y});
  // FStepDown changes when the pointer enters or leaves the button, not while it moves within, so
  // a held press keeps its direction. At height 20, Y 9 steps up and Y 10 down.
  if (Pressed == FPressed)
    return;
  FPressed = Pressed;
  FStepDown = Y - Area.Top >= Area.Height() / 2;
  FFace->Invalidate();
}

void TButtonInplaceEdit::StopTracking()
{
  FTimer.reset();
  FTracking = false;
  if (FPressed) {
    FPressed = false;
    FFace->Invalidate();
  }
}

void TButtonInplaceEdit::RepeatTick()
{
  // The first tick only shortens the interval. With the default times the press steps at 0 ms, the
  // tick at 200 ms does not step, and repeats follow from about 250 ms, every 50.
  if (!FArmed) {
    FArmed = true;
    FTimer->SetInterval(NextRepeat());
    return;
  }
  // Repeats pause while the pointer is off the button and go on when it returns.
  if (FPressed)
    Step(!FStepDown, false);
}

// --- Painting -----------------------------------------------------------------

int TButtonInplaceEdit::ChooseOnlyTextTop(const TRect &Client, int TextHeight) const
{
  return (Client.Height() - TextHeight) / 2;
}

void TButtonInplaceEdit::DrawChooseOnlyText(TCanvas &C, const TRect &Client)
{
  C.Font().Assign(Font());
  const bool Highlight = Focused() && !FDropped;
  const TRect Box{1, 1, Client.Width() - FButtonWidth - 1, Client.Height() - 1};
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Color());
  C.FillRect(TRect{0, 0, Client.Width() - FButtonWidth, Client.Height()});
  if (Highlight) {
    C.Brush().SetColor(clHighlight);
    C.Font().SetColor(clHighlightText);
    C.FillRect(Box);
  }
  const std::string &S = Text();
  const int W = C.TextWidth(S);
  const int Room = Client.Width() - FButtonWidth;
  int X = 2;
  // In a room of 83 a 40-pixel text starts at 2, right-aligned at 40 and centred at 21.
  if (TextAlignment() == taRightJustify)
    X = Room - W - 3;
  else if (TextAlignment() == taCenter)
    X = (Room - W) / 2;
  C.Brush().SetStyle(bsClear);
  C.TextOut(X, ChooseOnlyTextTop(Client, C.TextHeight("W")), S);
  if (Highlight) {
    C.Pen().SetStyle(psDot);
    C.Pen().SetColor(clHighlightText);
    // The brush is still clear, so Rectangle draws the dotted frame without wiping the text. The
    // pen goes back to solid for what is painted next.
    C.Rectangle(Box);
    C.Pen().SetStyle(psSolid);
  }
}

void TButtonInplaceEdit::PaintFace(TCanvas &C, const TRect &Face)
{
  TRect Area{Face.Right - FButtonWidth, Face.Top, Face.Right, Face.Bottom};
  if (OwnerDrawn())
    DrawOwnerCell(Face);
  else if (FButtonKind == bkList && CellChooseOnly())
    DrawChooseOnlyText(C, Face);
  if (FAdapterMode) {
    DrawEdge(C, Area, FPressed ? TEdge::Flat : TEdge::Raised, true);
    if (TBitmap *Glyph = FAdapter->GetGlyph()) {
      const TRect Full{Face.Right - FButtonWidth, Face.Top, Face.Right, Face.Bottom};
      int X = Full.Left + (Full.Width() - Glyph->Width()) / 2;
      int Y = Full.Top + (Full.Height() - Glyph->Height()) / 2;
      // An oversized glyph is pinned one pixel inside the corner: at button width 17 and glyph
      // width 20 centring would give -1.
      if (Glyph->Width() > Full.Width() || Glyph->Height() > Full.Height()) {
        X = Full.Left + 1;
        Y = Full.Top + 1;
      }
      C.Draw(X + (FPressed ? 1 : 0), Y + (FPressed ? 1 : 0), *Glyph);
    }
    return;
  }
  switch (FButtonKind) {
  case bkEllipsis: {
    const TRect Full = Area;
    DrawEdge(C, Area, FPressed ? TEdge::Flat : TEdge::Raised, true);
    // At width 17 a dot is 17 / 8 = 2 pixels, and the dots start 4 apart, at 3, 7 and 11 from the
    // left; pressed, they move by 1.
    const int Side = std::max(1, FButtonWidth / 8);
    const int Shift = FPressed ? 1 : 0;
    const int CX = Full.Left + Full.Width() / 2 - Side / 2 + Shift;
    const int CY = Full.Top + Full.Height() / 2 - Side / 2 + Shift;
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBlack);
    for (int Dot = -1; Dot <= 1; ++Dot)
      C.FillRect(TRect{CX + Dot * 2 * Side, CY, CX + Dot * 2 * Side + Side, CY + Side});
    break;
  }
  case bkList:
    DrawFrameControl(C, Area, TFrameControlKind::ScrollDown,
                     TFrameControlState{!FActiveList, FPressed, FPressed});
    break;
  case bkUpDown: {
    // Halved as in TrackPressed, so that the half drawn as pressed is the half that steps; of 21
    // rows the upper button gets 10.
    const int Half = Area.Top + Area.Height() / 2;
    DrawFrameControl(C, TRect{Area.Left, Area.Top, Area.Right, Half}, TFrameControlKind::ScrollUp,
                     TFrameControlState{false, FPressed && !FStepDown, false});
    DrawFrameControl(C, TRect{Area.Left, Half, Area.Right, Area.Bottom},
                     TFrameControlKind::ScrollDown,
                     TFrameControlState{false, FPressed && FStepDown, false});
    break;
  }
  case bkNone:
  case bkTrackBar:
    break;
  }
}

} // namespace nv
