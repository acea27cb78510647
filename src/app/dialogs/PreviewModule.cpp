/*
 * Shows a score in a preview window with a tool row for zoom, one or two sheets across and page
 * steps. Page buttons and shortcuts run the same actions, which lead to Step; it asks
 * PreviewStepPage for the target page and passes it to the view. NvPreview holds the score, the
 * active page and the zoom, and the form keeps no copy of them, so UpdatePageActions reads them
 * afresh after each change. Without a score in the view the page actions are disabled.
 */
#include "app/dialogs/PreviewModule.h"

#include "app/main/ToolbarArt.h"
#include "app/main/WindowPlacement.h"
#include "components/controls/KaCharButton.h"
#include "components/menus/KaMenu.h"
#include "components/menus/KaMenuItem.h"
#include "components/skins/KaFormDesigner.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "components/text/Routins.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Keys.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Settings.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

constexpr const char *Section = "FPreviewModule";
constexpr TColor PreviewColor = 0xF1EEEC; // RGB(236, 238, 241)
// Places of the first two entries in the CBScale list. CBScaleChange takes the entries behind them
// for percentages, so the order of the list matters.
constexpr int ByWidth = 0;
constexpr int ByHeight = 1;

} // namespace

// Works out the page, counted from 0, that a step leads to. Next and Prev are not held within the
// page range here: Next from page 9 of 10, one sheet a row, gives 10.
int PreviewStepPage(TPreviewStep Step, int Active, int PageCount, int PerRow, bool Book)
{
  // At least 1, which also keeps the division for the last page from dividing by zero.
  const int Row = std::max(1, PerRow);
  switch (Step) {
  case psFirst:
    return 0;
  case psLast:
    // The first page of the last row: 7 or 8 pages at two a row both give 6. A page count of 0 is
    // treated as 1 and gives 0.
    return Row * ((std::max(1, PageCount) - 1) / Row);
  case psNext:
    // A book moves by two rows at a time: with one sheet a row, Next from page 2 gives 4.
    return Active + (Book ? 2 * Row : Row);
  case psPrev:
    // From the very last page a book goes back by a single row only. With 10 pages, one a row,
    // Prev from 9 gives 8, and from 8 it gives 6.
    return Active - (Book && Active != PageCount - 1 ? 2 * Row : Row);
  }
  return Active;
}

// The main window's size is only kept for DoCreate, which uses it when no bounds are stored. The
// store is held by reference and must outlive the form, as the destructor writes to it.
TFPreviewModule::TFPreviewModule(TComponent *AOwner, TSettingsStore &Store, int MainWidth,
                                 int MainHeight, TCustomImageList *Images)
    : TForm(AOwner), FStore(Store), FMainWidth(MainWidth), FMainHeight(MainHeight)
{
  SetCaption("Preview");
  SetBorderIcons({biSystemMenu, biMaximize});
  SetPosition(poScreenCenter);
  SetClientWidth(770);
  SetClientHeight(592);
  SetColor(PreviewColor);
  SetKeyPreview(true);
  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
  FLPreviewModule = new TKaFormLanguage(this);
  FLPreviewModule->SetName("FLPreviewModule");

  ALPreview = new TActionList(this);
  ALPreview->SetName("ALPreview");
  auto Command = [this](const char *Name, const char *Caption, const char *Key, TPreviewStep S) {
    auto *A = new TAction(this);
    A->SetName(Name);
    A->SetActionList(ALPreview);
    A->SetCaption(Caption);
    A->SetShortCut(TextToShortCut(Key));
    // The step is captured by value, because the action runs long after this helper's parameters
    // are gone.
    A->OnExecute = [this, S](TObject *) { Step(S); };
    return A;
  };
  AFirst = Command("AFirst", "First page", "Home", psFirst);
  APrev = Command("APrev", "Previous page", "PgUp", psPrev);
  ANext = Command("ANext", "Next page", "PgDn", psNext);
  ALast = Command("ALast", "Last page", "End", psLast);
  APrint = new TAction(this);
  APrint->SetName("APrint");
  APrint->SetActionList(ALPreview);
  APrint->SetCaption("Print");
  APrint->SetShortCut(TextToShortCut("Ctrl+P"));

  MMPreview = new TKaMenu(this);
  MMPreview->SetName("MMPreview");
  MMPreview->SetParent(this);
  MMPreview->SetAlign(alTop);
  TKaMenuItem &Root = *MMPreview->Item();
  Root.SetOrientation(ioHorizontal);
  Root.SetMenuStyle(msToolbar);
  Root.SetColor(PreviewColor);
  Root.SetButtonHeight(24);
  Root.SetButtonWidth(24);
  MMPreview->SetImages(Images);
  MMPreview->SetHeight(28); // one row of 24-pixel buttons

  CBScale = new TComboBox(this);
  CBScale->SetName("CBScale");
  CBScale->SetParent(this);
  CBScale->SetStyle(csDropDownList);
  CBScale->SetWidth(100);
  CBScale->SetHint("Zoom");
  for (const char *Item : {"By width", "By height", "50%", "75%", "100%", "150%", "200%"})
    CBScale->Items().Add(Item);
  CBScale->OnChange = [this](TObject *) { CBScaleChange(); };
  auto Sheets = [this](const char *Name, const char *Hint, int Count, TToolbarImage Image) {
    auto *B = new TKaCharButton(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetBounds(0, 0, 24, 24);
    B->SetGroupIndex(1);
    B->SetFlat(true);
    B->SetHint(Hint);
    TBitmap Glyph;
    DrawToolbarPicture(Glyph, Image);
    B->SetGlyph(Glyph);
    B->OnClick = [this, Count](TObject *) { SetSheetsPerRow(Count); };
    return B;
  };
  CBOnePage = Sheets("CBOnePage", "Single sheet", 1, tiOnePage);
  CBTwoPage = Sheets("CBTwoPage", "Double sheet", 2, tiTwoPages);
  CBOnePage->SetDown(true);

  // The form owns its named entries, as every other form does: lessons and
  // language files find them by name.
  auto Entry = [this, &Root](const char *Name) {
    auto *Item = new TKaMenuItem(this);
    Item->SetName(Name);
    Root.Add(Item);
    return Item;
  };
  Entry("MIZoom")->SetControl(CBScale);
  Entry("MIOnePages")->SetControl(CBOnePage);
  Entry("MITwoPages")->SetControl(CBTwoPage);
  Root.AddItem("")->SetKind(ikSeparator);
  // Picture buttons, the command's caption as their hint.
  auto Tool = [&Entry](const char *Name, TAction *Action, TToolbarImage Image) {
    TKaMenuItem *Item = Entry(Name);
    // The action comes first because it supplies the caption, which has to be copied into the hint
    // before it is blanked.
    Item->SetAction(Action);
    Item->SetHint(Item->Caption());
    Item->SetCaption("");
    Item->SetImage(Image);
  };
  Tool("MIFirstPage", AFirst, tiFirstPage);
  Tool("MIPrevPage", APrev, tiPrevPage);
  Tool("MINextPage", ANext, tiNextPage);
  Tool("MILastPage", ALast, tiLastPage);
  Root.AddItem("")->SetKind(ikSeparator);
  Tool("MIPrint", APrint, tiPrint);
  Root.AddItem("")->SetKind(ikSeparator);
  TKaMenuItem *Exit = Entry("MIExit");
  Exit->SetCaption("Close");
  Exit->OnClick = [this](TObject *) { Close(); };

  NvPreview = new TNvWindow(this);
  NvPreview->SetName("NvPreview");
  NvPreview->SetParent(this);
  NvPreview->SetAlign(alClient);
  NvPreview->SetStyle(wsPreview);
  NvPreview->SetDataStyle(dsAll);
  NvPreview->SetScrollVisible(true);
  NvPreview->SetRuleVisible(false);
  NvPreview->SetCursorColor(clYellow);
  NvPreview->SetTabStop(false);
  // Keeps the page actions right when the active page changes by another way than Step.
  NvPreview->OnActiveChanged = [this](TObject *) { UpdatePageActions(); };
}

void TFPreviewModule::DoCreate()
{
  // The main window's look without its minimise button (its second).
  if (TKaFormDesigner *Look = ApplyFormSkin(this, 1); Look && Look->Buttons().Count() > 1)
    Look->Buttons().Items(1)->SetVisible(false);
  const std::string Bounds = ReadRegString(Section, "Bounds", "", FStore);
  // On first use the window takes the main window's size and its place comes from poScreenCenter.
  // Otherwise place and size are both restored, and a window wholly beyond the left or top edge
  // goes back to 0: with a width of 800, a stored left of -900 becomes 0 and -700 stays.
  if (Bounds.empty()) {
    SetWidth(FMainWidth);
    SetHeight(FMainHeight);
  } else {
    const TStoredBounds B = ParseStoredBounds(Bounds, {Left(), Top(), Width(), Height()});
    SetBounds(B.Left < -B.Width ? 0 : B.Left, B.Top < -B.Height ? 0 : B.Top, B.Width, B.Height);
  }
  APrint->SetEnabled(false);
  TForm::DoCreate();
}

TFPreviewModule::~TFPreviewModule()
{
  WriteRegString(Section, "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}), FStore);
  // Despite its key this is a yes or no: true for a single sheet, false for two. DoShow reads it
  // the same way.
  WriteRegBool(Section, "PageCount", CBOnePage->Down(), FStore);
}

void TFPreviewModule::DoShow()
{
  const bool One = ReadRegBool(Section, "PageCount", true, FStore);
  (One ? CBOnePage : CBTwoPage)->SetDown(true);
  // The view is switched by this direct call, so it does not depend on SetDown raising the
  // button's OnClick.
  SetSheetsPerRow(One ? 1 : 2);
  TForm::DoShow();
}

// The view gets the new number of sheets before the zoom is fitted, so the order of these calls
// matters. Choosing the same number again also resets the zoom to the page height.
void TFPreviewModule::SetSheetsPerRow(int Sheets)
{
  NvPreview->SetPagePerHorz(Sheets);
  // A change of sheets always starts from a page's full height.
  CBScale->SetItemIndex(ByHeight);
  // Called directly, so the zoom is applied even if setting the index raises no OnChange.
  CBScaleChange();
  UpdatePageActions();
}

// Applies the selected list entry to the view. With no selection the index is -1, no branch
// applies and only the focus moves.
void TFPreviewModule::CBScaleChange()
{
  const int Item = CBScale->ItemIndex();
  if (Item == ByWidth)
    NvPreview->ZoomToPageWidth();
  else if (Item == ByHeight)
    NvPreview->ZoomToPageHeight();
  else if (Item > 0) {
    const std::string Text = CBScale->Items().Strings(Item);
    // The last character, the percent sign, is cut off before the conversion: "150%" gives 150.
    // Text that is then no number falls back to 100.
    NvPreview->SetZoom(StrToIntDefault(Text.substr(0, Text.size() - 1), 100));
  }
  FocusPreview();
}

void TFPreviewModule::FocusPreview()
{
  // The keys (page keys, keypad zoom) go on to the view.
  if (NvPreview->CanFocus())
    NvPreview->SetFocus();
}

// Enables only the steps that lead somewhere. Pages count from 0, so with 5 pages page 0 turns
// First and Previous off and page 4 turns Next and Last off; a score with no pages, at page 0, has
// all four off.
void TFPreviewModule::UpdatePageActions()
{
  TNvScore *Score = NvPreview->Score();
  const int Page = NvPreview->Cursor().Page;
  const int Count = Score ? Score->PageCount : 0;
  AFirst->SetEnabled(Score && Page > 0);
  APrev->SetEnabled(Score && Page > 0);
  ANext->SetEnabled(Score && Page < Count - 1);
  ALast->SetEnabled(Score && Page < Count - 1);
}

void TFPreviewModule::Step(TPreviewStep S)
{
  // The page count and the book setting below are read through this pointer, so a view without a
  // score has to end here.
  TNvScore *Score = NvPreview->Score();
  if (!Score)
    return;
  NvPreview->SetActivePage(PreviewStepPage(S, NvPreview->Cursor().Page, Score->PageCount,
                                           NvPreview->PagePerHorz(), Score->Page().Book()));
  UpdatePageActions();
  // A click on a tool may have left the focus elsewhere, so it is given back for the next key.
  FocusPreview();
}

// The limits are tested before the step, not after it: a zoom of 990 still asks for 1015, while
// 1000 and above are left alone, and so are 25 and below on the way down. Key must stay unchanged
// here, since setting it to 0 would keep it from the view.
void TFPreviewModule::FormKeyDown(std::uint16_t &Key, TShiftState)
{
  // Every key goes on to the view afterwards.
  if (Key == VK_ESCAPE)
    Close();
  else if (Key == VK_ADD && NvPreview->Zoom() < 1000)
    NvPreview->SetZoom(NvPreview->Zoom() + 25);
  else if (Key == VK_SUBTRACT && NvPreview->Zoom() > 25)
    NvPreview->SetZoom(NvPreview->Zoom() - 25);
}

} // namespace nv
