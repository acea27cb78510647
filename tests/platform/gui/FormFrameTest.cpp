// A form with a frame of the program's own: the client area inside the
// frame's insets, the mouse over the frame, painting, moving and resizing
// by the pointer, the window's outline and docking.
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"

#include <algorithm>
#include <string>
#include <vector>

namespace nv {
namespace {

constexpr TColor FrameInk = RGBColor(200, 0, 0);

// A frame whose answers a test can change through the public fields. Log keeps the calls in order,
// with positions counted from the window's top left corner rather than from the client area's.
class TTestFrame : public TFormFrame
{
public:
  bool Active = true;
  // Left, top, right and bottom, all different so that a swapped side shows up in the sums: a
  // client area of 200 by 150 needs a window of 5 + 200 + 6 = 211 by 20 + 150 + 7 = 177.
  TInsets Insets{5, 20, 6, 7};
  std::vector<std::string> Log;
  bool Wallpaper = false;

  bool FrameActive() const override { return Active; }
  TInsets FrameInsets() const override { return Insets; }
  void PaintFrame(TCanvas &Canvas) override
  {
    Canvas.Brush().SetColor(FrameInk);
    Canvas.FillRect(Canvas.ClipRect());
  }
  bool PaintClient(TCanvas &Canvas) override
  {
    // Without wallpaper nothing is drawn here and the form's own colour fills the client area.
    if (!Wallpaper)
      return false;
    Canvas.Brush().SetColor(clBlue);
    Canvas.FillRect(TRect{0, 0, 10, 10});
    return true;
  }
  void FrameMouseDown(TMouseButton, TShiftState Shift, int X, int Y) override
  {
    Log.push_back(std::string(Shift.Contains(ssDouble) ? "double " : "down ") + At(X, Y));
  }
  void FrameMouseMove(TShiftState, int X, int Y) override { Log.push_back("move " + At(X, Y)); }
  void FrameMouseUp(TMouseButton, TShiftState, int X, int Y) override
  {
    Log.push_back("up " + At(X, Y));
  }
  void FrameMouseLeave() override { Log.push_back("leave"); }
  void FrameResized() override { Log.push_back("resized"); }

private:
  static std::string At(int X, int Y) { return std::to_string(X) + "," + std::to_string(Y); }
};

class TFFramed : public TForm
{
public:
  explicit TFFramed(TComponent *AOwner) : TForm(AOwner)
  {
    SetBorderStyle(bsSizeable);
    SetBounds(100, 100, 200, 150);
    Child = new TCustomControl(this);
    Child->SetName("Child");
    Child->SetParent(this);
    Child->SetBounds(10, 10, 30, 30);
    Filler = new TCustomControl(this);
    Filler->SetName("Filler");
    Filler->SetParent(this);
    Filler->SetAlign(alBottom);
    Filler->SetHeight(20);
    // Records only presses that reach the form itself, in client coordinates, so a press taken by
    // the frame must leave no entry.
    OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int X, int Y) {
      ClientPresses.push_back(std::to_string(X) + "," + std::to_string(Y));
    };
  }
  // Takes the frame off before the base destructor runs, so TForm is torn down with no frame set.
  ~TFFramed() override { SetFrame(nullptr); }
  TCustomControl *Child;
  TCustomControl *Filler;
  std::vector<std::string> ClientPresses;
};

struct FramedForm : ::testing::Test
{
  // Declared before Form and so destroyed after it: the form is given only the address of the
  // frame.
  TTestFrame Frame;
  std::unique_ptr<TFFramed> Form{CreateForm<TFFramed>(nullptr)};
};

TEST_F(FramedForm, TheClientAreaLiesInsideTheFrameAndKeepsItsSize)
{
  Form->SetFrame(&Frame);
  EXPECT_TRUE(Form->FrameInForce());
  EXPECT_EQ(Form->ClientWidth(), 200);
  EXPECT_EQ(Form->ClientHeight(), 150);
  EXPECT_EQ(Form->Width(), 211);
  EXPECT_EQ(Form->Height(), 177);
  // Children keep their client coordinates; their windows move by the insets.
  EXPECT_EQ(Form->Child->Left(), 10);
  // The left and top insets are added to the client position, 10 + 5 = 15 and 10 + 20 = 30, while
  // the size stays 30 by 30.
  EXPECT_EQ(WindowRectOf(*Form->Child), (TRect{15, 30, 45, 60}));
  EXPECT_EQ(Form->Filler->BoundsRect(), (TRect{0, 130, 200, 150}));
  EXPECT_EQ(WindowRectOf(*Form->Filler).Top, 150);
  EXPECT_EQ(Form->ScreenToClient(Form->ClientToScreen(TPoint{3, 4})), (TPoint{3, 4}));
  EXPECT_EQ(Form->ClientToScreen(TPoint{0, 0}), Form->Child->ClientToScreen(TPoint{-10, -10}));

  // Inactive, the window system's frame again and the whole window is client.
  Frame.Active = false;
  // Active is a plain field, so the form has to be told to ask again. The client area keeps its
  // 200 pixels and the window gives up the insets.
  Form->FrameChanged();
  EXPECT_FALSE(Form->FrameInForce());
  EXPECT_TRUE(Form->ClientInsets().Empty());
  EXPECT_EQ(Form->ClientWidth(), 200);
  EXPECT_EQ(WindowRectOf(*Form->Child), (TRect{10, 10, 40, 40}));
}

TEST_F(FramedForm, TheMouseOverTheFrameGoesToTheFrameAndInsideToTheForm)
{
  Form->SetFrame(&Frame);
  Frame.Log.clear(); // the window grew by the frame
  // Client coordinates: the caption lies above the client area.
  SendMouseMove(*Form, {}, 50, -10);
  SendMouseDown(*Form, mbLeft, {}, 50, -10);
  // Held, the press keeps going to the frame, also over the client area.
  SendMouseMove(*Form, {ssLeft}, 60, 40);
  SendMouseUp(*Form, mbLeft, {}, 60, 40);
  SendMouseMove(*Form, {}, 70, -2);
  SendMouseMove(*Form, {}, 70, 5);
  SendMouseDown(*Form, mbLeft, {}, 70, 5);
  SendMouseUp(*Form, mbLeft, {}, 70, 5);
  SendDoubleClick(*Form, mbLeft, {}, 50, -10);
  SendMouseUp(*Form, mbLeft, {}, 50, -10);
  // Positions are the client ones plus 5 and 20, so (50,-10) is logged as 55,10. The move to
  // (70,5) enters the client area and reaches the frame only as "leave"; the press that follows
  // there goes to the form. The held drag over the client area gives no "leave", since the frame
  // has the mouse until the release.
  const std::vector<std::string> Expected{"move 55,10", "down 55,10", "move 65,60",   "up 65,60",
                                          "move 75,18", "leave",      "double 55,10", "up 55,10"};
  EXPECT_EQ(Frame.Log, Expected);
  EXPECT_EQ(Form->ClientPresses, std::vector<std::string>{"70,5"});
}

TEST_F(FramedForm, TheFrameIsPaintedAroundTheClientArea)
{
  Form->SetColor(clWhite);
  Form->SetFrame(&Frame);
  TBitmap Shot;
  GrabControl(*Form, Shot);
  EXPECT_EQ(Shot.Pixel(2, 2), FrameInk);
  // Three pixels in from the far corner is still inside the right inset of 6 and the bottom inset
  // of 7.
  EXPECT_EQ(Shot.Pixel(Form->Width() - 3, Form->Height() - 3), FrameInk);
  EXPECT_EQ(Shot.Pixel(5 + 100, 20 + 60), clWhite);
  // A wallpaper paints the client area in its own pixels.
  Frame.Wallpaper = true;
  GrabControl(*Form, Shot);
  EXPECT_EQ(Shot.Pixel(5 + 2, 20 + 2), clBlue);
  // Client point (12,2) lies beyond the 10-pixel square and above the child control, so the form's
  // colour must still be seen there.
  EXPECT_EQ(Shot.Pixel(5 + 12, 20 + 2), clWhite);
}

TEST_F(FramedForm, DraggingMovesOrResizesTheWindowWithThePointer)
{
  Form->SetFrame(&Frame);
  Form->Show();
  const TRect Start = Form->BoundsRect();
  // Without a window system that moves windows, the form follows the pointer.
  SendMouseDown(*Form, mbLeft, {}, 50, -10);
  Form->BeginWindowDrag();
  SendMouseMove(*Form, {ssLeft}, 80, 10);
  // The window has moved by (30,20) under the pointer, so the screen point that was client (80,10)
  // is now client (50,-10).
  SendMouseUp(*Form, mbLeft, {}, 50, -10);
  const TRect Moved = Form->BoundsRect();
  EXPECT_EQ(Moved.Left - Start.Left, 30);
  EXPECT_EQ(Moved.Top - Start.Top, 20);
  EXPECT_EQ(Moved.Width(), Start.Width());
  // The release ended it.
  SendMouseMove(*Form, {}, 90, 10);
  EXPECT_EQ(Form->BoundsRect(), Moved);

  // Resizing by the right and bottom edges; never below the frame.
  Frame.Log.clear();
  // The client area ends at 200 and 150, so this point lies in both the right and the bottom
  // inset.
  SendMouseDown(*Form, mbLeft, {}, 203, 153);
  Form->BeginWindowDrag(TWindowEdges{weRight, weBottom});
  SendMouseMove(*Form, {ssLeft}, 203 - 500, 153 + 40);
  SendMouseUp(*Form, mbLeft, {}, 203, 153);
  // Going 500 to the left would make the width negative; it stops at the two side insets plus 32,
  // which is 43. The height simply follows the pointer, from 177 to 217.
  EXPECT_EQ(Form->Width(), 5 + 6 + 32);
  EXPECT_EQ(Form->Height(), Moved.Height() + 40);
  EXPECT_NE(std::find(Frame.Log.begin(), Frame.Log.end(), "resized"), Frame.Log.end());
}

TEST_F(FramedForm, ADockedFormHasNoFrameAndTheOutlineShapesTheWindow)
{
  Form->SetFrame(&Frame);
  TWindowRegion Region;
  // Corners rounded by 10 cut off the point (0,0) but leave (20,20) inside; the empty region set
  // later gives the whole rectangle back.
  Region.RoundRects.push_back({TRect{0, 0, Form->Width(), Form->Height()}, 10, 10});
  Form->SetWindowRegion(Region);
  EXPECT_FALSE(WindowOutlineHolds(*Form, TPoint{0, 0}));
  EXPECT_TRUE(WindowOutlineHolds(*Form, TPoint{20, 20}));
  Form->SetWindowRegion(TWindowRegion{});
  EXPECT_TRUE(WindowOutlineHolds(*Form, TPoint{0, 0}));

  TForm Host(nullptr);
  Host.SetBounds(0, 0, 400, 300);
  Form->SetParent(&Host);
  EXPECT_FALSE(Form->FrameInForce());
  EXPECT_TRUE(Form->ClientInsets().Empty());
  // Out of its parent the form is a window of its own again, and the frame it was given earlier
  // applies without another SetFrame.
  Form->SetParent(nullptr);
  EXPECT_TRUE(Form->FrameInForce());
  EXPECT_EQ(Form->ClientInsets(), Frame.Insets);
}

} // namespace
} // namespace nv
