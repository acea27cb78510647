// Ornaments realised into start delays, play lengths and effect notes, and
// the clamps on the settings that would divide by zero, overflow a shift or
// ask for unbounded effect notes.
#include <gtest/gtest.h>

#include "model/items/NvNotes.h"
#include "playback/NvDynamics.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using test::MakePitch;
using test::MeasureBuilder;

// Places notes and ornament marks in a measure, realises a note or a grace group, and compares
// what that leaves on the notes: a play offset, a play length and child effect items.
// OrnamentsTest holds the measure builder, and its effects handler answers from fields that a test
// may change between two calls. GraceTest adds grace groups, whose realisation also reaches the
// neighbouring notes. EffectsOf collects the effect items of a note, and Timeline reduces them to
// these triples so that a whole sequence compares at once. Marks have to be in place before the
// realising call.
struct Timed
{
  uint8_t Pitch;
  // Counted from the start of the measure, not of the note: the second note of the two-note
  // tremolo begins at 128 and its effect at 224.
  int Start;
  int Length;
  bool operator==(const Timed &) const = default;
};
// Lets a failed comparison print readable triples. The pitch is cast because a uint8_t would be
// streamed as a character.
std::ostream &operator<<(std::ostream &Out, const Timed &T)
{
  return Out << "{" << int(T.Pitch) << "," << T.Start << "," << T.Length << "}";
}

// The pointers are borrowed from the note. A later realisation may drop the effects, so collect
// them again after it.
std::vector<TNvEffect *> EffectsOf(const TNvNote &Note)
{
  std::vector<TNvEffect *> Effects;
  for (int I = 0; I < Note.ItemCount(); ++I)
    if (auto *E = dynamic_cast<TNvEffect *>(Note.GetItem(I)))
      Effects.push_back(E);
  return Effects;
}
std::vector<Timed> Timeline(const TNvNote &Note)
{
  std::vector<Timed> Out;
  for (const TNvEffect *E : EffectsOf(Note))
    Out.push_back({E->Pitch(), E->Start(), E->Length()});
  return Out;
}

class OrnamentsTest : public ::testing::Test
{
protected:
  OrnamentsTest() : B({1}, 2)
  {
    B.SetTime(0x0404, 1);
    // Captures the fixture instead of values, so a test can set TrillSpeed or TremoloShift after
    // construction and the next realisation sees it.
    B.Score().OnGetEffects = [this](TObject *, int Type, int) {
      return Type == itTrill ? TrillSpeed : TremoloShift;
    };
  }
  TNvMark &Mark(uint8_t Type, int Tick, int Value = 0, uint8_t Kind = 0, uint8_t Flags = 0)
  {
    TNvMark &M = B.AddMark(Type, Tick, Value);
    M.SetKind(Kind);
    M.SetFlags(Flags);
    return M;
  }
  bool Realize(TNvNote &Note) { return RealizeNoteOrnaments(B.Score(), Note); }

  MeasureBuilder B;
  int TrillSpeed = 0;
  int TremoloShift = 0;
  const uint8_t E5 = MakePitch(5, 2);
};

TEST_F(OrnamentsTest, TrillAlternatesUpperAndMainNote)
{
  // 256 ticks make eight steps of 32. The note keeps the first, and seven effects start at 32, 64
  // and so on up to 224, beginning with the upper pitch.
  TNvNote &Half = B.AddNote(0, 256, E5);
  Mark(itTrill, 0, 256, 3);
  EXPECT_TRUE(Realize(Half));
  EXPECT_EQ(Half.PlayLength(), 32);
  std::vector<Timed> Expected;
  for (int K = 0; K < 7; ++K)
    Expected.push_back({K % 2 == 0 ? MakePitch(5, 3) : E5, 32 * (K + 1), 32});
  EXPECT_EQ(Timeline(Half), Expected);
  const std::vector<TNvEffect *> Effects = EffectsOf(Half);
  EXPECT_EQ(Effects[0]->Accidental(), 52);
  EXPECT_EQ(Effects[1]->Accidental(), 0);
  EXPECT_EQ(Effects[0]->Origin(), itTrill);

  // Realised again, the effect items are reused; without the mark they go.
  const TNvEffect *First = Effects[0];
  Realize(Half);
  EXPECT_EQ(EffectsOf(Half).front(), First);
  EXPECT_EQ(Half.ItemCount(), 7);
  // Item 0 is the note and item 1 the trill mark. With the mark gone the play length returns to 0,
  // not to the written 256.
  delete B.Measure().GetItem(1);
  EXPECT_TRUE(Realize(Half));
  EXPECT_EQ(Half.ItemCount(), 0);
  EXPECT_EQ(Half.PlayLength(), 0);
}

TEST_F(OrnamentsTest, TrillSpeedIsClampedAndNeverMakesEmptyNotes)
{
  struct Row
  {
    int Speed, Length, Notes, Step;
  } Rows[] = {{1000, 256, 63, 4}, {-5, 256, 7, 32}, {3, 8, 7, 1}, {2, 4, 0, 0}};
  // Speed 1000 cuts 256 ticks into 64 steps of 4, the note plus 63 effects; -5 gives the same 8
  // steps of 32 as speed 0. In the last row no effect exists, so its step is not compared.
  for (const Row &R : Rows) {
    // A builder for each row, so that no mark or effect of the row before is left over.
    MeasureBuilder Own;
    Own.Score().OnGetEffects = [&R](TObject *, int, int) { return R.Speed; };
    TNvNote &Note = Own.AddNote(0, R.Length, E5);
    Own.AddMark(itTrill, 0, R.Length);
    RealizeNoteOrnaments(Own.Score(), Note);
    const std::vector<TNvEffect *> Effects = EffectsOf(Note);
    EXPECT_EQ(static_cast<int>(Effects.size()), R.Notes) << R.Speed << "/" << R.Length;
    for (const TNvEffect *E : Effects)
      EXPECT_EQ(E->Length(), R.Step);
  }
}

TEST_F(OrnamentsTest, TurnPlaysThreeStepsBelowThenTheNote)
{
  // Four steps of 32: the note holds the first, and the pitch below step 0 of octave 5 is step 6
  // of octave 4.
  TNvNote &Quarter = B.AddNote(0, 128, MakePitch(5, 0));
  Mark(itTurn, 0);
  Realize(Quarter);
  EXPECT_EQ(Timeline(Quarter),
            (std::vector<Timed>{
                {MakePitch(4, 6), 32, 32}, {MakePitch(4, 5), 64, 32}, {MakePitch(5, 0), 96, 32}}));
  EXPECT_EQ(Quarter.PlayLength(), 32);
}

TEST_F(OrnamentsTest, MordentLastNoteLastsToTheEnd)
{
  TNvNote &Quarter = B.AddNote(0, 128, E5);
  Mark(itMordent, 0, 0, 1);
  Realize(Quarter);
  // 16 + 16 + 96 fills the 128 ticks; the closing note takes the whole remainder instead of
  // another step.
  EXPECT_EQ(Timeline(Quarter), (std::vector<Timed>{{MakePitch(5, 1), 16, 16}, {E5, 32, 96}}));
  EXPECT_EQ(Quarter.PlayLength(), 16);
}

TEST_F(OrnamentsTest, ArpeggioDelaysTheChordNotesInTurn)
{
  TNvNote &Low = B.AddNote(0, 128, MakePitch(4, 0));
  TNvNote &Mid = B.AddNote(0, 128, MakePitch(4, 2));
  TNvNote &High = B.AddNote(0, 128, MakePitch(4, 4));
  Mark(itArpeggio, 0);
  struct Row
  {
    bool Handler;
    int Speed;
    int Mid, High;
  } Rows[] = {{false, 0, 21, 42},
              {true, 0, 10, 21},
              {true, 3, 42, 85},
              // 4 would divide by zero, above it the delays would turn negative.
              {true, 4, 42, 85},
              {true, 9, 42, 85},
              {true, -7, 10, 21}};
  for (const Row &R : Rows) {
    if (R.Handler)
      B.Score().OnGetDinamics = [&R](TObject *, int, int) { return R.Speed; };
    else
      B.Score().OnGetDinamics = nullptr;
    for (TNvNote *N : {&Low, &Mid, &High})
      Realize(*N);
    EXPECT_EQ(Low.PlayOffset(), 0) << R.Speed;
    EXPECT_EQ(Mid.PlayOffset(), R.Mid) << R.Speed;
    EXPECT_EQ(High.PlayOffset(), R.High) << R.Speed;
  }
}

TEST_F(OrnamentsTest, FermataAndStaccatoLengths)
{
  TNvNote &Held = B.AddNote(0, 128, E5);
  Mark(itFermata, 0);
  TNvNote &Short = B.AddNote(128, 128, E5);
  Mark(itStaccato, 128);
  TNvNote &Long = B.AddNote(256, 128, E5);
  Mark(itFermata, 256, 0, 7);
  for (TNvNote *N : {&Held, &Short, &Long})
    Realize(*N);
  // Kind 0 stretches 128 by half, kind 7 doubles it and the staccato halves it. Each mark acts on
  // the note at its own tick.
  EXPECT_EQ(Held.PlayLength(), 192);
  EXPECT_EQ(Short.PlayLength(), 64);
  EXPECT_EQ(Long.PlayLength(), 256);
}

TEST_F(OrnamentsTest, TremoloRepeatsTheNoteAtTheLevel)
{
  TNvNote &Half = B.AddNote(0, 256, E5);
  Half.SetVelocity(100);
  // Flag 0x10 keeps the tremolo on one note; without it the mark alternates two notes. Value 3
  // gives 2^3 = 8 strokes of 256 / 8 = 32 ticks, and the handler's -20 turns velocity 100 into 80.
  Mark(itTremolo, 0, 3, 0, 0x10);
  B.Score().OnGetDinamics = [](TObject *, int, int) { return -20; };
  Realize(Half);
  EXPECT_EQ(Half.PlayLength(), 32);
  const std::vector<TNvEffect *> Effects = EffectsOf(Half);
  ASSERT_EQ(Effects.size(), 7u);
  for (int K = 0; K < 7; ++K) {
    EXPECT_EQ(Effects[static_cast<size_t>(K)]->Start(), 32 * (K + 1));
    EXPECT_EQ(Effects[static_cast<size_t>(K)]->Length(), 32);
    EXPECT_EQ(Effects[static_cast<size_t>(K)]->Velocity(), 80);
  }
}

TEST_F(OrnamentsTest, TremoloShiftsAreClamped)
{
  // A stored value and an answer far beyond any shift: at most 64 notes.
  TNvNote &Whole = B.AddNote(0, 512, E5);
  Mark(itTremolo, 0, 0xFFFF, 0, 0x10);
  TremoloShift = 1000;
  Realize(Whole);
  EXPECT_EQ(EffectsOf(Whole).size(), static_cast<size_t>(kMaxEffectNotes - 1));
  // The stored 0xFFFF is so large that even this answer leaves the count at its cap.
  TremoloShift = -1000;
  Realize(Whole);
  EXPECT_EQ(EffectsOf(Whole).size(), static_cast<size_t>(kMaxEffectNotes - 1));
}

TEST_F(OrnamentsTest, TwoNoteTremoloAlternates)
{
  TNvNote &First = B.AddNote(0, 128, MakePitch(5, 0));
  TNvNote &Second = B.AddNote(128, 128, MakePitch(5, 4));
  Mark(itTremolo, 0, 2);
  Realize(First);
  Realize(Second);
  // Steps of 32 (128 / 4), each repetition leaving one step of the other
  // note free: the first sounds at 0 and 64, the second, one step late, at
  // 160 and 224.
  EXPECT_EQ(Timeline(First), (std::vector<Timed>{{MakePitch(5, 0), 64, 32}}));
  EXPECT_EQ(First.PlayLength(), 32);
  EXPECT_EQ(Second.PlayOffset(), 32);
  EXPECT_EQ(Timeline(Second), (std::vector<Timed>{{MakePitch(5, 4), 224, 32}}));
}

class GraceTest : public OrnamentsTest
{
protected:
  TNvVorschlag &Group(int Tick, uint8_t Flags, int Notes)
  {
    auto *G = new TNvVorschlag(&B.Measure());
    G->SetStart(static_cast<uint16_t>(Tick));
    G->SetFlags(Flags);
    for (int I = 0; I < Notes; ++I) {
      auto *N = new TNvNote(G);
      N->SetValue(32);
      N->SetLength(32);
      N->SetPitch(MakePitch(5, static_cast<uint8_t>(I)));
      // Starts one tick apart keep the grace notes distinct and in order; the expected delays are
      // whole multiples of 32 all the same.
      N->SetStart(static_cast<uint16_t>(Tick + I));
    }
    return *G;
  }
  std::vector<int> Delays(const TNvVorschlag &G)
  {
    std::vector<int> Out;
    for (int I = 0; I < G.NoteCount(); ++I)
      Out.push_back(G.GetNote(I)->PlayOffset());
    return Out;
  }
};

TEST_F(GraceTest, BeforeTheBeatDelaysTheMainNote)
{
  TNvNote &Main = B.AddNote(0, 128, E5);
  TNvVorschlag &G = Group(0, 0, 2);
  EXPECT_TRUE(RealizeGraceOrnaments(B.Score(), G));
  EXPECT_EQ(Delays(G), (std::vector<int>{0, 32}));
  // Two grace notes of 32 push the main note back by 64 and leave it 128 - 64 ticks. The call
  // finds that note through the measure, as only the group is passed in.
  EXPECT_EQ(Main.PlayOffset(), 64);
  EXPECT_EQ(Main.PlayLength(), 64);
}

TEST_F(GraceTest, SlashedGraceNotesTakeTimeFromTheNoteBefore)
{
  TNvNote &Before = B.AddNote(0, 128, E5);
  TNvNote &Main = B.AddNote(128, 128, E5);
  TNvVorschlag &G = Group(128, 0x10, 2);
  RealizeGraceOrnaments(B.Score(), G);
  // Negative delays place the grace notes ahead of tick 128, so the main note stays on its beat
  // and the note before gives up the 64 ticks.
  EXPECT_EQ(Delays(G), (std::vector<int>{-64, -32}));
  EXPECT_EQ(Before.PlayLength(), 64);
  EXPECT_EQ(Main.PlayOffset(), 0);
}

TEST_F(GraceTest, AfterGraceNotesFillThePrincipalsEnd)
{
  TNvNote &Main = B.AddNote(0, 128, E5);
  TNvVorschlag &G = Group(0, 0x01, 2);
  RealizeGraceOrnaments(B.Score(), G);
  // Flag 0x01 counts back from the end of the principal: 128 - 2 * 32 = 64, then 96, and the
  // principal stops at 64.
  EXPECT_EQ(Delays(G), (std::vector<int>{64, 96}));
  EXPECT_EQ(Main.PlayLength(), 64);
}

} // namespace
} // namespace nv
