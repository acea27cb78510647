// The native document reader over damaged and hostile documents: every
// truncation of the sample, records whose lengths, versions, blocks or
// counts cannot be right, oversized tables, bad divisors and view values, and
// the object budget.
#include <gtest/gtest.h>

#include <functional>

#include "model/DocumentReaderSample.h"
#include "model/NvPartlyRead.h"
#include "model/ScoreFixture.h"
#include "model/native/NvDocumentReader.h"
#include "model/score/NvPage.h"

namespace nv::test {
namespace {

// Builds small documents in memory, spoils one thing in each, loads them with LoadNativeDocument
// and compares both the error message and what is left in the score. The tables of cases run in
// three steps: a Damage function changes a TDocumentRecord, LoadError writes and loads it, and
// Check looks at the resulting tree. Raw entries and edited byte vectors serve where the writer
// would produce a consistent record. The fixture's Score and View are shared by all loads of a
// test, so a case starts from whatever the case before it left there.
class DocumentDamageTest : public ScoreFixture
{
protected:
  // Loads Bytes; answers the message of the error raised ("" when none).
  // A load that read a piece keeps it (the document opens with it); one
  // that read none is refused.
  std::string LoadError(const std::vector<uint8_t> &Bytes)
  {
    TMemoryStream Stream(Bytes);
    try {
      LoadNativeDocument(Score, Stream);
    } catch (const ENvPartlyRead &E) {
      // EXPECT and not ASSERT, here and below: a fatal assertion can only stand in a function that
      // returns void, and this one answers a string.
      EXPECT_GT(Score.PieceCount(), 0) << "kept with nothing read: " << E.Message();
      return E.Message();
    } catch (const Exception &E) {
      // As Score may still hold the pieces of an earlier load, this also checks that a refused
      // document does not leave the old ones behind.
      EXPECT_EQ(Score.PieceCount(), 0) << "refused with pieces read: " << E.Message();
      return E.Message();
    }
    return "";
  }
  std::string LoadError(const TDocumentRecord &Document)
  {
    return LoadError(WriteDocument(Document));
  }
  // The truncation test counts on a null pointer here while the score has no piece.
  TNvPiece *Piece(int Index = 0) { return Score.GetPiece(Index); }
};

// A piece record with a title and a stated part count, and nothing else.
TEntryBytes PieceWithPartCount(uint16_t Count, const std::string &Title)
{
  // The record ends right after the 16-bit count, so any count above zero promises parts that are
  // not there. The piece's own length is still right, which lets the reader find the next piece.
  return Written([&](TRecordWriter &W) {
    W.Record(3, DefaultPieceBlock(),
             {{1, [&](TRecordWriter &W) { W.ShortString(Title); }},
              {2, [&](TRecordWriter &W) { W.U16(Count); }}});
  });
}

// Titles let the checks tell which record ended up at which index of the score.
TPieceRecord TitledPiece(const std::string &Title)
{
  TPieceRecord Piece;
  Piece.Title = Title;
  return Piece;
}

// ------------------------------------------------------------ truncation

// Every prefix of the sample fails with a message: not a document while
// the signature is cut, damaged from there on (also when the cut lies inside
// a piece and a later section is what the file lacks); once the pieces
// section is whole, the whole tree is there.
TEST_F(DocumentDamageTest, EveryTruncationLoadsOrFailsWithAMessage)
{
  const TDocumentRecord Sample = SampleDocument();
  const std::vector<uint8_t> Bytes = WriteDocument(Sample);
  TDocumentRecord UpToPieces = Sample;
  UpToPieces.Sections = 3;
  // The shorter document ends where the third section does, so its size is the offset in the full
  // sample from which all pieces are present.
  const size_t PiecesEnd = WriteDocument(UpToPieces).size();
  // The mark byte, then the signature after its 16-bit length.
  const size_t SignatureEnd = 3 + std::string(kDocumentSignature).size();
  // The loop starts with an empty stream and stops one byte short of the whole document, which is
  // loaded after it and must raise nothing.
  for (size_t Size = 0; Size < Bytes.size(); ++Size) {
    SCOPED_TRACE(Size);
    const std::string Message =
        LoadError(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + Size));
    ASSERT_EQ(Message, Size < SignatureEnd ? kNotDocumentMessage : kDamagedDocumentMessage);
    // A load that raises must still have closed every update it opened; otherwise the score would
    // stay locked for the next round.
    EXPECT_EQ(Score.UpdateLock(), 0);
    // The bound is inclusive: a prefix of exactly PiecesEnd bytes already holds the last byte of
    // the pieces.
    if (Size >= PiecesEnd) {
      // Fatal, because the lines below use the piece and its parts without checking for null.
      ASSERT_EQ(Score.PieceCount(), 1);
      ASSERT_EQ(Piece()->PartCount(), 2);
      EXPECT_EQ(Piece()->GetPart(0)->MeasureCount(), 4);
      EXPECT_EQ(Piece()->GetPart(1)->MeasureCount(), 4);
      EXPECT_EQ(Piece()->ColumnCount(), 4);
    }
    // A cut part still has a staff.
    for (int P = 0; P < (Piece() ? Piece()->PartCount() : 0); ++P)
      EXPECT_GE(Piece()->GetPart(P)->StaffCount(), 1);
  }
  EXPECT_EQ(LoadError(Bytes), "");
}

// --------------------------------------------------------------- records

struct TDamageCase
{
  const char *Name;
  // Gets a fresh record before it is written, and changes it in place.
  std::function<void(TDocumentRecord &)> Damage;
  const char *Message; // the error the load raises ("": none)
  // Runs after the load whether or not it raised, so it sees what was kept of a damaged document.
  std::function<void(TNvScore &)> Check;
};

TEST_F(DocumentDamageTest, DamagedRecords)
{
  const std::vector<TDamageCase> Cases = {
      {"piece block of 30 bytes: 20 read, 10 skipped",
       [](TDocumentRecord &D) {
         TPieceRecord &P = D.Pieces.emplace_back(TitledPiece("long block"));
         // Byte 25 lies in the ten surplus bytes. If they were not skipped, the title would be
         // read from the wrong place.
         P.Block = DefaultPieceBlock().U16(4, 77).Resized(30).U8(25, 0xEE);
         D.Pieces.push_back(TitledPiece("next"));
       },
       "",
       [](TNvScore &S) {
         EXPECT_EQ(S.GetPiece(0)->Tempo(), 77);
         EXPECT_EQ(S.GetPiece(0)->Title(), "long block");
         EXPECT_EQ(S.GetPiece(1)->Title(), "next");
       }},
      {"piece block of 12 bytes: the rest keeps its defaults",
       [](TDocumentRecord &D) {
         TPieceRecord &P = D.Pieces.emplace_back(TitledPiece("short block"));
         // The tempo at offset 4 lies inside the 12 bytes and is read. The 9 at offset 14 is cut
         // off by the resize, so the check finds the default 1 instead.
         P.Block = DefaultPieceBlock().U16(4, 77).U16(14, 9).Resized(12);
       },
       "",
       [](TNvScore &S) {
         EXPECT_EQ(S.GetPiece(0)->Tempo(), 77);
         EXPECT_EQ(S.GetPiece(0)->StandAlonePage(), 1);
         EXPECT_EQ(S.GetPiece(0)->Title(), "short block");
       }},
      {"version 0 reads nothing and is skipped by its length",
       [](TDocumentRecord &D) {
         D.Pieces.emplace_back(TitledPiece("unread")).Version = 0;
         D.Pieces.push_back(TitledPiece("next"));
       },
       "",
       [](TNvScore &S) {
         ASSERT_EQ(S.PieceCount(), 2);
         // The piece still takes its place in the score, only empty, so the pieces after it keep
         // their index.
         EXPECT_EQ(S.GetPiece(0)->Title(), "");
         EXPECT_EQ(S.GetPiece(1)->Title(), "next");
       }},
      {"part count 10001: the piece keeps block and title",
       [](TDocumentRecord &D) {
         D.Pieces.emplace_back().Raw = PieceWithPartCount(10001, "crowded");
         D.Pieces.push_back(TitledPiece("next"));
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) {
         EXPECT_EQ(S.GetPiece(0)->Title(), "crowded");
         EXPECT_EQ(S.GetPiece(0)->PartCount(), 0);
         // The next piece is reached through the length of the damaged one, not by reading on from
         // where its parts failed.
         EXPECT_EQ(S.GetPiece(1)->Title(), "next");
       }},
      {"part count beyond the bytes left",
       [](TDocumentRecord &D) { D.Pieces.emplace_back().Raw = PieceWithPartCount(9000, "x"); },
       kDamagedDocumentMessage, [](TNvScore &S) { EXPECT_EQ(S.GetPiece(0)->PartCount(), 0); }},
      {"piece length 0 ends the piece list",
       [](TDocumentRecord &D) {
         D.Pieces.push_back(TitledPiece("first"));
         // Four zero bytes are a 32-bit length of 0. Unlike a bad part count inside a piece, this
         // leaves no known start for the next piece, so the third one is given up too.
         D.Pieces.emplace_back().Raw = {0, 0, 0, 0};
         D.Pieces.push_back(TitledPiece("never"));
       },
       kPiecesErrorMessage,
       [](TNvScore &S) {
         ASSERT_EQ(S.PieceCount(), 1);
         EXPECT_EQ(S.GetPiece(0)->Title(), "first");
       }},
      {"negative part length ends the piece's parts, not the document",
       [](TDocumentRecord &D) {
         TPieceRecord &P = D.Pieces.emplace_back(TitledPiece("first"));
         P.Parts.resize(3);
         P.Parts[0].Name = "kept";
         // The four bytes are a signed 32-bit length of -1.
         P.Parts[1].Raw = {0xFF, 0xFF, 0xFF, 0xFF};
         P.Columns.resize(2);
         D.Pieces.push_back(TitledPiece("next"));
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) {
         ASSERT_EQ(S.GetPiece(0)->PartCount(), 1);
         EXPECT_EQ(S.GetPiece(0)->GetPart(0)->Name(), "kept");
         // The columns are stored behind the parts, so once the part list breaks off they cannot
         // be found. The next piece can, by the length of this one.
         EXPECT_EQ(S.GetPiece(0)->ColumnCount(), 0);
         EXPECT_EQ(S.GetPiece(1)->Title(), "next");
       }},
      {"part length past its piece is cut at the piece's end",
       [](TDocumentRecord &D) {
         TPieceRecord &P = D.Pieces.emplace_back(TitledPiece("first"));
         TPartRecord Part;
         Part.Name = "overlong";
         // Written to raw bytes first so that the length can be spoiled afterwards; it is stored
         // with its low byte first, which is the one changed below.
         TEntryBytes Bytes = Written([&](TRecordWriter &W) { WritePartRecord(W, Part); });
         Bytes[0] = 0xF0; // L = 240 + the rest: far past the piece
         P.Parts.emplace_back().Raw = Bytes;
         D.Pieces.push_back(TitledPiece("next"));
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) {
         ASSERT_EQ(S.PieceCount(), 2);
         EXPECT_EQ(S.GetPiece(0)->GetPart(0)->Name(), "overlong");
         EXPECT_EQ(S.GetPiece(1)->Title(), "next");
       }},
      {"a part without staves gets one, also when its record is damaged",
       [](TDocumentRecord &D) {
         TPieceRecord &P = D.Pieces.emplace_back();
         P.Parts.emplace_back().Version = 2; // name only
         // States three staves and then gives the first a length of -1, so no staff can be read.
         // The name comes before them and survives.
         P.Parts.emplace_back().Raw = Written([](TRecordWriter &W) {
           W.Record(3, DefaultPartBlock(),
                    {{1, [](TRecordWriter &W) { W.ShortString("cut"); }},
                     {2, [](TRecordWriter &W) { W.U16(3).I32(-1); }}});
         });
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) {
         ASSERT_EQ(S.GetPiece(0)->PartCount(), 2);
         EXPECT_EQ(S.GetPiece(0)->GetPart(0)->StaffCount(), 1);
         EXPECT_EQ(S.GetPiece(0)->GetPart(1)->StaffCount(), 1);
         EXPECT_EQ(S.GetPiece(0)->GetPart(1)->Name(), "cut");
       }},
      {"a tuning longer than the staff's strings",
       [](TDocumentRecord &D) {
         TPartRecord &Part = D.Pieces.emplace_back().Parts.emplace_back();
         TStaffRecord &Staff = Part.Staves.emplace_back();
         Staff.Block.U8(1, 200);
         Staff.Tuning.assign(200, 0);
         for (size_t I = 0; I < 200; ++I)
           Staff.Tuning[I] = static_cast<uint8_t>(I + 1);
         Part.Staves.emplace_back().Voices.emplace_back();
       },
       "",
       [](TNvScore &S) {
         const TNvPart *Part = S.GetPiece(0)->GetPart(0);
         ASSERT_EQ(Part->StaffCount(), 2);
         EXPECT_EQ(Part->GetStaff(0)->Tuning()[23], 24);
         EXPECT_EQ(Part->GetStaff(1)->VoiceCount(), 1) << "the next staff reads normally";
       }},
      {"blocks that cannot be right are mended",
       [](TDocumentRecord &D) {
         TPieceRecord &P = D.Pieces.emplace_back();
         P.Block.U16(6, 0x0400); // 4/0
         TPartRecord &Part = P.Parts.emplace_back();
         Part.Block.U8(1, 40); // channel 40
         TStaffRecord &Staff = Part.Staves.emplace_back();
         Staff.Block.U8(6, 0); // size 0
         Staff.Voices.emplace_back().Block.U8(1, 99);
         Part.Measures.emplace_back().Block.U8(4, 20); // type byte of a note
         P.Columns.emplace_back().Block.U16(14, 0x0300).U8(17, 9);
         D.Settings.U8(24, 7); // view style
       },
       "",
       [](TNvScore &S) {
         const TNvPiece *P = S.GetPiece(0);
         const TNvPart *Part = P->GetPart(0);
         // The signature is dropped as a whole: 0x0400 has 4 in its high byte and the divisor 0 in
         // its low byte, and the 4 is not kept alone.
         EXPECT_EQ(P->TimeSignature(), 0);
         // Channels are bounded to the highest one, so 40 here and 99 in the voice both become 15.
         // The other values go back to a fixed default, such as 100 for the size. None of this
         // mending raises an error.
         EXPECT_EQ(Part->Channel(), 15);
         EXPECT_EQ(Part->GetStaff(0)->SizePercent(), 100);
         EXPECT_EQ(Part->GetStaff(0)->GetVoice(0)->Channel(), 15);
         EXPECT_EQ(Part->GetMeasure(0)->TypeByte(), 8);
         EXPECT_EQ(P->GetColumn(0)->TimeSignature(), 0);
         EXPECT_EQ(P->GetColumn(0)->BarlinePenStyle(), 0);
         EXPECT_EQ(S.ViewStyle(), vsComposition);
       }},
      {"a staff of 17 voices, more than notes can address: the first 16 stay",
       [](TDocumentRecord &D) {
         TStaffRecord &Staff = D.Pieces.emplace_back().Parts.emplace_back().Staves.emplace_back();
         Staff.Voices.resize(17);
         // Different channels on the sixteenth and seventeenth voice show that the surplus one is
         // dropped and does not replace the last one kept.
         Staff.Voices[15].Block.U8(1, 7);
         Staff.Voices[16].Block.U8(1, 9);
         Staff.Tuning = {1, 2, 3, 4, 5};
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) {
         const TNvStaff *Staff = S.GetPiece(0)->GetPart(0)->GetStaff(0);
         ASSERT_EQ(Staff->VoiceCount(), 16);
         EXPECT_EQ(Staff->GetVoice(15)->Channel(), 7);
         EXPECT_EQ(Staff->Tuning()[0], 1) << "the rest of the record is read";
       }},
      {"a piece of 257 parts: the first 256 stay",
       [](TDocumentRecord &D) {
         TPieceRecord &P = D.Pieces.emplace_back(TitledPiece("wide"));
         P.Parts.resize(257);
         P.Parts[255].Name = "last kept";
         P.Columns.resize(3);
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) {
         ASSERT_EQ(S.GetPiece(0)->PartCount(), 256);
         EXPECT_EQ(S.GetPiece(0)->GetPart(255)->Name(), "last kept");
         EXPECT_EQ(S.GetPiece(0)->Title(), "wide");
         // Surplus parts are passed over rather than ending the list, so the columns behind them
         // are still read, unlike after a part with a negative length.
         EXPECT_EQ(S.GetPiece(0)->ColumnCount(), 3);
       }},
      {"a part of 17 staves: the first 16 stay",
       [](TDocumentRecord &D) {
         TPartRecord &Part = D.Pieces.emplace_back().Parts.emplace_back();
         Part.Staves.resize(17);
         Part.Name = "after the staves";
         Part.Measures.resize(2);
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) {
         const TNvPart *Part = S.GetPiece(0)->GetPart(0);
         EXPECT_EQ(Part->StaffCount(), 16);
         // The measures follow the staves in the record, so finding both shows that the
         // seventeenth staff was stepped over in full.
         EXPECT_EQ(Part->MeasureCount(), 2);
       }},
      {"a cross-staff link to no staff leaves the voice on one staff",
       [](TDocumentRecord &D) {
         TPartRecord &Part = D.Pieces.emplace_back().Parts.emplace_back();
         TStaffRecord &Staff = Part.Staves.emplace_back();
         // Offset 8 names the second staff counting from 1. The part has one staff, so 9 names
         // none, while the 1 of the next voice is the staff it already stands in.
         Staff.Voices.emplace_back().Block.U16(8, 9).U16(10, 300);
         Staff.Voices.emplace_back().Block.U16(8, 1); // its own staff
       },
       "",
       [](TNvScore &S) {
         const TNvStaff *Staff = S.GetPiece(0)->GetPart(0)->GetStaff(0);
         ASSERT_EQ(Staff->VoiceCount(), 2);
         EXPECT_EQ(Staff->GetVoice(0)->SecondStaff(), nullptr);
         EXPECT_EQ(Staff->GetVoice(1)->SecondStaff(), nullptr);
       }},
      {"a note among the part's page objects is skipped",
       [](TDocumentRecord &D) {
         // The note comes first on purpose: the text must then move up to index 0.
         D.Pieces.emplace_back().Parts.emplace_back().PageObjects = {SampleNote(0x50, 0, 128),
                                                                     SampleText("kept", 0)};
       },
       "",
       [](TNvScore &S) {
         const TNvPart *Part = S.GetPiece(0)->GetPart(0);
         ASSERT_EQ(Part->ItemCount(), 1);
         EXPECT_EQ(Part->GetItem(0)->ItemType(), itText);
       }},
      {"entries of no class are skipped by their length and told",
       [](TDocumentRecord &D) {
         TMeasureRecord &M = D.Pieces.emplace_back().Parts.emplace_back().Measures.emplace_back();
         // The two unknown entries have different lengths, and a known note stands between them,
         // so a wrong skip would lose that note or the tick spacing behind the items.
         M.Items = {SampleNote(0x50, 0, 128), UnknownEntry(4), SampleNote(0x52, 128, 128),
                    UnknownEntry(2)};
         M.TickSpacing = {7};
       },
       "The document holds 2 items of kinds this program does not know: they are left out",
       [](TNvScore &S) {
         const TNvMeasure *M = S.GetPiece(0)->GetPart(0)->GetMeasure(0);
         ASSERT_EQ(M->ItemCount(), 2) << "the note after it stays";
         EXPECT_EQ(M->TickSpacing(), (std::vector<int16_t>{7}));
       }},
      {"an item of length 0 ends the measure",
       [](TDocumentRecord &D) {
         TMeasureRecord &M = D.Pieces.emplace_back().Parts.emplace_back().Measures.emplace_back();
         // The middle entry is a type byte followed by a 32-bit length of 0. The note after it is
         // not read, which leaves one item.
         M.Items = {SampleNote(0x50, 0, 128), {20, 0, 0, 0, 0}, SampleNote(0x52, 128, 128)};
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) { EXPECT_EQ(S.GetPiece(0)->GetPart(0)->GetMeasure(0)->ItemCount(), 1); }},
      {"page-object count above 10000",
       [](TDocumentRecord &D) {
         D.Pieces.push_back(TitledPiece("kept"));
         D.PageObjects.assign(10001, SampleText("x", 0));
       },
       kScoreItemsErrorMessage,
       [](TNvScore &S) {
         EXPECT_EQ(S.PieceCount(), 1);
         // A count over the limit refuses the whole list; the first 10000 objects are not kept.
         EXPECT_EQ(S.ItemCount(), 0);
       }},
      {"piece count above 10000",
       [](TDocumentRecord &D) { D.Pieces.assign(10001, TPieceRecord()); }, kPiecesErrorMessage,
       [](TNvScore &S) {
         EXPECT_EQ(S.PieceCount(), 0);
         // Settings are read before the pieces, so the scale set in the loop below is there even
         // though the load is refused.
         EXPECT_EQ(S.Scale(), 150) << "the sections before stay loaded";
       }},
  };
  for (const TDamageCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TDocumentRecord Document;
    // Set before Damage runs, so a case may still change the settings block.
    Document.Settings.I32(0, 150);
    Case.Damage(Document);
    EXPECT_EQ(LoadError(Document), Case.Message);
    Case.Check(Score);
  }
}

// --------------------------------------------------------------- sections

TEST_F(DocumentDamageTest, SectionsAndTheirFixUps)
{
  const std::vector<TDamageCase> Cases = {
      {"N = 4 leaves the later sections' data alone",
       [](TDocumentRecord &D) {
         // The writer stops after four sections, so composer and zoom never reach the bytes, and
         // the checks must find an empty composer, the default fonts and an untouched view.
         D.Sections = 4;
         D.Pieces.emplace_back();
         D.Composer = "unread";
         D.Zoom = 300;
       },
       "",
       [this](TNvScore &S) {
         EXPECT_EQ(S.PieceCount(), 1);
         EXPECT_EQ(S.Composer, "");
         EXPECT_EQ(S.TextFonts().Count(), TNvScore::TextFontCount);
         EXPECT_EQ(View.ZoomValue, 100);
       }},
      {"sections beyond 16 and trailing bytes are ignored",
       [](TDocumentRecord &D) {
         // With more sections stated than the 16 that are read, bytes behind the sixteenth are no
         // damage. BytesAfterTheLastSection covers the opposite, where the header accounts for no
         // such bytes.
         D.Sections = 20;
         D.Trailer = {1, 2, 3};
         D.Composer = "read";
       },
       "", [](TNvScore &S) { EXPECT_EQ(S.Composer, "read"); }},
      {"MinPages 1001 becomes 0", [](TDocumentRecord &D) { D.Settings.I32(32, 1001); }, "",
       [](TNvScore &S) { EXPECT_EQ(S.MinPages(), 0); }},
      {"MinPages 1000 stays", [](TDocumentRecord &D) { D.Settings.I32(32, 1000); }, "",
       [](TNvScore &S) { EXPECT_EQ(S.MinPages(), 1000); }},
      {"a settings block shorter than the score's",
       [](TDocumentRecord &D) { D.Settings = D.Settings.I32(0, 90).Resized(4); }, "",
       [](TNvScore &S) {
         // Four bytes hold just the scale at offset 0; everything after it, like the stem length,
         // keeps its default.
         EXPECT_EQ(S.Scale(), 90);
         EXPECT_EQ(S.StemLength(), 24);
       }},
      {"an older layout gets the current spacing",
       [](TDocumentRecord &D) {
         // The 100 at offset 42 is what marks the layout as older: the next case sets nothing else
         // in the block and gets the same column width. The other values are there to be
         // overwritten.
         D.Settings.U16(42, 100).U16(40, 1).U16(56, 5).U16(58, 5).U16(60, 5).U16(62, 5);
         D.Settings.U16(66, 5);
       },
       "",
       [](TNvScore &S) {
         EXPECT_EQ(S.LayoutDistance(), 192);
         EXPECT_EQ(S.MinColumnWidth(), 448);
         EXPECT_EQ(S.FirstTickSpace(), 128);
         EXPECT_EQ(S.MinContentWidth(), 256);
         EXPECT_EQ(S.LastTickSpace(), 64);
         EXPECT_EQ(S.TimeSpace() + S.ClefSpace() + S.KeySpace(), 0);
         EXPECT_EQ(S.StartSpace(), 0);
         EXPECT_EQ(S.AccidentalSpace(), 0);
       }},
      {"the older layout is mended also when a later section fails",
       [](TDocumentRecord &D) {
         D.Settings.U16(42, 100);
         // The string list comes long after the settings, so its failure shows that the mending
         // does not depend on reaching the end of the document.
         D.Strings.assign(10001, "s");
       },
       kDamagedDocumentMessage, [](TNvScore &S) { EXPECT_EQ(S.MinColumnWidth(), 448); }},
      {"staves of version-1024 documents show their stems",
       [](TDocumentRecord &D) {
         D.Version = 1024;
         // Byte 7 of the staff block is the stem switch, here off. Version 1024 overrides it with
         // on; the next case stores the same 0 and keeps it.
         D.Pieces.emplace_back().Parts.emplace_back().Staves.emplace_back().Block.U8(7, 0);
       },
       "", [](TNvScore &S) { EXPECT_TRUE(S.GetPiece(0)->GetPart(0)->GetStaff(0)->ShowStems()); }},
      {"staves of version-1028 documents keep their switch",
       [](TDocumentRecord &D) {
         D.Pieces.emplace_back().Parts.emplace_back().Staves.emplace_back().Block.U8(7, 0);
       },
       "", [](TNvScore &S) { EXPECT_FALSE(S.GetPiece(0)->GetPart(0)->GetStaff(0)->ShowStems()); }},
      {"kit and map entries longer than their records",
       [](TDocumentRecord &D) {
         // The names are stored behind the bytes, so they only come out right if the surplus of
         // the 255 bytes is passed over.
         D.Kits.push_back({std::vector<uint8_t>(255, 7), "big", "face"});
         D.Map.push_back({std::vector<uint8_t>(255, 1), "big entry"});
       },
       "",
       [](TNvScore &S) {
         ASSERT_EQ(S.PercussionKits().size(), 1u);
         EXPECT_EQ(S.PercussionKits()[0].FontFace, "face");
         EXPECT_EQ(S.PercussionMap()[0].Name, "big entry");
         EXPECT_EQ(S.PercussionMap()[0].Bytes[8], 1);
       }},
      {"an opaque block shorter than stated",
       [](TDocumentRecord &D) {
         // The settings state the size of the block: 10 bytes, of which 3 are written. Ending
         // after section 15 keeps the following section from supplying the other seven.
         D.Settings.U16(50, 10);
         D.Blob = {1, 2, 3};
         D.Sections = 15;
       },
       kDamagedDocumentMessage,
       [](TNvScore &S) {
         // A block that is cut short is dropped entirely, and its size goes back to 0 with it, so
         // the two still agree.
         EXPECT_EQ(S.BlobSize(), 0);
         EXPECT_TRUE(S.Blob().empty());
       }},
      {"a string list longer than any", [](TDocumentRecord &D) { D.Strings.assign(10001, "s"); },
       kDamagedDocumentMessage, [](TNvScore &S) { EXPECT_EQ(S.StringList().Count(), 0); }},
      {"a tempo scale of 0 is not applied", [](TDocumentRecord &D) { D.TempoScale = 0; }, "",
       [this](TNvScore &) { EXPECT_EQ(View.TempoScaleValue, 100); }},
      {"a negative tempo scale is not applied", [](TDocumentRecord &D) { D.TempoScale = -40; }, "",
       [this](TNvScore &) { EXPECT_EQ(View.TempoScaleValue, 100); }},
      {"a tiny tempo scale is raised to 10", [](TDocumentRecord &D) { D.TempoScale = 3; }, "",
       [this](TNvScore &) { EXPECT_EQ(View.TempoScaleValue, 10); }},
      {"a huge tempo scale is bounded", [](TDocumentRecord &D) { D.TempoScale = 99999; }, "",
       [this](TNvScore &) { EXPECT_EQ(View.TempoScaleValue, 1000); }},
      {"a zoom of 1000 is not applied", [](TDocumentRecord &D) { D.Zoom = 1000; }, "",
       [this](TNvScore &) { EXPECT_EQ(View.ZoomValue, 100); }},
      {"a zoom below the view's range", [](TDocumentRecord &D) { D.Zoom = -7; }, "",
       [this](TNvScore &) { EXPECT_EQ(View.ZoomValue, 25); }},
  };
  for (const TDamageCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A load that does not apply a value leaves the view as it was. Without this reset, the case
    // for a zoom or tempo scale that is not applied would see the result of an earlier case
    // instead of 100.
    View.ZoomValue = 100;
    View.TempoScaleValue = 100;
    TDocumentRecord Document;
    Case.Damage(Document);
    EXPECT_EQ(LoadError(Document), Case.Message);
    Case.Check(Score);
  }
}

// A count of text fonts that the bytes after it cannot hold.
TEST_F(DocumentDamageTest, TextFontCountBeyondTheBytes)
{
  std::vector<uint8_t> Bytes = WriteDocument(TDocumentRecord());
  // An empty document ends with its 16-bit count of text fonts, which is 0. This guards the cut
  // below, which replaces just those two bytes.
  ASSERT_EQ(Bytes.back(), 0);
  Bytes.resize(Bytes.size() - 2);
  // A count of 65535, then one complete font: a 16-bit length of 1, the letter A and a 32-bit 7.
  // Only seven bytes follow the count.
  Bytes.insert(Bytes.end(), {0xFF, 0xFF, 1, 0, 'A', 7, 0, 0, 0});
  EXPECT_EQ(LoadError(Bytes), kDamagedDocumentMessage);
  EXPECT_EQ(Score.TextFonts().Count(), TNvScore::TextFontCount);
  // The defaults stay complete; the one font that could have been read does not replace the first
  // of them.
  EXPECT_EQ(Score.TextFonts().Strings(0), "Arial");
}

// A small document cannot ask for more objects than the budget allows:
// the reader stops there, keeps what it made and says why.
TEST_F(DocumentDamageTest, ObjectBudget)
{
  TMemoryStream Stream(WriteDocument(GeneratedDocument(2, 8)));
  // The reader is driven directly because that is how a budget of 20 can be passed, so the test
  // opens the update and clears the score itself.
  Score.BeginUpdate();
  Score.ClearDocument();
  TNvDocumentReader Reader(Score, Stream, 20);
  try {
    Reader.Read();
    // Records the failure without throwing, so the handler below does not catch it and the update
    // is still closed.
    ADD_FAILURE() << "no error";
  } catch (const Exception &E) {
    EXPECT_EQ(E.Message(), kTooManyObjectsMessage);
  }
  Score.EndUpdate();
  // The object that goes over the budget of 20 is counted too.
  EXPECT_EQ(Reader.ObjectCount(), 21);
  ASSERT_EQ(Score.PieceCount(), 1);
  EXPECT_LT(Score.GetPiece(0)->GetPart(0)->MeasureCount(), 8);

  // The same document within the budget loads whole.
  TMemoryStream Again(WriteDocument(GeneratedDocument(2, 8)));
  // Loading into the same score also shows that the half-built document is replaced and not added
  // to.
  LoadNativeDocument(Score, Again);
  EXPECT_EQ(Score.GetPiece(0)->GetPart(1)->MeasureCount(), 8);
}

// Bytes after the sections the header names belong to nothing: the load
// keeps the document and says it is damaged.
TEST_F(DocumentDamageTest, BytesAfterTheLastSection)
{
  std::vector<uint8_t> Bytes = WriteDocument(SampleDocument());
  Bytes.insert(Bytes.end(), {0x01, 0x02, 0x03});
  EXPECT_EQ(LoadError(Bytes), kDamagedDocumentMessage);
  ASSERT_EQ(Score.PieceCount(), 1);
  EXPECT_EQ(Piece()->PartCount(), 2);

  // A document of no sections with the rest of a file behind it.
  TDocumentRecord Empty = SampleDocument();
  Empty.Sections = 0;
  std::vector<uint8_t> Cut = WriteDocument(Empty);
  const std::vector<uint8_t> Rest = WriteDocument(SampleDocument());
  // Appends the sample from the offset where the header ends, so the result has the sample's
  // length and differs from it only in stating 0 sections. No piece is read, so LoadError expects
  // a refusal here, not a partial load.
  Cut.insert(Cut.end(), Rest.begin() + static_cast<std::ptrdiff_t>(Cut.size()), Rest.end());
  EXPECT_EQ(LoadError(Cut), kDamagedDocumentMessage);
}

} // namespace
} // namespace nv::test
