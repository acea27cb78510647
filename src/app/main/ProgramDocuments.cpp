// The main window as the host of documents: the tabs of PCFiles, Open,
// Close, Close all, the command line, Play and Stop, go to beginning and
// end, and zoom.
#include "app/main/ProgramDocuments.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "app/dialogs/ImportMidi.h"
#include "app/dialogs/ModalAnswer.h"
#include "app/dialogs/PreviewModule.h"
#include "app/dialogs/Statistic.h"
#include "app/documents/FileEditor.h"
#include "app/main/DocumentCommands.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramFiles.h"
#include "app/navigator/Navigator.h"
#include "app/panels/Playing.h"
#include "components/controls/MessageBlock.h"
#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/KaLanguage.h"
#include "model/score/NvScore.h"
#include "model/import/NvXmlTags.h"
#include "platform/graphics/Printer.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/DateTimes.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Settings.h"
#include "playback/NvMidiOutputHandling.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

constexpr const char *Section = "FProgramModule";
constexpr TColor DocumentSheetColor = 0xDED9CF; // RGB(207, 217, 222)
constexpr TColor DocumentTabColor = 0xF1EEEC;   // RGB(236, 238, 241)

// The hourglass while something long runs, restored also when it raises.
class THourGlass
{
public:
  THourGlass() : FPrevious(Screen().Cursor()) { Screen().SetCursor(crHourGlass); }
  ~THourGlass() { Screen().SetCursor(FPrevious); }

private:
  TCursor FPrevious;
};

} // namespace

TProgramDocuments::TProgramDocuments(TComponent *AOwner, TProgramStart Start)
    : TProgramToolPanels(AOwner, std::move(Start))
{
}

TProgramDocuments::~TProgramDocuments() = default;

void TProgramDocuments::BuildDocumentCommands()
{
  PCFiles->OnPageChange = [this](TObject *) { PCFilesPageChange(); };
  PCFiles->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbRight) {
      const TPoint At = PCFiles->ClientToScreen({X, Y});
      CMFiles->Popup(At.X, At.Y);
    }
  };
  MenuItem("MIWindow")->OnMenuShow = [this](TObject *) { MIWindowMenuShow(); };
  Action("AOpen")->OnExecute = [this](TObject *) { AOpenExecute(); };
  Action("AClose")->OnExecute = [this](TObject *) { ACloseExecute(); };
  Action("ACloseAll")->OnExecute = [this](TObject *) { ACloseAllExecute(); };
  Action("APlay")->OnExecute = [this](TObject *) { APlayExecute(); };
  Action("AStatistic")->OnExecute = [this](TObject *) { AStatisticExecute(); };
  Action("AStop")->OnExecute = [this](TObject *) { AStopExecute(); };
  Action("AGotoBegin")->OnExecute = [this](TObject *) {
    if (TFFileEditor *E = GetActiveEditor(); E && E->GetActiveView())
      E->GetActiveView()->GotoBeginning();
  };
  Action("AGotoEnd")->OnExecute = [this](TObject *) {
    if (TFFileEditor *E = GetActiveEditor(); E && E->GetActiveView())
      E->GetActiveView()->GotoEnd();
  };
  Action("AZoomIn")->OnExecute = [this](TObject *) {
    if (TFFileEditor *E = GetActiveEditor())
      SetDocumentZoom(ZoomedIn(E->GetZoom()));
  };
  Action("AZoomOut")->OnExecute = [this](TObject *) {
    if (TFFileEditor *E = GetActiveEditor())
      SetDocumentZoom(ZoomedOut(E->GetZoom()));
  };
  Action("AActualScale")->OnExecute = [this](TObject *) { SetDocumentZoom(100); };
  BuildZoomControls();
  BuildVolumeControl();
  Action("APrint")->OnExecute = [this](TObject *) { APrintExecute(); };
  Action("APreview")->OnExecute = [this](TObject *) { APreviewExecute(); };
  PrintDialog = new TPrintDialog(this);
  PrintDialog->SetName("PrintDialog");
  UpdateCommandStates();
}

void TProgramDocuments::BuildZoomControls()
{
  EZoom = new TEdit(this);
  EZoom->SetName("EZoom");
  EZoom->SetWidth(36);
  EZoom->SetText("100");
  EZoom->OnChange = [this](TObject *) {
    if (!FShowingZoom)
      EZoomChange(EZoom->Text());
  };
  CMZoom = new TKaContextMenu(this);
  CMZoom->SetName("CMZoom");
  for (int Percent : ZoomMenuPercents) {
    TKaMenuItem *Item = CMZoom->Item()->AddItem(ZoomMenuCaption(Percent));
    Item->OnClick = [this, Item](TObject *) {
      SetDocumentZoom(ZoomOfMenuCaption(Item->Caption()));
    };
  }
  TKaMenuItem *Zoom = MenuItem("MIZoom");
  Zoom->SetCaption("");
  Zoom->SetKind(ikDropDown);
  Zoom->SetControl(EZoom);
  Zoom->OnDropDownClick = [this](TObject *) {
    const TPoint At = EZoom->ClientToScreen({0, EZoom->Height()});
    CMZoom->Popup(At.X, At.Y);
  };
}

TFFileEditor *TProgramDocuments::EditorOfSheet(const TKaTabSheet *Sheet) const
{
  for (TFFileEditor *E : Editors())
    if (E->Sheet == Sheet)
      return E;
  return nullptr;
}

std::vector<TFFileEditor *> TProgramDocuments::Editors() const
{
  std::vector<TFFileEditor *> List;
  for (int I = 0; I < ComponentCount(); ++I)
    if (auto *E = dynamic_cast<TFFileEditor *>(Components(I)); E && E->Sheet)
      List.push_back(E);
  std::sort(List.begin(), List.end(), [](TFFileEditor *A, TFFileEditor *B) {
    return A->Sheet->GetPageIndex() < B->Sheet->GetPageIndex();
  });
  return List;
}

TFFileEditor *TProgramDocuments::GetActiveEditor()
{
  if (!PCFiles->ActivePage() && PCFiles->GetPageCount() > 0)
    PCFiles->SetActivePage(PCFiles->GetPage(0));
  return EditorOfSheet(PCFiles->ActivePage());
}

bool TProgramDocuments::HasActiveDocument() const
{
  return PCFiles->ActivePage() != nullptr;
}

TNvScore *TProgramDocuments::ActiveScore() const
{
  TFFileEditor *E = EditorOfSheet(PCFiles->ActivePage());
  return E ? E->NvScore : nullptr;
}

void TProgramDocuments::UpdateCommandStates()
{
  if (FDestroying)
    return;
  TDocumentState State;
  TFFileEditor *E = EditorOfSheet(PCFiles->ActivePage());
  if (E) {
    State = {true, E->GetActiveView() != nullptr, PlayingEditor() != nullptr, E->Modified()};
  }
  UpdateNavigator();
  for (const TCommandEnabled &C : DocumentCommandStates(State)) {
    if (TAction *A = Action(C.Name))
      A->SetEnabled(C.Enabled);
    else if (TKaMenuItem *Item = MenuItem(C.Name))
      Item->SetEnabled(C.Enabled);
    else if (auto *Control = dynamic_cast<TControl *>(FindComponent(C.Name)))
      Control->SetEnabled(C.Enabled);
  }
  if (E) {
    // The field shows the document's zoom without taking it as an entry.
    FShowingZoom = true;
    EZoom->SetText(std::to_string(E->GetZoom()));
    FShowingZoom = false;
    SetFontScale(E->NvScore->FontScale());
  }
}

TFFileEditor *TProgramDocuments::PlayingEditor() const
{
  for (TFFileEditor *E : Editors())
    if (E->PlayingView())
      return E;
  return nullptr;
}

TFFileEditor *TProgramDocuments::FindOpenDocument(const std::string &Path) const
{
  // Only documents read from their own file: a MusicXML score's document
  // name is its ".sfd" twin, which may be another file of its own.
  for (TFFileEditor *E : Editors())
    if (E->Kind() != dkImportedMidi && SameText(E->OpenedFileName(), E->FileName()) &&
        SameText(E->FileName(), Path))
      return E;
  return nullptr;
}

void TProgramDocuments::OpenDocument(const std::string &Path, bool AskReload)
{
  if (TFFileEditor *Open = FindOpenDocument(Path)) {
    if (!AskReload) {
      PCFiles->SetActivePage(Open->Sheet);
      return;
    }
    const std::string Question = ReplaceFirst(FLProgramModule->GetString(14), "%s", Path);
    if (ShowMessageBlock(FLProgramModule->GetString(13), Question, miQuestion, mbYes | mbNo) ==
        mrYes)
      ReloadDocument(Open);
    return;
  }

  std::unique_ptr<TFImportMIDI> Import;
  if (AsksMidiImportOptions(Path)) {
    Import.reset(CreateForm<TFImportMIDI>(nullptr, SettingsStore()));
    if (ShowModalForm(*Import) != mrOk)
      return;
  }

  // The tab, its page and its menu entry come into being only once the file
  // has loaded: a file that cannot be read leaves nothing behind.
  std::unique_ptr<TFFileEditor> Editor = LoadedEditor(Path, Import.get());
  if (!Editor)
    return;
  RemoveRecentFile(Path);
  RemoveRecentFile(Editor->FileName());

  auto *Sheet = new TKaTabSheet(this);
  Sheet->SetCaption(std::filesystem::path(Path).stem().string());
  Sheet->Brush().SetColor(DocumentSheetColor);
  Sheet->TabBrush().SetColor(DocumentTabColor);
  Editor->Sheet = Sheet;
  // The sheet takes its size in the notebook first: the tab's panel keeps
  // the widths of its aligned parts only where it has room for them.
  Sheet->SetPageControl(PCFiles);
  Editor->PClient->SetParent(Sheet);

  if (TKaMenuItem *Window = MenuItem("MIWindow")) {
    auto *Item = new TKaMenuItem(this);
    Item->SetCaption(Sheet->Caption());
    Item->SetKind(ikCheckBox);
    Item->SetTextOffset(12);
    Item->OnClick = [this](TObject *Sender) { WindowItemClick(Sender); };
    Window->Add(Item);
    Editor->WindowItem = Item;
  }
  TFFileEditor *Opened = Editor.release();
  PCFiles->SetActivePage(Sheet);
  if (Visible())
    try {
      Opened->NvWindow->SetFocus();
    } catch (const std::exception &) {
      // A view that cannot take the focus yet is still shown.
    }
  UpdateCommandStates();
  TellLoadWarning(*Opened);
}

void TProgramDocuments::TellLoadWarning(const TFFileEditor &Editor)
{
  if (!Editor.LoadWarning().empty())
    Notice("Notavio Pressa", Editor.OpenedFileName() + "\n" + Editor.LoadWarning());
}

std::unique_ptr<TFFileEditor> TProgramDocuments::LoadedEditor(const std::string &Path,
                                                            TFImportMIDI *Import)
{
  std::unique_ptr<TFFileEditor> Editor(new TFFileEditor(this));
  try {
    THourGlass Wait;
    Editor->AfterConstruction();
    if (Import) {
      Import->CopyImportOptions(*Editor->NvScore);
      Editor->SetKind(dkImportedMidi);
    }
    Editor->SetFileName(Path);
  } catch (const std::exception &E) {
    // The reader's refusal of a file that is no MusicXML, in the user's words.
    const std::string Text = FLProgramModule->GetString(29);
    Notice("Notavio Pressa",
           Path + "\n" + (E.what() == kNotMusicXML && !Text.empty() ? Text : E.what()));
    return nullptr;
  }
  return Editor;
}

void TProgramDocuments::ReloadDocument(TFFileEditor *Open)
{
  // The reader clears a score before it reads, so a file that fails half-way
  // would leave half a document: it is read into a score of its own instead,
  // and only a whole one takes the open document's place.
  std::unique_ptr<TFFileEditor> Fresh = LoadedEditor(Open->OpenedFileName(), nullptr);
  if (!Fresh)
    return;
  if (!Fresh->LoadWarning().empty()) {
    TellLoadWarning(*Fresh);
    return;
  }
  Fresh->SetZoom(Open->GetZoom());
  Fresh->Sheet = std::exchange(Open->Sheet, nullptr);
  Fresh->WindowItem = std::exchange(Open->WindowItem, nullptr);
  const bool Active = PCFiles->ActivePage() == Fresh->Sheet;
  Open->PClient->SetParent(Open);
  Fresh->PClient->SetParent(Fresh->Sheet);
  delete Open;
  TFFileEditor *Shown = Fresh.release();
  if (Active && Visible())
    try {
      Shown->NvWindow->SetFocus();
    } catch (const std::exception &) {
      // A view that cannot take the focus yet is still shown.
    }
  UpdateCommandStates();
  UpdateNavigator();
  ShowPlayTimes();
}

void TProgramDocuments::FreeDocument(TFFileEditor *Editor)
{
  Editor->PClient->SetParent(Editor);
  delete Editor->WindowItem;
  delete Editor->Sheet;
  Editor->Sheet = nullptr;
  delete Editor;
}

void TProgramDocuments::FreeAllDocuments()
{
  for (TFFileEditor *E : Editors())
    FreeDocument(E);
}

void TProgramDocuments::AOpenExecute()
{
  TOpenDialog Dialog(this);
  Dialog.SetFilter(FLProgramModule->GetString(6));
  Dialog.SetOptions({ofAllowMultiSelect, ofFileMustExist, ofHideReadOnly});
  if (!Dialog.Execute())
    return;
  AStopExecute();
  for (int I = 0; I < Dialog.Files().Count(); ++I)
    OpenDocument(Dialog.Files().Strings(I), true);
  UpdateCommandStates();
  UpdateHelperContext(true);
}

void TProgramDocuments::ACloseExecute()
{
  TFFileEditor *E = GetActiveEditor();
  // Closing another tab leaves the music that plays.
  const bool Stops = E && (!PlayingEditor() || PlayingEditor() == E);
  if (!E || !E->CloseEditor())
    return;
  if (Stops)
    AStopExecute();
  AddRecentFile(E->OpenedFileName());
  FreeDocument(E);
  UpdateCommandStates();
  UpdateHelperContext(true);
}

void TProgramDocuments::ACloseAllExecute()
{
  AStopExecute();
  std::vector<TFFileEditor *> List = Editors();
  for (auto It = List.rbegin(); It != List.rend(); ++It)
    if ((*It)->CloseEditor()) {
      AddRecentFile((*It)->OpenedFileName());
      FreeDocument(*It);
    }
  UpdateCommandStates();
  UpdateHelperContext(true);
}

void TProgramDocuments::HandleCommandLine()
{
  std::error_code Error;
  const TCommandLine Line = ParseCommandLine(
      Arguments(), [](const std::string &P) { return FileExists(P); },
      std::filesystem::current_path(Error).string());
  for (const std::string &File : Line.Missing)
    Notice("Notavio Pressa", ReplaceFirst(FLProgramModule->GetString(28), "%s", File));
  for (const std::string &File : Line.Files)
    OpenDocument(File, false);
  if (Line.Finish == cfPlay)
    Action("APlay")->Execute();
  else if (Line.Finish == cfPrint)
    Action("APrint")->Execute();
}

void TProgramDocuments::APlayExecute()
{
  TFFileEditor *E = GetActiveEditor();
  // One playback at a time: the views share the one output.
  if (!E || PlayingEditor())
    return;
  if (!MidiOutputHandling().OpenMidiOut()) {
    // Nothing can play (no SoundFont, a device gone): each Play says why
    // rather than doing nothing.
    Notice(FLProgramModule->GetString(34, "Play"),
           FLProgramModule->GetString(35, "The music cannot be played: the MIDI output cannot "
                                          "be opened.") +
               " " + MOScore->ErrorText());
    return;
  }
  // Without a sound server or sound card the music still plays for the
  // cursor; the user is told once why nothing is heard.
  if (!MOScore->Audible() && !FToldInaudible) {
    FToldInaudible = true;
    Notice(FLProgramModule->GetString(34, "Play"),
           FLProgramModule->GetString(36, "The music cannot be heard: no audio output could be "
                                          "opened (no sound server or sound card). The cursor "
                                          "follows the music all the same."));
  }
  // The panel's scale and transposition are given before the first note
  // sounds: a change while playing would silence the notes just struck.
  if (TNvWindow *View = E->GetActiveView(); View && FPlaying) {
    View->SetTempoScale(FPlaying->TempoScale());
    View->SetTone(FPlaying->Tone());
  }
  E->StartPlayback();
  if (TNvWindow *View = E->GetActiveView()) {
    View->SetRepeat(Action("AReverce")->Checked());
    View->SetShowPlayback(ShowPlayback());
    View->SetPlaybackColor(TColor(ColorPlayback()));
  }
  UpdateCommandStates();
  SetPlayShowedPanel(true);
  if (FPlaying) {
    MenuItem("MIPlaying")->SetChecked(true);
    TKaTabSheet *Page = PCTools->ActivePage();
    FToolPageBeforePlay = Page ? Page->GetPageIndex() : -1;
    ShowPlayingPanel(true);
  }
  ShowTotalTime();
}

void TProgramDocuments::AStopExecute()
{
  StopPlaying(true);
}

void TProgramDocuments::MusicEnded()
{
  StopPlaying(false);
}

void TProgramDocuments::StopPlaying(bool CloseOutput)
{
  // What plays, in whichever tab and view.
  TFFileEditor *E = PlayingEditor();
  if (!E)
    E = EditorOfSheet(PCFiles->ActivePage());
  if (!E)
    return;
  if (FPlayShowedPanel) {
    SetPlayShowedPanel(false);
    if (FPlaying) {
      MenuItem("MIPlaying")->SetChecked(false);
      ShowPlayingPanel(false);
      if (FToolPageBeforePlay >= 0)
        SetActiveToolSheet(FToolPageBeforePlay);
    }
  }
  // The end-of-track bytes are a file's meta event, never a message for a
  // device (to a port, FF is a reset): nothing is sent for them.
  E->StopPlayback();
  if (CloseOutput)
    MidiOutputHandling().CloseMidiOut();
  else
    MidiOutputHandling().ArmIdleTimer(); // closing now would cut the last notes' sound
  UpdateCommandStates();
}

void TProgramDocuments::ShowPlayingPanel(bool Show)
{
  if (!FPlaying)
    return;
  TKaTabSheet *Sheet = ToolSheets[tsiPlaying];
  if (FPlaying->Docked()) {
    ShowToolSheet(*Sheet, Show);
    if (Show)
      PCTools->SetActivePage(Sheet);
  } else if (Show) {
    FPlaying->Show();
  } else {
    FPlaying->Hide();
  }
}

void TProgramDocuments::APrintExecute()
{
  TFFileEditor *E = GetActiveEditor();
  if (!E)
    return;
  Printer().SetTitle(E->Caption());
  PrintScore(*E->NvScore);
}

void TProgramDocuments::PrintScore(TNvScore &Score)
{
  TPrintDialog &D = *PrintDialog;
  const int Pages = std::max(1, Score.PageCount);
  D.SetCopies(1);
  D.SetMinPage(1);
  D.SetMaxPage(Pages);
  D.SetToPage(Pages);
  // A from-page of a longer score printed before is brought into range.
  D.SetFromPage(std::clamp(D.FromPage(), 1, Pages));
  if (!D.Execute())
    return;
  // Printing runs here on the main thread, with a view of its own that is
  // bound to the score only while it prints.
  try {
    TWinControl Host(nullptr);
    auto *View = new TNvWindow(&Host);
    View->SetParent(&Host);
    {
      THourGlass Wait;
      View->SetScore(&Score);
      if (auto *Shown = dynamic_cast<TNvWindow *>(Score.ActiveWindow()))
        View->SetNoteShow(Shown->NoteShow());
      View->Print(D);
    }
  } catch (const std::exception &E) {
    Notice(FLProgramModule->GetString(24, "Print"),
           FLProgramModule->GetString(25, "The score could not be printed.") + "\n" + E.what());
  }
  UpdateCommandStates();
}

void TProgramDocuments::APreviewExecute()
{
  TFFileEditor *E = GetActiveEditor();
  if (!E)
    return;
  std::unique_ptr<TFPreviewModule> Preview(
      CreateForm<TFPreviewModule>(nullptr, SettingsStore(), Width(), Height(), ILProgram));
  {
    THourGlass Wait;
    Preview->NvPreview->SetScore(E->NvScore);
    if (TNvWindow *Shown = E->GetActiveView())
      Preview->NvPreview->SetNoteShow(Shown->NoteShow());
  }
  ShowModalForm(*Preview);
}

void TProgramDocuments::SetDocumentZoom(int Zoom)
{
  TFFileEditor *E = GetActiveEditor();
  if (!E)
    return;
  E->SetZoom(Zoom);
  WriteRegInteger(Section, "Zoom", E->GetZoom(), SettingsStore());
  UpdateCommandStates();
}

void TProgramDocuments::EZoomChange(const std::string &Text)
{
  if (std::optional<int> Zoom = ZoomOfField(Text))
    SetDocumentZoom(*Zoom);
}

void TProgramDocuments::MISplitClick()
{
  if (TFFileEditor *E = GetActiveEditor())
    E->ToggleSplitView();
  UpdateCommandStates();
}

void TProgramDocuments::MIWindowMenuShow()
{
  MenuItem("MINavigator")
      ->SetChecked(ToolSheets[tsiNavigator]->Shown() ||
                   (FNavigator && FNavigator->Floating() && FNavigator->Visible()));
  // The "Files" separator stands before the documents' entries, when any.
  const std::vector<TFFileEditor *> List = Editors();
  TKaTabSheet *Active = PCFiles->ActivePage();
  const TFFileEditor *Document = EditorOfSheet(Active);
  MenuItem("MISplit")->SetEnabled(Document != nullptr);
  MenuItem("MISplit")->SetChecked(Document && Document->HasSecondView());
  MenuItem("MIWindowsFiles")->SetVisible(!List.empty());
  for (TFFileEditor *E : List)
    E->WindowItem->SetChecked(E->Sheet == Active);
}

void TProgramDocuments::ApplySettingToDocuments(std::string_view Name)
{
  TNvScore *Score = ActiveScore();
  if (!Score)
    return;
  if (Name == "AutoVelocity")
    Score->AutoVelocity = AutoVelocity();
  else if (Name == "AutoEffect")
    Score->AutoEffect = AutoEffect();
  else if (Name == "AutoMeasure")
    Score->SetAutoMeasure(AutoMeasure());
  else if (Name == "AutoFillMeasure")
    Score->AutoFillMeasure = TNvAutoFillMeasure(AutoFillMeasure() & 0xFF);
  else if (Name == "AddState")
    Score->SetAddState(TNvAddState(AddState()));
  else if (Name == "FontScale")
    Score->SetFontScale(FontScale());
  else if (Name == "PlayMetronome")
    if (TNvWindow *View = GetActiveEditor()->GetActiveView())
      View->SetMetronome(PlayMetronome());
}

void TProgramDocuments::ApplyMusicSettings()
{
  const std::string Letters = NoteLetterString();
  for (TFFileEditor *E : Editors()) {
    E->SetNoteNames(Letters);
    E->NvScore->SetFlazholetName(FlazholetName());
    E->NvScore->SetFrameOrientation(TNvFrameOrientation(FrameOrientation()));
    E->NvScore->SetTabulatureStyle(TNvTabulatureStyle(TabulatureStyle()));
  }
}

void TProgramDocuments::WindowItemClick(TObject *Sender)
{
  for (TFFileEditor *E : Editors())
    if (E->WindowItem == Sender)
      PCFiles->SetActivePage(E->Sheet);
}

void TProgramDocuments::PCFilesPageChange()
{
  if (FormLoading())
    return;
  UpdateCommandStates();
  if (TNvScore *Score = ActiveScore()) {
    Score->AutoVelocity = AutoVelocity();
    Score->AutoEffect = AutoEffect();
    Score->AutoPages = AutoPages();
    Score->SetAutoMeasure(AutoMeasure());
    Score->AutoFillMeasure = TNvAutoFillMeasure(AutoFillMeasure() & 0xFF);
  }
  // The tab keeps the tool-panel buttons of its last layout until told.
  UpdateToolButtons();
  ShowPlayTimes();
}

void TProgramDocuments::LoadRecentFiles()
{
  FRecentFiles.Load(SettingsStore(), int(Date()));
  FillRecentMenus();
}

void TProgramDocuments::SaveRecentFiles()
{
  // Imported files too: one closed before the exit is listed as well.
  std::vector<std::string> Open;
  for (TFFileEditor *E : Editors())
    Open.push_back(E->OpenedFileName());
  FRecentFiles.Save(SettingsStore(), Open, int(Date()),
                    [](const std::string &P) { return FileExists(P); });
}

void TProgramDocuments::AddRecentFile(const std::string &Path)
{
  if (FRecentFiles.Add(Path, int(Date()), [](const std::string &P) { return FileExists(P); }))
    FillRecentMenus();
}

void TProgramDocuments::RemoveRecentFile(const std::string &Path)
{
  if (FRecentFiles.Remove(Path))
    FillRecentMenus();
}

void TProgramDocuments::FillRecentMenus()
{
  // The Reopen menu and the Open button's drop-down always show the same
  // entries.
  for (const char *Name : {"MIReopen", "MITOpen"}) {
    TKaMenuItem *Menu = MenuItem(Name);
    if (!Menu)
      continue;
    while (Menu->GetCount() > 0)
      delete Menu->GetItem(Menu->GetCount() - 1);
    for (const TRecentFile &F : FRecentFiles.Entries()) {
      TKaMenuItem *Item = Menu->AddItem(F.Path);
      Item->SetTag(F.Day);
      const std::string Path = F.Path;
      Item->OnClick = [this, Path](TObject *) { ReopenItemClick(Path); };
    }
  }
}

void TProgramDocuments::ReopenItemClick(const std::string &Path)
{
  std::string Found = Path;
  if (!FileExists(Found)) {
    std::string Relative = Path;
    while (!Relative.empty() && (Relative.front() == '\\' || Relative.front() == '/'))
      Relative.erase(0, 1);
    // A name stored as "\sub\x.sfd" takes either delimiter under the folder.
    Found = ProgramFilePath(ProgramFolder(), Relative);
  }
  if (!FileExists(Found)) {
    const std::string Question = ReplaceFirst(FLProgramModule->GetString(11), "%s", Path);
    if (ShowMessageBlock(FLProgramModule->GetString(13), Question, miQuestion, mbYes | mbNo) !=
        mrYes)
      return;
    TOpenDialog Dialog(this);
    Dialog.SetFilter(FLProgramModule->GetString(6));
    Dialog.SetInitialDir(std::filesystem::path(Path).parent_path().string());
    Dialog.SetFileName(std::filesystem::path(Path).filename().string());
    if (!Dialog.Execute())
      return;
    Found = Dialog.FileName();
  }
  AStopExecute();
  // The entry clicked goes, also when another file was chosen for it.
  RemoveRecentFile(Path);
  OpenDocument(Found, false);
  UpdateCommandStates();
  UpdateHelperContext(true);
}

void TProgramDocuments::ShowPlayTimes()
{
  ShowPlayTime();
  ShowTotalTime();
}

TNvWindow *TProgramDocuments::TimedView()
{
  if (!FPlaying)
    return nullptr;
  if (TFFileEditor *Plays = PlayingEditor())
    return Plays->PlayingView();
  TFFileEditor *E = GetActiveEditor();
  return E ? E->GetActiveView() : nullptr;
}

void TProgramDocuments::ShowPlayTime()
{
  if (TNvWindow *View = TimedView())
    FPlaying->ShowPlayTime(View->CursorTime());
}

void TProgramDocuments::ShowTotalTime()
{
  if (TNvWindow *View = TimedView())
    FPlaying->ShowTotalTime(View->GetTotalTime());
}

void TProgramDocuments::AStatisticExecute()
{
  TNvScore *Score = ActiveScore();
  if (!Score)
    return;
  std::unique_ptr<TFStatistic> Dialog(CreateForm<TFStatistic>(nullptr));
  Dialog->SetScore(Score);
  Dialog->ShowModal();
}

} // namespace nv
