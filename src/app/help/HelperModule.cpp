/*
 * Shows help pages for the current topic list in a skinned panel that can step aside from the
 * control being explained. The constructor builds the controls; DoCreate then places the panel,
 * opens the topics and loads the language's page file. Later calls to ShowTopics replace the
 * topics and may move the panel. Closing frees the form, and the destructor stores its bounds.
 */
#include "app/help/HelperModule.h"

#include "app/help/PanelFiles.h"
#include "app/main/HelperContext.h"
#include "app/main/ProgramSettings.h"
#include "components/help/KaXMLHelp.h"
#include "components/skins/KaFormDesigner.h"
#include "components/skins/SkinArt.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/Application.h"
#include "platform/gui/StdCtrls.h"

#include <algorithm>

namespace nv {
namespace {

constexpr const char *Section = "HelperModule";
constexpr int MinWidth = 140;
constexpr int MinHeight = 48;
// How far the panel stays over the control it explains.
constexpr int Overlap = 16;

} // namespace

TWindowRegion HelperWindowRegion(int W, int H)
{
  TWindowRegion Region;
  // For 200 by 100 the top-right notch is 1 pixel wide and 4 high (x 199 to 200), and the
  // bottom-left one is 4 wide and 1 high (y 99 to 100).
  Region.Polygons.push_back(
      {{0, 0}, {W - 1, 0}, {W - 1, 4}, {W, 4}, {W, H}, {4, H}, {4, H - 1}, {0, H - 1}});
  return Region;
}

int HelperLeftBeside(int PanelLeft, int PanelWidth, int Left, int Width, int ScreenWidth)
{
  const int Right = Left + Width;
  // A panel 219 wide at 120, over a control spanning 100 to 200, moves to 200 - 16 = 184 on a
  // 1024-pixel screen. On a 400-pixel screen 184 + 219 = 403 does not fit, so it goes to 400 - 219
  // = 181.
  if (PanelLeft > Left && PanelLeft < Right)
    return Right - Overlap + PanelWidth < ScreenWidth ? Right - Overlap : ScreenWidth - PanelWidth;
  // A panel 219 wide at 150 reaches past a control starting at 300, so it moves to 300 - 219 + 16
  // = 97 and ends at 316. Both tests are strict: a panel whose left edge equals the control's
  // stays put.
  if (PanelLeft < Left && PanelLeft + PanelWidth > Left)
    return std::max(Left - PanelWidth + Overlap, 0);
  return PanelLeft;
}

TFHelperModule::TFHelperModule(TComponent *AOwner, TPanelHost Host)
    : TTextPanel(AOwner, std::move(Host), TLinkSource::Helper)
{
  SetName("FHelperModule");
  SetCaption("Helper");
  HHelper = new TKaXMLHelp(this);
  HHelper->SetName("HHelper");
  HHelper->SetParagraph(16);
  const TPanelParts Parts =
      BuildPanel({"FDHelper",
                  "SHelper",
                  "Do not open on start",
                  PanelColour,
                  clNavy,
                  {{TButtonGlyph::Close, {}},
                   {TButtonGlyph::Forward, [this] { FDHelperButtons1Click(); }},
                   {TButtonGlyph::Back, [this] { FDHelperButtons2Click(); }}},
                  {219, 264}},
                 HHelper);
  FDHelper = Parts.Designer;
  SHelper = Parts.Separator;
  CBCancel = Parts.Box;
  CBCancel->SetTabStop(false);
  FDHelper->OnCreateRgn = [this](TObject *, TWindowRegion &Region) {
    Region = HelperWindowRegion(Width(), Height());
  };
  // BuildPanel has already activated the designer, before OnCreateRgn was assigned, so the outline
  // is rebuilt here with the handler in place.
  FDHelper->UpdateRegion();
  FLHelperModule = new TKaFormLanguage(this);
  FLHelperModule->SetName("FLHelperModule");
  FLHelperModule->SetFormName("FHelperModule");
}

TFHelperModule::~TFHelperModule()
{
  WriteBounds(Section);
}

void TFHelperModule::DoCreate()
{
  const TPanelHost &H = Host();
  // The default place must be set before ReadBounds, which passes the current bounds along with
  // the stored text.
  SetLeft(H.MainBounds.Left);
  SetTop(H.MainBounds.Height() - H.ToolPagesHeight - Height() - 12);
  ReadBounds(Section, true);
  ShowTopics(NoExplainedControl, 0, 0, 0);
  // The box gets its state before its handler is attached, so showing the setting does not write
  // it back.
  CBCancel->SetChecked(!H.Settings.Helper());
  CBCancel->OnClick = [this](TObject *) { CBCancelClick(); };
  LoadPageFile();
  LayOutPanel();
  TTextPanel::DoCreate();
}

void TFHelperModule::LoadPageFile()
{
  HHelper->SetCodePage(LanguageCodePage(Host().Language()));
  HHelper->SetFileName(HelperPageFileName(Host().Settings.ProgramFolder(), Host().Language()));
}

void TFHelperModule::ShowTopics(int Left, int /*Top*/, int Width, int /*Height*/)
{
  HHelper->BeginUpdate();
  HHelper->ClearTopics();
  for (const std::string &Name : HelperTopics())
    HHelper->OpenTopic(Name + ".xml");
  HHelper->EndUpdate();
  // The sentinel is far below zero so that a control slightly off the left edge, say at -50, still
  // counts as explained.
  if (Left > NoExplainedControl)
    SetLeft(HelperLeftBeside(this->Left(), this->Width(), Left, Width, Screen().Width()));
}

void TFHelperModule::FDHelperButtons1Click()
{
  HHelper->Forward();
}

void TFHelperModule::FDHelperButtons2Click()
{
  HHelper->Back();
}

void TFHelperModule::CBCancelClick()
{
  Host().Settings.SetHelper(!CBCancel->Checked());
}

void TFHelperModule::DoClose(TCloseAction &Action)
{
  TTextPanel::DoClose(Action);
  // Set after the base call so that it overrides the base's choice. The form is freed after this
  // method returns, so Closed runs while the panel still exists.
  Action = caFree;
  if (Host().Closed)
    Host().Closed();
}

void TFHelperModule::Resize()
{
  // The smallest panel that still shows its caption and a line of text.
  if (Width() < MinWidth || Height() < MinHeight) {
    SetBounds(Left(), Top(), std::max(Width(), MinWidth), std::max(Height(), MinHeight));
    // Growing the form brings Resize back with a size that passes the test, and that call does the
    // layout.
    return;
  }
  TTextPanel::Resize();
}

} // namespace nv
