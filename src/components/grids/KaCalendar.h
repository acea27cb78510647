// The month calendar and its drop-down: `TKaCalendar`, a 7 x 7 grid (a
// header row of day names, six weeks) with a chosen day; `TKaLocCalendar`,
// which also frames today; `TKaPopupCalendar`, the drop-down with a title
// bar (year and month steps, "MMMM, YYYY").
#pragma once

#include "components/grids/KaPopupWindow.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/DateTimes.h"

namespace nv {

enum TDayOfWeekName
{
  Sun,
  Mon,
  Tue,
  Wed,
  Thu,
  Fri,
  Sat
};
using TDaysOfWeek = TFlagSet<TDayOfWeekName>;

class TKaCalendar : public TCustomGrid
{
public:
  explicit TKaCalendar(TComponent *AOwner);
  ~TKaCalendar() override;

  TDateTime CalendarDate() const { return FDate; }
  void SetCalendarDate(TDateTime Value);
  int Day() const;
  int Month() const;
  int Year() const;
  // Values below 1 (a month above 12, a day past the month) are ignored; a
  // new month or year cuts the day to the month's length. Each change
  // switches UseCurrentDate off.
  void SetDay(int Value);
  void SetMonth(int Value);
  void SetYear(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TDayOfWeekName StartOfWeek() const { return FStartOfWeek; }
  void SetStartOfWeek(TDayOfWeekName Value);
  bool UseCurrentDate() const { return FUseCurrentDate; }
  void SetUseCurrentDate(bool Value);
  TColor WeekendColor() const { return FWeekendColor; }
  void SetWeekendColor(TColor Value);
  TDaysOfWeek Weekends() const { return FWeekends; }
  void SetWeekends(TDaysOfWeek Value);

  // The day in a cell (column, data row from 1), 0 when the cell is empty.
  int DayInCell(int ACol, int ARow) const;
  // The day names' row: the short name of the column's weekday.
  std::string HeaderText(int ACol) const;

  void PrevDay();
  void NextDay();
  // Keep the day, cut to the target month's length (29 February goes to
  // the 28th in a common year).
  void PrevMonth();
  void NextMonth();
  void PrevYear();
  void NextYear();

  // The work the calendar's keys do (also handed on by a drop-down).
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

  TNotifyEvent OnChange;
  // mrOk when the user chose, mrCancel when they gave up.
  TKaResultEvent OnResultClick;

protected:
  void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  void Click() override;
  void DblClick() override;
  void Resize() override;
  virtual void DrawDayCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState);

private:
  void ChangeDate(TDateTime Value);
  void UpdateCalendar();
  int FMonthOffset = 0;
  bool FUpdating = false;
  TDateTime FDate;
  bool FReadOnly = false;
  TDayOfWeekName FStartOfWeek = Mon;
  bool FUseCurrentDate = true;
  TColor FWeekendColor = clRed;
  TDaysOfWeek FWeekends{Sun};
};

class TKaLocCalendar : public TKaCalendar
{
public:
  using TKaCalendar::TKaCalendar;

protected:
  void DrawDayCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
};

class TKaPopupCalendar : public TKaPopupWindow
{
public:
  explicit TKaPopupCalendar(TWinControl *AOwner);
  ~TKaPopupCalendar() override;

  TKaLocCalendar &Calendar() const { return *FCalendar; }
  // The title: "MMMM, YYYY".
  std::string TitleText() const;
  TSpeedButton &Button(int Index) const { return *FButtons[Index]; }

  TVariant GetValue() override;
  void SetValue(const TVariant &Value) override;
  void CloseUp(bool Accept) override;
  void PopupKeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void PopupKeyPress(char32_t &Key) override;

private:
  void UpdateTitle();
  TKaLocCalendar *FCalendar;
  TLabel *FTitle;
  TSpeedButton *FButtons[4];
};

} // namespace nv
