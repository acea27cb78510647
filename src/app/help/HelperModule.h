// The "Helper" panel: the help pages of the language for what the user
// works with now (the main window's topic list), back and forward in its
// caption, and "Do not open on start".
#pragma once

#include "app/help/TextPanel.h"

namespace nv {

class TKaFormLanguage;
class TKaXMLHelp;

// The panel's outline at W x H: the top-right and bottom-left corner
// pixels cut off.
TWindowRegion HelperWindowRegion(int W, int H);

// The panel's left edge once the control spanning Left .. Left + Width
// (screen pixels) is explained: a panel whose left edge lies inside that
// span moves to its right end (16 pixels over it), or against the screen's
// right edge when it would not fit; one that covers the span's start from
// the left moves to end 16 pixels inside it, or to 0. Else it stays.
int HelperLeftBeside(int PanelLeft, int PanelWidth, int Left, int Width, int ScreenWidth);

// ShowTopics' Left when no control is explained.
inline constexpr int NoExplainedControl = -1000;

class TFHelperModule : public TTextPanel
{
public:
  TFHelperModule(TComponent *AOwner, TPanelHost Host);
  ~TFHelperModule() override;

  TKaXMLHelp *HHelper = nullptr;
  TShape *SHelper = nullptr;
  TCheckBox *CBCancel = nullptr;
  TKaFormLanguage *FLHelperModule = nullptr;
  TKaFormDesigner *FDHelper = nullptr;

  // The help pages of the language of the run now.
  void LoadPageFile();
  // Shows the main window's topics ("<name>.xml" each, in one update) and
  // steps aside from the control at Left .. Left + Width (screen pixels;
  // NoExplainedControl: none). Top and Height are not used.
  void ShowTopics(int Left, int Top, int Width, int Height);
  // The caption's buttons: forward and back through the topics seen.
  void FDHelperButtons1Click();
  void FDHelperButtons2Click();
  // "Do not open on start" goes to the main window's setting, negated.
  void CBCancelClick();

protected:
  void DoCreate() override;
  void DoClose(TCloseAction &Action) override;
  void Resize() override;
};

} // namespace nv
