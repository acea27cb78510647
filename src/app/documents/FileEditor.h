// The document tab: one open document, its score and its main view. The
// main window puts the tab's client panel on a page of its document
// notebook; the tab answers the score's questions from the program's
// settings, passes every MIDI message of playback to the main window's
// output and follows the play position with its timer, which ends playback
// once the music has ended.
#pragma once

#include <cstdint>
#include <string>

#include "model/NvDocumentHost.h"
#include "platform/gui/Forms.h"
#include "playback/NvMidiRoute.h"

namespace nv {

class TFProgramModule;
class TKaFormLanguage;
class TKaMenuItem;
class TKaTabSheet;
class TNvScore;
class TNvWindow;
class TPanel;
class TTimer;

enum TDocumentKind : std::uint8_t
{
  dkDocument = 0,
  dkImportedMidi = 1
};

class TFFileEditor : public TForm, public INvDocumentHost
{
public:
  explicit TFFileEditor(TFProgramModule *Main);
  ~TFFileEditor() override;

  TKaFormLanguage *FLFileEditor;
  TPanel *PClient;
  TPanel *PEditor;
  TNvScore *NvScore;
  TNvWindow *NvWindow;
  TTimer *TFileEditor; // follows playback every 10 ms

  // "Untitled.sfd" until a file is given; after loading, the file's path
  // with the extension ".sfd".
  const std::string &FileName() const { return FFileName; }
  // Loads Path unless it is the current one (letter case aside).
  void SetFileName(const std::string &Path);
  void LoadFile();

  // The file that was opened (before its name became ".sfd").
  const std::string &OpenedFileName() const { return FOpenedFileName; }

  bool Modified() const { return FModified; }
  TDocumentKind Kind() const { return FKind; }
  void SetKind(TDocumentKind Value) { FKind = Value; }
  std::uint32_t LoadTick() const { return FLoadTick; }

  // The page of the main window's notebook and the Windows menu entry that
  // show this document.
  TKaTabSheet *Sheet = nullptr;
  TKaMenuItem *WindowItem = nullptr;

  // The score's active view; nullptr when it has none.
  TNvWindow *GetActiveView();
  int GetZoom();
  void SetZoom(int Value);
  void SetNoteNames(const std::string &Letters);

  void StartPlayback();
  void StopPlayback();
  // Stops playback and closes the form; true: the document may go.
  bool CloseEditor();
  // Set by the end of the music (on the playback thread); the timer acts.
  bool StopRequested() const { return FRoute.StopRequested(); }

  // The follow timer's tick.
  void TFileEditorTimer();

  // The score's questions.
  void ScoreChanged(TObject *Sender) override;
  int GetDinamics(TObject *Sender, int ItemType, int Kind) override;
  int GetEffects(TObject *Sender, int ItemType, int Kind) override;
  void Recalculated(TObject *Sender) override;
  void ActiveWindowChanged(TObject *Sender) override;
  std::string ParceLink(TObject *Sender, const std::string &Link) override;

private:
  TNvDynamicsSettings DynamicsSettings() const;

  TFProgramModule &FMain;
  TNvMidiRoute FRoute;
  std::string FFileName = "Untitled.sfd";
  std::string FOpenedFileName;
  bool FModified = false;
  TDocumentKind FKind = dkDocument;
  std::uint32_t FLoadTick = 0;
};

} // namespace nv
