// The main window: it reads the program's settings, registers the music
// fonts, chooses the MIDI devices and the language, holds the 20 ms main
// timer and the window-wide keys, turns the tool panel and switches the
// screen modes, runs the plug-ins, and stores its layout and language when
// it closes. Its other concerns are the layers it stands on, one unit each:
// TProgramWindow (the named components), TProgramPanels (news, helper,
// lessons, help), TProgramFontToolbar, TProgramToolPanels (tool forms,
// navigator) and TProgramDocuments (the document tabs and their commands).
// One instance exists while the program runs (ProgramModule()).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/main/MainShortcuts.h"
#include "app/main/ProgramDocuments.h"
#include "app/main/ProgramStart.h"

namespace nv {

class TFPlaying;
class TKaFormDesigner;

class TFProgramModule : public TProgramDocuments
{
public:
  explicit TFProgramModule(TComponent *AOwner, TProgramStart Start = {});
  ~TFProgramModule() override;

  TKaFormDesigner *SkinDesigner() const { return FSkinDesigner; }

  // The language: checks the command of Code, loads it (raising the change
  // event when it differs) and stores it.
  void ChangeLanguage(const std::string &Code);

  // --- Tool panel size, turning and screen modes (ScreenModes.cpp) ---
  // Stores a changed size (not while the window is made), then FormResize.
  void SetToolsHeight(const std::int32_t &Value);
  bool IsToolPanelVertical() const;
  void PCToolsResize();
  void FormResize();
  void UpdateToolButtons() override;
  void CBRotateClick();
  void SBHideToolsClick();
  void SBShowToolsClick();
  void CBFullScreenClick();
  void CBNormalScreenClick();
  bool FullScreen() const;
  // A press on the window's frame: the menus of the menu bar and of the
  // file toolbar close.
  void WMNCLButtonDown();
  // The cool bar's bands 1 to 6 (0 is the menu bar).
  std::array<TControl *, 6> ToolbarBands() const;
  // The tab pictures of the tool sheets, by the panel's orientation.
  static constexpr int ToolSheetImageTop = 0;
  static constexpr int ToolSheetImageLeft = 1;

  // The window-wide keys (the form previews every key; none is consumed).
  void FormKeyDown(std::uint16_t &Key, TShiftState Shift);
  // What the keys find.
  TMainShortcutState ShortcutState() const;
  // The 20 ms tick.
  void TMainTimer();

  // The Plugins menu, built once when the window is first shown, and the
  // run of one of its entries (an error is shown, the program goes on).
  void LoadPlugins();
  void PluginMenuClick(const std::string &IniName);

  // Run when the window closes and when it goes: stores the layout.
  void FormClose();

  // The main window while one exists.
  static TFProgramModule *Instance();

protected:
  void DoCreate() override;
  void DoShow() override;
  void Activate() override;
  void Deactivate() override;
  void DoClose(TCloseAction &Action) override;
  void Resize() override;
  void NonClientMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  TFPlaying *CreatePlayingPanel() override;
  void SettingApplied(std::string_view Name) override;

private:
  void BuildComponents();
  void PlaceWindow();
  // The music font files that could not be registered, joined by ", ".
  std::string RegisterMusicFonts();
  void TellMissingFonts(const std::string &Missing);
  void HideWhatIsNotOffered();
  void ChooseMidiDevices();
  void DockingPhaseSteps();
  void ChooseStartLanguage();
  void CheckLanguageCommand(const std::string &Code);
  void LanguageChanged();
  // The menus' key texts in the language's shortcut words.
  void RelabelShortCuts();
  // The chosen language has no file: its fallback's is loaded, and the
  // user is told once per language.
  void LanguageMissing();
  void LoadFallbackLanguage(const std::string &Code);
  void RunShortcut(const TMainShortcutMatch &Match);
  void FitToolbarWidths();
  void BuildToolPanelButtons();
  void SetToolSheetImages(int Image);
  void SplitterBeside(TAlign Side, int At);
  void SetToolsShown(bool Show);
  void SetScreenMode(bool Full);
  void ApplyToolPanelLayouts();

  TKaFormDesigner *FSkinDesigner = nullptr;
  bool FClosed = false;
  bool FPluginsLoaded = false;
  std::vector<std::string> FLanguagesToldMissing;
  std::uint32_t FCreationTick = 0;
};

inline TFProgramModule *ProgramModule()
{
  return TFProgramModule::Instance();
}

} // namespace nv
