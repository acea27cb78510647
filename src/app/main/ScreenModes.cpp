// The tool panel's size, its title buttons and its turn between the bottom
// and the right side; hiding and showing the toolbars; full screen and
// normal screen.
#include <algorithm>

#include "app/documents/FileEditor.h"
#include "app/main/ProgramModule.h"
#include "app/main/ToolbarArt.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaMenu.h"
#include "components/notebook/KaPageControl.h"
#include "components/skins/KaFormDesigner.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"

namespace nv {

namespace {

constexpr int GlyphButtonSize = 16;
constexpr int SplitterSize = 3;
// The tool sheets that follow the panel's orientation with their picture.
constexpr int TurnedSheets = tsiNavigator + 1;

// The form owns the panel, which is just wide enough for its buttons: 3 of them make it 48 by 16
// pixels.
TPanel *ButtonPanel(TFProgramModule &F, const char *Name, int Buttons)
{
  auto *P = new TPanel(&F);
  P->SetName(Name);
  P->SetParent(&F);
  P->SetCaption("");
  P->SetBevelOuter(bvNone);
  P->SetBounds(0, 0, Buttons * GlyphButtonSize, GlyphButtonSize);
  return P;
}

// Place counts button widths from the panel's left edge. Two buttons may share a place when only
// one of them shows at a time, as the hide and show buttons do at place 0.
TSpeedButton *GlyphButton(TFProgramModule &F, TPanel &Parent, const char *Name, int Place,
                          TToolPanelGlyph Glyph, const char *Hint, std::function<void()> Click)
{
  auto *B = new TSpeedButton(&F);
  B->SetName(Name);
  B->SetParent(&Parent);
  B->SetFlat(true);
  B->SetCaption("");
  B->SetHint(Hint);
  B->SetShowHint(true);
  B->SetBounds(Place * GlyphButtonSize, 0, GlyphButtonSize, GlyphButtonSize);
  TBitmap Picture;
  DrawToolPanelGlyph(Picture, Glyph);
  B->SetGlyph(Picture);
  B->OnClick = [Click = std::move(Click)](TObject *) { Click(); };
  return B;
}

// A document's project tree goes in full screen and comes back after.
void ShowProjectTree(TFFileEditor &Editor, bool Show)
{
  Editor.PVTracks->SetVisible(Show);
}

} // namespace

// Needs PCTools and its sheets to exist already: the splitter is placed from the panel's top edge
// and the sheets are given their pictures here.
void TFProgramModule::BuildToolPanelButtons()
{
  SBottom = new TSplitter(this);
  SBottom->SetName("SBottom");
  SBottom->SetAlign(alNone);
  SBottom->SetParent(this);
  SplitterBeside(alBottom, PCTools->Top() - SplitterSize);

  ILTools = new TImageList(this);
  ILTools->SetName("ILTools");
  DrawToolSheetImages(*ILTools);
  PCTools->SetImages(ILTools);

  PTools = ButtonPanel(*this, "PTools", 3);
  SBUnttachTool = GlyphButton(*this, *PTools, "SBUnttachTool", 0, tgUnattach, "Float",
                              [this] { SBUnttachToolClick(); });
  // Does the same as SBUnttachTool: both float the tool whose sheet is active.
  CBSettings = GlyphButton(*this, *PTools, "CBSettings", 1, tgSettings, "Float",
                           [this] { SBUnttachToolClick(); });
  SBCloseTool = GlyphButton(*this, *PTools, "SBCloseTool", 2, tgClose, "Close",
                            [this] { SBCloseToolClick(); });

  PRotate = ButtonPanel(*this, "PRotate", 1);
  CBRotate = GlyphButton(*this, *PRotate, "CBRotate", 0, tgRotate, "Turn the tools panel",
                         [this] { CBRotateClick(); });

  // Made after PRotate, because FormResize takes a set PTopHide as the sign that both corner
  // panels exist.
  PTopHide = ButtonPanel(*this, "PTopHide", 2);
  SBHideTools = GlyphButton(*this, *PTopHide, "SBHideTools", 0, tgHideTools, "Hide toolbars",
                            [this] { SBHideToolsClick(); });
  SBShowTools = GlyphButton(*this, *PTopHide, "SBShowTools", 0, tgShowTools, "Show toolbars",
                            [this] { SBShowToolsClick(); });
  // The window starts with its toolbars shown and in normal screen, so the two buttons that lead
  // back to that state begin hidden.
  SBShowTools->SetVisible(false);
  CBFullScreen = GlyphButton(*this, *PTopHide, "CBFullScreen", 1, tgFullScreen, "Full screen",
                             [this] { CBFullScreenClick(); });
  CBNormalScreen = GlyphButton(*this, *PTopHide, "CBNormalScreen", 1, tgNormalScreen,
                               "Normal screen", [this] { CBNormalScreenClick(); });
  CBNormalScreen->SetVisible(false);

  SetToolSheetImages(ToolSheetImageTop);
  // Hooked last: PCToolsResize tests only PTools but moves PRotate too, so both must exist before
  // the first resize arrives.
  PCTools->OnResize = [this](TObject *) { PCToolsResize(); };
}

// At is the splitter's top edge for alBottom and its left edge for a side; any Side but alBottom
// gives an upright splitter.
void TFProgramModule::SplitterBeside(TAlign Side, int At)
{
  // Placed inside the tool panel's edge first, so that aligning puts it
  // between the panel and the documents.
  SBottom->SetAlign(alNone);
  if (Side == alBottom) {
    SBottom->SetBounds(0, At, ClientWidth(), SplitterSize);
    SBottom->SetCursor(crVSplit);
  } else {
    SBottom->SetBounds(At, 0, SplitterSize, ClientHeight());
    SBottom->SetCursor(crHSplit);
  }
  SBottom->SetAlign(Side);
}

void TFProgramModule::SetToolSheetImages(int Image)
{
  for (int I = 0; I < TurnedSheets; ++I)
    ToolSheets[I]->SetImage(Image);
}

void TFProgramModule::SetToolsHeight(const std::int32_t &Value)
{
  // The qualified call stores the value; the plain name would call this method again without end.
  TProgramSettings::SetToolsHeight(Value);
  FormResize();
}

bool TFProgramModule::IsToolPanelVertical() const
{
  const TKaPageOrientation O = PCTools->PageSetting().Orientation();
  return O == poLeft || O == poRight;
}

void TFProgramModule::Resize()
{
  TForm::Resize();
  FormResize();
}

void TFProgramModule::FormResize()
{
  if (!PTopHide)
    return; // still being made
  // The screen buttons go to the top right corner and the turn button to the bottom right: in a
  // client area 800 wide, the 32 pixel PTopHide starts at 768.
  PTopHide->SetLeft(ClientWidth() - PTopHide->Width());
  PTopHide->SetTop(0);
  PRotate->SetLeft(ClientWidth() - PRotate->Width());
  PRotate->SetTop(ClientHeight() - PRotate->Height());
  // Both panels lie over other controls of the form, so they are raised again after each move.
  PTopHide->BringToFront();
  PRotate->BringToFront();
}

void TFProgramModule::PCToolsResize()
{
  if (!PTools)
    return;
  const bool Vertical = IsToolPanelVertical();
  // The size is stored only once start-up has ended, so that sizes met while the window is made
  // don't replace the user's. A size of 0 is the panel folded away in full screen and must not
  // overwrite the one kept for the way back.
  if (FReady) {
    const int Size = Vertical ? PCTools->Width() : PCTools->Height();
    if (Size != 0)
      SetToolsHeight(Size);
  }
  if (!Vertical) {
    PTools->SetLeft(ClientWidth() - PTools->Width() - 1);
    PTools->SetTop(PCTools->Top());
    PRotate->SetVisible(PCTools->Height() > 16);
  } else {
    // A standing panel has its tabs' strip at the window's edge, so the title buttons stop short
    // of it: width 1000, buttons 48 and tabs 20 give 1000 - 48 - 20 - 1 = 931.
    PTools->SetLeft(ClientWidth() - PTools->Width() - PCTools->TabSetting().GetTabHeight() - 1);
    PTools->SetTop(PCTools->Top() + 1);
    PRotate->SetVisible(PCTools->Width() > 16);
  }
  // The title buttons follow the turn button: both go once the panel is 16 pixels thick or less,
  // as at size 0 in full screen.
  PTools->SetVisible(PRotate->Visible());
  PTools->BringToFront();
  UpdateToolButtons();
}

void TFProgramModule::UpdateToolButtons()
{
  // Without an active document there are no editor buttons to fit. Otherwise the editor is told
  // the panel's thickness, which is its width when it stands and its height when it lies.
  TFFileEditor *Editor = PCFiles ? EditorOfSheet(PCFiles->ActivePage()) : nullptr;
  if (!Editor)
    return;
  const bool Vertical = IsToolPanelVertical();
  Editor->UpdateToolButtons(Vertical, Vertical ? PCTools->Width() : PCTools->Height());
}

void TFProgramModule::CBRotateClick()
{
  TKaPageSetting &Setting = PCTools->PageSetting();
  // Both sizes are read before the alignment changes, since that may resize the panel. They are
  // then swapped: a panel of 1000 by 200 is given 200 by 1000, so its thickness stays 200.
  const int Width = PCTools->Width(), Height = PCTools->Height();
  if (Setting.Orientation() == poTop) {
    Setting.SetOrientation(poLeft);
    PCTools->SetAlign(alRight);
    PCTools->SetBounds(PCTools->Left(), PCTools->Top(), Height, Width);
    SplitterBeside(alRight, ClientWidth() - 10);
    SetToolSheetImages(ToolSheetImageLeft);
  } else if (Setting.Orientation() == poLeft) {
    Setting.SetOrientation(poTop);
    PCTools->SetAlign(alBottom);
    PCTools->SetBounds(PCTools->Left(), PCTools->Top(), Height, Width);
    SplitterBeside(alBottom, ClientHeight() - 10);
    SetToolSheetImages(ToolSheetImageTop);
  } else {
    return;
  }
  // The tool forms lay themselves out after the panel has its new orientation and size; the title
  // buttons come last, as they depend on both.
  ApplyToolPanelLayouts();
  PCToolsResize();
}

void TFProgramModule::ApplyToolPanelLayouts()
{
  // A kind that is not linked gives nullptr, and the cast drops it along with forms that have no
  // layout of their own.
  for (int Kind = 0; Kind < ToolPanelKindCount; ++Kind)
    if (auto *Tool = dynamic_cast<IToolPanelForm *>(ToolForm(TToolPanelKind(Kind))))
      Tool->ApplyToolPanelLayout();
}

std::array<TControl *, 6> TFProgramModule::ToolbarBands() const
{
  return {MTFile, MTEdit, MTTools, MTProgram, MTSettings, MTEditors};
}

void TFProgramModule::SetToolsShown(bool Show)
{
  for (TControl *Band : ToolbarBands())
    Band->SetVisible(Show);
  // The cool bar shrinks to nothing without bands.
  CBProgram->SetVisible(Show);
  // Widths are fitted only once the bands are visible again; hidden ones need no room.
  if (Show)
    FitToolbarWidths();
  SBHideTools->SetVisible(Show);
  SBShowTools->SetVisible(!Show);
}

void TFProgramModule::SBHideToolsClick()
{
  SetToolsShown(false);
}

void TFProgramModule::SBShowToolsClick()
{
  SetToolsShown(true);
}

// There is no separate flag: the visible "Normal screen" button is the state. It is nullptr while
// the window is made, which counts as normal.
bool TFProgramModule::FullScreen() const
{
  return CBNormalScreen && CBNormalScreen->Visible();
}

void TFProgramModule::NonClientMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // A press on the window's frame closes open menus, after the form has handled the press itself.
  TForm::NonClientMouseDown(Button, Shift, X, Y);
  WMNCLButtonDown();
}

void TFProgramModule::WMNCLButtonDown()
{
  MMProgramModule->Item()->CloseMenu();
  MTFile->Item()->CloseMenu();
}

void TFProgramModule::SetScreenMode(bool Full)
{
  // The buttons change first, because FullScreen() answers from them and the steps below may lead
  // to code that asks.
  CBNormalScreen->SetVisible(Full);
  CBFullScreen->SetVisible(!Full);
  SetToolsShown(!Full);
  if (FSkinDesigner) {
    FSkinDesigner->SetFullScreen(Full);
    FrameChanged();
  }
  for (TFFileEditor *E : Editors())
    ShowProjectTree(*E, !Full);
  // The tools go with their size kept for the way back.
  if (Full)
    SetToolsHeight(IsToolPanelVertical() ? PCTools->Width() : PCTools->Height());
  // For a panel 200 thick, going full stores 200 and then sets 0; coming back reads the 200 again.
  const int Size = Full ? 0 : ToolsHeight();
  if (IsToolPanelVertical())
    PCTools->SetWidth(Size);
  else
    PCTools->SetHeight(Size);
  const TWindowState State = Full ? TWindowState::wsMaximized : TWindowState::wsNormal;
  if (WindowState() != State)
    SetWindowState(State);
  // Called once more at the end, when the window and the panel have their final sizes, so the
  // title and turn buttons are hidden or placed by these.
  PCToolsResize();
}

void TFProgramModule::CBFullScreenClick()
{
  SetScreenMode(true);
}

void TFProgramModule::CBNormalScreenClick()
{
  SetScreenMode(false);
}

} // namespace nv
