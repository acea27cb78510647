// The notebook: `TKaPageControl` holds pages (`TKaTabSheet`, each a container
// for other controls) and shows one of them, or two side by side like an
// open book (the double sheet), with a strip of tabs along one edge and a
// spiral binding along the opposite edge or down the middle. Tabs come in
// three styles, may carry an image of the control's image list, light up
// under the mouse and scroll with small arrow buttons when they do not fit.
// Everything but the pages' own surfaces is drawn by the control itself.
//
// The side of the binding is the Orientation; the tabs stand on the
// opposite edge (poLeft: tabs on the right, poTop: along the bottom, poRight:
// on the left, poBottom: along the top). In a double sheet the orientation
// only tells the direction: poLeft and poRight put the pages side by side
// with a strip on each side, poTop and poBottom one above the other.
//
// Pages are added by giving them the control as parent (or SetPageControl)
// and leave by being freed or moved to another control. A page counts as
// shown when both Visible and TabVisible are set; only shown pages have a
// tab. The first page to arrive becomes the active one; when the active
// page leaves or its tab is hidden, a neighbour takes its place. After every
// change only the active page is enabled.
//
// The tab strip's geometry and scroll buttons are in KaTabStrip.cpp, the
// painting in KaPageControlPaint.cpp. Main thread only.
#pragma once

#include "components/controls/TransparentImage.h"
#include "components/notebook/TabDrawing.h"
#include "platform/graphics/PenBrush.h"
#include "platform/graphics/Picture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Docking.h"
#include "platform/gui/ImgList.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class TCanvas;
class TKaButtonScroll;
class TKaPageControl;
class TKaTabSheet;

enum TKaPageOrientation
{
  poLeft,
  poTop,
  poRight,
  poBottom
};

// Any value but asNone gives every tab the same length.
enum TKaAutoSize
{
  asNone,
  asAlignSize,
  asAlignPosition
};

enum TKaTabStyle
{
  tsNormal,
  tsRound,
  tsXP
};

// AllowChange starts true; clearing it keeps the active page.
using TKaPageChangingEvent = TEvent<TKaTabSheet *, bool &>;

// How the pages lie: single or double sheet, and the side of the binding.
class TKaPageSetting : public TPersistent
{
public:
  TKaPageSetting();

  TBrush &Brush() { return FBrush; }
  const TBrush &Brush() const { return FBrush; }
  bool DoubleSheet() const { return FDoubleSheet; }
  void SetDoubleSheet(bool Value);
  TKaPageOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TKaPageOrientation Value);

  // From another page setting: the brush, DoubleSheet and Orientation, with
  // no change notification.
  void Assign(const TPersistent &Source) override;

  // Raised by a change of any value (not by Assign).
  TNotifyEvent OnChange;

private:
  void Changed();
  TBrush FBrush;
  bool FDoubleSheet = true;
  TKaPageOrientation FOrientation = poLeft;
  bool FAssigning = false;
};

// The shape of the tabs.
class TKaTabSetting : public TPersistent
{
public:
  TKaAutoSize AutoSize() const { return FAutoSize; }
  void SetAutoSize(TKaAutoSize Value) { Set(FAutoSize, Value); }
  int LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(int Value) { Set(FLeftOffset, Value); }
  int RightOffset() const { return FRightOffset; }
  void SetRightOffset(int Value) { Set(FRightOffset, Value); }
  TKaTabStyle Style() const { return FStyle; }
  void SetStyle(TKaTabStyle Value) { Set(FStyle, Value); }
  // The strip's thickness; 0 and below mean 20 (GetTabHeight).
  int Height() const { return FHeight; }
  void SetHeight(int Value) { Set(FHeight, Value); }
  int GetTabHeight() const { return FHeight > 0 ? FHeight : 20; }
  // How far a tab's slanted sides reach beyond its rectangle.
  int LeftBend() const { return FLeftBend; }
  void SetLeftBend(int Value) { Set(FLeftBend, Value); }
  int RightBend() const { return FRightBend; }
  void SetRightBend(int Value) { Set(FRightBend, Value); }

  // From another tab setting: all seven values, one notification.
  void Assign(const TPersistent &Source) override;

  TNotifyEvent OnChange;

private:
  template <class T> void Set(T &Field, T Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    Changed();
  }
  void Changed();
  TKaAutoSize FAutoSize = asNone;
  int FLeftOffset = 0;
  int FRightOffset = 0;
  TKaTabStyle FStyle = tsNormal;
  int FHeight = 0;
  int FLeftBend = 0;
  int FRightBend = 0;
};

// One page of a notebook. Inside a page control it always takes the place
// the control gives it (PageRect), whatever bounds are asked.
class TKaTabSheet : public TCustomControl
{
public:
  explicit TKaTabSheet(TComponent *AOwner);
  ~TKaTabSheet() override;

  // The page's fill.
  TBrush &Brush() { return FBrush; }
  // The fill of the page's tab, and the font of its caption ("Arial").
  TBrush &TabBrush() { return FTabBrush; }
  const TBrush &TabBrush() const { return FTabBrush; }
  TFont &TabFont() { return FTabFont; }
  const TFont &TabFont() const { return FTabFont; }
  // A fixed tab length; 0 lets GetTabLength measure the caption.
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  // An index into the page control's Images; -1 for none.
  int Image() const { return FImage; }
  void SetImage(int Value);
  // Drawn on the tab while the page is the current one.
  TPicture &Picture() { return FPicture; }
  const TPicture &Picture() const { return FPicture; }

  TKaPageControl *PageControl() const { return FPageControl; }
  // Moves the page to another notebook (nullptr: out of any).
  void SetPageControl(TKaPageControl *Value);
  void SetParent(TWinControl *AParent) override;
  // The position in the page control's list, -1 without one.
  int GetPageIndex() const;
  // Moves the page there now when the index lies within the list; the value
  // is kept, and the control's Loaded puts the pages in the order of the
  // values kept.
  void SetPageIndex(int Value);
  // The last value given to SetPageIndex (the page's place when it came
  // into its first page control when none was given).
  int StoredPageIndex() const { return FStoredPageIndex; }

  // Shown: Visible and TabVisible.
  bool Shown() const { return Visible() && FTabVisible; }
  // The tab's length along its strip, without the control's AutoSize.
  int GetTabLength() const;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The notebook shows the page's hint over its tab, not the page itself.
  void Loaded() override;

protected:
  void Paint() override;
  void TextChanged() override;
  void VisibleChanged() override;

private:
  friend class TKaPageControl;
  void Changed();
  TBrush FBrush;
  TBrush FTabBrush;
  TFont FTabFont;
  int FTabWidth = 0;
  bool FTabVisible = true;
  int FStoredPageIndex = 0;
  bool FPageIndexGiven = false;
  int FImage = -1;
  TPicture FPicture;
  TKaPageControl *FPageControl = nullptr;
  bool FMoving = false;
};

class TKaPageControl : public TCustomControl, public IDockPageHost
{
public:
  explicit TKaPageControl(TComponent *AOwner);
  ~TKaPageControl() override;

  // The background; a change sets Color to the brush's colour.
  TBrush &Brush() { return FBrush; }
  bool ParentColor() const { return FParentColor; }
  // The background takes the parent's colour instead of the brush's.
  void SetParentColor(bool Value);
  bool SpiralVisible() const { return FSpiralVisible; }
  void SetSpiralVisible(bool Value);
  // The fill of the edge band along each page area.
  TBrush &SpiralBrush() { return FSpiralBrush; }
  TKaPageSetting &PageSetting() { return FPageSetting; }
  const TKaPageSetting &PageSetting() const { return FPageSetting; }
  void SetPageSetting(const TKaPageSetting &Value) { FPageSetting.Assign(Value); }
  TKaTabSetting &TabSetting() { return FTabSetting; }
  const TKaTabSetting &TabSetting() const { return FTabSetting; }
  void SetTabSetting(const TKaTabSetting &Value) { FTabSetting.Assign(Value); }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  // Textures of the edge band: Picture along horizontal bands (tiled
  // rightward), PictureVertical along vertical ones (tiled downward).
  TPicture &Picture() { return FPicture; }
  TPicture &PictureVertical() { return FPictureVertical; }
  // Whether textures, tab pictures and the plain look of unselected tabs on
  // a texture are used.
  bool Imaging() const { return FImaging; }
  void SetImaging(bool Value);
  // Not owned; the control follows the list's changes and forgets it when
  // it is freed.
  TCustomImageList *Images() const { return FImages; }
  void SetImages(TCustomImageList *Value);

  int GetPageCount() const { return int(FPages.size()); }
  // The page at a list position; raises EInvalidOperation outside the list.
  TKaTabSheet *GetPage(int Index) const;

  TKaTabSheet *ActivePage() const { return FActivePage; }
  // Asks OnPageChanging first (with pages); then shows the page and raises
  // OnPageChange.
  void SetActivePage(TKaTabSheet *Value);
  // The first page in list order from Start's position in the direction
  // given, wrapping, that is shown (any page unless ShownOnly); Start itself
  // comes last; nullptr when none qualifies.
  TKaTabSheet *FindNextPage(TKaTabSheet *Start, bool Forward, bool ShownOnly) const;
  // Activates the next shown page after the active one (else before it).
  void SelectNextPage();

  // Counting and placing.
  int ShownPageCount() const;
  // The n-th shown page (from 0), nullptr past the end.
  TKaTabSheet *ShownPage(int N) const;
  // The page's position among the pages whose Visible is set (with or
  // without their tab); -1 when absent.
  int ShownIndexOf(const TKaTabSheet *Page) const;
  // ActivePage, else the first shown page, else nullptr.
  TKaTabSheet *CurrentPage() const;
  // The strip's thickness; 0 without shown pages.
  int TabHeight() const;
  // The width of the binding band: 20 with the spiral, else 2 in a double
  // sheet, else 0.
  int BindingWidth() const;
  // Where a page lies in the client area; empty for a page that is not in
  // the Visible order.
  TRect PageRect(const TKaTabSheet *Page) const;

  // The tab strip (KaTabStrip.cpp).
  // The length the tabs need (with AutoSize: the length available).
  int TotalTabLength() const;
  // The length of a shown page's tab, AutoSize applied.
  int TabLength(const TKaTabSheet &Page) const;
  // Where shown page K's tab starts along its strip, before scrolling.
  int TabPosition(int K) const;
  // The rectangle shown page K's tab is painted into.
  TRect TabPaintRect(int K) const;
  // The edge the tab of shown page K stands on.
  TTabEdge TabEdgeOf(int K) const;
  // The page whose tab holds the client point, nullptr when none.
  TKaTabSheet *PageAt(int X, int Y) const;
  // The rectangle a page's tab claims (for repainting and the tutor); empty
  // when the page has no tab.
  TRect GetTabRect(const TKaTabSheet *Page) const;
  // GetTabRect of the first page whose Name is the text without regard to
  // case; empty when none.
  TRect GetTabRectByName(const std::string &Name) const;
  // The band of the first or second strip.
  TRect StripRect(bool First) const;
  // Shows, places or hides the scroll buttons.
  void UpdateScrollButtons();
  // Scrolls the strip of the button by one step.
  void ScrollButtonClick(TKaButtonScroll *Button);
  // Keeps the active tab in view on a single sheet's vertical strip.
  void ScrollActiveTabIntoView();
  int FirstScrollOffset() const { return FFirstScrollOffset; }
  int SecondScrollOffset() const { return FSecondScrollOffset; }
  // The scroll buttons by place: 0 back and 1 forward of the first strip, 2
  // and 3 of the second; nullptr until first needed.
  TKaButtonScroll *ScrollButton(int Index) const;

  // The page under the mouse, while hot tracking.
  TKaTabSheet *HotPage() const { return FHotPage; }

  // Paints the control's own parts on Canvas, as Paint does (for tests and
  // screenshots).
  void PaintTo(TCanvas &Canvas);

  // Docking (Docking.h): a form's panel docks onto the page linked with the
  // form; a dock site makes a page for a form that has none.
  bool DockSite() const { return FDockSite; }
  void SetDockSite(bool Value) { FDockSite = Value; }
  void LinkDockPage(TCustomForm &Form, TKaTabSheet *Page);
  TWinControl *DockPageOf(const TCustomForm &Form) override;
  void ShowDockPage(TWinControl &Page, bool Show) override;

  void Loaded() override;

  TKaPageChangingEvent OnPageChanging;
  TNotifyEvent OnPageChange;
  TNotifyEvent OnTabClick;

  // Fixed sizes.
  static constexpr int BindingSize = 20;
  static constexpr int ScrollStep = 10;
  static constexpr int ScrollButtonSize = 14;
  static constexpr int ScrollButtonMargin = 6;
  static constexpr int ScrollRepeatInterval = 20;

protected:
  void Paint() override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  friend class TKaTabSheet;
  // The page list.
  void InsertPage(TKaTabSheet *Page);
  void RemovePage(TKaTabSheet *Page);
  void MovePage(TKaTabSheet *Page, int NewIndex);
  void RealignPages();
  void EnablePages();
  void PageChanged();
  void PageVisibilityChanged(TKaTabSheet *Page);
  void SettingsChanged();
  int ListIndexOf(const TKaTabSheet *Page) const;
  // The shown index (ShownPage order) of a page, -1 when it has no tab.
  int TabIndexOf(const TKaTabSheet *Page) const;
  bool VerticalStrips() const;
  bool DoubleSheet() const { return FPageSetting.DoubleSheet(); }
  TKaPageOrientation Orientation() const { return FPageSetting.Orientation(); }
  // The bend the strip starts with, and the other one.
  bool LeadsWithLeftBend() const;
  int LeadingBend() const;
  int TrailingBend() const;
  // The first shown index on a double sheet's second strip.
  int SplitIndex() const;
  // The current page's position (ShownIndexOf) for the tab order, kept
  // within the shown pages.
  int CurrentShownIndex() const;
  TRect TabHitRect(int K) const;
  TRect ButtonStrip(bool First) const;
  // How much longer the strip's tabs are than its button band (the most
  // its offset may be), and whether its forward button shows and scrolls.
  int StripOverflow(bool First) const;
  bool ForwardScrolls(bool First) const;
  void UpdateStripButtons(bool First);
  TKaButtonScroll *NeedScrollButton(int Index);
  // Activates the page under a click (nothing when none): whether there
  // was one.
  bool ActivatePageAt(int X, int Y);
  void InvalidateTab(const TKaTabSheet *Page);

  // Painting (KaPageControlPaint.cpp).
  enum class TBandSide
  {
    Left,
    Top,
    Right,
    Bottom
  };
  void DrawPageFrame(TCanvas &Canvas, const TRect &Area, TBandSide Side);
  void DrawSpiral(TCanvas &Canvas, bool Vertical, const char *First, const char *Second, int At);
  void DrawTabs(TCanvas &Canvas);
  void DrawTab(TCanvas &Canvas, TKaTabSheet &Page, TTabEdge Edge, TRect R);
  const TTransparentImage &BindingPicture(const std::string &Name);
  // The first and second page of a double sheet's spread.
  void Spread(TKaTabSheet *&First, TKaTabSheet *&Second) const;

  TBrush FBrush;
  bool FParentColor = false;
  bool FSpiralVisible = true;
  TBrush FSpiralBrush;
  TKaPageSetting FPageSetting;
  TKaTabSetting FTabSetting;
  std::vector<TKaTabSheet *> FPages;
  TKaTabSheet *FActivePage = nullptr;
  std::array<TKaButtonScroll *, 4> FScrollButtons{};
  bool FBeveled = false;
  bool FHotTrack = true;
  TPicture FPicture;
  TPicture FPictureVertical;
  bool FImaging = true;
  TCustomImageList *FImages = nullptr;
  TChangeLink FImageChangeLink;
  int FFirstScrollOffset = 0;
  int FSecondScrollOffset = 0;
  TKaTabSheet *FHotPage = nullptr;
  bool FHotRepaint = false;
  bool FFullRepaint = false;
  bool FTabPressed = false;
  bool FDockSite = false;
  std::map<const TComponent *, TKaTabSheet *> FDockPages; // by form
  std::vector<TKaTabSheet *> FMadeDockPages; // made for a dock client; freed when it leaves
  std::map<std::string, TTransparentImage> FBindingPictures;
};

} // namespace nv
