// The native document reader over writer-made documents: the sample opens
// into the model it describes, the host hears of every object in file order,
// one load lays out once, and the header errors give their messages.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>

#include "layout/NvCalcPools.h"
#include "model/DocumentReaderSample.h"
#include "model/ScoreFixture.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvNotes.h"
#include "model/items/NvPageObjects.h"
#include "model/items/NvUserSymbols.h"
#include "model/native/NvDocumentReader.h"
#include "model/notation/NvNotation.h"
#include "support/TempDir.h"

namespace nv::test {
namespace {

class DocumentReaderTest : public ScoreFixture
{
protected:
  // Loads the bytes through a file, as the program does.
  void LoadBytes(const std::vector<uint8_t> &Bytes, const std::string &Name = "doc.sfd")
  {
    const std::string Path = Dir / Name;
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
    LoadDocumentFile(Score, Path);
  }
  void Load(const TDocumentRecord &Document) { LoadBytes(WriteDocument(Document)); }
  // The message of the error that loading Bytes raises ("" when none).
  std::string LoadError(const std::vector<uint8_t> &Bytes)
  {
    try {
      LoadBytes(Bytes);
    } catch (const Exception &E) {
      return E.Message();
    }
    return "";
  }

  TNvPart *Part(int Index) { return Score.GetPiece(0)->GetPart(Index); }
  TNvNote *Note(TNvMeasure *Measure, int Index)
  {
    return dynamic_cast<TNvNote *>(Measure->GetItem(Index));
  }

  TempDir Dir;
};

// ------------------------------------------------------------ the sample

TEST_F(DocumentReaderTest, SampleSettingsPageAndLaterSections)
{
  using namespace sample;
  Load(SampleDocument());
  EXPECT_EQ(Score.Scale(), kScale);
  EXPECT_EQ(Score.Align(), kAlign);
  EXPECT_EQ(Score.MinPages(), kMinPages);
  EXPECT_EQ(Score.FrontPages(), kFrontPages);
  EXPECT_EQ(Score.MinColumnWidth(), 448);
  EXPECT_EQ(Score.Page().Color(), TColor(kPageColor));
  EXPECT_EQ(Score.Composer, "J. Composer");
  EXPECT_EQ(Score.Poet, "A. Poet");
  EXPECT_EQ(Score.Rights, "(c) Nobody");
  ASSERT_EQ(Score.StringList().Count(), 2);
  EXPECT_EQ(Score.StringList().Strings(1), "beta");

  ASSERT_EQ(Score.PercussionKits().size(), 2u);
  EXPECT_EQ(Score.PercussionKits()[0].Name, "Snare");
  EXPECT_EQ(Score.PercussionKits()[0].HeadGlyph(), 0xD3);
  EXPECT_EQ(Score.PercussionKits()[0].HeadSize(), 90);
  EXPECT_EQ(Score.PercussionKits()[0].FontFace, "Orlenza Symbols");
  // The kit that stored 14 data bytes keeps 12 and still reads its name.
  EXPECT_EQ(Score.PercussionKits()[1].Data[11], 0x11);
  EXPECT_EQ(Score.PercussionKits()[1].Name, "Long");
  ASSERT_EQ(Score.PercussionMap().size(), 1u);
  EXPECT_EQ(Score.PercussionMap()[0].Name, "Snare drum");
  EXPECT_EQ(Score.PercussionMap()[0].Bytes[5], 0) << "a short entry leaves the rest 0";
  // Step 30 is C of octave 1 (key 12) of kit 0; it sounds key 38.
  ASSERT_NE(Score.PercussionEntry(12, 0), nullptr);
  EXPECT_EQ(Score.PercussionEntry(12, 0)->SoundingKey(), 38);

  ASSERT_EQ(Score.UserSymbols().Count(), 1);
  EXPECT_EQ(Score.UserSymbols().Strings(0), "Logo");
  auto *Logo = dynamic_cast<TNvUserSymbol *>(Score.UserSymbols().Objects(0));
  ASSERT_NE(Logo, nullptr);
  EXPECT_EQ(Logo->Width(), 80);
  ASSERT_EQ(Logo->ObjectCount(), 1);
  EXPECT_EQ(Logo->GetObject(0)->ItemType(), itLine);

  EXPECT_EQ(View.ZoomValue, kZoom);
  EXPECT_EQ(View.TempoScaleValue, kTempoScale);
  EXPECT_EQ(Score.Blob(), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(Score.BlobSize(), 4);
  ASSERT_EQ(Score.TextFonts().Count(), 23) << "23 stored fonts grow the 21 slots";
  EXPECT_EQ(Score.TextFonts().Strings(22), "Courier");
  EXPECT_EQ(Score.TextFonts().Tags(22), 22);
  EXPECT_EQ(Score.TextFonts().Strings(8), "Arial") << "stored names replace the defaults";
}

TEST_F(DocumentReaderTest, SampleTree)
{
  using namespace sample;
  Load(SampleDocument());
  ASSERT_EQ(Score.PieceCount(), 1);
  TNvPiece *Piece = Score.GetPiece(0);
  EXPECT_EQ(Piece->Title(), "Sonatina");
  EXPECT_EQ(Piece->Tempo(), kTempo);
  EXPECT_EQ(Piece->TimeSignature(), kTimeSignature);
  EXPECT_EQ(Piece->Spacing().StaffLineSpace, (std::vector<int16_t>{10, 20}));
  EXPECT_EQ(Piece->Spacing().ColumnExtraWidth, (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(Piece->Spacing().SystemAlign, (std::vector<int16_t>{0x3705}));
  EXPECT_EQ(Piece->HideEmpty(), (std::vector<uint8_t>{1, 0, 1}));
  ASSERT_EQ(Piece->PartCount(), 2);

  TNvPart *Piano = Part(0);
  EXPECT_EQ(Piano->Name(), "Piano");
  EXPECT_EQ(Piano->Channel(), 1);
  EXPECT_EQ(Piano->Volume(), 100);
  ASSERT_EQ(Piano->StaffCount(), 2);
  TNvStaff *Upper = Piano->GetStaff(0);
  TNvStaff *Lower = Piano->GetStaff(1);
  EXPECT_EQ(Upper->Tuning()[0], 64);
  EXPECT_EQ(Upper->Tuning()[4], 45);
  // The cross-staff voice: its own staff's second voice, standing at
  // position 1 of the lower staff's list, once in the flat list.
  ASSERT_EQ(Upper->VoiceCount(), 2);
  TNvVoice *Crossing = Upper->GetVoice(1);
  EXPECT_EQ(Crossing->SecondStaff(), Lower);
  ASSERT_EQ(Lower->VoiceCount(), 2);
  EXPECT_EQ(Lower->GetVoice(1), Crossing);
  EXPECT_EQ(Crossing->StoredSecondStaff(), 0) << "the stored link is consumed";
  EXPECT_EQ(Piano->VoiceCount(), 3);

  ASSERT_EQ(Piano->MeasureCount(), 4);
  TNvMeasure *M0 = Piano->GetMeasure(0);
  ASSERT_EQ(M0->ItemCount(), 6);
  EXPECT_EQ(M0->GetItem(0)->ItemType(), itClef);
  EXPECT_EQ(M0->GetItem(1)->ItemType(), itKeySignature);
  TNvNote *First = Note(M0, 2);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->Pitch(), 0x50);
  ASSERT_EQ(First->ItemCount(), 2);
  EXPECT_EQ(First->GetItem(0)->ItemType(), itLiga);
  auto *Syllable = dynamic_cast<TNvLyric *>(First->GetItem(1));
  ASSERT_NE(Syllable, nullptr);
  EXPECT_EQ(Syllable->Lines().Strings(0), "Hel-");
  EXPECT_EQ(Note(M0, 3)->Start(), 128);
  EXPECT_EQ(Note(M0, 4)->Pitch(), 0x54);
  EXPECT_EQ(M0->GetItem(5)->ItemType(), itRest);

  // The notes of the cross-staff voice.
  TNvMeasure *M1 = Piano->GetMeasure(1);
  ASSERT_EQ(M1->ItemCount(), 3);
  EXPECT_EQ(M1->GetItem(0)->ItemType(), itDynamics);
  EXPECT_EQ(Note(M1, 1)->VoiceAddress.StaffVoice, 1);
  EXPECT_EQ(Note(M1, 2)->GetItem(0)->ItemType(), itStaccato);

  TNvMeasure *M2 = Piano->GetMeasure(2);
  ASSERT_EQ(M2->ItemCount(), 2);
  EXPECT_EQ(Note(M2, 1)->Pitch(), 0x53);
  EXPECT_EQ(M2->TickSpacing(), (std::vector<int16_t>{9}));
  TNvMeasure *M3 = Piano->GetMeasure(3);
  EXPECT_EQ(M3->TickSpacing(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(M3->StaffFlags(), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(M3->TypeByte(), 8);

  TNvPart *Bass = Part(1);
  EXPECT_EQ(Bass->Name(), "Bass");
  EXPECT_EQ(Bass->MeasureCount(), 4);
  ASSERT_EQ(Bass->ItemCount(), 1);
  EXPECT_EQ(Bass->GetItem(0)->ItemType(), itText);
  EXPECT_EQ(Bass->Spacing().SystemIndent, (std::vector<int16_t>{12}));
  EXPECT_EQ(Bass->TotalTranspose(), -12);
  EXPECT_EQ(Bass->VstName(), "Synth");
  EXPECT_EQ(Bass->ExtraBytes(), (std::vector<uint8_t>{7, 8}));
  EXPECT_GT(Bass->MeasuresEndPosition, Piano->MeasuresEndPosition);

  ASSERT_EQ(Piece->ColumnCount(), 4);
  TNvColumn *C0 = Piece->GetColumn(0);
  EXPECT_EQ(C0->TimeSignature(), kTimeSignature);
  ASSERT_EQ(C0->ItemCount(), 2);
  EXPECT_EQ(C0->GetItem(0)->ItemType(), itTempo);
  EXPECT_EQ(C0->GetItem(1)->ItemType(), itMeasureNumber);
  EXPECT_EQ(Piece->GetColumn(1)->BarlinePenStyle(), 1);
  EXPECT_TRUE(Piece->GetColumn(2)->SystemBreak());
  EXPECT_EQ(Piece->GetColumn(3)->TickSpacing(), (std::vector<int16_t>{5}));

  // Only page objects stand on the score's pages, in page order.
  ASSERT_EQ(Score.ItemCount(), 2);
  EXPECT_EQ(Score.GetItem(0)->ItemType(), itPageMark);
  auto *Title = dynamic_cast<TNvText *>(Score.GetItem(1));
  ASSERT_NE(Title, nullptr);
  EXPECT_EQ(Title->Lines().Strings(0), "Title");
}

// The host builds its tree from the additions: every object in file order,
// the cross-staff voice again under its second staff, and every object read
// is reported changed after it was added.
TEST_F(DocumentReaderTest, HostHearsOfEveryObjectInFileOrder)
{
  Load(SampleDocument());
  std::vector<std::string> Added;
  for (const TRecordedEvent &E : Host.Named("AddItem"))
    Added.push_back(std::string(E.Sender->ClassName()) + (E.Owner ? "@TNvStaff" : ""));
  EXPECT_EQ(Added, (std::vector<std::string>{
                       "TNvPiece", "TNvPart", "TNvStaff", "TNvVoice", "TNvVoice", "TNvStaff",
                       "TNvVoice", "TNvVoice@TNvStaff", "TNvPart", "TNvStaff", "TNvVoice"}));
  const TNvStaff *Lower = Part(0)->GetStaff(1);
  const std::vector<TRecordedEvent> AddItems = Host.Named("AddItem");
  EXPECT_EQ(AddItems[7].Owner, Lower);
  EXPECT_EQ(AddItems[7].Sender, Lower->GetVoice(1));

  for (const TRecordedEvent &Add : AddItems) {
    if (Add.Owner)
      continue;
    const auto Changed =
        std::find_if(Host.Events.begin(), Host.Events.end(), [&](const TRecordedEvent &E) {
          return E.Name == "ItemChanged" && E.Sender == Add.Sender && !E.Owner;
        });
    EXPECT_NE(Changed, Host.Events.end()) << Add.Sender->ClassName() << " never reported read";
  }
  ASSERT_FALSE(Part(0)->Name().empty());
  EXPECT_TRUE(Host.Named("Changed").empty()) << "a freshly loaded document is unchanged";
}

// A beam group that runs across a barline is one group after a load: the
// notes of the next measure join the group of the measure before.
TEST_F(DocumentReaderTest, ABeamAcrossABarlineStaysOneGroup)
{
  auto Eighth = [](uint16_t Start, bool JoinNext) {
    TAttachingRecord Note;
    Note.Block = NoteBlock(0x54, Start, 64, 0);
    Note.Block.U8(17, JoinNext ? kBeamJoinNext : 0);
    return NoteEntry(3, Note);
  };
  TDocumentRecord D;
  TPartRecord &P = D.Pieces.emplace_back().Parts.emplace_back();
  P.Staves.emplace_back().Voices.emplace_back();
  P.Measures.resize(2);
  P.Measures[0].Block.U8(2, kMeasureBeamsOn);
  P.Measures[0].Items = {SampleNote(0x50, 0, 128), SampleNote(0x50, 128, 128),
                         SampleNote(0x50, 256, 128), Eighth(384, true), Eighth(448, true)};
  P.Measures[1].Items = {Eighth(0, true), Eighth(64, false), SampleNote(0x50, 128, 128),
                         SampleNote(0x50, 256, 256)};
  Load(D);
  TNvMeasure *First = Part(0)->GetMeasure(0);
  TNvMeasure *Second = Part(0)->GetMeasure(1);
  const TNvNote *Opening = Note(First, 3);
  ASSERT_NE(Opening->BeamGroup, 0);
  EXPECT_EQ(First->BeamList().size(), 4u);
  for (int I : {0, 1}) {
    SCOPED_TRACE(I);
    const TNvNote *Continued = Note(Second, I);
    EXPECT_EQ(Continued->Flags() & TNvNote::nfBeamFromPrevious, TNvNote::nfBeamFromPrevious);
    EXPECT_EQ(Continued->BeamGroup, Opening->BeamGroup);
  }
  EXPECT_TRUE(Second->BeamList().empty()) << "its notes belong to the group before";
}

// The one recalculation of a load runs at the end, sees the new percussion
// lookup, and ends the document's version word.
TEST_F(DocumentReaderTest, OneRecalculationPerLoad)
{
  const int Before = Score.RecalculationCount();
  bool KeysReady = false;
  uint16_t VersionSeen = 0;
  Score.OnRecalculate = [&](TObject *) {
    KeysReady = Score.PercussionEntry(12, 0) != nullptr;
    VersionSeen = Score.DocumentVersion;
  };
  TDocumentRecord Document = SampleDocument();
  Document.Version = 1027;
  Load(Document);
  EXPECT_EQ(Score.RecalculationCount(), Before + 1);
  EXPECT_EQ(Score.LastRecalculationPage(), 0);
  EXPECT_TRUE(KeysReady);
  EXPECT_EQ(VersionSeen, 1027) << "the file's version holds until the layout is done";
  EXPECT_EQ(Score.DocumentVersion, 1028);
  EXPECT_EQ(Score.UpdateLock(), 0);

  // Read straight from a stream the same holds.
  TMemoryStream Stream(WriteDocument(Document));
  KeysReady = false;
  LoadNativeDocument(Score, Stream);
  EXPECT_EQ(Score.RecalculationCount(), Before + 2);
  EXPECT_TRUE(KeysReady);
}

// A second load replaces what the first one read, tables included, and
// lays out into the column records of the first.
TEST_F(DocumentReaderTest, ReloadReplacesTheDocument)
{
  Load(SampleDocument());
  const size_t Columns = Score.LayoutPools().ColumnsCreated();
  ASSERT_GT(Columns, 0u);
  for (int I = 0; I < 3; ++I)
    Load(SampleDocument());
  EXPECT_EQ(Score.LayoutPools().ColumnsCreated(), Columns);
  EXPECT_EQ(Score.PieceCount(), 1);
  EXPECT_EQ(Score.ItemCount(), 2);
  EXPECT_EQ(Score.PercussionKits().size(), 2u);
  EXPECT_EQ(Score.PercussionMap().size(), 1u);
  EXPECT_EQ(Score.UserSymbols().Count(), 1);
  EXPECT_EQ(Score.StringList().Count(), 2);
}

// ------------------------------------------------------------------ header

TEST_F(DocumentReaderTest, HeaderErrors)
{
  struct TCase
  {
    const char *Name;
    std::vector<uint8_t> Bytes;
    const char *Message;
  };
  const auto With = [](auto Change) {
    TDocumentRecord Document = SampleDocument();
    Change(Document);
    return WriteDocument(Document);
  };
  const std::vector<TCase> Cases = {
      {"empty file", {}, kNotDocumentMessage},
      {"other first byte", With([](TDocumentRecord &D) { D.FirstByte = 0xFC; }),
       kNotDocumentMessage},
      // First bytes 0xF5 and 0xFA go to the older formats' reader
      // (OldDocument*Test.cpp).
      {"signature in other case",
       With([](TDocumentRecord &D) { D.Signature = "orlenza data file"; }), kNotDocumentMessage},
      {"signature cut", {0xFB, 17, 0, 'O', 'r'}, kNotDocumentMessage},
      {"signature too long", {0xFB, 0xFF, 0xFF}, kNotDocumentMessage},
      {"no version", Written([](TRecordWriter &W) { W.U8(0xFB).ShortString(kDocumentSignature); }),
       kDamagedDocumentMessage},
      {"no sections", With([](TDocumentRecord &D) { D.Sections = 0; }), ""},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Load(SampleDocument());
    EXPECT_EQ(LoadError(Case.Bytes), Case.Message);
    EXPECT_EQ(Score.PieceCount(), 0) << "the score holds no pieces";
    EXPECT_EQ(Score.ItemCount(), 0) << "and no page objects";
  }
}

TEST_F(DocumentReaderTest, MissingOrUnreadableFileLeavesTheScore)
{
  Load(SampleDocument());
  const int Recalculations = Score.RecalculationCount();
  for (const std::string &Path : {Dir / "absent.sfd", Dir.Path().string()}) {
    SCOPED_TRACE(Path);
    try {
      LoadDocumentFile(Score, Path);
      ADD_FAILURE() << "no error";
    } catch (const EFOpenError &E) {
      EXPECT_NE(E.Message().find(Path), std::string::npos) << E.Message();
    }
    EXPECT_EQ(Score.PieceCount(), 1);
    EXPECT_EQ(Score.RecalculationCount(), Recalculations);
  }
}

// A fault of the layout that a load runs is the load's error, after the
// layout of what was read: out of memory says so in words that name the
// file and the limit. Outside a load the layout's faults go to the
// application's handler as before.
TEST_F(DocumentReaderTest, AFaultOfTheLayoutIsTheLoadsError)
{
  const std::string Path = Dir / "doc.sfd";
  struct TCase
  {
    const char *Name;
    std::function<void()> Raise;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); },
       "Not enough memory to open \"" + Path + "\": it needs more than the "},
      {"a fault with its message", [] { throw Exception("Link table broken"); },
       "Link table broken"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Score.OnParceLink = [&Case](TObject *, const std::string &) -> std::string {
      Case.Raise();
      return "";
    };
    const std::string Message = LoadError(WriteDocument(SampleDocument()));
    EXPECT_EQ(Message.substr(0, Case.Expected.size()), Case.Expected) << Message;
    EXPECT_EQ(Score.PieceCount(), 1) << "what was read stays";
    EXPECT_EQ(Score.UpdateLock(), 0);
    EXPECT_FALSE(Score.Importing);
  }
  // A later recalculation is no load: its fault is handled, not kept.
  Score.OnParceLink = nullptr;
  EXPECT_EQ(LoadError(WriteDocument(SampleDocument())), "");
  EXPECT_FALSE(Score.TakeLayoutFault());
}

// An extension that no other reader claims is read as a native document;
// the MIDI importer sets Importing while it reads (its first page grows to
// its first system), the MusicXML importer keeps the file's page and does
// not.
TEST_F(DocumentReaderTest, ExtensionPicksTheReader)
{
  for (const char *Name : {"a.sfd", "a.SFD", "noextension", "a.txt", "dir.xml/a"})
    EXPECT_EQ(DocumentFormatOf(Name).Load, &LoadNativeDocument) << Name;
  EXPECT_FALSE(DocumentFormatOf("a.XML").Import);
  EXPECT_TRUE(DocumentFormatOf("a.mid").Import);
  EXPECT_NE(DocumentFormatOf("a.XML").Load, &LoadNativeDocument);
  EXPECT_EQ(DocumentFormatOf("a.musicxml").Load, DocumentFormatOf("a.xml").Load);
  LoadBytes(WriteDocument(SampleDocument()), "score.SFD");
  EXPECT_EQ(Score.PieceCount(), 1);
  EXPECT_FALSE(Score.Importing);
}

// A file whose extension no reader claims is read by what it begins with;
// a known extension wins over the content.
TEST_F(DocumentReaderTest, ContentPicksTheReaderOfAnUnknownExtension)
{
  const auto Bytes = [](std::string_view Text) {
    return std::vector<uint8_t>(Text.begin(), Text.end());
  };
  const TNvDocumentLoader MusicXML = DocumentFormatOf("a.xml").Load;
  const TNvDocumentLoader Midi = DocumentFormatOf("a.mid").Load;
  const struct
  {
    std::string_view Head;
    TNvDocumentLoader Load;
  } Cases[] = {
      {"<?xml version=\"1.0\"?>", MusicXML},
      {"\xEF\xBB\xBF\r\n  <?xml version=\"1.0\"?>", MusicXML},
      {"<score-partwise version=\"4.0\">", MusicXML},
      {"MThd\0\0\0\x06", Midi},
      {std::string_view("RIFF\x10\0\0\0RMIDdata", 16), Midi},
      {std::string_view("RIFF\x10\0\0\0WAVEfmt ", 16), &LoadNativeDocument},
      {"\xFB\x11Orlenza data file", &LoadNativeDocument},
      {"", &LoadNativeDocument},
      {"<html>", &LoadNativeDocument},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Head));
    EXPECT_EQ(DocumentFormatOf("score", Bytes(Case.Head)).Load, Case.Load);
    EXPECT_EQ(DocumentFormatOf("score.dat", Bytes(Case.Head)).Load, Case.Load);
  }
  EXPECT_EQ(DocumentFormatOf("score.sfd", Bytes("<?xml?>")).Load, &LoadNativeDocument);
  EXPECT_EQ(DocumentFormatOf("score.mid", Bytes("<?xml?>")).Load, Midi);
}

// A MusicXML file under any name imports; a native file's check still
// answers for what no reader knows, and a damaged compressed MusicXML file
// is refused with a message that says what it is.
TEST_F(DocumentReaderTest, FilesReadByTheirContent)
{
  const std::string Xml = "<?xml version=\"1.0\"?><score-partwise><part-list><score-part "
                          "id=\"P1\"><part-name>A</part-name></score-part></part-list><part "
                          "id=\"P1\"><measure number=\"1\"/></part></score-partwise>";
  for (const char *Name : {"score.musicxml", "score.MusicXML", "score"}) {
    SCOPED_TRACE(Name);
    LoadBytes(std::vector<uint8_t>(Xml.begin(), Xml.end()), Name);
    ASSERT_EQ(Score.PieceCount(), 1);
    EXPECT_EQ(Score.GetPiece(0)->PartCount(), 1);
    EXPECT_FALSE(Score.Importing);
  }
  try {
    LoadBytes({'P', 'K', 3, 4, 0, 0}, "score.mxl");
    ADD_FAILURE() << "no error";
  } catch (const Exception &E) {
    EXPECT_NE(E.Message().find(".mxl"), std::string::npos) << E.Message();
    EXPECT_NE(E.Message().find("compressed MusicXML"), std::string::npos) << E.Message();
  }
  EXPECT_EQ(Score.PieceCount(), 1) << "the refused file leaves the document as it was";
  try {
    LoadBytes({'h', 'e', 'l', 'l', 'o'}, "notes.txt");
    ADD_FAILURE() << "no error";
  } catch (const Exception &E) {
    EXPECT_EQ(E.Message(), kNotDocumentMessage);
  }
}

} // namespace
} // namespace nv::test
