// A form with a menu bar, a toolbar and a context menu for the menu tests,
// a clock the tests move by hand, and a record of the commands run.
#pragma once

#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenu.h"
#include "components/menus/KaSubMenu.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Input.h"
#include "platform/gui/StdCtrls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nv::test {

// The menu clock stands still until a test moves it.
class ManualMenuClock
{
public:
  ManualMenuClock()
  {
    SetMenuClock([this] { return Now; });
  }
  ~ManualMenuClock() { SetMenuClock(nullptr); }
  void Advance(std::uint64_t Ms) { Now += Ms; }
  std::uint64_t Now = 100000;
};

// Four 16 x 16 squares: red, green, blue, grey.
inline void FillTestImages(TImageList &Images)
{
  Images.SetSize(16, 16);
  for (TColor Color : {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000), TColor(0x808080)}) {
    TBitmap Square(16, 16);
    Square.Canvas().Brush().SetColor(Color);
    Square.Canvas().FillRect(TRect{0, 0, 16, 16});
    Images.Add(Square);
  }
}

class TMenuTestForm : public TForm
{
public:
  explicit TMenuTestForm(TComponent *AOwner) : TForm(AOwner)
  {
    SetCaption("Menus");
    SetBounds(60, 60, 480, 300);
    Images = new TImageList(this);
    Images->SetName("ILMenus");
    FillTestImages(*Images);

    Bar = new TKaMenu(this);
    Bar->SetName("MMMain");
    Bar->SetParent(this);
    Bar->SetImages(Images);
    TKaMenuItem &Root = *Bar->Item();
    Root.SetOrientation(ioHorizontal);
    Root.SetButtonHeight(22);
    Root.SetColor(0xF1EEEC);
    MIFile = Root.AddItem("&File");
    MIFile->SetName("MIFile");
    MIOpen = Add(*MIFile, "&Open...", "Ctrl+O");
    MIOpen->SetImage(0);
    MIRecent = Add(*MIFile, "&Recent files", "");
    MIFirst = Add(*MIRecent, "Prelude.sfd", "");
    MISecond = Add(*MIRecent, "Fugue.mid", "");
    MISep = Add(*MIFile, "", "");
    MISep->SetKind(ikSeparator);
    MISep->SetHeight(6);
    MIGrid = Add(*MIFile, "Show &grid", "");
    MIGrid->SetKind(ikCheckBox);
    MIExit = Add(*MIFile, "E&xit", "Alt+F4");
    MIPlay = Root.AddItem("&Play");
    MIPlay->SetName("MIPlay");
    MIStart = Add(*MIPlay, "&Start", "F5");
    MIStop = Add(*MIPlay, "S&top", "");
    MIStop->SetEnabled(false);
    MIHelp = Root.AddItem("&Help");
    MIAbout = Add(*MIHelp, "&About", "");
    Bar->SetBounds(0, 0, 480, 22);
    // A menu bar's items open downwards: no arrows on them.
    for (TKaMenuItem *Top : {MIFile, MIPlay, MIHelp})
      Top->SetMenuArrow(false);

    for (TKaMenuItem *Item : {MIOpen, MIFirst, MISecond, MIGrid, MIExit, MIStart, MIStop, MIAbout})
      Item->OnClick = [this](TObject *Sender) {
        Calls.push_back(static_cast<TKaMenuItem *>(Sender)->Caption());
      };

    Edit = new TEdit(this);
    Edit->SetName("EText");
    Edit->SetParent(this);
    Edit->SetBounds(20, 200, 200, 24);
    Edit->SetTabStop(true);
  }

  static TKaMenuItem *Add(TKaMenuItem &Parent, const std::string &Caption,
                          const std::string &ShortCut)
  {
    TKaMenuItem *Item = Parent.AddItem(Caption);
    Item->SetShortCutText(ShortCut);
    return Item;
  }

  // The centre of an item in the window that shows it, in that window's
  // client pixels.
  static TPoint CentreOf(const TKaMenuItem &Item)
  {
    const TRect R = Item.ItemRect();
    const int Frame = Item.Parent()->Window()->IsPopup() ? TKaSubMenu::Frame : 0;
    const int Scroll = Item.Parent()->Window()->ScrollPos();
    return TPoint{(R.Left + R.Right) / 2 + Frame, (R.Top + R.Bottom) / 2 + Frame - Scroll};
  }
  static TControl &WindowOf(const TKaMenuItem &Item)
  {
    return Item.Parent()->Window()->WindowControl();
  }
  // The mouse over an item, pressed and released on it.
  static void HoverOver(const TKaMenuItem &Item)
  {
    const TPoint P = CentreOf(Item);
    SendMouseEnter(WindowOf(Item));
    SendMouseMove(WindowOf(Item), {}, P.X, P.Y);
  }
  static void ClickOn(const TKaMenuItem &Item)
  {
    const TPoint P = CentreOf(Item);
    TControl &W = WindowOf(Item);
    SendMouseEnter(W);
    SendMouseMove(W, {}, P.X, P.Y);
    SendMouseDown(W, mbLeft, {}, P.X, P.Y);
    SendMouseUp(W, mbLeft, {}, P.X, P.Y);
  }
  static TKaSubMenu *SubmenuOf(const TKaMenuItem &Item)
  {
    return dynamic_cast<TKaSubMenu *>(Item.Window());
  }
  static bool IsOpen(const TKaMenuItem &Item)
  {
    const TKaSubMenu *Sub = SubmenuOf(Item);
    return Sub && Sub->Showing();
  }

  TImageList *Images;
  TKaMenu *Bar;
  TKaMenuItem *MIFile, *MIOpen, *MIRecent, *MIFirst, *MISecond, *MISep, *MIGrid, *MIExit;
  TKaMenuItem *MIPlay, *MIStart, *MIStop, *MIHelp, *MIAbout;
  TEdit *Edit;
  std::vector<std::string> Calls;
};

// Runs the posted releases of closed windows before and after each test.
class MenuTest : public testing::Test
{
protected:
  void TearDown() override
  {
    StopMenuTimer();
    Application().ProcessMessages();
    Application().OnException = nullptr;
  }
};

// The test form shown and active, the edit box focused, the clock by hand.
class MenuFormTest : public MenuTest
{
protected:
  void SetUp() override
  {
    Form = std::make_unique<TMenuTestForm>(nullptr);
    Form->Show();
    ActivateWindow(*Form);
    Form->Edit->SetFocus();
    Application().ProcessMessages();
  }
  void TearDown() override
  {
    Form.reset();
    MenuTest::TearDown();
  }
  // One tick of the shared timer, as the message loop would run it.
  void Tick(std::uint64_t Ms)
  {
    Clock.Advance(Ms);
    RunMenuTimerTick();
  }
  ManualMenuClock Clock;
  std::unique_ptr<TMenuTestForm> Form;
};

} // namespace nv::test
