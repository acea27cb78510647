/*
 * Builds the main window's menu bar, toolbars and file context menu as trees of items and leaves
 * the finished bars in the form's fields. One small builder makes, names and links the items, and
 * a function for each group describes its tree. Entries find their commands by name, so the form's
 * actions must exist before any of this runs. The toolbar pictures come first, because the
 * toolbars take the image list as they are made, and a last pass hides entries by name once all
 * trees stand.
 */
#include "app/main/ProgramMenus.h"

#include "app/main/LanguageChoice.h"
#include "app/main/ProgramModule.h"
#include "app/main/ToolbarArt.h"
#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenu.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"

#include <utility>

namespace nv {

namespace {

constexpr TColor MenuColor = 0xF1EEEC;
constexpr int BarHeight = 22;
constexpr int ToolbarHeight = 26;

// Adds entries to the item trees, each owned by the form so that language
// files and lessons find it by its name.
class TMenuBuilder
{
public:
  explicit TMenuBuilder(TFProgramModule &Form) : F(Form) {}

  // Makes an entry with a caption but no command: the head of a submenu, or an entry whose click
  // the caller wires itself.
  TKaMenuItem *Sub(TKaMenuItem &Parent, const char *Name, const char *Caption)
  {
    TKaMenuItem *Item = New(Parent, Name);
    Item->SetCaption(Caption);
    return Item;
  }
  // Action must name a command that already exists, as the pointer found is used at once. The key
  // text is added only under a parent of menu style, so toolbar buttons show none.
  TKaMenuItem *Command(TKaMenuItem &Parent, const char *Action, const char *Name = "")
  {
    TKaMenuItem *Item = New(Parent, Name);
    TAction *A = F.Action(Action);
    Item->SetAction(A);
    if (A->ShortCut() && Parent.MenuStyle() == msMenu)
      Item->SetShortCutText(ShortCutToText(A->ShortCut()));
    // An action that checks itself or belongs to a group has a checked state to show, so its entry
    // becomes a check box without the caller asking.
    if (A->AutoCheck() || A->GroupIndex() > 0)
      Item->SetKind(ikCheckBox);
    return Item;
  }
  // A toolbar button: its picture, the command's hint (its caption unless
  // it has one), which follows the command when a language relabels it.
  TKaMenuItem *Tool(TKaMenuItem &Parent, const char *Action, TToolbarImage Image,
                    const char *Name = "")
  {
    TAction *A = F.Action(Action);
    // The hint is stored on the action, not on the button, so a second button for the same command
    // finds it already filled.
    if (A->Hint().empty())
      A->SetHint(A->Caption());
    TKaMenuItem *Item = Command(Parent, Action, Name);
    // Emptied after Command has linked the action, so the button ends up with its picture alone.
    Item->SetCaption("");
    Item->SetImage(Image);
    return Item;
  }
  // For commands whose action neither checks itself nor has a group, such as AReverce, whose
  // handler turns the check by hand; Command would leave these as plain entries.
  TKaMenuItem *Check(TKaMenuItem &Parent, const char *Action, const char *Name = "")
  {
    TKaMenuItem *Item = Command(Parent, Action, Name);
    Item->SetKind(ikCheckBox);
    return Item;
  }
  TKaMenuItem *Separator(TKaMenuItem &Parent, const char *Name = "", bool Hidden = false)
  {
    TKaMenuItem *Item = New(Parent, Name);
    Item->SetKind(ikSeparator);
    Item->SetHeight(6);
    Item->SetVisible(!Hidden);
    return Item;
  }
  // The form owns the bar while Parent only shows it. ILProgram must be set before a toolbar is
  // made, which is why BuildProgramMenus creates the image list first.
  TKaMenu *Bar(const char *Name, TWinControl *Parent, TKaMenuStyle Style)
  {
    auto *Bar = new TKaMenu(&F);
    Bar->SetName(Name);
    Bar->SetParent(Parent);
    TKaMenuItem &Root = *Bar->Item();
    Root.SetOrientation(ioHorizontal);
    Root.SetMenuStyle(Style);
    Root.SetColor(MenuColor);
    Root.SetButtonHeight(Style == msMenu ? BarHeight : ToolbarHeight);
    if (Style == msToolbar) {
      Root.SetButtonWidth(ToolbarHeight);
      Bar->SetImages(F.ILProgram);
    }
    return Bar;
  }

private:
  TKaMenuItem *New(TKaMenuItem &Parent, const char *Name)
  {
    auto *Item = new TKaMenuItem(&F);
    // An entry without a name stays unnamed, so one command can stand in several menus and
    // toolbars without two components of the form claiming the same name.
    if (*Name)
      Item->SetName(Name);
    Parent.Add(Item);
    return Item;
  }
  TFProgramModule &F;
};

void BuildMenuBar(TFProgramModule &F, TMenuBuilder &B)
{
  F.MMProgramModule = B.Bar("MMProgramModule", &F, msMenu);
  F.MMProgramModule->SetAlign(alTop);
  F.MMProgramModule->SetHeight(BarHeight);
  TKaMenuItem &Root = *F.MMProgramModule->Item();

  TKaMenuItem &File = *B.Sub(Root, "MIFile", "File");
  B.Command(File, "ANew");
  B.Command(File, "AOpen");
  B.Command(File, "AReopen", "MIReopen");
  B.Separator(File, "MIFileSeparator1");
  B.Command(File, "AClose");
  B.Command(File, "ACloseAll");
  B.Separator(File, "MIFileSeparator2", true);
  B.Command(File, "ASave");
  B.Command(File, "ASaveAs");
  B.Command(File, "ASavePiece");
  B.Command(File, "ASavePart");
  TKaMenuItem &Export = *B.Sub(File, "MIExport", "Export");
  // Hidden here and again by the list in BuildProgramMenus, as is MIPublish below; showing either
  // one means changing both places.
  Export.SetVisible(false);
  for (const char *A : {"AExportImage", "AExportPDF", "AExportWave"})
    B.Command(Export, A);
  B.Command(File, "AMailTo");
  TKaMenuItem &Publish = *B.Sub(File, "MIPublish", "Publish in WEB");
  Publish.SetVisible(false);
  B.Command(Publish, "APublishSite");
  B.Command(Publish, "APublishNotavio");
  B.Separator(File, "MIFileSeparator3", true);
  B.Command(File, "APrint");
  B.Command(File, "APreview");
  B.Separator(File, "MIFileSeparator4");
  B.Command(File, "AExit");

  TKaMenuItem &Edit = *B.Sub(Root, "MIEdit", "Edit");
  for (const char *A : {"AUndo", "ARedo", "ACut", "ACopy", "APaste", "ADelete"})
    B.Command(Edit, A);
  // The caption is the name without its first two letters: "MIFormat" + 2 gives "Format". A new
  // name in this list must keep the MI prefix.
  for (const char *Name : {"MIComposition", "MIFormat"})
    B.Sub(Root, Name, Name + 2);

  TKaMenuItem &Tools = *B.Sub(Root, "MITools", "Tools");
  for (const char *A : {"APlay", "AStop", "ARecord", "AGotoBegin", "AGotoEnd"})
    B.Command(Tools, A);
  B.Check(Tools, "AReverce");
  B.Separator(Tools);
  for (const char *A : {"AZoomIn", "AZoomOut", "AActualScale"})
    B.Command(Tools, A);

  B.Sub(Root, "MITemplates", "Templates");

  TKaMenuItem &Service = *B.Sub(Root, "MIService", "Service");
  B.Command(Service, "ASettings");
  B.Separator(Service);
  for (const TLanguageCommand &L : LanguageCommands)
    B.Check(Service, L.Action);

  B.Sub(Root, "MIPlugins", "Plugins");
  B.Sub(Root, "MIVST", "VST");

  TKaMenuItem &Window = *B.Sub(Root, "MIWindow", "Windows");
  TKaMenuItem &ToolEntries = *B.Sub(Window, "MIWindowTools", "Tools");
  // Of these fourteen entries only MINavigator and MIPlaying stay visible; BuildProgramMenus hides
  // the other twelve at its end.
  for (const char *Name : {"MINotes", "MISymbols", "MIExpanded", "MITerms", "MIChords",
                           "MIIntervals", "MIDesign", "MIPiano", "MIGuitar", "MIModify",
                           "MINavigator", "MIRecording", "MIPlaying", "MIKeyboard"}) {
    TKaMenuItem *Entry = B.Sub(ToolEntries, Name, Name + 2);
    Entry->SetKind(ikCheckBox);
  }
  // A click turns the entry's check over from what the panel shows and the
  // panel follows; the actions behind the entries (Alt+V, Alt+L) only show.
  for (auto [Name, Kind] : {std::pair{"MINavigator", tpNavigator}, {"MIPlaying", tpPlaying}}) {
    TKaMenuItem *Entry = F.MenuItem(Name);
    Entry->SetAction(F.Action(Kind == tpNavigator ? "ANavigator" : "APlaying"));
    // Entry and Kind are captured by value because they end with the loop pass, while the form is
    // held by reference: it owns the entry and so outlives the click handler.
    Entry->OnClick = [&F, Entry, Kind](TObject *) {
      Entry->SetChecked(!F.ToolShown(Kind));
      if (Kind == tpNavigator)
        F.MINavigatorClick();
      else
        F.MIPlayingClick();
    };
  }
  B.Separator(Window);
  for (const char *A : {"ACloseAllTools", "AAttachAllTools", "AShowAllTools"})
    B.Command(Window, A);
  TKaMenuItem *Split = B.Sub(Window, "MISplit", "Split window");
  Split->SetKind(ikCheckBox);
  Split->OnClick = [&F](TObject *) { F.MISplitClick(); };
  // A captioned separator: room for its caption above its line.
  TKaMenuItem *Files = B.Separator(Window, "MIWindowsFiles", true);
  Files->SetCaption("Files");
  Files->SetHeight(22);

  TKaMenuItem &Help = *B.Sub(Root, "MIHelp", "Help");
  for (const char *A : {"AContents", "AReferences", "AQuickTour", "AHelper", "ANews"})
    B.Command(Help, A);
  // Has no action behind it. The main window's DoCreate shows it only when a forum page is stored
  // in the settings.
  B.Sub(Help, "MIForum", "Forum")->OnClick = [&F](TObject *) { F.MIForumClick(); };
  B.Separator(Help);
  B.Command(Help, "AAbout");

  // Runs after the last top-level entry is added, since it reaches only those present. Submenus
  // further down, such as MIExport, are not touched.
  for (int I = 0; I < Root.GetCount(); ++I)
    Root.GetItem(I)->SetMenuArrow(false);
}

void BuildToolbars(TFProgramModule &F, TMenuBuilder &B)
{
  F.CBProgram = new TPanel(&F);
  F.CBProgram->SetName("CBProgram");
  F.CBProgram->SetParent(&F);
  F.CBProgram->SetAlign(alTop);
  // The panel is 26 + 4 = 30 high, and its top of 22 puts it just below the menu bar, which is
  // aligned to the same edge.
  F.CBProgram->SetHeight(ToolbarHeight + 4);
  F.CBProgram->SetTop(BarHeight);
  F.CBProgram->SetCaption("");
  auto Toolbar = [&](const char *Name) {
    TKaMenu *Bar = B.Bar(Name, F.CBProgram, msToolbar);
    Bar->SetAlign(alLeft);
    Bar->SetLeft(100000); // after the bars made before it
    return Bar;
  };

  F.MTFile = Toolbar("MTFile");
  TKaMenuItem &File = *F.MTFile->Item();
  B.Tool(File, "ANew", tiNew);
  B.Tool(File, "AOpen", tiOpen, "MITOpen")->SetKind(ikDropDown);
  B.Tool(File, "ASave", tiSave);
  B.Separator(File, "MITFileSeparator1", true);
  B.Tool(File, "APrint", tiPrint);
  B.Tool(File, "APreview", tiPreview);

  F.MTEdit = Toolbar("MTEdit");
  for (const char *A : {"AUndo", "ARedo", "ACut", "ACopy", "APaste", "ADelete"})
    B.Command(*F.MTEdit->Item(), A);
  F.MTEdit->SetVisible(false);

  F.MTTools = Toolbar("MTTools");
  TKaMenuItem &Tools = *F.MTTools->Item();
  B.Tool(Tools, "AGotoBegin", tiGotoBegin);
  B.Tool(Tools, "APlay", tiPlay);
  B.Tool(Tools, "AStop", tiStop);
  B.Tool(Tools, "AGotoEnd", tiGotoEnd);
  B.Tool(Tools, "ARecord", tiRecord);
  // The kind is set after Tool returns, because AReverce's action does not check itself and
  // Command would not make it a check box.
  B.Tool(Tools, "AReverce", tiRepeat)->SetKind(ikCheckBox);
  B.Separator(Tools);
  B.Sub(Tools, "MIVolume", "");
  B.Tool(Tools, "ATempo", tiTempo, "MITTempo")->SetVisible(false);
  B.Tool(Tools, "AZoomIn", tiZoomIn);
  B.Sub(Tools, "MIZoom", "100");
  B.Tool(Tools, "AZoomOut", tiZoomOut);

  F.MTProgram = Toolbar("MTProgram");
  TKaMenuItem &Program = *F.MTProgram->Item();
  B.Tool(Program, "AReferences", tiReferences);
  B.Tool(Program, "ANews", tiNews, "MITNews");
  B.Tool(Program, "AExit", tiExit);

  // The tool-sheet buttons belong to the tool panel's toolbar; only their
  // names are needed here, hidden.
  F.MTEditors = Toolbar("MTEditors");
  // Here three letters are dropped: "MITNotes" + 3 gives "Notes". Each button is hidden by itself
  // and the bar as a whole below, so showing the bar alone would show no buttons.
  for (const char *Name : {"MITNotes", "MITSymbols", "MITExpanded", "MITTerms", "MITChords",
                           "MITDesign", "MITIntervals", "MITKeyboard", "MITPiano", "MITGuitar",
                           "MITModify", "MITNavigator", "MITPlaying", "MITRecording"})
    B.Sub(*F.MTEditors->Item(), Name, Name + 3)->SetVisible(false);
  F.MTEditors->SetVisible(false);
}

// Links to the same actions as the File menu, so a command has one state for both. No style is set
// here, unlike in Bar, so whether key texts appear depends on the root's own default style.
void BuildContextMenu(TFProgramModule &F, TMenuBuilder &B)
{
  F.CMFiles = new TKaContextMenu(&F);
  F.CMFiles->SetName("CMFiles");
  TKaMenuItem &Root = *F.CMFiles->Item();
  B.Command(Root, "AClose");
  B.Separator(Root, "MICFileSeparator1", true);
  B.Command(Root, "ASave");
  B.Command(Root, "ASaveAs");
  B.Separator(Root, "MICFileSeparator2", true);
  B.Command(Root, "APrint");
  B.Command(Root, "APreview");
}

} // namespace

void BuildProgramMenus(TFProgramModule &Form)
{
  Form.ILProgram = new TImageList(&Form);
  Form.ILProgram->SetName("ILProgram");
  DrawToolbarImages(*Form.ILProgram);
  TMenuBuilder B(Form);
  BuildMenuBar(Form, B);
  BuildToolbars(Form, B);
  BuildContextMenu(Form, B);
  // Each name must match an entry built above, because the result of MenuItem is used unchecked;
  // an entry renamed there must be renamed here. Hiding a head such as MIEdit takes its whole
  // submenu out of view, though the entries and their commands still exist.
  for (const char *Name :
       {"MIEdit",     "MIComposition", "MIFormat",   "MITemplates", "MIVST",
        "MIPlugins",  "MIExport",      "MIPublish",  "MINotes",     "MISymbols",
        "MIExpanded", "MITerms",       "MIChords",   "MIDesign",    "MIIntervals",
        "MIPiano",    "MIGuitar",      "MIKeyboard", "MIModify",    "MIRecording"})
    Form.MenuItem(Name)->SetVisible(false);
}

} // namespace nv
