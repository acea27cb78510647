/*
 * Supplies the frame shared by the text panels: a caption with buttons, a viewer, a separator line
 * and a check box. A derived constructor creates the viewer and hands it to BuildPanel, which
 * makes the other parts; LayOutPanel then places them at each resize. Link clicks are queued and
 * later reach FollowLink with the panel's source and actions. Bounds are stored under a section
 * that the derived class names.
 */
#include "app/help/TextPanel.h"

#include "app/main/ProgramSettings.h"
#include "app/main/WindowPlacement.h"
#include "components/help/KaNodeView.h"
#include "components/skins/KaFormDesigner.h"
#include "components/skins/SkinArt.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Threads.h"

namespace nv {
namespace {

constexpr int CaptionHeight = 18;
constexpr int ButtonSize = 14;
constexpr int ButtonStep = 15;
constexpr TColor ChipColour = RGBColor(40, 60, 120);

} // namespace

// FStore is taken from FHost because the Host parameter has already been moved from; FHost must
// therefore be declared before FStore.
TTextPanel::TTextPanel(TComponent *AOwner, TPanelHost Host, TLinkSource Source)
    : TForm(AOwner), FHost(std::move(Host)), FStore(FHost.Settings.SettingsStore()), FSource(Source)
{
}

TPanelParts TTextPanel::BuildPanel(const TPanelSpec &Spec, TKaNodeView *Viewer)
{
  SetColor(PanelColour);
  SetFormStyle(fsStayOnTop);

  auto *Designer = new TKaFormDesigner(this);
  Designer->SetName(Spec.DesignerName);
  TKaFormCaption &Caption = Designer->CaptionSetting();
  Caption.SetHeight(CaptionHeight);
  Caption.SetColor(Spec.Band);
  Caption.SetTextLeft(6);
  Caption.Font().SetHeight(-11);
  Caption.Font().SetStyle(TFontStyles{fsBold});
  Caption.Font().SetColor(Spec.CaptionInk);
  int Left = 2;
  for (const TPanelButton &B : Spec.Buttons) {
    TKaFormButton *Button = Designer->Buttons().Add();
    // A button without a Click function becomes the close button; the others run their function.
    Button->SetStyle(B.Click ? TKaButtonStyle::bsCustom : TKaButtonStyle::bsClose);
    Button->SetLeft(Left);
    Button->SetTop((CaptionHeight - ButtonSize) / 2);
    Button->SetWidth(ButtonSize);
    Button->SetHeight(ButtonSize);
    Button->SetRightAlign(true);
    DrawFlatButtonStrip(Button->Picture(), ButtonSize, ButtonSize, B.Glyph, Spec.Band, ChipColour);
    // The function is copied into the handler because Spec may be a temporary that is gone once
    // the panel is built.
    if (B.Click)
      Button->OnClick = [Click = B.Click](TObject *) { Click(); };
    // The offsets run 2, 17, 32, leaving one pixel between the 14-pixel buttons.
    Left += ButtonStep;
  }
  Designer->SetActive(true);

  // LayOutPanel tests FViewer alone before using all three controls, so nothing between here and
  // the creation of FBox may resize the form.
  FViewer = Viewer;
  Viewer->SetParent(this);
  Viewer->SetAutosize(false);
  Viewer->OnClickRef = [this](TObject *, const std::string &Link) {
    // Once the viewer's click has been handled: a command may open a modal
    // window, and this panel may be closed and freed while that runs.
    TThread::ForceQueue(
        [Alive = std::weak_ptr<int>(FAlive), Link, Source = FSource, Links = FHost.Links] {
          // The weak pointer expires with the panel, and the click is then dropped. The queued
          // function holds copies rather than the panel itself, so FollowLink can finish even if
          // its command frees the panel.
          if (!Alive.expired())
            FollowLink(Link, Source, Links);
        });
  };

  FSeparator = new TShape(this);
  FSeparator->SetName(Spec.SeparatorName);
  FSeparator->SetParent(this);
  FSeparator->SetShape(stRectangle);
  FSeparator->Pen().SetColor(RGBColor(170, 176, 190));

  FBox = new TCheckBox(this);
  FBox->SetName("CBCancel");
  FBox->SetParent(this);
  FBox->SetCaption(Spec.BoxCaption);
  FBox->Font().SetColor(clNavy);
  FBox->SetColor(PanelColour);

  SetClientWidth(Spec.Client.cx);
  SetClientHeight(Spec.Client.cy);
  LayOutPanel();
  return {Designer, FSeparator, FBox};
}

void TTextPanel::LayOutPanel()
{
  // A resize can arrive before BuildPanel has run, when there is nothing to place.
  if (!FViewer)
    return;
  const int W = ClientWidth(), H = ClientHeight();
  // At 219 by 264 the viewer covers y 2 to 242, the line lies at 244 and the box covers 248 to
  // 263.
  FViewer->SetBounds(4, 2, W - 8, H - 24);
  FSeparator->SetBounds(5, H - 20, W - 10, 1);
  FBox->SetBounds(8, H - 16, W - 16, 15);
}

void TTextPanel::Resize()
{
  TForm::Resize();
  LayOutPanel();
}

void TTextPanel::ReadBounds(const std::string &Section, bool WithinScreen)
{
  TStoredBounds B = ParseStoredBounds(ReadRegString(Section, "Bounds", "", FStore),
                                      {Left(), Top(), Width(), Height()});
  if (WithinScreen) {
    // A panel saved at 1500 comes back at 0 on a 1280-pixel screen. Only the position is changed
    // here; the stored size is kept.
    if (B.Left > Screen().Width())
      B.Left = 0;
    if (B.Top > Screen().Height())
      B.Top = 0;
  }
  SetBounds(B.Left, B.Top, B.Width, B.Height);
}

void TTextPanel::WriteBounds(const std::string &Section)
{
  WriteRegString(Section, "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}), FStore);
}

} // namespace nv
