// The main window's documents: their tabs, opening, reloading and closing
// them, the recent files, the document commands (play, stop, print,
// preview, zoom, statistics), the playback panel's times and the master
// volume. A layer of TFProgramModule, over its tool panels
// (ProgramDocuments.cpp, ProgramVolume.cpp).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main/ProgramToolPanels.h"
#include "app/main/RecentFiles.h"

namespace nv {

class TFFileEditor;
class TFImportMIDI;
class TNvMidiOutputHandling;
class TNvScore;
class TNvWindow;
class TPrintDialog;

class TProgramDocuments : public TProgramToolPanels
{
public:
  TProgramDocuments(TComponent *AOwner, TProgramStart Start);
  ~TProgramDocuments() override;

  TNvMidiOutputHandling &MidiOutputHandling() { return *FMidiHandling; }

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

  // After the settings or first-run dialog changed names: gives the note
  // letters and the notation names to every open document.
  void ApplyMusicSettings();

  // Whether the Play command showed the playback panel (Ctrl+Space stops then).
  void SetPlayShowedPanel(bool Value) { FPlayShowedPanel = Value; }
  // The score of the active document (none while no document is open).
  TNvScore *ActiveScore() const override;
  // The active document's tool buttons follow the tool panel's side and size.
  virtual void UpdateToolButtons() = 0;

protected:
  bool HasActiveDocument() const override;
  TFFileEditor *EditorOfSheet(const TKaTabSheet *Sheet) const;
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

  std::unique_ptr<TNvMidiOutputHandling> FMidiHandling;
  bool FPlayShowedPanel = false;

private:
  int FToolPageBeforePlay = -1; // the tool page that Play's panel covered
  bool FShowingZoom = false;
  TRecentFileList FRecentFiles;
  bool FToldInaudible = false; // the silent output has been told once
  bool FShowingVolume = false; // TBVolume shows the stored level
};

} // namespace nv
