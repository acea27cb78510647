/*
 * Collects the choices for turning a MIDI file into notation and remembers them between uses. The
 * constructor makes the controls, DoCreate fills the note list and loads the stored choices, and
 * the destructor writes most of them back; the two split lists are written when the user changes
 * them. CopyImportOptions reads the controls directly, so it has to run while the dialog still
 * exists.
 */
#include "app/dialogs/ImportMidi.h"

#include "app/main/NameTables.h"
#include "app/main/WindowPlacement.h"
#include "components/controls/KaCharButton.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Settings.h"

namespace nv {
namespace {

constexpr const char *Section = "FImportMIDI";
// Index for index the grid of each button in CBNotes, whose names stand in NoteButtonNames; the
// three must keep the same order and length, as GetQuantize and SetQuantize go by the index alone.
constexpr std::array<int, 5> Grids = {128, 64, 32, 16, 8};
// The line the note heads of the quantize buttons sit on, from their top.
constexpr int NoteHeadLine = 22;
constexpr std::array<const char *, 5> NoteButtonNames = {"CBNote4", "CBNote8", "CBNote16",
                                                         "CBNote32", "CBNote64"};

// A stored index that the list does not hold (an older list, a hand edit)
// gives way to the default: a list without a selection would turn the
// split key into nonsense.
void SelectStored(TComboBox &List, int Stored, int Default)
{
  List.SetItemIndex(Stored >= 0 && Stored < List.Items().Count() ? Stored : Default);
}

} // namespace

// The store is kept by reference and written in the destructor, so it has to outlive the dialog.
TFImportMIDI::TFImportMIDI(TComponent *AOwner, TSettingsStore &Store) : TForm(AOwner), FStore(Store)
{
  SetCaption("Import MIDI");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poScreenCenter);
  SetClientWidth(224);
  SetClientHeight(243);
  FLImportMIDI = new TKaFormLanguage(this);
  FLImportMIDI->SetName("FLImportMIDI");

  auto Check = [this](const char *Name, const char *Caption, int Top) {
    auto *Box = new TCheckBox(this);
    Box->SetName(Name);
    Box->SetParent(this);
    Box->SetCaption(Caption);
    Box->SetBounds(8, Top, 208, 17);
    return Box;
  };
  auto Label = [this](const char *Name, const char *Caption, int Left, int Top) {
    auto *L = new TLabel(this);
    L->SetName(Name);
    L->SetParent(this);
    L->SetCaption(Caption);
    L->SetBounds(Left, Top, 100, 13);
    return L;
  };
  auto List = [this](const char *Name, int Left, int Width) {
    auto *Box = new TComboBox(this);
    Box->SetName(Name);
    Box->SetParent(this);
    Box->SetStyle(csDropDownList);
    Box->SetBounds(Left, 50, Width, 21);
    return Box;
  };

  CBOneStaff = Check("CBOneStaff", "Only one staff per track", 8);
  LSplitPoint = Label("LSplitPoint", "Split point", 24, 32);
  CBSplitPointNote = List("CBSplitPointNote", 24, 60);
  CBSplitPointOctave = List("CBSplitPointOctave", 92, 60);
  // The index is one less than the digit shown: the default index 4 reads "5". GetSplitKey and the
  // stored value use the index.
  for (char Octave = '1'; Octave <= '9'; ++Octave)
    CBSplitPointOctave->Items().Add(std::string(1, Octave));
  CBTrackNames = Check("CBTrackNames", "Add track names", 82);
  CBAutoClefs = Check("CBAutoClefs", "Autoplace cleffs", 102);
  CBTriplet = Check("CBTriplet", "Duplet, Triplet, Quadruplet ..", 122);
  CBHideEmptyStaffs = Check("CBHideEmptyStaffs", "Hide empty staves", 142);
  LQuantize = Label("LQuantize", "Quantize", 8, 166);
  for (std::size_t I = 0; I < CBNotes.size(); ++I) {
    auto *B = new TKaCharButton(this);
    B->SetName(NoteButtonNames[I]);
    B->SetParent(this);
    B->SetBounds(8 + int(I) * 42, 182, 40, 28);
    B->SetGroupIndex(1);
    B->Font().SetName(MusicFaceName);
    B->Font().SetHeight(-24);
    B->SetByte(std::uint8_t(44 + I));
    // The face draws a note with its head on the baseline, far below the
    // cell's top: the head goes on a line near the button's foot, the
    // note in the middle across.
    B->SetPosX((B->Width() - CharWidth(B->Font(), char32_t(44 + I))) / 2);
    // The position is the top of the character cell, so the ascent is taken off the wanted line.
    // With an ascent of 30 the cell starts at 22 - 30 = -8, above the button, and the baseline
    // lands on 22.
    B->SetPosY(NoteHeadLine - GetTextMetrics(B->Font()).tmAscent);
    CBNotes[I] = B;
  }
  // The button of grid 32, the same default that DoCreate reads. SetQuantize ignores values it
  // does not know, so an odd stored number leaves this button down.
  CBNotes[2]->SetDown(true);
  BBOk = new TBitBtn(this);
  BBOk->SetName("BBOk");
  BBOk->SetParent(this);
  BBOk->SetKind(bkOK);
  BBOk->SetCaption("&Ok");
  BBOk->SetBounds(56, 216, 75, 23);
  BBCancel = new TBitBtn(this);
  BBCancel->SetName("BBCancel");
  BBCancel->SetParent(this);
  BBCancel->SetKind(bkCancel);
  BBCancel->SetCaption("Cancel");
  BBCancel->SetBounds(140, 216, 75, 23);

  CBOneStaff->OnClick = [this](TObject *) { UpdateSplitPointState(); };
  CBSplitPointNote->OnChange = [this](TObject *) {
    WriteRegInteger(Section, "SplitPointNote", CBSplitPointNote->ItemIndex(), FStore);
  };
  CBSplitPointOctave->OnChange = [this](TObject *) {
    WriteRegInteger(Section, "SplitPointOctave", CBSplitPointOctave->ItemIndex(), FStore);
  };
}

void TFImportMIDI::DoCreate()
{
  ApplyFormSkin(this, 0);
  // The list follows the note names the user set; the stored index keeps
  // its meaning.
  for (const std::string &Name : NoteNames)
    CBSplitPointNote->Items().Add(Name);

  // With nothing stored the position is left to poScreenCenter from the constructor. Only left and
  // top are restored, since the client size is set there too.
  const std::string Bounds = ReadRegString(Section, "Bounds", "", FStore);
  if (!Bounds.empty()) {
    const TStoredBounds B = ParseStoredBounds(Bounds, {Left(), Top(), Width(), Height()});
    // A position that would put the whole window beyond the left edge becomes 0. With a width of
    // 230, a stored -300 gives 0, while -100 stays and leaves part of the window in sight.
    SetLeft(B.Left < -Width() ? 0 : B.Left);
    SetTop(B.Top < -Height() ? 0 : B.Top);
  }
  SetQuantize(ReadRegInteger(Section, "Quantize", 32, FStore));
  CBOneStaff->SetChecked(ReadRegBool(Section, "OneStaff", false, FStore));
  CBTrackNames->SetChecked(ReadRegBool(Section, "TrackNames", false, FStore));
  CBTriplet->SetChecked(ReadRegBool(Section, "Triplet", true, FStore));
  CBAutoClefs->SetChecked(ReadRegBool(Section, "AutoClefs", true, FStore));
  CBHideEmptyStaffs->SetChecked(ReadRegBool(Section, "HideEmpty", true, FStore));
  // The note list has to be filled by now, because SelectStored checks the index against the
  // number of entries.
  SelectStored(*CBSplitPointNote, ReadRegInteger(Section, "SplitPointNote", 0, FStore), 0);
  SelectStored(*CBSplitPointOctave, ReadRegInteger(Section, "SplitPointOctave", 4, FStore), 4);
  // Called directly, so that the lists match the loaded check box without relying on SetChecked to
  // raise OnClick.
  UpdateSplitPointState();
  TForm::DoCreate();
}

// Runs after Cancel as well as after OK, so the choices are remembered either way. It reads the
// controls, which therefore must still exist at this point.
TFImportMIDI::~TFImportMIDI()
{
  WriteRegString(Section, "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}), FStore);
  WriteRegInteger(Section, "Quantize", GetQuantize(), FStore);
  WriteRegBool(Section, "OneStaff", CBOneStaff->Checked(), FStore);
  WriteRegBool(Section, "TrackNames", CBTrackNames->Checked(), FStore);
  WriteRegBool(Section, "Triplet", CBTriplet->Checked(), FStore);
  WriteRegBool(Section, "AutoClefs", CBAutoClefs->Checked(), FStore);
  WriteRegBool(Section, "HideEmpty", CBHideEmptyStaffs->Checked(), FStore);
}

// The loop leaves out the last button on purpose: its grid, 8, is also the answer when no button
// is down.
int TFImportMIDI::GetQuantize() const
{
  for (std::size_t I = 0; I + 1 < CBNotes.size(); ++I)
    if (CBNotes[I]->Down())
      return Grids[I];
  return 8;
}

void TFImportMIDI::SetQuantize(int Ticks)
{
  for (std::size_t I = 0; I < Grids.size(); ++I)
    if (Grids[I] == Ticks)
      CBNotes[I]->SetDown(true);
}

// Note index 0 and octave index 4 give 0 + 48 + 12 = 60. Note index 11 in the top octave, index 8,
// gives 11 + 96 + 12 = 119, still within the MIDI keys up to 127. Both lists need a selection,
// since an index of -1 would shift the result.
std::uint8_t TFImportMIDI::GetSplitKey() const
{
  return std::uint8_t(CBSplitPointNote->ItemIndex() + 12 * CBSplitPointOctave->ItemIndex() + 12);
}

void TFImportMIDI::UpdateSplitPointState()
{
  const bool Split = !CBOneStaff->Checked();
  CBSplitPointNote->SetEnabled(Split);
  CBSplitPointOctave->SetEnabled(Split);
}

// Overwrites all seven import options of the score and keeps no link to it. The split key is
// copied even when one staff per track is on and its lists are disabled, so the reader of the
// options has to look at OneStaff first.
void TFImportMIDI::CopyImportOptions(TNvScore &Score) const
{
  Score.MidiImport.Quantize = std::uint16_t(GetQuantize());
  Score.MidiImport.OneStaff = CBOneStaff->Checked();
  Score.MidiImport.TrackNames = CBTrackNames->Checked();
  Score.MidiImport.Triplet = CBTriplet->Checked();
  Score.MidiImport.AutoClefs = CBAutoClefs->Checked();
  Score.MidiImport.HideEmpty = CBHideEmptyStaffs->Checked();
  Score.MidiImport.SplitKey = GetSplitKey();
}

} // namespace nv
