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
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "model/NvScore.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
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
  FAttachedEditors = ReadRegBool(Name(), "AttachedEditors", true, Store());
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
    auto *Item = new TKaMenuItem(this);
    Root.Add(Item);
    if (Caption == "-") {
      Item->SetKind(ikSeparator);
      Item->SetHeight(6);
    } else {
      Item->SetAction(Command);
      // The inert structure commands carry no caption of their own.
      if (!Command || Command->Caption().empty())
        Item->SetCaption(Caption);
      Item->SetImage(Image);
    }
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
  FMain.UpdateCommandStates();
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
  PEdit->SetBounds(View.Left() + View.Width() - PEdit->Width(), View.Top(), PEdit->Width(),
                   PEdit->Height());
  PEdit->BringToFront();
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
