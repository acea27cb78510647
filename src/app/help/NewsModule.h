// The "Latest News" pop-up: the local news feed of the language, and "Get
// news". It closes as soon as it loses the focus.
#pragma once

#include "app/help/TextPanel.h"

namespace nv {

class TKaFormLanguage;
class TKaRssReader;

class TFNewsModule : public TTextPanel
{
public:
  TFNewsModule(TComponent *AOwner, TPanelHost Host);
  ~TFNewsModule() override;

  TKaRssReader *HNews = nullptr;
  TShape *SNews = nullptr;
  TCheckBox *CBCancel = nullptr;
  TKaFormLanguage *FLNews = nullptr;
  TKaFormDesigner *FDTicher = nullptr;

  // Shows the news file of the language, else the general one; false when
  // there is neither.
  bool LoadNews();
  // "Get news" goes to the main window's setting.
  void CBCancelClick();

protected:
  void DoCreate() override;
  void Deactivate() override;
  void DoClose(TCloseAction &Action) override;
};

// The Latest News command's window: shown when it has news to show, else
// freed at once (nullptr). It frees itself when it closes.
TFNewsModule *ShowNewsPanel(TPanelHost Host);

} // namespace nv
