/*
 * Lets the user pick an instrument program from a two-level tree, with optional bank bytes, and
 * plays a test note with the choice. DoCreate builds the tree, so the form has to be created
 * before SetProgram, SetNoneEntry or GetProgram can find a row. Rows carry their number in the
 * node's data pointer, and GetProgram reads it back from the selected row. The bank word is not
 * stored as such: SetBank spreads it over the check boxes and up-downs, and GetBank builds it
 * again from them.
 */
#include "app/dialogs/ChooseTembr.h"

#include <cstdint>
#include <string>

#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "app/main/WindowPlacement.h"
#include "components/grids/KaPropertyView.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "components/text/Routins.h"
#include "platform/graphics/Fonts.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Keys.h"
#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "playback/NvMidiOutputHandling.h"

namespace nv {

using namespace KaPropertyView;

namespace {

constexpr const char *kSection = "FChooseTembr";
constexpr int kListLeft = 4;
constexpr int kListTopAlone = 4; // bank controls hidden
constexpr int kListTopWithBank = 64;
constexpr int kButtonRow = 40; // room under the list for the buttons

// Packs a row's number into the node's pointer-sized data slot. It is a number and no address, so
// it must only be read through DataValue; the step through intptr_t keeps -1 intact both ways.
void *ValueData(int Value)
{
  return reinterpret_cast<void *>(static_cast<std::intptr_t>(Value));
}

int DataValue(const TKaPropertyNode &Node)
{
  return static_cast<int>(reinterpret_cast<std::intptr_t>(Node.Data()));
}

} // namespace

// Programs count from 0. For example 40 gives key 40 and 41 gives key 64; values outside the
// program range, -1 for "none" included, also give 64.
std::uint8_t TestNoteKey(int Program)
{
  const bool Low = (Program >= 32 && Program <= 40) || Program == 43 || Program == 58;
  return Low ? 40 : 64;
}

// The store is held by reference and the destructor still writes to it, so it must outlive the
// form.
TFChooseTembr::TFChooseTembr(TComponent *AOwner, TSettingsStore *Store)
    : TForm(AOwner), FStore(Store ? *Store : DefaultSettings())
{
  SetName("FChooseTembr");
  SetCaption("MIDI instruments");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetKeyPreview(true);

  FLChooseTimbr = new TKaFormLanguage(this);
  FLChooseTimbr->SetName("FLChooseTimbr");
  FLChooseTimbr->SetFormName("FChooseTembr"); // also for a second copy ("FChooseTembr_1")

  CVInstruments = new TKaPropertyView(this);
  CVInstruments->SetName("CVInstruments");
  CVInstruments->SetParent(this);
  CVInstruments->SetColCount(1);
  CVInstruments->SetFixedRows(0);
  CVInstruments->SetDefaultRowHeight(16);
  CVInstruments->SetShowButtons(true);
  CVInstruments->SetAutoExpand(false);
  CVInstruments->Columns().Add();

  // Builds one bank row and hands its three controls back through the reference parameters. The
  // OnChange handler copies the pointers themselves, so Field and Box must be assigned before it
  // is made.
  const auto BankRow = [this](const char *BoxName, const char *Caption, const char *EditName,
                              const char *UpDownName, int Top, TCheckBox *&Box, TEdit *&Field,
                              TUpDown *&UpDown) {
    Box = new TCheckBox(this);
    Box->SetName(BoxName);
    Box->SetParent(this);
    Box->SetCaption(Caption);
    Box->SetBounds(8, Top, 160, 20);
    Field = new TEdit(this);
    Field->SetName(EditName);
    Field->SetParent(this);
    Field->SetBounds(176, Top - 1, 48, 22);
    UpDown = new TUpDown(this);
    UpDown->SetName(UpDownName);
    UpDown->SetParent(this);
    UpDown->SetMin(0);
    UpDown->SetMax(127);
    UpDown->SetAssociate(Field);
    Field->SetText("0");
    Field->OnChange = [this, Field, Box](TObject *) { BankFieldChanged(*Field, *Box); };
  };
  BankRow("CBBankMSB", "Bank Select MSB", "EBankMSB", "UDBankMSB", 8, CBBankMSB, EBankMSB,
          UDBankMSB);
  BankRow("CBBankLSB", "Bank Select LSB", "EBankLSB", "UDBankLSB", 36, CBBankLSB, EBankLSB,
          UDBankLSB);

  const auto Button = [this](const char *Name, const char *Caption) {
    auto *B = new TButton(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetCaption(Caption);
    return B;
  };
  BBTest = Button("BBTest", "Test");
  BBTest->OnClick = [this](TObject *) { BBTestClick(); };
  BBOk = Button("BBOk", "&OK");
  BBOk->SetDefault(true);
  BBOk->SetModalResult(mrOk);
  BBCancel = Button("BBCancel", "Cancel");
  BBCancel->SetCancel(true);
  BBCancel->SetModalResult(mrCancel);

  CVInstruments->OnDblClick = [this](TObject *) {
    if (CVInstruments->GetSelectedNode())
      SetModalResult(mrOk);
  };
  // With key preview on, the form handles Return and Escape itself, whichever control has the
  // focus. Return accepts even with no row selected, unlike the double click; GetProgram then
  // gives 0.
  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
    if (Key == VK_RETURN)
      SetModalResult(mrOk);
    else if (Key == VK_ESCAPE)
      SetModalResult(mrCancel);
  };
}

TFChooseTembr::~TFChooseTembr()
{
  WriteRegString(kSection, "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}),
                 FStore);
}

void TFChooseTembr::DoCreate()
{
  ApplyFormSkin(this, 0);
  // The designed size, frame included.
  SetWidth(340);
  SetHeight(572);
  // All family rows share the value 255 and differ only by their place in the tree. Program 42
  // lies under family 42 / 8 = 5, as its child 2.
  for (int Family = 0; Family < kInstrumentFamilyCount; ++Family) {
    TKaPropertyNode *Row = CVInstruments->AddNode(nullptr, InstrumentFamilyName(Family),
                                                  ValueData(kFamilyValue), esReadOnly);
    TFontStyles Bold = Row->Font().Style();
    Row->Font().SetStyle(Bold.Include(fsBold));
    for (int J = 0; J < 8; ++J) {
      const int Program = 8 * Family + J;
      CVInstruments->AddNode(Row, std::to_string(Program) + "." + InstrumentProgramName(Program),
                             ValueData(Program), esReadOnly);
    }
  }
  // The stored text also holds width and height, but only the position is taken from it, so the
  // size set above stands.
  const TStoredBounds Stored = ParseStoredBounds(ReadRegString(kSection, "Bounds", "", FStore),
                                                 {Left(), Top(), Width(), Height()});
  SetLeft(Stored.Left);
  SetTop(Stored.Top);
  // This lays out the list and buttons from the client size, so it has to follow the skin and the
  // sizing above.
  ShowBankControls(false);
  TForm::DoCreate();
}

// Shows or hides both bank rows and lays out the rest around them. The list gets the height
// between its top and the button row: a client height of 540 leaves 540 - 40 - 4 = 496 without the
// bank rows and 436 with them.
void TFChooseTembr::ShowBankControls(bool Show)
{
  FBankShown = Show;
  for (TControl *C : std::initializer_list<TControl *>{CBBankMSB, EBankMSB, UDBankMSB, CBBankLSB,
                                                       EBankLSB, UDBankLSB})
    C->SetVisible(Show);
  const int W = ClientWidth(), H = ClientHeight();
  const int Top = Show ? kListTopWithBank : kListTopAlone;
  CVInstruments->SetBounds(kListLeft, Top, W - 2 * kListLeft, H - kButtonRow - Top);
  CVInstruments->SetColWidths(0, W - 2 * kListLeft - 20);
  const int ButtonTop = H - kButtonRow + 8;
  BBTest->SetBounds(kListLeft, ButtonTop, 75, 25);
  BBOk->SetBounds(W - 2 * 80 - kListLeft, ButtonTop, 75, 25);
  BBCancel->SetBounds(W - 80 - kListLeft, ButtonTop, 75, 25);
  if (TKaPropertyNode *Selected = CVInstruments->GetSelectedNode())
    CVInstruments->SelectNode(Selected); // into sight at the new height
}

// Values outside 0..254, so also -1 and 255, select row 0, whichever row that is at the time of
// the call. The search looks only at the children of the top rows, so a family or "none" row
// cannot match; 128 to 254 find nothing and leave the selection as it was.
void TFChooseTembr::SetProgram(int Program)
{
  if (Program < 0 || Program > 254) {
    if (CVInstruments->GetCount() > 0)
      CVInstruments->SelectNode(CVInstruments->GetNode(0));
    return;
  }
  for (int I = 0; I < CVInstruments->GetCount(); ++I) {
    TKaPropertyNode *Family = CVInstruments->GetNode(I);
    for (int J = 0; J < Family->GetCount(); ++J)
      if (DataValue(*Family->GetNode(J)) == Program) {
        CVInstruments->SelectNode(Family->GetNode(J));
        return;
      }
  }
}

// A byte is taken over only when its flag is set; a clear flag leaves that check box and position
// untouched. 0x8105 ticks the MSB with 1 and ignores the 5, because bit 7 is clear.
void TFChooseTembr::SetBank(std::uint16_t Bank)
{
  ShowBankControls(true);
  if (Bank & kBankMsbOn) {
    CBBankMSB->SetChecked(true);
    UDBankMSB->SetPosition((Bank >> 8) & 0x7F);
  }
  if (Bank & kBankLsbOn) {
    CBBankLSB->SetChecked(true);
    UDBankLSB->SetPosition(Bank & 0x7F);
  }
}

// Adds the "none" row at the top or takes it away. The row is looked up by its value first, so
// asking for the same state twice neither doubles it nor removes anything else.
void TFChooseTembr::SetNoneEntry(bool Offer)
{
  TKaPropertyNode *None = nullptr;
  for (int I = 0; I < CVInstruments->GetCount(); ++I)
    if (DataValue(*CVInstruments->GetNode(I)) == kNoneValue) {
      None = CVInstruments->GetNode(I);
      break;
    }
  // The chosen program stays chosen when the rows above it move.
  TKaPropertyNode *Selected = CVInstruments->GetSelectedNode();
  if (Offer && !None)
    CVInstruments->InsertNode(0, nullptr, ValueData(kNoneValue), esReadOnly,
                              FLChooseTimbr->GetString(0));
  else if (!Offer && None) {
    // The row is about to be removed, so its pointer must not reach the SelectNode call below.
    if (Selected == None)
      Selected = nullptr;
    CVInstruments->RemoveNode(None);
  }
  if (Selected)
    CVInstruments->SelectNode(Selected);
}

// The marker 255 of a family row stays inside the dialog: with family 5 selected the result is its
// first child, 40. The "none" row gives -1, which callers have to expect once that row is offered.
int TFChooseTembr::GetProgram() const
{
  const TKaPropertyNode *Node = CVInstruments->GetSelectedNode();
  if (!Node)
    return 0;
  const int Value = DataValue(*Node);
  if (Value == kFamilyValue)
    return Node->GetCount() > 0 ? DataValue(*Node->GetNode(0)) : 0;
  return Value;
}

// An unticked box leaves both its flag and its byte at 0, whatever its field shows. MSB ticked at
// 1 and LSB unticked at 5 give 0x8100.
std::uint16_t TFChooseTembr::GetBank() const
{
  std::uint16_t Bank = 0;
  if (CBBankMSB->Checked())
    Bank |= kBankMsbOn | ((UDBankMSB->Position() & 0x7F) << 8);
  if (CBBankLSB->Checked())
    Bank |= kBankLsbOn | (UDBankLSB->Position() & 0x7F);
  return Bank;
}

// A nonzero number ticks the box, so that the byte typed is also sent. Zero, or text that is no
// number, leaves the box alone: a tick is not taken back here, since bank 0 is a valid choice.
void TFChooseTembr::BankFieldChanged(TEdit &Field, TCheckBox &Box)
{
  if (StrToIntDefault(Field.Text(), 0) != 0)
    Box.SetChecked(true);
}

void TFChooseTembr::SetMidi(TMidiOutput *Output, TNvMidiOutputHandling *Handling)
{
  FOutput = Output;
  FHandling = Handling;
}

// Plays the test note on the first channel. Output and handling belong together, so when no output
// was set both are taken from the main window, even if a handling was given.
void TFChooseTembr::BBTestClick()
{
  TMidiOutput *Output = FOutput;
  TNvMidiOutputHandling *Handling = FHandling;
  if (TFProgramModule *Main = ProgramModule(); Main && !Output) {
    Output = Main->MOScore;
    Handling = &Main->MidiOutputHandling();
  }
  if (!Output || !Handling || !Handling->OpenMidiOut())
    return;
  // Bank select is sent as controllers 0 (MSB) and 32 (LSB), and goes before the program change
  // because a MIDI device applies the bank with the next program change.
  if (CBBankMSB->Checked())
    Output->PutShort(0xB0, 0x00, UDBankMSB->Position() & 0x7F);
  if (CBBankLSB->Checked())
    Output->PutShort(0xB0, 0x20, UDBankLSB->Position() & 0x7F);
  // "none" has no program byte: the note sounds with what the channel has.
  const int Program = GetProgram();
  if (Program >= 0 && Program <= 127)
    Output->PutShort(0xC0, std::uint8_t(Program), 0);
  Handling->PlayPreviewNote(0, TestNoteKey(Program), 64, 255, true);
}

} // namespace nv
