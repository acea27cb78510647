// The native document reader: a document's header and its sixteen sections
// (settings, page setup, pieces, page objects, texts, string list, percussion
// kits and map, user symbols, view settings, front pages, opaque block, text
// fonts), the records of pieces, parts, staves, voices, measures and columns,
// and the loading of a file by its extension.
//
// Every record is read through the shared framing (model/native/NvRecordReader.h):
// a record never reads beyond its own length, its enclosing record or the
// file, and an error inside a record ends that record only. On top of the
// framing this reader
//   - ends a list at an entry whose record length is 0 or less (the bytes
//     after it cannot be trusted: the enclosing record ends there);
//   - checks every count against the bytes left;
//   - copies stored arrays (tunings, kit and map entries) only as far as
//     their tables reach and skips the rest;
//   - mends what a stored block cannot mean (each class's ValidateBlock);
//   - stops at an overall object budget, so that a small file cannot ask
//     for more objects than memory holds.
// A document that ends before its last announced section keeps what was
// read and raises an error that says so.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/native/NvRecordReader.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvColumn;
class TNvItemOwner;
class TNvMeasure;
class TNvPage;
class TNvPart;
class TNvPiece;
class TNvScore;
class TNvStaff;
class TNvVoice;
struct TNvSpacingArrays;

// The messages a load raises.
inline constexpr const char *kNotDocumentMessage = "This is not Orlenza file";
inline constexpr const char *kPiecesErrorMessage = "Error reading pieces";
inline constexpr const char *kScoreItemsErrorMessage = "Error reading score items";
inline constexpr const char *kDamagedDocumentMessage =
    "Error reading document: the file is damaged or incomplete";
inline constexpr const char *kTooManyObjectsMessage =
    "Error reading document: it holds more objects than can be loaded";

// The load's error once something was read: a score holding a piece keeps
// it (ENvPartlyRead, the document opens with it); one holding none is refused.
[[noreturn]] void RaiseReadError(const TNvScore &Score, const std::string &Message);
// What the load says of N entries whose type makes no item here.
std::string UnknownItemsMessage(int Count);

// The signature after the first byte of a native document.
inline constexpr const char *kDocumentSignature = "Orlenza data file";
// The first byte of a native document, and those of the older formats.
inline constexpr uint8_t kDocumentMark = 0xFB;
inline constexpr uint8_t kOlderDocumentMark1 = 0xF5;
inline constexpr uint8_t kOlderDocumentMark2 = 0xFA;
// The sections this reader knows; later ones are ignored.
inline constexpr int kDocumentSections = 16;
// At most this many objects (pieces, parts, staves, voices, measures,
// columns, listed items, kits, map entries, user symbols) per document.
inline constexpr int64_t kMaxDocumentObjects = 2'000'000;
// The largest file that a load takes into memory.
inline constexpr int64_t kMaxDocumentFileSize = int64_t(256) << 20;
// Notes and marks address their part by a byte and their staff and voice by
// a nibble each: a piece holds at most 256 parts, a part at most 16 staves,
// a staff at most 16 voices. Of a longer list the first ones are read and
// the others skipped; the load then reports the document as damaged.
inline constexpr uint16_t kMaxPieceParts = 256;
inline constexpr uint16_t kMaxPartStaves = 16;
inline constexpr uint16_t kMaxStaffVoices = 16;
// Text-font slots beyond this are read and dropped.
inline constexpr int kMaxTextFontSlots = 256;

// Reads one native document into a score. The score's own state (update
// lock, clearing) is the caller's: see LoadNativeDocument.
class TNvDocumentReader
{
public:
  // Stream stands at the document's first byte; at most ObjectBudget
  // objects are made.
  TNvDocumentReader(TNvScore &Score, TStream &Stream, int64_t ObjectBudget = kMaxDocumentObjects);

  // The header and every section that the header announces, with the
  // fix-ups after reading. Raises the messages above.
  void Read();

  // The records of the tree, each standing at its length field. A record
  // that fails inside is abandoned there and the reader stands at its end.
  void ReadPage(TNvPage &Page);
  void ReadPiece(TNvPiece &Piece);
  void ReadPart(TNvPart &Part);
  void ReadStaff(TNvStaff &Staff);
  void ReadVoice(TNvVoice &Voice);
  void ReadMeasure(TNvMeasure &Measure);
  void ReadColumn(TNvColumn &Column);

  // How many objects the document has asked for so far.
  int64_t ObjectCount() const { return FObjects; }

private:
  using TSection = void (TNvDocumentReader::*)();

  void ReadHeader();
  void ReadSections(int Count);
  void ReadSettings();
  void ReadPageSection();
  void ReadPieces();
  void ReadScoreItems();
  void SortPageObjects();
  void ReadComposer();
  void ReadPoet();
  void ReadRights();
  void ReadStrings();
  void ReadPercussionKits();
  void ReadPercussionMap();
  void ReadUserSymbols();
  void ReadZoom();
  void ReadTempoScale();
  void ReadFrontPages();
  void ReadBlob();
  void ReadTextFonts();
  void ApplyFixUps();

  // One more object; raises (and remembers) when the budget is spent.
  void TakeObject();
  // Checks the record length of the next list entry, Offset bytes ahead (the
  // type byte of an item entry): a missing length or one of 0 or less
  // raises ERecordError with Message.
  void CheckNextLength(int64_t Offset, const char *Message);
  // u16 count (at most Max), then that many child records, each read into a
  // child that Add makes (through the owner's add operation) by Read.
  template <class TAdd, class TRead>
  // u16 count (above 10000: ERecordError with Message), then the child
  // records: the first Keep are made and read, the others skipped.
  void ReadChildren(const char *Message, TAdd Add, TRead Read, uint16_t Keep = kMaxRecordListCount);
  // u16 count, then that many entries of a score table, each read by Read.
  template <class T, class TRead>
  void ReadTable(std::vector<T> &Table, int64_t MinEntryBytes, TRead Read);
  // u16 count, then that many item entries into Owner.
  void ReadItems(TNvItemOwner &Owner, const char *Message, const TNvAcceptItem &Accept = {});
  // A counted string; one too long to trust raises ERecordError.
  std::string ReadText();
  // The five spacing arrays, gated by FirstGate .. FirstGate + 4.
  void ReadSpacing(const TNvRecord &Record, TNvSpacingArrays &Spacing, uint16_t FirstGate);
  // OnItemChanged(Object, nil) after a record; the handler's errors dropped.
  void Notify(TObject &Object);

  TNvScore &FScore;
  TNvRecordStream FStream;
  int FSectionCount = 0;
  bool FSettingsRead = false;
  int64_t FObjects = 0;
  int64_t FObjectBudget;
  bool FBudgetSpent = false;
};

// Every child record takes at least its length field. The child is made
// before its record is read, so the host hears of it in file order.
template <class TAdd, class TRead>
void TNvDocumentReader::ReadChildren(const char *Message, TAdd Add, TRead Read, uint16_t Keep)
{
  const uint16_t Count = ReadCount(FStream, 4, Message, kMaxRecordListCount);
  for (uint16_t I = 0; I < Count; ++I) {
    CheckNextLength(0, Message);
    if (I >= Keep) {
      SkipRecord(FStream);
      FStream.SetDamaged();
      continue;
    }
    TakeObject();
    Read(*Add());
  }
}

// Whether a score's or part's page-object list takes an item of this type
// (chord diagrams, embedded objects, texts, pictures, figures, page marks).
bool IsPageObjectType(uint8_t Type);

// What TNvScore::LoadFromStream does: under the update lock, clears the
// document, reads the native document standing at Stream's position, then
// rebuilds the percussion lookup and releases the lock (which runs the one
// recalculation), also after an error, which then passes on.
void LoadNativeDocument(TNvScore &Score, TStream &Stream);

// A reader of one kind of document into a score (the stream at its start).
using TNvDocumentLoader = void (*)(TNvScore &Score, TStream &Stream);
// Takes the document out of the container a file holds it in.
using TNvDocumentUnpacker = std::vector<uint8_t> (*)(std::span<const uint8_t> File);

// A kind of document told by the extension of its file name.
struct TNvDocumentFormat
{
  const char *Extension; // with the dot, compared without case
  TNvDocumentLoader Load;
  bool Import;        // sets the score's Importing while it reads
  bool PlaybackSetup; // builds dynamics, velocities and ornaments after the layout
  // A file that holds its document in a container: the document is taken
  // out before the score is touched, so a damaged container raises and
  // leaves the score as it was.
  TNvDocumentUnpacker Unpack = nullptr;
};

// The format of a file: by its extension, and for an extension that no
// reader claims by what the file begins with (MusicXML, MIDI); the native
// format for anything else.
const TNvDocumentFormat &DocumentFormatOf(const std::string &FileName,
                                          std::span<const uint8_t> Content = {});

// What TNvScore::LoadFromFile does: reads the file (a missing, unreadable or
// oversized file raises before the score is touched), then, under the
// update lock, clears the document and runs the reader of its format; the
// closing EndUpdate runs the one recalculation of the load, also after an
// error, which then passes on.
void LoadDocumentFile(TNvScore &Score, const std::string &FileName);

} // namespace nv
