/*
 * Carries the main window through its life. The constructor makes the named components and wires
 * their handlers; DoCreate then applies the stored settings, devices and language and starts the
 * tool panels; the first showing loads the plug-ins. While the window runs, keys are turned into
 * commands through a snapshot of its state, and a timer drives the panels and the active score.
 * Closing and destruction share one routine that writes back the layout, with a flag to keep it
 * from running twice.
 */
#include "app/main/ProgramModule.h"

#include <algorithm>
#include <filesystem>

#include "app/about/AboutModule.h"
#include "app/about/LogoModule.h"
#include "app/documents/FileEditor.h"
#include "app/documents/ProjectTree.h"
#include "app/help/HelperModule.h"
#include "app/help/NewsModule.h"
#include "app/help/PanelFiles.h"
#include "app/main/HelperContext.h"
#include "app/main/LanguageChoice.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramCommands.h"
#include "app/main/ProgramFiles.h"
#include "app/main/ProgramHelp.h"
#include "app/main/ProgramMenus.h"
#include "app/main/WindowPlacement.h"
#include "app/navigator/Navigator.h"
#include "app/panels/Playing.h"
#include "app/plugins/PluginHost.h"
#include "app/tutor/ShowModule.h"
#include "app/tutor/TicherModule.h"
#include "components/controls/MessageBlock.h"
#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenu.h"
#include "components/notebook/KaPageControl.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "model/score/NvScore.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/HtmlView.h"
#include "platform/gui/ProgramFonts.h"
#include "platform/gui/Timer.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTimes.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Threads.h"
#include "playback/NvMidiOutputHandling.h"

namespace nv {

namespace {

TFProgramModule *GInstance = nullptr;
// The missing music fonts are told once a run: every window made later
// would tell the same.
bool GMissingFontsTold = false;

constexpr const char *Section = "FProgramModule";
constexpr const char *MusicFontFiles[2] = {"OrlenzaSymbols.ttf", "OrlenzaJazzSymbols.ttf"};

std::vector<std::string> DeviceNames(int Count, const std::function<std::string(int)> &NameOf)
{
  std::vector<std::string> Names;
  for (int I = 0; I < Count; ++I)
    Names.push_back(NameOf(I));
  return Names;
}

} // namespace

TFProgramModule::TFProgramModule(TComponent *AOwner, TProgramStart Start)
    : TProgramDocuments(AOwner, std::move(Start))
{
  // Set before the components are built, so that code run while they are made can already reach
  // the window through ProgramModule().
  GInstance = this;
  BuildComponents();
  Screen().OnActiveFormChange = [this](TObject *) { RememberActiveForm(); };
}

// The order matters: the layout is read while the sheets and panels still exist, AStop runs while
// there are still documents and MIDI components, and only then are documents and tool forms freed.
// A window destroyed without having been closed stores its layout here.
TFProgramModule::~TFProgramModule()
{
  if (!FClosed)
    FormClose();
  FreePanels();
  if (TAction *Stop = Action("AStop"))
    Stop->Execute();
  RestoreFontToolbar();
  SaveRecentFiles();
  SaveToolbarLayout();
  FDestroying = true;
  FreeAllDocuments();
  SetShortCutWords({}); // the language's words go with the window
  // Set to null right after the delete, as is FNavigator below, so that nothing run later in the
  // teardown meets a dangling pointer.
  delete FPlaying;
  FPlaying = nullptr;
  delete FNavigator;
  FNavigator = nullptr;
  // The note-off scheduler and the lesson are joined before what they use goes.
  FMidiHandling.reset();
  StopLessonThread();
  FreeShowModule();
  // The handler holds this window's pointer and the screen object outlives the window, so it must
  // be taken off here.
  Screen().OnActiveFormChange = nullptr;
  if (GInstance == this)
    GInstance = nullptr;
}

TFProgramModule *TFProgramModule::Instance()
{
  return GInstance;
}

// The commands are made before the menus, because each entry looks up its action by name as it is
// built.
void TFProgramModule::BuildComponents()
{
  SetCaption("Notavio Sheetline (6.0)");
  SetKeyPreview(true);
  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState Shift) { FormKeyDown(Key, Shift); };

  LMain = new TKaLanguage(this);
  LMain->SetName("LMain");
  LMain->OnLanguageChange = [this](TObject *) { LanguageChanged(); };
  LMain->OnLanguageMissing = [this](TObject *) { LanguageMissing(); };
  FLProgramModule = new TKaFormLanguage(this);
  FLProgramModule->SetName("FLProgramModule");

  ALProgram = new TActionList(this);
  ALProgram->SetName("ALProgram");
  CreateProgramCommands(this, ALProgram);
  Action("AExit")->OnExecute = [this](TObject *) { Close(); };
  Action("ANews")->OnExecute = [this](TObject *) { ANewsExecute(); };
  Action("AHelper")->OnExecute = [this](TObject *) { AHelperExecute(); };
  Action("AContents")->OnExecute = [this](TObject *) { ShowHelpContents(); };
  Action("AReferences")->OnExecute = [this](TObject *) {
    ShowHelpTopic("References/NewComposition");
  };
  // The handler turns the check itself and passes the new state on. Giving the action AutoCheck as
  // well would turn it twice for each click.
  Action("AReverce")->OnExecute = [this](TObject *) {
    TAction *Repeat = Action("AReverce");
    Repeat->SetChecked(!Repeat->Checked());
    SetReverce(Repeat->Checked());
  };
  for (const TLanguageCommand &L : LanguageCommands) {
    std::string Code = L.Code;
    Action(L.Action)->OnExecute = [this, Code](TObject *) { ChangeLanguage(Code); };
  }

  TMain = new TTimer(this);
  TMain->SetName("TMain");
  TMain->SetInterval(20);
  TMain->OnTimer = [this](TObject *) { TMainTimer(); };

  MOScore = new TMidiOutput(this);
  MOScore->SetName("MOScore");
  MIScore = new TMidiInput(this);
  MIScore->SetName("MIScore");

  PCTools = new TKaPageControl(this);
  PCTools->SetName("PCTools");
  PCTools->SetParent(this);
  PCTools->SetAlign(alBottom);
  PCTools->SetHeight(ToolsHeight());
  PCTools->PageSetting().SetDoubleSheet(false);
  PCTools->PageSetting().SetOrientation(poTop);
  PCTools->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbLeft)
      PCToolsMouseDown(PCTools->ClientToScreen({X, Y}));
  };
  // Sheets are added in table order, so a sheet's index in ToolSheets matches its place in the
  // name table. The caption drops the first two letters: "TSNotes" becomes "Notes".
  for (std::size_t I = 0; I < ToolSheetNames.size(); ++I) {
    auto *Sheet = new TKaTabSheet(this);
    Sheet->SetName(ToolSheetNames[I]);
    Sheet->SetCaption(std::string(ToolSheetNames[I] + 2));
    Sheet->SetPageControl(PCTools);
    ToolSheets[I] = Sheet;
  }

  BuildProgramMenus(*this);

  PCFiles = new TKaPageControl(this);
  PCFiles->SetName("PCFiles");
  PCFiles->SetParent(this);
  PCFiles->SetAlign(alClient);
  PCFiles->PageSetting().SetDoubleSheet(false);
  BuildFontToolbar();
  BuildToolPanelButtons();
  BuildToolCommands();
  BuildDocumentCommands();
  Action("AAbout")->OnExecute = [this](TObject *) {
    ShowAboutBox(FStart.ProgramFolder, LMain->Language());
  };
}

// Settings are read between the two SetFormLoading calls, so sizes set meanwhile are not stored
// back as if the user had changed them. The language comes after the settings and before anything
// is told to the user or the toolbars are measured.
void TFProgramModule::DoCreate()
{
  Application().SetMainForm(this);
  FSkinDesigner = ApplyFormSkin(this, 1);
  SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
  PlaceWindow();
  FMidiHandling = std::make_unique<TNvMidiOutputHandling>(*MOScore, *MIScore, SettingsStore());
  FMidiHandling->IsPlaying = [this] { return PlayingEditor() != nullptr; };
  const std::string MissingFonts = RegisterMusicFonts();
  HideWhatIsNotOffered();

  SetFormLoading(true);
  ReadSettings();
  ShowFontToolbarValues();
  LoadRecentFiles();
  // BuildComponents set a height before the settings were read; this applies the stored one.
  PCTools->SetHeight(ToolsHeight());
  Action("AReverce")->SetChecked(Reverce());
  ChooseMidiDevices();
  LoadNoteNames(SettingsStore());
  LoadKeyNames(SettingsStore());
  DockingPhaseSteps();
  try {
    ChooseStartLanguage();
  } catch (const std::exception &) {
    // The window opens in its built-in English.
  }
  TellMissingFonts(MissingFonts); // in the language just chosen
  FReady = true;
  SetFormLoading(false);
  FActiveToolSheet = PCTools->ActivePage();

  // Comes after DockingPhaseSteps, so the stored active page has been tested against tab
  // visibility before these two tabs are hidden.
  ToolSheets[tsiRecording]->SetTabVisible(false);
  ToolSheets[tsiPlaying]->SetTabVisible(false);
  MenuItem("MIForum")->SetVisible(
      !ReadRegString("Properties", "ForumPage", "", SettingsStore()).empty());
  FCreationTick = std::uint32_t(GetTickCountMs());
  FitToolbarWidths();
  CopyFontToolbar();
  TForm::DoCreate();
}

// With nothing stored the window opens maximized, while a stored name that is not known falls back
// to normal. Bounds are read only when the state is not maximized, and are set before the state,
// so the state applies to a window already in place.
void TFProgramModule::PlaceWindow()
{
  TWindowState State =
      WindowStateOfName(ReadRegString(Section, "WindowState", "wsMaximized", SettingsStore()),
                        TWindowState::wsNormal);
  if (State != TWindowState::wsMaximized) {
    std::string Bounds = ReadRegString(Section, "Bounds", "", SettingsStore());
    if (!Bounds.empty()) {
      TStoredBounds B = ParseStoredBounds(Bounds, {Left(), Top(), Width(), Height()});
      SetBounds(B.Left, B.Top, B.Width, B.Height);
    }
  }
  SetWindowState(State);
}

std::string TFProgramModule::RegisterMusicFonts()
{
  std::vector<std::string> Loaded = RegisterProgramFonts(ProgramFolder());
  std::string Missing;
  for (int I = 0; I < 2; ++I) {
    bool Found = false;
    for (const std::string &Face : Loaded)
      Found = Found || Face == MusicFontFaces[I];
    if (!Found)
      Missing += std::string(Missing.empty() ? "" : ", ") + MusicFontFiles[I];
  }
  return Missing;
}

void TFProgramModule::TellMissingFonts(const std::string &Missing)
{
  if (Missing.empty() || GMissingFontsTold)
    return;
  // Set before the notice opens, so a window made while it is still showing does not repeat it.
  GMissingFontsTold = true;
  Notice("Notavio Pressa",
         ReplaceFirst(FLProgramModule->GetString(30, "The music fonts are missing from the "
                                                     "program folder (%s), so music symbols "
                                                     "cannot be shown correctly."),
                      "%s", Missing));
}

void TFProgramModule::HideWhatIsNotOffered()
{
  // The editing tool sheets, TSNotes to TSModify.
  for (int I = 0; I <= 10; ++I)
    ToolSheets[I]->SetTabVisible(false);
}

// The output comes first, and one try block covers both, so a failure there also leaves the input
// unchosen. With no inputs the input device is not touched at all.
void TFProgramModule::ChooseMidiDevices()
{
  try {
    int Outputs = MOScore->NumDevs();
    std::vector<std::string> Names = DeviceNames(Outputs, [this](int I) {
      MOScore->SetDeviceID(I);
      return MOScore->ProductName();
    });
    // Device numbers can shift when hardware is plugged in or removed, so the stored name is
    // passed along with the stored number.
    MOScore->SetDeviceID(ChooseStoredDevice(
        ReadRegInteger("Devices", "OutputDevice", 0, SettingsStore()),
        ReadRegString("Devices", "OutputDeviceName", "", SettingsStore()), Names));
    // Stored by WriteDeviceSetting (the settings and first-run dialogs).
    int Inputs = MIScore->NumDevs();
    if (Inputs > 0) {
      Names = DeviceNames(Inputs, [this](int I) {
        MIScore->SetDeviceID(I);
        return MIScore->ProductName();
      });
      MIScore->SetDeviceID(ChooseStoredDevice(
          ReadRegInteger("Devices", "InputDevice", 0, SettingsStore()),
          ReadRegString("Devices", "InputDeviceName", "", SettingsStore()), Names));
    }
  } catch (const std::exception &) {
    // No devices: the program opens all the same.
  }
}

// Each step has its own try block, so a device that refuses the volume does not cost the window
// its navigator, nor a failed navigator its playing panel.
void TFProgramModule::DockingPhaseSteps()
{
  FDockingPhase = true;
  try {
    // The clamp keeps the casts below from wrapping: a stored 65536 becomes 65535 instead of 0,
    // and -1 becomes 0 instead of 65535. The value is shown before it is sent, so the display is
    // right even if the device fails.
    const int Volume = std::clamp(ReadRegInteger("Play", "Volume", 65535, SettingsStore()), 0, 65535);
    ShowStoredVolume(Volume);
    MOScore->SetVolume(std::uint16_t(Volume), std::uint16_t(Volume));
  } catch (const std::exception &) {
  }
  try {
    StartToolForm(tpNavigator);
  } catch (const std::exception &) {
    // The window opens without its navigator.
  }
  try {
    StartToolForm(tpPlaying);
  } catch (const std::exception &) {
    // The window works without the panel; Play shows no times then.
  }
  int Active = ReadRegInteger(Section, "ActiveTool", 0, SettingsStore());
  // A page whose tab is hidden is never brought up.
  if (Active >= 0 && Active < PCTools->GetPageCount() && PCTools->GetPage(Active)->TabVisible())
    SetActiveToolSheet(Active);
  FDockingPhase = false;
}

TFPlaying *TFProgramModule::CreatePlayingPanel()
{
  return CreateForm<TFPlaying>(*this, SettingsStore());
}

void TFProgramModule::SettingApplied(std::string_view Name)
{
  if (Name == "News")
    UpdateNewsCommand();
  else
    ApplySettingToDocuments(Name);
}

void TFProgramModule::Activate()
{
  TForm::Activate();
  UpdateHelperContext(true);
}

void TFProgramModule::Deactivate()
{
  TForm::Deactivate();
  UpdateHelperContext(false);
}

void TFProgramModule::DoShow()
{
  TForm::DoShow();
  if (!FPluginsLoaded) {
    // Set before the work starts, so a second showing, even one caused by the helper opening, does
    // not build the menu again.
    FPluginsLoaded = true;
    LoadPlugins();
    // "Do not open on start" was unchecked, and there are pages to show.
    if (Helper() && FileExists(HelperPageFileName(ProgramFolder(), LMain->Language())))
      AHelperExecute();
  }
}

namespace {

// ProgramFolder must already end in a path delimiter, as the name is simply appended. The search
// ignores case, so a folder called "plugins" is found on a case-sensitive file system too; the
// result is empty when there is none.
std::string PluginsFolder(const std::string &ProgramFolder)
{
  const std::string Found = FindFileCaseInsensitive(ProgramFolder + "Plugins");
  return Found.empty() ? std::string() : IncludeTrailingPathDelimiter(Found);
}

} // namespace

// Without a plug-in folder the menu is still built, from an empty list. The click handler gets
// only the ini name, and PluginMenuClick looks the folder up again.
void TFProgramModule::LoadPlugins()
{
  const std::string Folder = PluginsFolder(FStart.ProgramFolder);
  BuildPluginMenu(*MenuItem("MIPlugins"),
                  Folder.empty() ? std::vector<TPluginEntry>{}
                                 : ReadPluginEntries(Folder, LMain->Language()),
                  [this](const std::string &IniName) { PluginMenuClick(IniName); });
}

void TFProgramModule::PluginMenuClick(const std::string &IniName)
{
  try {
    RunPlugin(PluginsFolder(FStart.ProgramFolder), IniName);
  } catch (const std::exception &) {
    Application().HandleException(this);
  }
}

// A snapshot taken anew for each key. RunShortcut uses the lesson thread and the active page
// unchecked, so a match must come from the state as it is at that moment.
TMainShortcutState TFProgramModule::ShortcutState() const
{
  TMainShortcutState S;
  S.DocumentActive = HasActiveDocument();
  S.LessonRunning = LessonRunning();
  S.TabCount = PCFiles->GetPageCount();
  S.TabActive = PCFiles->ActivePage() != nullptr;
  return S;
}

void TFProgramModule::FormKeyDown(std::uint16_t &Key, TShiftState Shift)
{
  RunShortcut(MainShortcutOf(Key, Shift, ShortcutState()));
}

void TFProgramModule::RunShortcut(const TMainShortcutMatch &Match)
{
  auto Run = [this](const char *Name) {
    if (TAction *A = Action(Name))
      A->Execute();
  };
  switch (Match.Command) {
  case TMainShortcut::None:
    break;
  case TMainShortcut::SetBookmark:
    if (TNvScore *Score = ActiveScore())
      Score->SetBookmark(Match.Number);
    break;
  case TMainShortcut::GotoBookmark:
    if (TNvScore *Score = ActiveScore())
      Score->GotoBookmark(Match.Number);
    break;
  case TMainShortcut::HelpIntroduction:
    ShowHelpTopic("Introduction");
    break;
  case TMainShortcut::StopLesson:
    LessonThread()->Terminate();
    break;
  case TMainShortcut::CompositionProperties:
    Run("ACompositionProperties");
    break;
  case TMainShortcut::ActivateTab:
    PCFiles->SetActivePage(PCFiles->GetPage(Match.Number));
    break;
  case TMainShortcut::NextTab: {
    // Wraps round: with three tabs and index 2 active, (2 + 1) % 3 gives 0, and a single tab leads
    // back to itself. An active page is needed, which also means the count is not zero.
    int Next = (PCFiles->ActivePage()->GetPageIndex() + 1) % PCFiles->GetPageCount();
    PCFiles->SetActivePage(PCFiles->GetPage(Next));
    break;
  }
  case TMainShortcut::PlayOrStop:
    // One key serves both commands, and FPlayShowedPanel alone decides which one runs.
    Run(FPlayShowedPanel ? "AStop" : "APlay");
    break;
  case TMainShortcut::Stop:
    Run("AStop");
    break;
  case TMainShortcut::GotoBegin:
    Run("AGotoBegin");
    break;
  case TMainShortcut::GotoEnd:
    Run("AGotoEnd");
    break;
  }
}

void TFProgramModule::TMainTimer()
{
  TickPanels();
  if (TNvScore *Score = ActiveScore())
    Score->TickWindows();
  // The splash goes at the first tick after the one the window was made in.
  if (Splash() && std::uint32_t(GetTickCountMs()) != FCreationTick)
    CloseSplash();
}

// Items are laid out first, because their rectangles are what is added up. An item with no width
// yet counts as one button, so three visible ones of 26 give 78; hidden items add nothing. All six
// bars must exist by now.
void TFProgramModule::FitToolbarWidths()
{
  for (TKaMenu *Bar : {MTFile, MTEdit, MTTools, MTEditors, MTProgram, MTSettings}) {
    TKaMenuItem &Root = *Bar->Item();
    Root.LayoutMenuItems();
    int Width = 0;
    for (int I = 0; I < Root.GetCount(); ++I)
      if (TKaMenuItem *Item = Root.GetItem(I); Item->Visible()) {
        int W = Item->ItemRect().Width();
        Width += W > 0 ? W : Root.ButtonWidth();
      }
    Bar->SetWidth(Width);
  }
}

void TFProgramModule::DoClose(TCloseAction &Action)
{
  TForm::DoClose(Action);
  FormClose();
}

// Sets FClosed first, so the destructor does not store the layout a second time after a normal
// close. The bounds are written in every state, though PlaceWindow ignores them when the stored
// state is maximized.
void TFProgramModule::FormClose()
{
  FClosed = true;
  TSettingsStore &S = SettingsStore();
  WriteRegString(Section, "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}), S);
  WriteRegString(Section, "WindowState", WindowStateName(WindowState()), S);
  WriteRegString("Tools", "Language", LMain->Language(), S);
  for (TKaTabSheet *Sheet : ToolSheets)
    WriteRegBool(Section, Sheet->Name().substr(2) + "Visible", Sheet->Shown(), S);
  // A floating tool counts by its window.
  for (TToolPanelKind Kind : {tpNavigator, tpPlaying})
    WriteRegBool(Section, ToolPanelSheet(Kind)->Name().substr(2) + "Visible", ToolShown(Kind), S);
  // Stores the page index that DockingPhaseSteps reads at the next start; with no active page the
  // earlier value stays.
  if (TKaTabSheet *Active = PCTools->ActivePage())
    WriteRegInteger(Section, "ActiveTool", Active->GetPageIndex(), S);
}

} // namespace nv
