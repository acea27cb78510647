// The main window's tool panel and its tool forms (the navigator and the
// playback panel): docking and floating them, the panel's title buttons, the
// Windows menu's tool entries and commands, the active tool sheet and the
// context help it decides, and the navigator's share of the active
// document. A layer of TFProgramModule, over its font toolbar
// (ToolPanels.cpp, ProgramNavigator.cpp).
#pragma once

#include <array>

#include "app/main/FontToolbar.h"
#include "app/main/ToolPanels.h"

namespace nv {

class TFNavigator;
class TFPlaying;
class TKaTabSheet;
class TNvScore;

class TProgramToolPanels : public TProgramFontToolbar
{
public:
  using TProgramFontToolbar::TProgramFontToolbar;

  // Links a tool form with its sheet; a form without a "PClient" panel is
  // not linked (docking it then does nothing). Its end of a dock drag
  // floats it where it was dropped unless the form handles OnEndDock.
  void LinkToolForm(TToolPanelKind Kind, TCustomForm &Form);
  TCustomForm *ToolForm(TToolPanelKind Kind) const;
  TKaTabSheet *ToolPanelSheet(TToolPanelKind Kind) const;
  bool ToolAttached(TToolPanelKind Kind) const;
  // Stores and writes a changed value, then docks or floats the form.
  void SetNavigatorAttached(const bool &Value);
  void SetPlayingAttached(const bool &Value);
  void SetToolAttached(TToolPanelKind Kind, bool Value);
  // Puts the form where its setting says; at start-up the visibility comes
  // from <Sheet>Visible of the last run.
  void DockNavigator(bool StartUp);
  void DockPlaying(bool StartUp);
  void DockToolForm(TToolPanelKind Kind, bool StartUp);
  // A press on the tool panel: a docked tool's form is put under the mouse
  // and a dock drag of it begins (not while a lesson runs).
  void PCToolsMouseDown(TPoint ScreenPoint);
  // Where the last dock drag began (on the screen).
  TPoint ToolDragStart() const { return FToolDragStart; }
  // The end of a tool form's dock drag: floats it at the drop point when it
  // was dropped far enough away.
  void ToolFormEndDock(TToolPanelKind Kind, int X, int Y);
  void SBUnttachToolClick();
  void SBCloseToolClick();
  // The Windows menu's tool entries and the tool commands.
  void MINavigatorClick();
  void MIPlayingClick();
  void MITPlayingClick();
  void APlayingExecute();
  void ACloseAllToolsExecute();
  void AAttachAllToolsExecute();
  void AShowAllToolsExecute();
  // Visible as a sheet (docked) or as a window (floating).
  bool ToolShown(TToolPanelKind Kind) const;
  // Makes Index the active tool page; stored unless the docking phase runs.
  void SetActiveToolSheet(int Index);

  // The tool panel shows another sheet.
  void PCToolsPageChange();
  // The tool sheet last made active, or the tool panel's page while none is
  // remembered: it decides the context help's topic.
  TKaTabSheet *GetActiveToolSheet() const;
  // A sheet became the active tool (the tool panel turned to it, or its
  // floating form took the focus); nullptr: none is (that form let the
  // focus go or closed).
  void ToolSheetActivated(TKaTabSheet *Sheet);
  // Sheet's floating form lost the focus: it is no longer the active tool.
  void ToolSheetDeactivated(TKaTabSheet *Sheet);

  // The playback panel (one for the window's life; nullptr when it could
  // not be made).
  TFPlaying *PlayingPanel() const { return FPlaying; }

  // The context help's topics for the window's state (after activation, a
  // change of tool sheet, documents opened or closed, the settings dialog);
  // nothing while a lesson runs.
  void UpdateHelperContext(bool Show);

  // The navigator window, made during the docking phase (nullptr before or
  // when it could not be made).
  TFNavigator *Navigator() const { return FNavigator; }
  // Shows the active document's score in the navigator, or none; run on
  // every change of document, tab and cursor.
  void UpdateNavigator();
  // A recalculated score: the navigator draws its columns again.
  void RepaintNavigator();
  // Alt+V: checks the Windows menu's entry and brings the navigator up (its
  // tool page when docked), as the entry's click does (ToolPanels.cpp).
  void ANavigatorExecute();
  // The score of the active document (none while no document is open).
  virtual TNvScore *ActiveScore() const = 0;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;
  void CreateNavigator();
  void BuildToolCommands();
  // The docking phase's step for one tool form: made, linked, docked or
  // floated as its settings say.
  void StartToolForm(TToolPanelKind Kind);
  // The playback panel plays the documents, so the window makes it.
  virtual TFPlaying *CreatePlayingPanel() = 0;

  TFNavigator *FNavigator = nullptr;
  TFPlaying *FPlaying = nullptr;
  TKaTabSheet *FActiveToolSheet = nullptr; // the last one made active, see ToolSheetActivated

private:
  // The tool forms and their links (both owned by the form).
  std::array<TToolPanelLink, ToolPanelKindCount> FToolPanels{};
  TPoint FToolDragStart;
};

} // namespace nv
