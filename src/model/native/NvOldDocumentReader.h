// The reader of the older native documents (first byte 0xF5 or 0xFA): the
// header with its view state and score settings, the part records with their
// system rows, staff records, measure records, column marks and page
// objects. Old notation is one byte-counted record per note, rest or mark,
// with coarser times and byte offsets; it is converted into the current item
// records and each measure then runs the measure notation engine.
//
// What the reader relies on and guarantees:
//   - Part, staff and measure records are read inside their stored length
//     (through the record stream's limits): a record that fails inside is
//     skipped by its length, and no record reads into its neighbours. A
//     record that runs past its enclosing record or the file keeps what was
//     read, and the load then reports the document as damaged.
//   - A byte-counted item record is read into a buffer of its own length; a
//     field beyond that buffer reads 0.
//   - Counts are checked against the bytes left; tie targets, staff splits
//     and voices are checked against what exists.
//   - Nothing divides by a stored value without checking it.
//   - Objects are counted against the native reader's budget; a part holds
//     at most 16 staves and a measure stops taking records at a size.
//   - The view state goes to the active view (read past without one); the
//     zoom and tempo scale are brought into the view's ranges.
// The caller (the native reader) holds the update lock and reports what
// escapes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/items/NvItem.h"
#include "model/native/NvRecordReader.h"

namespace nv {

class INvScoreView;
class TNvColumn;
class TNvItem;
class TNvItemOwner;
class TNvMark;
class TNvMeasure;
class TNvNote;
class TNvPart;
class TNvPiece;
class TNvScore;
class TNvStaff;
struct TNvSpacingArrays;

// Reads the rest of an older document standing after its first byte.
void LoadLegacyStream(TNvScore &Score, TStream &Stream, uint8_t FirstByte);

// The document version of the 0xFA variant.
inline constexpr uint16_t kOldFixedVersion = 768;
// The view's ranges for stored zoom and tempo scale, in percent.
inline constexpr int kOldMinZoom = 25;
inline constexpr int kOldMaxZoom = 975;
inline constexpr int kOldMinTempoScale = 10;
inline constexpr int kOldMaxTempoScale = 1000;
// The layout's scale in percent: a stored one is kept within these.
inline constexpr int32_t kOldMinScale = 10;
inline constexpr int32_t kOldMaxScale = 1000;
// A staff is addressed by a nibble: staff records beyond this in one part
// are read past.
inline constexpr int kOldMaxStaves = 16;
// A measure holds at most this many items: the record that would add more
// is damaged (the engine's rules cost the square of a measure's items).
inline constexpr int kOldMaxMeasureItems = 4096;

// The bytes of one byte-counted record; fields beyond them read 0.
class TNvOldBytes
{
public:
  TNvOldBytes() = default;
  explicit TNvOldBytes(std::vector<uint8_t> Bytes) : FBytes(std::move(Bytes)) {}
  size_t Size() const { return FBytes.size(); }
  uint8_t U8(size_t Offset) const { return Offset < FBytes.size() ? FBytes[Offset] : 0; }
  uint16_t U16(size_t Offset) const { return uint16_t(U8(Offset) | (U8(Offset + 1) << 8)); }
  uint32_t U32(size_t Offset) const { return U16(Offset) | (uint32_t(U16(Offset + 2)) << 16); }

private:
  std::vector<uint8_t> FBytes;
};

// The staff and voice byte of a note, rest or mark; 0 for other items.
uint8_t ItemStaffVoiceOf(const TNvItem &Item);

// The offset that a signed offset byte stands for, internal units (Limit:
// the first byte value that counts as negative; Base what it then loses).
int OldSignedOffset(uint8_t Byte, int Limit = 128, int Base = 2040);

class TNvOldDocumentReader
{
public:
  TNvOldDocumentReader(TNvScore &Score, TStream &Stream, uint8_t FirstByte);
  void Read();

private:
  // A note of a staff's note lists, addressed by tie records.
  struct TStaffNotes
  {
    std::vector<std::vector<TNvNote *>> Measures;
  };
  // A tie or slur ending at End, waiting for the staves to be read: its
  // record points at the note it starts from.
  struct TPendingTie
  {
    TNvNote *End;
    int EndMeasure;
    uint8_t Code;
    TNvOldBytes Bytes;
    uint16_t Staff, Measure, Note;
  };
  // Where the notes of one part record's staves are: their parts and the
  // staff index in each.
  struct TPartRecord
  {
    std::vector<TStaffNotes> Staves;
    std::vector<TPendingTie> Ties;
  };

  // --- header (NvOldDocumentReader.cpp) ---
  void ReadHeader();
  void ReadViewCursor(uint16_t H);
  void ReadPageRecord();
  void ReadNoteHeads();
  void ReadPercussionMap();
  void ReadParts();
  void Complete();

  // --- part and staff records ---
  // A record that starts with Marker and its length (LengthBytes wide,
  // counted from the marker), then a u16 version handed to Body. Answers
  // false when another byte stands there (which is all that is read).
  bool ReadMarked(uint8_t Marker, int LengthBytes, const std::function<void(uint16_t)> &Body);
  void ReadPartRecord(TNvPart *&Part);
  void ReadRows(uint16_t V, TNvSpacingArrays &Arrays, bool PieceArrays);
  void ReadStaves(TNvPart *&Part, const std::vector<uint16_t> &Split, uint8_t BraceKind);
  void ReadStaffRecord(TNvPart &Part, TNvStaff &Staff);
  void AddBrace(TNvPart &Part, uint8_t Kind);
  TNvPart *BeginPart();
  void ResolveTies();
  void ReadColumnMarks(TNvColumn &Column);
  void ReadColumnMark(TNvColumn &Column, const TNvOldBytes &B);
  void ReadPageObject(TNvItemOwner &Owner);

  // --- measure records (NvOldMeasureReader.cpp) ---
  void ReadMeasureRecord(TNvPart &Part, TNvStaff &Staff, int Index);
  void ReadMeasureSignatures(TNvMeasure &Measure, int Staff, uint16_t M);
  void ReadNotes(TNvMeasure &Measure, TNvStaff &Staff, int Index);
  TNvNote *MakeNote(TNvMeasure &Measure, TNvStaff &Staff, const TNvOldBytes &B);
  void ReadAttached(TNvMeasure &Measure, TNvNote &Note, int Index);
  void ReadGraceGroup(TNvMeasure &Measure, TNvNote &Note, const TNvOldBytes &B);
  void ReadEffects(TNvNote &Note);
  void ReadRests(TNvMeasure &Measure, TNvStaff &Staff);
  void ReadOtherRecords(TNvMeasure &Measure, TNvStaff &Staff);
  void ReadChordSymbol(TNvMeasure &Measure, int Staff, const TNvOldBytes &B);
  void ReadLyric(TNvMeasure &Measure, int Staff, const TNvOldBytes &B);
  void ReadTuplet(TNvMeasure &Measure, TNvStaff &Staff, const TNvOldBytes &B);
  void ReadBend(TNvMeasure &Measure, const TNvOldBytes &B);
  void ReadMeasureMark(TNvMeasure &Measure, int Staff, const TNvOldBytes &B);
  void FinishMeasure(TNvMeasure &Measure, TNvStaff &Staff, int Length);

  // --- shared helpers ---
  TNvOldBytes ReadBlob();
  // u16 count of entries of at least MinEntryBytes each.
  uint16_t ReadCount(int64_t MinEntryBytes);
  std::string ReadText();
  // An old time field (u16 from version Wide on, else a byte) x 4, doubled
  // below version 848 when Double is set.
  int OldTime(const TNvOldBytes &B, size_t WideOffset, size_t ByteOffset, uint16_t Wide,
              bool Double = true) const;
  int Doubled(int Ticks) const { return FVersion < 848 ? Ticks * 2 : Ticks; }
  // The vertical position of staff step S with the extra V (tenths).
  int StepY(int S, double V) const;
  double LineSpace() const;
  // Inserts Item (made while the measure's list was suspended) at the
  // position for its start and staff.
  void InsertAt(TNvMeasure &Measure, TNvItem *Item, int Start, uint8_t StaffVoice,
                bool Clef = false);
  // Inserts Item at Index; a measure already full frees it and raises
  // ERecordError.
  static void Place(TNvMeasure &Measure, int Index, TNvItem *Item);
  template <class T> T *Make(uint8_t Type, TNvItemOwner &Owner);
  TNvMark *MakeMark(uint8_t Type, TNvItemOwner &Owner);
  void Notify(TNvPart &Part);
  // One more object (part, staff, measure, column or item record); raises
  // (and remembers) when the document's budget is spent.
  void TakeObject();
  int MeasureLength(const TNvPart &Part, int Index) const;

  TNvScore &FScore;
  TNvRecordStream FStream;
  uint8_t FFirstByte;
  uint16_t FVersion = kOldFixedVersion;
  uint16_t FHeaderVersion = 0;
  INvScoreView *FView = nullptr;
  TNvPiece *FPiece = nullptr;
  int FMeasureLength = 512; // of the header's time signature
  uint16_t FTimeWord = 0x0404;
  uint8_t FTimeStyle = 0;
  int64_t FFirstMeasureNumber = 1;
  int FPartRecords = 0;
  bool FOnePartRecord = false;
  double FRunningY = 0; // tenths below the part record's first staff
  // Per part: the lengths of its measures as read.
  std::vector<std::vector<int>> FMeasureLengths;
  TPartRecord FRecord;
  int64_t FObjects = 0;
  bool FBudgetSpent = false;
  // The staff record being read: index in FRecord.Staves.
  int FStaffRecord = 0;
};

// Makes an item of Type through the factory; one of another class than T
// (which the factory never answers for these types) ends the record.
template <class T> T *TNvOldDocumentReader::Make(uint8_t Type, TNvItemOwner &Owner)
{
  TNvItem *Item = CreateItemOfKind(Type, &Owner);
  auto *Typed = dynamic_cast<T *>(Item);
  if (!Typed) {
    delete Item;
    throw ERecordError("Item of an unexpected class");
  }
  return Typed;
}

} // namespace nv
