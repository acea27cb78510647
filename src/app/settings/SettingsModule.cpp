/*
 * Shows the program's settings on a five-page dialog and writes them back on Ok. The constructor
 * builds the controls, fills the device lists, restores position and page, and then puts the
 * stored values into the controls. Three sets of values work together: FOriginal is what was read
 * at the start, FBase what was last put into the controls, and FShown what the controls gave back
 * right after that. EditedValues merges the user's changes from these into a new set, which
 * Default resets for one page and Ok applies against FOriginal. Devices take a separate path
 * through FHost and the settings store.
 */
#include "app/settings/SettingsModule.h"

#include "app/dialogs/ChooseTembr.h"
#include "app/dialogs/ModalAnswer.h"
#include "app/main/WindowPlacement.h"
#include "components/controls/KaCharButton.h"
#include "components/controls/MessageBlock.h"
#include "components/notebook/KaPageControl.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "components/text/Routins.h"
#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/ExternalPrograms.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

namespace {

constexpr int kClientWidth = 441;
constexpr int kClientHeight = 468;
// The metronome's note values, quarter to 64th, and their glyphs.
constexpr int kDurations[5] = {128, 64, 32, 16, 8};
constexpr std::uint8_t kDurationGlyphs[5] = {44, 45, 46, 47, 48};
const char *const kDurationNames[5] = {"CBDur4", "CBDur8", "CBDur16", "CBDur32", "CBDur64"};

// Named, so that the language files reach its caption.
TLabel *Label(TComponent *Owner, TWinControl *Parent, const std::string &Name, int Left, int Top,
              const std::string &Text)
{
  auto *L = new TLabel(Owner);
  L->SetName(Name);
  L->SetParent(Parent);
  L->SetBounds(Left, Top, 120, 18);
  L->SetCaption(Text);
  return L;
}

// Lists channels 0 to 15, so that the item index is the channel value itself and ShowValues and
// ControlValues need no conversion.
TComboBox *ChannelList(TComponent *Owner, TWinControl *Parent, const std::string &Name, int Left,
                       int Top)
{
  auto *List = MakeControl<TComboBox>(Owner, Parent, Name, Left, Top, 60, 22);
  List->SetStyle(csDropDownList);
  for (int C = 0; C < 16; ++C)
    List->Items().Add(std::to_string(C));
  return List;
}

// The key-name fields' component names in field order.
std::string KeyFieldName(int Field)
{
  static const char *const Runs[4] = {"ETDJ", "ETBJ", "ETDI", "ETBI"};
  // The first field of each mode has no sharps or flats and would otherwise get a number 0, so
  // both are named apart.
  if (Field == 0)
    return "ETJ";
  if (Field == 15)
    return "ETI";
  // The 30 fields are two modes of 15. Field 10 gives mode 0, position 10, run 1 and so "ETBJ3";
  // field 18 gives mode 1, position 3, run 2 and so "ETDI3".
  const int Mode = Field / 15;
  const int InMode = Field % 15; // 1..7 sharps, 8..14 flats
  const int Run = Mode * 2 + (InMode > 7 ? 1 : 0);
  return Runs[Run] + std::to_string(InMode > 7 ? InMode - 7 : InMode);
}

} // namespace

TFSettingsModule::TFSettingsModule(TComponent *AOwner, TSettingsDialogHost Host)
    : TForm(AOwner), FHost(std::move(Host))
{
  SetName("FSettingsModule");
  SetCaption("Settings");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  SetPosition(poScreenCenter);
  // Lets the form see keys before the focused control does, which the F1 handler below needs.
  SetKeyPreview(true);
  FLSettingsModule = new TKaFormLanguage(this);
  FLSettingsModule->SetName("FLSettingsModule");
  // Must come before the skin, the device lists and the values, all of which work on finished
  // controls.
  BuildControls();
  ApplyFormSkin(this, 0);

  FillDeviceList(*CBInput, FHost.Input);
  FillDeviceList(*CBOutput, FHost.Output);

  TSettingsStore &Store = FHost.Settings.SettingsStore();
  // The present bounds serve as the fallback. Of the result just the position is used, because the
  // dialog keeps the size set above.
  const TStoredBounds Stored = ParseStoredBounds(ReadRegString(Name(), "Bounds", "", Store),
                                                 {Left(), Top(), Width(), Height()});
  SetLeft(Stored.Left);
  SetTop(Stored.Top);
  int Page = ReadRegInteger(Name(), "PageIndex", 0, Store);
  // A stored index may be out of range or name a hidden page; the first page is opened then.
  if (Page < 0 || Page >= PCSettings->GetPageCount() || !PCSettings->GetPage(Page)->Visible())
    Page = 0;
  // Through no page, so that the notebook lays its pages out again: the
  // pages added after the first one would cover it otherwise.
  PCSettings->SetActivePage(nullptr);
  PCSettings->SetActivePage(PCSettings->GetPage(Page));
  // Called directly too, so that the Default button suits the starting page without depending on a
  // report from the notebook.
  PageChanged();

  // FOriginal stays as read until the dialog ends, because Ok compares against it. FBase moves on
  // with each ShowValues.
  FOriginal = ReadSettingsValues(FHost.Settings);
  FBase = FOriginal;
  ShowValues(FOriginal);

  // Needs both buttons to exist, since it takes over their clicks and sets which of them is
  // visible.
  FTestButtons = std::make_unique<TTestButtons>(this, *BBTest, *BBStop, FHost);
  FVolumeProgram = VolumeControlProgram();
  BBVolume->SetVisible(!FVolumeProgram.empty());

  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
    if (Key == VK_F1 && FHost.ShowHelp) {
      FHost.ShowHelp("ProgSettings");
      // A zero key marks the press as used, so it goes no further.
      Key = 0;
    }
  };
}

// Runs however the dialog was closed, so position and page are remembered after Cancel as well.
TFSettingsModule::~TFSettingsModule()
{
  TSettingsStore &Store = FHost.Settings.SettingsStore();
  WriteRegString(Name(), "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}), Store);
  if (TKaTabSheet *Active = PCSettings->ActivePage())
    WriteRegInteger(Name(), "PageIndex", Active->GetPageIndex(), Store);
  // Dropped here, while the buttons and the FHost it refers to still exist.
  FTestButtons.reset();
}

void TFSettingsModule::BuildControls()
{
  PCSettings = MakeControl<TKaPageControl>(this, this, "PCSettings", 0, 0, kClientWidth, 424);
  PCSettings->PageSetting().SetOrientation(poBottom);
  PCSettings->PageSetting().SetDoubleSheet(false);
  PCSettings->OnPageChange = [this](TObject *) { PageChanged(); };
  auto Sheet = [this](const std::string &Name, const std::string &Caption) {
    auto *S = new TKaTabSheet(this);
    S->SetName(Name);
    S->SetCaption(Caption);
    return S;
  };
  TSGeneral = Sheet("TSGeneral", "General");
  TSDevices = Sheet("TSDevices", "Devices");
  TSRecord = Sheet("TSRecord", "Record/Play");
  TSMusic = Sheet("TSMusic", "Music");
  TSSound = Sheet("TSSound", "Sound Effects");

  CBNews = MakeControl<TCheckBox>(this, TSGeneral, "CBNews", 16, 16, 200, 20, "Get news");
  BuildDevicesPage();
  BuildRecordPage();
  BuildMusicPage();
  // The pages join the notebook after their controls are built. This order gives the page indexes,
  // which ActivePage casts to TSettingsPage, so it must match the order of that enumeration.
  for (TKaTabSheet *Page : {TSGeneral, TSDevices, TSRecord, TSMusic, TSSound})
    Page->SetPageControl(PCSettings);

  // Gives 468 - 36 = 432, which is 8 pixels below the notebook's end at 424.
  const int Y = kClientHeight - 36;
  BBHelp = MakeControl<TButton>(this, this, "BBHelp", 8, Y, 80, 26, "Help");
  BBHelp->OnClick = [this](TObject *) {
    if (FHost.ShowHelp)
      FHost.ShowHelp("ProgSettings");
  };
  BBDefault = MakeControl<TButton>(this, this, "BBDefault", 96, Y, 80, 26, "Default");
  BBDefault->OnClick = [this](TObject *) { BBDefaultClick(); };
  BBOk = MakeControl<TButton>(this, this, "BBOk", 264, Y, 80, 26, "&Ok");
  // Enter presses Ok and Esc presses Cancel.
  BBOk->SetDefault(true);
  BBOk->OnClick = [this](TObject *) { BBOkClick(); };
  BBCancel = MakeControl<TButton>(this, this, "BBCancel", 352, Y, 80, 26, "Cancel");
  BBCancel->SetCancel(true);
  // Cancel has no handler of its own: the modal result closes the dialog and the edited values are
  // dropped.
  BBCancel->SetModalResult(mrCancel);
}

void TFSettingsModule::BuildDevicesPage()
{
  Label(this, TSDevices, "LInput", 16, 16, "Input");
  CBInput = MakeControl<TComboBox>(this, TSDevices, "CBInput", 16, 36, 300, 22);
  CBInput->SetStyle(csDropDownList);
  Label(this, TSDevices, "LOutput", 16, 70, "Output");
  CBOutput = MakeControl<TComboBox>(this, TSDevices, "CBOutput", 16, 90, 300, 22);
  CBOutput->SetStyle(csDropDownList);
  // The choice reaches the output at once, so that Test plays on the device shown in the list. The
  // port is closed first, before the device number changes under it. Storing the choice is left to
  // BBOkClick.
  CBOutput->OnChange = [this](TObject *) {
    if (FHost.CloseOutput)
      FHost.CloseOutput();
    ChooseDevice(FHost.Output, CBOutput->ItemIndex());
  };
  // Test and Stop share one place; TTestButtons shows one of them at a time.
  BBTest = MakeControl<TButton>(this, TSDevices, "BBTest", 324, 88, 80, 26, "Test");
  BBStop = MakeControl<TButton>(this, TSDevices, "BBStop", 324, 88, 80, 26, "Stop");
  BBVolume = MakeControl<TButton>(this, TSDevices, "BBVolume", 16, 130, 140, 26, "Volume control");
  // The program name is read at the click, because the constructor looks it up after the controls
  // are built.
  BBVolume->OnClick = [this](TObject *) { StartProgram(FVolumeProgram); };
}

void TFSettingsModule::BuildRecordPage()
{
  auto *Group =
      MakeControl<TGroupBox>(this, TSRecord, "GBMetronome", 8, 8, 420, 210, " Metronome ");
  for (int I = 0; I < 5; ++I) {
    auto *B = MakeControl<TKaCharButton>(this, Group, kDurationNames[I], 16 + I * 40, 24, 34, 40);
    B->Font().SetName("Orlenza Symbols");
    B->Font().SetSize(20);
    B->SetByte(kDurationGlyphs[I]);
    B->SetPosX(10);
    B->SetPosY(-12);
    // A common group makes the five buttons exclude one another, so one note value is down at a
    // time.
    B->SetGroupIndex(1);
    CBDur[size_t(I)] = B;
  }
  // Builds a label, a field and an up-down from one name: "UDVelFirst" without its first two
  // letters gives "LVelFirst" and "EVelFirst". The new controls are handed back through the
  // reference parameters.
  auto Velocity = [this, Group](const std::string &Name, int Top, const std::string &Caption,
                                TEdit *&Edit, TUpDown *&Up) {
    Label(this, Group, "L" + Name.substr(2), 16, Top + 3, Caption);
    Edit = MakeControl<TEdit>(this, Group, "E" + Name.substr(2), 140, Top, 50, 22);
    Up = MakeControl<TUpDown>(this, Group, Name, 190, Top, 16, 22);
    Up->SetMin(0);
    // 127 is the highest velocity MIDI can carry.
    Up->SetMax(127);
    // Ties the field to the up-down, whose Position is what ShowValues and ControlValues use.
    Up->SetAssociate(Edit);
  };
  Velocity("UDVelFirst", 76, "First velocity", EVelFirst, UDVelFirst);
  Velocity("UDVelOther", 104, "Other velocity", EVelOther, UDVelOther);
  Label(this, Group, "LTembr", 220, 79, "Timbre");
  EFirstTembr = MakeControl<TEdit>(this, Group, "EFirstTembr", 266, 76, 36, 22);
  EOtherTembr = MakeControl<TEdit>(this, Group, "EOtherTembr", 266, 104, 36, 22);
  SBFirstTembr = MakeControl<TButton>(this, Group, "SBFirstTembr", 303, 76, 22, 22, "...");
  SBFirstTembr->OnClick = [this](TObject *) { ChooseTimbre(*EFirstTembr); };
  SBOtherTembr = MakeControl<TButton>(this, Group, "SBOtherTembr", 303, 104, 22, 22, "...");
  SBOtherTembr->OnClick = [this](TObject *) { ChooseTimbre(*EOtherTembr); };
  Label(this, Group, "LChannel", 336, 60, "Channel");
  CBFirstChannel = ChannelList(this, Group, "CBFirstChannel", 336, 76);
  CBOtherChannel = ChannelList(this, Group, "CBOtherChannel", 336, 104);
  CBPlayMetronome =
      MakeControl<TCheckBox>(this, Group, "CBPlayMetronome", 16, 144, 200, 20, "When play");
}

void TFSettingsModule::BuildMusicPage()
{
  auto *Notes = MakeControl<TGroupBox>(this, TSMusic, "GBNotes", 8, 2, 420, 70, " Notes ");
  EN = MakeNoteNameEdits(this, Notes, 12, 18);
  SBNVariant1 = MakeControl<TButton>(this, Notes, "SBNVariant1", 340, 18, 30, 22, "1");
  SBNVariant1->SetHint("Variant 1");
  SBNVariant2 = MakeControl<TButton>(this, Notes, "SBNVariant2", 376, 18, 30, 22, "2");
  SBNVariant2->SetHint("Variant 2");
  // The variant buttons just fill the fields; as with typed names, nothing is stored before Ok.
  SBNVariant1->OnClick = [this](TObject *) { ShowNoteNames(EN, NoteNameVariant(1)); };
  SBNVariant2->OnClick = [this](TObject *) { ShowNoteNames(EN, NoteNameVariant(2)); };

  auto *Flageolet =
      MakeControl<TGroupBox>(this, TSMusic, "GBFlazholet", 8, 76, 120, 62, " Flazholet ");
  EFlazholetName = MakeControl<TEdit>(this, Flageolet, "EFlazholetName", 12, 24, 96, 22);
  RGFrameOrientation = MakeControl<TRadioGroup>(this, TSMusic, "RGFrameOrientation", 136, 76, 150,
                                                62, " Diagram orientation ");
  RGFrameOrientation->Items().Add("Vertical");
  RGFrameOrientation->Items().Add("Horizontal");
  RGTabulatureStyle = MakeControl<TRadioGroup>(this, TSMusic, "RGTabulatureStyle", 294, 76, 134, 62,
                                               " Tablature view ");
  RGTabulatureStyle->Items().Add("Special");
  RGTabulatureStyle->Items().Add("Standard");

  auto *Keys = MakeControl<TGroupBox>(this, TSMusic, "GBKeys", 8, 142, 420, 208, " Key Signature ");
  for (int Field = 0; Field < kKeyNameFieldCount; ++Field) {
    // Columns: C and the sharp majors, the flat majors, A and the sharp
    // minors, the flat minors.
    const int Mode = Field / 15;
    const int InMode = Field % 15;
    // Field 22 has position 7 and lands in column 2, row 7, at (210, 177); field 23 has position 8
    // and lands in column 3, row 1, at (310, 39). Row 0 stays empty in columns 1 and 3, and the
    // variant buttons below use that gap in column 1.
    const int Column = Mode * 2 + (InMode > 7 ? 1 : 0);
    const int Row = InMode > 7 ? InMode - 7 : InMode;
    ETKeys[size_t(Field)] = MakeControl<TEdit>(this, Keys, KeyFieldName(Field), 10 + Column * 100,
                                               16 + Row * 23, 94, 22);
  }
  SBTVariant1 = MakeControl<TButton>(this, Keys, "SBTVariant1", 110, 16, 30, 22, "1");
  SBTVariant1->SetHint("Variant 1");
  SBTVariant2 = MakeControl<TButton>(this, Keys, "SBTVariant2", 146, 16, 30, 22, "2");
  SBTVariant2->SetHint("Variant 2");
  auto ShowKeys = [this](int Variant) {
    for (int I = 0; I < kKeyNameFieldCount; ++I)
      ETKeys[size_t(I)]->SetText(KeyNameVariant(Variant)[size_t(I)]);
  };
  // ShowKeys is captured by value because the local lambda is gone when the button is clicked.
  SBTVariant1->OnClick = [ShowKeys](TObject *) { ShowKeys(1); };
  SBTVariant2->OnClick = [ShowKeys](TObject *) { ShowKeys(2); };
}

void TFSettingsModule::DoShow()
{
  TForm::DoShow();
  // Centred now rather than after this, so the helper learns where the
  // dialog stands.
  if (Position() == poScreenCenter)
    SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(),
              Height());
  ExplainInHelper();
}

void TFSettingsModule::Activate()
{
  TForm::Activate();
  // Again once the main window, left inactive, has asked for its own topics.
  ExplainInHelper();
}

// Gives the helper this dialog's topic and its rectangle as left, top, right and bottom. The
// callback is optional, so a host without a helper can leave it empty.
void TFSettingsModule::ExplainInHelper()
{
  if (FHost.HelperTopics)
    FHost.HelperTopics({"Settings"}, {Left(), Top(), Left() + Width(), Top() + Height()});
}

void TFSettingsModule::DoClose(TCloseAction &Action)
{
  TForm::DoClose(Action);
  // Tells the host that the dialog has gone, after the form's own closing work is done.
  if (FHost.Closed)
    FHost.Closed();
}

void TFSettingsModule::ChooseTimbre(TEdit &Field)
{
  std::unique_ptr<TFChooseTembr> Chooser(
      CreateForm<TFChooseTembr>(nullptr, &FHost.Settings.SettingsStore()));
  // Text that is no number opens the chooser at 33, the same fallback that ControlValues uses when
  // it reads the field.
  Chooser->SetProgram(StrToIntDefault(Field.Text(), 33));
  Chooser->SetNoneEntry(false);
  // The field changes only on Ok. The new text then counts as an edit like any typed one.
  if (ShowModalForm(*Chooser) == mrOk)
    Field.SetText(std::to_string(Chooser->GetProgram()));
}

// Puts a whole set of values into the controls and makes it the new starting point for finding
// edits. Both the constructor and the Default button come through here.
void TFSettingsModule::ShowValues(const TSettingsValues &V)
{
  CBNews->SetChecked(V.News);
  int Down = 4; // a value no button shows leaves the 64th down
  for (int I = 0; I < 5; ++I)
    if (kDurations[I] == V.Duration)
      Down = I;
  CBDur[size_t(Down)]->SetDown(true);
  UDVelFirst->SetPosition(V.FirstVelocity);
  UDVelOther->SetPosition(V.OtherVelocity);
  EFirstTembr->SetText(std::to_string(V.FirstTembr));
  EOtherTembr->SetText(std::to_string(V.OtherTembr));
  CBFirstChannel->SetItemIndex(V.FirstChannel);
  CBOtherChannel->SetItemIndex(V.OtherChannel);
  CBPlayMetronome->SetChecked(V.PlayMetronome);
  ShowNoteNames(EN, V.NoteNames);
  EFlazholetName->SetText(V.FlazholetName);
  RGFrameOrientation->SetItemIndex(V.FrameOrientation);
  RGTabulatureStyle->SetItemIndex(V.TabulatureStyle);
  for (int I = 0; I < kKeyNameFieldCount; ++I)
    ETKeys[size_t(I)]->SetText(V.KeyNames[size_t(I)]);
  // Must precede ControlValues, which starts from FBase.
  FBase = V;
  // Read back from the controls instead of copied from V, because they cannot show everything. A
  // Duration of 100 fits no button, so FBase keeps 100 while FShown has 8; with both at hand,
  // MergeEdits can tell such a difference from a change by the user.
  FShown = ControlValues();
}

TSettingsValues TFSettingsModule::ControlValues() const
{
  // Starting from FBase keeps anything that the controls below do not supply, such as the duration
  // when no button is down.
  TSettingsValues V = FBase;
  V.News = CBNews->Checked();
  for (int I = 0; I < 5; ++I)
    if (CBDur[size_t(I)]->Down())
      V.Duration = kDurations[I];
  V.FirstVelocity = UDVelFirst->Position();
  V.OtherVelocity = UDVelOther->Position();
  V.FirstTembr = StrToIntDefault(EFirstTembr->Text(), 33);
  V.OtherTembr = StrToIntDefault(EOtherTembr->Text(), 33);
  V.FirstChannel = CBFirstChannel->ItemIndex();
  V.OtherChannel = CBOtherChannel->ItemIndex();
  V.PlayMetronome = CBPlayMetronome->Checked();
  V.NoteNames = NoteNamesOf(EN);
  V.FlazholetName = EFlazholetName->Text();
  V.FrameOrientation = RGFrameOrientation->ItemIndex();
  V.TabulatureStyle = RGTabulatureStyle->ItemIndex();
  for (int I = 0; I < kKeyNameFieldCount; ++I)
    V.KeyNames[size_t(I)] = ETKeys[size_t(I)]->Text();
  return V;
}

// Use this instead of ControlValues wherever values are to be kept, since ControlValues alone
// would also return what the controls merely could not show.
TSettingsValues TFSettingsModule::EditedValues() const
{
  return MergeEdits(FBase, FShown, ControlValues());
}

TSettingsPage TFSettingsModule::ActivePage() const
{
  TKaTabSheet *Active = PCSettings->ActivePage();
  // Without an active page the first one is assumed, so callers need no check.
  return Active ? static_cast<TSettingsPage>(Active->GetPageIndex()) : TSettingsPage::General;
}

void TFSettingsModule::PageChanged()
{
  if (BBDefault) // the notebook reports its first page while it is being built
    BBDefault->SetEnabled(HasPageDefaults(ActivePage()));
}

void TFSettingsModule::BBDefaultClick()
{
  // Collects the edits of all pages first, so that resetting the active page does not lose what
  // was typed on the others. FOriginal is left alone, so Ok still sees the reset values as
  // changes.
  TSettingsValues Values = EditedValues();
  ResetPage(Values, ActivePage());
  ShowValues(Values);
}

void TFSettingsModule::BBOkClick()
{
  const TSettingsValues Edited = EditedValues();
  // The index of the first empty name, or a negative number when there is none. The check comes
  // before anything is stored, so a refusal leaves the settings untouched and the dialog open.
  if (int Empty = FirstEmptyNoteName(Edited.NoteNames); Empty >= 0) {
    FRefusal = "A note name cannot be empty.";
    ShowMessageBlock(Caption(), FRefusal, miWarning, mbOk);
    // The field may lie on a page that is not showing and then cannot take the focus.
    if (EN[size_t(Empty)]->CanFocus())
      EN[size_t(Empty)]->SetFocus();
    return;
  }
  FRefusal.clear();
  TSettingsStore &Store = FHost.Settings.SettingsStore();
  // The devices are stored when the user chose another one.
  if (CBOutput->ItemIndex() >= 0 && CBOutput->ItemIndex() != FHost.Output.DeviceID()) {
    ChooseDevice(FHost.Output, CBOutput->ItemIndex());
  }
  if (CBInput->ItemIndex() >= 0 && CBInput->ItemIndex() != FHost.Input.DeviceID())
    ChooseDevice(FHost.Input, CBInput->ItemIndex());
  // Compared with the store and not with the list, because the list's OnChange has already
  // switched the output by now. With nothing stored the default of -1 differs from device 0, so
  // the first Ok writes it.
  if (FHost.Output.DeviceID() != ReadRegInteger("Devices", "OutputDevice", -1, Store))
    WriteDeviceSetting("OutputDevice", FHost.Output.DeviceID(), FHost.Output.ProductName(), Store);
  // With no input devices present, the stored choice is left as it is.
  if (CBInput->Items().Count() > 0 &&
      FHost.Input.DeviceID() != ReadRegInteger("Devices", "InputDevice", -1, Store))
    WriteDeviceSetting("InputDevice", FHost.Input.DeviceID(), FHost.Input.ProductName(), Store);

  // Compares with FOriginal, not FBase, which the Default button may have moved. The host is told
  // only when ApplySettingsValues returns true.
  if (ApplySettingsValues(FHost.Settings, FOriginal, Edited) && FHost.MusicSettingsChanged)
    FHost.MusicSettingsChanged();
  SetModalResult(mrOk);
}

void TFSettingsModule::BBTestClick()
{
  FTestButtons->TestClick();
}

void TFSettingsModule::BBStopClick()
{
  FTestButtons->StopClick();
}

// Null until the first Test click, which creates the playback.
TTestPlayback *TFSettingsModule::TestPlayback() const
{
  return FTestButtons->Playback();
}

} // namespace nv
