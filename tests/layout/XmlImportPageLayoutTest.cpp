// A MusicXML score laid out on its pages: the header's texts stand above the
// first system, a system distance of a print element separates that system
// from the one before it instead of opening a gap inside it, and chord
// symbols stand at their ticks without running into each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "layout/PageTextRecords.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/import/NvXmlImport.h"
#include "model/import/XmlImportTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Streams.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

// The piano fixture of the import tests: a flute and a piano on two staves,
// a title, a composer, rights and a new system with a system distance.
std::string FixtureText()
{
  const auto Path = test::SourceDir() / "model/import/data/piano-fixture.xml";
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

class XmlImportPageLayout : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  void SetUp() override
  {
    const std::string Xml = FixtureText();
    ASSERT_FALSE(Xml.empty());
    TMemoryStream Stream(std::vector<uint8_t>(Xml.begin(), Xml.end()));
    ImportMusicXML(Score, Stream);
    Score.Recalculate(0);
    ASSERT_GE(Score.PageRecords().size(), 1u);
    Page = Score.PageRecords()[0];
    ASSERT_GE(Page->Systems.Count(), 2);
  }

  // The page-object record of the page text whose first line is Text.
  const TNvCalcItem *TextRecord(const std::string &Text) const
  {
    return PageTextRecord(*Page, Text);
  }

  TNvScore Score;
  TNvCalcPage *Page = nullptr;
};

TEST_F(XmlImportPageLayout, HeaderTextsStandAboveTheFirstSystem)
{
  const TNvCalcLine &First = *Page->Lines.Items(0);
  const int Room =
      static_cast<int>(Round(Score.Page().Tenths(TNvPageLength::Interval) * 96 / 254)) * 8;
  for (const char *Text : {"Fixture", "A. Composer"}) {
    const TNvCalcItem *R = TextRecord(Text);
    ASSERT_NE(R, nullptr) << Text;
    // The page's interval above the first staff stays free for the marks
    // above it (words, tempo, measure numbers).
    EXPECT_LE(R->Bounds.Bottom + Room, First.TopY + 8) << Text;
  }
  // The rights at the foot of the page stay below the last system.
  const TNvCalcItem *Rights = TextRecord("Public domain");
  ASSERT_NE(Rights, nullptr);
  const TNvCalcSystem &Last = *Page->Systems.Last();
  EXPECT_GT(Rights->Bounds.Top, Page->Lines.Items(Last.LastLine)->BottomY);
}

TEST_F(XmlImportPageLayout, SystemDistanceSeparatesTheSystems)
{
  // Three staves a system: the flute, the piano's two. The second system
  // keeps the gaps of the first inside it; its distance of 100 tenths of
  // 7/40 mm (17.5 mm, 66 pixels) comes above its first staff.
  ASSERT_GE(Page->Lines.Count(), 6);
  const auto Gap = [this](int Upper) {
    return Page->Lines.Items(Upper + 1)->TopY - Page->Lines.Items(Upper)->BottomY;
  };
  // Lengths are summed in tenths of a millimetre and rounded line by line.
  EXPECT_NEAR(Gap(3), Gap(0), 8);
  EXPECT_NEAR(Gap(4), Gap(1), 8);
  EXPECT_NEAR(Gap(2), Gap(0) + 66 * 8, 8);
}

// One measure of four quarter notes, a chord symbol of root Steps[I] and
// kind text Kinds[I] over each.
std::string ChordMeasureXml(const std::vector<std::string> &Steps,
                            const std::vector<std::string> &Kinds)
{
  std::string Measure = "<measure number=\"1\"><attributes><divisions>1</divisions><time>"
                        "<beats>4</beats><beat-type>4</beat-type></time></attributes>";
  for (size_t I = 0; I < Steps.size(); ++I)
    Measure += "<harmony><root><root-step>" + Steps[I] + "</root-step></root><kind text=\"" +
               Kinds[I] +
               "\">dominant</kind></harmony><note><pitch>"
               "<step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter"
               "</type></note>";
  return "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\"/></part-list>"
         "<part id=\"P1\">" +
         Measure + "</measure></part></score-partwise>";
}

void ImportXml(TNvScore &Score, const std::string &Xml)
{
  TMemoryStream Stream(std::vector<uint8_t>(Xml.begin(), Xml.end()));
  ImportMusicXML(Score, Stream);
}

// The symbol records of the first column's items of Type, by tick.
std::vector<const TNvCalcItem *> SymbolRecords(const TNvScore &Score, uint8_t Type)
{
  std::vector<const TNvCalcItem *> Found;
  const TNvCalcColumn *Column = Score.GetPiece(0)->ColumnRecord(0);
  if (!Column)
    return Found;
  for (const TNvCalcItem *R : Column->Records.InUse()) {
    const TNvItem *Item = R->AsItem();
    if (Item && R->Kind == kCalcSymbol && Item->ItemType() == Type)
      Found.push_back(R);
  }
  std::stable_sort(Found.begin(), Found.end(),
                   [](const TNvCalcItem *A, const TNvCalcItem *B) { return A->Tick < B->Tick; });
  return Found;
}

// The laid-out chord symbols of the first column, by tick, after checking
// that each of the four starts where the head of the note it names does.
std::vector<const TNvCalcItem *> ChordsOverTheirNotes(const TNvScore &Score)
{
  std::vector<const TNvCalcItem *> Chords = SymbolRecords(Score, itChord);
  const std::vector<const TNvCalcItem *> Notes = SymbolRecords(Score, itNote);
  EXPECT_EQ(Chords.size(), 4u);
  EXPECT_EQ(Notes.size(), 4u);
  if (Chords.size() != 4u || Notes.size() != 4u)
    return {};
  for (size_t I = 0; I < 4; ++I)
    EXPECT_NEAR(Chords[I]->Bounds.Left, Notes[I]->Bounds.Left, 2) << I;
  return Chords;
}

// Chord symbols stand at their own ticks, each over the note it names.
TEST(XmlImportChordSymbols, StandAtTheirTicks)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  TNvScore Score;
  ImportXml(Score, ChordMeasureXml({"C", "F", "G", "A"}, {"7", "7", "7", "7"}));
  Score.Recalculate(0);
  EXPECT_EQ(ChordsOverTheirNotes(Score).size(), 4u);
}

// An imported chord symbol starts at the left of the leftmost head at its
// tick, whatever the head, its accidental or a head beside the stem; one
// set to stand centred (as stored documents' do) stands over the middle of
// its note.
TEST(XmlImportChordSymbols, AnImportedSymbolStartsAtItsHeads)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  const auto Pitched = [](const char *Step, int Octave, const char *Type, const char *Extra) {
    return std::string("<note>") + Extra + "<pitch><step>" + Step + "</step><octave>" +
           std::to_string(Octave) + "</octave></pitch><duration>4</duration><type>" + Type +
           "</type></note>";
  };
  struct TCase
  {
    const char *Name;
    std::string Notes;
    bool Centred;
  } Cases[] = {
      {"quarter", Pitched("C", 5, "quarter", ""), false},
      {"whole", Pitched("C", 5, "whole", ""), false},
      {"sharp", "<note><pitch><step>F</step><alter>1</alter><octave>5</octave></pitch>"
                "<duration>4</duration><type>quarter</type><accidental>sharp</accidental></note>",
       false},
      {"second", Pitched("G", 4, "quarter", "") + Pitched("A", 4, "quarter", "<chord/>"), false},
      {"second, stem down",
       Pitched("C", 5, "quarter", "") + Pitched("D", 5, "quarter", "<chord/>"), false},
      {"centred", Pitched("C", 5, "whole", ""), true},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvScore Score;
    ImportXml(Score, "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\"/>"
                     "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1"
                     "</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                     "</attributes><harmony><root><root-step>D</root-step></root><kind>"
                     "minor-seventh</kind></harmony>" +
                         C.Notes + "</measure></part></score-partwise>");
    auto Chord = ItemsOf<TNvChord>(*Score.GetPiece(0)->GetPart(0)->GetMeasure(0), itChord);
    ASSERT_EQ(Chord.size(), 1u);
    if (C.Centred)
      Chord[0]->SetAlignment(TNvChord::kAlignCentred);
    Score.Recalculate(0);
    const std::vector<const TNvCalcItem *> Chords = SymbolRecords(Score, itChord);
    const std::vector<const TNvCalcItem *> Notes = SymbolRecords(Score, itNote);
    ASSERT_EQ(Chords.size(), 1u);
    ASSERT_FALSE(Notes.empty());
    int Left = INT_MAX;
    int Right = INT_MIN;
    for (const TNvCalcItem *Head : Notes) {
      Left = std::min(Left, Head->Bounds.Left);
      Right = std::max(Right, Head->Bounds.Right);
    }
    const TRect &B = Chords[0]->Bounds;
    if (C.Centred)
      EXPECT_NEAR((B.Left + B.Right) / 2, (Left + Right) / 2, 8);
    else
      EXPECT_NEAR(B.Left, Left, 2);
  }
}

// Chord symbols on neighbouring quarter notes get room: in both spacing
// modes the placed boxes keep apart, each still at its note, and within
// one symbol the kind text follows the root letter. Aligned, the last one
// ends before the barline.
TEST(XmlImportChordSymbols, NeighboursDoNotOverlap)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  for (const bool Aligned : {true, false}) {
    SCOPED_TRACE(Aligned ? "aligned" : "plain");
    TNvScore Score;
    ImportXml(Score, ChordMeasureXml({"C", "F", "B", "E"},
                                     {"maj7(#11)", "m7(b5)", "7sus4(b9)", "maj9(#11)"}));
    const uint8_t Flags = Score.LayoutFlags();
    Score.Settings().SetU8(68, Aligned ? Flags | 1 : Flags & ~1);
    // Unjustified, the measure keeps the width its spacing gives it.
    Score.Settings().SetU8(27, 0); // JustifyFull
    Score.Recalculate(0);
    const std::vector<const TNvCalcItem *> Chords = ChordsOverTheirNotes(Score);
    ASSERT_EQ(Chords.size(), 4u);
    for (size_t I = 0; I < 4; ++I) {
      const TRect &B = Chords[I]->Bounds;
      EXPECT_GT(B.Right - B.Left, 0) << I;
      if (I > 0) {
        EXPECT_LE(Chords[I - 1]->Bounds.Right, B.Left) << I;
      }
      const auto &Runs = static_cast<const TNvChord *>(Chords[I]->AsItem())->Runs();
      ASSERT_EQ(Runs.size(), 2u) << I;
      EXPECT_LT(Runs[0].XStart, Runs[0].XEnd) << I;
      EXPECT_LE(Runs[0].XEnd, Runs[1].XStart) << I;
      EXPECT_LT(Runs[1].XStart, Runs[1].XEnd) << I;
    }
    if (Aligned)
      EXPECT_LT(Chords[3]->Bounds.Right, Score.GetPiece(0)->ColumnRecord(0)->RightX);
  }
}

// Two chord symbols at one tick stand one above the other, the first
// nearest the staff, both at the note's head.
TEST(XmlImportChordSymbols, SymbolsAtOneTickStack)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  const auto Harmony = [](const char *Root) {
    return std::string("<harmony><root><root-step>") + Root +
           "</root-step></root><kind>major</kind></harmony>";
  };
  TNvScore Score;
  ImportXml(Score, "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\"/>"
                   "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1"
                   "</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" +
                       Harmony("C") + Harmony("F") +
                       "<note><pitch><step>G</step><octave>4</octave></pitch><duration>4"
                       "</duration><type>whole</type></note></measure></part></score-partwise>");
  Score.Recalculate(0);
  const std::vector<const TNvCalcItem *> Chords = SymbolRecords(Score, itChord);
  ASSERT_EQ(Chords.size(), 2u);
  const TNvCalcItem *First = Chords[0];
  const TNvCalcItem *Second = Chords[1];
  if (static_cast<const TNvChord *>(First->AsItem())->Runs().at(0).Text != "C")
    std::swap(First, Second);
  EXPECT_LE(Second->Bounds.Bottom, First->Bounds.Top);
  EXPECT_EQ(Second->Bounds.Left, First->Bounds.Left);
}

// A blank page before the first measure is a front page: the credits of
// page 1 stand on it alone, the music and the credits of page 2 on the
// next, under page 2's credit.
TEST(XmlImportPageGrowth, ABlankPageCarriesPageOnesCreditsAndTheMusicFollows)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  const auto Credit = [](int Page, int Y, const char *Text) {
    return "<credit page=\"" + std::to_string(Page) + "\"><credit-words default-x=\"600\" "
           "default-y=\"" + std::to_string(Y) + "\" justify=\"center\" valign=\"top\">" +
           Text + "</credit-words></credit>";
  };
  TNvScore Score;
  ImportXml(Score, "<?xml version=\"1.0\"?><score-partwise><defaults><scaling><millimeters>7"
                   "</millimeters><tenths>40</tenths></scaling><page-layout><page-height>1697"
                   "</page-height><page-width>1200</page-width></page-layout></defaults>" +
                       Credit(1, 1600, "The Title") + Credit(2, 1650, "2a") +
                       "<part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">"
                       "<measure number=\"1\"><print blank-page=\"1\"/><attributes><divisions>1"
                       "</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                       "</attributes><note><rest/><duration>4</duration></note></measure>"
                       "</part></score-partwise>");
  EXPECT_EQ(Score.FrontPages(), 1);
  ASSERT_EQ(Score.PageCount, 2);
  const TNvCalcPage &Front = *Score.PageRecords()[0];
  const TNvCalcPage &Music = *Score.PageRecords()[1];
  EXPECT_EQ(Front.Systems.Count(), 0);
  ASSERT_GE(Music.Systems.Count(), 1);
  EXPECT_NE(PageTextRecord(Front, "The Title"), nullptr);
  EXPECT_EQ(PageTextRecord(Front, "2a"), nullptr);
  const TNvCalcItem *Header = PageTextRecord(Music, "2a");
  ASSERT_NE(Header, nullptr);
  const TNvCalcLine &First = *Music.Lines.Items(Music.Systems.Items(0)->FirstLine);
  EXPECT_LT(Header->Bounds.Bottom, First.TopY);
}

// A first system taller than the page makes the notation smaller instead of
// the page larger, down to a share where it would no longer be read: 16
// staves on A4 keep the page, 40 grow it (its width with it) and keep
// their size. Either way the system takes the page's width and its staves
// stand above the bottom margin.
TEST(XmlImportPageGrowth, ATallFirstSystemIsFittedToThePageOrGrowsIt)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  for (const int Count : {16, 40}) {
    SCOPED_TRACE(Count);
    std::string PartList, Parts;
    for (int P = 1; P <= Count; ++P) {
      const std::string Id = "P" + std::to_string(P);
      PartList += "<score-part id=\"" + Id + "\"/>";
      Parts += "<part id=\"" + Id + "\">";
      for (int M = 1; M <= 12; ++M) {
        Parts += "<measure number=\"" + std::to_string(M) + "\">";
        if (M == 1)
          Parts += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4"
                   "</beat-type></time></attributes>";
        for (int N = 0; N < 4; ++N)
          Parts += "<note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration>"
                   "<type>quarter</type></note>";
        Parts += "</measure>";
      }
      Parts += "</part>";
    }
    TNvScore Score;
    // An A4 page of the defaults, the scaling most programs write.
    ImportXml(Score, "<?xml version=\"1.0\"?><score-partwise><defaults><scaling><millimeters>"
                     "7.0556</millimeters><tenths>40</tenths></scaling><page-layout><page-height>"
                     "1683.67</page-height><page-width>1190.5</page-width></page-layout>"
                     "</defaults><part-list>" +
                         PartList + "</part-list>" + Parts + "</score-partwise>");
    const TNvPage &Setup = Score.Page();
    if (Count == 16) {
      EXPECT_NEAR(Setup.Tenths(TNvPageLength::Height), 2970, 1);
      EXPECT_NEAR(Setup.Tenths(TNvPageLength::Width), 2100, 1);
      EXPECT_LT(Score.Scale(), 100);
      EXPECT_GE(Score.Scale(), 40);
    } else {
      EXPECT_GT(Setup.Tenths(TNvPageLength::Height), 2970);
      EXPECT_GT(Setup.Tenths(TNvPageLength::Width), 2100);
      EXPECT_EQ(Score.Scale(), 111) << "the file's 7.0556 mm for 40 tenths";
    }
    ASSERT_GE(Score.PageRecords().size(), 1u);
    const TNvCalcPage &Page = *Score.PageRecords()[0];
    ASSERT_GE(Page.Systems.Count(), 1);
    const TNvCalcSystem &System = *Page.Systems.Items(0);
    const int Right = (Setup.PixelWidth() - Setup.PixelRightMargin()) * 8;
    EXPECT_GT(System.RightX, Right * 9 / 10);
    EXPECT_LE(System.RightX, Right + 8);
    const int Bottom = (Setup.PixelHeight() - Setup.PixelBottomMargin()) * 8;
    EXPECT_LE(System.BottomY, Bottom + 8);
  }
}

} // namespace
} // namespace nv::test

namespace nv::test {
namespace {

// A score that sets no distances gets room between its staves for what they
// hold: the low notes and the verses of the upper part stay above the high
// notes of the lower part.
TEST(XmlImportStaffDistances, StavesMakeRoomForWhatTheyHold)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  const auto Low = [](int Verse) {
    return "<note><pitch><step>C</step><octave>3</octave></pitch><duration>1</duration>"
           "<type>quarter</type><lyric number=\"1\"><text>la</text></lyric><lyric number=\"" +
           std::to_string(Verse) + "\"><text>lo</text></lyric></note>";
  };
  const std::string High = "<note><pitch><step>C</step><octave>7</octave></pitch><duration>1"
                           "</duration><type>quarter</type></note>";
  std::string Upper, Lower;
  for (int M = 1; M <= 8; ++M) {
    const std::string Open = "<measure number=\"" + std::to_string(M) + "\">" +
                             (M == 1 ? "<attributes><divisions>1</divisions><time><beats>4</beats>"
                                       "<beat-type>4</beat-type></time></attributes>"
                                     : "");
    Upper += Open + Low(2) + Low(3) + Low(2) + Low(3) + "</measure>";
    Lower += Open + High + High + High + High + "</measure>";
  }
  TNvScore Score;
  ImportXml(Score, "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\"/>"
                   "<score-part id=\"P2\"/></part-list><part id=\"P1\">" +
                       Upper + "</part><part id=\"P2\">" + Lower + "</part></score-partwise>");
  ASSERT_GE(Score.PageRecords().size(), 1u);
  // On the first system the upper part's lowest ink stays above the lower
  // part's highest.
  const TNvCalcPage &Page = *Score.PageRecords()[0];
  ASSERT_GE(Page.Lines.Count(), 2);
  const TNvCalcLine &Line0 = *Page.Lines.Items(0);
  const TNvCalcLine &Line1 = *Page.Lines.Items(1);
  EXPECT_GT(Line1.TopY - Line0.BottomY, 0);
  int LowestOfUpper = INT32_MIN, HighestOfLower = INT32_MAX;
  const TNvPiece &Piece = *Score.GetPiece(0);
  for (int C = 0; C < Piece.PlacedColumns; ++C)
    for (const TNvCalcItem *R : Piece.ColumnRecord(C)->Records.InUse()) {
      if (!R->AsItem() || R->Kind != kCalcSymbol)
        continue;
      if (R->Line == &Line0)
        LowestOfUpper = std::max(LowestOfUpper, R->Bounds.Bottom);
      if (R->Line == &Line1)
        HighestOfLower = std::min(HighestOfLower, R->Bounds.Top);
    }
  ASSERT_NE(LowestOfUpper, INT32_MIN);
  ASSERT_NE(HighestOfLower, INT32_MAX);
  EXPECT_LT(LowestOfUpper, HighestOfLower);
}

// A bar wider than its system is compressed to the system's width.
TEST(XmlImportPageGrowth, AWideBarFitsItsSystem)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  std::string Notes;
  for (int I = 0; I < 160; ++I)
    Notes += "<note><pitch><step>" + std::string(1, "CDEFGAB"[I % 7]) +
             "</step><alter>1</alter><octave>5</octave></pitch><duration>1</duration>"
             "<type>32nd</type></note>";
  TNvScore Score;
  ImportXml(Score, "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\"/>"
                   "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>8"
                   "</divisions><time><beats>20</beats><beat-type>4</beat-type></time>"
                   "</attributes>" +
                       Notes + "</measure></part></score-partwise>");
  ASSERT_GE(Score.PageRecords().size(), 1u);
  const TNvCalcPage &Page = *Score.PageRecords()[0];
  ASSERT_GE(Page.Systems.Count(), 1);
  const TNvCalcSystem &System = *Page.Systems.Items(0);
  ASSERT_EQ(System.ColumnCount(), 1);
  const TNvCalcColumn &Column = *System.Columns[0];
  EXPECT_LE(Column.RightX, System.RightX + 8);
  const TNvPage &Setup = Score.Page();
  EXPECT_LE(Column.RightX, (Setup.PixelWidth() - Setup.PixelRightMargin()) * 8 + 8);
  EXPECT_GT(Column.TickX(Column.Length - 8), Column.TickX(8)) << "the ticks keep their order";
}

} // namespace
} // namespace nv::test
