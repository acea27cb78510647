/*
 * Keeps a property grid and a score in step in both directions. Score events build, refresh and
 * drop rows; a row's Data points to its item, and the item's TreeNode (for a voice also
 * SecondTreeNode) points back to the row. Cell edits run from PVTracksChangeData through EditCell
 * into the model's setters. FChanging marks writes that must not be taken for edits, and FTreeLock
 * keeps the grid selection and the view's cursor from driving each other in a circle. A parent's
 * row must exist before its children are added, since each new row hangs under its parent's
 * TreeNode.
 */
#include "app/documents/ProjectTree.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "app/dialogs/ChooseTembr.h"
#include "app/documents/PopupPlacement.h"
#include "app/documents/VolumeBalance.h"
#include "app/main/NameTables.h"
#include "components/grids/KaPropertyView.h"
#include "components/text/KaLanguage.h"
#include "layout/NvCalcRecords.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/gui/Application.h"
#include "view/NvWindow.h"

namespace nv {

using namespace KaPropertyView;

namespace {

// Lies above every number the cells accept (127 for volume and pan, 128 for a program, 15 for a
// channel), so a clamped entry can't be mistaken for it.
constexpr int kNotSet = 255;
constexpr const char *kNotSetText = "--";
// Counted from 0 like the channel list, so this is the tenth MIDI channel, the percussion channel
// of General MIDI.
constexpr int kDrumChannel = 9;

enum TRowImage
{
  riSection = 23,
  riPart = 24,
  riStaff = 25,
  riVoice = 34
};

// The name column has no value slot: ptcInstrument (1) uses slot 0 and ptcPan (5) slot 4.
int Slot(int Column)
{
  return Column - 1;
}

// The cell then holds either a string or an integer, which is why the code that reads volume and
// pan cells looks at VarType first.
TVariant ByteOrNotSet(int Value)
{
  return Value == kNotSet ? TVariant(kNotSetText) : TVariant(Value);
}

bool Destroying(const TComponent &Item)
{
  return Item.ComponentState().Contains(csDestroying);
}

// A null node gives a null item, and dynamic_cast of null is null again, so callers can run their
// type tests without a check of their own.
TObject *ItemOf(const TKaPropertyNode *Node)
{
  return Node ? static_cast<TObject *>(Node->Data()) : nullptr;
}

// A section has no mute here; its row, like a null item, passes through without effect, so loops
// over all shown rows need not sort them out.
void SetMuteOf(TObject *Item, bool Mute)
{
  if (auto *Part = dynamic_cast<TNvPart *>(Item))
    Part->SetMute(Mute);
  else if (auto *Staff = dynamic_cast<TNvStaff *>(Item))
    Staff->SetMute(Mute);
  else if (auto *Voice = dynamic_cast<TNvVoice *>(Item))
    Voice->SetMute(Mute);
}

// The staff whose row holds a voice row.
TNvStaff *StaffOfVoiceRow(const TKaPropertyNode &Row)
{
  return dynamic_cast<TNvStaff *>(ItemOf(Row.Parent()));
}

// Channel, Volume and Pan of a voice's row are open while it has its own
// program.
void EnableVoiceSoundCells(TKaPropertyNode &Row, const TNvVoice &Voice)
{
  const bool Own = Voice.Program() != kNotSet;
  for (int Col : {ptcChannel, ptcVolume, ptcPan})
    Row.SetCellEnabled(Col, Own);
}

} // namespace

// Max bounds numbers only: "--" gives 255 whatever Max is, so a caller that can't store "not set"
// has to test for it. With Max 127, "64" gives 64, "200" gives 127, "-5" gives 0, and "64a" is not
// valid.
TTreeCellNumber ParseTreeCellNumber(const std::string &Text, int Max)
{
  if (Text.empty())
    return {};
  if (Text == "--" || Text == "-")
    return {true, kNotSet};
  long long Value = 0;
  const char *End = Text.data() + Text.size();
  const auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
  // On overflow from_chars leaves Value unchanged, so there is nothing to clamp and the sign alone
  // picks the end of the range.
  if (Error == std::errc::result_out_of_range)
    return {true, Text[0] == '-' ? 0 : Max};
  // Stop short of End means text follows the number; the whole entry is refused instead of taking
  // its leading digits.
  if (Error != std::errc() || Stop != End)
    return {};
  return {true, static_cast<int>(std::clamp<long long>(Value, 0, Max))};
}

// AddPartRow passes true and NvScoreItemChanged false, so an unnamed part on channel 9 starts as
// "Drums" and may take its program's name at a later change.
std::string PartRowCaption(const TNvPart &Part, bool Creating)
{
  if (!Part.Name().empty())
    return Part.Name();
  if (Creating && Part.Channel() == kDrumChannel)
    return "Drums";
  return InstrumentProgramName(Part.Program());
}

// View is held by reference and its rows are walked once more in the destructor, so it must
// outlive this object.
TProjectTree::TProjectTree(TKaPropertyView &View, const TKaFormLanguage *Language)
    : FView(View), FLanguage(Language)
{
  FView.SetDefaultRowHeight(18);
  FView.SetColor(TColor(15855340));
  FView.SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                goRangeSelect, goColSizing, goEditing, goAlwaysShowEditor});
  FView.SetAutoExpand(true);
  FView.SetShowButtons(true);
  FView.SetShowHint(true);
  FView.SetHint("Channel");
  FView.SetColCount(6);
  struct TColumnDef
  {
    const char *Caption, *Hint;
    int Width, Image;
    TEditType Type;
    TEditStyle Style;
    bool ChooseOnly, RightAligned;
    int ButtonWidth;
  };
  // The entries must stand in the order of TProjectTreeColumn, because cells and columns are
  // addressed by those numbers afterwards.
  static const TColumnDef Defs[6] = {
      {"Name", "", 128, -1, etString, esReadOnly, false, false, -1},
      {"", "Instrument", 24, 26, etString, esEllipsis, true, true, -1},
      {"", "Channel", 24, 27, etString, esDropDown, true, true, -1},
      {"", "Mute", 20, 28, etBoolean, esEdit, false, false, -1},
      {"", "Volume", 24, 29, etInteger, esEllipsis, false, false, 16},
      {"", "Pan", 24, 30, etInteger, esEllipsis, false, false, 16},
  };
  for (const TColumnDef &D : Defs) {
    TKaPropertyColumn *C = FView.Columns().Add();
    C->SetCaption(D.Caption);
    C->SetHint(D.Hint);
    C->SetWidth(D.Width);
    C->SetImageIndex(D.Image);
    C->SetEditType(D.Type);
    C->SetEditStyle(D.Style);
    C->SetChooseOnly(D.ChooseOnly);
    if (D.RightAligned)
      C->SetAlignment(taRightJustify);
    C->SetButtonWidth(D.ButtonWidth);
  }
  // The channel is kept as text in its cell, matching these entries "0" to "15"; ShowPartValues
  // and ShowVoiceRow write it that way and EditCell parses it back.
  for (int Channel = 0; Channel < 16; ++Channel)
    FView.Columns().Items(ptcChannel)->DropDownList().Add(std::to_string(Channel));

  FView.OnSelectCell = [this](TObject *, int ACol, int ARow, bool &CanSelect) {
    CanSelect = true;
    PVTracksSelectCell(ACol, ARow);
  };
  FView.OnChangeData = [this](TObject *Sender) { PVTracksChangeData(Sender); };
  FView.OnEditButtonClick = [this](TObject *) { PVTracksEditButtonClick(); };
  FView.OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PVTracksMouseDown(Button, Shift, X, Y);
  };
}

void TProjectTree::PVTracksMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  int ACol = 0, ARow = 0;
  if (Button == mbLeft && FView.MouseToCell(X, Y, ACol, ARow) && ARow == 0 && ACol == ptcMute) {
    MuteAllClick();
    return;
  }
  TObject *Item = ItemOf(FView.GetSelectedNode());
  // Tested before the button, so a double click runs the properties command and does not open the
  // context menu as well, whichever button made it.
  if (Shift.Contains(ssDouble)) {
    if (Item && RunProperties)
      RunProperties(PropertiesCommandOf(*Item));
  } else if (Button == mbRight && Item && PopupContextMenu) {
    PopupContextMenu(FView.ClientToScreen(TPoint{X, Y}));
  }
}

std::string TProjectTree::PropertiesCommandOf(const TObject &Item)
{
  if (dynamic_cast<const TNvPiece *>(&Item))
    return "APieceProperties";
  if (dynamic_cast<const TNvPart *>(&Item))
    return "APartProperties";
  if (dynamic_cast<const TNvStaff *>(&Item))
    return "AStaffProperties";
  if (dynamic_cast<const TNvVoice *>(&Item))
    return "AVoiceProperties";
  // An item of some other type yields an empty command, which PVTracksMouseDown hands to
  // RunProperties unchanged.
  return "";
}

// FAlive is shared with the pop-ups still open, and clearing it makes them drop their answers. The
// items behind the rows must still exist at this point, because ForgetRows inspects and writes to
// them; the rows themselves stay in View.
TProjectTree::~TProjectTree()
{
  *FAlive = false;
  FChanging = true;
  for (int I = 0; I < FView.GetCount(); ++I)
    ForgetRows(*FView.GetNode(I));
}

// Without a language the text is empty, and a first staff's caption shrinks to a blank and "1".
std::string TProjectTree::LanguageString(int Index) const
{
  return FLanguage ? FLanguage->GetString(Index) : std::string();
}

// The title comes first, then the fixed text of a stand-alone piece. Only the last form depends on
// the position, shown from 1: index 2 reads as 3.
std::string TProjectTree::SectionCaption(const TNvPiece &Piece) const
{
  if (!Piece.Title().empty())
    return Piece.Title();
  if (Piece.StandAlone())
    return LanguageString(71);
  return LanguageString(42) + " " + std::to_string(Piece.GetIndex() + 1);
}

// The reference passes through void*, so the final cast holds only as long as nothing but rows of
// this grid is stored in TreeNode. Null, an item of another type or one without a row gives
// nullptr.
TKaPropertyNode *TProjectTree::RowOf(const TObject *Item)
{
  void *Row = nullptr;
  if (auto *Piece = dynamic_cast<const TNvPiece *>(Item))
    Row = Piece->TreeNode;
  else if (auto *Part = dynamic_cast<const TNvPart *>(Item))
    Row = Part->TreeNode;
  else if (auto *Staff = dynamic_cast<const TNvStaff *>(Item))
    Row = Staff->TreeNode;
  else if (auto *Voice = dynamic_cast<const TNvVoice *>(Item))
    Row = Voice->TreeNode;
  return static_cast<TKaPropertyNode *>(Row);
}

TKaPropertyNode *TProjectTree::SecondRowOf(const TNvVoice &Voice)
{
  return static_cast<TKaPropertyNode *>(Voice.SecondTreeNode);
}

// --------------------------------------------------------------- rows

std::string TProjectTree::StaffCaption(const TNvStaff &Staff) const
{
  return LanguageString(44) + " " + std::to_string(Staff.GetIndex() + 1);
}

std::string TProjectTree::VoiceCaption(const TNvVoice &Voice) const
{
  return LanguageString(45) + " " + std::to_string(Voice.GetIndex() + 1);
}

void TProjectTree::RelabelRows()
{
  for (int I = 0; I < FView.GetCount(); ++I)
    RelabelRow(*FView.GetNode(I));
  FView.Invalidate();
}

// A part's row shows the part's own name, which no language changes.
void TProjectTree::RelabelRow(TKaPropertyNode &Row)
{
  TObject *Item = ItemOf(&Row);
  if (auto *Piece = dynamic_cast<TNvPiece *>(Item))
    Row.SetCaption(SectionCaption(*Piece));
  else if (auto *Staff = dynamic_cast<TNvStaff *>(Item))
    Row.SetCaption(StaffCaption(*Staff));
  else if (auto *Voice = dynamic_cast<TNvVoice *>(Item))
    Row.SetCaption(VoiceCaption(*Voice));
  for (int I = 0; I < Row.GetCount(); ++I)
    RelabelRow(*Row.GetNode(I));
}

// Owner counts only for a voice, where it names the staff the voice is being added to; null means
// the voice's own staff.
void TProjectTree::NvScoreAddItem(TObject *Sender, TObject *Owner)
{
  // Saved and put back instead of simply cleared, so that a call made during another update
  // doesn't end that update's protection early. The catch block does the same before passing the
  // exception on.
  const bool Was = FChanging;
  FChanging = true; // the values put into a new row are no edits
  try {
    if (auto *Piece = dynamic_cast<TNvPiece *>(Sender))
      AddPieceRow(*Piece);
    else if (auto *Part = dynamic_cast<TNvPart *>(Sender))
      AddPartRow(*Part);
    else if (auto *Staff = dynamic_cast<TNvStaff *>(Sender))
      AddStaffRow(*Staff);
    else if (auto *Voice = dynamic_cast<TNvVoice *>(Sender))
      AddVoiceRow(*Voice, dynamic_cast<TNvStaff *>(Owner));
  } catch (...) {
    FChanging = Was;
    throw;
  }
  FChanging = Was;
}

void TProjectTree::AddPieceRow(TNvPiece &Piece)
{
  TKaPropertyNode *Row = FView.AddNode(nullptr, SectionCaption(Piece), &Piece, esEdit);
  // AddNode is given no position, so this puts the row where the piece stands among its siblings;
  // the other Add methods do the same.
  Row->SetIndex(Piece.GetIndex());
  Piece.TreeNode = Row;
  Row->SetImageIndex(riSection);
  // A section has no playback values here, so all five value columns are closed to editing.
  for (int Col = ptcInstrument; Col <= ptcPan; ++Col)
    Row->SetCellEnabled(Col, false);
  Row->SetExpanded(false);
}

void TProjectTree::AddPartRow(TNvPart &Part)
{
  auto *Parent = static_cast<TKaPropertyNode *>(Part.Piece()->TreeNode);
  TKaPropertyNode *Row = FView.AddNode(Parent, PartRowCaption(Part, true), &Part, esEdit);
  Row->SetIndex(Part.GetIndex());
  Part.TreeNode = Row;
  Row->SetImageIndex(riPart);
  ShowPartValues(*Row, Part);
}

// Callers hold FChanging while this runs, so PVTracksChangeData ignores the values written here.
void TProjectTree::ShowPartValues(TKaPropertyNode &Row, const TNvPart &Part)
{
  Row.SetValue(Slot(ptcInstrument), TVariant(int(Part.Program())));
  Row.SetValue(Slot(ptcChannel), TVariant(std::to_string(Part.Channel())));
  Row.SetValue(Slot(ptcMute), TVariant(Part.Mute()));
  Row.SetValue(Slot(ptcVolume), ByteOrNotSet(Part.Volume()));
  Row.SetValue(Slot(ptcPan), ByteOrNotSet(Part.Pan()));
}

void TProjectTree::AddStaffRow(TNvStaff &Staff)
{
  auto *Parent = static_cast<TKaPropertyNode *>(Staff.Part()->TreeNode);
  TKaPropertyNode *Row = FView.AddNode(Parent, StaffCaption(Staff), &Staff, esEdit);
  Row->SetIndex(Staff.GetIndex());
  Staff.TreeNode = Row;
  Row->SetImageIndex(riStaff);
  // Mute is the one value a staff has in this tree; EditCell likewise takes no other column for
  // it.
  for (int Col : {ptcInstrument, ptcChannel, ptcVolume, ptcPan})
    Row->SetCellEnabled(Col, false);
  Row->SetValue(Slot(ptcMute), TVariant(Staff.Mute()));
}

// A voice can appear in two staves. For a staff other than its own the new row is a mirror, kept
// in SecondTreeNode; otherwise it is the main row, kept in TreeNode. The staff's row must already
// exist in either case.
void TProjectTree::AddVoiceRow(TNvVoice &Voice, TNvStaff *SecondStaff)
{
  const bool Mirror = SecondStaff && SecondStaff != Voice.Staff();
  TNvStaff &Staff = Mirror ? *SecondStaff : *Voice.Staff();
  auto *Parent = static_cast<TKaPropertyNode *>(Staff.TreeNode);
  TKaPropertyNode *Row = FView.AddNode(Parent, "", &Voice, esEdit);
  // The place is asked for within the staff the row hangs under, as it can differ between the two
  // staves. The caption uses GetIndex without a staff, so both rows read alike.
  Row->SetIndex(Voice.GetIndex(&Staff));
  (Mirror ? Voice.SecondTreeNode : Voice.TreeNode) = Row;
  Row->SetImageIndex(riVoice);
  ShowVoiceRow(*Row, Voice, Mirror);
}

// A mirror shows the same values with all its playback cells closed, so a voice is edited on its
// main row alone. On the main row, channel, volume and pan open only for a program below 255.
void TProjectTree::ShowVoiceRow(TKaPropertyNode &Row, const TNvVoice &Voice, bool Mirror)
{
  Row.SetCaption(VoiceCaption(Voice));
  const bool Own = Voice.Program() < kNotSet;
  Row.SetCellEnabled(ptcInstrument, !Mirror);
  Row.SetCellEnabled(ptcChannel, !Mirror && Own);
  Row.SetCellEnabled(ptcMute, !Mirror);
  Row.SetCellEnabled(ptcVolume, !Mirror && Own);
  Row.SetCellEnabled(ptcPan, !Mirror && Own);
  Row.SetValue(Slot(ptcInstrument), ByteOrNotSet(Voice.Program()));
  Row.SetValue(Slot(ptcChannel), TVariant(std::to_string(Voice.Channel())));
  Row.SetValue(Slot(ptcMute), TVariant(Voice.Mute()));
  Row.SetValue(Slot(ptcVolume), ByteOrNotSet(Voice.Volume()));
  Row.SetValue(Slot(ptcPan), ByteOrNotSet(Voice.Pan()));
}

void TProjectTree::AddScoreItems(TNvScore &Score)
{
  for (int P = 0; P < Score.PieceCount(); ++P) {
    TNvPiece *Piece = Score.GetPiece(P);
    NvScoreAddItem(Piece, nullptr);
    for (int Q = 0; Q < Piece->PartCount(); ++Q) {
      TNvPart *Part = Piece->GetPart(Q);
      NvScoreAddItem(Part, nullptr);
      // All staff rows of the part come before its first voice row, so main and mirror rows find
      // their parents whichever staff comes first.
      for (int S = 0; S < Part->StaffCount(); ++S)
        NvScoreAddItem(Part->GetStaff(S), nullptr);
      // Own voices first: a guest's own row exists before its mirror.
      for (int S = 0; S < Part->StaffCount(); ++S) {
        TNvStaff *Staff = Part->GetStaff(S);
        for (int V = 0; V < Staff->VoiceCount(); ++V)
          if (Staff->GetVoice(V)->Staff() == Staff)
            NvScoreAddItem(Staff->GetVoice(V), nullptr);
      }
      // Handing Staff over as Owner is what makes AddVoiceRow build a mirror; the pass above
      // leaves it null for main rows.
      for (int S = 0; S < Part->StaffCount(); ++S) {
        TNvStaff *Staff = Part->GetStaff(S);
        for (int V = 0; V < Staff->VoiceCount(); ++V)
          if (Staff->GetVoice(V)->Staff() != Staff)
            NvScoreAddItem(Staff->GetVoice(V), Staff);
      }
    }
  }
}

void TProjectTree::NvScoreItemChanged(TObject *Sender, TObject *Owner)
{
  // Setters called from EditCell may report back here while the edit is still running. EditCell
  // brings the edited row up to date itself, so such reports are dropped.
  if (FChanging)
    return;
  // Known to be false at this point, so setting it to false afterwards restores it and no saved
  // copy is needed.
  FChanging = true;
  try {
    if (auto *Piece = dynamic_cast<TNvPiece *>(Sender)) {
      if (auto *Row = RowOf(Piece))
        Row->SetCaption(SectionCaption(*Piece));
    } else if (auto *Part = dynamic_cast<TNvPart *>(Sender)) {
      if (auto *Row = RowOf(Part)) {
        // An unnamed part with a program past 128 would get an empty caption, so its row keeps the
        // one it has.
        if (!Part->Name().empty() || Part->Program() <= 128)
          Row->SetCaption(PartRowCaption(*Part, false));
        ShowPartValues(*Row, *Part);
      }
    } else if (auto *Staff = dynamic_cast<TNvStaff *>(Sender)) {
      if (auto *Row = RowOf(Staff)) {
        Row->SetCaption(StaffCaption(*Staff));
        Row->SetValue(Slot(ptcMute), TVariant(Staff->Mute()));
      }
    } else if (auto *Voice = dynamic_cast<TNvVoice *>(Sender)) {
      if (RowOf(Voice)) {
        // One report refreshes one row: the mirror if Owner is the second staff and that row
        // exists, otherwise the main row. Bringing both up to date takes two reports.
        const bool Mirror = Owner && Owner == Voice->SecondStaff() && SecondRowOf(*Voice);
        ShowVoiceRow(Mirror ? *SecondRowOf(*Voice) : *RowOf(Voice), *Voice, Mirror);
      }
    }
  } catch (...) {
    FChanging = false;
    throw;
  }
  FChanging = false;
}

// Clears the row references of the row's item and of everything under it.
void TProjectTree::ForgetRows(TKaPropertyNode &Row)
{
  for (int I = 0; I < Row.GetCount(); ++I)
    ForgetRows(*Row.GetNode(I));
  TObject *Item = ItemOf(&Row);
  // A reference is cleared only if it points to this very row. Dropping a mirror therefore leaves
  // the voice's TreeNode intact, and dropping the main row leaves SecondTreeNode.
  if (auto *Piece = dynamic_cast<TNvPiece *>(Item); Piece && Piece->TreeNode == &Row)
    Piece->TreeNode = nullptr;
  else if (auto *Part = dynamic_cast<TNvPart *>(Item); Part && Part->TreeNode == &Row)
    Part->TreeNode = nullptr;
  else if (auto *Staff = dynamic_cast<TNvStaff *>(Item); Staff && Staff->TreeNode == &Row)
    Staff->TreeNode = nullptr;
  else if (auto *Voice = dynamic_cast<TNvVoice *>(Item)) {
    if (Voice->TreeNode == &Row)
      Voice->TreeNode = nullptr;
    if (Voice->SecondTreeNode == &Row)
      Voice->SecondTreeNode = nullptr;
  }
}

void TProjectTree::NvScoreDeleteItem(TObject *Sender, TObject *Owner)
{
  TKaPropertyNode *Row = RowOf(Sender);
  // Taken out of a staff that isn't its own, the voice loses only its mirror; the main row stays.
  if (auto *Voice = dynamic_cast<TNvVoice *>(Sender); Voice && Owner && Owner != Voice->Staff())
    Row = SecondRowOf(*Voice);
  if (!Row)
    return;
  const bool Was = FChanging;
  FChanging = true;
  // Must come before RemoveNode, because it walks Row and its children to reach their items.
  ForgetRows(*Row);
  FView.RemoveNode(Row);
  FChanging = Was;
}

// --------------------------------------------------------------- cursor

void TProjectTree::PVTracksSelectCell(int ACol, int ARow)
{
  (void)ACol;
  if (FTreeLock)
    return;
  // Moving the cursor below can report the newly active item to NvWindowActiveChanged, which
  // returns at once while this is set instead of selecting a row again.
  FTreeLock = true;
  TKaPropertyNode *Node = FView.NodeOfRow(ARow);
  auto *Item = dynamic_cast<TComponent *>(ItemOf(Node));
  // An item under destruction is asked for nothing but its state, since its index and parents may
  // no longer hold.
  if (Item && !Destroying(*Item)) {
    if (FMainView) {
      // Starting from the present cursor keeps whatever the row doesn't determine: a part's row
      // replaces piece and part, while page, measure, staff, voice and position go back as they
      // were.
      TNvViewCursor C = FMainView->Cursor();
      if (auto *Piece = dynamic_cast<TNvPiece *>(Item)) {
        C.Piece = Piece->GetIndex();
      } else if (auto *Part = dynamic_cast<TNvPart *>(Item)) {
        C.Piece = Part->Piece()->GetIndex();
        C.Part = Part->GetIndex();
      } else if (auto *Staff = dynamic_cast<TNvStaff *>(Item)) {
        C.Piece = Staff->Part()->Piece()->GetIndex();
        C.Part = Staff->Part()->GetIndex();
        C.Staff = Staff->GetIndex();
      } else if (auto *Voice = dynamic_cast<TNvVoice *>(Item)) {
        // The parent row tells which staff is meant, so a mirror row puts the cursor in the second
        // staff, with the voice's index counted there.
        TNvStaff *Staff = StaffOfVoiceRow(*Node);
        C.Piece = Voice->Part()->Piece()->GetIndex();
        C.Part = Voice->Part()->GetIndex();
        C.Staff = Staff ? Staff->GetIndex() : Voice->Staff()->GetIndex();
        C.Voice = Voice->GetIndex(Staff);
      }
      FMainView->SetCursorPosition(C.Page, C.Piece, C.Part, C.Measure, C.Staff, C.Voice, C.Position,
                                   FMainView->PitchLine());
    }
    if (UpdateCommandStates)
      UpdateCommandStates();
    FSelectedRow = ARow;
  }
  FTreeLock = false;
}

bool TProjectTree::NvWindowActiveChanged(TObject *Sender)
{
  // A report set off by the tree's own cursor move counts as handled, so the caller carries on
  // with its updates.
  if (FTreeLock || !Sender)
    return true;
  if (auto *Voice = dynamic_cast<TNvVoice *>(Sender)) {
    TKaPropertyNode *Row = RowOf(Voice);
    INvScoreView *Active = FScore ? FScore->ActiveWindow() : nullptr;
    // A cursor on a staff other than the voice's own means the voice is being seen in its second
    // staff. With the own staff at index 0 and the cursor on staff 1, the mirror row is chosen.
    if (Voice->SecondStaff() && Active && Active->Cursor().Staff != Voice->Staff()->GetIndex())
      Row = SecondRowOf(*Voice);
    if (!Row)
      return false;
    if (Row != FView.GetSelectedNode()) {
      // SelectNode can fire OnSelectCell; the lock keeps PVTracksSelectCell from moving the cursor
      // in answer.
      FTreeLock = true;
      FView.SelectNode(Row);
      FTreeLock = false;
    }
    return true;
  }
  // For staves and parts the selection stays where it is; only the presence of their row is
  // reported.
  if (dynamic_cast<TNvStaff *>(Sender) || dynamic_cast<TNvPart *>(Sender))
    return RowOf(Sender) != nullptr;
  return true;
}

void TProjectTree::EnableTreeRows()
{
  auto *View = FScore ? dynamic_cast<TNvWindow *>(FScore->ActiveWindow()) : nullptr;
  TNvCalcSystem *System = View ? View->GetCursorSystem() : nullptr;
  if (!System || !System->Page)
    return;
  const std::vector<TNvCalcPage *> &Pages = FScore->PageRecords();
  const int Page = View->Cursor().Page;
  // Goes on only if the score's records hold this very page at the cursor's page number. Otherwise
  // the rows keep the state they have.
  if (Page < 0 || Page >= int(Pages.size()) || Pages[size_t(Page)] != System->Page)
    return;
  for (int L = System->FirstLine; L <= System->LastLine; ++L) {
    TNvCalcLine *Line = System->Page->Lines.Items(L);
    if (!Line || !Line->Staff)
      continue;
    const bool Visible = (Line->Flags & kLineVisible) != 0;
    if (TKaPropertyNode *Row = RowOf(Line->Staff)) {
      Row->SetEnabled(Visible);
      for (int V = 0; V < Line->Staff->VoiceCount(); ++V) {
        TNvVoice *Voice = Line->Staff->GetVoice(V);
        // A voice in two staves has two rows; the one under this line's staff is switched, so each
        // follows the visibility of its own parent.
        TKaPropertyNode *VoiceRow =
            Voice->Staff() == Line->Staff ? RowOf(Voice) : SecondRowOf(*Voice);
        if (VoiceRow)
          VoiceRow->SetEnabled(Visible);
      }
    }
  }
}

// --------------------------------------------------------------- edits

void TProjectTree::PVTracksChangeData(TObject *Sender)
{
  if (FChanging)
    return;
  // The cell that changed, wherever the selection has gone since.
  auto *Node = dynamic_cast<TKaPropertyNode *>(Sender);
  TObject *Item = ItemOf(Node);
  // A negative slot means that no cell value is being changed, so there is no column to apply.
  if (!Item || FView.ChangingSlot() < 0)
    return;
  FChanging = true;
  try {
    // Adding 1 turns the slot back into its column: slot 3 is column 4, ptcVolume.
    EditCell(*Item, FView.ChangingSlot() + 1, *Node);
  } catch (...) {
    // A value the model refuses leaves it as it was.
  }
  // Reached after a refused value too, so one failed edit doesn't block those that follow.
  FChanging = false;
}

void TProjectTree::EditCell(TObject &Item, int Column, const TKaPropertyNode &Node)
{
  // The row has to be writable because the value the model ends up with is put back into the cell.
  TKaPropertyNode &Row = const_cast<TKaPropertyNode &>(Node);
  if (Column < ptcInstrument || Column > ptcPan)
    return;
  const TVariant Cell = Node.GetValue(Slot(Column));
  // Text goes through the parser, an empty cell counts as no entry, and an integer is clamped.
  // Only the text form can mean "not set": the integer 255 with Max 127 becomes 127.
  const auto Number = [&](int Max) -> TTreeCellNumber {
    if (Cell.VarType() == varString)
      return ParseTreeCellNumber(Cell.AsString(), Max);
    if (Cell.IsEmpty() || Cell.IsNull())
      return {};
    return {true, static_cast<int>(std::clamp<std::int64_t>(Cell.AsInteger(), 0, Max))};
  };
  auto *Part = dynamic_cast<TNvPart *>(&Item);
  auto *Voice = dynamic_cast<TNvVoice *>(&Item);
  if (auto *Staff = dynamic_cast<TNvStaff *>(&Item)) {
    if (Column == ptcMute)
      Staff->SetMute(Cell.AsBoolean());
    return;
  }
  if (!Part && !Voice)
    return;
  switch (Column) {
  case ptcInstrument: {
    // A part may take 128 (percussion); 255 gives a voice its part's program.
    const TTreeCellNumber N = ParseTreeCellNumber(Cell.AsString(), 128);
    // A part has no parent to take a program from, so "--" is refused for it and accepted for a
    // voice.
    if (!N.Valid || (Part && N.Value == kNotSet))
      return;
    if (Part) {
      Part->SetInstrument(uint8_t(N.Value));
      Row.SetValue(Slot(Column), TVariant(int(Part->Program())));
    } else {
      Voice->SetInstrument(uint8_t(N.Value));
      Row.SetValue(Slot(Column), ByteOrNotSet(Voice->Program()));
      // Gaining or losing its own program changes whether the voice's sound cells may be edited.
      // It is done here because NvScoreItemChanged does nothing while FChanging is set.
      EnableVoiceSoundCells(Row, *Voice);
    }
    return;
  }
  case ptcChannel: {
    const TTreeCellNumber N = ParseTreeCellNumber(Cell.AsString(), 15);
    // A channel can't be unset, neither for a part nor for a voice, so "--" changes nothing in the
    // model.
    if (!N.Valid || N.Value == kNotSet)
      return;
    if (Part) {
      Part->SetChannel(uint8_t(N.Value));
      Row.SetValue(Slot(Column), TVariant(std::to_string(Part->Channel())));
    } else {
      Voice->SetChannel(uint8_t(N.Value));
      Row.SetValue(Slot(Column), TVariant(std::to_string(Voice->Channel())));
    }
    return;
  }
  case ptcMute:
    if (Part)
      Part->SetMute(Cell.AsBoolean());
    else
      Voice->SetMute(Cell.AsBoolean());
    return;
  // The range test at the top leaves only Volume and Pan for this branch. "--" passes on as 255,
  // which still fits the byte; a typed 200 arrives as 127, and the cell is rewritten from what the
  // model then holds.
  default: {
    const TTreeCellNumber N = Number(127);
    if (!N.Valid)
      return;
    const bool IsVolume = Column == ptcVolume;
    if (Part) {
      IsVolume ? Part->SetVolume(uint8_t(N.Value)) : Part->SetPan(uint8_t(N.Value));
      Row.SetValue(Slot(Column), ByteOrNotSet(IsVolume ? Part->Volume() : Part->Pan()));
    } else {
      IsVolume ? Voice->SetVolume(uint8_t(N.Value)) : Voice->SetPan(uint8_t(N.Value));
      Row.SetValue(Slot(Column), ByteOrNotSet(IsVolume ? Voice->Volume() : Voice->Pan()));
    }
  }
  }
}

void TProjectTree::PVTracksEditButtonClick()
{
  TKaPropertyNode *Node = FView.GetSelectedNode();
  TObject *Item = ItemOf(Node);
  if (!Item)
    return;
  const int Column = FView.Col();
  if (Column == ptcVolume || Column == ptcPan) {
    if (OpenVolumeBalance)
      OpenVolumeBalance(*Node, Column);
    else
      ShowVolumeBalance(*Node, Column);
    return;
  }
  if (Column != ptcInstrument)
    return;
  auto *Part = dynamic_cast<TNvPart *>(Item);
  auto *Voice = dynamic_cast<TNvVoice *>(Item);
  // Section and staff rows end here, as they have no program to choose.
  if (!Part && !Voice)
    return;
  std::unique_ptr<TFChooseTembr> Chooser(CreateForm<TFChooseTembr>(nullptr));
  Chooser->SetProgram(Part ? Part->Program() : Voice->Program());
  Chooser->SetBank(Part ? Part->Bank() : Voice->Bank());
  // Only a voice can go without a program, so the entry is not offered for a part.
  Chooser->SetNoneEntry(Voice != nullptr);
  // Below the cell it chooses for, as the other pop-ups of the tab open.
  const TRect CellRect = FView.CellRect(Column, FView.FixedRows() + Node->RowIndex());
  const TPoint At = PopupPlaceBelow(FView.ClientToScreen(TPoint{CellRect.Left, CellRect.Bottom}),
                                    CellRect.Height(), {Chooser->Width(), Chooser->Height()},
                                    {Screen().Width(), Screen().Height()});
  Chooser->SetBounds(At.X, At.Y, Chooser->Width(), Chooser->Height());
  const bool Ok = RunChooser ? RunChooser(*Chooser) : Chooser->ShowModal() == mrOk;
  if (!Ok)
    return;
  // "none" (-1) stores 255: the voice follows its part.
  const int Program = Chooser->GetProgram();
  const uint8_t Byte = Program < 0 ? uint8_t(kNotSet) : uint8_t(Program);
  if (Part) {
    // FChanging is not raised here, unlike in a cell edit, so change reports from these setters
    // can reach NvScoreItemChanged and refresh the row.
    Part->SetInstrument(Byte);
    Part->SetBank(Chooser->GetBank());
  } else {
    Voice->SetInstrument(Byte);
    Voice->SetBank(Chooser->GetBank());
    EnableVoiceSoundCells(*Node, *Voice);
  }
}

TFVolumeBalance *TProjectTree::ShowVolumeBalance(TKaPropertyNode &Node, int Column)
{
  const TVariant Cell = Node.GetValue(Slot(Column));
  // Stands for "not set" towards the pop-up, and is also used for an empty cell or text that is no
  // number. VolumeBalanceDone turns a negative answer back into "--".
  int Value = -1;
  if (Cell.VarType() != varString) {
    if (!Cell.IsEmpty() && !Cell.IsNull())
      Value = static_cast<int>(std::clamp<std::int64_t>(Cell.AsInteger(), 0, 127));
  } else if (const TTreeCellNumber N = ParseTreeCellNumber(Cell.AsString(), 127);
             N.Valid && N.Value != kNotSet) {
    Value = N.Value;
  }
  auto *Popup = CreateForm<TFVolumeBalance>(nullptr);
  // Given before OnValueChange is connected, so the starting value can't come back as an answer.
  Popup->SetValue(Value);
  // The answer goes to the cell the pop-up opened on, wherever the
  // selection goes meanwhile; the pop-up may outlive the tree, its answers
  // then go nowhere.
  Popup->OnValueChange = [this, Alive = FAlive, Item = static_cast<const TObject *>(ItemOf(&Node)),
                          Column](TFVolumeBalance &, int NewValue) {
    // Alive is the lambda's own share of the flag, so it can still be read after the tree has
    // gone; the members may be touched only while it is true.
    if (*Alive)
      VolumeBalanceDone(Item, Column, NewValue);
  };
  const TRect CellRect = FView.CellRect(Column, FView.FixedRows() + Node.RowIndex());
  const TPoint Corner = FView.ClientToScreen(TPoint{CellRect.Right, CellRect.Bottom});
  Popup->SetLeft(Corner.X - Popup->Width());
  Popup->SetTop(Corner.Y);
  Popup->Show();
  return Popup;
}

// Item is compared with the items of the shown rows and never dereferenced, so an answer for an
// item deleted meanwhile simply finds no row.
void TProjectTree::VolumeBalanceDone(const TObject *Item, int Column, int Value)
{
  if (!Item)
    return;
  for (int I = 0; I < FView.GetRowNodeCount(); ++I)
    if (TKaPropertyNode *Row = FView.GetRowNode(I); Row && ItemOf(Row) == Item) {
      // Written without raising FChanging, so that the change can pass through PVTracksChangeData
      // like a typed one; that is the way the answer gets into the model.
      Row->SetValue(Slot(Column), Value < 0 ? TVariant(kNotSetText) : TVariant(Value));
      return;
    }
}

void TProjectTree::SetMuteOfRow(TKaPropertyNode &Row, bool Mute)
{
  SetMuteOf(ItemOf(&Row), Mute);
}

void TProjectTree::MuteAllClick()
{
  for (int I = 0; I < FView.GetRowNodeCount(); ++I)
    if (TKaPropertyNode *Row = FView.GetRowNode(I))
      SetMuteOfRow(*Row, FMuteAll);
  // The flag starts as true, so the first press mutes and the second unmutes. It doesn't follow
  // mutes set cell by cell: the next press applies its value whatever the rows show.
  FMuteAll = !FMuteAll;
}

void TProjectTree::ASoloExecute()
{
  // Muting has to come first; after the calls further down it would silence the current part,
  // staff and voice again.
  for (int I = 0; I < FView.GetRowNodeCount(); ++I)
    if (TKaPropertyNode *Row = FView.GetRowNode(I))
      SetMuteOfRow(*Row, true);
  if (!FScore)
    return;
  if (TNvPart *Part = FScore->CurrentPart()) {
    if (TKaPropertyNode *Row = RowOf(Part)) {
      // The cell is changed under FChanging so that it isn't taken for an edit; the model gets its
      // value from SetMute just below.
      const bool Was = FChanging;
      FChanging = true;
      Row->SetValue(Slot(ptcMute), TVariant(false));
      FChanging = Was;
    }
    Part->SetMute(false);
  }
  if (TNvStaff *Staff = FScore->CurrentStaff())
    Staff->SetMute(false);
  if (TNvVoice *Voice = FScore->CurrentVoice())
    Voice->SetMute(false);
}

bool TProjectTree::DragAccepted(const TKaPropertyNode *Dragged, const TKaPropertyNode *Target)
{
  TObject *From = ItemOf(Dragged);
  TObject *To = ItemOf(Target);
  // Sections can't be dragged, and a row can't be dropped on itself.
  if (!From || !To || Dragged == Target || dynamic_cast<TNvPiece *>(From))
    return false;
  // A part needs a sibling in its piece, or there would be no other place for it. Staves and
  // voices follow the same rule, each with its own level or the one above as target.
  if (auto *Part = dynamic_cast<TNvPart *>(From))
    return Part->Piece()->PartCount() >= 2 &&
           (dynamic_cast<TNvPiece *>(To) || dynamic_cast<TNvPart *>(To));
  if (auto *Staff = dynamic_cast<TNvStaff *>(From))
    return Staff->Part()->StaffCount() >= 2 &&
           (dynamic_cast<TNvPart *>(To) || dynamic_cast<TNvStaff *>(To));
  if (dynamic_cast<TNvVoice *>(From)) {
    // The staff the dragged row hangs under is what counts, so a mirror row is judged by the
    // voices of the second staff.
    const TNvStaff *Staff = StaffOfVoiceRow(*Dragged);
    return Staff && Staff->VoiceCount() >= 2 &&
           (dynamic_cast<TNvStaff *>(To) || dynamic_cast<TNvVoice *>(To));
  }
  return false;
}

} // namespace nv
