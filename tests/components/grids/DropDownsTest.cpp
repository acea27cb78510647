// The drop-down value editors and the cell adapters that make them: the
// calculator's engine, the calendar's layout and steps, the time panel.
#include <gtest/gtest.h>

#include "components/grids/KaCalculator.h"
#include "components/grids/KaCalendar.h"
#include "components/grids/KaOverEditor.h"
#include "components/grids/KaTime.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"

#include <memory>
#include <string>

namespace nv::test {
namespace {

TEST(CellAdapters, ValidCharactersByKind)
{
  // The adapters are all held as TKaOverEditor pointers in the table, so each IsValidChar call
  // goes through the common base.
  TKaOverEditor Base(nullptr);
  TKaOverCalendar Date(nullptr);
  TKaOverTime Time(nullptr);
  TKaOverCalculator Number(nullptr);
  struct TCase
  {
    TKaOverEditor *Adapter;
    char32_t Key;
    bool Valid;
  };
  // The base adapter takes even a letter, while the others narrow the choice: digits for a date
  // but no slash, a colon for a time, an exponent's E and a point for a number. The accented
  // letter checks that a character beyond ASCII is refused as well.
  const TCase Cases[] = {{&Base, 'Z', true},   {&Date, '7', true},    {&Date, '/', false},
                         {&Time, ':', true},   {&Time, 'a', false},   {&Number, 'E', true},
                         {&Number, '.', true}, {&Number, 'x', false}, {&Number, U'\u00e9', false}};
  for (const TCase &C : Cases)
    EXPECT_EQ(C.Adapter->IsValidChar(C.Key), C.Valid) << char(C.Key);
  EXPECT_EQ(Base.GetValue(), TVariant::Null());
  // Until its pop-up exists the date adapter answers an empty string, whereas the base adapter
  // answers Null. Code that tests for one of them misses the other.
  EXPECT_EQ(Date.GetValue(), TVariant("")) << "before its pop-up";
  EXPECT_EQ(Base.GetGlyph(), nullptr);
  ASSERT_NE(Date.GetGlyph(), nullptr);
  EXPECT_EQ(Date.GetGlyph()->Width(), 14);
}

TEST(CellAdapters, ThePopupIsMadeOnceAndScaledToTheScreen)
{
  // Declared before the adapter it owns, so that it is destroyed after it.
  TWinControl Host(nullptr);
  TKaOverCalculator Number(&Host);
  Screen().SetPixelsPerInch(120);
  TKaPopupWindow *Popup = Number.GetPopup();
  // Set back before ASSERT_NE, which leaves the test when it fails and would otherwise carry 120
  // into later tests.
  Screen().SetPixelsPerInch(0);
  ASSERT_NE(Popup, nullptr);
  // The same pointer comes back although the screen's setting has changed since, so the scaling of
  // the first call stays.
  EXPECT_EQ(Number.GetPopup(), Popup);
  // Multiplying first matters in whole numbers: 104 * 120 / 96 is 130, while 120 / 96 alone would
  // be cut to 1. The font keeps its 8 points.
  EXPECT_EQ(Popup->Width(), 104 * 120 / 96);
  EXPECT_EQ(Popup->Font().Size(), 8);
  EXPECT_TRUE(Popup->Font().Style().Contains(fsBold));
  EXPECT_TRUE(Number.OwnsWindow(Popup, nullptr));
  EXPECT_FALSE(Number.OwnsWindow(&Host, nullptr));
}

// A pop-up whose value is always empty, which leaves only the window's own mouse handling to be
// tested.
class TTestPopup : public TKaPopupWindow
{
public:
  using TKaPopupWindow::TKaPopupWindow;
  TVariant GetValue() override { return {}; }
  void SetValue(const TVariant &) override {}
};

TEST(CellAdapters, AReleaseOutsideThePopupGivesUp)
{
  TWinControl Host(nullptr);
  TTestPopup Popup(&Host);
  // With a width of 50, the release at x = 10 falls inside and reports true, and the one at x = 70
  // falls outside and reports false.
  Popup.SetBounds(0, 0, 50, 40);
  std::vector<bool> Closes;
  Popup.OnCloseUp = [&](TObject *, bool Accept) { Closes.push_back(Accept); };
  Popup.Show();
  SendMouseUp(Popup, mbLeft, {}, 10, 10);
  SendMouseUp(Popup, mbLeft, {}, 70, 10);
  EXPECT_EQ(Closes, (std::vector<bool>{true, false}));
}

// --- The calculator --------------------------------------------------------------

std::string Calculate(const std::string &Keys)
{
  // A new panel for each string, so no pending operator or error passes from one case to the next.
  // The cast through unsigned char keeps a byte above 127 from turning into a huge code where char
  // is signed.
  TKaCalculatorPanel Calc(nullptr);
  Calc.SetBeepOnError(false);
  for (char K : Keys)
    Calc.CalcKey(char32_t((unsigned char)K));
  return Calc.DisplayText();
}

TEST(Calculator, KeySequences)
{
  struct TCase
  {
    const char *Keys;
    const char *Shows;
  };
  // Operators work from left to right without precedence: in "2+3*4=" the sum 5 is formed first
  // and then multiplied to 20. A percentage after a plus is taken of the first number, so 200+50%
  // adds 100, while 50*10% is 50 times 0.1. The underscore changes the sign, which is why "4_Q"
  // asks for the root of -4 and fails. Deleting the only digit of -5 leaves "0", not a lone minus,
  // and a second decimal point is ignored.
  const TCase Cases[] = {{"2+3*4=", "20"},   {"1/0=", "Error"}, {"1/0=5+", "Error"}, {"1/0=C", "0"},
                         {"200+50%", "300"}, {"50*10%", "5"},   {"4_Q", "Error"},    {"9Q", "3"},
                         {"0R", "Error"},    {"4R", "0.25"},    {"5_\b", "0"},       {"12\b", "1"},
                         {"1.5.2", "1.52"},  {"3,5", "3.5"},    {"7-9=", "-2"},      {"8\r", "8"},
                         {"2+\x1b", "0"},    {"q", "0"}};
  for (const TCase &C : Cases)
    EXPECT_EQ(Calculate(C.Keys), C.Shows) << C.Keys;
}

TEST(Calculator, ASixteenthDigitBeeps)
{
  TKaCalculatorPanel Calc(nullptr);
  for (int I = 0; I < 15; ++I)
    Calc.CalcKey('1');
  // BeepCount runs on across tests, so only the difference counts. The sixteenth digit must beep
  // once and leave the fifteen as they are.
  const int Beeps = BeepCount();
  Calc.CalcKey('1');
  EXPECT_EQ(BeepCount() - Beeps, 1);
  EXPECT_EQ(Calc.DisplayText(), std::string(15, '1'));
}

TEST(Calculator, AnErrorTakesOnlyAClear)
{
  TWinControl Host(nullptr);
  TKaPopupCalculator Popup(&Host);
  TKaLocCalculator &Calc = Popup.Calculator();
  Calc.SetBeepOnError(false);
  int Results = 0;
  // Takes the place of any handler that was set for OnResult, and counts how often the calculator
  // reports a result.
  Calc.OnResult = [&](TObject *, TModalResult) { ++Results; };
  for (char32_t K : {U'1', U'/', U'0', U'='})
    Calc.CalcKey(K);
  EXPECT_EQ(Calc.Status(), TCalcStatus::Error);
  EXPECT_EQ(Results, 0) << "the error keeps the drop-down open";
  // The display says "Error", but the value handed to the cell is 0.0, so the text never gets into
  // it.
  EXPECT_EQ(Popup.GetValue(), TVariant(0.0));
  Calc.CalcKey('7');
  EXPECT_EQ(Calc.DisplayText(), "Error");
  char32_t Esc = 27;
  Popup.PopupKeyPress(Esc);
  EXPECT_EQ(Calc.DisplayText(), "0");
  // In this state the next digit begins a new number rather than adding to the shown "0".
  EXPECT_EQ(Calc.Status(), TCalcStatus::First);
}

TEST(Calculator, TheDropDownStartsFromTheCellsValue)
{
  TWinControl Host(nullptr);
  TKaPopupCalculator Popup(&Host);
  Popup.SetValue(TVariant("12.5"));
  EXPECT_EQ(Popup.GetPopupText(), "12.5");
  Popup.Calculator().CalcKey('3');
  EXPECT_EQ(Popup.GetPopupText(), "3") << "the next digit starts anew";
  // Null and text that is no number both end as 0 instead of raising an error or keeping the
  // earlier value.
  Popup.SetValue(TVariant::Null());
  EXPECT_EQ(Popup.GetPopupText(), "0");
  Popup.SetValue(TVariant("many"));
  EXPECT_EQ(Popup.GetValue(), TVariant(0.0));
  // Typed keys press the pad's buttons where the user sees it, down then
  // up: "2", "+", "3", then Enter as "=".
  std::string Presses;
  // Each button writes its caption after "v" for down and "^" for up, so the string shows the
  // order as well as the keys. B is captured by value because it changes with every turn of the
  // loop.
  for (TKaCalcButton *B : Popup.Calculator().Buttons()) {
    B->OnMouseDown = [&, B](TObject *, TMouseButton, TShiftState, int, int) {
      Presses += "v" + B->Caption();
    };
    B->OnMouseUp = [&, B](TObject *, TMouseButton, TShiftState, int, int) {
      Presses += "^" + B->Caption();
    };
  }
  for (char32_t K : {U'2', U'+', U'3', U'\r'}) {
    char32_t Key = K;
    Popup.PopupKeyPress(Key);
  }
  // The sum comes out right although both mouse handlers now only record, so the keys' effect does
  // not depend on them.
  EXPECT_EQ(Popup.GetPopupText(), "5");
  EXPECT_EQ(Presses, "v2^2v+^+v3^3v=^=");
  EXPECT_EQ(Popup.Calculator().Buttons().size(), 19u);
}

// --- The calendar ------------------------------------------------------------------

TEST(Calendar, MonthLengths)
{
  // A year divisible by 4 is a leap year unless it is divisible by 100 but not by 400: 2000 and
  // 2004 have 29 days in February, 1900 and 2100 have 28.
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2004, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
}

TEST(Calendar, TheFirstStandsUnderItsWeekday)
{
  TKaCalendar Cal(nullptr);
  Cal.SetCalendarDate(EncodeDate(2025, 6, 15)); // 1 June 2025 is a Sunday
  EXPECT_EQ(Cal.StartOfWeek(), Mon);
  EXPECT_EQ(Cal.HeaderText(0), "Mon");
  // Cells are given as column and row, with the days from row 1 on. With Monday in column 0,
  // Sunday the 1st stands in column 6 and the cells before it answer 0. The 2nd opens row 2, and
  // four weeks later the 30th opens row 6.
  EXPECT_EQ(Cal.DayInCell(6, 1), 1);
  EXPECT_EQ(Cal.DayInCell(0, 1), 0);
  EXPECT_EQ(Cal.DayInCell(0, 2), 2);
  EXPECT_EQ(Cal.DayInCell(0, 6), 30);
  EXPECT_EQ(Cal.Col(), 6);
  EXPECT_EQ(Cal.Row(), 3) << "the 15th, a Sunday";
  // The date stays the same but the days are laid out anew, so the 1st moves from column 6 to
  // column 0.
  Cal.SetStartOfWeek(Sun);
  EXPECT_EQ(Cal.HeaderText(0), "Sun");
  EXPECT_EQ(Cal.DayInCell(0, 1), 1);
}

TEST(Calendar, TheCurrentCellFollowsTheDayAcrossRowsAndMonths)
{
  // Day by day with the arrow keys from 1 June 2025 (a Sunday) to the end of
  // July, and back; both week starts put first days in the last column.
  for (const TDayOfWeekName Start : {Mon, Sun}) {
    TKaCalendar Cal(nullptr);
    Cal.SetStartOfWeek(Start);
    Cal.SetCalendarDate(EncodeDate(2025, 6, 1));
    for (const std::uint16_t Key : {VK_RIGHT, VK_LEFT})
      for (int Step = 0; Step < 60; ++Step) {
        // The first step is already an awkward one when the week starts on Monday: from the 1st in
        // column 6, row 1, the current cell must go to column 0, row 2. Sixty steps reach 31 July,
        // and sixty back must end where they began.
        SendKeyDown(Cal, Key);
        ASSERT_EQ(Cal.DayInCell(Cal.Col(), Cal.Row()), Cal.Day())
            << "start " << int(Start) << ", " << DateToStr(Cal.CalendarDate());
      }
    EXPECT_EQ(Cal.CalendarDate(), EncodeDate(2025, 6, 1));
  }
}

TEST(Calendar, StepsKeepTheDayWithinTheMonth)
{
  TKaCalendar Cal(nullptr);
  Cal.SetCalendarDate(EncodeDate(2003, 1, 31));
  Cal.NextMonth();
  EXPECT_EQ(Cal.CalendarDate(), EncodeDate(2003, 2, 28));
  Cal.SetCalendarDate(EncodeDate(2004, 1, 31));
  Cal.NextMonth();
  EXPECT_EQ(Cal.CalendarDate(), EncodeDate(2004, 2, 29));
  // From 29 February 2004 a year's step lands in a year without that day and falls back to the
  // 28th. SetYear below follows the same rule.
  Cal.NextYear();
  EXPECT_EQ(Cal.CalendarDate(), EncodeDate(2005, 2, 28));
  Cal.SetCalendarDate(EncodeDate(2004, 2, 29));
  Cal.SetYear(2003);
  EXPECT_EQ(Cal.CalendarDate(), EncodeDate(2003, 2, 28)) << "no date error";
  Cal.SetCalendarDate(EncodeDate(2004, 3, 1));
  Cal.PrevDay();
  EXPECT_EQ(Cal.CalendarDate(), EncodeDate(2004, 2, 29));
  // Unlike the steps, these setters do not adjust a bad value: month 13 does not exist and
  // February 2004 has no 30th, so both calls leave the date alone.
  Cal.SetMonth(13);
  Cal.SetDay(30);
  EXPECT_EQ(Cal.CalendarDate(), EncodeDate(2004, 2, 29)) << "ignored";
  EXPECT_FALSE(Cal.UseCurrentDate());
}

TEST(Calendar, TheTitleBarsButtonsAndTitleLieAlongTheBar)
{
  // The bar is 185 wide inside the pop-up's 187 and its frame.
  TWinControl Host(nullptr);
  TKaPopupCalendar Popup(&Host);
  // The buttons stand 13 apart in two pairs, two at the left end and two at the right, at 159 and
  // 172. The first starts at -1, so that its edge lies over the bar's border.
  const int Lefts[4] = {-1, 12, 185 - 26, 185 - 13};
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(Popup.Button(I).Left(), Lefts[I]) << I;
  EXPECT_EQ(Popup.Button(3).Parent()->Width(), 185);
}

TEST(Calendar, PageKeysOfTheDropDown)
{
  TWinControl Host(nullptr);
  TKaPopupCalendar Popup(&Host);
  Popup.SetValue(TVariant::Date(EncodeDate(2010, 5, 20)));
  EXPECT_EQ(Popup.TitleText(), "May, 2010");
  std::uint16_t Key = VK_NEXT;
  // With Ctrl the page key moves by a year, without it by a month: May 2010 goes to May 2011 and
  // then back to April 2011.
  Popup.PopupKeyDown(Key, TShiftState{ssCtrl});
  EXPECT_EQ(Popup.GetValue(), TVariant::Date(EncodeDate(2011, 5, 20)));
  Key = VK_PRIOR;
  Popup.PopupKeyDown(Key, {});
  EXPECT_EQ(Popup.TitleText(), "April, 2011");
  Popup.SetValue(TVariant("not a date"));
  // Text that is no date gives today's date, not the April 2011 shown before.
  EXPECT_EQ(Popup.GetValue(), TVariant::Date(nv::Date()));
  EXPECT_EQ(Popup.Button(0).Hint(), "Preview year");
  EXPECT_EQ(Popup.Button(1).Hint(), "Preview month");
}

TEST(Dates, EncodeAndDecodeAgree)
{
  // Dates count days from 30 December 1899, so 1 January 1900 is 2. Days of the week count from 1
  // for Sunday.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(DayOfWeek(EncodeDate(2025, 6, 1)), 1);
  // The range runs from the year 2 to about 9839, within the years 1 to 9999. A step of 997 days
  // keeps the run short while the samples fall on different days, months and leap years.
  for (TDateTime D = -693000; D < 2900000; D += 997) {
    int Y = 0, M = 0, Dd = 0;
    DecodeDate(D, Y, M, Dd);
    ASSERT_EQ(EncodeDate(Y, M, Dd), D) << D;
  }
  EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 7)), "3/7/2024");
  EXPECT_EQ(StrToDate("3/7/2024"), EncodeDate(2024, 3, 7));
  TDateTime Bad = 0;
  // A day that the month lacks is refused with false, not moved to 1 March.
  EXPECT_FALSE(TryStrToDate("2/30/2024", Bad));
  EXPECT_EQ(TimeToStr(EncodeTime(9, 5, 7, 0)), "9:05:07");
}

// --- The time panel -----------------------------------------------------------------

TEST(TimePanel, ValuesThatAreNoTimeGiveMidnight)
{
  TWinControl Host(nullptr);
  TKaPopupTime Popup(&Host);
  EXPECT_EQ(Popup.Width(), 68) << "the long time format shows seconds";
  Popup.SetValue(TVariant("12:30:15"));
  EXPECT_EQ(Popup.Panel().Hours().Position(), 12);
  EXPECT_EQ(Popup.Panel().Minutes().Position(), 30);
  EXPECT_EQ(Popup.Panel().Seconds()->Position(), 15);
  for (const TVariant &V : {TVariant::Null(), TVariant(""), TVariant("noon")}) {
    // One o'clock is set first each time, so that midnight must come from the bad value and cannot
    // be left over from the turn before.
    Popup.SetValue(TVariant("1:00"));
    Popup.SetValue(V);
    EXPECT_EQ(Popup.GetValue(), TVariant::Date(0));
  }
  // An up-down's click changes the time; its wrap goes round.
  int Changes = 0;
  // Connected after the values were set, so it counts the up-down's click alone. One step back
  // from hour 0 gives 23 and must report a single change.
  Popup.Panel().OnChange = [&](TObject *) { ++Changes; };
  Popup.Panel().Hours().Step(btPrev);
  EXPECT_EQ(Popup.Panel().Hours().Position(), 23);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Popup.GetValue(), TVariant::Date(EncodeTime(23, 0, 0, 0)));
}

} // namespace
} // namespace nv::test
