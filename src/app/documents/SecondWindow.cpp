/*
 * Wraps a floating, stay-on-top form around a document view that it points to but never deletes.
 * Zoom clicks, the skin's dock button, minimising and closing are passed to the host set by
 * SetHost; while that host is null they are not forwarded. Key presses take another path, to the
 * main program module. The window's bounds are restored in DoCreate and written both on close and
 * in the destructor.
 */
#include "app/documents/SecondWindow.h"

#include "app/documents/PanelButtons.h"
#include "app/main/ProgramModule.h"
#include "app/main/WindowPlacement.h"
#include "components/controls/KaCharButton.h"
#include "components/skins/KaFormDesigner.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/ExtCtrls.h"

namespace nv {

namespace {

constexpr const char *kSection = "FWindow";

} // namespace

// A null Store selects the default settings. The chosen store is kept by reference and used by the
// destructor, so it must outlive the window.
TFWindow::TFWindow(TComponent *AOwner, TSettingsStore *Store)
    : TForm(AOwner), FStore(Store ? *Store : DefaultSettings())
{
  SetName("FWindow");
  SetCaption("Second window");
  SetBorderIcons({biSystemMenu, biMinimize});
  SetFormStyle(fsStayOnTop);
  SetKeyPreview(true);
  SetColor(TColor(15653074));
  SetClientWidth(649);
  SetClientHeight(256);

  FLWindow = new TKaFormLanguage(this);
  FLWindow->SetName("FLWindow");
  FLWindow->SetFormName("FWindow");

  PWindow = new TPanel(this);
  PWindow->SetName("PWindow");
  PWindow->SetParent(this);
  PWindow->SetBounds(0, ClientHeight() - 16, 32, 16);
  CBZoomIn = NewPanelButton(this, PWindow, "CBZoomIn", "Zoom In", "+", 0);
  CBZoomIn->OnClick = [this](TObject *) {
    if (FHost)
      FHost->ZoomIn();
  };
  CBZoomOut = NewPanelButton(this, PWindow, "CBZoomOut", "Zoom Out", "-", 16);
  CBZoomOut->OnClick = [this](TObject *) {
    if (FHost)
      FHost->ZoomOut();
  };
  // Key preview lets the form see keys before its focused control. The main module is looked up at
  // each press because it may be null.
  OnKeyDown = [](TObject *, std::uint16_t &Key, TShiftState Shift) {
    if (TFProgramModule *Main = ProgramModule())
      Main->FormKeyDown(Key, Shift);
  };
}

TFWindow::~TFWindow()
{
  WriteBounds();
}

void TFWindow::DoCreate()
{
  FLook = ApplyFormSkin(this, 3);
  // Buttons are counted from 0, so button 1 exists only when the look has at least two.
  if (FLook && FLook->Buttons().Count() > 1)
    FLook->Buttons().Items(1)->OnClick = [this](TObject *) { Dock(); };
  const TStoredBounds Stored = ParseStoredBounds(ReadRegString(kSection, "Bounds", "", FStore),
                                                 {Left(), Top(), Width(), Height()});
  SetBounds(Stored.Left, Stored.Top, Stored.Width, Stored.Height);
  TForm::DoCreate();
}

void TFWindow::SetHost(INvSecondViewHost *Host, TNvWindow *View)
{
  FHost = Host;
  FView = View;
}

void TFWindow::Dock()
{
  if (!FHost)
    return;
  FHost->MoveSecondViewLast(FView);
  FHost->SetAttachedEditors(true);
}

void TFWindow::WindowStateChanged()
{
  TForm::WindowStateChanged();
  if (WindowState() != TWindowState::wsMinimized)
    return;
  // Restoring the state may call this method again; the test above ends that call because the
  // window is no longer minimised.
  SetWindowState(TWindowState::wsNormal);
  Dock();
}

void TFWindow::DoShow()
{
  PWindow->BringToFront();
  TForm::DoShow();
}

void TFWindow::Resize()
{
  TForm::Resize();
  // Setting the client size in the constructor can resize the form before the panel exists, hence
  // the test. At a client height of 256 the 16-pixel panel goes to 240.
  if (PWindow)
    PWindow->SetTop(ClientHeight() - PWindow->Height());
}

void TFWindow::DoClose(TCloseAction &Action)
{
  TForm::DoClose(Action);
  // The host must not destroy this window inside SecondViewClosed, since WriteBounds still reads
  // its position afterwards.
  if (FHost)
    FHost->SecondViewClosed(FView);
  WriteBounds();
}

void TFWindow::WriteBounds()
{
  WriteRegString(kSection, "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}),
                 FStore);
}

} // namespace nv
