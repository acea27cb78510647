// Imported measures spaced by duration: a longer value takes more room than
// a shorter one, long heads and flags keep clear of the next note, no head
// or rest touches a barline, and a line stretches the gaps of equal values
// alike even where a syllable has widened one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/import/XmlImportTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

class XmlImportSpacingLayout : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  // Measures of Beats quarters each, laid out.
  void Import(const std::vector<std::string> &Bodies, int Beats, int Divisions = 1)
  {
    Import(Score, Bodies, Beats, Divisions);
  }

  static void Import(TNvScore &Into, const std::vector<std::string> &Bodies, int Beats,
                     int Divisions)
  {
    std::string Measures;
    for (size_t I = 0; I < Bodies.size(); ++I) {
      Measures += "<measure number=\"" + std::to_string(I + 1) + "\">";
      if (I == 0)
        Measures += "<attributes><divisions>" + std::to_string(Divisions) +
                    "</divisions><time><beats>" + std::to_string(Beats) +
                    "</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                    "</clef></attributes>";
      Measures += Bodies[I] + "</measure>";
    }
    ImportText(Into, OnePart(Measures));
    Into.Recalculate(0);
  }

  const TNvCalcColumn &Column(int Index)
  {
    return *Score.GetPiece(0)->ColumnRecords().at(static_cast<size_t>(Index));
  }

  // The heads and rests of a measure, in time order, as laid out.
  std::vector<const TNvCalcItem *> Symbols(int Index) { return SymbolsOf(Score, Index); }

  static std::vector<const TNvCalcItem *> SymbolsOf(TNvScore &Of, int Index)
  {
    std::vector<const TNvCalcItem *> Out;
    TNvMeasure &M = MeasureOf(Of, 0, Index);
    for (int I = 0; I < M.ItemCount(); ++I) {
      const TNvItem *Item = M.GetItem(I);
      const bool Sounding = Item->ItemType() == itNote || Item->ItemType() == itRest;
      if (Sounding && Item->CalcItem())
        Out.push_back(Item->CalcItem());
    }
    return Out;
  }

  // The left of the leftmost accidental of a measure, or of Left.
  int AccidentalsLeft(int Index, int Left)
  {
    for (TNvNote *Note : NotesOf(MeasureOf(Score, 0, Index)))
      for (const TNvMark *Accidental : AttachedOf(*Note, itAccidental))
        if (Accidental->CalcItem())
          Left = std::min(Left, Accidental->CalcItem()->Bounds.Left);
    return Left;
  }

  // A staff space, as a note's head is high.
  static int Space(const TNvCalcItem &Head) { return Head.Bounds.Bottom - Head.Bounds.Top; }

  TNvScore Score;
};

// From the breve down to the 64th each value's gap is at least the next
// shorter one's, the long ones clearly more, and the heads of the long
// values, the flags of the short ones and the dots never reach the next note.
TEST_F(XmlImportSpacingLayout, ALongerValueTakesMoreRoom)
{
  struct TValue
  {
    const char *Type;
    int Duration; // in 64ths
  } Values[] = {{"breve", 512}, {"whole", 256}, {"half", 128}, {"quarter", 64},
                {"eighth", 32}, {"16th", 16},   {"32nd", 8},   {"64th", 4}};
  for (const char *Step : {"C", "G"}) { // stems down, stems up
    SCOPED_TRACE(Step);
    std::string Body;
    int Length = 0;
    for (const TValue &V : Values) {
      Body += Note(Step, Step[0] == 'C' ? 5 : 4, V.Duration, V.Type);
      Length += V.Duration;
    }
    Body += Note(Step, Step[0] == 'C' ? 5 : 4, 4, "64th"); // the last gap's end
    Length += 4;
    TNvScore Fresh;
    Import(Fresh, {Body}, Length / 16, 16);
    const auto Heads = SymbolsOf(Fresh, 0);
    ASSERT_EQ(Heads.size(), std::size(Values) + 1);
    int Previous = 0;
    for (size_t I = 0; I + 1 < Heads.size(); ++I) {
      SCOPED_TRACE(Values[I].Type);
      const int Gap = Heads[I + 1]->Bounds.Left - Heads[I]->Bounds.Left;
      if (I > 0) // the shortest values share the least gap, to a pixel
        EXPECT_LE(Gap, Previous + 8);
      // The whole head, its stem and flags, clear of the next head.
      EXPECT_GT(Heads[I + 1]->Bounds.Left - Heads[I]->Bounds.Right,
                Space(*Heads[I]) / 4);
      Previous = Gap;
    }
    const int Quarter = Heads[4]->Bounds.Left - Heads[3]->Bounds.Left;
    EXPECT_GT(Heads[1]->Bounds.Left - Heads[0]->Bounds.Left, 3 * Quarter / 2) << "the breve";
  }
}

// The first and last heads or rests of every measure stand clear of its
// barlines, whatever they are: plain quarters, a quarter rest at the end, a
// sharp at the start, a whole-bar note, a rest at the start.
TEST_F(XmlImportSpacingLayout, NoHeadOrRestTouchesABarline)
{
  const std::string Rest = "<note><rest/><duration>1</duration><type>quarter</type></note>";
  const std::vector<std::string> Bodies = {
      Note("C", 5, 1, "quarter") + Note("D", 5, 1, "quarter") + Note("E", 5, 1, "quarter") +
          Note("F", 5, 1, "quarter"),
      Note("A", 4, 1, "quarter") + Note("A", 4, 1, "quarter") + Note("A", 4, 1, "quarter") + Rest,
      Note("F", 5, 1, "quarter", "<accidental>sharp</accidental>") +
          Note("E", 5, 3, "half", "<dot/>"),
      Note("C", 4, 4, "whole"),
      Rest + Note("B", 4, 1, "quarter") + Note("B", 4, 1, "quarter") + Note("B", 4, 1, "quarter")};
  Import(Bodies, 4);
  for (int M = 1; M < static_cast<int>(Bodies.size()); ++M) {
    SCOPED_TRACE(M);
    const auto Items = Symbols(M);
    ASSERT_FALSE(Items.empty());
    const int S = Space(*Symbols(0).front());
    int Last = 0;
    for (const TNvCalcItem *R : Items)
      Last = std::max(Last, R->Bounds.Right);
    const TNvCalcColumn &C = Column(M);
    EXPECT_GE(AccidentalsLeft(M, Items.front()->Bounds.Left) - C.LeftX, S / 2) << "after the barline";
    EXPECT_GE(C.RightX - Last, 3 * S / 4) << "before the barline";
  }
}

// A syllable wider than its note's room widens the gaps around the note;
// the line's stretch goes to the other gaps first. A syllable the stretch
// makes room for leaves its bar as even as one without words; a longer one
// keeps its gaps wider, and the gap past them even with the rest.
TEST_F(XmlImportSpacingLayout, AWidenedGapWaitsWhileTheOthersStretch)
{
  struct TCase
  {
    const char *Word;
    bool Even; // the justified bar stands as even as the plain ones
  } Cases[] = {{"Tralalala", true}, {"Incomprehensibilities", false}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Word);
    const auto Sung = [](const std::string &Syllable) {
      return Note("G", 4, 1, "quarter",
                  "<lyric><syllabic>single</syllabic><text>" + Syllable + "</text></lyric>");
    };
    const std::string Q = Note("G", 4, 1, "quarter");
    const std::string Plain = Q + Q + Q + Q;
    TNvScore Into;
    Import(Into, {Sung("la") + Sung(C.Word) + Sung("la") + Sung("la"), Plain, Plain, Plain, Plain},
           4, 1);
    const auto Gaps = [&](int M) {
      std::vector<int> Out;
      const auto Heads = SymbolsOf(Into, M);
      for (size_t I = 0; I + 1 < Heads.size(); ++I)
        Out.push_back(Heads[I + 1]->Bounds.Left - Heads[I]->Bounds.Left);
      return Out;
    };
    const int Space = XmlImportSpacingLayout::Space(*SymbolsOf(Into, 1).front());
    // Unjustified, the word has widened its gaps.
    Into.Settings().SetU8(27, 0);
    Into.Recalculate(0);
    const std::vector<int> Natural = Gaps(0);
    ASSERT_EQ(Natural.size(), 3u);
    EXPECT_GT(Natural[0], Gaps(1)[0] + Space / 2);
    Into.Settings().SetU8(27, 1);
    Into.Recalculate(0);
    const std::vector<int> Widened = Gaps(0);
    const std::vector<int> Even = Gaps(1);
    ASSERT_EQ(Even.size(), 3u);
    EXPECT_NEAR(Even[0], Even[2], 8);
    EXPECT_NEAR(Widened[2], Even[0], 8) << "the gap past the word's";
    if (C.Even)
      EXPECT_NEAR(Widened[0], Even[0], 8);
    else
      EXPECT_GT(Widened[0], Even[0] + Space);
  }
}

// A syllable keeps clear of the heads beside it that carry no syllable of
// its line, as it keeps clear of a neighbouring syllable: between bare
// eighths, after a melisma and before the next bar's bare first note (and
// inside its bar), on a bar's first note after a bare one.
TEST_F(XmlImportSpacingLayout, ASyllableKeepsClearOfBareNeighbours)
{
  const std::string Word = "Incomprehensibilities";
  const auto Sung = [](const char *Step, const std::string &Syllable, const char *Type = "eighth") {
    return Note(Step, 5, Type[0] == 'e' ? 1 : 2, Type,
                "<lyric><syllabic>single</syllabic><text>" + Syllable + "</text></lyric>");
  };
  const auto Bare = [](const char *Step) { return Note(Step, 5, 1, "eighth"); };
  const std::string Eighths = Bare("C") + Bare("D") + Bare("E") + Bare("F");
  struct TCase
  {
    const char *Name;
    std::vector<std::string> Bars;
    int Bar; // where the word stands
  } Cases[] = {
      {"between bare eighths", {Bare("C") + Sung("D", Word) + Bare("E") + Bare("F"), Eighths}, 0},
      {"after a melisma, before a bare bar",
       {Sung("C", "la") + Bare("D") + Bare("E") + Sung("F", Word), Eighths},
       0},
      {"on a bar's first note",
       {Eighths, Sung("C", Word, "quarter") + Note("D", 5, 2, "quarter")},
       1},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvScore Into;
    Into.Settings().SetU8(27, 0); // unjustified: the room the columns make
    Import(Into, C.Bars, 2, 2);
    TNvPiece &Piece = *Into.GetPiece(0);
    ASSERT_EQ(Piece.ColumnRecords().at(1)->LeftX, Piece.ColumnRecords().at(0)->RightX)
        << "one system";
    const TNvLyric *Syllable = nullptr;
    for (const TNvLyric *L : ItemsOf<TNvLyric>(MeasureOf(Into, 0, C.Bar), itLyric))
      if (L->Lines().Count() > 0 && L->Lines().Strings(0) == Word)
        Syllable = L;
    ASSERT_NE(Syllable, nullptr);
    ASSERT_NE(Syllable->CalcItem(), nullptr);
    const TRect &Text = Syllable->CalcItem()->Bounds;
    // The heads of every bar in time order: the syllable's own and the ones
    // beside it.
    std::vector<const TNvCalcItem *> Heads;
    size_t Own = 0;
    for (int M = 0; M < static_cast<int>(C.Bars.size()); ++M)
      for (const TNvCalcItem *H : SymbolsOf(Into, M)) {
        if (M == C.Bar && H->Tick == Syllable->Start())
          Own = Heads.size();
        Heads.push_back(H);
      }
    ASSERT_GT(Own, 0u);
    ASSERT_LT(Own + 1, Heads.size());
    EXPECT_GT(Text.Left, Heads[Own - 1]->Bounds.Right);
    EXPECT_LT(Text.Right, Heads[Own + 1]->Bounds.Left);
    if (Heads[Own] == SymbolsOf(Into, C.Bar).back())
      EXPECT_LT(Text.Right, Piece.ColumnRecords().at(static_cast<size_t>(C.Bar))->RightX)
          << "in its bar";
  }
}

// A long syllable on a system's first note starts after the clef and time,
// not under them or before the staff, and two words keep a staff space
// between them, more than a word space.
TEST_F(XmlImportSpacingLayout, SyllablesStayInTheSystemAndApartAsWords)
{
  const auto Sung = [](const std::string &Syllable) {
    return Note("C", 5, 1, "quarter",
                "<lyric><syllabic>single</syllabic><text>" + Syllable + "</text></lyric>");
  };
  Import({Sung("Incomprehensibilities") + Sung("a") + Sung("b") + Sung("c")}, 4);
  const TNvCalcColumn &First = Column(0);
  std::vector<const TRect *> Texts;
  for (const TNvLyric *L : ItemsOf<TNvLyric>(MeasureOf(Score, 0, 0), itLyric))
    if (L->CalcItem())
      Texts.push_back(&L->CalcItem()->Bounds);
  ASSERT_EQ(Texts.size(), 4u);
  std::sort(Texts.begin(), Texts.end(),
            [](const TRect *A, const TRect *B) { return A->Left < B->Left; });
  EXPECT_GE(Texts[0]->Left,
            First.LeftX + First.StartExtra1 + First.SignsWidth() + First.StartExtra2);
  const int S = Space(*Symbols(0).front());
  for (size_t I = 1; I < Texts.size(); ++I)
    EXPECT_GE(Texts[I]->Left - Texts[I - 1]->Right, S - 1) << I;
}

// Grace notes that open a measure keep from its barline at least the
// distance its first head keeps when there are none.
TEST_F(XmlImportSpacingLayout, GracesOpeningAMeasureKeepTheRoomOfAHead)
{
  const auto Grace = [](const char *Step, const std::string &Extra = "") {
    return "<note><grace/><pitch><step>" + std::string(Step) +
           "</step><octave>5</octave></pitch><type>16th</type>" + Extra + "</note>";
  };
  const std::string Q = Note("C", 5, 1, "quarter");
  struct TCase
  {
    const char *Name;
    std::string Graces;
  } Cases[] = {
      {"one", Grace("D")},
      {"beamed", Grace("E", "<beam number=\"1\">begin</beam>") +
                     Grace("D", "<beam number=\"1\">end</beam>")},
      {"sharp", Grace("D", "<accidental>sharp</accidental>")},
      {"slashed", "<note><grace slash=\"yes\"/><pitch><step>D</step><octave>5</octave></pitch>"
                  "<type>eighth</type></note>"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvScore Into;
    Import(Into, {Q + Q, Q + Q, C.Graces + Q + Q}, 2, 1);
    TNvPiece &Piece = *Into.GetPiece(0);
    const TNvCalcColumn &Plain = *Piece.ColumnRecords().at(1);
    const TNvCalcColumn &Graced = *Piece.ColumnRecords().at(2);
    ASSERT_EQ(Graced.LeftX, Plain.RightX) << "one system";
    const TNvCalcItem &Head = *SymbolsOf(Into, 1).front();
    const int Room = Head.Bounds.Left - Plain.LeftX;
    // The small heads and their accidentals.
    int Left = INT32_MAX;
    for (const TNvCalcItem *Record : Graced.Records.InUse()) {
      const TNvItem *Item = Record->Kind == kCalcSymbol ? Record->AsItem() : nullptr;
      const TNvItem *Owner = Item && Item->Owner() ? Item->Owner()->OwnerAsItem() : nullptr;
      if (Item && Item->ItemType() == itAccidental && Owner)
        Item = Owner;
      if (Item && Item->ItemType() == itNote && Item->Owner() &&
          Item->Owner()->OwnerType() == itVorschlag)
        Left = std::min(Left, Record->Bounds.Left);
    }
    ASSERT_NE(Left, INT32_MAX);
    EXPECT_GE(Left - Graced.LeftX, Room);
    EXPECT_LT(Left - Graced.LeftX, Room + Space(Head) / 2);
  }
}

} // namespace
} // namespace nv::test
