// "Navigator": the tool window that holds the ruler of the active score.
// It floats on its own (stay-on-top) or, docked, lends its client panel to
// the main window's tool page; its place is kept in FNavigator\Bounds while
// it floats and its button alignment (0 horizontal, 1 vertical) in
// FNavigator\ButtonAlign.
#pragma once

#include "app/main/ToolPanels.h"
#include "platform/gui/Forms.h"

namespace nv {

class TKaFormDesigner;
class TKaFormLanguage;
class TNvNavigatorViewer;
class TNvScore;
class TPanel;
class TSettingsStore;

class TFNavigator : public TForm, public IToolPanelForm
{
public:
  explicit TFNavigator(TComponent *AOwner, TSettingsStore *Store = nullptr);
  ~TFNavigator() override;

  TPanel *PClient = nullptr;
  TNvNavigatorViewer *Viewer = nullptr;
  TKaFormLanguage *FLNavigator = nullptr;

  // Shows Score (nullptr: no document open) with the marker at its active
  // view's cursor.
  void UpdateNavigator(TNvScore *Score);
  // The ruler's direction: docked, it follows the tool pages' tabs (left or
  // right: vertical); floating, the button alignment, with its floating size.
  void ApplyButtonAlign();
  // Docked, floated or the tool panel turned.
  void ApplyToolPanelLayout() override { ApplyButtonAlign(); }
  // Flips the button alignment of the floating window and stores it.
  void ToggleButtonAlign();
  int ButtonAlign() const { return FButtonAlign; }
  // The client panel stands on the form (not on a tool page).
  bool Floating() const;
  // The tools look (nullptr before creation).
  TKaFormDesigner *Look() const { return FLook; }

  // The caption's dock button or the window's minimise command: the main
  // window docks the panel.
  TNotifyEvent OnDockRequest;

protected:
  void DoCreate() override;
  void DoShow() override;
  void Activate() override;
  void Resize() override;
  // Minimising a floating navigator docks it instead, when it can be docked.
  void WindowStateChanged() override;

private:
  // The floating client size of the alignment, within the main window.
  void FitFloatingSize();

  TSettingsStore &FStore;
  TKaFormDesigner *FLook = nullptr;
  int FButtonAlign = 0;
};

} // namespace nv
