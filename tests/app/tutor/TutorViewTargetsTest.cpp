// Where a lesson aims inside a score view: a page's corner (its offsets
// count twice), the ruler markers by name, and the scroll bars' buttons.
#include <gtest/gtest.h>

#include "app/tutor/LessonScript.h"
#include "app/tutor/TicherModule.h"
#include "view/ViewFixture.h"

namespace nv {
namespace {

using TutorViewTargets = test::ViewFixture;

TEST_F(TutorViewTargets, PagesMarkersAndScrollBars)
{
  Attach(3);
  Score.SetMinPages(2);
  TGuardedComponent Target;
  auto PointOf = [&](const TLessonStep &Step, TPoint Pointer) {
    Target.Set(View);
    TPoint P{-1, -1};
    EXPECT_TRUE(LessonTargetPoint(Target, Step, Pointer, P));
    return P;
  };
  auto Screen = [&](TPoint Client) { return View->ClientToScreen(Client); };

  TLessonStep Page;
  Page.PageText = "1";
  Page.X = 10;
  Page.Y = 5;
  const TPoint Corner = Screen(View->GetPageOrigin(1));
  EXPECT_EQ(PointOf(Page, {0, 0}), (TPoint{Corner.X + 20, Corner.Y + 10}));
  Page.PageText = "page one"; // no number: the first page
  const TPoint First = Screen(View->GetPageOrigin(0));
  EXPECT_EQ(PointOf(Page, {0, 0}), (TPoint{First.X + 20, First.Y + 10}));

  TLessonStep Rule;
  const char *Markers[] = {"staffleft", "StaffRight", "STAFFTOP", "measure", "dole"};
  for (int M = 1; M <= 5; ++M) {
    Rule.Rule = Markers[M - 1];
    EXPECT_EQ(PointOf(Rule, {0, 0}), Screen(View->GetRuleMarkerPoint(M))) << Rule.Rule;
  }
  Rule.Rule = "middle"; // no marker of that name: the pointer stays
  EXPECT_EQ(PointOf(Rule, {300, 200}), (TPoint{300, 200}));

  // A scroll bar's button; the bar becomes the component.
  TLessonStep Scroll;
  Scroll.Scroll = "horizontal";
  Scroll.ButtonText = "1";
  TPoint Button = View->ScreenToClient({0, 0});
  View->GetScrollBarPoint(true, 1, Button);
  EXPECT_EQ(PointOf(Scroll, {0, 0}), Screen(Button));
  EXPECT_EQ(Target.Get(), &View->HorzBar());
  Scroll.Scroll = "up";
  Scroll.ButtonText = "";
  Button = View->ScreenToClient({0, 0});
  View->GetScrollBarPoint(false, 0, Button);
  EXPECT_EQ(PointOf(Scroll, {0, 0}), Screen(Button));
  EXPECT_EQ(Target.Get(), &View->VertBar());
}

} // namespace
} // namespace nv
