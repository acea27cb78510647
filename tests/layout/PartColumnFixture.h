// A score of one piece and one part, laid out by the recalculation, for the
// tests of the part-column walk: its measures are filled through a
// MeasureBuilder (without its column records: the layout makes them), the
// column records and the layout records of the items are read back after
// Layout().
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LayoutFixture.h"
#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Fonts.h"
#include "support/MeasureBuilder.h"
#include "support/TestPaths.h"

namespace nv::test {

class PartColumnFixture : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  PartColumnFixture() { Make({1}, 1); }

  // A new score: one staff per entry with that many voices, and Measures
  // measures, under an initial 4/4.
  void Make(std::vector<int> VoicesPerStaff, int Measures)
  {
    M.reset();
    M = std::make_unique<MeasureBuilder>(std::move(VoicesPerStaff), Measures);
    // The builder holds the score's update lock; here the layout runs.
    M->Score().EndUpdate();
    SetSignature(0x0404);
  }

  TNvScore &Score() { return M->Score(); }
  TNvPiece &Piece() { return M->Piece(); }
  TNvPart &Part() { return M->Part(); }
  TNvMeasure &Measure(int Index = 0) { return M->Measure(Index); }

  void SetSignature(uint16_t Word) { Piece().Block().SetU16(6, Word); }

  // A clef of Code at Tick on a staff.
  TNvMark &AddClef(uint8_t Code, int Staff = 0, int Tick = 0, int MeasureIndex = 0)
  {
    TNvMark &Clef = M->AddMark(itClef, Tick, 0, Staff, 0, MeasureIndex);
    Clef.SetKind(Code);
    return Clef;
  }
  TNvMark &AddKey(uint8_t Code, int Tick = 0, int MeasureIndex = 0)
  {
    TNvMark &Key = M->AddMark(itKeySignature, Tick, 0, 0, 0, MeasureIndex);
    Key.SetKind(Code);
    return Key;
  }
  // An accidental of Code attached to Note.
  TNvMark &AddAccidental(TNvNote &Note, uint8_t Code)
  {
    auto *Mark = static_cast<TNvMark *>(CreateItemOfKind(itAccidental, &Note));
    Mark->SetKind(Code);
    return *Mark;
  }

  // The columns as built, before pagination places them.
  void Layout() { RecalculateAndRebuildColumns(Score()); }

  TNvCalcColumn &Column(int Index = 0) { return *Piece().ColumnRecords().at(size_t(Index)); }

  // The records of an item in the current layout, newest first.
  static std::vector<PNvCalcItem> Records(const TNvItem &Item)
  {
    std::vector<PNvCalcItem> Result;
    for (PNvCalcItem R = FirstCalcItem(Item); R; R = NextCalcItem(*R))
      Result.push_back(R);
    return Result;
  }
  static PNvCalcItem Head(const TNvNote &Note) { return FirstCalcItem(Note); }

  // The records of a column of one kind, in pool order.
  std::vector<PNvCalcItem> OfKind(uint8_t Kind, int ColumnIndex = 0)
  {
    std::vector<PNvCalcItem> Result;
    for (TNvCalcItem *R : Column(ColumnIndex).Records.InUse())
      if (R->Kind == Kind)
        Result.push_back(R);
    return Result;
  }

  // The time slots of Item in a column.
  std::vector<TNvTimeSlot> SlotsOf(const TNvItem &Item, int ColumnIndex = 0)
  {
    std::vector<TNvTimeSlot> Result;
    for (const TNvTimeSlot &Slot : Column(ColumnIndex).TimeSlots)
      if (Slot.Item == &Item)
        Result.push_back(Slot);
    return Result;
  }

  std::unique_ptr<MeasureBuilder> M;
};

} // namespace nv::test
