/*
 * Joins the acting, language and idle command tables into one list and turns each entry into a
 * named action. The joined list is built once and shared by its callers, so the table order is
 * also the order in which actions are made. Creation runs in two passes: first every action is
 * made and named under its owner, then some are looked up by name to be hidden or disabled. The
 * second pass relies on the first, and on the names being spelled alike in the tables and in the
 * lists that pick them out.
 */
#include "app/main/ProgramCommands.h"

#include "app/main/LanguageChoice.h"
#include "platform/gui/ActnList.h"

namespace nv {

namespace {

// The commands that act, then those that exist for the menus, the language
// files and the lessons but do nothing in this program (those that a
// visible menu shows have a caption).
const TProgramCommand ActingCommands[] = {
    {"AExit", "Exit", "Ctrl+E"},
    {"AOpen", "Open", "Ctrl+O"},
    {"AReopen", "Reopen", ""},
    {"AClose", "Close", "Ctrl+W"},
    {"ACloseAll", "Close all", ""},
    {"APrint", "Print", "Ctrl+P"},
    {"APreview", "Preview", ""},
    {"APlay", "Play", "Ctrl+L"},
    {"AStop", "Stop", "Ctrl+T"},
    {"AGotoBegin", "Go to beginning", ""},
    {"AGotoEnd", "Go to end", ""},
    {"AZoomIn", "Zoom In", "Ctrl+I"},
    {"AZoomOut", "Zoom Out", "Ctrl+U"},
    {"AActualScale", "Actual scale", "Ctrl+Q"},
    {"AReverce", "Repeat", ""},
    {"AContents", "Contents", ""},
    {"AReferences", "References", ""},
    {"AHelper", "Helper", ""},
    {"ANews", "Latest News", ""},
    {"AAbout", "About...", ""},
    {"ASettings", "Settings", ""},
    {"AStatistic", "Statistic", ""},
    {"ANavigator", "Navigator", "Alt+V"},
    {"APlaying", "Playing", "Alt+L"},
    {"ACloseAllTools", "Close all tools", ""},
    {"AAttachAllTools", "Attach all tools", ""},
    {"AShowAllTools", "Show all tools", ""},
};

// These names are still real actions, so a menu, language file or lesson that addresses one finds
// it. An empty caption is passed on as it is. The hidden list below picks many of its names from
// here, so renaming an entry means changing it there too: a name that no longer matches is skipped
// silently.
const TProgramCommand IdleCommands[] = {
    {"ANew", "New", ""},
    {"ASave", "Save", ""},
    {"ASaveAs", "Save as", ""},
    {"ASavePiece", "Save active section", ""},
    {"ASavePart", "Save active part", ""},
    {"AExport", "Export", ""},
    {"AExportImage", "to Image", ""},
    {"AExportPDF", "to PDF", ""},
    {"AExportWave", "to Wave", ""},
    {"AMailTo", "Mail to", ""},
    {"APublishSite", "Publish on your site", ""},
    {"APublishNotavio", "Publish on the maker's site", ""},
    {"ARecord", "Record", ""},
    {"AQuickTour", "Quick tour", ""},
    {"ATempo", "Tempo", ""},
    {"AUndo", "Undo", ""},
    {"ARedo", "Redo", ""},
    {"ACut", "Cut", ""},
    {"ACopy", "Copy", ""},
    {"APaste", "Paste", ""},
    {"ADelete", "Delete", ""},
    {"ASelectSymbols", "", ""},
    {"ASelectDesignAll", "", ""},
    {"ASaveSymbol", "", ""},
    {"ASaveSymbolAs", "", ""},
    {"ASymbolList", "", ""},
    {"ATermList", "", ""},
    {"ADynamic", "", ""},
    {"ASaveChord", "", ""},
    {"ASaveChordAs", "", ""},
    {"AChordList", "", ""},
    {"ADrumMap", "", ""},
    {"AAddPiece", "Add section", ""},
    {"ADeletePiece", "Delete section", ""},
    {"APieceProperties", "Section properties", ""},
    {"AAddPart", "Add part", ""},
    {"ADeletePart", "Delete part", ""},
    {"APartProperties", "Part properties", ""},
    {"AAddStaff", "Add staff", ""},
    {"ADeleteStaff", "Delete staff", ""},
    {"AStaffProperties", "Staff properties", ""},
    {"AAddVoice", "Add voice", ""},
    {"ADeleteVoice", "Delete voice", ""},
    {"AVoiceProperties", "Voice properties", ""},
    {"ACompositionProperties", "", ""},
    {"ASelectDesignPage", "", ""},
    {"ASelectSymbolsAll", "", ""},
    {"ASelectSymbolsPiece", "", ""},
    {"ASelectSymbolsPart", "", ""},
    {"ASelectSymbolsStaff", "", ""},
    {"ASelectSymbolsVoice", "", ""},
    {"AGuitars", "", ""},
    {"AAddMeasure", "Add measure", ""},
    {"ADeleteMeasure", "Delete measure", ""},
    {"AMeasureUnion", "", ""},
    {"AAddPage", "Add page", ""},
    {"ADeletePage", "Delete page", ""},
    {"ATransports", "", ""},
    {"AInstruments", "", ""},
    {"AIntervals", "", ""},
    {"AToActiveStaff", "", ""},
    {"AToActiveVoice", "", ""},
    {"AMeasureProperties", "", ""},
    {"AHideEmptyStaves", "Hide empty staves", ""},
    {"AShowEmptyStaves", "Show empty staves", ""},
    {"AEvent", "", ""},
    {"AMeasureAlign", "", ""},
    {"AStaffAlign", "", ""},
    {"AStaffTopOffset", "", ""},
    {"AStaffLeftOffset", "", ""},
    {"AStaffRightOffset", "", ""},
    {"AMeasureOffset", "", ""},
    {"AAddStaffBreak", "", ""},
    {"ADeleteStaffBreak", "", ""},
    {"AAddPageBreak", "", ""},
    {"ADeletePageBreak", "", ""},
    {"ADoleOffset", "", ""},
    {"ALineUp", "", ""},
    {"ALineDown", "", ""},
    {"ANotesOffset", "", ""},
    {"AUnionNotes", "", ""},
    {"ASplitNotes", "", ""},
    {"AUnionNote", "", ""},
    {"AHorzAlign", "", ""},
    {"AVertAlign", "", ""},
    {"ASplitNote", "", ""},
    {"ADeleteMeasureAlign", "", ""},
    {"ADeleteStaffAlign", "", ""},
    {"ARepeat", "", ""},
    {"AHide", "", ""},
    {"ACopyPicture", "", ""},
    {"ADefaultSpace", "", ""},
    {"ADefaultOffset", "", ""},
    {"ADefaultPosition", "", ""},
    {"ATones", "", ""},
    {"AVSTList", "", ""},
    {"ABringToFront", "", ""},
    {"ASendToBack", "", ""},
    {"AChangeBeam", "", ""},
    {"ACopyMeasure", "", ""},
    {"ACopyPiece", "", ""},
    {"APastePiece", "", ""},
    {"AVoiceTwoStaves", "Spread over two staves", ""},
    {"AVoiceOneStaff", "Put on one staff", ""},
    {"AFonts", "", ""},
    {"APasteMeasure", "", ""},
    {"AInternet", "", ""},
    {"AShiftLeft", "", ""},
    {"AShiftUp", "", ""},
    {"AShiftRight", "", ""},
    {"AShiftDown", "", ""},
    // The tool pages' shortcuts only check a hidden menu item.
    {"ANotes", "", "Alt+N"},
    {"ASymbols", "", "Alt+S"},
    {"AExpanded", "", "Alt+E"},
    {"ATerms", "", "Alt+T"},
    {"AChords", "", "Alt+C"},
    {"APiano", "", "Alt+P"},
    {"AGuitar", "", "Alt+G"},
    {"ADesign", "", "Alt+D"},
    {"AModify", "", "Alt+M"},
    {"AKeyboard", "", "Alt+K"},
    {"ARecording", "", "Alt+R"},
};

} // namespace

// The reference stays valid until the program ends and the list is never changed after it is
// built, so callers may keep pointers to its entries. The entries hold only character pointers,
// not copies of the text, so whatever they point to must live as long as the list.
const std::vector<TProgramCommand> &ProgramCommands()
{
  // The lambda runs on the first call only. Building the list there, rather than in a global,
  // means LanguageCommands is not read before somebody asks for the commands.
  static const std::vector<TProgramCommand> All = [] {
    std::vector<TProgramCommand> V(std::begin(ActingCommands), std::end(ActingCommands));
    // The shortcut is an empty string rather than null because CreateProgramCommands reads its
    // first character without a null check.
    for (const TLanguageCommand &L : LanguageCommands)
      V.push_back({L.Action, L.Caption, ""});
    // With 27 acting entries, AExit has index 0 and the first language command index 27; ANew
    // follows the last language command. Moving this insertion would change the order of the
    // action list.
    V.insert(V.end(), std::begin(IdleCommands), std::end(IdleCommands));
    return V;
  }();
  return All;
}

// Hiding is separate from doing nothing: AReferences and AHelper stand in the acting table yet are
// hidden, while idle commands such as AExport stay visible. Each name must match a table entry
// exactly.
const std::vector<std::string> &CommandsHiddenAtStart()
{
  static const std::vector<std::string> Hidden = {
      "ANew", "ASave", "ASaveAs", "AMailTo", "ARecord", "AUndo", "ARedo", "ACut", "ACopy", "APaste",
      "ADelete", "AReferences", "AHelper", "AAddMeasure", "ADeleteMeasure", "AMeasureProperties",
      "AAddPage", "ADeletePage", "AQuickTour",
      // hidden by the window's design
      "AExportWave"};
  return Hidden;
}

// Owner must not be null, since the later lookups go through it. Nothing checks for actions made
// earlier, so a second call with the same owner would set out to make the whole set again.
void CreateProgramCommands(TComponent *Owner, TActionList *List)
{
  for (const TProgramCommand &C : ProgramCommands()) {
    // No pointer is kept here: the action belongs to Owner, and the code below reaches it again
    // only by its name.
    auto *A = new TAction(Owner);
    A->SetName(C.Name);
    A->SetCaption(C.Caption);
    // Tests the first character: "Ctrl+O" is converted and set, while "" skips the call and leaves
    // the action without a shortcut.
    if (*C.ShortCut)
      A->SetShortCut(TextToShortCut(C.ShortCut));
    A->SetActionList(List);
  }
  // This must follow the loop above, as the names can be found only once the actions exist. A name
  // that finds nothing, or a component that is no action, gives a null cast and is passed over
  // without an error. Only visibility changes here; the enabled state stays as it was.
  for (const std::string &Name : CommandsHiddenAtStart())
    if (auto *A = dynamic_cast<TCustomAction *>(Owner->FindComponent(Name)))
      A->SetVisible(false);
  // Shown as the menus have them, but a viewer has nothing of its own to
  // save: never enabled, like the editing commands.
  for (const char *Name : {"ASavePiece", "ASavePart"})
    if (auto *A = dynamic_cast<TCustomAction *>(Owner->FindComponent(Name)))
      A->SetEnabled(false);
}

} // namespace nv
