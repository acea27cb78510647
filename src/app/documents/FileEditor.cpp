#include "app/documents/FileEditor.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "app/documents/ChoosePage.h"
#include "app/documents/DocumentLinks.h"
#include "app/documents/PanelButtons.h"
#include "app/documents/PopupPlacement.h"
#include "app/documents/ProjectTree.h"
#include "app/documents/TreeImages.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "components/controls/KaCharButton.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/HtmlView.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Timer.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Settings.h"
#include "playback/NvMidiOutputHandling.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

constexpr TColor PlayingCursorColor = 0xFF71FF; // RGB(255, 113, 255)
constexpr int TreeWidth = 252;
constexpr int DesignedWidth = 870;
constexpr int DesignedHeight = 640;
constexpr int DefaultSplitHeight = 200;
constexpr int DockedVertOffset = 33;

TPanel *NewPanel(TComponent *Owner, const char *Name, TWinControl *Parent)
{
  auto *P = new TPanel(Owner);
  P->SetName(Name);
  P->SetParent(Parent);
  P->SetBevelOuter(bvNone);
  return P;
}

// A menu entry under Parent: a separator for "-"; otherwise it shows
// Command's caption and state, or Caption when the command has none (the
// inert commands carry no caption of their own).
TKaMenuItem *AddMenuEntry(TComponent *Owner, TKaMenuItem &Parent, const std::string &Caption,
                          TAction *Command = nullptr)
{
  auto *Item = new TKaMenuItem(Owner);
  Parent.Add(Item);
  if (Caption == "-") {
    Item->SetKind(ikSeparator);
    Item->SetHeight(6);
    return Item;
  }
  Item->SetAction(Command);
  if (!Command || Command->Caption().empty())
    Item->SetCaption(Caption);
  return Item;
}

// The entries of the tree's context menu: a caption, the main window's
// command it runs (none for a group caption), its picture, and whether it
// is hidden from the start.
struct TTrackMenuEntry
{
  const char *Caption;
  const char *Command;
  int Image;
  bool Hidden;
};

constexpr TTrackMenuEntry TrackMenuEntries[] = {
    {"Section", nullptr, tiSection, true},
    {"Add section", "AAddPiece", -1, false},
    {"Delete section", "ADeletePiece", -1, false},
    {"Section properties", "APieceProperties", -1, false},
    {"Part", nullptr, tiPart, true},
    {"Add part", "AAddPart", -1, false},
    {"Delete part", "ADeletePart", -1, false},
    {"Part properties", "APartProperties", -1, false},
    {"Staff", nullptr, tiStaff, true},
    {"Add staff", "AAddStaff", -1, false},
    {"Delete staff", "ADeleteStaff", -1, false},
    {"Staff properties", "AStaffProperties", -1, false},
    {"-", nullptr, -1, false},
    {"Hide empty staves", "AHideEmptyStaves", -1, false},
    {"Show empty staves", "AShowEmptyStaves", -1, false},
    {"Voice", nullptr, tiVoice, true},
    {"Add voice", "AAddVoice", -1, false},
    {"Delete voice", "ADeleteVoice", -1, false},
    {"Voice properties", "AVoiceProperties", -1, false},
    {"-", nullptr, -1, false},
    {"Place to two staves", "AVoiceTwoStaves", -1, false},
    {"Place to one staff", "AVoiceOneStaff", -1, false},
};

std::uint8_t MidiByte(int Value)
{
  return std::uint8_t(std::clamp(Value, 0, 127));
}

} // namespace

TFFileEditor::TFFileEditor(TFProgramModule *Main)
    : TForm(Main), FMain(*Main),
      FRoute(*Main->MOScore, [Main] { return Main->MidiOutputHandling().OpenMidiOut(); })
{
  ApplyFormSkin(this, 0);
  FLFileEditor = new TKaFormLanguage(this);
  FLFileEditor->SetName("FLFileEditor");
  // Every tab reads the one record, whatever its numbered form name.
  FLFileEditor->SetFormName("FFileEditor");

  // The designed size: aligned children never grow past their parent's room.
  SetClientWidth(DesignedWidth);
  SetClientHeight(DesignedHeight);
  PClient = NewPanel(this, "PClient", this);
  PClient->SetAlign(alClient);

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
  SLeft->SetLeft(TreeWidth);
  SLeft->SetWidth(5);
  SLeft->SetColor(TColor(13465088));
  SLeft->OnMoved = [this](TObject *) {
    WriteRegInteger(Name(), "LeftPanel", PVTracks->Width(), Store());
  };

  PEditor = NewPanel(this, "PEditor", PClient);
  PEditor->SetAlign(alClient);

  NvScore = new TNvScore(this);
  NvScore->SetName("NvScore");
  ApplyDocumentDefaults(*NvScore);
  NvScore->SetNoteNames(std::string(NoteLetters.begin(), NoteLetters.end()));
  NvScore->SetFlazholetName(Main->FlazholetName());
  NvScore->SetFrameOrientation(TNvFrameOrientation(Main->FrameOrientation()));
  NvScore->SetTabulatureStyle(TNvTabulatureStyle(Main->TabulatureStyle()));
  NvScore->SetAddState(TNvAddState(Main->AddState()));
  ConnectDocumentHost(*NvScore, *this);

  // The tree hears the score's items from the first one the reader reports.
  FTree = std::make_unique<TProjectTree>(*PVTracks, FLFileEditor);
  FTree->SetScore(NvScore);
  FTree->UpdateCommandStates = [this] { FMain.UpdateCommandStates(); };
  FTree->RunProperties = [this](const std::string &Command) {
    if (TAction *A = FMain.Action(Command))
      A->Execute();
  };
  FTree->PopupContextMenu = [this](TPoint P) {
    CMTracks->Popup(P.X, P.Y, true, PClient->Parent());
  };

  // The view is attached before the score loads: the readers lay the
  // document out through it.
  NvWindow = new TNvWindow(this);
  NvWindow->SetName("NvWindow");
  NvWindow->SetParent(PEditor);
  NvWindow->SetAlign(alClient);
  NvWindow->SetCursorColor(clYellow);
  // Room above for the tree switch and left of the page bar for the view
  // switches.
  NvWindow->SetVertOffset(24);
  NvWindow->SetButtonsOffset(90);
  NvWindow->SetScore(NvScore);
  WireView(*NvWindow);
  NvWindow->OnGotoLink = [this](TObject *, const std::string &Link) {
    FollowLink(
        Link, FFileName,
        {[this](const std::string &Path) { FMain.OpenDocument(Path, false); }, OpenExternalLink});
  };
  NvWindow->OnGetRuleButton = [this](TObject *, int Marker) { return RuleButtonHint(Marker); };
  NvWindow->OnGetPageButton = [this](TObject *, int Item) { return PageButtonHint(Item); };
  NvWindow->OnSetFocus = [this](TObject *Sender) {
    FFocusedView = dynamic_cast<TNvWindow *>(Sender);
    FMain.UpdateCommandStates();
  };
  FTree->SetMainView(NvWindow);

  SEditor = new TSplitter(this);
  SEditor->SetName("SEditor");
  SEditor->SetParent(PEditor);
  SEditor->SetAlign(alBottom);
  SEditor->SetHeight(5);
  SEditor->SetColor(TColor(13465088));
  SEditor->SetVisible(false);
  PEdit = NewPanel(this, "PEdit", PEditor);
  PEdit->SetBounds(0, 0, 32, 16);
  PEdit->SetVisible(false);
  CBUnttachEditor = NewPanelButton(this, PEdit, "CBUnttachEditor", "Window", "^", 0);
  CBUnttachEditor->OnClick = [this](TObject *) { SetAttachedEditors(false); };
  CBCloseEdit = NewPanelButton(this, PEdit, "CBCloseEdit", "Close editor", "x", 16);
  // The editing tool bars are never shown; PSplit only stands for a docked
  // view, PVelocity is hidden with it.
  // They hold no buttons here: they take no room over the views.
  PSplit = NewPanel(this, "PSplit", PClient);
  PSplit->SetBounds(0, 0, 0, 16);
  PSplit->SetVisible(false);
  PVelocity = NewPanel(this, "PVelocity", PClient);
  PVelocity->SetBounds(0, 0, 0, 16);
  PVelocity->SetVisible(false);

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
  ASolo->OnExecute = [this](TObject *) { FTree->ASoloExecute(); };
  BuildTrackMenu();
  BuildWindowMenu();
  BuildSwitchPanels();

  TFileEditor = new TTimer(this);
  TFileEditor->SetName("TFileEditor");
  TFileEditor->SetInterval(10);
  TFileEditor->SetEnabled(false);
  TFileEditor->OnTimer = [this](TObject *) { TFileEditorTimer(); };
}

TFFileEditor::~TFFileEditor()
{
  TFileEditor->SetEnabled(false);
  if (NvWindow->Playing() || NvWindow->PlayThread())
    NvWindow->StopPlay();
  while (!FSecondViews.empty())
    FreeSecondView(FSecondViews.back());
  // The tree goes first: it clears the references the items keep to its rows.
  FTree.reset();
  DisconnectDocumentHost(*NvScore);
}

void TFFileEditor::DoCreate()
{
  // The section is the form's name, unique only once the form is named.
  const int Left = ReadRegInteger(Name(), "LeftPanel", TreeWidth, Store());
  PVTracks->SetWidth(std::max(Left, 0));
  FLeftWidth = ReadRegInteger(Name(), "LeftWidth", TreeWidth, Store());
  if (TreeShown())
    FLeftWidth = PVTracks->Width();
  SBShowInstruments->SetVisible(!TreeShown());
  SBHideInstruments->SetVisible(TreeShown());
  FAttachedEditors = ReadRegBool(Name(), "AttachedEditors", true, Store());
  NvWindow->SetDataStyle(ReadRegInteger("Score", "ViewStyle", 0, Store()) == 1 ? dsActiveVoice
                                                                               : dsAll);
  NvWindow->SetNoteShow(ReadRegBool("Score", "NoteShow", false, Store()));
  const bool Vertical = FMain.PCTools->Align() == alLeft || FMain.PCTools->Align() == alRight;
  UpdateToolButtons(Vertical, Vertical ? FMain.PCTools->Width() : FMain.PCTools->Height());
  TForm::DoCreate();
}

TSettingsStore &TFFileEditor::Store() const
{
  return FMain.SettingsStore();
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
    if (Caption != "-")
      Item->SetImage(Image);
    Item->SetVisible(!Hidden);
  };
  Add("Move up", tiMoveUp, true, AMoveUp);
  Add("Move down", tiMoveDown, true, AMoveDown);
  Add("-", -1, true, nullptr);
  for (const TTrackMenuEntry &E : TrackMenuEntries)
    Add(E.Caption, E.Image, E.Hidden, E.Command ? FMain.Action(E.Command) : nullptr);
  Add("-", -1, true, nullptr);
  Add("Solo", -1, false, ASolo);
}

void TFFileEditor::WireView(TNvWindow &View)
{
  FRoute.Attach(View);
  View.OnStopPlay = [this](TObject *) { FRoute.SetStopRequested(true); };
  View.OnZoomChanged = [this](TObject *) { FMain.UpdateCommandStates(); };
  View.OnActiveChanged = [this](TObject *Sender) { NvWindowActiveChanged(Sender); };
  View.OnChoosePage = [this](TObject *) { NvWindowChoosePage(); };
  View.OnMouseDown = [this, &View](TObject *, TMouseButton Button, TShiftState, int X, int Y) {
    NvWindowMouseDown(Button, X, Y, View);
  };
}

void TFFileEditor::NvWindowActiveChanged(TObject *Sender)
{
  if (!FTree->NvWindowActiveChanged(Sender))
    return;
  FMain.UpdateNavigator();
  FTree->EnableTreeRows();
  FMain.ShowPlayTimes();
}

void TFFileEditor::SetFileName(const std::string &Path)
{
  if (SameText(Path, FFileName))
    return;
  FFileName = Path;
  FOpenedFileName = Path;
  SetCaption(std::filesystem::path(Path).stem().string());
  LoadFile();
}

void TFFileEditor::LoadFile()
{
  NvScore->LoadFromFile(FFileName);
  // From now on an imported file is a document of that name.
  FFileName = std::filesystem::path(FFileName).replace_extension(".sfd").string();
  FModified = false;
  FLoadTick = std::uint32_t(GetTickCountMs());
  CBPiece->SetDown(NvScore->ViewStyle() == vsComposition);
  CBPart->SetDown(NvScore->ViewStyle() == vsPart);
  FTree->EnableTreeRows();
}

TNvWindow *TFFileEditor::GetActiveView()
{
  return dynamic_cast<TNvWindow *>(NvScore->ActiveWindow());
}

int TFFileEditor::GetZoom()
{
  TNvWindow *View = GetActiveView();
  return View ? View->Zoom() : 100;
}

void TFFileEditor::SetZoom(int Value)
{
  if (TNvWindow *View = GetActiveView())
    View->SetZoom(Value);
}

void TFFileEditor::SetNoteNames(const std::string &Letters)
{
  NvScore->SetNoteNames(Letters);
}

void TFFileEditor::StartPlayback()
{
  TNvWindow *View = GetActiveView();
  if (!View)
    return;
  View->SetMetronome(FMain.PlayMetronome());
  View->SetMetronomeBytes({MidiByte(FMain.FirstVelocity()), MidiByte(FMain.OtherVelocity()),
                           MidiByte(FMain.FirstChannel()), MidiByte(FMain.OtherChannel()),
                           MidiByte(FMain.FirstTembr()), MidiByte(FMain.OtherTembr())});
  FRoute.SetStopRequested(false);
  View->StartPlay();
  TFileEditor->SetEnabled(true);
  View->SetCursorType(ctPiece);
  View->SetCursorColor(PlayingCursorColor);
}

void TFFileEditor::StopPlayback()
{
  TFileEditor->SetEnabled(false);
  if (TNvWindow *View = GetActiveView()) {
    View->SetCursorType(ctStaff);
    View->SetCursorColor(clYellow);
    View->StopPlay();
    View->Invalidate();
  }
}

bool TFFileEditor::CloseEditor()
{
  StopPlayback();
  Close();
  return true;
}

void TFFileEditor::TFileEditorTimer()
{
  if (FRoute.StopRequested()) {
    FRoute.SetStopRequested(false);
    // The command itself, not its action: the end of the music stops also
    // when the command states were updated after the view had finished.
    FMain.AStopExecute();
    return;
  }
  TNvWindow *View = GetActiveView();
  if (!View || !View->Playing())
    return;
  try {
    View->FollowPlayback();
  } catch (const std::exception &) {
    // The next tick tries again.
  }
  if (View->Playing())
    FMain.ShowPlayTime();
}

void TFFileEditor::ScoreChanged(TObject *)
{
  FModified = true;
  FMain.UpdateCommandStates();
  FMain.ShowTotalTime();
  FTree->EnableTreeRows();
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

TNvDynamicsSettings TFFileEditor::DynamicsSettings() const
{
  const TFProgramModule &M = FMain;
  TNvDynamicsSettings S;
  const std::array<int, 13> Levels = {
      M.Piano(),        M.Pianissimo(), M.PianoPianissimo(), M.MezzoPiano(),      M.FortePiano(),
      M.MezzoForte(),   M.Forte(),      M.Fortissimo(),      M.ForteFortissimo(), M.SForzato(),
      M.ExtraForzato(), M.Forzando(),   M.SForzando()};
  std::copy(Levels.begin(), Levels.end(), S.Levels);
  S.Crechendo = M.Crechendo();
  S.Diminuendo = M.Diminuendo();
  S.Accentus = M.Accentus();
  S.Bracket = M.Bracket();
  S.Tremolo = M.Tremolo();
  S.Staccato = M.Staccato();
  S.Arpeggio = M.Arpeggio();
  S.Fermata = M.Fermata();
  S.ETremolo = M.ETremolo();
  S.ETrill = M.ETrill();
  return S;
}

int TFFileEditor::GetDinamics(TObject *, int ItemType, int Kind)
{
  return DynamicsAnswer(DynamicsSettings(), ItemType, Kind);
}

int TFFileEditor::GetEffects(TObject *, int ItemType, int)
{
  return EffectsAnswer(DynamicsSettings(), ItemType);
}

void TFFileEditor::Recalculated(TObject *)
{
  FMain.RepaintNavigator();
}

void TFFileEditor::ActiveWindowChanged(TObject *)
{
  if (TNvWindow *View = GetActiveView()) {
    CBSelecting->SetDown(View->DataStyle() == dsActiveVoice);
    CBNoteShow->SetDown(View->NoteShow());
  }
  FMain.UpdateCommandStates();
}

std::string TFFileEditor::RuleButtonHint(int Marker) const
{
  // Staff left and right edge, staff top, measure end, cursor, staff top offset.
  static constexpr int Strings[] = {63, 64, 67, 65, 66, 75};
  if (Marker < 1 || Marker > 6)
    return "";
  return FLFileEditor->GetString(Strings[Marker - 1]);
}

std::string TFFileEditor::PageButtonHint(int Item) const
{
  const auto CommandCaption = [this](const char *Name) {
    const TAction *A = FMain.Action(Name);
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

// ------------------------------------------------------------ switches

void TFFileEditor::BuildSwitchPanels()
{
  PBottomHide = NewPanel(this, "PBottomHide", PEditor);
  PBottomHide->SetBounds(4, 0, 80, 16);
  SBShowTools = NewPanelButton(this, PBottomHide, "SBShowTools", "Show tools panel", "^", 0);
  SBShowTools->OnClick = [this](TObject *) { SBShowToolsClick(); };
  SBHideTools = NewPanelButton(this, PBottomHide, "SBHideTools", "Hide tools panel", "v", 0);
  SBHideTools->OnClick = [this](TObject *) { SBHideToolsClick(); };
  CBPiece = NewPanelButton(this, PBottomHide, "CBPiece", "Entire composition", "C", 16);
  CBPiece->SetGroupIndex(1);
  CBPiece->SetDown(true);
  CBPiece->OnClick = [this](TObject *) { CBPieceClick(); };
  CBPart = NewPanelButton(this, PBottomHide, "CBPart", "Active part only", "P", 32);
  CBPart->SetGroupIndex(1);
  CBPart->OnClick = [this](TObject *) { CBPartClick(); };
  CBSelecting = NewPanelButton(this, PBottomHide, "CBSelecting", "Gray inactive items", "G", 48);
  CBSelecting->SetGroupIndex(2);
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
  CBClose->OnClick = [this](TObject *) {
    if (TAction *A = FMain.Action("AClose"))
      A->Execute();
  };

  PEditor->OnResize = [this](TObject *) { PlaceSmallPanels(); };
  PlaceSmallPanels();
}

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
  PEdit->SetLeft(NvWindow->Left() + NvWindow->Width() - PEdit->Width());
  PEdit->SetTop(NvWindow->Top() + NvWindow->Height() +
                (SEditor->Visible() ? SEditor->Height() : 0));
  for (TPanel *P : {PBottomHide, PRightHide, PLeftHide, PTopRight, PEdit})
    P->BringToFront();
}

bool TFFileEditor::TreeShown() const
{
  return PVTracks->Width() > 0;
}

void TFFileEditor::SBShowInstrumentsClick()
{
  const int Width = std::max(FLeftWidth, 30);
  PVTracks->SetWidth(Width);
  WriteRegInteger(Name(), "LeftPanel", Width, Store());
  SBShowInstruments->SetVisible(false);
  SBHideInstruments->SetVisible(true);
}

void TFFileEditor::SBHideInstrumentsClick()
{
  FLeftWidth = PVTracks->Width();
  WriteRegInteger(Name(), "LeftWidth", FLeftWidth, Store());
  PVTracks->SetWidth(0);
  WriteRegInteger(Name(), "LeftPanel", 0, Store());
  SBShowInstruments->SetVisible(true);
  SBHideInstruments->SetVisible(false);
}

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
  const int Size = FMain.ToolsHeight() > 0 ? FMain.ToolsHeight() : 110;
  SetToolPanelSize(*FMain.PCTools, Size);
  UpdateToolButtons(ToolPanelAtTheSide(*FMain.PCTools), Size);
}

void TFFileEditor::SBHideToolsClick()
{
  SetToolPanelSize(*FMain.PCTools, 0);
  UpdateToolButtons(ToolPanelAtTheSide(*FMain.PCTools), 0);
}

void TFFileEditor::ShowStandAloneSections(bool Value)
{
  for (int I = 0; I < PVTracks->GetCount(); ++I) {
    TKaPropertyNode *Row = PVTracks->GetNode(I);
    if (auto *Piece = static_cast<TNvPiece *>(Row->Data()); Piece && Piece->StandAlone())
      Row->SetVisible(Value);
  }
}

void TFFileEditor::CBPieceClick()
{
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
  WriteRegInteger("Score", "ViewStyle", CBSelecting->Down() ? 1 : 0, Store());
}

void TFFileEditor::CBNoteShowClick()
{
  if (TNvWindow *View = GetActiveView())
    View->SetNoteShow(CBNoteShow->Down());
  WriteRegBool("Score", "NoteShow", CBNoteShow->Down(), Store());
}

// ------------------------------------------------------------ view menu

namespace {

// The editing entries of the views' menu: there for the language files and
// lessons, hidden.
constexpr const char *HiddenEditEntries[] = {"Move up",
                                             "Move down",
                                             "Edit text",
                                             "Edit image",
                                             "Edit lyric",
                                             "Edit inscription",
                                             "Edit instrument name",
                                             "Edit tempo",
                                             "Edit chord",
                                             "Edit barre",
                                             "Edit grace notes",
                                             "Edit Duplet, Triplet, Quadruplet",
                                             "Edit flajolet",
                                             "Edit link",
                                             "Action",
                                             "Duration",
                                             "Point"};

} // namespace

void TFFileEditor::BuildWindowMenu()
{
  CMWindow = new TKaContextMenu(this);
  CMWindow->SetName("CMWindow");
  CMWindow->SetImages(FMain.ILProgram);
  const auto Add = [this](TKaMenuItem &Parent, const std::string &Caption) {
    return AddMenuEntry(this, Parent, Caption);
  };
  TKaMenuItem &Root = *CMWindow->Item();
  for (const char *Caption : HiddenEditEntries)
    Add(Root, Caption)->SetVisible(false);
  for (const char *Caption : {"Edit clef", "Edit Key Signature", "Edit repeat", "Insert Object"})
    Add(Root, Caption);
  Add(Root, "-");
  // The clipboard, measure and page entries show the main window's commands.
  for (const char *Command : {"ACut", "ACopy", "APaste", "-", "AAddMeasure", "ADeleteMeasure", "-",
                              "AAddPage", "ADeletePage"}) {
    const std::string Name = Command;
    AddMenuEntry(this, Root, Name == "-" ? Name : Name.substr(1), FMain.Action(Name));
  }
  Add(Root, "-");
  TKaMenuItem &Goto = *Add(Root, "Goto Bookmarks");
  TKaMenuItem &Toggle = *Add(Root, "Toggle Bookmarks");
  for (int N = 0; N < 10; ++N) {
    const std::string Caption = "Bookmark " + std::to_string(N);
    TKaMenuItem *G = Add(Goto, Caption);
    G->SetKind(ikCheckBox);
    G->SetShortCutText("Ctrl+" + std::to_string(N));
    G->OnClick = [this, N](TObject *) { NvScore->GotoBookmark(N); };
    TKaMenuItem *T = Add(Toggle, Caption);
    T->SetKind(ikCheckBox);
    T->SetShortCutText("Ctrl+Shift+" + std::to_string(N));
    T->OnClick = [this, N](TObject *) { NvScore->SetBookmark(N); };
  }
  TKaMenuItem &Fret = *Add(Root, "Fret");
  Fret.SetVisible(false);
  for (int N = 0; N < 24; ++N) {
    TKaMenuItem *F = Add(Fret, std::to_string(N));
    F->SetKind(ikCheckBox);
    F->OnClick = [this, N](TObject *) {
      if (TNvWindow *View = GetActiveView())
        View->SetCursorFret(std::uint8_t(N));
    };
  }
}

TKaMenuItem *TFFileEditor::BookmarkEntry(bool Toggle, int N) const
{
  TKaMenuItem &Root = *CMWindow->Item();
  for (int I = 0; I < Root.GetCount(); ++I)
    if (Root.GetItem(I)->Caption() == (Toggle ? "Toggle Bookmarks" : "Goto Bookmarks"))
      return Root.GetItem(I)->GetItem(N);
  return nullptr;
}

void TFFileEditor::NvWindowMouseDown(TMouseButton Button, int X, int Y, TNvWindow &View)
{
  if (Button != mbRight)
    return;
  for (int N = 0; N < 10; ++N) {
    const bool Set = NvScore->IsBookmarkSet(N);
    BookmarkEntry(false, N)->SetChecked(Set);
    BookmarkEntry(true, N)->SetChecked(Set);
  }
  const TPoint At = View.ClientToScreen(TPoint{X, Y});
  CMWindow->Popup(At.X, At.Y);
}

// ---------------------------------------------------------- second views

int TFFileEditor::SplitHeight() const
{
  return ReadRegInteger(Name(), "SplitHeight", DefaultSplitHeight, Store());
}

TFWindow *TFFileEditor::HostFormOf(const TNvWindow *View) const
{
  for (const auto &[V, W] : FHostForms)
    if (V == View)
      return W;
  return nullptr;
}

void TFFileEditor::DockView(TNvWindow &View)
{
  if (TFWindow *W = HostFormOf(&View); W && W->Visible()) {
    FMoving = true;
    W->Close();
    FMoving = false;
  }
  View.SetParent(PEditor);
  View.SetAlign(alBottom);
  View.SetHeight(SplitHeight());
  View.SetVertOffset(DockedVertOffset);
  SEditor->SetTop(View.Top() - SEditor->Height());
  SEditor->SetVisible(true);
  PSplit->SetVisible(true);
  PEdit->SetVisible(true);
  PlaceSmallPanels();
}

void TFFileEditor::FloatView(TNvWindow &View)
{
  TFWindow *W = HostFormOf(&View);
  if (!W) {
    W = CreateForm<TFWindow>(this, &Store());
    FHostForms.emplace_back(&View, W);
  }
  View.SetParent(W);
  View.SetAlign(alClient);
  View.SetVertOffset(0);
  W->SetHost(this, &View);
  W->Show();
}

void TFFileEditor::FreeSecondView(TNvWindow *View)
{
  FSecondViews.erase(std::remove(FSecondViews.begin(), FSecondViews.end(), View),
                     FSecondViews.end());
  if (NvScore->ActiveWindow() == View)
    NvScore->SetActiveWindow(NvWindow);
  TFWindow *W = HostFormOf(View);
  std::erase_if(FHostForms, [View](const auto &E) { return E.first == View; });
  delete View;
  if (W) {
    W->SetHost(nullptr, nullptr);
    delete W;
  }
}

void TFFileEditor::ToggleSplitView()
{
  if (!FSecondViews.empty()) {
    TNvWindow *View = FSecondViews.front();
    WriteRegInteger(Name(), "SplitHeight", View->Height(), Store());
    FreeSecondView(View);
    SEditor->SetVisible(false);
    PSplit->SetVisible(false);
    PEdit->SetVisible(false);
    NvScore->SetActiveWindow(NvWindow);
    WriteRegInteger(Name(), "Editor", 0, Store());
    return;
  }
  auto *View = new TNvWindow(this);
  FSecondViews.push_back(View);
  if (FAttachedEditors)
    DockView(*View);
  else
    FloatView(*View);
  View->SetScore(NvScore);
  WireView(*View);
  View->SetCursorColor(NvWindow->CursorColor());
  View->SetButtonsOffset(NvWindow->ButtonsOffset());
  WriteRegInteger(Name(), "Editor", 20, Store());
}

void TFFileEditor::SetAttachedEditors(bool Value)
{
  if (Value == FAttachedEditors)
    return;
  FAttachedEditors = Value;
  if (Value) {
    // The last view is kept docked; the others go with their windows.
    std::vector<TNvWindow *> Views = FSecondViews;
    for (auto It = Views.rbegin(); It != Views.rend(); ++It)
      if (It == Views.rbegin())
        DockView(**It);
      else
        FreeSecondView(*It);
    PVelocity->SetVisible(false);
  } else {
    for (TNvWindow *View : FSecondViews)
      FloatView(*View);
    PSplit->SetVisible(false);
    SEditor->SetVisible(false);
    PEdit->SetVisible(false);
  }
  WriteRegBool(Name(), "AttachedEditors", Value, Store());
}

void TFFileEditor::MoveSecondViewLast(TNvWindow *View)
{
  auto It = std::find(FSecondViews.begin(), FSecondViews.end(), View);
  if (It != FSecondViews.end())
    std::rotate(It, It + 1, FSecondViews.end());
}

void TFFileEditor::SecondViewClosed(TNvWindow *View)
{
  if (FMoving)
    return;
  FSecondViews.erase(std::remove(FSecondViews.begin(), FSecondViews.end(), View),
                     FSecondViews.end());
  // A hidden view must neither stay the one that Play and the cursor
  // commands act on nor be laid out again: it goes with its window once the
  // close has run.
  if (NvScore->ActiveWindow() == View)
    NvScore->SetActiveWindow(NvWindow);
  if (View && (View->Playing() || View->PlayThread()))
    View->StopPlay();
  if (TFWindow *W = HostFormOf(View)) {
    std::erase_if(FHostForms, [View](const auto &E) { return E.first == View; });
    W->SetHost(nullptr, nullptr);
    W->Release();
  }
  FMain.UpdateCommandStates();
}

TFChoosePage *TFFileEditor::NvWindowChoosePage()
{
  TNvWindow *View = GetActiveView();
  if (!View)
    View = NvWindow;
  auto *Chooser = CreateForm<TFChoosePage>(nullptr);
  Chooser->SetPage(View->Cursor().Page);
  Chooser->SetPageCount(NvScore->PageCount);
  PlacePopupBelow(*NvWindow, *Chooser);
  const int ButtonRight = View->GetChoosePageButtonRight();
  if (Chooser->Width() < ButtonRight)
    Chooser->SetLeft(Chooser->Left() + ButtonRight - Chooser->Width());
  Chooser->OnPageChosen = [this](TFChoosePage &C) { ChoosePageDone(C); };
  Chooser->Show();
  return Chooser;
}

void TFFileEditor::ChoosePageDone(TFChoosePage &Chooser)
{
  if (TNvWindow *View = GetActiveView())
    View->SetActivePage(Chooser.GetPage());
}

std::string TFFileEditor::ParceLink(TObject *, const std::string &Link)
{
  return LinkDisplayText(Link, [this](TLinkWord W) { return FLFileEditor->GetString(int(W)); });
}

} // namespace nv
