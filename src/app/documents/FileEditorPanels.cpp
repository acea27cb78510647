// The document tab's small panels over its views: the switches for the
// tool panel, composition or part, grey inactive items and note names, the
// close button, the views' context menu with its bookmarks and frets, and
// the hints of the main view's ruler and page bar.
#include "app/documents/FileEditor.h"

#include "app/documents/FileEditorControls.h"
#include "app/documents/PanelButtons.h"
#include "app/main/ProgramModule.h"
#include "components/controls/KaCharButton.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/KaLanguage.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/Settings.h"
#include "view/NvWindow.h"

namespace nv {

// Run this after BuildDockPanels and once the main view exists: the closing call of
// PlaceSmallPanels uses PVelocity, PSplit, PEdit, SEditor and NvWindow without a null check. The
// last argument of NewPanelButton steps by 16, so the five places 0 to 64 fill the 80 pixels of
// PBottomHide.
void TFFileEditor::BuildSwitchPanels()
{
  PBottomHide = NewPanel(this, "PBottomHide", PEditor);
  PBottomHide->SetBounds(4, 0, 80, 16);
  SBShowTools = NewPanelButton(this, PBottomHide, "SBShowTools", "Show tools panel", "^", 0);
  SBShowTools->OnClick = [this](TObject *) { SBShowToolsClick(); };
  // Shares place 0 with SBShowTools; UpdateToolButtons sees to it that at most one of the two is
  // visible.
  SBHideTools = NewPanelButton(this, PBottomHide, "SBHideTools", "Hide tools panel", "v", 0);
  SBHideTools->OnClick = [this](TObject *) { SBHideToolsClick(); };
  CBPiece = NewPanelButton(this, PBottomHide, "CBPiece", "Entire composition", "C", 16);
  // CBPiece and CBPart share group 1, so pressing one releases the other; CBPiece starts pressed
  // to give the pair a valid state.
  CBPiece->SetGroupIndex(1);
  CBPiece->SetDown(true);
  CBPiece->OnClick = [this](TObject *) { CBPieceClick(); };
  CBPart = NewPanelButton(this, PBottomHide, "CBPart", "Active part only", "P", 32);
  CBPart->SetGroupIndex(1);
  CBPart->OnClick = [this](TObject *) { CBPartClick(); };
  CBSelecting = NewPanelButton(this, PBottomHide, "CBSelecting", "Gray inactive items", "G", 48);
  CBSelecting->SetGroupIndex(2);
  // A group of its own together with AllowAllUp makes this an on/off switch: a second click
  // releases it, and CBSelectingClick reads the new state from Down.
  CBSelecting->SetAllowAllUp(true);
  CBSelecting->OnClick = [this](TObject *) { CBSelectingClick(); };
  CBNoteShow = NewPanelButton(this, PBottomHide, "CBNoteShow", "Show notes with name", "N", 64);
  CBNoteShow->SetGroupIndex(3);
  CBNoteShow->SetAllowAllUp(true);
  CBNoteShow->OnClick = [this](TObject *) { CBNoteShowClick(); };

  PLeftHide = NewPanel(this, "PLeftHide", PEditor);
  PLeftHide->SetBounds(4, 4, 16, 16);
  SBShowInstruments =
      NewPanelButton(this, PLeftHide, "SBShowInstruments", "Show project tree", ">", 0);
  SBShowInstruments->OnClick = [this](TObject *) { SBShowInstrumentsClick(); };
  // Also at place 0, over SBShowInstruments; the two click handlers swap which one is visible.
  SBHideInstruments =
      NewPanelButton(this, PLeftHide, "SBHideInstruments", "Hide project tree", "<", 0);
  SBHideInstruments->OnClick = [this](TObject *) { SBHideInstrumentsClick(); };

  PRightHide = NewPanel(this, "PRightHide", PEditor);
  PRightHide->SetBounds(0, 0, 16, 16);
  SBShowTools2 = NewPanelButton(this, PRightHide, "SBShowTools2", "Show tools panel", "<", 0);
  SBShowTools2->OnClick = [this](TObject *) { SBShowToolsClick(); };
  SBHideTools2 = NewPanelButton(this, PRightHide, "SBHideTools2", "Hide tools panel", ">", 0);
  SBHideTools2->OnClick = [this](TObject *) { SBHideToolsClick(); };

  PTopRight = NewPanel(this, "PTopRight", PEditor);
  PTopRight->SetBounds(0, 0, 16, 16);
  CBClose = NewPanelButton(this, PTopRight, "CBClose", "Close", "x", 0);
  // The command is looked up at each click, and without an AClose command the click does nothing.
  CBClose->OnClick = [this](TObject *) {
    if (TAction *A = FMain.Action("AClose"))
      A->Execute();
  };

  // Only later size changes reach this handler, so the call below gives the panels their first
  // places.
  PEditor->OnResize = [this](TObject *) { PlaceSmallPanels(); };
  PlaceSmallPanels();
}

// Places the small panels from PEditor's current client size. With 800 by 600 pixels, Bottom is
// 584, PRightHide goes to 784, 584 and the 16-pixel PTopRight to 784, 0. DockView also calls this,
// because PEdit's place depends on the main view's size and on whether the splitter is visible.
void TFFileEditor::PlaceSmallPanels()
{
  const int W = PEditor->ClientWidth();
  const int H = PEditor->ClientHeight();
  const int Bottom = H - 16;
  PBottomHide->SetLeft(4);
  PBottomHide->SetTop(Bottom);
  PRightHide->SetLeft(W - 16);
  PRightHide->SetTop(Bottom);
  PLeftHide->SetLeft(4);
  PLeftHide->SetTop(4);
  PTopRight->SetLeft(W - PTopRight->Width());
  PTopRight->SetTop(0);
  PVelocity->SetLeft(4);
  PVelocity->SetTop(Bottom);
  PSplit->SetLeft(200);
  PSplit->SetTop(Bottom);
  // PEdit's right edge meets the main view's right edge, and its top lies just under that view and
  // the splitter. A main view at top 0 with height 395 and a visible 5-pixel splitter gives 400,
  // the top of the docked view.
  PEdit->SetLeft(NvWindow->Left() + NvWindow->Width() - PEdit->Width());
  PEdit->SetTop(NvWindow->Top() + NvWindow->Height() +
                (SEditor->Visible() ? SEditor->Height() : 0));
  // The panels overlap the views in the same parent, so they have to be raised or a view could
  // cover them.
  for (TPanel *P : {PBottomHide, PRightHide, PLeftHide, PTopRight, PEdit})
    P->BringToFront();
}

// Leaves exactly one of the four tool buttons switched on. Vertical false with Size 110 gives
// SBHideTools; Vertical true with Size 0 gives SBShowTools2. PBottomHide is never hidden here,
// since it also carries the composition, grey and note name switches.
void TFFileEditor::UpdateToolButtons(bool Vertical, int Size)
{
  SBHideTools->SetVisible(!Vertical && Size > 0);
  SBShowTools->SetVisible(!Vertical && Size <= 0);
  SBHideTools2->SetVisible(Vertical && Size > 0);
  SBShowTools2->SetVisible(Vertical && Size <= 0);
  PRightHide->SetVisible(Vertical);
}

namespace {

bool ToolPanelAtTheSide(const TControl &Panel)
{
  return Panel.Align() == alLeft || Panel.Align() == alRight;
}

// Size is a width for a panel aligned left or right and a height for any other alignment, so
// callers can pass one number for both layouts.
void SetToolPanelSize(TControl &Panel, int Size)
{
  if (ToolPanelAtTheSide(Panel))
    Panel.SetWidth(Size);
  else
    Panel.SetHeight(Size);
}

} // namespace

void TFFileEditor::SBShowToolsClick()
{
  // A remembered size of zero or less would open an invisible panel, so 110 stands in for it. Size
  // is therefore always positive here, and UpdateToolButtons switches to the hide button.
  const int Size = FMain.ToolsHeight() > 0 ? FMain.ToolsHeight() : 110;
  SetToolPanelSize(*FMain.PCTools, Size);
  UpdateToolButtons(ToolPanelAtTheSide(*FMain.PCTools), Size);
}

void TFFileEditor::SBHideToolsClick()
{
  // ToolsHeight is only read by these handlers, never set to the 0 used here; SBShowToolsClick
  // asks it for the size to restore.
  SetToolPanelSize(*FMain.PCTools, 0);
  UpdateToolButtons(ToolPanelAtTheSide(*FMain.PCTools), 0);
}

void TFFileEditor::ShowStandAloneSections(bool Value)
{
  for (int I = 0; I < PVTracks->GetCount(); ++I) {
    TKaPropertyNode *Row = PVTracks->GetNode(I);
    // The cast is unchecked: the data of the rows visited here must be null or a TNvPiece. Rows
    // without data and sections that do not stand alone keep their visibility.
    if (auto *Piece = static_cast<TNvPiece *>(Row->Data()); Piece && Piece->StandAlone())
      Row->SetVisible(Value);
  }
}

void TFFileEditor::CBPieceClick()
{
  // The tree's rows and the score's view style change together, so that the tree lists stand-alone
  // sections just when the whole composition is shown.
  ShowStandAloneSections(true);
  NvScore->SetViewStyle(vsComposition);
}

void TFFileEditor::CBPartClick()
{
  ShowStandAloneSections(false);
  NvScore->SetViewStyle(vsPart);
}

void TFFileEditor::CBSelectingClick()
{
  if (TNvWindow *View = GetActiveView())
    View->SetDataStyle(CBSelecting->Down() ? dsActiveVoice : dsAll);
  // Stored even when there is no active view to change. The key lies under "Score" and not under
  // the tab's Name(), unlike the panel sizes.
  WriteRegInteger("Score", "ViewStyle", CBSelecting->Down() ? 1 : 0, Store());
}

void TFFileEditor::CBNoteShowClick()
{
  // Only the active view changes; other views of the score are not touched by the switch.
  if (TNvWindow *View = GetActiveView())
    View->SetNoteShow(CBNoteShow->Down());
  WriteRegBool("Score", "NoteShow", CBNoteShow->Down(), Store());
}

// ------------------------------------------------------------ view menu

namespace {

// The editing entries of the views' menu: there for the language files and
// lessons, hidden.
struct TWindowMenuEntry
{
  const char *Name;
  const char *Caption;
};
// The order of the table is the order in the menu. The names serve as component names, so each
// must be unique among the form's components.
constexpr TWindowMenuEntry HiddenEditEntries[] = {
    {"MIMoveUp", "Move up"},
    {"MIMoveDown", "Move down"},
    {"MIEditText", "Edit text"},
    {"MIEditImage", "Edit image"},
    {"MIEditLyric", "Edit lyrics"},
    {"MIEditInscription", "Edit inscription"},
    {"MIEditInstrumentName", "Edit instrument name"},
    {"MIEditTempo", "Edit tempo"},
    {"MIEditChord", "Edit chord"},
    {"MIEditBarre", "Edit barre"},
    {"MIEditGraceNotes", "Edit grace notes"},
    {"MIEditTuplet", "Edit tuplet"},
    {"MIEditFlageolet", "Edit flageolet"},
    {"MIEditLink", "Edit link"},
    {"MIAction", "Action"},
    {"MIDuration", "Duration"},
    {"MIPoint", "Point"},
};
// The entries that stay but do nothing.
constexpr TWindowMenuEntry InertEntries[] = {
    {"MIEditClef", "Edit clef"},
    {"MIEditKeySignature", "Edit key signature"},
    {"MIEditRepeat", "Edit repeat"},
    {"MIInsertObject", "Insert object"},
};

// Used both to name the entries and to find them again, so the two cannot drift apart: true and 3
// give "MIToggleBookmark3". The group entries end in "Bookmarks" and do not clash.
std::string BookmarkEntryName(bool Toggle, int N)
{
  return (Toggle ? "MIToggleBookmark" : "MIGotoBookmark") + std::to_string(N);
}

// A separator shows only between two groups of shown entries: hidden
// entries leave no empty groups and no stacked lines.
void ShowSeparatorsBetweenEntries(TKaMenuItem &Parent)
{
  TKaMenuItem *Pending = nullptr; // the last separator after a shown entry
  bool EntryBefore = false;
  // For separator, Cut, separator, separator, Add page, separator, only the second separator is
  // shown: the first has no entry before it, the third follows one already pending, and the last
  // stays pending because no entry comes after it.
  for (int I = 0; I < Parent.GetCount(); ++I) {
    TKaMenuItem &Item = *Parent.GetItem(I);
    if (Item.Kind() == ikSeparator) {
      // Each separator is hidden first, which also clears what an earlier call had shown; it
      // reappears only when a visible entry follows.
      Item.SetVisible(false);
      if (EntryBefore && !Pending)
        Pending = &Item;
    } else if (Item.Visible()) {
      if (Pending)
        Pending->SetVisible(true);
      Pending = nullptr;
      EntryBefore = true;
    }
  }
}

} // namespace

// Builds the menu once, hidden entries included. NvWindowMouseDown later only refreshes the
// bookmark checks and the separators before it pops the menu up.
void TFFileEditor::BuildWindowMenu()
{
  CMWindow = new TKaContextMenu(this);
  CMWindow->SetName("CMWindow");
  CMWindow->SetImages(FMain.ILProgram);
  // Every entry that shows a text of its own has a name, so that the
  // language files reach it.
  const auto Add = [this](TKaMenuItem &Parent, const std::string &Name,
                          const std::string &Caption) {
    // The form owns the entry, which is what lets BookmarkEntry find it through FindComponent.
    TKaMenuItem *Item = AddMenuEntry(this, Parent, Caption);
    Item->SetName(Name);
    return Item;
  };
  TKaMenuItem &Root = *CMWindow->Item();
  // The editing entries exist by name (language files, lessons) but a
  // viewer does not offer them.
  for (const TWindowMenuEntry &E : HiddenEditEntries)
    Add(Root, E.Name, E.Caption)->SetVisible(false);
  for (const TWindowMenuEntry &E : InertEntries)
    Add(Root, E.Name, E.Caption)->SetVisible(false);
  AddMenuEntry(this, Root, "-");
  // The clipboard, measure and page entries show the main window's commands.
  for (const char *Command : {"ACut", "ACopy", "APaste", "-", "AAddMeasure", "ADeleteMeasure", "-",
                              "AAddPage", "ADeletePage"}) {
    const std::string Name = Command;
    // The name without its "A" is the fallback caption: "ACut" gives "Cut" when the command is
    // missing or has no caption. "-" must be passed whole, since cutting it would leave an empty
    // text that AddMenuEntry does not take for a separator.
    AddMenuEntry(this, Root, Name == "-" ? Name : Name.substr(1), FMain.Action(Name));
  }
  AddMenuEntry(this, Root, "-");
  TKaMenuItem &Goto = *Add(Root, "MIGotoBookmarks", "Go to bookmark");
  TKaMenuItem &Toggle = *Add(Root, "MIToggleBookmarks", "Set or clear bookmark");
  for (int N = 0; N < 10; ++N) {
    const std::string Caption = "Bookmark " + std::to_string(N);
    TKaMenuItem *G = Add(Goto, BookmarkEntryName(false, N), Caption);
    G->SetKind(ikCheckBox);
    // N is captured by value because the handler runs long after the loop has ended.
    G->OnClick = [this, N](TObject *) { NvScore->GotoBookmark(N); };
    TKaMenuItem *T = Add(Toggle, BookmarkEntryName(true, N), Caption);
    T->SetKind(ikCheckBox);
    T->OnClick = [this, N](TObject *) { NvScore->SetBookmark(N); };
  }
  // Has to follow the loop: the entries are found by name, and any not yet created would be
  // skipped without a label.
  RelabelBookmarkShortCuts();
  TKaMenuItem &Fret = *Add(Root, "MIFret", "Fret");
  // Hides the whole group, so its 24 entries, 0 to 23, need no hiding of their own.
  Fret.SetVisible(false);
  for (int N = 0; N < 24; ++N) {
    TKaMenuItem *F = AddMenuEntry(this, Fret, std::to_string(N));
    F->SetKind(ikCheckBox);
    F->OnClick = [this, N](TObject *) {
      if (TNvWindow *View = GetActiveView())
        View->SetCursorFret(std::uint8_t(N));
    };
  }
}

// Can be called again whenever the shortcut words change. With "Ctrl+" and "Shift+" as the words,
// bookmark 3 reads "Ctrl+3" for going there and "Ctrl+Shift+3" for setting it.
void TFFileEditor::RelabelBookmarkShortCuts()
{
  const TShortCutWords &W = ShortCutWords();
  for (int N = 0; N < 10; ++N)
    for (bool Toggle : {false, true})
      if (TKaMenuItem *Entry = BookmarkEntry(Toggle, N))
        Entry->SetShortCutText(W.Ctrl + (Toggle ? W.Shift : "") + std::to_string(N));
}

// Gives null for an N outside 0 to 9, before BuildWindowMenu has run, or when the component of
// that name is no menu entry.
TKaMenuItem *TFFileEditor::BookmarkEntry(bool Toggle, int N) const
{
  // By name: the captions are the language's.
  return dynamic_cast<TKaMenuItem *>(FindComponent(BookmarkEntryName(Toggle, N)));
}

void TFFileEditor::NvWindowMouseDown(TMouseButton Button, int X, int Y, TNvWindow &View)
{
  if (Button != mbRight)
    return;
  // Bookmarks can change between two clicks, so the checks are read from the score each time. The
  // entries are used without a null check, which relies on BuildWindowMenu having made all twenty.
  for (int N = 0; N < 10; ++N) {
    const bool Set = NvScore->IsBookmarkSet(N);
    BookmarkEntry(false, N)->SetChecked(Set);
    BookmarkEntry(true, N)->SetChecked(Set);
  }
  ShowSeparatorsBetweenEntries(*CMWindow->Item());
  // X and Y are relative to the clicked view, while the menu opens at a place on the screen.
  const TPoint At = View.ClientToScreen(TPoint{X, Y});
  CMWindow->Popup(At.X, At.Y);
}

std::string TFFileEditor::RuleButtonHint(int Marker) const
{
  // Staff left and right edge, staff top, measure end, cursor, staff top offset.
  static constexpr int Strings[] = {63, 64, 67, 65, 66, 75};
  // Markers count from 1 and the table from 0: marker 4 reads Strings[3], text 65. Any other
  // number must leave here, before it indexes the table.
  if (Marker < 1 || Marker > 6)
    return "";
  return FLFileEditor->GetString(Strings[Marker - 1]);
}

// Items 1, 5, 6 and 7 repeat the captions of main window commands, so hint and menu agree; the
// others come from the tab's own texts. The text numbers do not follow the item order (2, 3 and 4
// use 79, 80 and 78).
std::string TFFileEditor::PageButtonHint(int Item) const
{
  const auto CommandCaption = [this](const char *Name) {
    const TAction *A = FMain.Action(Name);
    // A missing command gives an empty hint.
    return A ? A->Caption() : std::string();
  };
  switch (Item) {
  case 1:
    return CommandCaption("AGotoBegin");
  case 2:
    return FLFileEditor->GetString(79);
  case 3:
    return FLFileEditor->GetString(80);
  case 4:
    return FLFileEditor->GetString(78);
  case 5:
    return CommandCaption("AGotoEnd");
  case 6:
    return CommandCaption("AAddPage");
  case 7:
    return CommandCaption("ADeletePage");
  case 8:
    return FLFileEditor->GetString(74);
  default:
    return "";
  }
}

} // namespace nv
