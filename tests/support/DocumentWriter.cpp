// The test-only writer of whole native documents.
#include "support/DocumentWriter.h"

#include <algorithm>
#include <array>
#include <functional>

#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv::test {

// ---------------------------------------------------------- default blocks

namespace {

// Reads the source byte by byte through U8, so it takes any block type that offers Size and U8,
// and gives a block of the same length.
template <class TBlock> TFixedBlock BlockOf(const TBlock &Block)
{
  TFixedBlock Result(Block.Size);
  for (size_t I = 0; I < Block.Size; ++I)
    Result.U8(I, Block.U8(I));
  return Result;
}

// A fresh score with one object of each class, whose blocks are the
// defaults.
struct TDefaults
{
  // Members are initialised in the order they are declared, and each initialiser below calls the
  // object made just above it, so this order has to stay.
  TNvScore Score;
  TNvPiece *Piece = Score.AddPiece();
  TNvPart *Part = Piece->AddPart();
  TNvStaff *Staff = Part->AddStaff();
  TNvVoice *Voice = Staff->AddVoice();
};

// The score is built on the first call and then shared by the Default...Block functions. They hand
// out copies, so a test may change its record's block without changing the defaults of the next
// one.
const TDefaults &Defaults()
{
  static const TDefaults Instance;
  return Instance;
}

} // namespace

TFixedBlock DefaultSettingsBlock()
{
  return BlockOf(Defaults().Score.Settings());
}

// Takes its bytes from a temporary page, which lives until the copy is complete, since TDefaults
// holds no page.
TFixedBlock DefaultPageBlock()
{
  return BlockOf(TNvPage().Block());
}

TFixedBlock DefaultPieceBlock()
{
  return BlockOf(Defaults().Piece->Block());
}

TFixedBlock DefaultPartBlock()
{
  return BlockOf(Defaults().Part->Block());
}

TFixedBlock DefaultStaffBlock()
{
  return BlockOf(Defaults().Staff->Block());
}

TFixedBlock DefaultVoiceBlock()
{
  return BlockOf(Defaults().Voice->Block());
}

// ----------------------------------------------------------------- records

namespace {

using TWrite = std::function<void(TRecordWriter &)>;

// The returned function keeps a reference to List, not a copy, so it must run while the record
// still exists. The count is cut to 16 bits but the loop writes the whole list: 65537 entries
// would state a count of 1.
template <class T>
TWrite ListOf(const std::vector<T> &List, void (*Write)(TRecordWriter &, const T &))
{
  return [&List, Write](TRecordWriter &W) {
    W.U16(static_cast<uint16_t>(List.size()));
    for (const T &Entry : List)
      Write(W, Entry);
  };
}

// Only the count is added here. Each entry goes out as the item writer made it, with no length put
// in front.
TWrite EntriesOf(const std::vector<TEntryBytes> &Entries)
{
  return [&Entries](TRecordWriter &W) {
    W.U16(static_cast<uint16_t>(Entries.size()));
    for (const TEntryBytes &Entry : Entries)
      W.Bytes(Entry);
  };
}

TWrite SmallIntsOf(const std::vector<int16_t> &Values)
{
  return [&Values](TRecordWriter &W) {
    W.U16(static_cast<uint16_t>(Values.size()));
    for (int16_t Value : Values)
      W.I16(Value);
  };
}

TWrite BytesOf(const std::vector<uint8_t> &Bytes)
{
  return [&Bytes](TRecordWriter &W) { W.CountedBytes(static_cast<uint16_t>(Bytes.size()), Bytes); };
}

TWrite TextOf(const std::string &Text)
{
  return [&Text](TRecordWriter &W) { W.ShortString(Text); };
}

// The five spacing arrays behind gates FirstGate .. FirstGate + 4.
void AddSpacing(std::vector<TGatedPart> &Parts, const TSpacingRecord &Spacing, uint16_t FirstGate)
{
  // The functions made below refer to the vectors inside Spacing, not to this local table, so they
  // stay valid after the return for as long as the record does.
  const std::vector<int16_t> *Arrays[] = {&Spacing.LineSpace, &Spacing.Indent, &Spacing.RightAdjust,
                                          &Spacing.ExtraWidth, &Spacing.Align};
  // FirstGate is a copy that steps once per array: a part passes 5 and fills gates 5 to 9, a piece
  // passes 4 and fills 4 to 8. Callers number their next gate from there.
  for (const std::vector<int16_t> *Array : Arrays)
    Parts.push_back({FirstGate++, SmallIntsOf(*Array)});
}

template <class TRecord>
void WriteFramed(TRecordWriter &W, const TRecord &Record, const std::vector<TGatedPart> &Parts)
{
  // Raw bytes replace the version, the block and all gated parts together. An empty Raw means "not
  // set", so it can't be used to write a record of no bytes.
  if (!Record.Raw.empty())
    W.Bytes(Record.Raw);
  else
    W.Record(Record.Version, Record.Block, Parts);
}

} // namespace

void WriteVoiceRecord(TRecordWriter &W, const TVoiceRecord &Voice)
{
  // A voice has no gated parts, only its version and block.
  WriteFramed(W, Voice, {});
}

void WriteStaffRecord(TRecordWriter &W, const TStaffRecord &Staff)
{
  // The voices carry a count but the tuning does not, so a sound record needs as many tuning bytes
  // as its block states lines. The inner W is the writer handed to the gated part and hides the
  // outer one.
  WriteFramed(W, Staff,
              {{1, ListOf(Staff.Voices, WriteVoiceRecord)},
               {2, [&Staff](TRecordWriter &W) { W.Bytes(Staff.Tuning); }}});
}

void WriteMeasureRecord(TRecordWriter &W, const TMeasureRecord &Measure)
{
  WriteFramed(W, Measure,
              {{1, EntriesOf(Measure.Items)},
               {2, SmallIntsOf(Measure.TickSpacing)},
               {3, BytesOf(Measure.StaffFlags)}});
}

void WriteColumnRecord(TRecordWriter &W, const TColumnRecord &Column)
{
  WriteFramed(W, Column, {{1, EntriesOf(Column.Items)}, {2, SmallIntsOf(Column.TickSpacing)}});
}

void WritePartRecord(TRecordWriter &W, const TPartRecord &Part)
{
  std::vector<TGatedPart> Parts = {
      {1, TextOf(Part.Name)},
      {2, ListOf(Part.Staves, WriteStaffRecord)},
      {3, ListOf(Part.Measures, WriteMeasureRecord)},
      {4, EntriesOf(Part.PageObjects)},
  };
  AddSpacing(Parts, Part.Spacing, 5);
  // A count, then two 16-bit words for each entry: three transpositions take 2 + 3 * 4 = 14 bytes.
  Parts.push_back({10, [&Part](TRecordWriter &W) {
                     W.U16(static_cast<uint16_t>(Part.Transpositions.size()));
                     for (const TTranspositionRecord &T : Part.Transpositions)
                       W.U16(T.Word0).I16(T.Semitones);
                   }});
  Parts.push_back({11, TextOf(Part.VstName)});
  // Gate 12 is the last one, one below kPartVersion; the other records' newest versions stand in
  // the same relation to their last gates.
  Parts.push_back({12, BytesOf(Part.ExtraBytes)});
  WriteFramed(W, Part, Parts);
}

void WritePieceRecord(TRecordWriter &W, const TPieceRecord &Piece)
{
  std::vector<TGatedPart> Parts = {
      {1, TextOf(Piece.Title)},
      {2, ListOf(Piece.Parts, WritePartRecord)},
      {3, ListOf(Piece.Columns, WriteColumnRecord)},
  };
  AddSpacing(Parts, Piece.Spacing, 4);
  Parts.push_back({9, BytesOf(Piece.HideEmpty)});
  WriteFramed(W, Piece, Parts);
}

// ---------------------------------------------------------------- sections

namespace {

using TSectionWriter = void (*)(TRecordWriter &, const TDocumentRecord &);

void WriteKit(TRecordWriter &W, const TKitRecord &Kit)
{
  // The count is a single byte, while the data is written whole: 256 bytes would state a count of
  // 0.
  W.U8(static_cast<uint8_t>(Kit.Data.size())).Bytes(Kit.Data);
  W.ShortString(Kit.Name).ShortString(Kit.FontFace);
}

void WriteMapEntry(TRecordWriter &W, const TMapEntryRecord &Entry)
{
  W.U8(static_cast<uint8_t>(Entry.Bytes.size())).Bytes(Entry.Bytes).ShortString(Entry.Name);
}

void WriteUserSymbol(TRecordWriter &W, const TUserSymbolEntry &Symbol)
{
  W.ShortString(Symbol.Name).Bytes(Symbol.Record);
}

void WriteTextFont(TRecordWriter &W, const TTextFontRecord &Font)
{
  W.ShortString(Font.Face).I32(Font.Tag);
}

// Section k of the document is kSections[k - 1].
const std::array<TSectionWriter, 16> kSections = {
    [](TRecordWriter &W, const TDocumentRecord &D) {
      // The size comes from the block itself, so a test that swaps in a shorter or longer block
      // still gets a matching prefix.
      W.U16(static_cast<uint16_t>(D.Settings.Size())).Bytes(D.Settings);
    },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.Record(D.PageVersion, D.Page); },
    [](TRecordWriter &W, const TDocumentRecord &D) { ListOf(D.Pieces, WritePieceRecord)(W); },
    [](TRecordWriter &W, const TDocumentRecord &D) { EntriesOf(D.PageObjects)(W); },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.ShortString(D.Composer); },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.ShortString(D.Poet); },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.ShortString(D.Rights); },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.StringList(D.Strings); },
    [](TRecordWriter &W, const TDocumentRecord &D) { ListOf(D.Kits, WriteKit)(W); },
    [](TRecordWriter &W, const TDocumentRecord &D) { ListOf(D.Map, WriteMapEntry)(W); },
    [](TRecordWriter &W, const TDocumentRecord &D) { ListOf(D.UserSymbols, WriteUserSymbol)(W); },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.I32(D.Zoom); },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.I32(D.TempoScale); },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.U16(D.FrontPages); },
    [](TRecordWriter &W, const TDocumentRecord &D) { W.Bytes(D.Blob); },
    [](TRecordWriter &W, const TDocumentRecord &D) { ListOf(D.TextFonts, WriteTextFont)(W); },
};

} // namespace

std::vector<uint8_t> WriteDocument(const TDocumentRecord &Document)
{
  TRecordWriter W;
  W.U8(Document.FirstByte).ShortString(Document.Signature);
  W.U16(Document.Version).U16(Document.Sections);
  // The header has already stated the count as given; this limit only keeps the loop inside the
  // table. With 5 the output stops after Composer, with 20 the header says 20 and sixteen sections
  // follow.
  const size_t Sections = std::min<size_t>(Document.Sections, kSections.size());
  for (size_t I = 0; I < Sections; ++I)
    kSections[I](W, Document);
  W.Bytes(Document.Trailer);
  return W.Data();
}

// ------------------------------------------------------ generated documents

TEntryBytes RestEntryAt(uint16_t Start, uint16_t Value, uint8_t StaffVoice)
{
  TAttachingRecord Rest;
  // The block gets the rest's size first, because the setters below write at fixed offsets.
  Rest.Block = TFixedBlock(kRestBlock);
  Rest.Block.U16(0, Start).U16(2, Value).U16(4, Value).U8(6, StaffVoice).U8(17, 100);
  return RestEntry(3, Rest);
}

TDocumentRecord GeneratedDocument(int Parts, int Measures)
{
  constexpr uint16_t kQuarter = 128;
  TDocumentRecord Document;
  TPieceRecord &Piece = Document.Pieces.emplace_back();
  Piece.Title = "Generated";
  // Both bytes are 4, so the byte order of the word makes no difference here.
  Piece.Block.U16(6, 0x0404); // 4/4
  for (int P = 0; P < Parts; ++P) {
    TPartRecord &Part = Piece.Parts.emplace_back();
    Part.Name = "Part " + std::to_string(P + 1);
    // Runs from 0 to 15 and starts over, so the seventeenth part has 0 again.
    Part.Block.U8(1, static_cast<uint8_t>(P % 16));
    Part.Staves.emplace_back().Voices.emplace_back();
    for (int M = 0; M < Measures; ++M) {
      TMeasureRecord &Measure = Part.Measures.emplace_back();
      for (uint16_t Beat = 0; Beat < 4; ++Beat) {
        const uint16_t Start = Beat * kQuarter;
        // Climbs one step per beat and wraps after seven: measure index 0 gives 0x50 to 0x53,
        // index 5 gives 0x55, 0x56, 0x50, 0x51.
        const uint8_t Pitch = static_cast<uint8_t>(0x50 + (M + Beat) % 7);
        TAttachingRecord Note;
        Note.Block = NoteBlock(Pitch, Start, kQuarter);
        // In measure indexes 1, 5, 9 and so on the rest takes the place of the last note, at start
        // 384, so the measure still holds four entries.
        if (M % 4 == 1 && Beat == 3) {
          Measure.Items.push_back(RestEntryAt(Start, kQuarter));
          continue;
        }
        Measure.Items.push_back(NoteEntry(3, Note));
        // The second note shares start and value with the one just written: at measure index 2 the
        // pitches are 0x52 and 0x54, and the measure has five entries.
        if (M % 4 == 2 && Beat == 0) {
          Note.Block = NoteBlock(static_cast<uint8_t>(Pitch + 2), Start, kQuarter);
          Note.Block.U8(16, 1); // chord member
          Measure.Items.push_back(NoteEntry(3, Note));
        }
      }
      // Added after the beat loop, so the mark follows the last note, which has the same start of
      // 384.
      if (M % 4 == 3) {
        TMarkRecord Dynamic;
        Dynamic.Block.U8(0, 3).U16(2, 3 * kQuarter).U8(15, 100); // forte at beat 4
        Measure.Items.push_back(MarkEntry(110, 5, Dynamic));
      }
    }
  }
  // Columns belong to the piece, so there is one per measure however many parts there are.
  for (int M = 0; M < Measures; ++M)
    Piece.Columns.emplace_back();
  return Document;
}

} // namespace nv::test
