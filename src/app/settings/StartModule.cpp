/*
 * Builds and runs a modal dialog whose choices act on the program as they are made, so closing it
 * has nothing left to commit. The constructor creates the controls, fills them from the host, and
 * only then attaches the handlers that write devices, language, news and note names back. Note
 * names pass through ApplyNoteNames into the global table NoteNames, and FFilling holds that step
 * back while code rather than the user fills the fields. The flags are separate images laid over
 * the language buttons, so they must be placed again whenever those buttons are remade or moved.
 */
#include "app/settings/StartModule.h"

#include "app/dialogs/ModalAnswer.h"

#include "app/main/NameTables.h"
#include "app/main/WindowPlacement.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/ExternalPrograms.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"
#include "app/main/ProgramFiles.h"

#include <memory>

namespace nv {

namespace {

// The flags as the build draws them, and where they stand in their button
// (after the round mark).
constexpr int kFlagWidth = 20;
constexpr int kFlagHeight = 14;
constexpr int kFlagIndent = 20;

// Eight blanks open each item: its flag stands there.
const char *const kLanguageItems[8] = {"        English", "        German",   "        French",
                                       "        Italian", "        Spain",    "        Russian",
                                       "        Ukrainian", "        Polish "};

// A device chosen here is stored at once, so the next start finds it again.
template <class TDevice> void StoreDevice(TDevice &Device, const char *Value, TSettingsStore &Store)
{
  // The id and name are fetched before WriteDeviceSetting is entered, so a device that throws when
  // asked for them leaves the stored choice as it was. The exception ends here and the change
  // handler goes on.
  try {
    WriteDeviceSetting(Value, Device.DeviceID(), Device.ProductName(), Store);
  } catch (const std::exception &) {
    // No device to store.
  }
}

} // namespace

int StartLanguageItem(const std::string &Code)
{
  // The index in the code table is used directly as the item number, so StartLanguageCodes and
  // kLanguageItems must keep the same order: "RUS" is entry 5 in both.
  for (int I = 0; I < 8; ++I)
    if (SameText(Code, StartLanguageCodes[I]))
      return I;
  return 0;
}

std::string StartLanguageCode(int Item)
{
  // The range test keeps the table from being indexed with -1, which a radio group reports when
  // nothing is selected.
  if (Item < 0 || Item >= 8 || Item == 1)
    return "DEU";
  return StartLanguageCodes[Item];
}

TFStartModule::TFStartModule(TComponent *AOwner, TStartDialogHost Host, bool OfferExamples)
    : TForm(AOwner), FHost(std::move(Host))
{
  SetName("FStartModule");
  SetCaption("Main settings");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetClientWidth(438);
  SetClientHeight(381);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  FLStartModule = new TKaFormLanguage(this);
  FLStartModule->SetName("FLStartModule");
  BuildControls();
  ApplyFormSkin(this, 0);

  // The parameter Host has been moved from by now, so everything from here on must read FHost.
  TSettingsDialogHost &D = FHost.Dialog;
  FillDeviceList(*CBInput, D.Input);
  FillDeviceList(*CBOutput, D.Output);
  // Without a Language callback the dialog starts on "ENU", item 0.
  RGLanguage->SetItemIndex(StartLanguageItem(FHost.Language ? FHost.Language() : "ENU"));
  FTestButtons = std::make_unique<TTestButtons>(this, *BBTest, *BBStop, FHost.Dialog);
  FVolumeProgram = VolumeControlProgram();
  BBVolume->SetVisible(!FVolumeProgram.empty());
  CBNews->SetChecked(D.Settings.News());
  CBShowExamples->SetVisible(OfferExamples);
  FFilling = true;
  ShowNoteNames(EN, NoteNames);
  FFilling = false;

  // The handlers come last: filling the controls changes nothing.
  CBInput->OnChange = [this](TObject *) {
    ChooseDevice(FHost.Dialog.Input, CBInput->ItemIndex());
    StoreDevice(FHost.Dialog.Input, "InputDevice", FHost.Dialog.Settings.SettingsStore());
    if (CBOutput->CanFocus())
      CBOutput->SetFocus();
  };
  CBOutput->OnChange = [this](TObject *) {
    // The host closes the output before another device is chosen; in the reverse order the close
    // would come too late to end the use of the old one.
    if (FHost.Dialog.CloseOutput)
      FHost.Dialog.CloseOutput();
    ChooseDevice(FHost.Dialog.Output, CBOutput->ItemIndex());
    StoreDevice(FHost.Dialog.Output, "OutputDevice", FHost.Dialog.Settings.SettingsStore());
    if (RGLanguage->CanFocus())
      RGLanguage->SetFocus();
  };
  RGLanguage->OnClick = [this](TObject *) {
    if (FHost.SetLanguage)
      FHost.SetLanguage(StartLanguageCode(RGLanguage->ItemIndex()));
    PlaceFlags(); // the language's items are new buttons
  };
  CBNews->OnClick = [this](TObject *) { FHost.Dialog.Settings.SetNews(CBNews->Checked()); };
  for (TEdit *Edit : EN)
    Edit->OnChange = [this](TObject *) { ApplyNoteNames(); };
  // Key preview lets the form see Escape before the focused control does, and setting Key to 0
  // keeps that control from handling it as well.
  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
    if (Key == VK_ESCAPE) {
      SetModalResult(mrCancel);
      Key = 0;
    }
  };
}

void TFStartModule::Loaded()
{
  // BuildControls has already placed the flags once; placing them again after the base class has
  // loaded lets them follow any button that moved in between.
  TForm::Loaded();
  PlaceFlags();
}

void TFStartModule::LoadFlag(TImage &Flag, const std::string &Code)
{
  if (FHost.ProgramFolder.empty())
    return;
  const std::string File = ExistingProgramFile(FHost.ProgramFolder, "Flags/" + Code + ".bmp");
  if (File.empty())
    return;
  try {
    TFileStream Stream(File, fmOpenRead);
    // The whole file is read into memory first. A short read or a picture that cannot be decoded
    // raises an exception, which costs only this one flag.
    std::vector<std::uint8_t> Bytes(std::size_t(Stream.Size()));
    Stream.ReadBuffer(Bytes.data(), std::int64_t(Bytes.size()));
    Flag.Picture().LoadGraphic(TGraphicKind::Bitmap, Bytes);
  } catch (const std::exception &) {
    // A damaged flag leaves its blanks empty.
  }
}

void TFStartModule::PlaceFlags()
{
  // A button or image that does not exist is skipped, so this may run at any stage of building the
  // group.
  for (int I = 0; I < 8; ++I)
    if (TRadioButton *B = RGLanguage->Buttons(I); B && PFlags[std::size_t(I)]) {
      TImage &Flag = *PFlags[std::size_t(I)];
      // The flag is centred vertically on its button: with a height of 22 it starts (22 - 14) / 2
      // = 4 pixels below the top.
      Flag.SetBounds(B->Left() + kFlagIndent, B->Top() + (B->Height() - kFlagHeight) / 2,
                     kFlagWidth, kFlagHeight);
      Flag.BringToFront();
    }
}

TFStartModule::~TFStartModule()
{
  // The test buttons' helper was given this form, two of its buttons and FHost, so it goes while
  // all of them still exist.
  FTestButtons.reset();
}

void TFStartModule::BuildControls()
{
  GBDevices = MakeControl<TGroupBox>(this, this, "GBDevices", 8, 6, 422, 108, " Devices ");
  MakeControl<TLabel>(this, GBDevices, "LInput", 12, 24, 56, 18, "Input");
  CBInput = MakeControl<TComboBox>(this, GBDevices, "CBInput", 70, 20, 256, 22);
  CBInput->SetStyle(csDropDownList);
  MakeControl<TLabel>(this, GBDevices, "LOutput", 12, 52, 56, 18, "Output");
  CBOutput = MakeControl<TComboBox>(this, GBDevices, "CBOutput", 70, 48, 256, 22);
  CBOutput->SetStyle(csDropDownList);
  // Test and Stop take up the same rectangle, so only one can be seen at a time; both are handed
  // to TTestButtons later.
  BBTest = MakeControl<TButton>(this, GBDevices, "BBTest", 334, 46, 76, 26, "Test");
  BBStop = MakeControl<TButton>(this, GBDevices, "BBStop", 334, 46, 76, 26, "Stop");
  BBVolume = MakeControl<TButton>(this, GBDevices, "BBVolume", 70, 76, 130, 26, "Volume control");
  // FVolumeProgram is still empty here. The handler reads it at the click, and the constructor
  // hides the button if no program was found.
  BBVolume->OnClick = [this](TObject *) { StartProgram(FVolumeProgram); };

  GBNotes = MakeControl<TGroupBox>(this, this, "GBNotes", 8, 120, 422, 74, " Notes ");
  EN = MakeNoteNameEdits(this, GBNotes, 12, 20);
  SBVariant1 = MakeControl<TButton>(this, GBNotes, "SBVariant1", 340, 20, 30, 22, "1");
  SBVariant1->SetHint("Variant 1");
  SBVariant2 = MakeControl<TButton>(this, GBNotes, "SBVariant2", 376, 20, 30, 22, "2");
  SBVariant2->SetHint("Variant 2");
  // Without FFilling each changed field would be applied by itself: going from variant 1 to 2
  // could store the mixture Bb, H before B arrives. The single call at the end applies all twelve
  // names together.
  auto Variant = [this](int V) {
    FFilling = true;
    ShowNoteNames(EN, NoteNameVariant(V));
    FFilling = false;
    ApplyNoteNames();
  };
  SBVariant1->OnClick = [Variant](TObject *) { Variant(1); };
  SBVariant2->OnClick = [Variant](TObject *) { Variant(2); };

  RGLanguage = MakeControl<TRadioGroup>(this, this, "RGLanguage", 8, 200, 270, 134, " Language ");
  RGLanguage->SetColumns(2);
  for (const char *Item : kLanguageItems)
    RGLanguage->Items().Add(Item);

  for (int I = 0; I < 8; ++I) {
    // The images are children of the radio group, as its buttons are, so PlaceFlags can use the
    // buttons' coordinates unchanged. They stay at 0, 0 until it runs.
    PFlags[std::size_t(I)] = MakeControl<TImage>(this, RGLanguage,
                                                 std::string("IFlag") + StartLanguageCode(I), 0, 0,
                                                 kFlagWidth, kFlagHeight);
    LoadFlag(*PFlags[std::size_t(I)], StartLanguageCode(I));
  }
  PlaceFlags();

  CBNews = MakeControl<TCheckBox>(this, this, "CBNews", 290, 212, 140, 20, "Get news");
  CBShowExamples =
      MakeControl<TCheckBox>(this, this, "CBShowExamples", 290, 240, 140, 20, "Show examples");
  // The box is checked even when it is hidden, which is why RunStartModule tests OfferExamples as
  // well.
  CBShowExamples->SetChecked(true);
  BBClose = MakeControl<TButton>(this, this, "BBClose", 350, 346, 80, 26, "Ok");
  // Escape and the Ok button both end with mrCancel; the result carries no meaning, as the choices
  // are already in effect.
  BBClose->SetCancel(true);
  BBClose->SetModalResult(mrCancel);
}

void TFStartModule::ApplyNoteNames()
{
  if (FFilling)
    return;
  const TNoteNameFields Names = TrimmedNoteNames(NoteNamesOf(EN));
  // While the user clears a field to retype it, the name is empty for a moment and nothing is
  // applied; the next character brings the change through.
  if (Names == NoteNames || FirstEmptyNoteName(Names) >= 0)
    return;
  // The table, its letters and the store are brought up to date before the host is told, so open
  // scores find the new names when they react.
  NoteNames = Names;
  UpdateNoteLetters();
  SaveNoteNames(FHost.Dialog.Settings.SettingsStore());
  if (FHost.Dialog.MusicSettingsChanged)
    FHost.Dialog.MusicSettingsChanged();
}

void TFStartModule::BBTestClick()
{
  FTestButtons->TestClick();
}

void TFStartModule::BBStopClick()
{
  FTestButtons->StopClick();
}

TTestPlayback *TFStartModule::TestPlayback() const
{
  return FTestButtons->Playback();
}

bool RunStartModule(const TStartDialogHost &Host, bool OfferExamples)
{
  // The form has no owner, so the unique_ptr alone deletes it, and the check box can still be read
  // after the modal loop has ended.
  std::unique_ptr<TFStartModule> Dialog(CreateForm<TFStartModule>(nullptr, Host, OfferExamples));
  ShowModalForm(*Dialog);
  return OfferExamples && Dialog->CBShowExamples->Checked();
}

} // namespace nv
