/*
 * Runs a news pop-up that owns itself once shown. ShowNewsPanel creates the form, loads the feed
 * and gives up its ownership after showing it. From then on losing the focus closes the panel,
 * closing marks it to be freed, and the destructor tells the host through Gone.
 */
#include "app/help/NewsModule.h"

#include "app/help/PanelFiles.h"
#include "app/main/ProgramSettings.h"
#include "components/help/KaRssReader.h"
#include "components/skins/SkinArt.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/StdCtrls.h"

#include <memory>

namespace nv {
namespace {

constexpr const char *Section = "NewsModule";
// Navy would not show on the black band: a light blue of the same hue.
constexpr TColor NewsCaptionInk = RGBColor(170, 190, 255);

} // namespace

TFNewsModule::TFNewsModule(TComponent *AOwner, TPanelHost Host)
    : TTextPanel(AOwner, std::move(Host), TLinkSource::News)
{
  SetName("FNewsModule");
  SetCaption("  Latest News ");
  HNews = new TKaRssReader(this);
  HNews->SetName("HNews");
  HNews->SetParagraph(8);
  const TPanelParts Parts = BuildPanel({"FDTicher",
                                        "SNews",
                                        "Get news",
                                        clBlack,
                                        NewsCaptionInk,
                                        {{TButtonGlyph::Close, {}}},
                                        {295, 284}},
                                       HNews);
  FDTicher = Parts.Designer;
  SNews = Parts.Separator;
  CBCancel = Parts.Box;
  FLNews = new TKaFormLanguage(this);
  FLNews->SetName("FLNews");
}

TFNewsModule::~TFNewsModule()
{
  // This also runs for a panel that ShowNewsPanel discards for lack of news, so Gone may be called
  // before that function returns.
  WriteBounds(Section);
  if (Host().Gone)
    Host().Gone();
}

void TFNewsModule::DoCreate()
{
  ReadBounds(Section, false);
  // Set before OnClick is attached, so that loading the state does not store it again. Unlike the
  // helper's box, this one matches its setting directly, without negation.
  CBCancel->SetChecked(Host().Settings.News());
  CBCancel->OnClick = [this](TObject *) { CBCancelClick(); };
  LayOutPanel();
  TTextPanel::DoCreate();
}

bool TFNewsModule::LoadNews()
{
  const std::string File = NewsFileName(Host().Settings.ProgramFolder(), Host().Language());
  // With no file the viewer is left untouched, and ShowNewsPanel takes the false as its sign to
  // drop the panel.
  if (File.empty())
    return false;
  HNews->SetCodePage(LanguageCodePage(Host().Language()));
  HNews->SetFileName(File);
  return true;
}

void TFNewsModule::CBCancelClick()
{
  Host().Settings.SetNews(CBCancel->Checked());
}

void TFNewsModule::Deactivate()
{
  TTextPanel::Deactivate();
  Close();
}

void TFNewsModule::DoClose(TCloseAction &Action)
{
  TTextPanel::DoClose(Action);
  WriteBounds(Section);
  // Replaces whatever the base class chose, so that a closed panel is destroyed rather than
  // hidden.
  Action = caFree;
}

TFNewsModule *ShowNewsPanel(TPanelHost Host)
{
  // The pointer owns the form until it is shown, so an early return or an exception frees it.
  // After release the form's own caFree takes over.
  std::unique_ptr<TFNewsModule> Panel(CreateForm<TFNewsModule>(nullptr, std::move(Host)));
  if (!Panel->LoadNews())
    return nullptr;
  Panel->Show();
  return Panel.release();
}

} // namespace nv
