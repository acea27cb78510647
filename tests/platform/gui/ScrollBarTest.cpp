/*
 * Checks the range rules of a scroll bar and the events it raises for positions set by code, for
 * user actions and for thumb drags. ScrollLog hooks a bar's OnScroll and OnChange, so the tests
 * can compare the codes and positions offered with where the bar ends up. Position changes made by
 * code raise OnChange alone; user scrolls first offer their target to OnScroll, which may alter
 * it.
 */
#include <gtest/gtest.h>

#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/ScrollBar.h"
#include "platform/rtl/Exceptions.h"

#include <string>
#include <vector>

namespace nv {
namespace {

struct ScrollLog
{
  std::vector<std::pair<TScrollCode, int>> Scrolls;
  int Changes = 0;
  // The handlers keep a pointer to this log, so it must stay in place while the bar can still
  // scroll. Pos is recorded but not altered, which lets the bar go where it meant to.
  void Attach(TScrollBar &Bar)
  {
    Bar.OnScroll = [this](TObject *, TScrollCode Code, int &Pos) {
      Scrolls.emplace_back(Code, Pos);
    };
    Bar.OnChange = [this](TObject *) { ++Changes; };
  }
};

TEST(TScrollBar, RangeRulesOfThePlatform)
{
  TScrollBar Bar(nullptr);
  EXPECT_EQ(Bar.Kind(), sbHorizontal);
  EXPECT_EQ((TRect{0, 0, Bar.Width(), Bar.Height()}), Rect(0, 0, 121, 17));
  EXPECT_EQ(Bar.Min(), 0);
  EXPECT_EQ(Bar.Max(), 100);
  EXPECT_EQ(Bar.PageSize(), 0);
  EXPECT_TRUE(Bar.TabStop());
  ScrollLog Log;
  Log.Attach(Bar);

  Bar.SetPosition(150); // clamped into Min..Max
  EXPECT_EQ(Bar.Position(), 100);
  Bar.SetPosition(-5);
  EXPECT_EQ(Bar.Position(), 0);
  Bar.SetPosition(0); // unchanged: no OnChange
  // The two changes are 0 to 100 and 100 to 0; both were clamped, and the third call found the
  // position already at 0.
  EXPECT_EQ(Log.Changes, 2);

  Bar.SetPageSize(30);
  EXPECT_EQ(Bar.PageSize(), 30);
  Bar.SetPageSize(101); // larger than Max: ignored
  EXPECT_EQ(Bar.PageSize(), 30);
  Bar.SetPageSize(-4);
  EXPECT_EQ(Bar.PageSize(), 0);
  Bar.SetPageSize(30);
  EXPECT_THROW(Bar.SetMax(20), Exception); // below the page
  // The arguments are position, Min and Max, so this asks for a Min of 50 above a Max of 40. The
  // refused calls leave the old range whole, as the next two lines check.
  EXPECT_THROW(Bar.SetParams(0, 50, 40), Exception);
  EXPECT_EQ(Bar.Max(), 100);
  EXPECT_EQ(Bar.Min(), 0);
  Bar.SetParams(70, 10, 60); // the position follows the new range
  EXPECT_EQ(Bar.Position(), 60);
  EXPECT_EQ(Bar.Min(), 10);
  EXPECT_TRUE(Log.Scrolls.empty()); // only the user's scrolls ask OnScroll

  Bar.SetKind(sbVertical);
  // Turning the bar swaps its sides: 121 by 17 becomes 17 by 121.
  EXPECT_EQ((TSize{Bar.Width(), Bar.Height()}), (TSize{17, 121}));
}

TEST(TScrollBar, UserScrollsAskOnScrollWithTheirCodeAndTarget)
{
  // (action, position before) -> code and the position OnScroll is offered.
  struct Case
  {
    TScrollBarAction Action;
    int Before;
    TScrollCode Code;
    int Offered;
  } Cases[] = {
      {TScrollBarAction::LineDown, 50, scLineDown, 53},
      {TScrollBarAction::LineUp, 50, scLineUp, 47},
      {TScrollBarAction::LineUp, 1, scLineUp, 0}, // clamped to Min first
      {TScrollBarAction::PageDown, 50, scPageDown, 70},
      {TScrollBarAction::PageDown, 190, scPageDown, 200}, // to Max, not Max - PageSize
      {TScrollBarAction::PageUp, 50, scPageUp, 30},
      {TScrollBarAction::Home, 50, scTop, 0},
      {TScrollBarAction::End, 50, scBottom, 200},
  };
  for (const Case &K : Cases) {
    TScrollBar Bar(nullptr);
    Bar.SetParams(K.Before, 0, 200);
    Bar.SetPageSize(40);
    Bar.SetSmallChange(3);
    Bar.SetLargeChange(20);
    ScrollLog Log;
    Log.Attach(Bar);
    SendScrollAction(Bar, K.Action);
    ASSERT_EQ(Log.Scrolls.size(), 1u) << int(K.Action);
    EXPECT_EQ(Log.Scrolls[0].first, K.Code);
    EXPECT_EQ(Log.Scrolls[0].second, K.Offered) << int(K.Action) << " from " << K.Before;
    EXPECT_EQ(Bar.Position(), K.Offered);
  }

  // The handler decides where the bar goes.
  TScrollBar Bar(nullptr);
  Bar.SetParams(10, 0, 100);
  // Pos is a reference: what the handler leaves in it becomes the new position, in place of the
  // line step.
  Bar.OnScroll = [](TObject *, TScrollCode, int &Pos) { Pos = 42; };
  int Changes = 0;
  Bar.OnChange = [&](TObject *) { ++Changes; };
  SendScrollAction(Bar, TScrollBarAction::LineDown);
  EXPECT_EQ(Bar.Position(), 42);
  EXPECT_EQ(Changes, 1);
}

TEST(TScrollBar, DraggingTheThumbTracksThenSettlesAndEnds)
{
  TScrollBar Bar(nullptr);
  Bar.SetParams(0, 0, 1000);
  Bar.SetPageSize(100);
  ScrollLog Log;
  Log.Attach(Bar);
  std::vector<TMouseButton> Ups;
  Bar.OnMouseUp = [&](TObject *, TMouseButton B, TShiftState, int, int) { Ups.push_back(B); };
  DragScrollThumb(Bar, 400);
  // The drag must give at least three entries, and the check of the last but one below would index
  // out of range on a shorter log.
  ASSERT_GE(Log.Scrolls.size(), 3u);
  EXPECT_EQ(Log.Scrolls.front(), (std::pair<TScrollCode, int>{scTrack, 400}));
  EXPECT_EQ(Log.Scrolls[Log.Scrolls.size() - 2], (std::pair<TScrollCode, int>{scPosition, 400}));
  EXPECT_EQ(Log.Scrolls.back(), (std::pair<TScrollCode, int>{scEndScroll, 400}));
  EXPECT_EQ(Bar.Position(), 400);
  EXPECT_EQ(Ups, (std::vector<TMouseButton>{mbLeft}));

  // The thumb reaches no further than Max - PageSize + 1.
  Log.Scrolls.clear();
  DragScrollThumb(Bar, 5000);
  // 1000 - 100 + 1 = 901, so the 5000 asked for is already cut in the first scTrack.
  EXPECT_EQ(Log.Scrolls.front(), (std::pair<TScrollCode, int>{scTrack, 901}));
}

TEST(TScrollBar, APressOnTheBarRaisesOnMouseDown)
{
  TScrollBar Bar(nullptr);
  int Downs = 0;
  Bar.OnMouseDown = [&](TObject *Sender, TMouseButton, TShiftState, int, int) {
    EXPECT_EQ(Sender, &Bar);
    ++Downs;
  };
  SendMouseDown(Bar, mbLeft, {}, 60, 8);
  SendMouseUp(Bar, mbLeft, {}, 60, 8);
  EXPECT_EQ(Downs, 1);
}

} // namespace
} // namespace nv
