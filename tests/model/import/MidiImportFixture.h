// A score with an attached view for MIDI import tests, and helpers that
// import generated files and look into the result.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "layout/NvCalcRecords.h"

#include "model/import/NvMidiImport.h"
#include "model/import/NvMidiImportState.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Streams.h"
#include "support/FakeScoreView.h"
#include "support/MidiFileWriter.h"
#include "support/MidiNoteList.h"

namespace nv::test {

class MidiImportFixture : public ::testing::Test
{
protected:
  MidiImportFixture() { Score.AttachWindow(&View); }
  ~MidiImportFixture() override { Score.DetachWindow(&View); }

  // Imports the whole file as a load would.
  void Import(const MidiBytes &File)
  {
    TMemoryStream Stream(File);
    ImportMIDI(Score, Stream);
  }
  // Only reads the file into the import's records.
  std::unique_ptr<TNvMidiImport> ReadOnly(const MidiBytes &File)
  {
    auto Import = std::make_unique<TNvMidiImport>(Score);
    Import->Begin();
    Import->Read(File);
    return Import;
  }

  TNvPiece &Piece() { return *Score.GetPiece(Score.PieceCount() - 1); }
  TNvPart &Part(int Index = 0) { return *Piece().GetPart(Index); }
  TNvMeasure &Measure(int Index, int PartIndex = 0) { return *Part(PartIndex).GetMeasure(Index); }

  // The items of a list that are of a class (and of a type, when given).
  template <class T> static std::vector<T *> ItemsOf(const TNvItemList &List, int Type = -1)
  {
    std::vector<T *> Result;
    for (TNvItem *Item : List)
      if (auto *Typed = dynamic_cast<T *>(Item); Typed && (Type < 0 || Item->ItemType() == Type))
        Result.push_back(Typed);
    return Result;
  }
  std::vector<TNvNote *> Notes(int MeasureIndex, int PartIndex = 0)
  {
    return ItemsOf<TNvNote>(Measure(MeasureIndex, PartIndex).Items(), itNote);
  }
  std::vector<TNvMark *> Marks(int MeasureIndex, int Type, int PartIndex = 0)
  {
    return ItemsOf<TNvMark>(Measure(MeasureIndex, PartIndex).Items(), Type);
  }
  std::vector<TNvPause *> Rests(int MeasureIndex, int PartIndex = 0)
  {
    return ItemsOf<TNvPause>(Measure(MeasureIndex, PartIndex).Items());
  }
  // The attached items of a note of a type.
  static std::vector<TNvItem *> Attached(const TNvNote &Note, int Type)
  {
    return ItemsOf<TNvItem>(Note.Items(), Type);
  }

  TFakeScoreView View;
  TNvScore Score;
};

// A note's essentials, for comparing with expectations.
struct NoteFacts
{
  int Start;
  int Value;
  int Length;
  int Pitch; // octave x 16 + step
  bool operator==(const NoteFacts &) const = default;
};

inline std::vector<NoteFacts> FactsOf(const std::vector<TNvNote *> &Notes)
{
  std::vector<NoteFacts> Facts;
  for (const TNvNote *Note : Notes)
    Facts.push_back({Note->Start(), Note->Value(), Note->Length(), Note->Pitch()});
  return Facts;
}

inline std::ostream &operator<<(std::ostream &Out, const NoteFacts &F)
{
  return Out << "{" << F.Start << ", " << F.Value << ", " << F.Length << ", " << F.Pitch << "}";
}

// A note as an imported score plays it: its sounding key and the tick it
// starts at, from the start of the piece.
using StruckNote = std::pair<int, int64_t>;

// The notes of a laid-out score that strike (the notes a tie continues
// left out), sorted; with Farthest, also the largest distance between a
// note's written and played tick.
inline std::vector<StruckNote> StruckNotes(TNvScore &Score, int *Farthest = nullptr)
{
  std::vector<StruckNote> Struck;
  if (Farthest)
    *Farthest = 0;
  TNvPiece &Piece = *Score.GetPiece(Score.PieceCount() - 1);
  std::vector<int64_t> Starts{0};
  for (const TNvCalcColumn *Column : Piece.ColumnRecords())
    Starts.push_back(Starts.back() + Column->Length);
  auto StartOf = [&](int Measure) {
    return Measure < static_cast<int>(Starts.size()) ? Starts[static_cast<size_t>(Measure)]
                                                     : Starts.back();
  };
  for (int P = 0; P < Piece.PartCount(); ++P) {
    TNvPart &Part = *Piece.GetPart(P);
    // Where each tie of the part ends: staff and voice, sounding key, tick.
    std::set<std::tuple<int, int, int64_t>> TieEnds;
    for (int M = 0; M < Part.MeasureCount(); ++M)
      for (TNvItem *Item : Part.GetMeasure(M)->Items())
        if (auto *Note = dynamic_cast<TNvNote *>(Item); Note && Item->ItemType() == itNote)
          for (TNvItem *Attached : Note->Items())
            if (auto *Tie = dynamic_cast<TNvLiga *>(Attached);
                Tie && (Tie->Flags() & TNvLiga::lfTie))
              TieEnds.insert({Note->StaffVoice(), Note->Play.Key,
                              StartOf(M) + Note->Start() + Note->Length()});
    for (int M = 0; M < Part.MeasureCount(); ++M)
      for (TNvItem *Item : Part.GetMeasure(M)->Items()) {
        auto *Note = dynamic_cast<TNvNote *>(Item);
        if (!Note || Item->ItemType() != itNote ||
            TieEnds.count({Note->StaffVoice(), Note->Play.Key, StartOf(M) + Note->Start()}))
          continue;
        Struck.emplace_back(Note->Play.Key, StartOf(M) + Note->Start() + Note->PlayOffset());
        if (Farthest)
          *Farthest = std::max(*Farthest, std::abs(int{Note->PlayOffset()}));
      }
  }
  std::sort(Struck.begin(), Struck.end());
  return Struck;
}

// The notes the file plays, read apart from the importer, sorted.
inline std::vector<StruckNote> PlayedNotes(std::span<const uint8_t> File)
{
  std::vector<StruckNote> Played;
  for (const MidiPlayedNote &Note : MidiPlayedNotes(File))
    Played.emplace_back(Note.Key, Note.Tick);
  std::sort(Played.begin(), Played.end());
  return Played;
}

// The notes of one sorted list that the other lacks.
inline std::vector<StruckNote> Lacking(const std::vector<StruckNote> &Of,
                                       const std::vector<StruckNote> &In)
{
  std::vector<StruckNote> Result;
  std::set_difference(Of.begin(), Of.end(), In.begin(), In.end(), std::back_inserter(Result));
  return Result;
}

// Every note played struck once, at its tick: what the score lacks of the
// file's notes, and what it has beyond them, are nothing.
#define EXPECT_PLAYED_AS_STRUCK(Played, Struck)                                                    \
  do {                                                                                             \
    const auto &PlayedNotes_ = (Played);                                                           \
    const auto &StruckNotes_ = (Struck);                                                           \
    EXPECT_EQ(::nv::test::Lacking(PlayedNotes_, StruckNotes_), std::vector<StruckNote>{})          \
        << "played, not struck";                                                                   \
    EXPECT_EQ(::nv::test::Lacking(StruckNotes_, PlayedNotes_), std::vector<StruckNote>{})          \
        << "struck, not played";                                                                   \
    EXPECT_EQ(PlayedNotes_.size(), StruckNotes_.size());                                           \
  } while (false)

// In every measure, the chords of each voice follow one another without
// overlapping and end within the measure.
inline void ExpectVoicesFit(TNvScore &Score)
{
  TNvPiece &Piece = *Score.GetPiece(Score.PieceCount() - 1);
  for (int P = 0; P < Piece.PartCount(); ++P) {
    TNvPart &Part = *Piece.GetPart(P);
    for (int M = 0; M < Part.MeasureCount(); ++M) {
      const int Length = M < static_cast<int>(Piece.ColumnRecords().size())
                             ? Piece.ColumnRecords()[static_cast<size_t>(M)]->Length
                             : 512;
      std::map<int, std::map<int, int>> Voices; // staff and voice: start -> length
      for (TNvItem *Item : Part.GetMeasure(M)->Items())
        if (auto *Note = dynamic_cast<TNvNote *>(Item); Note && Item->ItemType() == itNote) {
          int &Chord = Voices[Note->StaffVoice()][Note->Start()];
          EXPECT_TRUE(Chord == 0 || Chord == Note->Length())
              << "chord of two lengths, measure " << M << " tick " << Note->Start();
          Chord = Note->Length();
        }
      for (const auto &[StaffVoice, Chords] : Voices) {
        int End = 0;
        for (const auto &[Start, ChordLength] : Chords) {
          EXPECT_GE(Start, End) << "part " << P << " measure " << M << " voice " << StaffVoice;
          End = Start + ChordLength;
        }
        EXPECT_LE(End, Length) << "part " << P << " measure " << M << " voice " << StaffVoice;
      }
    }
  }
}

// What any imported score must be: parts with staves, notes and rests on
// staves and voices that exist, on the notation's pitch tables, of written
// values that can be drawn, and no more measures than an import makes.
inline void ExpectSound(TNvScore &Score)
{
  ASSERT_EQ(Score.PieceCount(), 1);
  ASSERT_EQ(Score.UpdateLock(), 0);
  TNvPiece &Piece = *Score.GetPiece(0);
  ASSERT_GE(Piece.PartCount(), 1);
  for (int P = 0; P < Piece.PartCount(); ++P) {
    TNvPart &Part = *Piece.GetPart(P);
    ASSERT_GE(Part.StaffCount(), 1);
    ASSERT_LE(Part.StaffCount(), 2);
    EXPECT_LE(Part.Channel(), 15);
    EXPECT_LE(Part.MeasureCount(), kMaxMidiMeasures);
    for (int M = 0; M < Part.MeasureCount(); ++M)
      for (TNvItem *Item : Part.GetMeasure(M)->Items()) {
        uint8_t StaffVoice = 0;
        if (auto *Note = dynamic_cast<TNvNote *>(Item)) {
          StaffVoice = Note->StaffVoice();
          EXPECT_LE(Note->Pitch() >> 4, kMaxPitchOctave);
          EXPECT_LE(Note->Pitch() & 15, kMaxPitchStep);
          EXPECT_GT(Note->Length(), 0);
          const int Value = Note->Value();
          EXPECT_TRUE(Value >= 1 && Value <= 512 && (Value & (Value - 1)) == 0) << Value;
        } else if (auto *Rest = dynamic_cast<TNvPause *>(Item)) {
          StaffVoice = Rest->StaffVoice();
        } else {
          continue;
        }
        const TNvStaff *Staff = Part.GetStaff(StaffOfByte(StaffVoice));
        ASSERT_NE(Staff, nullptr);
        EXPECT_LT(VoiceOfByte(StaffVoice), Staff->VoiceCount());
      }
  }
}

} // namespace nv::test
