// The order of a measure's item list: item times, sorting by time and the
// index at which a new item goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "model/notation/NvNotation.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using namespace nv::test;

std::vector<TNvItem *> ListOf(TNvMeasure &Measure)
{
  return {Measure.Items().begin(), Measure.Items().end()};
}

// Count random items at Ticks ticks, voices 0..Voices-1 of the upper staff
// and voice 0 of the lower: rests, marks, items without time and (for
// Kinds - 3 of Kinds) notes of Pitches steps.
void FillRandomly(MeasureBuilder &B, std::mt19937 &Random, int Count, int Ticks, int Voices,
                  int Kinds, int Pitches)
{
  for (int I = 0; I < Count; ++I) {
    const int Tick = static_cast<int>(Random() % unsigned(Ticks)) * 128;
    const int Staff = static_cast<int>(Random() % 2);
    const int Voice = Staff == 0 ? static_cast<int>(Random() % unsigned(Voices)) : 0;
    switch (Random() % unsigned(Kinds)) {
    case 0:
      B.AddRest(Tick, 128, Staff, Voice);
      break;
    case 1:
      B.AddMark(itDynamics, Tick, 0, Staff, Voice);
      break;
    case 2:
      CreateItemOfKind(itMIDIEvent, &B.Measure());
      break;
    default:
      B.AddNote(Tick, 128, static_cast<uint8_t>(0x50 + Random() % unsigned(Pitches)), Staff, Voice);
    }
  }
}

TEST(NotationEngineOrder, ItemTimeReadsTheStartOfEachKind)
{
  MeasureBuilder B;
  EXPECT_EQ(ItemTime(B.AddNote(96, 64, 0x50)), 96);
  EXPECT_EQ(ItemTime(B.AddRest(128, 64)), 128);
  EXPECT_EQ(ItemTime(B.AddMark(itDynamics, 200, 0)), 200);
  TNvItem *Group = CreateItemOfKind(itVorschlag, &B.Measure());
  Group->SetU16(0, 300);
  EXPECT_EQ(ItemTime(*Group), 300);
  TNvItem *Effect = CreateItemOfKind(itEffect, &B.Measure());
  EXPECT_EQ(ItemTime(*Effect), -1) << "no time of its own";
  EXPECT_EQ(ItemTime(*CreateItemOfKind(itMIDIEvent, &B.Measure())), -1);
}

TEST(NotationEngineOrder, SortByTimeOrdersTicksThenVoicesThenPitches)
{
  MeasureBuilder B({2});
  TNvNote &Late = B.AddNote(256, 128, 0x50);
  TNvNote &UpperVoice1 = B.AddNote(0, 128, 0x60, 0, 1);
  TNvPause &Rest0 = B.AddRest(0, 128, 0, 0);
  TNvNote &High0 = B.AddNote(0, 128, 0x62, 0, 0);
  TNvNote &Low0 = B.AddNote(0, 128, 0x52, 0, 0);
  TNvMark &Clef = B.AddMark(itClef, 128, 0);
  SortByTime(B.Measure());
  EXPECT_EQ(ListOf(B.Measure()),
            (std::vector<TNvItem *>{&Rest0, &Low0, &High0, &UpperVoice1, &Clef, &Late}));
}

TEST(NotationEngineOrder, SortByTimeKeepsItemsWithoutTimeAfterTheirPredecessors)
{
  MeasureBuilder B;
  TNvNote &Late = B.AddNote(256, 128, 0x50);
  TNvItem *Midi = CreateItemOfKind(itMIDIEvent, &B.Measure());
  TNvNote &Early = B.AddNote(0, 128, 0x50);
  SortByTime(B.Measure());
  EXPECT_EQ(ListOf(B.Measure()), (std::vector<TNvItem *>{&Early, &Late, Midi}));

  MeasureBuilder C;
  TNvItem *First = CreateItemOfKind(itMIDIEvent, &C.Measure());
  TNvNote &Late2 = C.AddNote(256, 128, 0x50);
  TNvNote &Early2 = C.AddNote(0, 128, 0x50);
  SortByTime(C.Measure());
  EXPECT_EQ(ListOf(C.Measure()), (std::vector<TNvItem *>{First, &Early2, &Late2}));
}

// Random measures: the sort keeps every item, puts the timed ones in time
// order, and never moves an item without a time before one that stood
// before it.
TEST(NotationEngineOrder, SortByTimeIsAPermutationInTimeOrder)
{
  std::mt19937 Random(7);
  for (int Round = 0; Round < 50; ++Round) {
    MeasureBuilder B({2, 1});
    FillRandomly(B, Random, 1 + static_cast<int>(Random() % 40), 4, 2, 4, 7);
    const std::vector<TNvItem *> Before = ListOf(B.Measure());
    SortByTime(B.Measure());
    const std::vector<TNvItem *> After = ListOf(B.Measure());
    ASSERT_TRUE(std::is_permutation(Before.begin(), Before.end(), After.begin(), After.end()));
    int Last = -1;
    for (const TNvItem *Item : After)
      if (ItemTime(*Item) >= 0) {
        EXPECT_GE(ItemTime(*Item), Last);
        Last = ItemTime(*Item);
      }
    auto PositionAfter = [&](const TNvItem *Item) {
      return std::find(After.begin(), After.end(), Item) - After.begin();
    };
    for (size_t I = 0; I < Before.size(); ++I) {
      if (ItemTime(*Before[I]) >= 0)
        continue;
      for (size_t J = 0; J < I; ++J)
        EXPECT_LT(PositionAfter(Before[J]), PositionAfter(Before[I]));
    }
  }
}

// The sort rule read literally: a selection sort over the whole list in
// which a later timed item replaces the candidate by time, then by voice and
// kind, then by pitch within one voice and staff.
std::vector<TNvItem *> SelectionSorted(std::vector<TNvItem *> L)
{
  const auto Replaces = [](const TNvItem &Q, const TNvItem &C) {
    const int D = ItemTime(Q), A = ItemTime(C);
    if (D != A)
      return D < A;
    const TNvVoiceAddress QA = ItemVoiceAddress(Q), CA = ItemVoiceAddress(C);
    const bool QNote = Q.ItemType() == itNote, CNote = C.ItemType() == itNote;
    const bool QRest = Q.ItemType() == itRest, CRest = C.ItemType() == itRest;
    if (CA.Voice > QA.Voice && (CNote || (CRest && QNote) || QRest))
      return true;
    return QNote && CNote && QA.Part == CA.Part && QA.Voice == CA.Voice && QA.Staff == CA.Staff &&
           DiatonicIndex(static_cast<const TNvNote &>(Q).Pitch()) <
               DiatonicIndex(static_cast<const TNvNote &>(C).Pitch());
  };
  for (size_t I = 0; I < L.size(); ++I) {
    if (ItemTime(*L[I]) < 0)
      continue;
    size_t Best = I;
    for (size_t Q = I + 1; Q < L.size(); ++Q)
      if (ItemTime(*L[Q]) >= 0 && Replaces(*L[Q], *L[Best]))
        Best = Q;
    std::rotate(L.begin() + long(I), L.begin() + long(Best), L.begin() + long(Best) + 1);
  }
  return L;
}

// Crowded ticks of notes, rests and marks in four voices on two staves:
// the sort gives what the literal selection rounds give.
TEST(NotationEngineOrder, SortByTimeGivesWhatTheSelectionRoundsGive)
{
  std::mt19937 Random(11);
  for (int Round = 0; Round < 200; ++Round) {
    MeasureBuilder B({3, 1});
    const int Count = 1 + static_cast<int>(Random() % 60);
    const int Ticks = 1 + static_cast<int>(Random() % 3);
    FillRandomly(B, Random, Count, Ticks, 3, 6, 5);
    const std::vector<TNvItem *> Expected = SelectionSorted(ListOf(B.Measure()));
    SortByTime(B.Measure());
    ASSERT_EQ(ListOf(B.Measure()), Expected) << "round " << Round;
  }
}

TEST(NotationEngineOrder, InsertIndexGoesBeforeHigherVoicesAndLaterTicks)
{
  MeasureBuilder B({2});
  B.AddNote(0, 128, 0x50, 0, 0);
  TNvNote &Voice1 = B.AddNote(128, 128, 0x50, 0, 1);
  B.AddNote(256, 128, 0x50, 0, 0);
  TNvMeasure &M = B.Measure();
  // A rest of voice 0 where a note of voice 1 starts goes before that note.
  EXPECT_EQ(ItemInsertIndex(M, B.Address(0, 0), 128, -1, false), M.Items().IndexOf(&Voice1));
  EXPECT_EQ(ItemInsertIndex(M, B.Address(0, 1), 128, -1, false), 2) << "after its own voice";
  EXPECT_EQ(ItemInsertIndex(M, B.Address(0, 1), 128, -1, true), 1) << "before equals";
  EXPECT_EQ(ItemInsertIndex(M, B.Address(0, 0), 64, -1, false), 1);
  EXPECT_EQ(ItemInsertIndex(M, B.Address(0, 0), 0, 2, false), 2) << "searching from First";
}

TEST(NotationEngineOrder, InsertIndexAfterEverythingIsTheEndEvenBeforeEquals)
{
  MeasureBuilder B;
  B.AddNote(0, 128, 0x50);
  B.AddNote(128, 128, 0x50);
  EXPECT_EQ(ItemInsertIndex(B.Measure(), B.Address(), 256, -1, true), 2);
  EXPECT_EQ(ItemInsertIndex(B.Measure(), B.Address(), 256, -1, false), 2);
  MeasureBuilder Empty;
  EXPECT_EQ(ItemInsertIndex(Empty.Measure(), Empty.Address(), 0, -1, true), 0);
}

TEST(NotationEngineOrder, InsertIndexStopsAtStaffSignsAndPassesOverOtherMarks)
{
  MeasureBuilder B;
  B.AddMark(itClef, 128, 0);
  B.AddMark(itDynamics, 256, 0);
  EXPECT_EQ(ItemInsertIndex(B.Measure(), B.Address(), 128, -1, true), 0) << "before the clef";
  EXPECT_EQ(ItemInsertIndex(B.Measure(), B.Address(), 128, -1, false), 2)
      << "after the clef; the dynamic is no stop";
  EXPECT_EQ(ItemInsertIndex(B.Measure(), B.Address(), 0, -1, false), 0);
}

} // namespace
} // namespace nv
