// The main window: it reads the program's settings, registers the music
// fonts, chooses the MIDI devices and the language, holds the tool and
// document notebooks, the command list, the 20 ms main timer and the
// window-wide keys, and stores its layout and language when it closes.
// One instance exists while the program runs (ProgramModule()).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/MainShortcuts.h"
#include "app/main/ProgramStart.h"
#include "app/main/ProgramToolPanels.h"
#include "app/main/RecentFiles.h"
#include "app/main/ToolPanels.h"

namespace nv {

class TPrintDialog;
class TFFileEditor;
class TFImportMIDI;
class TFNavigator;
class TFPlaying;
class TKaFormDesigner;
class TKaTabSheet;
class TNvMidiOutputHandling;
class TNvScore;
class TNvWindow;

class TFProgramModule : public TProgramToolPanels
{
public:
  explicit TFProgramModule(TComponent *AOwner, TProgramStart Start = {});
  ~TFProgramModule() override;

  TNvMidiOutputHandling &MidiOutputHandling() { return *FMidiHandling; }
  TKaFormDesigner *SkinDesigner() const { return FSkinDesigner; }

  // --- Documents (ProgramDocuments.cpp) ---
  // Opens a document in a tab, or brings up the tab that shows it (with
  // AskReload, after asking whether to load it again). A file that cannot
  // be read leaves no tab and is told to the user.
  void OpenDocument(const std::string &Path, bool AskReload);
  // The document of the active tab; the first tab is activated when tabs
  // exist but none is active.
  TFFileEditor *GetActiveEditor();
  // The open documents, in the order of their tabs.
  std::vector<TFFileEditor *> Editors() const;
  // Enables the document commands for the active document.
  void UpdateCommandStates();
  // The document whose view plays; nullptr when none does (one plays at a
  // time).
  TFFileEditor *PlayingEditor() const;
  // Opens the files named on the command line, then plays or prints.
  void HandleCommandLine();
  // The playback panel's elapsed and total time of the view that plays,
  // else of the active view, when the panel exists; ShowPlayTime and
  // ShowTotalTime show one of them.
  void ShowPlayTimes();
  void ShowPlayTime();
  void ShowTotalTime();
  // Shows or hides the playback panel where it stands: its tool sheet when
  // docked, its own window when floating.
  void ShowPlayingPanel(bool Show);
  void AOpenExecute();
  void ACloseExecute();
  void ACloseAllExecute();
  void APlayExecute();
  // The statistics of the active document's score; nothing without one.
  void AStatisticExecute();
  void AStopExecute();
  // The music ran to its end: it stops as by Stop, but the output stays
  // open for the last notes' release and reverberation and closes when idle.
  void MusicEnded();
  void APrintExecute();
  // The print preview of the active document, modal.
  void APreviewExecute();
  // The print dialog, then the score's pages on the printer or into a PDF
  // file; a failure is told to the user.
  void PrintScore(TNvScore &Score);
  TPrintDialog *PrintDialog = nullptr;
  void SetDocumentZoom(int Zoom);
  void EZoomChange(const std::string &Text);
  void WindowItemClick(TObject *Sender);
  // The Windows menu opens: the navigator's check, the separator before the
  // documents, the active document's check.
  void MIWindowMenuShow();
  // Split window: the active document's second view comes or goes.
  void MISplitClick();
  void PCFilesPageChange();

  // The recent files (under Reopen and the Open button's drop-down).
  const TRecentFileList &RecentFiles() const { return FRecentFiles; }
  void AddRecentFile(const std::string &Path);
  void RemoveRecentFile(const std::string &Path);
  void LoadRecentFiles();
  void SaveRecentFiles();
  // Opens an entry's file: found beside the program when it has moved
  // there, else looked for with the open dialog after asking.
  void ReopenItemClick(const std::string &Path);

  // The language: checks the command of Code, loads it (raising the change
  // event when it differs) and stores it.
  void ChangeLanguage(const std::string &Code);
  // After the settings or first-run dialog changed names: gives the note
  // letters and the notation names to every open document.
  void ApplyMusicSettings();
  // Makes Index the active tool page; stored unless the docking phase runs.
  void SetActiveToolSheet(int Index);

  // --- Tool panel size, turning and screen modes (ScreenModes.cpp) ---
  // Stores a changed size (not while the window is made), then FormResize.
  void SetToolsHeight(const std::int32_t &Value);
  bool IsToolPanelVertical() const;
  void PCToolsResize();
  void FormResize();
  void UpdateToolButtons();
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

  // Whether the Play command showed the playback panel (Ctrl+Space stops then).
  void SetPlayShowedPanel(bool Value) { FPlayShowedPanel = Value; }
  // The score of the active document (none while no document is open).
  TNvScore *ActiveScore() const override;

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
  bool HasActiveDocument() const override;
  TFPlaying *CreatePlayingPanel() override;
  void SettingApplied(std::string_view Name) override;

private:
  void BuildComponents();
  void BuildDocumentCommands();
  void BuildZoomControls();
  // The view whose times the playback panel shows; nullptr without a panel.
  TNvWindow *TimedView();
  // Stop and the music's end: the playing view stops; Stop closes the
  // output at once.
  void StopPlaying(bool CloseOutput);
  // ProgramVolume.cpp: the master volume track bar, and its position from
  // the setting (without writing it back).
  void BuildVolumeControl();
  void ShowStoredVolume(int Volume);
  TFFileEditor *EditorOfSheet(const TKaTabSheet *Sheet) const;
  TFFileEditor *FindOpenDocument(const std::string &Path) const;
  // A new document tab holding the file, not yet on a page; null, with the
  // failure told, when the file cannot be read.
  std::unique_ptr<TFFileEditor> LoadedEditor(const std::string &Path, TFImportMIDI *Import);
  // Tells what an opened document's load had to leave out, when anything.
  void TellLoadWarning(const TFFileEditor &Editor);
  // Reads the document's file again into a fresh tab that takes the old
  // one's page only once the whole file has been read.
  void ReloadDocument(TFFileEditor *Open);
  void FreeDocument(TFFileEditor *Editor);
  void FreeAllDocuments();
  void FillRecentMenus();
  // A changed setting that the active document's score or view follows.
  void ApplySettingToDocuments(std::string_view Name);
  void PlaceWindow();
  void RegisterMusicFonts();
  void HideWhatIsNotOffered();
  void ChooseMidiDevices();
  void DockingPhaseSteps();
  void ChooseStartLanguage();
  void CheckLanguageCommand(const std::string &Code);
  void LanguageChanged();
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
  std::unique_ptr<TNvMidiOutputHandling> FMidiHandling;
  bool FPlayShowedPanel = false;
  int FToolPageBeforePlay = -1; // the tool page that Play's panel covered
  bool FShowingZoom = false;
  TRecentFileList FRecentFiles;
  bool FClosed = false;
  bool FPluginsLoaded = false;
  std::vector<std::string> FLanguagesToldMissing;
  bool FToldInaudible = false; // the silent output has been told once
  bool FShowingVolume = false; // TBVolume shows the stored level
  std::uint32_t FCreationTick = 0;
};

inline TFProgramModule *ProgramModule()
{
  return TFProgramModule::Instance();
}

} // namespace nv
