// The project tree of a document tab: the score's pieces ("sections"),
// parts, staves and voices as rows of a property view, with the playback
// columns Instrument, Channel, Mute, Volume and Pan that edit the model at
// once (a playing view hears volume and pan straight away). Rows are made
// from the score's OnAddItem, refreshed from OnItemChanged and dropped with
// OnDeleteItem, so no row outlives its item; selecting a row moves the main
// view's cursor, and the cursor's voice selects its row.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/gui/Keys.h"

namespace nv {

class TFChooseTembr;
class TFVolumeBalance;
class TKaFormLanguage;
class TKaPropertyNode;
class TKaPropertyView;
class TNvPart;
class TNvPiece;
class TNvScore;
class TNvStaff;
class TNvVoice;
class TNvWindow;
class TObject;

// Grid columns of the tree (value slots are one less).
enum TProjectTreeColumn
{
  ptcName,
  ptcInstrument,
  ptcChannel,
  ptcMute,
  ptcVolume,
  ptcPan
};

// What a typed Volume, Pan or Instrument cell means: nothing (empty or no
// number), 255 ("--" or "-": not set), or the number clamped to 0..Max.
struct TTreeCellNumber
{
  bool Valid = false;
  int Value = 0;
};
TTreeCellNumber ParseTreeCellNumber(const std::string &Text, int Max);

// The caption of a part's row: its name; without one "Drums" on channel 9
// (only when the row is made), else the program's name (empty past 128).
std::string PartRowCaption(const TNvPart &Part, bool Creating);

class TProjectTree
{
public:
  // Sets up View's columns; Language gives the captions of sections,
  // staves and voices (strings 42, 44, 45, 71), none when nullptr.
  TProjectTree(TKaPropertyView &View, const TKaFormLanguage *Language);
  // Clears the references the score's items keep to their rows.
  ~TProjectTree();
  TProjectTree(const TProjectTree &) = delete;
  TProjectTree &operator=(const TProjectTree &) = delete;

  TKaPropertyView &View() const { return FView; }
  // The view whose cursor the tree moves and follows.
  void SetMainView(TNvWindow *View) { FMainView = View; }
  void SetScore(TNvScore *Score) { FScore = Score; }

  // The score's events (the document's host hands them on).
  void NvScoreAddItem(TObject *Sender, TObject *Owner);
  void NvScoreItemChanged(TObject *Sender, TObject *Owner);
  void NvScoreDeleteItem(TObject *Sender, TObject *Owner);
  // Reports every piece, part, staff and voice of Score as its loading
  // does, for a tree made after the score.
  void AddScoreItems(TNvScore &Score);

  // A row became current (grid row, header 0): moves the main view's cursor.
  void PVTracksSelectCell(int ACol, int ARow);
  // The cursor's item became active; false when its row is missing (the
  // tab's further updates are skipped then).
  bool NvWindowActiveChanged(TObject *Sender);
  // A cell's value changed (Sender its node): that row's item takes that
  // cell's value.
  void PVTracksChangeData(TObject *Sender);
  void PVTracksEditButtonClick();
  // A press on the Mute header: every shown row gets the mute-all toggle,
  // which then flips.
  void MuteAllClick();
  // A press on the tree: the Mute header mutes all; a double click runs the
  // properties command of the current row's item; the right button opens
  // the context menu at the screen point.
  void PVTracksMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  // "APieceProperties", "APartProperties", ... for the item of a row.
  static std::string PropertiesCommandOf(const TObject &Item);
  std::function<void(const std::string &Command)> RunProperties;
  std::function<void(TPoint ScreenPoint)> PopupContextMenu;
  // Mutes every shown row but the score's current part, staff and voice.
  void ASoloExecute();
  // Whether Dragged may be dropped on Target (a drop changes nothing).
  static bool DragAccepted(const TKaPropertyNode *Dragged, const TKaPropertyNode *Target);
  // Rows of the staves visible in the cursor's system are enabled, the
  // others disabled.
  void EnableTreeRows();
  // The captions of sections, staves and voices anew, in the language now
  // in force (their texts come from the language's strings).
  void RelabelRows();

  // The row of an item (for a voice: under its own staff, or under its
  // second one).
  static TKaPropertyNode *RowOf(const TObject *Item);
  static TKaPropertyNode *SecondRowOf(const TNvVoice &Voice);

  // Shows the chooser; true for OK (tests answer without a window).
  std::function<bool(TFChooseTembr &)> RunChooser;
  // Opens the volume or pan pop-up for the current row and column (the
  // tree's own pop-up when not set).
  std::function<void(TKaPropertyNode &Node, int Column)> OpenVolumeBalance;
  // The main window's command states after a row moved the cursor.
  std::function<void()> UpdateCommandStates;

  // The volume pop-up under the cell, right edges aligned, shown without
  // waiting (it frees itself).
  TFVolumeBalance *ShowVolumeBalance(TKaPropertyNode &Node, int Column);
  // The pop-up's answer for the cell it opened on: "--" for a negative
  // value; nothing when that row has gone.
  void VolumeBalanceDone(const TObject *Item, int Column, int Value);

private:
  std::string LanguageString(int Index) const;
  std::string SectionCaption(const TNvPiece &Piece) const;
  std::string StaffCaption(const TNvStaff &Staff) const;
  std::string VoiceCaption(const TNvVoice &Voice) const;
  void RelabelRow(TKaPropertyNode &Row);
  void AddPieceRow(TNvPiece &Piece);
  void AddPartRow(TNvPart &Part);
  void AddStaffRow(TNvStaff &Staff);
  void AddVoiceRow(TNvVoice &Voice, TNvStaff *SecondStaff);
  void ShowPartValues(TKaPropertyNode &Row, const TNvPart &Part);
  void ShowVoiceRow(TKaPropertyNode &Row, const TNvVoice &Voice, bool Mirror);
  void ForgetRows(TKaPropertyNode &Row);
  void EditCell(TObject &Item, int Column, const TKaPropertyNode &Node);
  void SetMuteOfRow(TKaPropertyNode &Row, bool Mute);

  TKaPropertyView &FView;
  const TKaFormLanguage *FLanguage;
  TNvScore *FScore = nullptr;
  TNvWindow *FMainView = nullptr;
  bool FTreeLock = false; // the tree moves the cursor, or the cursor a row
  bool FChanging = false; // a cell edit or a row update runs
  bool FMuteAll = true;
  int FSelectedRow = 1;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace nv
