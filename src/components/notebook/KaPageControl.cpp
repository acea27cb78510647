// The notebook's settings, its pages, the active page, page placement,
// keys, mouse and docking.
#include "components/notebook/KaPageControl.h"

#include "components/notebook/KaButtonScroll.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Input.h"
#include "platform/gui/PropertyRegistry.h"

#include <algorithm>

namespace nv {

namespace {

// The tab sheet's text-bearing properties, for the language files.
void PublishTabSheet()
{
  static const bool Done = [] {
    Publish<TKaTabSheet>().Text("Caption", &TControl::Caption, &TControl::SetCaption);
    return true;
  }();
  (void)Done;
}

// An empty rectangle stays empty: grown by 1, {0, 0, 0, 0} would become a 2 x 2 area at the corner
// and be repainted for a tab that has no place.
TRect Grown(TRect R, int By)
{
  if (R.IsEmpty())
    return R;
  return TRect{R.Left - By, R.Top - By, R.Right + By, R.Bottom + By};
}

// A docked form's caption up to its first line break.
std::string FirstLine(const std::string &Text)
{
  return Text.substr(0, Text.find_first_of("\r\n"));
}

} // namespace

// --- TKaPageSetting ---------------------------------------------------------

TKaPageSetting::TKaPageSetting()
{
  FBrush.OnChange = [this](TObject *) { Changed(); };
}

void TKaPageSetting::SetDoubleSheet(bool Value)
{
  if (Value == FDoubleSheet)
    return;
  FDoubleSheet = Value;
  Changed();
}

void TKaPageSetting::SetOrientation(TKaPageOrientation Value)
{
  if (Value == FOrientation)
    return;
  FOrientation = Value;
  Changed();
}

// Silent while Assign copies, so the brush's own change event does not reach OnChange with the
// other fields still old.
void TKaPageSetting::Changed()
{
  if (!FAssigning && OnChange)
    OnChange(this);
}

void TKaPageSetting::Assign(const TPersistent &Source)
{
  const auto *From = dynamic_cast<const TKaPageSetting *>(&Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  FAssigning = true;
  FBrush.Assign(From->FBrush);
  FDoubleSheet = From->FDoubleSheet;
  FOrientation = From->FOrientation;
  FAssigning = false;
}

// --- TKaTabSetting ----------------------------------------------------------

void TKaTabSetting::Changed()
{
  if (OnChange)
    OnChange(this);
}

void TKaTabSetting::Assign(const TPersistent &Source)
{
  const auto *From = dynamic_cast<const TKaTabSetting *>(&Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  FAutoSize = From->FAutoSize;
  FLeftOffset = From->FLeftOffset;
  FRightOffset = From->FRightOffset;
  FStyle = From->FStyle;
  FHeight = From->FHeight;
  FLeftBend = From->FLeftBend;
  FRightBend = From->FRightBend;
  Changed();
}

// --- TKaTabSheet ------------------------------------------------------------

TKaTabSheet::TKaTabSheet(TComponent *AOwner) : TCustomControl(AOwner)
{
  PublishTabSheet();
  // The sheet fills itself with its brush.
  SetControlStyle(ControlStyle().Include(csAcceptsControls).Include(csOpaque));
  FTabFont.SetName("Arial");
  SetShowHint(false);
  SetColor(FBrush.Color());
  FBrush.OnChange = [this](TObject *) {
    SetColor(FBrush.Color());
    Invalidate();
  };
  FTabBrush.OnChange = [this](TObject *) { Changed(); };
  FTabFont.OnChange = [this](TObject *) { Changed(); };
  FPicture.OnChange = [this](TObject *) { Changed(); };
}

TKaTabSheet::~TKaTabSheet()
{
  Destroying();
  if (FPageControl)
    FPageControl->RemovePage(this);
}

void TKaTabSheet::Changed()
{
  if (FPageControl)
    FPageControl->PageChanged();
}

void TKaTabSheet::SetTabWidth(int Value)
{
  if (Value == FTabWidth)
    return;
  FTabWidth = Value;
  Changed();
}

void TKaTabSheet::SetImage(int Value)
{
  if (Value == FImage)
    return;
  FImage = Value;
  Changed();
}

void TKaTabSheet::SetTabVisible(bool Value)
{
  if (Value == FTabVisible)
    return;
  FTabVisible = Value;
  if (FPageControl)
    FPageControl->PageVisibilityChanged(this);
}

void TKaTabSheet::VisibleChanged()
{
  if (FPageControl)
    FPageControl->PageVisibilityChanged(this);
}

void TKaTabSheet::TextChanged()
{
  TCustomControl::TextChanged();
  Changed();
}

// FMoving marks SetParent as part of this move; without it the override would call SetPageControl
// again and the page would be inserted twice. A move begun by SetParent arrives with the parent
// already set, so the inner call returns at once.
void TKaTabSheet::SetPageControl(TKaPageControl *Value)
{
  if (Value == FPageControl)
    return;
  if (FPageControl)
    FPageControl->RemovePage(this);
  FMoving = true;
  SetParent(Value);
  FMoving = false;
  if (Value)
    Value->InsertPage(this);
}

void TKaTabSheet::SetParent(TWinControl *AParent)
{
  if (AParent == Parent())
    return;
  TCustomControl::SetParent(AParent);
  if (FMoving)
    return;
  if (!AParent)
    SetPageControl(nullptr);
  else if (auto *Control = dynamic_cast<TKaPageControl *>(AParent))
    SetPageControl(Control);
}

int TKaTabSheet::GetPageIndex() const
{
  return FPageControl ? FPageControl->ListIndexOf(this) : -1;
}

// Moves the page at once when it is in a notebook, and in either case keeps the index, by which
// Loaded orders the pages; FPageIndexGiven stops InsertPage from overwriting it. MovePage ignores
// an index outside the list, so one given while pages are still being added waits for Loaded.
void TKaTabSheet::SetPageIndex(int Value)
{
  if (FPageControl)
    FPageControl->MovePage(this, Value);
  FStoredPageIndex = Value;
  FPageIndexGiven = true;
}

// A width of its own wins outright, even below 20. Otherwise the parts add up: a tsRound tab with
// no image and a caption 50 pixels wide in bold gives 8 + 12 + 50 = 70, and a tab with neither
// caption nor image gets the minimum of 20.
int TKaTabSheet::GetTabLength() const
{
  if (FTabWidth != 0)
    return FTabWidth;
  int Length = FPageControl && FPageControl->TabSetting().Style() == tsRound ? 8 : 0;
  if (!Caption().empty()) {
    TFont Bold;
    // A copy is made bold, as changing FTabFont itself would fire its OnChange and send the
    // notebook repainting from inside a measurement.
    Bold.Assign(FTabFont);
    Bold.SetStyle(TFontStyles(FTabFont.Style()).Include(fsBold));
    Length += 12 + TextWidth(Bold, Caption());
  }
  if (FPageControl && FImage >= 0 && FPageControl->Images() &&
      FImage < FPageControl->Images()->Count()) {
    const TCustomImageList &List = *FPageControl->Images();
    Length += (FPageControl->VerticalStrips() ? List.Width() : List.Height()) + 4;
  }
  return std::max(Length, 20);
}

// In a notebook the arguments are ignored and the place comes from PageRect, which is why the
// notebook passes zeros to place a page anew. A page that is not visible gets an empty rectangle,
// and a notebook smaller than its strip and binding gives sizes below zero, which are cut to 0.
void TKaTabSheet::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  if (!FPageControl) {
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  const TRect R = FPageControl->PageRect(this);
  TCustomControl::SetBounds(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));
}

void TKaTabSheet::Loaded()
{
  TCustomControl::Loaded();
  // Loading may have turned it on; the notebook shows the page's hint over the tab instead.
  SetShowHint(false);
}

void TKaTabSheet::Paint()
{
  Canvas().Brush().Assign(FBrush);
  Canvas().FillRect(ClientRect());
}

// --- TKaPageControl: making and settings -------------------------------------

TKaPageControl::TKaPageControl(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetControlStyle(ControlStyle().Include(csAcceptsControls).Include(csOpaque));
  SetBounds(0, 0, 300, 200);
  SetColor(FBrush.Color());
  FPageSetting.OnChange = [this](TObject *) { SettingsChanged(); };
  FTabSetting.OnChange = [this](TObject *) { SettingsChanged(); };
  FImageChangeLink.OnChange = [this](TObject *) { Invalidate(); };
  FBrush.OnChange = [this](TObject *) {
    FFullRepaint = true;
    SetColor(FBrush.Color());
    Invalidate();
  };
  FSpiralBrush.OnChange = [this](TObject *) {
    FFullRepaint = true;
    Invalidate();
  };
  FPicture.OnChange = [this](TObject *) { Invalidate(); };
  FPictureVertical.OnChange = [this](TObject *) { Invalidate(); };
}

TKaPageControl::~TKaPageControl()
{
  Destroying();
  if (FImages)
    FImages->UnRegisterChanges(&FImageChangeLink);
  // The pages go with the children, after this control's own parts: they
  // must not call back into it.
  for (TKaTabSheet *Page : FPages)
    Page->FPageControl = nullptr;
  FPages.clear();
}

void TKaPageControl::SettingsChanged()
{
  // A turned notebook's buttons move to its new strip too.
  RealignPages();
  UpdateScrollButtons();
  FFullRepaint = true;
  Invalidate();
}

void TKaPageControl::SetParentColor(bool Value)
{
  if (Value == FParentColor)
    return;
  FParentColor = Value;
  FFullRepaint = true;
  Invalidate();
}

void TKaPageControl::SetSpiralVisible(bool Value)
{
  if (Value == FSpiralVisible)
    return;
  FSpiralVisible = Value;
  RealignPages();
  FFullRepaint = true;
  Invalidate();
}

void TKaPageControl::SetBeveled(bool Value)
{
  if (Value == FBeveled)
    return;
  FBeveled = Value;
  FFullRepaint = true;
  Invalidate();
}

void TKaPageControl::SetImaging(bool Value)
{
  if (Value == FImaging)
    return;
  FImaging = Value;
  Invalidate();
}

void TKaPageControl::SetImages(TCustomImageList *Value)
{
  if (ReplaceImageList(FImages, Value, FImageChangeLink, *this))
    Invalidate();
}

void TKaPageControl::Notification(TComponent *AComponent, TOperation Operation)
{
  if (Operation == opRemove) {
    if (AComponent == FImages) {
      // The list, going, has let its links go.
      FImages = nullptr;
      if (!ComponentState().Contains(csDestroying))
        Invalidate();
    }
    FDockPages.erase(AComponent);
  }
  TCustomControl::Notification(AComponent, Operation);
}

TKaTabSheet *TKaPageControl::GetPage(int Index) const
{
  if (Index < 0 || Index >= GetPageCount())
    throw EInvalidOperation("List index out of bounds (" + std::to_string(Index) + ")");
  return FPages[size_t(Index)];
}

int TKaPageControl::ListIndexOf(const TKaTabSheet *Page) const
{
  const auto It = std::find(FPages.begin(), FPages.end(), Page);
  return It == FPages.end() ? -1 : int(It - FPages.begin());
}

// --- Counting and placing ---------------------------------------------------

int TKaPageControl::ShownPageCount() const
{
  return int(std::count_if(FPages.begin(), FPages.end(), [](auto *P) { return P->Shown(); }));
}

// N is counted down on shown pages alone, as Shown() is tested first: with a hidden page followed
// by two shown ones, N = 1 gives the third page. Null beyond the last one, which RealignPages
// takes as no partner.
TKaTabSheet *TKaPageControl::ShownPage(int N) const
{
  if (N < 0)
    return nullptr;
  for (TKaTabSheet *P : FPages)
    if (P->Shown() && N-- == 0)
      return P;
  return nullptr;
}

int TKaPageControl::ShownIndexOf(const TKaTabSheet *Page) const
{
  int Index = 0;
  for (TKaTabSheet *P : FPages) {
    if (P == Page)
      return P->Visible() ? Index : -1;
    if (P->Visible())
      ++Index;
  }
  return -1;
}

int TKaPageControl::TabIndexOf(const TKaTabSheet *Page) const
{
  if (!Page || !Page->Shown())
    return -1;
  int Index = 0;
  for (TKaTabSheet *P : FPages) {
    if (P == Page)
      return Index;
    if (P->Shown())
      ++Index;
  }
  return -1;
}

// FActivePage can be null while pages exist, for example when OnPageChanging refused the first
// one; layout then works with the first shown page.
TKaTabSheet *TKaPageControl::CurrentPage() const
{
  return FActivePage ? FActivePage : ShownPage(0);
}

int TKaPageControl::TabHeight() const
{
  return ShownPageCount() > 0 ? FTabSetting.GetTabHeight() : 0;
}

int TKaPageControl::BindingWidth() const
{
  if (FSpiralVisible)
    return BindingSize;
  return DoubleSheet() ? 2 : 0;
}

bool TKaPageControl::VerticalStrips() const
{
  return Orientation() == poLeft || Orientation() == poRight;
}

// The orientation names the side of the binding; the tabs take the opposite edge. With a 300 x 200
// client area, tabs 20 high, no spiral and poTop, a single page gets {1, 0, 298, 178}. A double
// sheet has a strip at both ends: Top = 20, Bottom = 180, M = 100 and B = 2, so the halves are {1,
// 21, 299, 98} and {1, 102, 299, 179}.
TRect TKaPageControl::PageRect(const TKaTabSheet *Page) const
{
  const int R = ShownIndexOf(Page);
  if (R == -1)
    return TRect{};
  const TRect C = ClientRect();
  const int H = TabHeight();
  const int B = BindingWidth();
  if (!DoubleSheet()) {
    switch (Orientation()) {
    case poLeft:
      return TRect{C.Left + 2 * B, C.Top + 1, C.Right - H - 2, C.Bottom - 2};
    case poTop:
      return TRect{C.Left + 1, C.Top + 2 * B, C.Right - 2, C.Bottom - H - 2};
    case poRight:
      return TRect{C.Left + H + 1, C.Top + 1, C.Right - 2 * B - 1, C.Bottom - 2};
    case poBottom:
      return TRect{C.Left + 1, C.Top + H + 1, C.Right - 2, C.Bottom - 2 * B - 1};
    }
  }
  // The first shown page opens alone in the second half; then the spreads
  // are the pairs (1, 2), (3, 4)...
  const int D = ShownIndexOf(CurrentPage());
  // With index 3 active, 3 falls in the first half and 4 in the second; with 4 active the test is
  // R < 4, which gives the same spread. With 0 active no page falls in the first half. Pages
  // outside the spread get a half too, and RealignPages stacks the pair above them.
  const bool FirstHalf = (D & 1) ? R <= D : R < D;
  if (VerticalStrips()) {
    const int Left = C.Left + H;
    const int Right = C.Right - H;
    const int M = (Left + Right) / 2;
    return FirstHalf ? TRect{Left + 1, C.Top + 1, M - B, C.Bottom - 1}
                     : TRect{M + B, C.Top + 1, Right - 1, C.Bottom - 1};
  }
  const int Top = C.Top + H;
  const int Bottom = C.Bottom - H;
  const int M = (Top + Bottom) / 2;
  return FirstHalf ? TRect{C.Left + 1, Top + 1, C.Right - 1, M - B}
                   : TRect{C.Left + 1, M + B, C.Right - 1, Bottom - 1};
}

// --- The page list ----------------------------------------------------------

void TKaPageControl::InsertPage(TKaTabSheet *Page)
{
  FPages.push_back(Page);
  Page->FPageControl = this;
  // Without a given index the page keeps the place it came to.
  if (!Page->FPageIndexGiven)
    Page->FStoredPageIndex = GetPageCount() - 1;
  Page->SetBounds(0, 0, 0, 0);
  if (!FActivePage)
    SetActivePage(Page);
  EnablePages();
  UpdateScrollButtons();
  FFullRepaint = true;
  Invalidate();
}

void TKaPageControl::RemovePage(TKaTabSheet *Page)
{
  const int Index = ListIndexOf(Page);
  if (Index < 0)
    return;
  FPages.erase(FPages.begin() + Index);
  Page->FPageControl = nullptr;
  if (FHotPage == Page)
    FHotPage = nullptr;
  if (ComponentState().Contains(csDestroying))
    return;
  if (Page == FActivePage) {
    // The neighbour that took the page's place, else the one before it.
    TKaTabSheet *Next = nullptr;
    // With B active in A, B, C, removing B (Index 1) leaves C at 1, which is chosen; with C
    // active, removing it finds nothing after it and steps back to B. Pages that are not shown are
    // passed over, and Next stays null if none is left.
    for (int I = Index; I < GetPageCount() && !Next; ++I)
      if (FPages[size_t(I)]->Shown())
        Next = FPages[size_t(I)];
    for (int I = Index - 1; I >= 0 && !Next; --I)
      if (FPages[size_t(I)]->Shown())
        Next = FPages[size_t(I)];
    try {
      SetActivePage(Next);
    } catch (...) {
      // The control keeps its state.
    }
    // A refused or failed change must not leave the removed page active.
    if (FActivePage == Page) {
      // Set without asking OnPageChanging: the page may be about to be freed, so the pointer has
      // to go whatever a handler said. Layout, enabling and OnPageChange follow by hand, as
      // SetActivePage did not get that far.
      FActivePage = Next;
      RealignPages();
      EnablePages();
      if (OnPageChange)
        OnPageChange(this);
    }
  }
  UpdateScrollButtons();
  FFullRepaint = true;
  Invalidate();
}

// NewIndex is the place in the finished list: moving A to 2 in A, B, C, D erases it first and
// inserts it after C, giving B, C, A, D. An index out of range or equal to the present one changes
// nothing. The active page stays active, as it is held by pointer.
void TKaPageControl::MovePage(TKaTabSheet *Page, int NewIndex)
{
  const int Index = ListIndexOf(Page);
  if (Index < 0 || Index == NewIndex || NewIndex < 0 || NewIndex >= GetPageCount())
    return;
  FPages.erase(FPages.begin() + Index);
  FPages.insert(FPages.begin() + NewIndex, Page);
  Invalidate();
}

// Needed after a change of client size, strip, binding, active page or visible pages, since
// PageRect depends on them. Pages share the same places, so the stacking order decides which is
// seen; without a parent nothing is done.
void TKaPageControl::RealignPages()
{
  if (!Parent())
    return;
  for (TKaTabSheet *Page : FPages)
    Page->SetBounds(0, 0, 0, 0);
  TKaTabSheet *Current = CurrentPage();
  if (!Current)
    return;
  if (DoubleSheet()) {
    const int A = ShownIndexOf(Current);
    // Index 3 is paired with 4 and 4 with 3, matching the halves PageRect gives. Index 0 has no
    // partner, nor has an odd last page, for which ShownPage answers null.
    TKaTabSheet *Partner = (A & 1) ? ShownPage(A + 1) : A > 0 ? ShownPage(A - 1) : nullptr;
    if (Partner)
      Partner->BringToFront();
  }
  Current->BringToFront();
}

// Pages behind the active one keep their place and visibility, so disabling them is what keeps
// focus and input out of their controls; in a double sheet this includes the partner.
void TKaPageControl::EnablePages()
{
  for (TKaTabSheet *Page : FPages)
    Page->SetEnabled(Page == FActivePage);
}

void TKaPageControl::PageChanged()
{
  FFullRepaint = true;
  UpdateScrollButtons();
  Invalidate();
}

void TKaPageControl::PageVisibilityChanged(TKaTabSheet *Page)
{
  FFullRepaint = true;
  if (Page == FActivePage) {
    try {
      SelectNextPage();
    } catch (...) {
      // The control keeps its state.
    }
  }
  RealignPages();
  UpdateScrollButtons();
  Invalidate();
}

// Walks the list as a ring, at most once round, and comes to Start itself last: from index 2 of 3
// pages, forward visits 0, 1, 2. If Start is not in the list, forward begins at the first page and
// backward at the last. Null if no page fits.
TKaTabSheet *TKaPageControl::FindNextPage(TKaTabSheet *Start, bool Forward, bool ShownOnly) const
{
  const int Count = GetPageCount();
  if (Count == 0)
    return nullptr;
  int I = ListIndexOf(Start);
  if (I < 0)
    I = Forward ? Count - 1 : 0;
  for (int Step = 0; Step < Count; ++Step) {
    I = Forward ? (I + 1) % Count : (I + Count - 1) % Count;
    TKaTabSheet *Page = FPages[size_t(I)];
    if (!ShownOnly || Page->Shown())
      return Page;
  }
  return nullptr;
}

void TKaPageControl::SelectNextPage()
{
  TKaTabSheet *Next = FindNextPage(FActivePage, true, true);
  if (!Next)
    Next = FindNextPage(FActivePage, false, true);
  SetActivePage(Next);
}

void TKaPageControl::Loaded()
{
  TCustomControl::Loaded();
  // One pass: each page moves up to the first place whose page has a kept
  // index at or above its own.
  int P = 0;
  for (int I = 0; I < GetPageCount(); ++I) {
    TKaTabSheet *Page = FPages[size_t(I)];
    while (P < GetPageCount() && FPages[size_t(P)]->FStoredPageIndex < Page->FStoredPageIndex)
      ++P;
    if (P < GetPageCount())
      MovePage(Page, P);
  }
  RealignPages();
}

// --- The active page --------------------------------------------------------

void TKaPageControl::SetActivePage(TKaTabSheet *Value)
{
  if (Value == FActivePage)
    return;
  // Only a page of this notebook can be active: an empty one answers none.
  if (FPages.empty()) {
    // OnPageChanging is not asked here, so the change cannot be refused, but OnPageChange is still
    // raised.
    FActivePage = nullptr;
    if (OnPageChange)
      OnPageChange(this);
    return;
  }
  if (Value && ListIndexOf(Value) < 0)
    return;
  bool AllowChange = true;
  if (OnPageChanging)
    OnPageChanging(this, Value, AllowChange);
  if (!AllowChange)
    return;
  // The focus leaves a control of the old page for the page itself; a
  // control that takes it back keeps the old page.
  if (TCustomForm *Form = GetParentForm(*this); Form && FActivePage && FActivePage->Visible()) {
    TWinControl *Focused = Form->ActiveControl();
    auto Inside = [this](const TControl *C) {
      for (; C; C = C->Parent())
        if (C == FActivePage)
          return true;
      return false;
    };
    if (Focused && Focused != FActivePage && Inside(Focused)) {
      // Moving the focus lets the old control react, and it may take the focus back. The form is
      // therefore asked again, and if a control inside the old page still has the focus, the
      // change is given up before FActivePage is altered.
      Form->SetActiveControl(FActivePage);
      TWinControl *Now = Form->ActiveControl();
      if (Now && Now != FActivePage && Inside(Now))
        return;
    }
  }
  TKaTabSheet *Old = FActivePage;
  if (DoubleSheet()) {
    FActivePage = Value;
    UpdateScrollButtons();
    RealignPages();
    FFullRepaint = true;
    Invalidate();
  } else {
    // Taken while the old page is still active, as the strip may be laid out or scrolled
    // differently afterwards.
    const TRect OldRect = Old ? Grown(GetTabRect(Old), 1) : TRect{};
    FActivePage = Value;
    UpdateScrollButtons();
    RealignPages();
    FFullRepaint = true;
    if (Value && Value->Visible())
      InvalidateRect(OldRect, false);
    if (Value)
      InvalidateRect(Grown(GetTabRect(Value), 1), false);
    ScrollActiveTabIntoView();
  }
  // Done before the event, so a handler sees the new page active, placed and enabled; an exception
  // it throws leaves the change in force.
  EnablePages();
  if (OnPageChange)
    OnPageChange(this);
}

// --- Input ------------------------------------------------------------------

void TKaPageControl::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  TCustomControl::KeyDown(Key, Shift);
  const bool Back = Key == VK_LEFT || Key == VK_UP;
  const bool Forth = Key == VK_RIGHT || Key == VK_DOWN;
  const int Index = ListIndexOf(FActivePage);
  if ((!Back && !Forth) || Index < 0)
    return;
  const int Step = Back ? -1 : 1;
  // Pages that are not shown are stepped over, and the search stops at the ends instead of
  // wrapping.
  for (int I = Index + Step; I >= 0 && I < GetPageCount(); I += Step)
    if (FPages[size_t(I)]->Shown()) {
      SetActivePage(FPages[size_t(I)]);
      return;
    }
}

bool TKaPageControl::ActivatePageAt(int X, int Y)
{
  TKaTabSheet *Page = PageAt(X, Y);
  if (!Page)
    return false;
  SetActivePage(Page);
  return true;
}

void TKaPageControl::InvalidateTab(const TKaTabSheet *Page)
{
  if (Page)
    InvalidateRect(GetTabRect(Page), false);
}

void TKaPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button == mbLeft) {
    if (ActivatePageAt(X, Y)) {
      // Raised also when the page was already active or the change was refused, as ActivatePageAt
      // answers whether a tab was hit and not whether the page changed.
      if (OnTabClick)
        OnTabClick(this);
      if (FTabSetting.Style() == tsXP) {
        FTabPressed = true;
        // The page is looked up again because activating may have scrolled another tab under the
        // pointer.
        InvalidateTab(PageAt(X, Y));
      }
    }
  } else if (Button == mbRight)
    ActivatePageAt(X, Y);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TKaPageControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button == mbLeft) {
    ActivatePageAt(X, Y);
    if (FTabSetting.Style() == tsXP && FTabPressed) {
      FTabPressed = false;
      InvalidateTab(PageAt(X, Y));
    }
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TKaPageControl::MouseMove(TShiftState Shift, int X, int Y)
{
  TKaTabSheet *Page = PageAt(X, Y);
  // The control shows the page's hint over its tab.
  if (ShowHint() && Page && Page != FHotPage && !Page->Hint().empty()) {
    SetHint(Page->Hint());
    Application().CancelHint();
  }
  if (FHotTrack && Page != FHotPage) {
    InvalidateTab(FHotPage);
    FHotPage = Page;
    FHotRepaint = true;
    if (FHotPage)
      Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TKaPageControl::MouseLeave()
{
  if (FHotPage) {
    InvalidateTab(FHotPage);
    FHotPage = nullptr;
  }
  TCustomControl::MouseLeave();
}

void TKaPageControl::DoEnter()
{
  InvalidateTab(FActivePage);
  TCustomControl::DoEnter();
}

void TKaPageControl::DoExit()
{
  InvalidateTab(FActivePage);
  TCustomControl::DoExit();
}

void TKaPageControl::Resize()
{
  RealignPages();
  if (Parent()) {
    if (DoubleSheet())
      Invalidate();
    else
      InvalidateRect(StripRect(true), false);
  }
  UpdateScrollButtons();
  TCustomControl::Resize();
}

// --- Docking ----------------------------------------------------------------

void TKaPageControl::LinkDockPage(TCustomForm &Form, TKaTabSheet *Page)
{
  const TComponent *Key = &Form;
  if (Page)
    FDockPages[Key] = Page;
  else
    FDockPages.erase(Key);
  // Asks for the form's removal notice, on which Notification erases the entry; without it the map
  // would keep the address of a freed form, and a new form at that address would be given its
  // page.
  Form.FreeNotification(this);
}

TWinControl *TKaPageControl::DockPageOf(const TCustomForm &Form)
{
  if (const auto It = FDockPages.find(static_cast<const TComponent *>(&Form));
      It != FDockPages.end())
    return ListIndexOf(It->second) >= 0 ? It->second : nullptr;
  if (!FDockSite)
    return nullptr;
  // A dock site makes a page of its own for a form it does not know.
  auto *Page = new TKaTabSheet(this);
  try {
    Page->SetCaption(FirstLine(Form.Caption()));
    // Set before the page joins, so it comes in without a tab; ShowDockPage turns the tab on.
    Page->SetTabVisible(false);
    Page->SetPageControl(this);
  } catch (...) {
    delete Page;
    throw;
  }
  FMadeDockPages.push_back(Page);
  LinkDockPage(const_cast<TCustomForm &>(Form), Page);
  return Page;
}

void TKaPageControl::ShowDockPage(TWinControl &Page, bool Show)
{
  auto *Sheet = dynamic_cast<TKaTabSheet *>(&Page);
  if (!Sheet || ListIndexOf(Sheet) < 0)
    return;
  const auto Made = std::find(FMadeDockPages.begin(), FMadeDockPages.end(), Sheet);
  if (!Show && Made != FMadeDockPages.end() && Sheet->ControlCount() == 0) {
    // A page made for a dock client goes when its client leaves.
    FMadeDockPages.erase(Made);
    // The links go before the page, since DockPageOf looks the stored pointers up in the list, and
    // one to a freed page could match a later page at the same address.
    for (auto It = FDockPages.begin(); It != FDockPages.end();)
      It = It->second == Sheet ? FDockPages.erase(It) : std::next(It);
    delete Sheet;
    return;
  }
  // A page linked from outside is just hidden, as is a made page that still holds controls.
  Sheet->SetVisible(Show);
  Sheet->SetTabVisible(Show);
  // Comes last, because a visibility change of the active page makes PageVisibilityChanged select
  // another one.
  if (Show)
    SetActivePage(Sheet);
}

} // namespace nv
