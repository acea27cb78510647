// The native document reader, the records of the tree: page setup, pieces,
// parts, staves, voices, measures and columns, with their version-gated
// parts, their closing steps and the list helpers they share.
#include <algorithm>
#include <string>

#include "model/NvRoutins.h"
#include "model/items/NvUserSymbols.h"
#include "model/native/NvDocumentReader.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Documents of this version and older show the stems of every staff.
constexpr uint16_t kLastVersionWithoutStemSwitch = 1024;

// A measure's beam groups are built when it is read, before the next
// measure exists: once the part's measures are all read, a measure whose
// groups run on into the next builds them again, and so does the next one,
// whose notes then belong to the group before.
void JoinBeamsAcrossBarlines(TNvPart &Part)
{
  bool CarriedIn = false;
  for (int M = 0; M < Part.MeasureCount(); ++M) {
    TNvMeasure &Measure = *Part.GetMeasure(M);
    const bool CarriesOn = (Measure.Flags() & kMeasureBeamsOn) != 0;
    if (CarriedIn || CarriesOn)
      BuildBeamGroups(Measure, 0, false);
    CarriedIn = CarriesOn;
  }
}

} // namespace

// The figures a user symbol is drawn with, chord diagrams and embedded
// objects.
bool IsPageObjectType(uint8_t Type)
{
  const TNvItemClass Class = ItemClassOfKind(Type);
  return Class == TNvItemClass::Frame || Class == TNvItemClass::OleObject ||
         TNvUserSymbol::AcceptsObject(Type);
}

// ----------------------------------------------------------------- helpers

void TNvDocumentReader::TakeObject()
{
  if (FBudgetSpent || ++FObjects > FObjectBudget) {
    FBudgetSpent = true;
    throw ERecordError(kTooManyObjectsMessage);
  }
}

void TNvDocumentReader::CheckNextLength(int64_t Offset, const char *Message)
{
  const int64_t At = FStream.Position();
  FStream.Seek(Offset, soFromCurrent);
  int32_t Length = 0;
  const bool Present = FStream.TryReadI32(Length);
  FStream.SetPosition(At);
  if (!Present)
    throw EReadError(std::string(Message) + ": the file ends before the next entry");
  if (Length <= 0)
    throw ERecordError(Message);
}

void TNvDocumentReader::ReadItems(TNvItemOwner &Owner, const char *Message,
                                  const TNvAcceptItem &Accept)
{
  // An entry is at least its type byte and a record length.
  const uint16_t Count = ReadCount(FStream, 5, Message);
  for (uint16_t I = 0; I < Count; ++I) {
    CheckNextLength(1, Message);
    TakeObject();
    ReadItemEntry(FStream, Owner, Accept);
  }
}

std::string TNvDocumentReader::ReadText()
{
  std::string Text;
  if (!ReadShortString(FStream, Text))
    throw ERecordError("String longer than " + std::to_string(kMaxShortString) + " bytes");
  return Text;
}

void TNvDocumentReader::ReadSpacing(const TNvRecord &Record, TNvSpacingArrays &Spacing,
                                    uint16_t FirstGate)
{
  std::vector<int16_t> *const Arrays[] = {
      &Spacing.StaffLineSpace,   &Spacing.SystemIndent, &Spacing.SystemRightAdjust,
      &Spacing.ColumnExtraWidth, &Spacing.SystemAlign,
  };
  uint16_t Gate = FirstGate;
  for (std::vector<int16_t> *Array : Arrays)
    if (Record.Has(Gate++))
      *Array = ReadSmallIntList(FStream);
}

void TNvDocumentReader::Notify(TObject &Object)
{
  try {
    FScore.DoItemChanged(&Object, nullptr);
  } catch (const std::exception &) {
    // What the host does with the news does not concern the document.
  }
}

// ----------------------------------------------------------------- records

void TNvDocumentReader::ReadPage(TNvPage &Page)
{
  ReadRecord(FStream, Page.Block().Bytes(), nullptr);
  Page.ValidateBlock();
}

void TNvDocumentReader::ReadPiece(TNvPiece &Piece)
{
  ReadRecord(FStream, Piece.Block().Bytes(), [&](TNvRecord &R) {
    if (R.Has(1))
      Piece.SetTitle(ReadText());
    if (R.Has(2))
      ReadChildren(
          "Error reading parts", [&] { return Piece.AddPart(); },
          [this](TNvPart &Part) { ReadPart(Part); }, kMaxPieceParts);
    if (R.Has(3))
      ReadChildren(
          "Error reading columns", [&] { return Piece.AddColumn(); },
          [this](TNvColumn &Column) { ReadColumn(Column); });
    ReadSpacing(R, Piece.Spacing(), 4);
    if (R.Has(9))
      Piece.HideEmpty() = ReadByteList(FStream);
  });
  Piece.ValidateBlock();
  Notify(Piece);
}

// The voice links and the staff a part cannot do without are made also when
// the record was abandoned: a half-read part is still a whole part.
void TNvDocumentReader::ReadPart(TNvPart &Part)
{
  ReadRecord(FStream, Part.Block().Bytes(), [&](TNvRecord &R) {
    if (R.Has(1))
      Part.LoadName(ReadText());
    if (R.Has(2)) {
      ReadChildren(
          "Error reading staffs", [&] { return Part.AddStaff(); },
          [this](TNvStaff &Staff) { ReadStaff(Staff); }, kMaxPartStaves);
      Part.ResolveVoiceLinks();
    }
    if (R.Has(3)) {
      ReadChildren(
          "Error reading measures", [&] { return Part.AddMeasure(); },
          [this](TNvMeasure &Measure) { ReadMeasure(Measure); });
      Part.MeasuresEndPosition = FStream.Position();
      JoinBeamsAcrossBarlines(Part);
    }
    if (R.Has(4))
      ReadItems(Part, kScoreItemsErrorMessage, IsPageObjectType);
    ReadSpacing(R, Part.Spacing(), 5);
    if (R.Has(10)) {
      const uint16_t Count =
          ReadCount(FStream, 4, "Transpositions longer than their record", UINT16_MAX);
      std::vector<TNvTransposition> &Records = Part.Transpositions();
      Records.clear();
      for (uint16_t I = 0; I < Count; ++I) {
        TNvTransposition T;
        T.Word0 = FStream.ReadU16();
        T.Semitones = FStream.ReadI16();
        Records.push_back(T);
      }
    }
    if (R.Has(11))
      Part.SetVstName(ReadText());
    if (R.Has(12))
      Part.ExtraBytes() = ReadByteList(FStream);
  });
  Part.ValidateBlock();
  Part.ResolveVoiceLinks();
  if (Part.StaffCount() == 0)
    Part.AddStaff();
  Notify(Part);
}

// The tuning stores one byte per line; lines beyond the staff's strings are
// skipped. Staves of older documents always show their stems.
void TNvDocumentReader::ReadStaff(TNvStaff &Staff)
{
  ReadRecord(FStream, Staff.Block().Bytes(), [&](TNvRecord &R) {
    if (R.Has(1))
      ReadChildren(
          "Error reading voices", [&] { return Staff.AddVoice(); },
          [this](TNvVoice &Voice) { ReadVoice(Voice); }, kMaxStaffVoices);
    if (R.Has(2)) {
      const std::vector<uint8_t> Tuning = FStream.ReadBytes(Staff.LineCount());
      std::copy_n(Tuning.begin(), std::min(Tuning.size(), Staff.Tuning().size()),
                  Staff.Tuning().begin());
    }
  });
  Staff.ValidateBlock();
  if (FStream.DocumentVersion() <= kLastVersionWithoutStemSwitch)
    Staff.Block().SetU8(7, 1);
  Notify(Staff);
}

void TNvDocumentReader::ReadVoice(TNvVoice &Voice)
{
  ReadRecord(FStream, Voice.Block().Bytes(), nullptr);
  Voice.ValidateBlock();
  Notify(Voice);
}

// An entry of no class is skipped, so the items, spacing and staff flags
// after it stay. The beam groups are rebuilt from the stored beam joins (the stored stem lengths stay).
void TNvDocumentReader::ReadMeasure(TNvMeasure &Measure)
{
  ReadRecord(FStream, Measure.Block().Bytes(), [&](TNvRecord &R) {
    // The type byte identifies a measure to the items it owns.
    Measure.ValidateBlock();
    if (R.Has(1))
      ReadItems(Measure, "Error reading measure items");
    if (R.Has(2))
      Measure.TickSpacing() = ReadSmallIntList(FStream);
    if (R.Has(3))
      Measure.StaffFlags() = ReadByteList(FStream);
    BuildBeamGroups(Measure, 0, false);
  });
  Measure.ValidateBlock();
}

// An entry of no class is skipped.
void TNvDocumentReader::ReadColumn(TNvColumn &Column)
{
  ReadRecord(FStream, Column.Block().Bytes(), [&](TNvRecord &R) {
    if (R.Has(1))
      ReadItems(Column, "Error reading column items");
    if (R.Has(2))
      Column.TickSpacing() = ReadSmallIntList(FStream);
  });
  Column.ValidateBlock();
}

} // namespace nv
