/*
 * Builds the navigator form, restores its place and alignment, and keeps the ruler's direction in
 * step with where the client panel stands. The constructor creates the controls, DoCreate then
 * reads the settings and wires the caption buttons, and showing the form fits its size. Whether
 * the form floats is read from the panel's parent each time, and sizing, direction and storing all
 * depend on that answer. Docking itself is left to the handler of OnDockRequest.
 */
#include "app/navigator/Navigator.h"

#include <algorithm>

#include "app/main/ProgramModule.h"
#include "app/main/WindowPlacement.h"
#include "app/navigator/NavigatorViewer.h"
#include "components/notebook/KaPageControl.h"
#include "components/skins/KaFormDesigner.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/ExtCtrls.h"

namespace nv {

namespace {

constexpr const char *kSection = "FNavigator";
constexpr TColor kNavigatorColor = RGBColor(236, 238, 241);
// The floating client size of a horizontal ruler; a vertical one swaps it.
constexpr int kFloatingLength = 800;
constexpr int kFloatingBreadth = 100;

} // namespace

// The store is kept by reference and written again in the destructor, so a store passed in must
// outlive the form.
TFNavigator::TFNavigator(TComponent *AOwner, TSettingsStore *Store)
    : TForm(AOwner), FStore(Store ? *Store : DefaultSettings())
{
  SetName("FNavigator");
  SetCaption("Navigator");
  SetBorderIcons({biSystemMenu, biMinimize});
  SetFormStyle(fsStayOnTop);
  SetDragKind(dkDock);
  SetClientWidth(716);
  SetClientHeight(72);

  FLNavigator = new TKaFormLanguage(this);
  FLNavigator->SetName("FLNavigator");
  FLNavigator->SetFormName("FNavigator");

  PClient = new TPanel(this);
  PClient->SetName("PClient");
  PClient->SetParent(this);
  PClient->SetAlign(alClient);
  PClient->SetBevelOuter(bvNone);
  PClient->SetColor(kNavigatorColor);

  Viewer = new TNvNavigatorViewer(this);
  Viewer->SetName("NavigatorViewer");
  // The viewer sits on the client panel, not on the form, so it travels along when the panel is
  // docked.
  Viewer->SetParent(PClient);
  Viewer->SetAlign(alClient);
  Viewer->SetColor(kNavigatorColor);
}

TFNavigator::~TFNavigator()
{
  // A docked form stores nothing, which keeps the last floating place in the settings.
  if (Floating())
    WriteRegString(kSection, "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}),
                   FStore);
}

void TFNavigator::DoCreate()
{
  FLook = ApplyFormSkin(this, 3);
  // Items 1 and 2 are used below, so at least three buttons are needed; with fewer, neither is
  // wired. The handler looks at OnDockRequest on each click, so it may be assigned later.
  if (FLook && FLook->Buttons().Count() > 2) {
    FLook->Buttons().Items(1)->OnClick = [this](TObject *) {
      if (OnDockRequest)
        OnDockRequest(this);
    };
    TKaFormButton *Align = FLook->Buttons().Items(2);
    Align->SetVisible(true);
    Align->OnClick = [this](TObject *) { ToggleButtonAlign(); };
  }
  const TStoredBounds Stored = ParseStoredBounds(ReadRegString(kSection, "Bounds", "", FStore),
                                                 {Left(), Top(), Width(), Height()});
  SetBounds(Stored.Left, Stored.Top, Stored.Width, Stored.Height);
  // Any stored number other than 1 counts as 0. ToggleButtonAlign needs this, since 1 -
  // FButtonAlign flips only between 0 and 1.
  FButtonAlign = ReadRegInteger(kSection, "ButtonAlign", 0, FStore) == 1 ? 1 : 0;
  TForm::DoCreate();
}

bool TFNavigator::Floating() const
{
  return PClient && PClient->Parent() == this;
}

void TFNavigator::UpdateNavigator(TNvScore *Score)
{
  Viewer->SetScore(Score);
  Viewer->UpdatePosition();
}

void TFNavigator::ApplyButtonAlign()
{
  if (!Floating()) {
    const TFProgramModule *Main = ProgramModule();
    // Without a main window the tabs count as lying on top, which gives a horizontal ruler.
    const TKaPageOrientation Tabs = Main ? Main->PCTools->PageSetting().Orientation() : poTop;
    const bool SideTabs = Tabs == poLeft || Tabs == poRight;
    Viewer->SetOrientation(SideTabs ? noVertical : noHorizontal);
    return;
  }
  Viewer->SetOrientation(FButtonAlign == 1 ? noVertical : noHorizontal);
}

void TFNavigator::ToggleButtonAlign()
{
  if (!Floating())
    return;
  FButtonAlign = 1 - FButtonAlign;
  FitFloatingSize();
  ApplyButtonAlign();
  WriteRegInteger(kSection, "ButtonAlign", FButtonAlign, FStore);
}

void TFNavigator::FitFloatingSize()
{
  // In a main window with a client area of 640 x 700 and a bar 30 high, a horizontal ruler gets
  // 640 x 100 and a vertical one 100 x 670.
  int Width = FButtonAlign == 1 ? kFloatingBreadth : kFloatingLength;
  int Height = FButtonAlign == 1 ? kFloatingLength : kFloatingBreadth;
  if (const TFProgramModule *Main = ProgramModule()) {
    Width = std::min(Width, Main->ClientWidth());
    Height =
        std::min(Height, Main->ClientHeight() - (Main->CBProgram ? Main->CBProgram->Height() : 0));
  }
  // A main window lower than its bar would give a negative height, which is raised to 0.
  SetClientWidth(std::max(Width, 0));
  SetClientHeight(std::max(Height, 0));
}

void TFNavigator::DoShow()
{
  if (Floating()) {
    FitFloatingSize();
    ApplyButtonAlign();
  }
  TForm::DoShow();
}

void TFNavigator::Activate()
{
  TForm::Activate();
  if (TFProgramModule *Main = ProgramModule())
    Main->SetActiveToolSheet(tsiNavigator);
}

void TFNavigator::WindowStateChanged()
{
  TForm::WindowStateChanged();
  if (WindowState() != TWindowState::wsMinimized || !Floating() || !OnDockRequest)
    return;
  // The window returns to normal first, so it is not left minimised once its panel has gone.
  // Should this call come back here, the test above ends it.
  SetWindowState(TWindowState::wsNormal);
  OnDockRequest(this);
}

void TFNavigator::Resize()
{
  TForm::Resize();
  // A window dragged off the screen's left or its caption above the top
  // comes back to the edge.
  if (Left() < -Width())
    SetLeft(0);
  // The limit is the height of the caption and borders less two pixels: with a height of 130 and a
  // client height of 100, a top of -28 stays and -29 becomes 0.
  if (Top() < ClientHeight() - Height() + 2)
    SetTop(0);
}

} // namespace nv
