// The document tab: one open document, its score, its main view and the
// project tree beside it, and the second views of the same score (one
// docked under the main view, or several floating "Second window"s). The
// main window puts the tab's client panel on a page of its document
// notebook; the tab answers the score's questions from the program's
// settings, passes every MIDI message of playback to the main window's
// output and follows the play position with its timer, which ends playback
// once the music has ended.
//
// The class is defined over the units named after its concerns:
// FileEditor.cpp (the tab, its file and the score's questions),
// FileEditorTree.cpp (hosting the project tree), FileEditorPanels.cpp (the
// small panels, switches and the views' menu), FileEditorViews.cpp (second
// views and the page chooser), FileEditorPlayback.cpp (playing and
// following) and FileEditorLinks.cpp (links).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/documents/SecondWindow.h"
#include "model/NvDocumentHost.h"
#include "platform/gui/Forms.h"
#include "playback/NvMidiRoute.h"

namespace nv {

struct TDocumentPlace;
class TAction;
class TActionList;
class TFChoosePage;
class TProgramDocuments;
class TImageList;
class TKaCharButton;
class TKaContextMenu;
class TKaFormLanguage;
class TKaPropertyView;
class TProjectTree;
class TSplitter;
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

class TFFileEditor : public TForm, public INvDocumentHost, public INvSecondViewHost
{
public:
  explicit TFFileEditor(TProgramDocuments *Main);
  ~TFFileEditor() override;

  TKaFormLanguage *FLFileEditor;
  TPanel *PClient;
  TKaPropertyView *PVTracks; // the project tree
  TSplitter *SLeft;
  TPanel *PEditor;
  TNvScore *NvScore;
  TNvWindow *NvWindow;
  TSplitter *SEditor; // above a docked second view
  TPanel *PEdit;      // the docked second view's buttons
  TKaCharButton *CBUnttachEditor;
  TKaCharButton *CBCloseEdit;
  TPanel *PSplit;
  TPanel *PVelocity;
  // The switches over the views: tool panel, composition or part, grey
  // inactive items, note names (bottom left); the tree (top left); the tool
  // panel at the side (bottom right); closing the document (top right).
  TPanel *PBottomHide;
  TKaCharButton *SBShowTools;
  TKaCharButton *SBHideTools;
  TKaCharButton *CBPiece;
  TKaCharButton *CBPart;
  TKaCharButton *CBSelecting;
  TKaCharButton *CBNoteShow;
  TPanel *PLeftHide;
  TKaCharButton *SBShowInstruments;
  TKaCharButton *SBHideInstruments;
  TPanel *PRightHide;
  TKaCharButton *SBShowTools2;
  TKaCharButton *SBHideTools2;
  TPanel *PTopRight;
  TKaCharButton *CBClose;
  TKaContextMenu *CMWindow; // the views' menu
  TTimer *TFileEditor;      // follows playback every 10 ms
  TImageList *ILTree;       // the tree's and its menu's pictures
  TKaContextMenu *CMTracks;
  TActionList *AFileEditor;
  TAction *ASolo;
  TAction *AMoveUp;
  TAction *AMoveDown;

  TProjectTree &Tree() const { return *FTree; }

  // The tree at its remembered width (at least 30), or hidden with its
  // width remembered; LeftPanel keeps what is shown.
  void SBShowInstrumentsClick();
  void SBHideInstrumentsClick();
  bool TreeShown() const;
  // The main window's tool panel shown at its remembered size, or hidden.
  void SBShowToolsClick();
  void SBHideToolsClick();
  // Which tool-panel buttons show: those at the bottom left for a panel
  // above or below the documents, those at the bottom right for one at the
  // side; each offers what Size (the panel's size across) makes possible.
  void UpdateToolButtons(bool Vertical, int Size);
  void CBPieceClick();
  void CBPartClick();
  void CBSelectingClick();
  void CBNoteShowClick();
  // A press on a view: the right button opens CMWindow with the bookmarks
  // of the active view checked.
  void NvWindowMouseDown(TMouseButton Button, int X, int Y, TNvWindow &View);
  // The main view's hints: ruler marker 1..6 and page-bar item 1..8.
  std::string RuleButtonHint(int Marker) const;
  std::string PageButtonHint(int Item) const;
  // The view that got the keyboard focus last.
  TNvWindow *FocusedView() const { return FFocusedView; }
  // The small panels at their places over the views.
  void PlaceSmallPanels();
  // An entry of the views' menu: "Goto Bookmarks" or (Toggle) "Toggle
  // Bookmarks", bookmark N.
  TKaMenuItem *BookmarkEntry(bool Toggle, int N) const;
  // The bookmark keys in the menu, in the program's shortcut words.
  void RelabelBookmarkShortCuts();

  // "Untitled.sfd" until a file is given; after loading, the file's path
  // with the extension ".sfd".
  const std::string &FileName() const { return FFileName; }
  // Loads Path unless it is the current one (letter case aside).
  void SetFileName(const std::string &Path);
  void LoadFile();
  // What the last load had to leave out of a MIDI file that it still
  // opened ("" when nothing): the document shows what was imported.
  const std::string &LoadWarning() const { return FLoadWarning; }
  // Moves the active view's cursor to the place an internal link names.
  void GoToPlace(const TDocumentPlace &Place);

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

  // StartPlayback plays the active view; StopPlayback stops the view that
  // plays, whichever view is active by then.
  void StartPlayback();
  void StopPlayback();
  // The view that plays (from StartPlayback until StopPlayback, also after
  // its music has ended); nullptr when none.
  TNvWindow *PlayingView() const { return FPlayingView; }
  // Stops playback and closes the form; true: the document may go.
  bool CloseEditor();
  // Set by the end of the music (on the playback thread); the timer acts.
  bool StopRequested() const { return FRoute.StopRequested(); }

  // The follow timer's tick.
  void TFileEditorTimer();

  // Second views: ToggleSplitView removes the first one, or adds one
  // (docked or floating as AttachedEditors says); SetAttachedEditors docks
  // the last one (freeing the others) or floats them all.
  void ToggleSplitView();
  bool AttachedEditors() const { return FAttachedEditors; }
  void SetAttachedEditors(bool Value) override;
  bool HasSecondView() const { return !FSecondViews.empty(); }
  const std::vector<TNvWindow *> &SecondViews() const { return FSecondViews; }
  // The floating window of a second view, nullptr when it has none.
  TFWindow *HostFormOf(const TNvWindow *View) const;
  void MoveSecondViewLast(TNvWindow *View) override;
  // A floating window closed: its view leaves the list and goes with its
  // window, and the main view takes over when it was the active one.
  void SecondViewClosed(TNvWindow *View) override;

  // The page chooser under the main view for the active view's pages; its
  // choice turns the active view's page.
  TFChoosePage *NvWindowChoosePage();
  void ChoosePageDone(TFChoosePage &Chooser);

  // The score's questions.
  void ScoreChanged(TObject *Sender) override;
  void AddItem(TObject *Sender, TObject *Owner) override;
  void ItemChanged(TObject *Sender, TObject *Owner) override;
  void DeleteItem(TObject *Sender, TObject *Owner) override;
  int GetDinamics(TObject *Sender, int ItemType, int Kind) override;
  int GetEffects(TObject *Sender, int ItemType, int Kind) override;
  void Recalculated(TObject *Sender) override;
  void ActiveWindowChanged(TObject *Sender) override;
  std::string ParceLink(TObject *Sender, const std::string &Link) override;

protected:
  void DoCreate() override;

private:
  TNvDynamicsSettings DynamicsSettings() const;
  TSettingsStore &Store() const;
  void BuildTreePanel();
  void HostTree();
  void BuildTreeCommands();
  void BuildDockPanels();
  void BuildFollowTimer();
  void NvWindowGotoLink(const std::string &Link);
  void BuildTrackMenu();
  void BuildWindowMenu();
  void BuildSwitchPanels();
  void ShowStandAloneSections(bool Value);
  void WireView(TNvWindow &View);
  void NvWindowActiveChanged(TObject *Sender);
  void DockView(TNvWindow &View);
  void FloatView(TNvWindow &View);
  void FreeSecondView(TNvWindow *View);
  int SplitHeight() const;

  TProgramDocuments &FMain;
  TNvMidiRoute FRoute;
  std::string FFileName = "Untitled.sfd";
  std::string FOpenedFileName;
  std::string FLoadWarning;
  bool FModified = false;
  TDocumentKind FKind = dkDocument;
  std::uint32_t FLoadTick = 0;
  std::unique_ptr<TProjectTree> FTree;
  std::vector<TNvWindow *> FSecondViews;
  std::vector<std::pair<TNvWindow *, TFWindow *>> FHostForms;
  bool FAttachedEditors = true;
  bool FMoving = false; // a docked view's window closes: it keeps its view
  int FLeftWidth = 0;   // the tree's width while it is hidden
  TNvWindow *FFocusedView = nullptr;
  TNvWindow *FPlayingView = nullptr;
};

} // namespace nv
