// The older native documents, top level: the header with the view state and
// the score settings, part and staff records with their system rows and
// staff splits, ties resolved after a part record's staves, column marks and
// page objects. The measure records are in NvOldMeasureReader.cpp.
#include "model/native/NvOldDocumentReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/NvRoutins.h"
#include "model/NvScoreView.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvPageObjects.h"
#include "model/native/NvDocumentReader.h"
#include "model/native/NvRecordReader.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ExtendedFloat.h"
#include "platform/rtl/StringList.h"

namespace nv {

namespace {

// ReadMarked compares the first byte of a record with one of these; any other byte there means
// that the record is absent.
constexpr uint8_t kPartMarker = 0xFB;
constexpr uint8_t kStaffMarker = 0xFC;
// Spacing-array entries beyond this index are not kept.
constexpr size_t kMaxSpacingEntries = kMaxRecordListCount;
// The size of a row header that the reader keeps.
constexpr size_t kRowHeaderSize = 17;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn a far right
// position into a negative one.
int16_t ToI16(int64_t V)
{
  return static_cast<int16_t>(std::clamp<int64_t>(V, INT16_MIN, INT16_MAX));
}

// Saturates at both ends: a negative value becomes 0 and 70000 becomes 65535.
uint16_t ToU16(int64_t V)
{
  return static_cast<uint16_t>(std::clamp<int64_t>(V, 0, UINT16_MAX));
}

// Grows the array with zeros up to Index, so entries that no row has set read as 0. The limit
// keeps an index computed from stored counts from asking for a huge array.
void SetAt(std::vector<int16_t> &Array, size_t Index, int64_t Value)
{
  if (Index >= kMaxSpacingEntries)
    return;
  if (Array.size() <= Index)
    Array.resize(Index + 1, 0);
  Array[Index] = ToI16(Value);
}

// Old page positions: pixels with an origin of 1000.
int16_t OldPixel(uint16_t V)
{
  // 1000 becomes 0, 1010 becomes 80 and 0 becomes -8000; a result outside 16 bits is clamped.
  return ToI16((int64_t(V) - 1000) * 8);
}

// Page number of an old page object: byte + 1, 0 (every page) with bit 3.
uint16_t OldPage(const TNvOldBytes &B, size_t PageByte, size_t FlagByte)
{
  // The sum is formed in 16 bits, so byte 255 gives page 256 and does not wrap to 0, which would
  // mean every page.
  return (B.U8(FlagByte) & 0x08) ? 0 : uint16_t(B.U8(PageByte) + 1);
}

} // namespace

// The staff is in the high nibble and the voice in the low one. An item that has no such byte
// returns 0, which cannot be told from staff 0, voice 0.
uint8_t ItemStaffVoiceOf(const TNvItem &Item)
{
  const uint8_t Type = Item.ItemType();
  const bool Mark = dynamic_cast<const TNvMark *>(&Item) != nullptr;
  if (Type != itNote && Type != itRest && !Mark)
    return 0;
  // The byte's place in the note, rest and mark records.
  const size_t Offset = Type == itNote ? 13 : Type == itRest ? 6 : 14;
  // An item's record can be shorter than the offset, so the length is tested before the byte is
  // read.
  return Offset < Item.RecordSize() ? Item.GetU8(Offset) : 0;
}

// Eighths of a pixel from a byte that wraps at Limit. With limit 128 and base 2048, 127 gives 1016
// and 255 gives 2040 - 2048 = -8.
int OldSignedOffset(uint8_t Byte, int Limit, int Base)
{
  return 8 * Byte - (Byte >= Limit ? Base : 0);
}

// A document cut short outside any record says so, as the native reader
// does; what was read stays.
void LoadLegacyStream(TNvScore &Score, TStream &Stream, uint8_t FirstByte)
{
  // Only read and record errors are reworded here. The spent object budget is thrown as a plain
  // Exception, so it passes these handlers with its own message.
  try {
    TNvOldDocumentReader(Score, Stream, FirstByte).Read();
  } catch (const EReadError &) {
    RaiseReadError(Score, kDamagedDocumentMessage);
  } catch (const ERecordError &) {
    RaiseReadError(Score, kDamagedDocumentMessage);
  }
}

// The framing starts at kOldFixedVersion; ReadHeader replaces that with the document's version
// before it reads anything that depends on it.
TNvOldDocumentReader::TNvOldDocumentReader(TNvScore &Score, TStream &Stream, uint8_t FirstByte)
    : FScore(Score), FStream(Stream, kOldFixedVersion, StreamCodePage(Stream)),
      FFirstByte(FirstByte)
{
}

// Reads the header, then the part records, and runs Complete on both ways out, so that a partly
// read piece can still be laid out when the error reaches the caller. Damage inside a skipped
// record is only flagged while reading and is raised here at the end.
void TNvOldDocumentReader::Read()
{
  FView = FScore.ActiveWindow();
  try {
    ReadHeader();
    if (FPiece)
      ReadParts();
  } catch (...) {
    Complete();
    throw;
  }
  Complete();
  // A document read in the wrong shape (a header of another version, say)
  // stops early: what it left unread is damage too.
  if (FStream.Damaged() || FStream.Position() < FStream.Size())
    RaiseReadError(FScore, kDamagedDocumentMessage);
}

// A document cut short still leaves parts that can be laid out: each with a
// staff, a voice and a measure.
void TNvOldDocumentReader::Complete()
{
  // The piece is missing when the header failed before adding it; then there is nothing to
  // complete. The additions below bypass TakeObject, so they also work after the object budget is
  // spent.
  if (!FPiece)
    return;
  for (int I = 0; I < FPiece->PartCount(); ++I) {
    TNvPart &Part = *FPiece->GetPart(I);
    if (Part.StaffCount() == 0)
      Part.AddStaff();
    for (int S = 0; S < Part.StaffCount(); ++S)
      if (Part.GetStaff(S)->VoiceCount() == 0)
        Part.GetStaff(S)->AddVoice();
    if (Part.MeasureCount() == 0)
      Part.AddMeasure();
  }
}

// ------------------------------------------------------------------ header

void TNvOldDocumentReader::ReadHeader()
{
  // A document that begins with 0xFA stores neither signature nor version, so FVersion keeps its
  // initial value. For the other first byte both are read here.
  if (FFirstByte != 0xFA) {
    ReadText(); // a signature, not compared
    FVersion = FStream.ReadU16();
  }
  FStream.SetDocumentVersion(FVersion);
  FScore.DocumentVersion = FVersion;
  FScore.Settings().SetI32(20, 24);
  FPiece = FScore.AddPiece();
  if (!FPiece)
    return;
  // H tells how many header fields follow: a field behind "H > n" is present only from n + 1 on.
  // The fields carry no lengths, so each present one must be read in this order even when its
  // value is dropped, or all later ones would shift.
  const uint16_t H = FStream.ReadU16();
  FHeaderVersion = H;
  ReadViewCursor(H);
  TNvFixedBlock<TNvScore::SettingsSize> &Set = FScore.Settings();
  if (H > 4)
    FStream.ReadU16();
  // Raised to at least 10 and capped to 16 bits: 3 becomes 10 and 70000 becomes 65535.
  if (H > 5)
    FPiece->Block().SetU16(4, ToU16(std::max(FStream.ReadI32(), 10)));
  if (H > 6) {
    // The unit is the low byte of a word. A value beyond the last unit must not be cast to the
    // enumeration, so it becomes millimetres.
    const uint8_t Unit = FStream.ReadU16() & 0xFF;
    FScore.Page().SetMetrix(Unit <= rmPixels ? TNvMetrix(Unit) : rmMM);
  }
  if (H > 7) {
    // A score can be loaded without a window; the four bytes are then still consumed to keep the
    // stream in step.
    if (FView) {
      FView->ReadZoom(FStream);
      if (FView->Zoom() < kOldMinZoom || FView->Zoom() > kOldMaxZoom)
        FView->SetZoom(std::clamp(FView->Zoom(), kOldMinZoom, kOldMaxZoom));
    } else {
      FStream.ReadI32();
    }
  }
  if (H > 8) {
    // The high byte holds the beats, the low byte the note value. Headers below 30 have no style
    // field and code the style in this word: 0x0101 is 4/4 with style 1, 0x0102 is 2/4 with style
    // 2.
    uint16_t Word = FStream.ReadU16();
    if (H < 30 && Word == 0x0101) {
      Word = 0x0404;
      FTimeStyle = 1;
    } else if (H < 30 && Word == 0x0102) {
      Word = 0x0204;
      FTimeStyle = 2;
    }
    // A signature without beats or without a note value measures nothing:
    // such a document keeps four quarters.
    if ((Word >> 8) == 0 || (Word & 0xFF) == 0)
      Word = 0x0404;
    FTimeWord = Word;
    // Ticks at 512 to the whole note: 0x0304 gives 3 * 512 / 4 = 384. The division relies on the
    // zero test above.
    FMeasureLength = (Word >> 8) * 512 / (Word & 0xFF);
  }
  if (H > 9)
    ReadPageRecord();
  if (H > 10)
    FStream.ReadU8();
  if (H > 11)
    FPiece->Block().SetU16(6, FStream.ReadU16());
  if (H > 12) {
    const int64_t Count = ReadCount(0);
    // A table that is not kept: each entry holds one 16-bit word for every 8 ticks of the measure,
    // so 128 bytes in 4/4. The size is checked before the seek so that a false count raises
    // instead of jumping past the data.
    const int64_t Bytes = Count * (FMeasureLength / 8) * 2;
    if (Bytes > FStream.BytesLeft())
      throw EReadError("Stream read error");
    FStream.Seek(Bytes, soFromCurrent);
  }
  if (H > 13)
    Set.SetU8(28, FStream.ReadU8());
  if (H > 14)
    Set.SetU8(27, FStream.ReadU8());
  if (H > 15)
    FScore.Composer = ReadText();
  if (H > 16)
    ReadStringList(FStream, FScore.StringList());
  if (H > 17)
    Set.SetU8(29, FStream.ReadU8());
  if (H > 18)
    Set.SetU8(31, FStream.ReadU8());
  if (H > 19)
    Set.SetI32(0, std::clamp(FStream.ReadI32(), kOldMinScale, kOldMaxScale));
  if (H > 20)
    Set.SetU8(30, FStream.ReadU8());
  if (H > 21) {
    const uint8_t J = FStream.ReadU8();
    // Stored 0 becomes 1, 3 becomes 0 and anything else 2. The last header field can overwrite
    // this byte.
    Set.SetU8(26, J == 0 ? 1 : J == 3 ? 0 : 2);
  }
  // The field holds the first measure number less one.
  if (H > 22)
    FFirstMeasureNumber = int64_t{FStream.ReadI32()} + 1;
  if (H > 23)
    FStream.ReadU8();
  if (H > 24)
    ReadNoteHeads();
  if (H > 25) {
    const uint8_t A = FStream.ReadU8();
    // The codes 10, 50 and 101 are tested again through Align() by the next two fields, which
    // refine them; a value above 2 leaves the setting alone.
    if (A <= 2)
      Set.SetU8(25, A == 0 ? 10 : A == 1 ? 50 : 101);
  }
  // The byte is read first in the condition on purpose: with the Align test in front, a header of
  // another alignment would leave it unread and shift the fields after it.
  if (H > 26 && FStream.ReadU8() == 0 && FScore.Align() == 10)
    Set.SetU8(25, 12);
  if (H > 27) {
    const int32_t M = FStream.ReadI32();
    // Refines code 101 only: M = 1 keeps 101, M = 3 gives 103. The sum is formed in 64 bits so
    // that an extreme M is clamped and does not overflow.
    if (FScore.Align() == 101)
      Set.SetU8(25, uint8_t(std::clamp<int64_t>(int64_t(101) + M - 1, 101, 255)));
  }
  if (H > 28)
    ReadPercussionMap();
  // From header 30 on the style has its own field and replaces the one taken from the time
  // signature word.
  if (H > 29)
    FTimeStyle = FStream.ReadU8();
  if (H > 30)
    FScore.Rights = ReadText();
  if (H > 31) {
    if (FView) {
      FView->ReadTempoScale(FStream);
      if (FView->TempoScale() < kOldMinTempoScale || FView->TempoScale() > kOldMaxTempoScale)
        FView->SetTempoScale(std::clamp(FView->TempoScale(), kOldMinTempoScale, kOldMaxTempoScale));
    } else {
      FStream.ReadI32();
    }
  }
  if (H > 32) {
    const int32_t K = FStream.ReadI32();
    // Values up to 2 keep what the earlier field chose; 3 is stored as 4, and large ones stop at
    // 255.
    if (K > 2)
      Set.SetU8(26, uint8_t(std::min<int32_t>(K + 1, 255)));
  }
}

// The cursor as stored, then the cursor set to the start, all the same.
void TNvOldDocumentReader::ReadViewCursor(uint16_t H)
{
  // One field per gate: a header version of 2 holds only the page and the part. Without a window
  // each field is skipped as four bytes.
  for (uint16_t Gate = 0; Gate < 4 && H > Gate; ++Gate) {
    if (!FView) {
      FStream.ReadI32();
      continue;
    }
    switch (Gate) {
    case 0:
      FView->ReadPage(FStream);
      break;
    case 1:
      FView->ReadPart(FStream);
      break;
    case 2:
      FView->ReadMeasure(FStream);
      break;
    default:
      FView->ReadPosition(FStream);
      break;
    }
  }
  if (FView) {
    FView->SetPart(0);
    FView->SetActivePage(0);
    FView->SetMeasure(0);
    FView->SetPosition(0);
  }
}

// The page record has a version word of its own, P, which gates its fields just as H gates those
// of the header.
void TNvOldDocumentReader::ReadPageRecord()
{
  TNvPage &Page = FScore.Page();
  const uint16_t P = FStream.ReadU16();
  // Reads one extended-precision length. Infinities and NaN are tested before the clamp, because a
  // NaN would not be caught by comparing it with the bounds.
  const auto Extended = [this] {
    TExtendedBytes Bytes;
    FStream.ReadBuffer(Bytes.data(), Bytes.size());
    const double Value = ExtendedToDouble(Bytes);
    return std::isfinite(Value) ? std::clamp(Value, 0.0, TNvPage::MaxLength) : 0.0;
  };
  const TNvPageLength Lengths[] = {TNvPageLength::Width,       TNvPageLength::Height,
                                   TNvPageLength::TopMargin,   TNvPageLength::LeftMargin,
                                   TNvPageLength::RightMargin, TNvPageLength::BottomMargin};
  // The table's order is the order in the file; each length is present only when P exceeds its
  // index.
  for (uint16_t Gate = 0; Gate < 6; ++Gate)
    if (P > Gate)
      Page.SetLength(Lengths[Gate], Extended());
  // Orientation and paper size go into the block, which mends them.
  if (P > 6)
    Page.Block().SetU8(126, FStream.ReadU16() & 0xFF);
  if (P > 7)
    Page.Block().SetU8(127, FStream.ReadU16() & 0xFF);
  // Runs after both bytes are stored, so that the validation sees the paper size together with the
  // orientation.
  if (P > 6)
    Page.ValidateBlock();
  if (P > 8) {
    // Read before the window is tested, so the word is consumed in either case.
    const bool Visible = (FStream.ReadU16() & 0xFF) != 0;
    if (FView)
      FView->SetRuleVisible(Visible);
  }
  if (P > 9) {
    const uint8_t Unit = FStream.ReadU16() & 0xFF;
    Page.SetMetrix(Unit <= rmPixels ? TNvMetrix(Unit) : rmMM);
  }
  if (P > 10)
    Page.SetLength(TNvPageLength::Interval, Extended());
}

// Note-head definitions join the score's note-head list (its percussion
// kits), whose entries notes of head kind 5 and up are drawn with: the
// three values, the glyph code of the last string of a '=' sub-record, 100
// percent, in the current music font.
void TNvOldDocumentReader::ReadNoteHeads()
{
  const uint16_t Count = ReadCount(3);
  for (uint16_t I = 0; I < Count; ++I) {
    const TNvOldBytes Values = ReadBlob();
    TNvPercussionKit Head;
    for (size_t K = 0; K < 3; ++K) {
      // Each value takes four bytes in the blob, of which the lower two are kept: value 1 comes
      // from bytes 4 and 5 and goes to Data[2] and Data[3].
      Head.Data[2 * K] = Values.U8(4 * K);
      Head.Data[2 * K + 1] = Values.U8(4 * K + 1);
    }
    Head.Data[8] = 100;
    Head.FontFace = FScore.CurrentMusicFont();
    Head.Name = ReadText();
    const uint16_t Subs = ReadCount(1);
    for (uint16_t J = 0; J < Subs; ++J) {
      const TNvOldBytes Sub = ReadBlob();
      // Only a '=' sub-record is followed by a text and a string list. For any other the blob was
      // the whole of it, so reading on here would eat the next sub-record.
      if (Sub.Size() == 0 || Sub.U8(0) != '=')
        continue;
      ReadText();
      const uint16_t Strings = ReadCount(2);
      for (uint16_t K = 0; K < Strings; ++K) {
        // A glyph code of the music font, not a character of the text.
        const std::string Glyphs = Utf8ToCodePage(ReadText(), StreamCodePage(FStream));
        // Converting the text back to the stream's code page recovers the stored byte. Each pass
        // overwrites the one before, so the last string decides, and an empty one sets 0.
        Head.Data[6] = Glyphs.empty() ? 0 : static_cast<uint8_t>(Glyphs[0]);
        Head.Data[7] = 0;
      }
    }
    FScore.PercussionKits().push_back(std::move(Head));
  }
}

// Per entry: a byte-counted 9-byte record, then its name.
void TNvOldDocumentReader::ReadPercussionMap()
{
  std::vector<TNvPercussionEntry> &Map = FScore.PercussionMap();
  const uint16_t Count = ReadCount(3);
  for (uint16_t I = 0; I < Count; ++I) {
    const TNvOldBytes B = ReadBlob();
    TNvPercussionEntry Entry;
    for (size_t K = 0; K < Entry.Bytes.size(); ++K)
      Entry.Bytes[K] = B.U8(K);
    Entry.Name = ReadText();
    Map.push_back(std::move(Entry));
  }
}

// ------------------------------------------------------------------- parts

void TNvOldDocumentReader::ReadParts()
{
  // The header's time signature and first measure number become marks of the first column. They
  // are made before the part records, whose column marks go into the same columns.
  TNvColumn *First = FPiece->ColumnCount() > 0 ? FPiece->GetColumn(0) : FPiece->AddColumn();
  TNvMark *Time = MakeMark(itTimeSignature, *First);
  Time->SetValue(FTimeWord);
  Time->SetFlags(FTimeStyle);
  Time->SetFontStyle(1);
  TNvMark *Number = MakeMark(itMeasureNumber, *First);
  // The number can be negative or too large after the header's + 1; it is clamped to the mark's
  // 16-bit value.
  Number->SetValue(uint16_t(std::clamp<int64_t>(FFirstMeasureNumber, 0, 0xFFFF)));

  const uint16_t Count = ReadCount(1);
  FPartRecords = Count;
  // A single part record describes the whole score. Its staves may be split into several parts,
  // its spacing goes to the piece, its page objects to the score, and the staff records supply
  // program, channel, volume and pan.
  FOnePartRecord = Count == 1;
  for (uint16_t I = 0; I < Count; ++I) {
    // The part is made before its record is read, so a missing or abandoned record still leaves a
    // part, which Complete fills. It is passed by reference because ReadStaves can move on to a
    // newly begun part.
    TNvPart *Part = BeginPart();
    ReadPartRecord(Part);
  }
  if (FView)
    FView->SetPart(0);
  // With no part in the piece, the score's own AddPart is tried first; if it makes none, a minimal
  // part is built by hand.
  if (FPiece->PartCount() == 0 && !FScore.AddPart()) {
    TNvPart *Part = FPiece->AddPart();
    Part->AddStaff()->AddVoice();
    Part->AddMeasure();
  }
  FScore.Changed();
}

// The flag is set before the throw because ReadMarked swallows ordinary errors inside a record; it
// tells it to let this one through and end the load.
void TNvOldDocumentReader::TakeObject()
{
  if (++FObjects > kMaxDocumentObjects) {
    FBudgetSpent = true;
    throw Exception(kTooManyObjectsMessage);
  }
}

TNvPart *TNvOldDocumentReader::BeginPart()
{
  TakeObject();
  TNvPart *Part = FPiece->AddPart();
  // The measure lengths are looked up by part index, so this table must grow along with the
  // piece's parts.
  FMeasureLengths.resize(size_t(FPiece->PartCount()));
  if (FView)
    FView->SetPart(Part->GetIndex());
  return Part;
}

// Reads a framed record: marker, length, a version word handed to Body, then the fields. The
// length counts from the marker: a record at 100 with length 50 ends at 150. Returns false when no
// record stands here; an error inside Body ends this record only and still returns true.
bool TNvOldDocumentReader::ReadMarked(uint8_t Marker, int LengthBytes,
                                      const std::function<void(uint16_t)> &Body)
{
  const int64_t Start = FStream.Position();
  uint8_t Byte = 0;
  // Running out at the end of the file is damage; running out at the end of an enclosing record
  // only means that no further record is there.
  if (!FStream.TryReadU8(Byte)) {
    if (FStream.Position() >= FStream.Size())
      FStream.SetDamaged();
    return false;
  }
  if (Byte != Marker)
    return false; // that byte stands for the whole record
  const int64_t Length = LengthBytes == 4 ? int64_t(FStream.ReadU32()) : FStream.ReadU16();
  // A record that claims to reach past its enclosing one is cut to that limit and flagged.
  if (Start + Length > FStream.Limit())
    FStream.SetDamaged();
  // The lower bound handles a length too small to cover marker and length field, such as 0: the
  // end then lies at the current position, the version word cannot be read, and the stream never
  // moves backwards.
  const int64_t End = std::clamp(Start + Length, FStream.Position(), FStream.Limit());
  FStream.PushLimit(End);
  // Drops the limit on every way out, also when a spent budget is rethrown; a limit left behind
  // would cut off everything read after this record.
  struct TPop
  {
    TNvRecordStream &S;
    ~TPop() { S.PopLimit(); }
  };
  {
    TPop Pop{FStream};
    try {
      Body(FStream.ReadU16());
    } catch (const Exception &) {
      // The record is skipped by its length, and the load says the document
      // is damaged; a spent budget ends the load.
      if (FBudgetSpent)
        throw;
      FStream.SetDamaged();
    }
  }
  // Moves to the record's end whether Body stopped early, failed or left fields that it does not
  // know.
  FStream.SetPosition(End);
  return true;
}

// The note lists and pending ties belong to one part record, so they start empty here. V gates the
// fields as H does in the header; what follows them is the staves, the column marks and the page
// objects.
void TNvOldDocumentReader::ReadPartRecord(TNvPart *&Part)
{
  FRecord = TPartRecord();
  FRunningY = 0;
  ReadMarked(kPartMarker, 4, [&](uint16_t V) {
    TNvFixedBlock<28> &Block = Part->Block();
    if (V > 0) {
      const int32_t Program = FStream.ReadI32();
      Block.SetU8(0, uint8_t(Program >= 0 && Program <= 127 ? Program : 0));
    }
    if (V > 1)
      Part->LoadName(ReadText());
    if (V > 2) {
      const int32_t Channel = FStream.ReadI32();
      // A channel outside 0 to 15 leaves the block's own, unlike a bad program, which becomes 0.
      if (Channel >= 0 && Channel <= 15)
        Block.SetU8(1, uint8_t(Channel));
    }
    if (V > 3)
      Block.SetU8(4, FStream.ReadU8() != 0);
    if (V > 4)
      FStream.ReadI32();
    TNvSpacingArrays &Arrays = FOnePartRecord ? FPiece->Spacing() : Part->Spacing();
    // The staff offsets wait here, because their place in the spacing array depends on the staff
    // count, which is stored only after these fields.
    std::vector<std::vector<int32_t>> Offsets;
    if (V > 5) {
      const uint16_t Rows = ReadCount(2);
      const uint8_t HeaderSize = FVersion >= 853 ? FStream.ReadU8() : 12;
      for (uint16_t R = 0; R < Rows; ++R) {
        TNvOldBytes Header;
        std::vector<int32_t> Row;
        if (FVersion >= 640) {
          std::vector<uint8_t> Bytes = FStream.ReadBytes(HeaderSize);
          // The header's full stored size has been consumed; only the kept part is cut to
          // kRowHeaderSize.
          Bytes.resize(std::min(Bytes.size(), kRowHeaderSize));
          Header = TNvOldBytes(std::move(Bytes));
          const uint16_t N = ReadCount(4);
          for (uint16_t K = 0; K < N; ++K)
            Row.push_back(FStream.ReadI32());
        } else {
          // Rows before version 640 have a fixed 24 bytes in the reverse order: three staff
          // offsets first, then the 12 header bytes.
          const TNvOldBytes Old(FStream.ReadBytes(24));
          for (size_t K = 0; K < 3; ++K)
            Row.push_back(int32_t(Old.U32(4 * K)));
          std::vector<uint8_t> Bytes(12);
          for (size_t K = 0; K < 12; ++K)
            Bytes[K] = Old.U8(12 + K);
          Header = TNvOldBytes(std::move(Bytes));
        }
        // The cast to a signed 32-bit value comes before widening, so that negative indents stay
        // negative.
        const int64_t Left = int32_t(Header.U32(0));
        const int64_t Right = int32_t(Header.U32(4));
        SetAt(Arrays.SystemIndent, R, Left * 8);
        // The sign depends on the kind of document: a stored 5 becomes -40 with a single part
        // record and 40 with several.
        SetAt(Arrays.SystemRightAdjust, R, Right * (FOnePartRecord ? -8 : 8));
        uint8_t Spacing = 0;
        // The same alignment codes as the score setting in ReadHeader: 10 or 12, 50, and from 100
        // up, so byte 15 = 3 gives 103. A zero in byte 12 stores 0, as does an unknown kind.
        if (Header.U8(12) != 0) {
          switch (Header.U8(14)) {
          case 0:
            Spacing = Header.U8(13) ? 10 : 12;
            break;
          case 1:
            Spacing = 50;
            break;
          case 2:
            Spacing = uint8_t(Header.U8(15) + 100);
            break;
          default:
            break;
          }
        }
        SetAt(Arrays.SystemAlign, R, Spacing);
        Offsets.push_back(std::move(Row));
      }
    }
    if (V > 6) {
      const uint16_t Count = ReadCount(2);
      for (uint16_t I = 0; I < Count; ++I) {
        FStream.ReadU16();
        if (FVersion >= 641)
          FStream.ReadU8();
        // These entries are skipped. From version 640 their words are counted; before that there
        // is one word per tick of the header's measure, 1024 bytes in 4/4.
        const int64_t Skip =
            FVersion >= 640 ? int64_t(ReadCount(2)) * 2 : int64_t(FMeasureLength) * 2;
        if (Skip > FStream.BytesLeft())
          throw EReadError("Stream read error");
        FStream.Seek(Skip, soFromCurrent);
      }
    }
    uint8_t BraceKind = 0;
    if (V > 7)
      BraceKind = FStream.ReadU8();
    std::vector<uint16_t> Split;
    if (V > 8)
      Split = ReadWordList(FStream);
    if (V > 9)
      FStream.ReadU8();
    if (V > 10) {
      const int32_t Volume = FStream.ReadI32();
      Block.SetU8(2, uint8_t(Volume >= 0 && Volume <= 127 ? Volume : 255));
    }
    if (V > 11) {
      const int32_t Pan = FStream.ReadI32();
      Block.SetU8(3, uint8_t(Pan >= 0 && Pan <= 127 ? Pan : 255));
    }
    Part->ValidateBlock();

    Part->AddMeasure();
    TNvPart *RecordPart = Part;
    // Looks ahead at the staff count and returns, because ReadStaves reads it again. With 3
    // staves, the offset of row 2 at position 1 goes to entry 3 * 2 + 1 = 7.
    const int64_t Mark = FStream.Position();
    const uint16_t Staves = ReadCount(1);
    FStream.SetPosition(Mark);
    // The staff offsets of row r at staff position p space staff line
    // (staff count x r + p).
    for (size_t R = 0; R < Offsets.size(); ++R)
      for (size_t P = 0; P < Offsets[R].size(); ++P)
        if (Offsets[R][P] != 0)
          SetAt(Arrays.StaffLineSpace, size_t(Staves) * R + P, int64_t(Offsets[R][P]) * 8);
    ReadStaves(Part, Split, BraceKind);
    ResolveTies();

    const uint16_t Columns = ReadCount(2);
    for (uint16_t I = 0; I < Columns; ++I) {
      // Columns belong to the piece and are shared by the part records: the first record to reach
      // a column adds it, later ones find it there.
      while (FPiece->ColumnCount() <= I) {
        TakeObject();
        FPiece->AddColumn();
      }
      ReadColumnMarks(*FPiece->GetColumn(I));
    }
    const uint16_t Objects = ReadCount(2);
    TNvItemOwner &Owner = FOnePartRecord ? static_cast<TNvItemOwner &>(FScore)
                                         : static_cast<TNvItemOwner &>(*RecordPart);
    for (uint16_t I = 0; I < Objects; ++I)
      ReadPageObject(Owner);
  });
}

// Reads the staves and, with a single part record, divides them into parts. Part is moved on to
// the last part begun, which the caller sees.
void TNvOldDocumentReader::ReadStaves(TNvPart *&Part, const std::vector<uint16_t> &Split,
                                      uint8_t BraceKind)
{
  const uint16_t S = ReadCount(1);
  size_t Used = 0;
  int64_t Sum = 0;
  for (uint16_t I = 0; I < S; ++I) {
    if (FOnePartRecord && I > 0) {
      bool Begin = false;
      // Split holds the staff counts of successive parts. With {2, 1} and four staves, new parts
      // begin at staff 2 and at staff 3, giving parts of 2, 1 and 1.
      if (Used < Split.size() && I >= Split[Used] + Sum) {
        Sum += Split[Used++];
        Begin = true;
      } else {
        // Without a usable split, three or more staves each get their own part, while two staves
        // stay together in one. A first group that covers all the staves counts as no split.
        Begin = S >= 3 && (Split.empty() || Split[0] >= S);
      }
      if (Begin) {
        Part = BeginPart();
        Part->AddMeasure();
      }
    }
    if (Part->StaffCount() >= kOldMaxStaves) {
      // A staff over the limit is skipped but still gets an empty entry, because ties address
      // staves by their position in the part record.
      FRecord.Staves.emplace_back();
      ReadMarked(kStaffMarker, 4, [](uint16_t) {});
      continue;
    }
    TakeObject();
    TNvStaff *Staff = Part->AddStaff();
    Staff->AddVoice();
    // Counts the staves of the whole part record, not those of the current part, which can begin
    // in the middle of it.
    FStaffRecord = int(FRecord.Staves.size());
    FRecord.Staves.emplace_back();
    ReadStaffRecord(*Part, *Staff);
    // Any staff may turn out to be the last of its part, so this runs after each one. AddBrace can
    // be repeated: it does nothing below two staves or when a brace exists.
    if (FOnePartRecord) {
      Notify(*Part);
      AddBrace(*Part, BraceKind);
    }
  }
  if (!FOnePartRecord) {
    Notify(*Part);
    AddBrace(*Part, BraceKind);
  }
}

// A part of several staves has one brace in its first measure.
void TNvOldDocumentReader::AddBrace(TNvPart &Part, uint8_t Kind)
{
  if (Part.StaffCount() < 2 || Part.MeasureCount() == 0)
    return;
  TNvMeasure &First = *Part.GetMeasure(0);
  for (TNvItem *Item : First.Items())
    if (Item->ItemType() == itBrace)
      return;
  TNvMark *Brace = MakeMark(itBrace, First);
  Brace->SetKind(Kind);
}

// Reads one staff's settings and its measures. Program, channel, volume and pan reach the part
// only with a single part record; otherwise the part record has set them and the values here are
// just consumed. In a part of several staves the last staff's values stay.
void TNvOldDocumentReader::ReadStaffRecord(TNvPart &Part, TNvStaff &Staff)
{
  ReadMarked(kStaffMarker, 4, [&](uint16_t V) {
    TNvFixedBlock<TNvStaff::BlockSize> &Block = Staff.Block();
    TNvFixedBlock<28> &PartBlock = Part.Block();
    if (V > 0)
      Block.SetU8(1, uint8_t(std::min<uint16_t>(FStream.ReadU16(), 255)));
    if (V > 1 && FStream.ReadU8() != 0)
      Block.SetU8(1, 5);
    if (V > 2) {
      const int32_t Program = FStream.ReadI32();
      if (FOnePartRecord)
        PartBlock.SetU8(0, uint8_t(Program >= 0 && Program <= 127 ? Program : 0));
    }
    if (V > 3)
      ReadText();
    if (V > 4) {
      // Stored one-based.
      const int32_t Channel = FStream.ReadI32();
      // Stored channel 1 becomes 0 and 16 becomes 15; others leave the part's channel as it is.
      if (FOnePartRecord && Channel >= 1 && Channel <= 16)
        PartBlock.SetU8(1, uint8_t(Channel - 1));
    }
    if (V > 5)
      Block.SetU8(0, FStream.ReadU8());
    if (V > 6)
      FStream.ReadU8();
    if (V > 7) {
      const int32_t Volume = FStream.ReadI32();
      if (FOnePartRecord)
        PartBlock.SetU8(2, uint8_t(Volume >= 0 && Volume <= 127 ? Volume : 255));
    }
    if (V > 8) {
      const int32_t Pan = FStream.ReadI32();
      if (FOnePartRecord)
        PartBlock.SetU8(3, uint8_t(Pan >= 0 && Pan <= 127 ? Pan : 255));
    }
    Staff.ValidateBlock();
    Part.ValidateBlock();
    const uint16_t Measures = ReadCount(1);
    for (uint16_t I = 0; I < Measures; ++I) {
      // The part's staves share its measures, so only a staff longer than those before it adds new
      // ones.
      while (Part.MeasureCount() <= I) {
        TakeObject();
        Part.AddMeasure();
      }
      ReadMeasureRecord(Part, Staff, I);
    }
    // A staff without measures has no clef record to read, so it gets a clef of kind 1 at the
    // start of the first measure. Staff 2 gives the address byte 2 * 16 = 32, voice 0.
    if (Measures == 0 && Part.MeasureCount() > 0) {
      TNvMeasure &First = *Part.GetMeasure(0);
      TNvListSuspension Suspend(First.Items());
      TNvMark *Clef = MakeMark(itClef, First);
      Clef->SetKind(1);
      Clef->SetStaffVoice(uint8_t(Staff.GetIndex() * 16));
      Clef->VoiceAddress = Clef->LoadedVoiceAddress(Clef->StaffVoice());
      InsertAt(First, Clef, 0, Clef->StaffVoice(), true);
    }
  });
  // Stands outside the record's body, so a staff whose record is missing or failed still takes up
  // its height: four line spaces plus the interval from the page record.
  FRunningY += 4 * LineSpace() + FScore.Page().Tenths(TNvPageLength::Interval);
}

void TNvOldDocumentReader::Notify(TNvPart &Part)
{
  try {
    FScore.DoItemChanged(&Part, nullptr);
  } catch (const Exception &) {
  }
}

// ----------------------------------------------------------- ties and slurs

// A tie or slur record stands on the note where the curve ends and points
// into the note lists of the part record's staves at the note it starts
// from, which owns the curve; it may point into another staff, so ties are
// made once the staves are read. A start that does not stand before its
// end is skipped.
void TNvOldDocumentReader::ResolveTies()
{
  for (const TPendingTie &T : FRecord.Ties) {
    if (T.Staff >= FRecord.Staves.size())
      continue;
    const auto &Measures = FRecord.Staves[T.Staff].Measures;
    const int StartMeasure = T.Measure;
    // The indexes come from the file, so each is checked against the note lists before it is used.
    if (T.Measure >= Measures.size() || T.Note >= Measures[T.Measure].size() ||
        StartMeasure > T.EndMeasure)
      continue;
    TNvNote &Start = *Measures[T.Measure][T.Note];
    TNvNote &End = *T.End;
    const TNvPart &Part = *Start.OwnerMeasure()->Part();
    int64_t Between = 0;
    for (int M = StartMeasure; M < T.EndMeasure; ++M)
      Between += MeasureLength(Part, M);
    // Note starts count from their own measure, so the lengths of the measures between are added.
    // From 384 in a measure of 512 to 0 in the next one: 0 - 384 + 512 = 128.
    const int64_t Span = int64_t(End.Start()) - Start.Start() + Between;
    if (Span <= 0)
      continue;
    const int StartEnd = Start.Start() + Start.Length();
    // A tie joins equal pitches of one staff and voice without a gap: the end follows at once in
    // the same measure, or opens the next measure while the start fills its own to the barline.
    // Everything else is a slur.
    const bool Tie = Start.StaffVoice() == End.StaffVoice() && Start.Pitch() == End.Pitch() &&
                     ((T.EndMeasure == StartMeasure && End.Start() == StartEnd) ||
                      (T.EndMeasure == StartMeasure + 1 && End.Start() == 0 &&
                       StartEnd == MeasureLength(Part, StartMeasure)));
    auto *Liga = Make<TNvLiga>(itLiga, Start);
    if (!Liga)
      continue;
    uint8_t Flags = Tie ? TNvLiga::lfTie : 0;
    double V = -LineSpace();
    // Code 152 bends the curve below the notes; V then moves a slur's end by one line space the
    // other way.
    if (T.Code == 152) {
      Flags |= TNvLiga::lfBelow;
      V = LineSpace();
    }
    Liga->SetFlags(Flags);
    Liga->SetSpan(ToI16(Span));
    Liga->SetEndStaffVoice(End.StaffVoice());
    Liga->NormalizeShape();
    // The high nibble of a pitch counts seven steps and the low one single steps: 0x52 gives 45 -
    // 35 - 2 = step 8. A tie needs no end height of its own.
    if (!Tie)
      Liga->SetEndY(ToI16(StepY(45 - (End.Pitch() >> 4) * 7 - (End.Pitch() & 15), V)));
    // The stored offsets are added to the positions that stand after NormalizeShape, so they must
    // come after that call.
    Liga->SetStartX(ToI16(Liga->StartX() + OldSignedOffset(T.Bytes.U8(1))));
    Liga->SetEndX(ToI16(Liga->EndX() + OldSignedOffset(T.Bytes.U8(2))));
  }
  FRecord.Ties.clear();
}

// ------------------------------------------------------------ column marks

void TNvOldDocumentReader::ReadColumnMarks(TNvColumn &Column)
{
  const uint16_t Count = ReadCount(2);
  for (uint16_t I = 0; I < Count; ++I) {
    // The whole mark is taken by its length before it is decoded, so an unknown letter or a longer
    // record leaves the stream at the next mark.
    const uint16_t Length = FStream.ReadU16();
    ReadColumnMark(Column, TNvOldBytes(FStream.ReadBytes(Length)));
  }
}

void TNvOldDocumentReader::ReadColumnMark(TNvColumn &Column, const TNvOldBytes &B)
{
  uint8_t Type = 0;
  int Start = 0;
  switch (B.U8(0)) {
  case 'G':
    Type = itSegno;
    break;
  case 'H':
  case 'I':
    Type = itCoda;
    break;
  case 'J':
    Type = itDaCapo;
    break;
  case 'K':
    Type = itDalSegno;
    break;
  case 'L':
    Type = itRehearsal;
    break;
  case 'P':
    Type = itMeasureNumber;
    break;
  case 'Q':
  case 'R':
  case 'V': {
    Type = B.U8(0) == 'Q' ? itFinalBar : B.U8(0) == 'R' ? itDoubleBar : itRepeatEnd;
    // Closing bars stand at the end of their measure. The last part supplies its length, and a
    // column beyond that part's measures uses the last one.
    const TNvPart *Part = FPiece->PartCount() ? FPiece->GetPart(FPiece->PartCount() - 1) : nullptr;
    if (Part && Part->MeasureCount() > 0)
      Start = MeasureLength(*Part, std::min(Column.GetIndex(), Part->MeasureCount() - 1));
    break;
  }
  case 'U':
    Type = itRepeatStart;
    break;
  case 'W':
    Type = itVolta;
    break;
  case 'X':
    Type = itMultiRest;
    break;
  case 'c':
    Type = itTempo;
    Start = Doubled(OldTime(B, 1, 1, 852, false));
    break;
  default:
    return;
  }
  const bool Single = Type == itTempo || Type == itSegno || Type == itCoda ||
                      (Type >= itDaCapo && Type <= itFinalBar);
  // Several part records can carry marks for the same column; a mark of these types that already
  // stands at the same time is not added again.
  if (Single)
    for (TNvItem *Item : Column.Items())
      if (Item->ItemType() == Type && ItemTime(*Item) == Start)
        return;
  TNvMark *Mark = MakeMark(Type, Column);
  Mark->SetStart(ToU16(Start));
  switch (Type) {
  case itSegno:
  case itCoda:
  case itDaCapo:
  case itDalSegno:
    Mark->SetYOffset(ToI16(OldSignedOffset(B.U8(1))));
    Mark->SetXOffset(ToI16(OldSignedOffset(B.U8(2))));
    break;
  case itRehearsal:
    Mark->SetYOffset(ToI16(B.U8(1) * 8));
    break;
  case itMeasureNumber:
    Mark->SetValue(B.U8(1));
    Mark->SetYOffset(ToI16(OldSignedOffset(B.U8(2))));
    break;
  case itVolta:
    Mark->SetKind(B.U8(1));
    Mark->SetValue(B.U8(2));
    // Subtracts four line spaces in eighths of a pixel: 32 is 4 * 8, and 96 / 254 turns tenths of
    // a millimetre into pixels. A line space of 20 gives 242.
    Mark->SetYOffset(ToI16(OldSignedOffset(B.U8(3)) - std::lround(LineSpace() * 32 * 96 / 254)));
    break;
  case itMultiRest:
    Mark->SetValue(B.U8(1));
    break;
  case itTempo: {
    Mark->SetValue(B.U16(4));
    // The code sits one byte later from version 852 on, where the time before it is a word. Codes
    // before 851 are half as large and are doubled to fit the same scale.
    int Code = FVersion >= 852 ? B.U8(3) : B.U8(2);
    if (FVersion < 851)
      Code *= 2;
    uint8_t Kind = 1; // an unknown note value: a quarter
    // Each halving of the code is the next kind: 128 is 0, 64 is 1 and 2 is 6. A code 32 of a
    // version before 851 is doubled to 64, a quarter.
    for (uint8_t K = 0, C = 128; C >= 2; ++K, C /= 2)
      if (Code == C)
        Kind = K;
    Mark->SetKind(Kind);
    if (FVersion >= 852)
      Mark->SetXOffset(ToI16(OldSignedOffset(B.U8(7), 128, 2048)));
    Mark->SetYOffset(ToI16(OldSignedOffset(B.U8(6)) - 384));
    break;
  }
  default:
    break;
  }
}

// ------------------------------------------------------------ page objects

void TNvOldDocumentReader::ReadPageObject(TNvItemOwner &PartOwner)
{
  const uint16_t Length = FStream.ReadU16();
  const TNvOldBytes B(FStream.ReadBytes(Length));
  const uint8_t Kind = B.U8(0);
  // Other kinds end with their counted bytes. Texts and pictures have more data after those, which
  // their cases below must read completely.
  if (Kind < 0x3D || Kind > 0x44)
    return;
  // Depends on the item types from itText on being numbered in the order of the stored kinds: 0x3D
  // is itText and 0x44 is itText + 7.
  const uint8_t Type = uint8_t(itText + (Kind - 0x3D));
  // Rectangles and ellipses go to the score even when the document has several part records.
  TNvItemOwner &Owner =
      (Type == itRectangle || Type == itEllipse) ? static_cast<TNvItemOwner &>(FScore) : PartOwner;
  // Positions have the origin of 1000 taken off; width and height are plain sizes and are only
  // scaled.
  const auto Box = [&B](auto &Item) {
    Item.SetX(OldPixel(B.U16(2)));
    Item.SetY(OldPixel(B.U16(4)));
    Item.SetWidth(ToU16(int64_t(B.U16(6)) * 8));
    Item.SetHeight(ToU16(int64_t(B.U16(8)) * 8));
  };
  switch (Type) {
  case itText: {
    auto *Text = Make<TNvText>(Type, Owner);
    // A text's position has no origin of 1000, unlike that of the other objects: 100 becomes 800.
    Text->SetX(ToI16(int64_t(B.U16(2)) * 8));
    Text->SetY(ToI16(int64_t(B.U16(4)) * 8));
    Text->SetPage(OldPage(B, 6, 9));
    Text->SetFlags(B.U8(9));
    Text->SetFontSize(B.U8(7));
    Text->SetFontStyle(B.U8(8));
    Text->SetColor(B.U32(12));
    if (B.Size() > 16)
      Text->SetAngle(int16_t(B.U16(16)));
    Text->SetFontName(ReadText());
    const uint16_t Lines = ReadCount(2);
    for (uint16_t I = 0; I < Lines; ++I)
      Text->Lines().Add(ReadText());
    break;
  }
  case itImage: {
    auto *Image = Make<TNvImage>(Type, Owner);
    Box(*Image);
    Image->SetPage(OldPage(B, 10, 11));
    Image->SetFlags(B.U8(11));
    const uint16_t Tag = FStream.ReadU16();
    const uint16_t Graphic = FStream.ReadU16();
    const int32_t Size = FStream.ReadI32();
    // Tested before the bytes are requested. The error abandons the rest of the part record, since
    // the next object cannot be found without a usable size.
    if (Size < 0 || Size > FStream.BytesLeft())
      throw EReadError("Picture data larger than its record");
    const std::vector<uint8_t> Data = FStream.ReadBytes(Size);
    // The data have been consumed by now, so an unknown tag or kind leaves an empty picture and
    // the stream in step. The test also keeps the index into Kinds in range.
    if (Tag == kPictureTag && Graphic >= pkBitmap && Graphic <= pkMetafile) {
      const TGraphicKind Kinds[] = {TGraphicKind::Bitmap, TGraphicKind::Gif, TGraphicKind::Jpeg,
                                    TGraphicKind::Icon, TGraphicKind::Metafile};
      try {
        Image->Picture().LoadGraphic(Kinds[Graphic - pkBitmap], Data);
      } catch (const EInvalidGraphic &) {
        // Undecodable data leave the picture empty.
      }
    }
    break;
  }
  case itLine: {
    auto *Line = Make<TNvLine>(Type, Owner);
    Line->SetX1(OldPixel(B.U16(2)));
    Line->SetY1(OldPixel(B.U16(4)));
    Line->SetX2(OldPixel(B.U16(6)));
    Line->SetY2(OldPixel(B.U16(8)));
    Line->SetPage(OldPage(B, 19, 18));
    Line->SetLineEnds(B.U8(17));
    Line->SetPenWidth(B.U8(10));
    Line->SetColor(B.U32(12));
    Line->SetPenStyle(B.U8(16));
    break;
  }
  case itRectangle:
  case itEllipse: {
    auto *Rect = Make<TNvRectangle>(Type, Owner);
    Box(*Rect);
    Rect->SetPage(OldPage(B, 26, 25));
    Rect->SetFlags(B.U8(25));
    Rect->SetPenWidth(B.U8(10));
    Rect->SetPenColor(B.U32(12));
    Rect->SetPenStyle(B.U8(16));
    Rect->SetBrushColor(B.U32(20));
    Rect->SetBrushStyle(B.U8(24));
    break;
  }
  // Every remaining type is drawn as an arc: a box and two further points.
  default: {
    auto *Arc = Make<TNvArc>(Type, Owner);
    Box(*Arc);
    Arc->SetX3(OldPixel(B.U16(10)));
    Arc->SetY3(OldPixel(B.U16(12)));
    Arc->SetX4(OldPixel(B.U16(14)));
    Arc->SetY4(OldPixel(B.U16(16)));
    Arc->SetPage(OldPage(B, 34, 33));
    Arc->SetFlags(B.U8(33));
    Arc->SetPenWidth(B.U8(18));
    Arc->SetPenColor(B.U32(20));
    Arc->SetPenStyle(B.U8(24));
    Arc->SetBrushColor(B.U32(28));
    Arc->SetBrushStyle(B.U8(32));
    break;
  }
  }
}

// ----------------------------------------------------------------- helpers

TNvOldBytes TNvOldDocumentReader::ReadBlob()
{
  // Counts against the object budget, so that a long list of empty blobs, one byte each, is
  // bounded too.
  TakeObject();
  const uint8_t N = FStream.ReadU8();
  return TNvOldBytes(FStream.ReadBytes(N));
}

// Refuses a count whose entries, at MinEntryBytes each, cannot fit in the bytes left. With a
// minimum of 0 this does not bound the count, and the caller has to check the size itself.
uint16_t TNvOldDocumentReader::ReadCount(int64_t MinEntryBytes)
{
  return nv::ReadCount(FStream, MinEntryBytes, "Old document list longer than its record",
                       UINT16_MAX);
}

std::string TNvOldDocumentReader::ReadText()
{
  std::string Text;
  if (!ReadShortString(FStream, Text))
    throw ERecordError("Text longer than can be trusted");
  return Text;
}

int TNvOldDocumentReader::OldTime(const TNvOldBytes &B, size_t WideOffset, size_t ByteOffset,
                                  uint16_t Wide, bool Double) const
{
  // The time is a word from version Wide on and a byte before; four ticks make one stored unit, so
  // 32 is 128 ticks, a quarter.
  const int Ticks = (FVersion >= Wide ? B.U16(WideOffset) : B.U8(ByteOffset)) * 4;
  return Double ? Doubled(Ticks) : Ticks;
}

double TNvOldDocumentReader::LineSpace() const
{
  return FScore.Page().Tenths(TNvPageLength::LineSpace);
}

int TNvOldDocumentReader::StepY(int S, double V) const
{
  // A step is half a line space. The result is rounded to whole pixels before the scaling to
  // eighths: step 8 with line space 20 and V = -20 is 60, 22.7 pixels, so 23 * 8 = 184.
  const double Y = std::round((S * LineSpace() / 2 + V) * 96 / 254) * 8;
  return int(std::clamp<double>(Y, INT16_MIN, INT16_MAX));
}

// A measure with no recorded length, or a part outside the table, counts with the length from the
// header's time signature.
int TNvOldDocumentReader::MeasureLength(const TNvPart &Part, int Index) const
{
  const size_t P = size_t(Part.GetIndex());
  if (P < FMeasureLengths.size() && Index >= 0 && size_t(Index) < FMeasureLengths[P].size())
    return FMeasureLengths[P][size_t(Index)];
  return FMeasureLength;
}

TNvMark *TNvOldDocumentReader::MakeMark(uint8_t Type, TNvItemOwner &Owner)
{
  auto *Mark = new TNvMark(&Owner);
  Mark->SetItemType(Type);
  Mark->SetColor(FScore.NewMarkColor);
  return Mark;
}

// Puts an item before the first note, rest or slash repeat that belongs after it. A clef goes
// before everything at its own time; others are ordered at equal times by staff, then voice, ahead
// of an entry of the same voice. If none is found the item goes to the end. The item may already
// be in the list and is then passed over.
void TNvOldDocumentReader::InsertAt(TNvMeasure &Measure, TNvItem *Item, int Start,
                                    uint8_t StaffVoice, bool Clef)
{
  int Index = 0;
  for (; Index < Measure.ItemCount(); ++Index) {
    const TNvItem &Other = *Measure.GetItem(Index);
    const uint8_t T = Other.ItemType();
    if ((T != itNote && T != itRest && T != itSlashRepeat) || &Other == Item)
      continue;
    const int OtherStart = ItemTime(Other);
    if (Clef) {
      if (OtherStart >= Start)
        break;
      continue;
    }
    if (OtherStart > Start)
      break;
    if (OtherStart < Start)
      continue;
    const uint8_t OtherByte = ItemStaffVoiceOf(Other);
    if (StaffOfByte(OtherByte) > StaffOfByte(StaffVoice) ||
        (StaffOfByte(OtherByte) == StaffOfByte(StaffVoice) &&
         VoiceOfByte(OtherByte) >= VoiceOfByte(StaffVoice)))
      break;
  }
  Place(Measure, Index, Item);
}

void TNvOldDocumentReader::Place(TNvMeasure &Measure, int Index, TNvItem *Item)
{
  // Takes over the item: in a full measure it is deleted before the throw, so a caller must not
  // touch it afterwards. The error ends the enclosing record.
  if (Measure.ItemCount() >= kOldMaxMeasureItems) {
    delete Item;
    throw ERecordError("Measure too large");
  }
  Measure.InsertItem(Index, Item);
}

} // namespace nv
