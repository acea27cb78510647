/*
 * Shows one month as a grid of seven columns, with a header row and six weeks, and wraps it in a
 * drop-down with step buttons and a title. FDate is the one source of the day, month and year;
 * FMonthOffset is derived from it in UpdateCalendar and ties cells to days. A user's move in the
 * grid passes SelectCell, then Click, then SetDay and ChangeDate, which refreshes the grid and
 * raises OnChange; the drop-down uses that to renew its title. A choice or a cancel is reported
 * through OnResultClick.
 */
#include "components/grids/KaCalendar.h"

#include "components/grids/DropDownArt.h"
#include "platform/graphics/FrameControls.h"
#include "platform/gui/ExtCtrls.h"

#include <algorithm>

namespace nv {

namespace {

// The date with the day cut to the month's length.
TDateTime DateCut(int Year, int Month, int Day)
{
  // 31 March stepped back a month gives 28 or 29 February. Stepping forward again gives that same
  // day in March, as the 31st is not remembered.
  return EncodeDate(Year, Month, std::min(Day, DaysInMonth(Year, Month)));
}

} // namespace

TKaCalendar::TKaCalendar(TComponent *AOwner) : TCustomGrid(AOwner), FDate(nv::Date())
{
  SetColCount(7);
  SetRowCount(7);
  SetFixedCols(0);
  SetFixedRows(1);
  SetScrollBars(ssNone);
  TGridOptions O = Options();
  O.Exclude(goRangeSelect);
  O.Include(goDrawFocusSelected);
  SetOptions(O);
  UpdateCalendar();
}

TKaCalendar::~TKaCalendar()
{
  Destroying();
}

int TKaCalendar::Day() const
{
  int Y = 0, M = 0, D = 0;
  DecodeDate(FDate, Y, M, D);
  return D;
}

int TKaCalendar::Month() const
{
  int Y = 0, M = 0, D = 0;
  DecodeDate(FDate, Y, M, D);
  return M;
}

int TKaCalendar::Year() const
{
  int Y = 0, M = 0, D = 0;
  DecodeDate(FDate, Y, M, D);
  return Y;
}

// Clears FUseCurrentDate, since the date is now a chosen one, and raises OnChange last, when the
// grid already stands on the new day.
void TKaCalendar::ChangeDate(TDateTime Value)
{
  FDate = Value;
  FUseCurrentDate = false;
  UpdateCalendar();
  if (OnChange)
    OnChange(this);
}

void TKaCalendar::SetDay(int Value)
{
  if (Value < 1 || Value > DaysInMonth(Year(), Month()) || Value == Day())
    return;
  ChangeDate(EncodeDate(Year(), Month(), Value));
}

void TKaCalendar::SetMonth(int Value)
{
  if (Value < 1 || Value > 12 || Value == Month())
    return;
  ChangeDate(DateCut(Year(), Value, Day()));
}

void TKaCalendar::SetYear(int Value)
{
  if (Value < 1 || Value > 9999 || Value == Year())
    return;
  // 29 February of a leap year becomes the 28th in a common year.
  ChangeDate(DateCut(Value, Month(), Day()));
}

// Leaves FUseCurrentDate alone because SetUseCurrentDate sets it and then comes here; PrevDay and
// NextDay clear it themselves.
void TKaCalendar::SetCalendarDate(TDateTime Value)
{
  if (Value == FDate)
    return;
  FDate = Value;
  UpdateCalendar();
  if (OnChange)
    OnChange(this);
}

void TKaCalendar::SetStartOfWeek(TDayOfWeekName Value)
{
  if (Value == FStartOfWeek)
    return;
  FStartOfWeek = Value;
  UpdateCalendar();
}

void TKaCalendar::SetUseCurrentDate(bool Value)
{
  FUseCurrentDate = Value;
  if (Value)
    SetCalendarDate(nv::Date());
}

void TKaCalendar::SetWeekendColor(TColor Value)
{
  FWeekendColor = Value;
  Invalidate();
}

void TKaCalendar::SetWeekends(TDaysOfWeek Value)
{
  FWeekends = Value;
  UpdateCalendar();
}

void TKaCalendar::UpdateCalendar()
{
  // While this is set, SelectCell lets the move through on a read-only calendar and Click does not
  // write the day back into FDate.
  FUpdating = true;
  TDateTime First = EncodeDate(Year(), Month(), 1);
  // W is one more than the column of day 1, counted modulo 7. W = 3 gives offset -1 and puts day 1
  // in column 2. W = 0 means column 6 and needs -5; 2 - W would start the grid at day 2.
  const int W = (DayOfWeek(First) - int(FStartOfWeek) + 7) % 7;
  FMonthOffset = W == 0 ? -5 : 2 - W;
  // The inverse of DayInCell: with offset -1, day 15 gives index 16, so column 2 and row 3.
  const int Index = Day() - FMonthOffset;
  // In one move: a step through the column or the row alone may land on an
  // empty cell, which refuses selection and leaves the cell on another day.
  FocusCell(Index % 7, Index / 7 + 1, true);
  FUpdating = false;
  Invalidate();
}

// Returns 0 for the header row and for cells before the first or after the last day; SelectCell,
// Click and the day drawing take 0 as an empty cell.
int TKaCalendar::DayInCell(int ACol, int ARow) const
{
  if (ARow < 1 || ACol < 0 || ACol > 6)
    return 0;
  const int D = ACol + FMonthOffset + 7 * ARow - 7;
  return D < 1 || D > DaysInMonth(Year(), Month()) ? 0 : D;
}

std::string TKaCalendar::HeaderText(int ACol) const
{
  // The week wraps: with a start of 1, column 6 takes name 0. DrawDayCell finds a column's weekday
  // the same way.
  return FormatSettings().ShortDayNames[std::size_t((ACol + int(FStartOfWeek)) % 7)];
}

bool TKaCalendar::SelectCell(int ACol, int ARow)
{
  if (DayInCell(ACol, ARow) == 0 || (FReadOnly && !FUpdating))
    return false;
  return TCustomGrid::SelectCell(ACol, ARow);
}

void TKaCalendar::Click()
{
  if (!FUpdating)
    if (const int D = DayInCell(Col(), Row()))
      SetDay(D);
  TCustomGrid::Click();
}

void TKaCalendar::DblClick()
{
  TCustomGrid::DblClick();
  if (OnResultClick)
    OnResultClick(this, mrOk);
}

void TKaCalendar::Resize()
{
  TCustomGrid::Resize();
  const int Lines = Options().Contains(goVertLine) ? 6 * GridLineWidth() : 0;
  SetDefaultColWidth((Width() - Lines) / 7);
  SetDefaultRowHeight((Height() - 6 * GridLineWidth()) / 7);
}

void TKaCalendar::PrevDay()
{
  SetCalendarDate(FDate - 1);
  FUseCurrentDate = false;
}

void TKaCalendar::NextDay()
{
  SetCalendarDate(FDate + 1);
  FUseCurrentDate = false;
}

void TKaCalendar::PrevMonth()
{
  const int M = Month() == 1 ? 12 : Month() - 1;
  ChangeDate(DateCut(Month() == 1 ? Year() - 1 : Year(), M, Day()));
}

void TKaCalendar::NextMonth()
{
  const int M = Month() == 12 ? 1 : Month() + 1;
  ChangeDate(DateCut(Month() == 12 ? Year() + 1 : Year(), M, Day()));
}

void TKaCalendar::PrevYear()
{
  ChangeDate(DateCut(Year() - 1, Month(), Day()));
}

void TKaCalendar::NextYear()
{
  ChangeDate(DateCut(Year() + 1, Month(), Day()));
}

void TKaCalendar::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  const bool Plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  if (Plain) {
    switch (Key) {
    case VK_RETURN:
    case VK_ESCAPE:
      if (OnResultClick)
        OnResultClick(this, Key == VK_RETURN ? mrOk : mrCancel);
      break;
    case VK_LEFT:
    case VK_SUBTRACT:
      // Steps the date and not the cell, so the arrow keys cross month ends: right from 31 January
      // goes to 1 February. The return keeps the base grid from acting on the key as well.
      PrevDay();
      Key = 0;
      return;
    case VK_RIGHT:
    case VK_ADD:
      NextDay();
      Key = 0;
      return;
    case 'T':
      SetUseCurrentDate(true);
      Key = 0;
      return;
    default:
      break;
    }
  }
  TCustomGrid::KeyDown(Key, Shift);
}

void TKaCalendar::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
  if (ARow == 0) {
    TCanvas &C = Canvas();
    const std::string S = HeaderText(ACol);
    C.Brush().SetStyle(bsClear);
    C.Font().Assign(Font());
    C.TextOut(ARect.Left + (ARect.Width() - C.TextWidth(S)) / 2,
              ARect.Top + (ARect.Height() - C.TextHeight(S)) / 2, S);
    return;
  }
  DrawDayCell(ACol, ARow, ARect, AState);
}

void TKaCalendar::DrawDayCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
  const int D = DayInCell(ACol, ARow);
  if (D == 0)
    return;
  TCanvas &C = Canvas();
  // The font is set afresh for each day so that a highlight or weekend colour does not carry over
  // to the next cell.
  C.Font().Assign(Font());
  const bool Selected = ACol == Col() && ARow == Row();
  if (Selected) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clHighlight);
    C.FillRect(ARect);
    C.Font().SetColor(clHighlightText);
  } else if (FWeekends.Contains(TDayOfWeekName((ACol + int(FStartOfWeek)) % 7))) {
    C.Font().SetColor(FWeekendColor);
  }
  (void)AState;
  const std::string S = std::to_string(D);
  C.Brush().SetStyle(bsClear);
  C.TextOut(ARect.Left + (ARect.Width() - C.TextWidth(S)) / 2,
            ARect.Top + (ARect.Height() - C.TextHeight(S)) / 2, S);
}

void TKaLocCalendar::DrawDayCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
  TKaCalendar::DrawDayCell(ACol, ARow, ARect, AState);
  int Y = 0, M = 0, D = 0;
  DecodeDate(nv::Date(), Y, M, D);
  // D is at least 1, so the empty cells, which give 0, cannot match.
  if (Y == Year() && M == Month() && DayInCell(ACol, ARow) == D) {
    TRect Frame = ARect;
    Frame3D(Canvas(), Frame, clBtnShadow, clBtnHighlight, 1);
  }
}

// --- The drop-down --------------------------------------------------------------

TKaPopupCalendar::TKaPopupCalendar(TWinControl *AOwner) : TKaPopupWindow(AOwner)
{
  SetBounds(0, 0, 187, 124);
  SetColor(clBtnFace);
  Font().SetName("MS Sans Serif");
  Font().SetSize(8);
  Font().SetColor(clBtnText);
  SetShowHint(AOwner && AOwner->ShowHint());
  auto *Client = new TPanel(this);
  Client->SetParent(this);
  Client->SetBevelOuter(bvNone);
  Client->SetAlign(alClient);
  auto *Bar = new TPanel(this);
  Bar->SetParent(Client);
  Bar->SetBevelOuter(bvNone);
  Bar->SetAlign(alTop);
  Bar->SetHeight(18);
  FCalendar = new TKaLocCalendar(this);
  FCalendar->SetParent(Client);
  FCalendar->SetAlign(alClient);
  FCalendar->SetBorderStyle(bsNone);
  FCalendar->SetOptions(TGridOptions{goFixedHorzLine, goDrawFocusSelected});
  FCalendar->SetFixedColor(FCalendar->Color());
  FCalendar->SetUseCurrentDate(false);
  FCalendar->Font().Assign(Font());
  // The handler needs FTitle, which is created further down, so the date must not change before
  // then.
  FCalendar->OnChange = [this](TObject *) { UpdateTitle(); };
  FCalendar->OnMouseUp = [this](TObject *, TMouseButton Button, TShiftState Shift, int X, int Y) {
    int ACol = -1, ARow = -1;
    // Closes only on a plain left click over a real day; the header and the empty cells give 0
    // from DayInCell and leave the window open.
    if (Button == mbLeft && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
        !Shift.Contains(ssAlt) && FCalendar->MouseToCell(X, Y, ACol, ARow) &&
        FCalendar->DayInCell(ACol, ARow) > 0)
      CloseUp(true);
  };
  struct TStep
  {
    bool Left, Double;
    const char *Hint;
    void (TKaCalendar::*Go)();
  };
  static const TStep Steps[4] = {{true, true, "Preview year", &TKaCalendar::PrevYear},
                                 {true, false, "Preview month", &TKaCalendar::PrevMonth},
                                 {false, false, "Next month", &TKaCalendar::NextMonth},
                                 {false, true, "Next year", &TKaCalendar::NextYear}};
  // Placed along the bar, inside the window's frame.
  const int Lefts[4] = {-1, 12, Bar->Width() - 26, Bar->Width() - 13};
  // The buttons are 14 wide and stand 13 apart, so neighbours share a border pixel. A bar 187 wide
  // puts the right pair at 161 and 174, which is why the bar needs its final width before the
  // positions are worked out.
  for (int I = 0; I < 4; ++I) {
    auto *B = new TSpeedButton(this);
    B->SetParent(Bar);
    B->SetBounds(Lefts[I], -1, 14, 14);
    TBitmap Arrow;
    DrawStepArrow(Arrow, Steps[I].Left, Steps[I].Double);
    B->SetGlyph(Arrow);
    B->SetHint(Steps[I].Hint);
    const auto Go = Steps[I].Go;
    B->OnClick = [this, Go](TObject *) { (FCalendar->*Go)(); };
    FButtons[I] = B;
  }
  FTitle = new TLabel(this);
  FTitle->SetParent(Bar);
  FTitle->SetAlignment(taCenter);
  FTitle->SetAutoSize(false);
  FTitle->SetBounds(29, 1, Bar->Width() - 58, 14);
  FTitle->OnDblClick = [this](TObject *) { FCalendar->SetUseCurrentDate(true); };
  UpdateTitle();
}

TKaPopupCalendar::~TKaPopupCalendar()
{
  Destroying();
}

std::string TKaPopupCalendar::TitleText() const
{
  return FormatSettings().LongMonthNames[std::size_t(FCalendar->Month() - 1)] + ", " +
         std::to_string(FCalendar->Year());
}

void TKaPopupCalendar::UpdateTitle()
{
  FTitle->SetCaption(TitleText());
}

TVariant TKaPopupCalendar::GetValue()
{
  return TVariant::Date(FCalendar->CalendarDate());
}

void TKaPopupCalendar::SetValue(const TVariant &Value)
{
  // Today is the fallback for Null, for other types and for a string that is not a date. It is
  // assigned again after a failed parse in case D was changed.
  TDateTime D = nv::Date();
  if (Value.VarType() == varDate || Value.VarType() == varDouble || Value.VarType() == varInteger)
    D = Value.AsDouble();
  else if (Value.VarType() == varString && !TryStrToDate(Value.AsString(), D))
    D = nv::Date();
  FCalendar->SetCalendarDate(D);
  UpdateTitle();
}

// Only reports the outcome; the sender is the popup, while KeyDown and DblClick pass the calendar.
void TKaPopupCalendar::CloseUp(bool Accept)
{
  if (FCalendar->OnResultClick)
    FCalendar->OnResultClick(this, Accept ? mrOk : mrCancel);
}

void TKaPopupCalendar::PopupKeyDown(std::uint16_t &Key, TShiftState Shift)
{
  const bool Ctrl = Shift.Contains(ssCtrl);
  if (Key == VK_PRIOR) {
    Ctrl ? FCalendar->PrevYear() : FCalendar->PrevMonth();
    Key = 0;
  } else if (Key == VK_NEXT) {
    Ctrl ? FCalendar->NextYear() : FCalendar->NextMonth();
    Key = 0;
  } else {
    FCalendar->KeyDown(Key, Shift);
  }
}

void TKaPopupCalendar::PopupKeyPress(char32_t &Key)
{
  // Covers Shift+T too, which the calendar's KeyDown does not take. After a plain T the date is
  // already today, so SetCalendarDate returns without a second event.
  if (Key == 't' || Key == 'T')
    FCalendar->SetUseCurrentDate(true);
  Key = 0;
}

} // namespace nv
