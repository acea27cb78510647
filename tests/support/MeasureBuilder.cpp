/*
 * Builds a small score under a held update lock and fills it with items and hand-made column
 * records. Each added item is created in its measure, given its times and then stamped with the
 * address of its staff and voice. Column records are owned by the builder and only listed by the
 * piece, so the destructor takes them off that list before the score goes. SetTime creates the
 * records, and SetClef calls it when the one it needs does not exist yet.
 */
#include "support/MeasureBuilder.h"

#include <stdexcept>

#include "layout/NvCalcRecords.h"
#include "model/items/NvItem.h"
#include "model/score/NvStaff.h"

namespace nv::test {

MeasureBuilder::MeasureBuilder(std::vector<int> VoicesPerStaff, int Measures)
{
  // The layout never runs: the column records are the builder's own.
  FScore.BeginUpdate();
  FPiece = FScore.AddPiece();
  FPart = FPiece->AddPart();
  for (int Voices : VoicesPerStaff) {
    TNvStaff *Staff = FPart->AddStaff();
    for (int V = 0; V < Voices; ++V)
      Staff->AddVoice();
  }
  // Counts the measures the part already has, so only the missing ones are added.
  while (FPart->MeasureCount() < Measures)
    FPart->AddMeasure();
}

// The update lock stays held: releasing it would lay the score out.
MeasureBuilder::~MeasureBuilder()
{
  // The list points to records that FColumns owns. It is emptied and the three counts are zeroed
  // together, so that they agree when the score is destroyed, which happens before FColumns is.
  FPiece->ColumnRecords().clear();
  FPiece->BuiltColumns = FPiece->BuiltColumns2 = FPiece->PlacedColumns = 0;
}

TNvVoiceAddress MeasureBuilder::Address(int Staff, int Voice) const
{
  const TNvStaff *StaffObject = FPart->GetStaff(Staff);
  const TNvVoice *VoiceObject = StaffObject ? StaffObject->GetVoice(Voice) : nullptr;
  if (!VoiceObject)
    throw std::out_of_range("MeasureBuilder: no such staff or voice");
  TNvVoiceAddress A;
  A.Part = static_cast<uint8_t>(FPart->GetIndex());
  // Voice takes the flat index, while StaffVoice keeps the index within the staff. The staff
  // fields are bytes, so both numbers must stay below 256.
  A.Voice = static_cast<uint16_t>(VoiceObject->FlatIndex());
  A.Staff = static_cast<uint8_t>(Staff);
  A.StaffVoice = static_cast<uint8_t>(Voice);
  return A;
}

// Looks the address up first, so a wrong staff or voice throws before any field changes. An item
// that is no note, rest or mark is left unstamped without an error.
void MeasureBuilder::Stamp(TNvItem &Item, int Staff, int Voice)
{
  const TNvVoiceAddress A = Address(Staff, Voice);
  const uint8_t Byte = MakeStaffVoice(A.Staff, A.StaffVoice);
  if (auto *Note = dynamic_cast<TNvNote *>(&Item)) {
    Note->VoiceAddress = A;
    Note->SetStaffVoice(Byte);
  } else if (auto *Rest = dynamic_cast<TNvPause *>(&Item)) {
    Rest->VoiceAddress = A;
    Rest->SetStaffVoice(Byte);
  } else if (auto *Mark = dynamic_cast<TNvMark *>(&Item)) {
    Mark->VoiceAddress = A;
    Mark->SetStaffVoice(Byte);
  }
}

TNvNote &MeasureBuilder::AddNote(int Tick, int Value, uint8_t Pitch, int Staff, int Voice,
                                 int MeasureIndex, int Length)
{
  // MeasureIndex must name an existing measure, because Measure() dereferences the pointer
  // unchecked.
  auto *Note = new TNvNote(&Measure(MeasureIndex));
  Note->SetStart(static_cast<uint16_t>(Tick));
  Note->SetValue(static_cast<uint16_t>(Value));
  // Value 128 with Length 0 gives length 128; with Length 64 the note keeps value 128 but sounds
  // for 64.
  Note->SetLength(static_cast<uint16_t>(Length ? Length : Value));
  Note->SetPitch(Pitch);
  Stamp(*Note, Staff, Voice);
  return *Note;
}

TNvPause &MeasureBuilder::AddRest(int Tick, int Value, int Staff, int Voice, int MeasureIndex,
                                  int Length)
{
  auto *Rest = new TNvPause(&Measure(MeasureIndex));
  Rest->SetStart(static_cast<uint16_t>(Tick));
  Rest->SetValue(static_cast<uint16_t>(Value));
  Rest->SetLength(static_cast<uint16_t>(Length ? Length : Value));
  Stamp(*Rest, Staff, Voice);
  return *Rest;
}

TNvMark &MeasureBuilder::AddMark(uint8_t Type, int Tick, int Value, int Staff, int Voice,
                                 int MeasureIndex)
{
  auto *Mark = dynamic_cast<TNvMark *>(CreateItemOfKind(Type, &Measure(MeasureIndex)));
  // The pointer is null both when no item was created and when the item is of another class.
  if (!Mark)
    throw std::invalid_argument("MeasureBuilder: not a mark type");
  Mark->SetStart(static_cast<uint16_t>(Tick));
  Mark->SetValue(static_cast<uint16_t>(Value));
  Stamp(*Mark, Staff, Voice);
  return *Mark;
}

TNvCalcColumn &MeasureBuilder::SetTime(uint16_t Signature, int MeasureIndex)
{
  auto &Records = FPiece->ColumnRecords();
  // Fills every gap up to MeasureIndex. On an empty list SetTime(0x0404, 2) makes records 0, 1 and
  // 2, but only record 2 receives the signature.
  while (static_cast<int>(Records.size()) <= MeasureIndex) {
    FColumns.push_back(std::make_unique<TNvCalcColumn>());
    TNvCalcColumn &Column = *FColumns.back();
    Column.MeasureIndex = static_cast<uint16_t>(Records.size());
    Column.StartParts(FPiece->PartCount());
    for (TNvCalcColumnPart *PartRecord : Column.Parts.InUse())
      PartRecord->Staves.Reset(FPart->StaffCount());
    Records.push_back(&Column);
  }
  FPiece->BuiltColumns = FPiece->BuiltColumns2 = FPiece->PlacedColumns =
      static_cast<int>(Records.size());
  TNvCalcColumn &Column = *Records[static_cast<size_t>(MeasureIndex)];
  Column.Signature = Signature;
  // Without a signature the measure still lasts a whole note, but the carried length is 0. An
  // existing record is updated in place, so clefs entered earlier stay.
  Column.Length = Signature ? SignatureLength(Signature) : kTicksPerWhole;
  Column.CarriedSignature = Signature;
  Column.CarriedLength = Signature ? Column.Length : 0;
  return Column;
}

TNvMark &MeasureBuilder::SetClef(uint8_t Code, int Staff, int MeasureIndex, int Tick)
{
  auto &Records = FPiece->ColumnRecords();
  // A signature set earlier is kept, since 4/4 is filled in only when the record is missing.
  // Records refers to the piece's own list and so sees what SetTime adds.
  if (static_cast<int>(Records.size()) <= MeasureIndex)
    SetTime(0x0404, MeasureIndex);
  TNvMark &Clef = AddMark(itClef, Tick, 0, Staff, 0, MeasureIndex);
  Clef.SetKind(Code);
  TNvCalcColumn &Column = *Records[static_cast<size_t>(MeasureIndex)];
  TNvCalcItem &Record = Column.Records.Take(&Clef, FPart->GetStaff(Staff), Staff, true);
  // The list points to the record held by the column. Clefs stand in the order of the calls, not
  // by tick, so add them in time order if that matters.
  Column.Parts.Items(FPart->GetIndex())->Staves.Items(Staff)->Clefs.push_back(&Record);
  return Clef;
}

} // namespace nv::test
