/*
 * Drives controls with synthetic input and compares what reached them with an expected list. A
 * probe control overrides the virtual handlers and writes each call as a short text into a log,
 * while its painting records the clip rectangle and fills a fixed red area that screenshots can
 * look for. A fixture puts one probe in a shown window, turns the message loop and empties the
 * log, so those tests start from a known state. The remaining tests build their own controls to
 * check bounds, visibility, alignment, ownership and see-through backgrounds. Log comparisons
 * cover the whole list, so a missing, extra or reordered call fails.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GuiTestHooks.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <string>
#include <vector>

namespace nv {
namespace {

// A custom control that logs what reaches its virtual handlers.
class TProbe : public TCustomControl
{
public:
  using TCustomControl::TCustomControl;
  // Reports the deletion through a flag outside the object, since the probe itself can no longer
  // be asked. The flag must outlive the probe.
  ~TProbe() override
  {
    if (Freed)
      *Freed = true;
  }

  // One entry for each logged handler call, in order of arrival. Tests clear it after setup steps
  // whose resize or focus entries would spoil the comparison.
  std::vector<std::string> Log;
  std::vector<TRect> PaintClips;
  // Not owned; null means that nobody wants to hear of the deletion.
  bool *Freed = nullptr;
  bool FailPaint = false;
  bool SwallowKeys = false;

protected:
  // The clip is recorded before the possible failure, so a failing paint still counts. The right
  // and bottom edges of the fill are exclusive: it colours x 10 to 29 and y 10 to 19, which the
  // pixel checks rely on.
  void Paint() override
  {
    PaintClips.push_back(Canvas().ClipRect());
    if (FailPaint)
      throw Exception("Paint failed");
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect(Rect(10, 10, 30, 20));
  }
  // Logs the code as it arrived, then may zero it. Key is a reference, so the base method, which
  // calls OnKeyDown, gets the changed value.
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override
  {
    Log.push_back("down " + std::to_string(Key) + Mods(Shift));
    if (SwallowKeys)
      Key = 0;
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyUp(std::uint16_t &Key, TShiftState Shift) override
  {
    Log.push_back("up " + std::to_string(Key) + Mods(Shift));
  }
  // Logs the character as its decimal code point, so "a" becomes "press 97".
  void KeyPress(char32_t &Key) override { Log.push_back("press " + std::to_string(Key)); }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
  {
    Log.push_back("mousedown " + std::to_string(Button) + Mods(Shift) + At(X, Y));
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override
  {
    Log.push_back("mouseup " + std::to_string(Button) + Mods(Shift) + At(X, Y));
  }
  void MouseMove(TShiftState Shift, int X, int Y) override
  {
    Log.push_back("move" + Mods(Shift) + At(X, Y));
  }
  // Accepts only turns with a positive delta. Returning false for the others lets a test see them
  // go on to the parent.
  bool DoMouseWheel(TShiftState Shift, int Delta, TPoint) override
  {
    Log.push_back("wheel " + std::to_string(Delta) + Mods(Shift));
    return Delta > 0;
  }
  void Click() override { Log.push_back("click"); }
  void DblClick() override { Log.push_back("dblclick"); }
  void MouseEnter() override { Log.push_back("enter"); }
  void MouseLeave() override { Log.push_back("leave"); }
  // The base call is what fires OnEnter; without it the focus test would count no entry.
  void DoEnter() override
  {
    Log.push_back("focus in");
    TCustomControl::DoEnter();
  }
  void DoExit() override { Log.push_back("focus out"); }
  // Reads the size from the control, so the entry also shows that the new bounds are in place
  // before Resize is called.
  void Resize() override
  {
    Log.push_back("resize " + std::to_string(Width()) + "x" + std::to_string(Height()));
  }

private:
  // Turns the set into words with a leading space each, as in " shift ctrl". The names are looked
  // up by flag value, so their order must match TShiftStateFlag from 0 to 6.
  static std::string Mods(TShiftState S)
  {
    std::string M;
    const char *Names[] = {"shift", "alt", "ctrl", "left", "right", "middle", "double"};
    for (int I = 0; I < 7; ++I)
      if (S.Contains(TShiftStateFlag(I)))
        M += std::string(" ") + Names[I];
    return M;
  }
  static std::string At(int X, int Y) { return " @" + std::to_string(X) + "," + std::to_string(Y); }
};

// A window of its own holding probes, shown and active.
struct ShownProbe : testing::Test
{
  // The loop is turned before the log is cleared, so that entries from showing and sizing do not
  // leak into a test. PaintClips is not cleared here; a test that counts paints does that itself.
  void SetUp() override
  {
    Window.SetBounds(100, 100, 200, 120);
    Window.Show();
    // The window frees the probe as its child, so the fixture needs no delete and the pointer is
    // good only as long as Window.
    Probe = new TProbe(&Window);
    Probe->SetParent(&Window);
    Probe->SetBounds(10, 10, 120, 80);
    Probe->SetColor(clWhite);
    Application().ProcessMessages();
    Probe->Log.clear();
  }
  TWinControl Window{nullptr};
  TProbe *Probe = nullptr;
};

TEST_F(ShownProbe, RepaintPaintsAtOnceWithACanvasOfTheControlsSize)
{
  ASSERT_TRUE(Probe->Showing());
  Probe->PaintClips.clear();
  Probe->Repaint();
  ASSERT_EQ(Probe->PaintClips.size(), 1u);
  // The clip is in the control's own coordinates: it starts at 0,0 although the probe sits at
  // 10,10 in the window.
  EXPECT_EQ(Probe->PaintClips[0], Rect(0, 0, 120, 80));
  // Outside Paint the canvas measures and draws nothing.
  EXPECT_TRUE(Probe->Canvas().ClipRect().IsEmpty());
  EXPECT_GT(Probe->Canvas().TextWidth("abc"), 0);

  // Invalidated parts wait for the loop and are painted together, once.
  Probe->PaintClips.clear();
  Probe->InvalidateRect(Rect(0, 0, 10, 10));
  Probe->InvalidateRect(Rect(50, 40, 60, 50));
  EXPECT_TRUE(Probe->PaintClips.empty());
  Probe->Update();
  ASSERT_EQ(Probe->PaintClips.size(), 1u);
  // The clip is the box around both parts: the smallest left and top, 0,0, and the largest right
  // and bottom, 60,50.
  EXPECT_EQ(Probe->PaintClips[0], Rect(0, 0, 60, 50));
  Probe->Update(); // nothing is left to paint
  EXPECT_EQ(Probe->PaintClips.size(), 1u);
  Probe->Invalidate();
  Application().ProcessMessages();
  // One paint from Update and one from the loop; the empty Update in between added none.
  EXPECT_EQ(Probe->PaintClips.size(), 2u);
}

TEST_F(ShownProbe, AScreenshotShowsTheBackgroundAndWhatPaintDrew)
{
  TBitmap Shot;
  GrabControl(*Probe, Shot);
  ASSERT_EQ(Shot.Width(), 120);
  ASSERT_EQ(Shot.Height(), 80);
  EXPECT_EQ(Shot.Pixel(0, 0), clWhite);
  EXPECT_EQ(Shot.Pixel(10, 10), clRed);
  // The last red pixel; x 30 is already outside the fill.
  EXPECT_EQ(Shot.Pixel(29, 19), clRed);
  EXPECT_EQ(Shot.Pixel(30, 19), clWhite);

  // The whole window, with the probe at its place on a button-face ground.
  TBitmap Whole;
  GrabControl(Window, Whole);
  EXPECT_EQ(Whole.Pixel(0, 0), ColorToRGB(clBtnFace));
  // The probe's offset of 10 plus the fill's offset of 10 gives 20 in window coordinates.
  EXPECT_EQ(Whole.Pixel(20, 20), clRed);
  const std::filesystem::path Out =
      std::filesystem::path(test::ProgramDir()).parent_path() / "gui_probe.png";
  Whole.SaveToFile(Out.string());
  EXPECT_TRUE(std::filesystem::exists(Out));

  // A control that was never shown is grabbed as well.
  TProbe Hidden(nullptr);
  Hidden.SetBounds(0, 0, 40, 30);
  Hidden.SetColor(clBlue);
  TBitmap Off;
  GrabControl(Hidden, Off);
  ASSERT_EQ(Off.Width(), 40);
  EXPECT_EQ(Off.Pixel(5, 5), clBlue);
  EXPECT_EQ(Off.Pixel(15, 15), clRed);
}

TEST_F(ShownProbe, KeysArriveWithTheirVirtualCodesShiftStateAndCharacters)
{
  SendKeyDown(*Probe, VK_LEFT, {ssShift});
  SendKeyUp(*Probe, VK_LEFT, {ssShift});
  SendKeyDown(*Probe, 'A', {}, "a");
  // With Ctrl held the typed text is a control character, and it still arrives as a press, with
  // code 1.
  SendKeyDown(*Probe, 'A', {ssShift, ssCtrl}, "\x01");
  SendKeyDown(*Probe, VK_RETURN, {}, "\r");
  SendKeyDown(*Probe, VK_DELETE, {}, "\x7f"); // types nothing
  SendKeyDown(*Probe, VK_NUMPAD5, {}, "5");
  SendKeyDown(*Probe, 'Z', {}, "z", true);       // auto-repeat presses come through
  SendKeyUp(*Probe, 'Z', {}, true);              // but not auto-repeat releases
  SendKeyDown(*Probe, VK_SPACE, {}, "\xc3\xa9"); // one character, as typed (é)
  // Key code and character are separate: the last key is reported as 32, while its two UTF-8 bytes
  // C3 A9 make the single code point 233. Keys sent without text leave no press entry.
  EXPECT_EQ(Probe->Log,
            (std::vector<std::string>{"down 37 shift", "up 37 shift", "down 65", "press 97",
                                      "down 65 shift ctrl", "press 1", "down 13", "press 13",
                                      "down 46", "down 101", "press 53", "down 90", "press 122",
                                      "down 32", "press 233"}));
}

TEST_F(ShownProbe, EveryVirtualKeyMakesTheRoundTripThroughTheToolkit)
{
  std::vector<std::uint16_t> Keys = {
      VK_BACK,   VK_TAB,     VK_RETURN,   VK_SHIFT,     VK_CONTROL,   VK_MENU,
      VK_PAUSE,  VK_CAPITAL, VK_ESCAPE,   VK_SPACE,     VK_PRIOR,     VK_NEXT,
      VK_END,    VK_HOME,    VK_LEFT,     VK_UP,        VK_RIGHT,     VK_DOWN,
      VK_INSERT, VK_DELETE,  VK_MULTIPLY, VK_ADD,       VK_SUBTRACT,  VK_DECIMAL,
      VK_DIVIDE, VK_OEM_1,   VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD,
      VK_OEM_2,  VK_OEM_3,   VK_OEM_4,    VK_OEM_5,     VK_OEM_6,     VK_OEM_7};
  // The digit row and the numeric pad must stay apart: '5' is 53, VK_NUMPAD5 is 101.
  for (int I = 0; I < 10; ++I) {
    Keys.push_back(std::uint16_t('0' + I));
    Keys.push_back(std::uint16_t(VK_NUMPAD0 + I));
  }
  for (int I = 0; I < 26; ++I)
    Keys.push_back(std::uint16_t('A' + I));
  for (int I = 0; I < 12; ++I)
    Keys.push_back(std::uint16_t(VK_F1 + I));
  std::vector<std::string> Expected;
  for (std::uint16_t K : Keys) {
    SendKeyDown(*Probe, K);
    // A modifier key's own press counts it as held, as on the platform.
    const char *Held = K == VK_SHIFT     ? " shift"
                       : K == VK_CONTROL ? " ctrl"
                       : K == VK_MENU    ? " alt"
                                         : "";
    Expected.push_back("down " + std::to_string(K) + Held);
  }
  // No text is sent with these keys, so a stray press entry would fail the comparison as well.
  EXPECT_EQ(Probe->Log, Expected);
}

TEST_F(ShownProbe, OnKeyDownHearsWhatKeyDownPassesOn)
{
  std::vector<std::uint16_t> Heard;
  Probe->OnKeyDown = [&](TObject *Sender, std::uint16_t &Key, TShiftState) {
    EXPECT_EQ(Sender, Probe);
    Heard.push_back(Key);
  };
  SendKeyDown(*Probe, VK_F5);
  Probe->SwallowKeys = true;
  SendKeyDown(*Probe, VK_F6);
  // The swallowed key still reaches the event, but as 0, because the probe clears it before
  // calling the base.
  EXPECT_EQ(Heard, (std::vector<std::uint16_t>{VK_F5, 0}));
}

TEST_F(ShownProbe, MouseButtonsClicksDoubleClicksMovesAndHover)
{
  SendMouseEnter(*Probe);
  SendMouseMove(*Probe, {}, 5, 6);
  SendMouseDown(*Probe, mbLeft, {ssShift}, 7, 8);
  SendMouseMove(*Probe, {ssLeft}, 9, 8);
  SendMouseUp(*Probe, mbLeft, {}, 9, 8);
  SendDoubleClick(*Probe, mbLeft, {}, 9, 8);
  SendMouseUp(*Probe, mbLeft, {}, 9, 8);
  SendMouseDown(*Probe, mbRight, {ssCtrl}, 1, 2);
  SendMouseUp(*Probe, mbRight, {}, 1, 2);
  SendMouseDown(*Probe, mbLeft, {}, 3, 3);
  SendMouseUp(*Probe, mbLeft, {}, 500, 3); // released outside: no click
  SendMouseLeave(*Probe);
  // The pressed button is added to the held flags on the way down and is gone on release. A click
  // is reported before its mouse up, and a double click before its mouse down, which carries the
  // "double" flag. The right button gives no click.
  EXPECT_EQ(Probe->Log, (std::vector<std::string>{
                            "enter", "move @5,6", "mousedown 0 shift left @7,8", "move left @9,8",
                            "click", "mouseup 0 @9,8", "dblclick", "mousedown 0 left double @9,8",
                            "mouseup 0 @9,8", "mousedown 1 ctrl right @1,2", "mouseup 1 @1,2",
                            "mousedown 0 left @3,3", "mouseup 0 @500,3", "leave"}));

  // Without double clicks in the control style the second press is a press.
  Probe->Log.clear();
  TControlStyle Style = Probe->ControlStyle();
  Probe->SetControlStyle(Style.Exclude(csDoubleClicks));
  SendDoubleClick(*Probe, mbMiddle, {}, 4, 4);
  EXPECT_EQ(Probe->Log, (std::vector<std::string>{"mousedown 2 middle @4,4"}));
}

TEST_F(ShownProbe, TheWheelGoesToTheParentWhenTheControlLeavesIt)
{
  int ParentTurns = 0;
  // Setting Handled is what makes the second send return true, since the probe itself turns that
  // one down.
  Window.OnMouseWheel = [&](TObject *, TShiftState, int, TPoint, bool &Handled) {
    ++ParentTurns;
    Handled = true;
  };
  EXPECT_TRUE(SendMouseWheel(*Probe, 120, {ssCtrl}, 5, 5));
  EXPECT_EQ(ParentTurns, 0);
  // The probe logs this turn first and refuses it because the delta is negative; only then does
  // the window hear it.
  EXPECT_TRUE(SendMouseWheel(*Probe, -240, {ssLeft}, 5, 5));
  EXPECT_EQ(ParentTurns, 1);
  EXPECT_EQ(Probe->Log, (std::vector<std::string>{"wheel 120 ctrl", "wheel -240 left"}));
}

TEST_F(ShownProbe, FocusMovesBetweenControlsWithEnterAndExit)
{
  TProbe *Other = new TProbe(&Window);
  Other->SetParent(&Window);
  Other->SetBounds(140, 10, 40, 40);
  // Drops the resize entry from SetBounds, so that only focus changes remain to compare.
  Other->Log.clear();
  ActivateWindow(Window);
  int Entered = 0;
  Probe->OnEnter = [&](TObject *Sender) {
    EXPECT_EQ(Sender, Probe);
    ++Entered;
  };
  EXPECT_TRUE(Probe->CanFocus());
  Probe->SetFocus();
  EXPECT_TRUE(Probe->Focused());
  EXPECT_FALSE(Other->Focused());
  Other->SetFocus();
  EXPECT_TRUE(Other->Focused());
  EXPECT_FALSE(Probe->Focused());
  EXPECT_EQ(Probe->Log, (std::vector<std::string>{"focus in", "focus out"}));
  EXPECT_EQ(Other->Log, (std::vector<std::string>{"focus in"}));
  EXPECT_EQ(Entered, 1);
  Other->SetEnabled(false);
  EXPECT_FALSE(Other->CanFocus());
}

TEST_F(ShownProbe, CursorsAndHints)
{
  // Shapes are compared with each other and with this starting value, so the test does not depend
  // on the toolkit's own numbers.
  const int Default = CursorShapeOver(*Probe);
  Probe->SetCursor(crHandPoint);
  EXPECT_EQ(Probe->Cursor(), crHandPoint);
  const int Hand = CursorShapeOver(*Probe);
  Probe->SetCursor(crSizeWE);
  EXPECT_NE(CursorShapeOver(*Probe), Hand);
  EXPECT_NE(Hand, Default);
  Probe->SetCursor(crDefault);
  EXPECT_EQ(CursorShapeOver(*Probe), Default);

  Probe->SetHint("Page 3");
  EXPECT_EQ(ShownHint(*Probe), ""); // hints are off until ShowHint
  Probe->SetShowHint(true);
  EXPECT_EQ(ShownHint(*Probe), "Page 3");
  Probe->SetHint("Page 4");
  EXPECT_EQ(ShownHint(*Probe), "Page 4");
  // The point is inside the probe, given in screen coordinates. Nothing is expected of the pair
  // except that it runs through.
  Application().ActivateHint(Probe->ClientToScreen(TPoint{5, 5}));
  Application().CancelHint();
}

TEST_F(ShownProbe, AnExceptionInAHandlerGoesToTheApplicationsHandler)
{
  std::vector<std::pair<TObject *, std::string>> Shown;
  // The application outlives this test and the handler captures a local list, so it must be taken
  // off again before the test returns.
  Application().OnException = [&](TObject *Sender, const std::exception &E) {
    Shown.emplace_back(Sender, E.what());
  };
  Probe->FailPaint = true;
  Probe->Repaint();
  Window.OnClick = [](TObject *) { throw Exception("Click failed"); };
  // The point lies to the right of and below the probe, which ends at 130,90, so the click is on
  // the window's own ground.
  SendMouseDown(Window, mbLeft, {}, 150, 100);
  SendMouseUp(Window, mbLeft, {}, 150, 100);
  Application().OnException = nullptr;
  EXPECT_EQ(Shown, (std::vector<std::pair<TObject *, std::string>>{{Probe, "Paint failed"},
                                                                   {&Window, "Click failed"}}));
}

TEST(TControl, BoundsResizeAndClientCoordinates)
{
  TProbe P(nullptr);
  P.SetBounds(5, 6, 70, 40);
  // Right and bottom are position plus size: 5 + 70 = 75 and 6 + 40 = 46.
  EXPECT_EQ(P.BoundsRect(), Rect(5, 6, 75, 46));
  EXPECT_EQ(P.ClientRect(), Rect(0, 0, 70, 40));
  P.SetWidth(-3); // sizes below 0 are 0
  EXPECT_EQ(P.Width(), 0);
  P.SetClientWidth(90);
  P.SetClientHeight(40);
  P.SetLeft(5); // no change of size: no Resize
  // Three entries for four size calls: SetClientHeight(40) repeats the present height and so logs
  // nothing. Client and outer size are the same here, as the control has no frame.
  EXPECT_EQ(P.Log, (std::vector<std::string>{"resize 70x40", "resize 0x40", "resize 90x40"}));
  const TPoint S = P.ClientToScreen(TPoint{3, 4});
  EXPECT_EQ(P.ScreenToClient(S), (TPoint{3, 4}));
}

TEST(TControl, AWindowAppearsOnlyWhenShownAndChildrenWithTheirParent)
{
  TWinControl Window(nullptr);
  Window.SetBounds(0, 0, 100, 100);
  EXPECT_TRUE(Window.Visible());
  EXPECT_FALSE(Window.Showing()); // made, but no window opens by itself
  TProbe *Child = new TProbe(&Window);
  Child->SetParent(&Window);
  EXPECT_FALSE(Child->Showing());
  Window.Show();
  EXPECT_TRUE(Child->Showing());
  Child->Hide();
  EXPECT_FALSE(Child->Showing());
  EXPECT_FALSE(Child->Visible());
  Child->Show();
  Window.Hide();
  EXPECT_FALSE(Child->Showing());
  // Visible is the control's own wish and survives the hiding of its parent; Showing also needs
  // the parent to be showing.
  EXPECT_TRUE(Child->Visible());
}

TEST(TWinControl, AlignedChildrenFillTheClientAreaSideBySide)
{
  TWinControl Parent(nullptr);
  Parent.SetBounds(0, 0, 200, 100);
  // The alignment is set last, when the child already has its parent and its wished size. An
  // aligned child keeps only the measure across its edge: the top one keeps height 20 and gives up
  // width 10.
  const auto Make = [&](TAlign Align, int W, int H) {
    auto *C = new TProbe(&Parent);
    C->SetBounds(0, 0, W, H);
    C->SetParent(&Parent);
    C->SetAlign(Align);
    return C;
  };
  TProbe *Top = Make(alTop, 10, 20);
  TProbe *Bottom = Make(alBottom, 10, 15);
  TProbe *Left = Make(alLeft, 30, 10);
  TProbe *Right = Make(alRight, 25, 10);
  TProbe *Client = Make(alClient, 1, 1);
  TProbe *Free = Make(alNone, 7, 8);
  EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(Bottom->BoundsRect(), Rect(0, 85, 200, 100));
  EXPECT_EQ(Left->BoundsRect(), Rect(0, 20, 30, 85));
  EXPECT_EQ(Right->BoundsRect(), Rect(175, 20, 200, 85));
  // What the others leave: 30 to 200 - 25 = 175 across, and 20 to 100 - 15 = 85 down.
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 20, 175, 85));
  EXPECT_EQ(Free->BoundsRect(), Rect(0, 0, 7, 8));

  // A resize of the parent, or a hidden child, lays them out again.
  Parent.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 20, 275, 185));
  Top->Hide();
  // The hidden top child gives up its band, so the rest now starts at 0 instead of 20.
  EXPECT_EQ(Left->BoundsRect(), Rect(0, 0, 30, 185));
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 0, 275, 185));
  Left->SetWidth(50); // an aligned child's own size change
  EXPECT_EQ(Client->BoundsRect(), Rect(50, 0, 275, 185));
  // Hidden and unaligned children count too. Valid indexes are 0 to 5; anything outside answers
  // null instead of failing.
  EXPECT_EQ(Parent.ControlCount(), 6);
  EXPECT_EQ(Parent.Controls(0), Top);
  EXPECT_EQ(Parent.Controls(6), nullptr);
  EXPECT_EQ(Parent.Controls(-1), nullptr);
}

TEST(TWinControl, FreesItsChildrenWhoeverOwnsThem)
{
  // Declared before the parent's block so that it outlives the parent; its list can then be
  // checked after the child is gone.
  TComponent Owner(nullptr);
  bool Freed = false;
  {
    TWinControl Parent(nullptr);
    auto *Child = new TProbe(&Owner);
    Child->Freed = &Freed;
    Child->SetParent(&Parent);
    EXPECT_EQ(Owner.ComponentCount(), 1);
  }
  EXPECT_TRUE(Freed);
  // The child has left its owner's list as well, so the owner will not free it a second time.
  EXPECT_EQ(Owner.ComponentCount(), 0);

  // A child freed first leaves its parent's list.
  TWinControl Parent(nullptr);
  auto *Child = new TProbe(nullptr);
  Child->SetParent(&Parent);
  delete Child;
  EXPECT_EQ(Parent.ControlCount(), 0);
}

// A control that keeps its own place, and hears when it was shown or hidden.
class TPinned : public TWinControl
{
public:
  using TWinControl::TWinControl;
  // Ignores the wished left and puts 10 in its place, which makes it visible whether a setter went
  // through this override.
  void SetBounds(int, int ATop, int AWidth, int AHeight) override
  {
    TWinControl::SetBounds(10, ATop, AWidth, AHeight);
  }
  std::vector<bool> Shown;

protected:
  // Records the new state, so the flag must already have changed when this is called.
  void VisibleChanged() override { Shown.push_back(Visible()); }
};

TEST(TControl, EveryPlaceChangeReachesSetBoundsAndVisibleChangedFollowsAChange)
{
  TPinned P(nullptr);
  // Calls go through the base type, so the override is reached only by virtual dispatch.
  TControl &AsControl = P;
  AsControl.SetLeft(50);
  AsControl.SetWidth(30);
  // Left stays 10 despite SetLeft(50), and width 30 puts the right edge at 40. Top and height were
  // never set and are 0.
  EXPECT_EQ(P.BoundsRect(), Rect(10, 0, 40, 0));
  AsControl.Hide();
  AsControl.Hide(); // no change, no call
  AsControl.SetVisible(true);
  EXPECT_EQ(P.Shown, (std::vector<bool>{false, true}));
}

// A control that paints nothing of its own.
class TClearControl : public TCustomControl
{
public:
  // Combines the opaque style with the parent's background, so the test shows that the parent is
  // still drawn underneath.
  explicit TClearControl(TComponent *AOwner) : TCustomControl(AOwner)
  {
    SetControlStyle(ControlStyle().Include(csOpaque));
    SetParentBackground(true);
  }
};

TEST(TControl, WithTheParentsBackgroundTheParentShowsThrough)
{
  TProbe Parent(nullptr);
  Parent.SetBounds(0, 0, 60, 40);
  Parent.SetColor(clBlue);
  auto *Child = new TClearControl(&Parent);
  Child->SetParent(&Parent);
  Child->SetBounds(5, 5, 40, 30);
  TBitmap Shot;
  GrabControl(Parent, Shot);
  // This point is 2,2 within the child, but outside the parent's red area, so the parent's plain
  // colour must appear.
  EXPECT_EQ(Shot.Pixel(7, 7), clBlue);
  EXPECT_EQ(Shot.Pixel(15, 15), clRed); // what the parent painted under the child
}

} // namespace
} // namespace nv
