// The document tab's hosting of its project tree: the tree's panel and
// pictures, its commands and context menu, the score's item events passed
// on to it, and the tree's switch at the top left.
#include "app/documents/FileEditor.h"

#include <algorithm>

#include "app/documents/FileEditorControls.h"
#include "app/documents/ProjectTree.h"
#include "app/documents/TreeImages.h"
#include "app/main/ProgramModule.h"
#include "components/controls/KaCharButton.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenuItem.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Settings.h"

namespace nv {
namespace {

// The entries of the tree's context menu: the main window's command it
// runs and shows, or, for a group caption, its name and caption; its
// picture, and whether it is hidden from the start.
struct TTrackMenuEntry
{
  // Null for group captions and separators, which then show Caption.
  const char *Command;
  // Name and Caption must never be null: BuildTrackMenu reads the first character of Name and
  // turns Caption into a std::string. An empty Name leaves the entry unnamed.
  const char *Name;
  const char *Caption;
  int Image;
  bool Hidden;
};

// The rows are in menu order. Rows with a command leave Caption empty, so such an entry would be
// blank if the command were missing or had no caption.
constexpr TTrackMenuEntry TrackMenuEntries[] = {
    {nullptr, "MISection", "Section", tiSection, true},
    {"AAddPiece", "", "", -1, false},
    {"ADeletePiece", "", "", -1, false},
    {"APieceProperties", "", "", -1, false},
    {nullptr, "MIPart", "Part", tiPart, true},
    {"AAddPart", "", "", -1, false},
    {"ADeletePart", "", "", -1, false},
    {"APartProperties", "", "", -1, false},
    {nullptr, "MIStaff", "Staff", tiStaff, true},
    {"AAddStaff", "", "", -1, false},
    {"ADeleteStaff", "", "", -1, false},
    {"AStaffProperties", "", "", -1, false},
    {nullptr, "", "-", -1, false},
    {"AHideEmptyStaves", "", "", -1, false},
    {"AShowEmptyStaves", "", "", -1, false},
    {nullptr, "MIVoice", "Voice", tiVoice, true},
    {"AAddVoice", "", "", -1, false},
    {"ADeleteVoice", "", "", -1, false},
    {"AVoiceProperties", "", "", -1, false},
    {nullptr, "", "-", -1, false},
    {"AVoiceTwoStaves", "", "", -1, false},
    {"AVoiceOneStaff", "", "", -1, false},
};

} // namespace

// Must run before HostTree, which dereferences PVTracks, and before BuildTreeCommands, which uses
// ILTree.
void TFFileEditor::BuildTreePanel()
{
  ILTree = new TImageList(this);
  ILTree->SetName("ILTree");
  DrawTreeImages(*ILTree);
  PVTracks = new TKaPropertyView(this);
  PVTracks->SetName("PVTracks");
  PVTracks->SetParent(PClient);
  PVTracks->SetAlign(alLeft);
  PVTracks->SetWidth(TreeWidth);
  PVTracks->SetImages(ILTree);
  SLeft = new TSplitter(this);
  SLeft->SetName("SLeft");
  SLeft->SetParent(PClient);
  SLeft->SetAlign(alLeft);
  // Tree and splitter both align left; starting at the tree's right edge keeps the splitter to the
  // right of it.
  SLeft->SetLeft(TreeWidth);
  SLeft->SetWidth(5);
  SLeft->SetColor(TColor(13465088));
  SLeft->OnMoved = [this](TObject *) {
    // "LeftPanel" holds the width now in use; the show and hide buttons write the same key, with 0
    // for a hidden tree.
    WriteRegInteger(Name(), "LeftPanel", PVTracks->Width(), Store());
  };
}

// Has to run before the score reports items, because AddItem, ItemChanged and DeleteItem use FTree
// without a null check.
void TFFileEditor::HostTree()
{
  // The tree hears the score's items from the first one the reader reports.
  FTree = std::make_unique<TProjectTree>(*PVTracks, FLFileEditor);
  FTree->SetScore(NvScore);
  FTree->UpdateCommandStates = [this] { FMain.UpdateCommandStates(); };
  FTree->RunProperties = [this](const std::string &Command) {
    if (TAction *A = FMain.Action(Command))
      A->Execute();
  };
  FTree->PopupContextMenu = [this](TPoint P) {
    // CMTracks is read only when the menu opens, so BuildTrackMenu may run after this.
    CMTracks->Popup(P.X, P.Y, true, PClient->Parent());
  };
}

// The three local commands must exist before BuildTrackMenu runs, as it hands their pointers to
// the menu entries.
void TFFileEditor::BuildTreeCommands()
{
  AFileEditor = new TActionList(this);
  AFileEditor->SetName("AFileEditor");
  AFileEditor->SetImages(ILTree);
  const auto LocalAction = [this](const char *Name, const char *Caption, int Image) {
    auto *A = new TAction(this);
    A->SetName(Name);
    A->SetCaption(Caption);
    A->SetImageIndex(Image);
    A->SetActionList(AFileEditor);
    return A;
  };
  AMoveUp = LocalAction("AMoveUp", "Move up", tiMoveUp);
  AMoveDown = LocalAction("AMoveDown", "Move down", tiMoveDown);
  ASolo = LocalAction("ASolo", "Solo", -1);
  // FTree is looked up when the command runs, so the tree need not exist yet while the commands
  // are built.
  ASolo->OnExecute = [this](TObject *) { FTree->ASoloExecute(); };
  BuildTrackMenu();
}

void TFFileEditor::BuildTrackMenu()
{
  CMTracks = new TKaContextMenu(this);
  CMTracks->SetName("CMTracks");
  CMTracks->SetImages(ILTree);
  TKaMenuItem &Root = *CMTracks->Item();
  // The entry shows its command's caption and state; hidden ones stay so.
  const auto Add = [this, &Root](const std::string &Caption, int Image, bool Hidden,
                                 TAction *Command) {
    TKaMenuItem *Item = AddMenuEntry(this, Root, Caption, Command);
    // Separators take no picture.
    if (Caption != "-")
      Item->SetImage(Image);
    // Set for every entry, so visibility comes from the table or the caller's argument alone.
    Item->SetVisible(!Hidden);
    return Item;
  };
  Add("Move up", tiMoveUp, true, AMoveUp);
  Add("Move down", tiMoveDown, true, AMoveDown);
  Add("-", -1, true, nullptr);
  for (const TTrackMenuEntry &E : TrackMenuEntries) {
    // With a command, the caption comes from the action; a null Command makes AddMenuEntry fall
    // back to Caption, which may also be "-" for a separator.
    TKaMenuItem *Item =
        Add(E.Caption, E.Image, E.Hidden, E.Command ? FMain.Action(E.Command) : nullptr);
    if (*E.Name)
      Item->SetName(E.Name);
  }
  Add("-", -1, true, nullptr);
  Add("Solo", -1, false, ASolo);
}

void TFFileEditor::AddItem(TObject *Sender, TObject *Owner)
{
  FTree->NvScoreAddItem(Sender, Owner);
}

void TFFileEditor::ItemChanged(TObject *Sender, TObject *Owner)
{
  FTree->NvScoreItemChanged(Sender, Owner);
}

void TFFileEditor::DeleteItem(TObject *Sender, TObject *Owner)
{
  FTree->NvScoreDeleteItem(Sender, Owner);
}

// Hidden means a width of 0, not an invisible control: PVTracks itself stays visible.
bool TFFileEditor::TreeShown() const
{
  return PVTracks->Width() > 0;
}

void TFFileEditor::SBShowInstrumentsClick()
{
  // At least 30 pixels, so that showing the tree has a visible effect: a remembered width of 0
  // gives 30, while 276 stays 276.
  const int Width = std::max(FLeftWidth, 30);
  PVTracks->SetWidth(Width);
  WriteRegInteger(Name(), "LeftPanel", Width, Store());
  SBShowInstruments->SetVisible(false);
  SBHideInstruments->SetVisible(true);
}

void TFFileEditor::SBHideInstrumentsClick()
{
  // The width has to be saved before it is set to 0, or there would be nothing to restore.
  // "LeftWidth" keeps the width to come back to, "LeftPanel" the present one, so both the size and
  // the hidden state are stored.
  FLeftWidth = PVTracks->Width();
  WriteRegInteger(Name(), "LeftWidth", FLeftWidth, Store());
  PVTracks->SetWidth(0);
  WriteRegInteger(Name(), "LeftPanel", 0, Store());
  SBShowInstruments->SetVisible(true);
  SBHideInstruments->SetVisible(false);
}

} // namespace nv
